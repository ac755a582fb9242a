// What the simulation tells the in-game interface: panels to open, refresh
// or change, lines for the message log, interface hints. The base class does
// nothing (no interface); the shell installs the panels' own, tests install
// recording fakes. Game thread.
#pragma once

#include <cstdint>
#include <string>

class InterfaceLink {
public:
    virtual ~InterfaceLink() = default;

    // Opens the side bar (0, 0)-(160, 480) and the panels 20, 21 and 22.
    virtual void OpenGamePanels() {}
    // Opens the loading screen the world asked for.
    virtual void OpenLoadScreen() {}
    // Leaves building placement mode.
    virtual void ClearPlacementMode() {}
    // Deselects the ritual buttons of the side bar's magic page.
    virtual void DeselectRitualButtons() {}
    // Posts a line to the message log at a hex and redraws the side bar, the
    // resource panel and the log (research completed).
    virtual void PostResearchMessage(const std::string& text, int32_t col, int32_t row)
    {
        (void)text, (void)col, (void)row;
    }
    // Posts a line to the message log at a hex when the log is open, and
    // marks the side bar, its page, the resource panel, the log and the tribe
    // list for redraw (a construction site has all its materials).
    virtual void AddMapMessage(const std::string& text, int32_t col, int32_t row)
    {
        (void)text, (void)col, (void)row;
    }
    // Posts the warning that the local tribe is under attack, at the hex
    // struck: a map line that the log keeps on its line for a while against
    // the lines that follow. Without a log of its own it is a map line.
    virtual void PostAttackAlert(const std::string& text, int32_t col, int32_t row) { AddMapMessage(text, col, row); }
    // Redraws the side bar, its minimap, the resource panel, the message log
    // and the tribe list after the map was revealed.
    virtual void RedrawPanelsAfterReveal() {}
    // Refreshes the fixed panels at the end of a tick.
    virtual void RefreshFixedPanels() {}
    // The local player can research neither of the two first technologies,
    // or knows no ritual: the resource panel hides those parts.
    virtual void SetResearchUnavailable() {}
    virtual void SetRitualsUnavailable() {}
    // The side bar's minimap must draw a hex again, alone or with its six
    // neighbours.
    virtual void MarkMinimapHex(int32_t col, int32_t row) { (void)col, (void)row; }
    virtual void MarkMinimapHexArea(int32_t col, int32_t row) { (void)col, (void)row; }
    // The minimap's owner dots, one per pixel of its 128 x 128 grid: a hex
    // belongs to pixel (col >> columnShift, row >> rowShift). False (and no
    // dots) while no minimap is open.
    virtual bool MinimapShifts(int32_t& columnShift, int32_t& rowShift)
    {
        (void)columnShift, (void)rowShift;
        return false;
    }
    virtual void SetMinimapOwner(int32_t x, int32_t y, int32_t owner) { (void)x, (void)y, (void)owner; }
    virtual void ClearMinimapOwner(int32_t x, int32_t y) { (void)x, (void)y; }
    // The main window's selection: how many objects are selected, and the
    // new count after an object was selected (with it and the selection
    // sound) or deselected (no object, no sound).
    virtual int32_t SelectionCount() { return 0; }
    virtual void SetSelectionCount(int32_t count, class BaseObject* object, bool sound)
    {
        (void)count, (void)object, (void)sound;
    }
    // The console's select mode: any object may be selected and ordered.
    virtual bool SelectMode() { return false; }
    // A line of the message log, when it is open, that an alliance of
    // `tribe` with `other` began or ended, worded for the local player; the
    // side bar, the resource panel, the log and the tribe list redraw.
    virtual void PostAllianceChange(int32_t tribe, int32_t other, bool allied) { (void)tribe, (void)other, (void)allied; }
    // A system line of the message log, when it is open: the player of the
    // tribe named `tribeName` has left the game.
    virtual void PostPlayerLeft(const std::string& tribeName) { (void)tribeName; }
};

InterfaceLink& GetInterfaceLink();
// Sets the link; null returns to the default one.
void SetInterfaceLink(InterfaceLink* link);
