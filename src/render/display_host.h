// What the display needs from outside the views: the screen it sets modes on
// and presents to (DisplayDevice), and the main window's state it reads and
// writes (DisplayHost: pointer, press and drag points, the shown drag box,
// the scroll state, editor modes and the start-up settings). The shell
// installs its own; the defaults are a display with no window.
#pragma once

#include "map/hex_types.h"
#include "platform/memory_surface.h"

#include <array>

#include <cstdint>
#include <string>
#include <vector>

// The screen: full screen or windowed at 8 or 16 bits per pixel, showing
// 640 x 480 pictures of 0x00RRGGBB pixels.
class DisplayDevice {
public:
    virtual ~DisplayDevice() = default;
    // Switches to full screen or a window at `depth` (8 or 16) and gives the
    // primary surface's format; false when the mode is refused.
    virtual bool SetMode(bool fullScreen, int32_t depth, platform::PixelFormat& format) = 0;
    // Gives the screen back (the display lets go of the device).
    virtual void RestoreMode() {}
    // The desktop's depth in bits per pixel.
    virtual int32_t DesktopDepth() const { return 16; }
    virtual void Present(const uint32_t* pixels) = 0;
};

struct DisplayPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const DisplayPoint&) const = default;
};
inline constexpr int32_t kNoDisplayPoint = -10000;

// The scroll of the view as the main window keeps it: the direction the
// display moves the view in, the phase's time stamps (milliseconds), the
// rate in pixels per 1024 ms (negative, its magnitude the rate, while
// slowing down) and the pixels moved in the phase.
struct ViewScrollState {
    int32_t appliedDirX = 0;
    int32_t appliedDirY = 0;
    uint32_t scrollStartTime = 0;  // the scroll or its slow-down began
    uint32_t scrollStepTime = 0;   // time base of scrolledDistance; 0 = not scrolling
    uint32_t speedUpTime = 0;      // the rate was last raised
    int32_t scrollRate = 0;
    int32_t scrollPeakRate = 0;    // the rate a slow-down started from
    int32_t scrolledDistance = 0;
};

// The terrain editor's modes, for the status line.
struct EditorStatus {
    uint8_t terrainEditMode = 0;
    uint8_t selectMode = 0;
    uint8_t paintMode = 0;  // 1 painting texture, 2 placing mountains
    uint8_t liquidMode = 0;
    uint8_t deleteMode = 0;
    int32_t paintTerrainType = 0;
    int32_t paintWeight = 0;
    int32_t paintLiquid = 0;
    int32_t floodLiquid = 0;
    int32_t sideMode = 0;
};

// What the main window holds for the frame's outlines and editor numbers.
struct OverlayInputs {
    uint8_t placementPreview = 0;
    uint8_t routePlotting = 0;
    int32_t routeHexCount = 0;
    // The route's hexes; (-1, -1) marks a free entry.
    std::array<HexCoord, 40> routeHexes = [] {
        std::array<HexCoord, 40> free;
        free.fill(HexCoord{-1, -1});
        return free;
    }();
    int32_t movementPreviewType = -1;  // an object type, -1 none
};

class DisplayHost {
public:
    virtual ~DisplayHost() = default;

    virtual bool WindowExists() { return false; }
    virtual bool WindowMinimised() { return false; }
    virtual bool WindowVisible() { return true; }

    // Screen pixels; kNoDisplayPoint coordinates when the button is up.
    virtual DisplayPoint PointerPos() { return {}; }
    virtual DisplayPoint PressPoint() { return {kNoDisplayPoint, kNoDisplayPoint}; }
    // The press point minus the drag offset: it moves with the world.
    virtual DisplayPoint DragAnchor() { return {kNoDisplayPoint, kNoDisplayPoint}; }
    // The press point plus the view origin at the press.
    virtual DisplayPoint PressWorldPoint() { return {kNoDisplayPoint, kNoDisplayPoint}; }
    virtual void AddDragOffset(int32_t dx, int32_t dy) { (void)dx, (void)dy; }
    // The drag box as last drawn (anchor and corner).
    virtual void GetShownBox(DisplayPoint& anchor, DisplayPoint& corner)
    {
        anchor = corner = {kNoDisplayPoint, kNoDisplayPoint};
    }
    virtual void SetShownBox(DisplayPoint anchor, DisplayPoint corner) { (void)anchor, (void)corner; }

    virtual void SetFullRedraw() {}
    // The main window's full-redraw request, or the map's changed flag.
    virtual bool IsFullRedraw() { return false; }
    // The frame's redraw is done: the request is cleared.
    virtual void ClearFullRedraw() {}
    // The cursor shape for the pointer where it is (edge cursors follow
    // whether the view can still scroll).
    virtual void RefreshCursorShape() {}
    // The display's scroll step is done: the main window stops a scroll
    // whose rate has fallen to 0 unless the pointer is at an edge again.
    virtual void UpdateEdgeScroll() {}
    // Null when there is no main window.
    virtual ViewScrollState* ScrollState() { return nullptr; }
    // The time an edge scroll last started or stepped (milliseconds); 0 until
    // one does and after the scroll state is reset. A frame composed while
    // it is non-zero presents the whole view.
    virtual uint32_t EdgeScrollTimeStamp() { return 0; }
    // The game controller's settings; false when there is none.
    virtual bool ScrollSettings(int32_t& scrollSpeed, int32_t& pixelsPerScroll)
    {
        (void)scrollSpeed, (void)pixelsPerScroll;
        return false;
    }

    virtual EditorStatus Editor() { return {}; }
    virtual OverlayInputs Overlays() { return {}; }
    // The hex under a screen point; false when the main window cannot say
    // (the display then takes the nearest hex at height 0).
    virtual bool ScreenToHex(DisplayPoint point, HexCoord& hex)
    {
        (void)point, (void)hex;
        return false;
    }
    // The folder data paths start from, and the language in data file names
    // ("Any": the plain names).
    virtual std::string DataFolder() { return {}; }
    virtual std::string LanguageName() { return "Any"; }
    // False when there is no debug window; else its text's first 499 characters.
    virtual bool DebugText(std::string& text)
    {
        (void)text;
        return false;
    }
    virtual std::string ScenarioFileName() { return {}; }
    // The console line's text while its box is open; false while it is closed.
    virtual bool ConsoleInputText(std::string& text)
    {
        (void)text;
        return false;
    }
    // The console's answer lines shown above its line while the box is open.
    virtual std::vector<std::string> ConsoleAnswers() { return {}; }

    // Start-up facts the mode set reads: memory class 0..4 and which art
    // sets are installed.
    virtual uint32_t MemoryClass() { return 4; }
    virtual bool HasArt8() { return true; }
    virtual bool HasArt16() { return true; }
};

DisplayHost& GetDisplayHost();
// Installs the host; null returns to the default one.
void SetDisplayHost(DisplayHost* host);
