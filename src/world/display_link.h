// What the simulation tells the display: which parts of the picture it has
// changed. The base class does nothing (no display); the shell installs the
// display's own, tests install recording fakes.
#pragma once

#include <cstdint>

class DisplayLink {
public:
    virtual ~DisplayLink() = default;

    // The whole picture, the view and every fixed panel, must be drawn
    // again (the map was revealed, ...).
    virtual void FullRedraw() {}
    // A new map exists or the old one was loaded again: clear the suspended
    // flag and reset the scroll limits; with newMap also recreate the terrain
    // buffer and move the view origin to (0, 0).
    virtual void ResetDisplay(bool newMap) { (void)newMap; }
};

DisplayLink& GetDisplayLink();
// Sets the link; null returns to the default one.
void SetDisplayLink(DisplayLink* link);
