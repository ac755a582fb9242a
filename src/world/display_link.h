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

    // A rectangle of the world view (pixels from the view's top-left corner,
    // right and bottom exclusive) must be drawn again. Any thread, no lock.
    virtual void MarkDirtyRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        (void)left, (void)top, (void)right, (void)bottom;
    }
    // The terrain edge lists the display hides objects behind, one list per
    // hex column. Each call takes the display lock; false when the display
    // cannot keep the edge (a column beyond its lists, memory short).
    virtual bool InsertTerrainEdge(int32_t column, int32_t rowKey, int32_t leftY, int32_t rightY, uint8_t side,
                                   uint8_t marked)
    {
        (void)column, (void)rowKey, (void)leftY, (void)rightY, (void)side, (void)marked;
        return true;
    }
    virtual void RemoveTerrainEdge(int32_t column, int32_t rowKey) { (void)column, (void)rowKey; }
    // Empties the lists and keeps `columns` of them (none for 0).
    virtual void ResetTerrainEdges(int32_t columns) { (void)columns; }
};

DisplayLink& GetDisplayLink();
// Sets the link; null returns to the default one.
void SetDisplayLink(DisplayLink* link);
