// A display on a fake screen and a recording main window, with a palette
// file so 8-bit modes can be set: for the display manager's tests.
#pragma once

#include "map/hex_map.h"
#include "platform/pixel_convert.h"
#include "platform/temp_dir.h"
#include "render/colour_tables.h"
#include "render/display_manager.h"
#include "support/display_palette.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// The screen: grants every mode in the chosen 16-bit layout unless told to
// refuse 16 bits; keeps what it was shown.
class FakeScreen : public DisplayDevice {
public:
    bool SetMode(bool fullScreen, int32_t depth, platform::PixelFormat& format) override
    {
        ++modeSets;
        lastFullScreen = fullScreen;
        if (depth == 16 && refuse16) return false;
        format = depth == 8 ? platform::PixelFormat::Indexed8 : format16;
        return true;
    }
    void RestoreMode() override { ++restores; }
    int32_t DesktopDepth() const override { return desktopDepth; }
    void Present(const uint32_t* pixels) override
    {
        shown.assign(pixels, pixels + 640 * 480);
        ++presents;
    }

    platform::PixelFormat format16 = platform::PixelFormat::Rgb565;
    bool refuse16 = false;
    int32_t desktopDepth = 16;
    int modeSets = 0, restores = 0, presents = 0;
    bool lastFullScreen = false;
    std::vector<uint32_t> shown;
};

// The main window as the display sees it.
class RecordingHost : public DisplayHost {
public:
    bool WindowExists() override { return true; }
    DisplayPoint PointerPos() override { return pointer; }
    DisplayPoint PressPoint() override { return press; }
    DisplayPoint DragAnchor() override { return {press.x - dragOffset.x, press.y - dragOffset.y}; }
    DisplayPoint PressWorldPoint() override { return pressWorld; }
    void AddDragOffset(int32_t dx, int32_t dy) override { dragOffset.x += dx, dragOffset.y += dy; }
    void GetShownBox(DisplayPoint& a, DisplayPoint& c) override { a = shownAnchor, c = shownCorner; }
    void SetShownBox(DisplayPoint a, DisplayPoint c) override { shownAnchor = a, shownCorner = c; }
    void SetFullRedraw() override { ++fullRedraws; }
    bool IsFullRedraw() override { return fullRedrawRequested; }
    void ClearFullRedraw() override { fullRedrawRequested = false; }
    void RefreshCursorShape() override { ++cursorRefreshes; }
    void UpdateEdgeScroll() override { ++edgeScrollUpdates; }
    ViewScrollState* ScrollState() override { return &scroll; }
    bool ScrollSettings(int32_t& speed, int32_t& pixels) override
    {
        speed = scrollSpeed, pixels = pixelsPerScroll;
        return true;
    }
    EditorStatus Editor() override { return editor; }
    uint32_t MemoryClass() override { return memoryClass; }
    bool HasArt8() override { return art8; }
    bool HasArt16() override { return art16; }
    bool ConsoleInputText(std::string& text) override
    {
        text = consoleText;
        return !text.empty();
    }

    DisplayPoint pointer{300, 200};
    DisplayPoint press{kNoDisplayPoint, kNoDisplayPoint};
    DisplayPoint dragOffset{0, 0};
    DisplayPoint pressWorld{kNoDisplayPoint, kNoDisplayPoint};
    DisplayPoint shownAnchor{kNoDisplayPoint, kNoDisplayPoint}, shownCorner{kNoDisplayPoint, kNoDisplayPoint};
    int fullRedraws = 0, cursorRefreshes = 0, edgeScrollUpdates = 0;
    bool fullRedrawRequested = false;
    ViewScrollState scroll;
    int32_t scrollSpeed = 1000, pixelsPerScroll = 50;
    EditorStatus editor;
    uint32_t memoryClass = 4;
    bool art8 = true, art16 = true;
    std::string consoleText;  // the console line while its box is open
};

// The main window as a frame of the world sees it: a redraw is asked
// whenever the view moves or the map says it changed.
class FrameHost : public RecordingHost {
public:
    void SetFullRedraw() override { fullRedrawRequested = true; }
    bool IsFullRedraw() override
    {
        const HexMap* map = GetHexMap();
        return fullRedrawRequested || (map && map->redrawAll);
    }
    void ClearFullRedraw() override
    {
        fullRedrawRequested = false;
        if (HexMap* map = GetHexMap()) map->redrawAll = 0;
    }
    std::string DataFolder() override { return folder; }
    std::string folder;
};

// The art the world view draws, by sprite id: objects, hex items, effects
// and the two interface sprites of its labels (not the rest of the interface
// art or the fonts, which keeps writing the sample art quick).
inline bool WorldViewArt(int spriteId) { return spriteId < 285 || spriteId == 286 || spriteId == 297; }

class DisplayTest : public ::testing::Test {
protected:
    DisplayTest()
    {
        WriteTestPalette(dir);
        colours.SetDataFolder(dir.Path());
        display.SetDevice(&screen);
        SetDisplayHost(&host);
    }
    ~DisplayTest() override
    {
        SetDisplayHost(nullptr);
        // A map made by a test leaves its terrain-type table behind.
        delete GetTerrainTypeTable();
    }

    // 8 for 8-bit, 565 or 555 for the 16-bit layouts.
    bool SetMode(int kind)
    {
        screen.format16 = kind == 555 ? platform::PixelFormat::Rgb555 : platform::PixelFormat::Rgb565;
        return display.SetDisplayMode(false, kind == 8 ? 8 : 16);
    }

    uint32_t Pixel(int index, int32_t x, int32_t y)
    {
        const DisplaySurface& s = display.Surface(index);
        const uint8_t* p = s.surface->Pixels();
        if (s.surface->Format() == platform::PixelFormat::Indexed8) return p[y * s.surface->Width() + x];
        uint16_t v;
        std::memcpy(&v, p + 2 * (size_t(y) * size_t(s.surface->Width()) + size_t(x)), 2);
        return v;
    }
    void SetPixel(int index, int32_t x, int32_t y, uint32_t value)
    {
        DisplaySurface& s = display.Surface(index);
        uint8_t* p = const_cast<uint8_t*>(s.surface->Pixels());
        if (s.surface->Format() == platform::PixelFormat::Indexed8) {
            p[y * s.surface->Width() + x] = uint8_t(value);
            return;
        }
        const uint16_t v = uint16_t(value);
        std::memcpy(p + 2 * (size_t(y) * size_t(s.surface->Width()) + size_t(x)), &v, 2);
    }
    // Fills a surface with a pattern no overlay draws (values differ from
    // pixel to pixel, never white, never 0).
    void FillPattern(int index)
    {
        DisplaySurface& s = display.Surface(index);
        for (int32_t y = 0; y < s.surface->Height(); ++y)
            for (int32_t x = 0; x < s.surface->Width(); ++x) SetPixel(index, x, y, Pattern(x, y));
    }
    uint32_t Pattern(int32_t x, int32_t y) const
    {
        return display.GetDepth() == 8 ? uint32_t(1 + (x * 7 + y * 13) % 90) : uint32_t(1 + (x * 31 + y * 977) % 30000);
    }
    std::vector<uint8_t> Snapshot(int index)
    {
        const DisplaySurface& s = display.Surface(index);
        const size_t bytes = size_t(s.surface->Pitch()) * size_t(s.surface->Height());
        return std::vector<uint8_t>(s.surface->Pixels(), s.surface->Pixels() + bytes);
    }

    TerrainTextureChoiceGuard textures;
    TempDir dir;
    ColourTables colours;
    FakeScreen screen;
    RecordingHost host;
    DisplayManager display{nullptr};
};
