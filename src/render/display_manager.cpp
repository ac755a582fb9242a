/*
 * Sets up and tears down the display for a mode, and turns what lands on the primary surface into
 * pictures for the window. SetDisplayMode picks depth and resource levels, calls ReleaseDisplay,
 * then CreateDisplay, which sets the device mode before making surfaces and colour tables in the
 * granted format. On the way to the screen, CopyToPrimary copies back buffer pixels and notes the
 * changed rectangle, and ShowPrimary converts that rectangle to 32-bit colour and presents it if
 * anything differs. The recursive display lock guards this state, so these methods may call each
 * other while holding it.
 */
#include "render/display_manager.h"

#include "console/console_switches.h"
#include "core/game_random.h"
#include "core/lock_guard.h"
#include "core/lock_order.h"
#include "map/hex_map.h"
#include "map/terrain_type_table.h"
#include "platform/clock.h"
#include "platform/display_window.h"
#include "platform/pixel_convert.h"
#include "render/colour_tables.h"
#include "render/sprite_manager.h"
#include "ui/toolkit/panel_factory.h"
#include "ui/toolkit/panel_manager.h"
#include "world/gamestate.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Set by the constructor and cleared by the destructor, but not owned: Get returns null before the
// first manager and after the registered one is gone.
DisplayManager* g_displayManager = nullptr;
DisplayHost g_defaultHost;
DisplayHost* g_host = nullptr;

constexpr uint32_t kSystemMemoryFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
constexpr uint32_t kSystemMemoryCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;

// The display window as the screen: any mode is granted (the window shows
// the picture whatever its depth), 16-bit pixels are 5-6-5.
class WindowDisplayDevice final : public DisplayDevice {
public:
    explicit WindowDisplayDevice(platform::DisplayWindow* w) : window(w) {}
    bool SetMode(bool fullScreen, int32_t depth, platform::PixelFormat& format) override
    {
        // The window is switched only when its state differs from the one wanted. Without a window
        // every mode succeeds, so the rest of the display still works after DetachWindow.
        if (window && window->IsFullScreen() != fullScreen && !window->SetFullScreen(fullScreen)) return false;
        format = depth == 8 ? platform::PixelFormat::Indexed8 : platform::PixelFormat::Rgb565;
        return true;
    }
    void Present(const uint32_t* pixels) override
    {
        if (window) window->Present(pixels);
    }
    platform::DisplayWindow* window;
};

// Character codes 192..255 that the fonts draw with another glyph.
constexpr std::pair<uint8_t, uint8_t> kFontCharExceptions[] = {
    {192, 132}, {193, 153}, {194, 130}, {195, 65},  {196, 141}, {197, 142}, {198, 144}, {199, 134}, {200, 137},
    {201, 143}, {202, 135}, {203, 136}, {204, 140}, {205, 154}, {206, 139}, {207, 138}, {208, 68},  {209, 158},
    {210, 147}, {211, 155}, {212, 145}, {213, 79},  {214, 151}, {215, 120}, {217, 149}, {218, 156}, {219, 148},
    {220, 152}, {221, 89},  {222, 159}, {223, 159}, {224, 132}, {225, 153}, {226, 130}, {227, 97},  {228, 131},
    {229, 133}, {230, 97},  {231, 134}, {232, 137}, {233, 129}, {234, 135}, {235, 136}, {236, 140}, {237, 154},
    {238, 139}, {239, 138}, {240, 111}, {241, 157}, {242, 147}, {243, 155}, {244, 145}, {245, 111}, {246, 146},
    {249, 149}, {250, 156}, {251, 148}, {252, 128}, {253, 79},  {255, 150},
};

// Offsets of the 16 cells of one clump of the block pattern.
constexpr int8_t kClumpOffsets[16][2] = {{0, 0},  {1, 0},  {2, 1},  {3, 1},  {-1, 0}, {0, 1},  {1, 1},  {2, 2},
                                         {-2, 0}, {-1, 1}, {0, 2},  {1, 2},  {-3, 1}, {-2, 2}, {-1, 2}, {0, 3}};

}  // namespace

DisplayHost& GetDisplayHost()
{
    return g_host ? *g_host : g_defaultHost;
}

void SetDisplayHost(DisplayHost* host)
{
    g_host = host;
}

// The thread that runs this becomes the window thread, because windowThread_ takes its id here;
// pictures are shown from that thread alone. Surfaces don't exist until CreateDisplay, but the
// view clip already gets its 448 x 448 size (624 - 176 and 464 - 16).
DisplayManager::DisplayManager(platform::DisplayWindow* window)
    : window_(window), windowDevice_(std::make_unique<WindowDisplayDevice>(window))
{
    FillTables();
    viewClip.Init(viewRect.right - viewRect.left, viewRect.bottom - viewRect.top);
    g_displayManager = this;
}

DisplayManager::~DisplayManager()
{
    ReleaseDisplay(false);
    // A manager constructed later may have registered itself since; its registration must survive
    // the end of this one.
    if (g_displayManager == this) g_displayManager = nullptr;
}

DisplayManager* DisplayManager::Get()
{
    return g_displayManager;
}

void DisplayManager::FillTables()
{
    // Each of the eight rows holds four consecutive values modulo 4, beginning at the row's entry
    // here. Row 1 becomes 3, 0, 1, 2 in pattern A and 2, 3, 0, 1 in pattern B.
    constexpr int kA[8] = {2, 3, 3, 0, 0, 1, 1, 2};
    constexpr int kB[8] = {2, 2, 1, 1, 0, 0, 3, 3};
    for (int k = 0; k < 8; ++k)
        for (int j = 0; j < 4; ++j) {
            tilePatternA[size_t(k * 4 + j)] = uint8_t((kA[k] + j) % 4);
            tilePatternB[size_t(k * 4 + j)] = uint8_t((kB[k] + j) % 4);
        }
    for (uint8_t& v : vertexNoise) v = uint8_t(LocalRandom(0, 7));
    vertexBlockPattern.fill(0xFF);
    // Gives the cells of one clump a common random value. Clumps near the border reach outside the
    // 64 x 32 table and those cells are dropped: from (0, -2) the offset {0, 2} writes index 0,
    // while {0, 0} is skipped.
    auto clump = [&](int a0, int b0) {
        const uint8_t value = uint8_t(LocalRandom(0, 7));
        for (const auto& o : kClumpOffsets) {
            const int a = a0 + o[0], b = b0 + o[1];
            if (a >= 0 && a < 64 && b >= 0 && b < 32) vertexBlockPattern[size_t(a * 32 + b)] = value;
        }
    };
    for (int a0 = 0; a0 < 64; a0 += 8) {
        for (int b0 = -2; b0 <= 30; b0 += 4) clump(a0, b0);
        for (int b0 = 0; b0 <= 28; b0 += 4) clump(a0 + 4, b0);
    }
    // The map starts as the identity so that codes without an exception draw their own glyph; the
    // exceptions must therefore be written second. Code 196 ends as 141, code 65 stays 65.
    for (int c = 0; c < 256; ++c) fontCharMap[size_t(c)] = uint8_t(c);
    for (const auto& [code, glyph] : kFontCharExceptions) fontCharMap[code] = glyph;
}

// A device given through SetDevice takes precedence; it is borrowed, so it must outlive its use
// here or be replaced by null first.
DisplayDevice* DisplayManager::Device()
{
    return device_ ? device_ : windowDevice_.get();
}

void DisplayManager::SetDevice(DisplayDevice* device)
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    device_ = device;
}

// The window device itself stays, holding a null window, so Device() still returns a usable object
// whose Present does nothing.
void DisplayManager::DetachWindow()
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    window_ = nullptr;
    static_cast<WindowDisplayDevice*>(windowDevice_.get())->window = nullptr;
}

uint32_t DisplayManager::Now() const
{
    return clock_ ? clock_() : platform::TimeMs();
}

// ---- modes ----

bool DisplayManager::SetDisplayMode(bool toFullScreen, int32_t depth)
{
    // The side bar is closed and reopened below: the panel manager's lock
    // comes before the display lock.
    PanelManager* panels = PanelManager::Get();
    LockGuard<RankedMutex> panelLock(panels ? &panels->Lock() : nullptr);
    RankedLockGuard lock(LockRank::Display, &lock_);
    DisplayHost& host = GetDisplayHost();

    const int32_t oldDepth = bitsPerPixel;
    int32_t newDepth = depth;
    if (newDepth == 0) {
        // The desktop's depth; anything but 8 counts as 16.
        newDepth = Device()->DesktopDepth() == 8 ? 8 : 16;
        // Applies to the automatic choice alone; an explicit depth is not changed here. The else
        // keeps it from flipping back: with neither art set, a desktop of 8 becomes 16 and stays
        // 16.
        if (newDepth == 8 && !host.HasArt8()) newDepth = 16;
        else if (newDepth == 16 && !host.HasArt16()) newDepth = 8;
    }
    // Left before anything is released, so an unsupported depth keeps the current display running.
    if (newDepth != 8 && newDepth != 16) return false;

    // Resource levels from the memory class and the depth.
    const uint32_t memoryClass = host.MemoryClass();
    // 8-bit mode needs a higher memory class for the same level. Class 2 gives 16-bit art, sound
    // level 1 and rich terrain at depth 16, but 8-bit art, sound level 0 and plain terrain at
    // depth 8.
    bool art16, richTerrain;
    if (newDepth == 16) {
        art16 = memoryClass >= 2;
        soundSetLevel = memoryClass <= 1 ? 0 : memoryClass <= 3 ? 1 : 2;
        richTerrain = memoryClass >= 2;
    } else {
        art16 = memoryClass >= 4;
        soundSetLevel = memoryClass <= 2 ? 0 : memoryClass == 3 ? 1 : 2;
        richTerrain = memoryClass >= 3;
    }
    // Art that isn't there overrides the memory class. The second test has the last word, so with
    // neither set present the 8-bit one is chosen.
    if (!host.HasArt8()) art16 = true;
    if (!host.HasArt16()) art16 = false;
    artSet16 = art16 ? 1 : 0;
    RichTerrainTextures = richTerrain;

    // Stays set when the creation fails, so ClearBackBuffer, for one, returns without touching
    // surfaces that may not exist.
    notDrawing = 1;
    // The device mode is kept when the switch stays full screen or stays windowed. The fullScreen
    // field must still hold the old value here, which is why it is stored only after
    // CreateDisplay.
    ReleaseDisplay(deviceHeld_ && (fullScreen != 0) == toFullScreen);
    bitsPerPixel = int16_t(newDepth);
    // On failure, only a caller that asked for 16 gets the 8-bit attempt. A depth of 0 that
    // resolved to 16 reports failure instead, after the colour tables have followed the depth.
    const bool ok = CreateDisplay(toFullScreen);
    fullScreen = toFullScreen ? 1 : 0;
    if (ok) {
        appActive = 1;
        notDrawing = 0;
        // The display exists now: drawing may begin (the loaders suspend it
        // again while they load).
        suspended = 0;
        fullRedraw = 1;
        modeChanged = 1;
        RequestRedrawAll();
    } else if (depth == 16) {
        // Both locks are re-entrant: the 8-bit attempt runs under them.
        return SetDisplayMode(toFullScreen, 8);
    }

    // Whether or not the creation succeeded, the colour tables follow the
    // new depth.
    if (ColourTables* tables = ColourTables::Get()) {
        if (newDepth == 8) {
            tables->Init(0);
            RealizePalette();
        } else {
            tables->Init(1);
        }
    }
    if (oldDepth != newDepth) {
        // The side bar is closed before the sprite colours are rebuilt and opened after them, in
        // the 160 x 480 strip at the left edge. Without a game state it is left alone.
        const bool sideBar = panels && GetGamestate();
        if (sideBar) panels->ClosePanelsOfType(PANEL_SIDE_BAR);
        if (SpriteManager* sprites = SpriteManager::Get()) sprites->ReloadAllColourTables();
        if (sideBar) {
            const UiRect rect{0, 0, 160, 480};
            panels->OpenPanel(PANEL_SIDE_BAR, &rect, nullptr, 0);
        }
    }
    return ok;
}

bool DisplayManager::CreateDisplay(bool toFullScreen)
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    ColourTables* tables = ColourTables::Get();
    if (!tables) return false;
    platform::PixelFormat format = platform::PixelFormat::Rgb565;
    if (!Device()->SetMode(toFullScreen, bitsPerPixel, format)) return false;
    // Recorded as soon as the mode is set, so that when a later step fails, the next
    // ReleaseDisplay still restores the mode and releases the surfaces made so far.
    deviceHeld_ = true;
    // The device chooses the format, but palette indices and 16-bit pixels can't stand in for each
    // other: a grant is accepted only when depth 8 goes with Indexed8 and depth 16 with another
    // format.
    if ((bitsPerPixel == 8) != (format == platform::PixelFormat::Indexed8)) return false;
    format_ = format;
    redMask_ = format == platform::PixelFormat::Rgb555 ? 0x7C00u : kRedMask565;
    // 16-bit tables built for the other layout are rebuilt.
    if (tables->Initialised() && tables->Mode() == 1 && tables->RedMask() != redMask_) tables->FreeTables();
    tables->SetRedMask(redMask_);

    if (!Primary()->Create(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE, 0, 0, format_)) return false;
    Primary()->isPrimary = 1;
    if (!CreateSurfaces()) return false;

    if (bitsPerPixel == 8) {
        if (!tables->Init(0)) return false;
        blend25 = tables->Tr25();
        blend50 = tables->Tr50();
        blend75 = tables->Tr75();
        labelColours = {tables->NearestPaletteIndex(255, 0, 0), tables->NearestPaletteIndex(255, 255, 0),
                        tables->NearestPaletteIndex(0, 255, 0)};
    } else {
        if (!tables->Init(1)) return false;
        // Blending by table belongs to 8-bit mode. The pointers are cleared so that none from an
        // earlier 8-bit mode is used.
        blend25 = blend50 = blend75 = nullptr;
        // The factor 0x10001 repeats the 16-bit pixel in both halves of the word: red in 5-6-5
        // turns from 0xF800 into 0xF800F800.
        labelColours = {NearestColour(255, 0, 0) * 0x10001u, NearestColour(255, 255, 0) * 0x10001u,
                        NearestColour(0, 255, 0) * 0x10001u};
    }
    viewClip.Init(viewRect.right - viewRect.left, viewRect.bottom - viewRect.top);
    // The edge lists start over rather than being created anew on top of the
    // old ones; the map rebuilds them for its own width on the full redraw.
    rowSegments.Reset(128);
    // Without a game state or a map the terrain tables are not touched. The old ones are released
    // first because they were built for the previous depth and pixel layout.
    if (GetGamestate() || GetHexMap()) {
        terrainRenderer.ReleaseTables();
        terrainRenderer.Init(0, Is555() ? 1 : 0, bitsPerPixel, redMask_);
    }
    if (PanelManager* panels = PanelManager::Get()) panels->RefreshFixedPanels();
    return true;
}

// Makes every surface but the primary, which CreateDisplay has made already. It stops at the first
// failure and leaves the earlier surfaces for ReleaseDisplay.
bool DisplayManager::CreateSurfaces()
{
    if (!Back()->Create(kSystemMemoryFlags, kSystemMemoryCaps, kScreenWidth, kScreenHeight, format_)) return false;
    if (!CreateTerrainBuffer()) return false;
    struct Size {
        int index, width, height;
        uint32_t caps;
    };
    // Entries 13 to 16 repeat the sizes of 9 to 12, as each holds the saved copy of one frame
    // strip; a size changed in one group must change in the other. The cursor's save surface is
    // the one entry not forced into system memory.
    static constexpr Size kSizes[] = {
        {SURFACE_CURSOR_SAVE, 151, 201, DDSCAPS_OFFSCREENPLAIN},
        {SURFACE_BOX_TOP, 640, 2, kSystemMemoryCaps},
        {SURFACE_BOX_BOTTOM, 640, 2, kSystemMemoryCaps},
        {SURFACE_BOX_LEFT, 2, 480, kSystemMemoryCaps},
        {SURFACE_BOX_RIGHT, 2, 480, kSystemMemoryCaps},
        {9, 8, 464, kSystemMemoryCaps},
        {10, 444, 8, kSystemMemoryCaps},
        {11, 8, 448, kSystemMemoryCaps},
        {12, 440, 8, kSystemMemoryCaps},
        {13, 8, 464, kSystemMemoryCaps},
        {14, 444, 8, kSystemMemoryCaps},
        {15, 8, 448, kSystemMemoryCaps},
        {16, 440, 8, kSystemMemoryCaps},
        {SURFACE_STATUS_SAVE, 640, 70, kSystemMemoryCaps},
    };
    for (const Size& s : kSizes)
        if (!surfaces[size_t(s.index)].Create(kSystemMemoryFlags, s.caps, s.width, s.height, format_)) return false;
    return true;
}

// keepDevice spares only the device mode; the surfaces are released either way. If no device is
// held, just the bookkeeping is reset, so a second call does no harm to the surfaces.
void DisplayManager::ReleaseDisplay(bool keepDevice)
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    FreeLogoBitmap();
    // A new primary shows nothing of the old picture.
    showWholePrimary_ = true;
    worldScreenShown_ = false;
    columnDirty.reset();
    columnFirstRow.reset();
    columnLastRow.reset();
    columnCount = 0;
    // The surfaces go, and with them the cursor's image and what was saved
    // from under it.
    ForgetCursorImage();
    if (deviceHeld_) {
        BltEffects fx;
        fx.fillColour = 0;
        Primary()->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
        if (!keepDevice) Device()->RestoreMode();
        // Backwards, so the primary goes last.
        for (int i = SURFACE_COUNT - 1; i >= 0; --i) surfaces[size_t(i)].Release();
        if (!keepDevice) deviceHeld_ = false;
    }
    frameKeyColour = 0;
}

// ---- palette, activation, colours ----

void DisplayManager::RealizePalette()
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    ColourTables* tables = ColourTables::Get();
    // ReleaseDisplay and SetActive reach states where there is no palette to show, so a 16-bit
    // depth, tables in another mode or a missing primary end the call quietly.
    if (bitsPerPixel != 8 || !tables || tables->Mode() != 0 || !Primary()->valid) return;
    const ColourTables::PaletteEntry* palette = tables->Palette();
    for (size_t i = 0; i < 256; ++i)
        shownPalette_[i] = uint32_t(palette[i].red) << 16 | uint32_t(palette[i].green) << 8 | palette[i].blue;
    // The picture on screen takes the palette at once.
    if (!shownFrame_.empty()) {
        // The primary holds palette indices, so a new palette alters the picture without a pixel
        // being copied. The whole area is noted as changed because ShowPrimary returns early
        // otherwise.
        showWholePrimary_ = true;
        NotePrimaryChanged({0, 0, kScreenWidth, kScreenHeight});
        ShowPrimary();
    }
}

// Only the step from inactive to active asks for the regions and the palette again; a repeated
// activation or a deactivation just stores the flag. Outside 8-bit mode RealizePalette returns
// without effect.
void DisplayManager::SetActive(bool active)
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (!appActive && active) {
        if (DebugDisplayLevel.load() != 21) {
            regionPresentRequests.fill(1);
            presentRectCount = -1;
        }
        RealizePalette();
    }
    appActive = active ? 1 : 0;
}

uint32_t DisplayManager::NearestColour(int32_t red, int32_t green, int32_t blue) const
{
    const ColourTables* tables = ColourTables::Get();
    if (!tables) return 0;
    // In 8-bit mode: the first nearest palette entry (0 unless the colour
    // tables are in 8-bit mode too).
    if (bitsPerPixel == 8) return tables->NearestPaletteIndex(red, green, blue);
    if (bitsPerPixel != 16) return 0;
    // Channels are masked, not clamped: 256 reads as 0. White gives 0xFFDF in 5-6-5, since green's
    // lowest bit stays clear, and 0x7FFF in 5-5-5.
    const uint32_t r = uint32_t(red) & 0xFF, g = uint32_t(green) & 0xFF, b = uint32_t(blue) & 0xFF;
    // 5-6-5 keeps five bits of green too, leaving its low bit 0.
    if (redMask_ == kRedMask565) return (b >> 3) | ((g >> 3) << 6) | ((r >> 3) << 11);
    return (b >> 3) | ((g >> 3) << 5) | ((r >> 3) << 10);
}

void DisplayManager::ClearBackBuffer()
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (!Primary()->valid || notDrawing) return;
    BltEffects fx;
    fx.fillColour = 0;
    Back()->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    // The fill has wiped the old cursor image, so it must be forgotten before phase 1 saves the
    // background and draws it again.
    ForgetCursorImage();
    DrawCursor(1);
}

// ---- presenting ----

void DisplayManager::Copy(DisplaySurface& to, const PixelRect& dest, DisplaySurface& from, const PixelRect& source)
{
    if (dest.right <= dest.left || dest.bottom <= dest.top) return;
    to.Blt(&dest, &from, &source, DDBLT_WAIT, nullptr);
}

// Clips to the screen first; one rectangle then serves as source and target because both surfaces
// share their coordinates. The change is noted only if the copy was made, so a refused one
// triggers no conversion.
void DisplayManager::CopyToPrimary(const PixelRect& rect)
{
    PixelRect r{std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, kScreenWidth),
                std::min(rect.bottom, kScreenHeight)};
    if (r.right <= r.left || r.bottom <= r.top) return;
    if (Primary()->Blt(&r, Back(), &r, DDBLT_WAIT, nullptr)) NotePrimaryChanged(r);
}

// Keeps one bounding box rather than a list, so two distant changes cost the area between them:
// (0, 0, 10, 10) and (600, 400, 640, 480) join to the whole screen.
void DisplayManager::NotePrimaryChanged(const PixelRect& r)
{
    if (r.right <= r.left || r.bottom <= r.top) return;
    PixelRect& u = primaryChangedRect_;
    if (!primaryChanged_) {
        u = r;
    } else {
        u = {std::min(u.left, r.left), std::min(u.top, r.top), std::max(u.right, r.right),
             std::max(u.bottom, r.bottom)};
    }
    primaryChanged_ = true;
}

void DisplayManager::ShowPrimary()
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    // Only the window thread shows pictures; a change made elsewhere waits
    // for its next frame.
    if (!primaryChanged_ || std::this_thread::get_id() != windowThread_) return;
    // Cleared after the thread test, so a change noted by another thread stays pending until the
    // window thread calls.
    primaryChanged_ = false;
    const DisplaySurface& primary = surfaces[SURFACE_PRIMARY];
    if (!primary.valid || !primary.surface) return;
    // Only the rows and columns that changed are converted again.
    PixelRect r{std::max(primaryChangedRect_.left, 0), std::max(primaryChangedRect_.top, 0),
                std::min(primaryChangedRect_.right, kScreenWidth), std::min(primaryChangedRect_.bottom, kScreenHeight)};
    if (showWholePrimary_ || shownFrame_.size() != size_t(kScreenWidth) * kScreenHeight)
        r = {0, 0, kScreenWidth, kScreenHeight};
    // A picture that equals the one on screen is not presented again: a
    // screen at rest costs the window system nothing.
    bool changed = showWholePrimary_ || shownFrame_.size() != size_t(kScreenWidth) * kScreenHeight;
    showWholePrimary_ = false;
    shownFrame_.resize(size_t(kScreenWidth) * kScreenHeight);
    const int32_t bytes = platform::BytesPerPixel(format_);
    const size_t width = size_t(r.right - r.left);
    convertedRow_.resize(width);
    for (int32_t y = r.top; y < r.bottom; ++y) {
        // A pixel offset used for both the primary and the shown frame, which relies on rows of
        // exactly 640 pixels in each. Row 2 from column 10 starts at 1290, or byte 2580 of a
        // 16-bit primary.
        const size_t at = size_t(y) * kScreenWidth + size_t(r.left);
        platform::ConvertToRgb32(format_, primary.surface->Pixels() + at * size_t(bytes), int32_t(width),
                                 shownPalette_.data(), convertedRow_.data());
        // Equal rows are skipped, and if all of them are equal, changed stays false and nothing is
        // presented or counted.
        if (std::memcmp(convertedRow_.data(), shownFrame_.data() + at, width * 4) == 0) continue;
        std::memcpy(shownFrame_.data() + at, convertedRow_.data(), width * 4);
        changed = true;
    }
    if (!changed) return;
    Device()->Present(shownFrame_.data());
    ++framesPresented_;
}

// Sends the stored frame again without converting, and without raising the present count, as the
// picture is no new one. Before the first picture the size test ends the call.
void DisplayManager::RepaintWindow()
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (shownFrame_.size() != size_t(kScreenWidth) * kScreenHeight || std::this_thread::get_id() != windowThread_)
        return;
    Device()->Present(shownFrame_.data());
}

// The caller must supply 307200 pixels. Off the window thread they are copied, and a newer picture
// replaces one still waiting.
void DisplayManager::PresentPixels(const uint32_t* pixels)
{
    RankedLockGuard lock(LockRank::Display, &lock_);
    if (std::this_thread::get_id() != windowThread_) {
        pendingPixels_.assign(pixels, pixels + kScreenWidth * kScreenHeight);
        return;
    }
    // An older picture still waiting must not appear after this one. The shown frame no longer
    // mirrors the primary either, so the next ShowPrimary has to convert everything.
    pendingPixels_.clear();
    showWholePrimary_ = true;
    shownFrame_.assign(pixels, pixels + kScreenWidth * kScreenHeight);
    Device()->Present(shownFrame_.data());
    ++framesPresented_;
}

// ---- terrain buffer ----

bool DisplayManager::CreateTerrainBuffer()
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    DisplaySurface& buffer = surfaces[SURFACE_TERRAIN];
    buffer.Release();
    columnDirty.reset();
    columnFirstRow.reset();
    columnLastRow.reset();
    columnCount = 0;
    // A new buffer holds no terrain: every hex is drawn into it on the next
    // update, not only those marked since (a later game's map among them).
    redrawAllTerrain = 1;

    const HexMap* map = GetHexMap();
    bool whole = false;
    if (map) {
        const uint32_t memoryClass = GetDisplayHost().MemoryClass();
        // 16-bit pixels take twice the memory, so each threshold lies one memory class higher than
        // in 8-bit mode. Maps up to 128 rows get the whole-map buffer one class earlier than
        // taller ones.
        if (bitsPerPixel == 8) whole = (memoryClass == 2 && map->height <= 128) || memoryClass >= 3;
        else whole = (memoryClass == 3 && map->height <= 128) || memoryClass >= 4;
    }
    if (whole) {
        // A hex column takes 21 pixels and a row 12. The widths accepted below, 2688 and 5376,
        // mean maps of 128 or 256 columns; a 128 x 128 map needs a buffer of 2688 x 1536.
        const int32_t width = map->width * 21;
        const int32_t columns = map->width;
        // A failed allocation gives null here instead of throwing, and the code then falls back to
        // the small buffer.
        columnDirty.reset(new (std::nothrow) uint8_t[size_t(columns)]());
        columnFirstRow.reset(new (std::nothrow) int32_t[size_t(columns)]);
        columnLastRow.reset(new (std::nothrow) int32_t[size_t(columns)]());
        if (!columnDirty || !columnFirstRow || !columnLastRow || (width != 2688 && width != 5376)) {
            whole = false;
        } else {
            // The first row starts high and the last row at 0, so marking a column narrows the
            // first and raises the last.
            std::fill_n(columnFirstRow.get(), columns, 55555);
            columnCount = columns;
            terrainBufferRect = {0, 0, width, map->height * 12};
        }
    }
    // Runs at most twice: if the whole-map buffer can't be created, the second pass drops the
    // column arrays and tries 480 x 480, whose failure is final.
    for (;;) {
        if (!whole) {
            columnDirty.reset();
            columnFirstRow.reset();
            columnLastRow.reset();
            columnCount = 0;
            terrainBufferRect = {0, 0, 480, 480};
        }
        wholeMapBuffer = whole ? 1 : 0;
        if (buffer.Create(kSystemMemoryFlags, kSystemMemoryCaps, terrainBufferRect.right, terrainBufferRect.bottom,
                          format_))
            return true;
        if (!whole) return false;
        whole = false;
    }
}

// Widens the column's range of rows to be drawn: rows 40 and then 12 on a fresh column leave first
// 12 and last 40. With the small buffer columnCount is 0, so every call returns at the first test.
void DisplayManager::MarkColumnDirty(int32_t column, int32_t row)
{
    if (column < 0 || column >= columnCount) return;
    if (columnDirty) columnDirty[size_t(column)] = 1;
    if (columnFirstRow && row < columnFirstRow[size_t(column)]) columnFirstRow[size_t(column)] = row;
    if (columnLastRow && row > columnLastRow[size_t(column)]) columnLastRow[size_t(column)] = row;
}

void DisplayManager::RebuildTerrainTables()
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    terrainRenderer.ReleaseTables();
    // Any depth other than 8 counts as 16 here, including the 0 that stands before the first mode
    // is set.
    terrainRenderer.Init(0, Is555() ? 1 : 0, bitsPerPixel == 8 ? 8 : 16, redMask_);
}

void DisplayManager::ClearTextureCache()
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    terrainRenderer.ClearTextureCache();
}

