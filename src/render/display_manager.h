// The display manager: the one display of the game. It owns the 17 display
// surfaces (primary, back buffer, terrain buffer and the overlays' save and
// art surfaces), the colour depth and 16-bit layout, the world view's place
// on screen and in the world with its scroll limits, the terrain renderer,
// the view clip with the dirty grid and draw queue, the terrain edge lists,
// the tables terrain drawing reads, and the display lock.
//
// The window shows the primary surface: whatever is copied to it is
// converted (8-bit through the palette, 5-6-5 or 5-5-5) and presented once
// per operation; the last picture presented is kept (tests read it).
//
// Window thread, under the display lock, except where noted.
#pragma once

#include "map/hex_types.h"
#include "map/liquid_type.h"
#include "map/placement_result_id.h"
#include "render/display_host.h"
#include "render/display_surface.h"
#include "render/row_segment_lists.h"
#include "render/terrain_renderer.h"
#include "render/view_clip.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {
class DisplayWindow;
}
class BaseObject;
class HexMap;
struct HexCell;
class SpriteSlot;
struct SpriteFrame;
class BaseObject;
class UiPanel;

// The shade of a sprite strip `depth` strips below a liquid's surface
// (depths beyond 0..4 read as 4); 255: the strip is not drawn.
int32_t LiquidShade(LiquidType liquidKind, int32_t depth);

// Indices of the 17 display surfaces.
enum DisplaySurfaceIndex : int {
    SURFACE_PRIMARY = 0,
    SURFACE_BACK = 1,
    SURFACE_TERRAIN = 2,
    SURFACE_CURSOR_SAVE = 3,
    SURFACE_BOX_TOP = 4,
    SURFACE_BOX_BOTTOM = 5,
    SURFACE_BOX_LEFT = 6,
    SURFACE_BOX_RIGHT = 7,
    SURFACE_STATUS_SAVE = 8,
    SURFACE_FRAME_LEFT = 9,  // strips 9..12: left, top, right, bottom
    SURFACE_FRAME_SAVE_LEFT = 13,  // their saved copies 13..16
    SURFACE_COUNT = 17,
};

// Draws the half-tiles the display describes; the terrain renderer by
// default, a recording fake in tests.
class TerrainTileDrawer {
public:
    virtual ~TerrainTileDrawer() = default;
    virtual int32_t ClipTileColumns(const HalfTileRecord& record, int32_t* clip, const int32_t* buffer) = 0;
    virtual void DrawHexTile(HalfTileRecord& record, void* pixels, int32_t stride, int32_t hexColumn,
                             int32_t hexRow, const uint8_t* lights, const int32_t* clip, int32_t edgeFlags) = 0;
};

class DisplayManager {
public:
    static constexpr int32_t kScreenWidth = 640;
    static constexpr int32_t kScreenHeight = 480;
    static constexpr uint32_t kCursorArt = 285;
    static constexpr uint32_t kViewFrameArt = 286;

    // No display objects yet: `notDrawing` and `suspended` set. `window` is
    // the display window the pictures go to (null: none).
    explicit DisplayManager(platform::DisplayWindow* window);
    ~DisplayManager();
    DisplayManager(const DisplayManager&) = delete;
    DisplayManager& operator=(const DisplayManager&) = delete;

    static DisplayManager* Get();

    // The display lock (recursive). Taken after WorldLock and the panel
    // manager's lock, before the sprite lock.
    std::recursive_mutex& Lock() { return lock_; }

    // ---- modes ----
    // Full screen or windowed at depth 8, 16 or 0 (the desktop's). Tears
    // down and re-creates every surface; a failed 16-bit set tries 8 bits.
    // On a depth change the side bar is reopened and every loaded sprite's
    // colours rebuilt.
    bool SetDisplayMode(bool fullScreen, int32_t depth);
    bool CreateDisplay(bool fullScreen);
    void ReleaseDisplay(bool keepDevice);
    bool IsFullScreen() const { return fullScreen != 0; }
    int32_t GetDepth() const { return bitsPerPixel; }
    // 0xF800 in 5-6-5, 0x7C00 in 5-5-5 (5-6-5 before any mode set).
    uint32_t GetRedMask() const { return redMask_; }
    bool Is555() const { return redMask_ != kRedMask565; }
    // Tests (and other screens): the device modes are set on; null returns
    // to the display window's. Not owned.
    void SetDevice(DisplayDevice* device);

    // ---- palette, activation, colours ----
    void RealizePalette();
    void SetActive(bool active);
    void OnActivate(bool active) { SetActive(active); }
    bool IsActive() const { return appActive != 0; }
    // The display value of a colour: palette index (8-bit), 5-6-5 or 5-5-5
    // pixel; 0 without colour tables.
    uint32_t NearestColour(int32_t red, int32_t green, int32_t blue) const;
    void ClearBackBuffer();
    // The 8-bit palette as shown (0x00RRGGBB).
    const std::array<uint32_t, 256>& ShownPalette() const { return shownPalette_; }

    // ---- surfaces and presenting ----
    DisplaySurface& Surface(int index) { return surfaces[size_t(index)]; }
    // Copies `rect` of the back buffer to the same place on the primary.
    void PresentRect(const PixelRect& rect);
    // Shows the primary in the window when a copy changed it since and the
    // picture differs from the one shown.
    void ShowPrimary();
    // Shows the last picture again (the window was uncovered). Window thread.
    void RepaintWindow();
    // The last picture presented (640 x 480 0x00RRGGBB), empty before any.
    const std::vector<uint32_t>& PresentedFrame() const { return shownFrame_; }
    // Any thread: a count of the window thread's presents.
    uint32_t FramesPresented() const { return framesPresented_.load(std::memory_order_relaxed); }
    // Draws one whole frame and puts it on the screen (window thread, no lock
    // held by the caller): the world frame while a map exists and drawing is
    // not suspended, else the panels-only frame (cleared back buffer, panels,
    // the debug window's command line, cursor, whole screen copied). Takes
    // the panel manager's lock before the display lock, so no panel code
    // ever waits for the display lock while holding its own.
    void RenderFrame();
    // The present of a world frame: the whole screen while a modal panel is
    // open; else the composed rectangles and the cursor (or the whole view),
    // the statistics area and the requested regions. Under the display lock.
    void PresentWorldFrame();
    // Copies `source` of the back buffer to `dest` of the screen: a fast
    // blit while `fastPresent` holds (a failing one in full screen clears it
    // for good and the waiting blit copies the rectangle at once), else a
    // waiting blit. False when nothing was copied.
    bool PresentOne(const PixelRect& dest, const PixelRect& source);
    // Draws one panel into the back buffer and shows it at once (the loading
    // screen while the game thread is too busy for frames). Window thread.
    void PresentSurface(UiPanel& panel, int32_t pointerX, int32_t pointerY);
    void PresentPanel(UiPanel* panel);
    // Presents a prepared 640x480 picture of 0x00RRGGBB pixels (a movie
    // frame). Any thread: off the window thread the picture waits for the
    // window thread's next RenderFrame or ShowPendingPixels.
    void PresentPixels(const uint32_t* pixels);
    // Shows the picture another thread presented, when one waits (window
    // thread, which calls it between frames: a movie goes on showing while
    // the game thread asks for none).
    void ShowPendingPixels();
    // The display window is going away: nothing is presented any more.
    void DetachWindow();
    void SetWindowPlacement(int32_t x, int32_t y) { placeX_ = x, placeY_ = y; }

    // ---- logos ----
    // The front-end screens' full-screen picture: 640 x 480, as 0x00RRGGBB
    // and, when loaded in 8-bit mode, as the nearest game palette indices.
    struct LogoBitmap {
        std::vector<uint32_t> pixels;
        std::vector<uint8_t> indices;
        // The picture in the display format it was last drawn in (rows of
        // 640 pixels), so a screen drawn every frame converts it once.
        std::vector<uint8_t> converted;
        int32_t convertedDepth = 0;
        uint32_t convertedRedMask = 0;
    };
    const LogoBitmap* GetLogoBitmap() const { return logoBitmap.get(); }
    void FreeLogoBitmap();
    // Loads logo `which` (0 the publisher's, 1 the maker's, else the game's
    // in the language's name) from the data folder, letting go of any logo
    // held first. False, with one log line for a bad file, when it is
    // missing, not a readable 8- or 24-bit BMP, or not 640 x 480.
    bool LoadLogoBitmap(int32_t which);
    // The data path of logo `which`.
    static std::string LogoPath(int32_t which);
    // Copies the logo to the surface's top-left corner through its device
    // context; the surface is left locked. Nothing without a surface or logo.
    void DrawLogoBitmap(DisplaySurface* surface);

    // ---- terrain buffer and drawing ----
    bool CreateTerrainBuffer();
    void MarkColumnDirty(int32_t column, int32_t row);
    // One half-tile of the hex through the terrain renderer: triangle 1 the
    // upper, 0 the lower; the clip rectangle is in terrain-buffer pixels.
    // False when the buffer is not locked or the triangle was culled.
    bool DrawTerrainTriangle(int32_t column, int32_t row, int32_t triangle, int32_t reserved, int32_t clipLeft,
                             int32_t clipTop, int32_t clipRight, int32_t clipBottom);
    void DrawHexTerrain(int32_t column, int32_t row, int32_t reserved);
    // Null returns to the terrain renderer. Not owned.
    void SetTileDrawer(TerrainTileDrawer* drawer) { tileDrawer_ = drawer; }
    TerrainRenderer& Terrain() { return terrainRenderer; }
    // Reloads the terrain tables for the current depth and 16-bit format.
    void RebuildTerrainTables();
    void ClearTextureCache();
    void SetFullRedraw(uint8_t value) { fullRedraw = value; }
    // The visible range from the view origin: 28 columns and 56 rows from
    // one hex left of and above the origin's hex, clamped to the map, and
    // the same bounds in world units. Nothing without a map.
    void ComputeVisibleHexes();
    // Marks the view rectangle covering the hexes within radius + 1 of
    // (column, row), with their heights, dirty in the current layer; the
    // map is flagged as changed when the grid took it (or always, with a
    // whole-map buffer). Any thread: the grid's row masks are atomic.
    void InvalidateHexArea(int32_t column, int32_t row, int32_t radius);

    // ---- overlays drawn with lines and text (window thread, in the frame) ----
    // The terrain-edit numbers, the debug lines of levels 5 to 7 and the hex
    // outlines, each through the back buffer's device context (skipped when
    // none is given).
    void DrawFrameOverlays();
    void DrawTerrainEditNumbers();
    void DrawHexOutlines();
    void DrawDebugLines(uint32_t level);
    // What the hex outlines of this frame cover: whether the overlay runs
    // (it then marks the whole view dirty), the verdict that colours it, and
    // the hexes to outline in order (off-map hexes included: each takes its
    // place in the count).
    struct OutlinePlan {
        bool runs = false;
        int32_t verdict = ToUnderlying(PlacementResultId::Refused);
        std::vector<HexPos> hexes;
    };
    OutlinePlan PlanHexOutlines() const;
    // The screen point of a hex's top at `height`.
    DisplayPoint HexScreenPoint(int32_t column, int32_t row, int32_t height) const;
    // The hex under the pointer.
    HexCoord PointerHex() const;
    // The six corners of a hex's outline; false when the hex has no cell or
    // any point of it lies outside the view (never a partial outline).
    bool HexOutline(const HexMap& map, int32_t col, int32_t row, std::array<DisplayPoint, 6>& corners) const;
    bool InView(const DisplayPoint& p) const;

    // ---- debug views (by DebugDisplayLevel) ----
    // Queues frame `frame` of the marker sprite at hex (column, row) and
    // `height` when that point lies in the view (bounds included), clipped
    // to `clip` (moved to the marker with clipIsMarkerBox). False when not
    // queued.
    bool QueueMarker(int32_t column, int32_t row, int32_t height, int32_t frame, const int32_t clip[4],
                     bool clipIsMarkerBox);
    // Levels 1 and 2: a marker at a static or mobile object's hex.
    void QueueObjectMarker(BaseObject& object);
    // Levels 2, 3, 4, 10 and 99: markers at the map cells whose bits the
    // level shows, for every cell of the map.
    void QueueCellMarkers();
    // Level 21: the listed rectangles filled on the screen.
    void FillPresentedRects();
    // The view update of a frame (window thread): the inertial scroll step,
    // then, when the main window asks for a redraw, the terrain buffer's
    // flagged hexes, exposed strips and the rows they overlap are drawn
    // again. A whole-map buffer goes to UpdateWholeMap.
    void Update();
    void UpdateWholeMap();

    // ---- world frame: draw passes and composition (window thread, under
    // the display lock, while the game thread waits for the frame) ----
    // Queues the frame's draw requests in painting order: the lower pass of
    // hex items and objects band by band, the waves and tar bubbles, the
    // shadows and blood pools, then the upper pass. Nothing without a map,
    // a game state or its draw list.
    void QueueWorldView();
    // The passes, in the order QueueWorldView runs them. Each appends draw
    // requests (positions relative to the view's top-left corner); the lower
    // pass queues what lies under a liquid surface, the upper pass the rest.
    // Hex items of the draw bands first..last (half-rows) in the visible
    // columns, with their wall joins and, on dry hexes in the lower pass,
    // their shadows.
    void QueueHexItemRows(int32_t firstBand, int32_t lastBand, bool lowerPass);
    // The wall piece between the wall hex (c, r) and its neighbour (nc, nr).
    void QueueWallJoin(bool lowerPass, const HexCell& wall, int32_t c, int32_t r, int32_t x, int32_t y, int32_t nc,
                       int32_t nr);
    // One object of the draw list (a companion stands for its holder, one
    // without a holder is deleted); the lower pass also steps its display.
    // False when nothing of it was queued for a reason of its own.
    bool QueueObjectSprite(BaseObject* object, bool lowerPass);
    void QueueLightning(BaseObject* object);
    // What is drawn behind (front false) or in front of an object: lying
    // items' looks, flames, wound overlays, held items, loop flames and the
    // sign of a planned building.
    void QueueObjectAttachments(BaseObject* object, bool lowerPass, bool front, const int32_t* box);
    bool QueueLyingItem(BaseObject* object, bool lowerPass);
    bool QueueObjectFlames(BaseObject* object, bool front);
    void QueueArrowFlame(BaseObject* object, bool flag);
    void QueueHeldItem(BaseObject* object, bool lowerPass);
    // Waves on calm sea and bubbles on tar pools, with their sounds.
    void QueueLiquidEffects();
    // Every visible object's shadow, or the blood pool of a dead creature.
    void QueueShadows();

    // Copies the terrain of the dirty cells into the back buffer (listing
    // them for presenting), paints every queued request that touches a dirty
    // cell in queue order, empties the queue, closes the dirty grid's frame,
    // draws the object labels and the debug cell numbers, and clears the
    // frame's scroll step. The back buffer is left unlocked. When it cannot
    // be locked nothing is painted and the queue and grid are kept for the
    // next frame.
    void ComposeFrame(DisplaySurface* backBuffer);
    // Copies `sourceRect` of `source` to `destRect` of `destination`:
    // queued without waiting while `asynchronous` is set (a fast copy to the
    // destination's top-left point when full screen), else or after the
    // first failure (which clears `asynchronous` for good) with a waiting
    // copy. True when the copy was made.
    bool CopySurfaceRect(DisplaySurface* destination, const PixelRect& destRect, DisplaySurface* source,
                         const PixelRect& sourceRect, bool& asynchronous);
    // Selection brackets, health bars, group digits, unit icons and the debug
    // labels of the objects in view, straight into the locked back buffer.
    void DrawObjectLabels(DisplaySurface* backBuffer);
    // A horizontal or vertical line of one colour (8 or 16 bits, the
    // display's depth) into `pixels` (`stride` pixels a row), clipped to the
    // rectangle (right and bottom exclusive); the end point is not drawn.
    // Other lines draw nothing.
    void DrawLine(void* pixels, int32_t stride, uint32_t colour, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                  PixelRect clip) const;
    // Whether the object shows a unit icon under the unit-icon setting (0
    // selected own units that can take a command, 1 selected ones, 2 all
    // own ones), and which frame of the icon sheet it shows.
    static bool WantsUnitIcon(BaseObject& object, int32_t setting, int32_t localPlayer);
    static int32_t UnitIconFrame(BaseObject& object);

    // ---- overlays ----
    void PaintViewFrame();
    void DrawViewFrame(int32_t phase);
    bool RestoreSurfaces(bool redraw);
    // The status line's texts over the composed view while the statistics
    // are switched on, each inside its own rectangle and the view; the view
    // under them is marked to be drawn again next frame, which takes them
    // off. Once a frame, after the panels. Window thread.
    void DrawStatusLine();
    // The console line's box at the foot of the screen: phase -1 puts back
    // what lay under it, 1 saves that and draws the box while it is open.
    void DrawConsoleLine(int32_t phase);
    // The band of the screen the console line's box covers.
    // The console's box: its answer lines over its input line, at the foot.
    static constexpr int32_t kConsoleLineStep = 12;
    static constexpr int32_t kConsoleAnswerLines = 12;
    static PixelRect ConsoleLineArea()
    {
        return {0, kScreenHeight - 16 - kConsoleAnswerLines * kConsoleLineStep, kScreenWidth, kScreenHeight};
    }
    void UpdateSelectionBox(int32_t phase);
    void DrawSelectionBoxRow(int32_t phase, bool top);
    void DrawSelectionBoxColumn(int32_t phase, bool left);
    void DrawCursor(int32_t phase);
    void PresentWithCursor(bool draw);
    // The back buffer is drawn anew (or gone): nothing of the cursor's image
    // is on it, so the next erase must not restore what was saved from under
    // the old one. The caller holds the display lock.
    void ForgetCursorImage();
    // The statistics text of the status line.
    static std::string FormatStatistics(const std::string& scenario, int32_t fps, double averageFps, int32_t turn,
                                        int32_t lag, int32_t drawListSize, int32_t objectListSize,
                                        const int32_t* phasePercentages);

    // ---- view origin and scrolling ----
    void SetViewOrigin(int32_t x, int32_t y);
    void ScrollBy(int32_t dx, int32_t dy);
    void ScrollToHex(int32_t column, int32_t row);
    void ScrollToHexAtHeight(int32_t column, int32_t row, int32_t height);
    void ScrollByHexes(int32_t columns, int32_t rows);
    PixelRect GetVisibleHexRect() const;
    void ResetScrollLimits();
    bool CanScroll(int32_t direction) const;
    void ScrollScreen(int32_t dx, int32_t dy);
    void MarkTerrainStrip(int32_t left, int32_t top, int32_t right, int32_t bottom, bool secondStrip);
    void InvalidateScreenStrip(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // The inertial scroll step at `now` (milliseconds).
    void StepInertialScroll(uint32_t now);
    // The millisecond clock of the scroll and the cursor (tests: a fake).
    void SetClock(std::function<uint32_t()> clock) { clock_ = std::move(clock); }
    uint32_t Now() const;

    // ---- pixel blocks ----
    // One pixel, or a square block of 2^zoom pixels (zoom 1..6), written
    // straight into a locked surface at origin + (x, y) scaled by the zoom;
    // a negative zoom shrinks the point grid by 2^-zoom instead. Only in
    // 16-bit (8-bit) mode; clipped to the surface. The Rgb16 form takes a
    // colour in 8 bits per channel.
    void PutPixelBlock16(DisplaySurface* surface, uint32_t x, uint32_t y, int32_t originX, int32_t originY,
                         uint16_t colour, int8_t zoom);
    void PutPixelBlock8(DisplaySurface* surface, uint32_t x, uint32_t y, int32_t originX, int32_t originY,
                        uint8_t colour, int8_t zoom);
    void PutPixelBlockRgb16(DisplaySurface* surface, uint32_t x, uint32_t y, int32_t originX, int32_t originY,
                            int32_t red, int32_t green, int32_t blue, int8_t zoom);

    // ---- sprites ----
    // The one entry every sprite picture is drawn through (window thread;
    // never two threads at once). Draws `frame` with its origin at (x, y) of
    // a locked surface with the blitter that fits the depth, the 16-bit
    // layout, the stream (a dictionary given means dictionary-coded) and the
    // mirror request, clipped by the whole-screen list or else the view
    // clip's occlusion or scratch list. Nothing while suspended, for a
    // surface not valid and locked, a missing frame or table, or in 8-bit
    // mode without all three blend tables.
    void DrawFrame(DisplaySurface* surface, const SpriteFrame* frame, const void* colourTable, const uint32_t* dict,
                   int32_t x, int32_t y, bool wholeScreen, bool mirror);
    // The same, never mirrored, clipped to the screen rectangle (right and
    // bottom exclusive), which replaces the view clip's scratch list; a left
    // edge below -99 means the whole screen.
    void DrawFrameClipped(DisplaySurface* surface, const SpriteFrame* frame, const void* colourTable,
                          const uint32_t* dict, int32_t x, int32_t y, int32_t left, int32_t top, int32_t right,
                          int32_t bottom);

    // ---- fields (the Parts' names) ----
    std::array<DisplaySurface, SURFACE_COUNT> surfaces;
    TerrainRenderer terrainRenderer;
    std::array<uint32_t, 3> labelColours{};  // red, yellow, green
    int16_t bitsPerPixel = 0;
    uint8_t fullScreen = 0;
    uint8_t appActive = 0;
    uint8_t notDrawing = 1;
    uint8_t suspended = 1;
    // Surface copies are queued without waiting until the first one fails.
    uint8_t fastPresent = 1;
    const uint8_t* blend25 = nullptr;
    const uint8_t* blend50 = nullptr;
    const uint8_t* blend75 = nullptr;
    uint32_t statusFrameCount = 0;
    // Where the status line's texts were drawn in this frame and in the one
    // before: both are presented, so the screen loses the texts when the
    // view under them is drawn again after they were switched off.
    PixelRect statusLineDrawn{}, statusLineDrawnBefore{};
    std::vector<uint8_t> consoleLineSaved;  // the pixels under the console line's box
    bool consoleLineChanged = false;        // the box was drawn or taken off: present its band
    int32_t scrollDelta[2] = {0, 0};
    uint8_t redrawAllTerrain = 1;
    PixelRect viewRect{176, 16, 624, 464};
    PixelRect terrainBufferRect{0, 0, 480, 480};
    int32_t visibleHexes[4] = {-1, -1, -1, -1};
    int32_t visibleWorldBox[4] = {0, 0, 0, 0};
    PixelRect viewWorldRect{176, 16, 624, 464};
    PixelRect scrollLimits{0, 0, 0, 0};
    uint32_t frameKeyColour = 0;
    std::array<PixelRect, 4> frameStripScreenRects{};
    std::array<PixelRect, 4> frameStripSourceRects{};
    std::array<uint8_t, 32> tilePatternA{};
    std::array<uint8_t, 32> tilePatternB{};
    std::array<uint8_t, 2048> vertexNoise{};
    std::array<uint8_t, 2048> vertexBlockPattern{};
    std::array<uint8_t, 5> regionPresentRequests{1, 1, 1, 1, 1};
    std::array<PixelRect, 15> presentRects{};
    int32_t presentRectCount = -1;
    uint8_t wholeMapBuffer = 0;
    std::unique_ptr<uint8_t[]> columnDirty;
    std::unique_ptr<int32_t[]> columnFirstRow;
    std::unique_ptr<int32_t[]> columnLastRow;
    int32_t columnCount = 0;  // entries of the three arrays
    std::array<uint8_t, 256> fontCharMap{};
    // The world view's clip: dirty grid, span lists and draw queue; and the
    // terrain edge lists it hides objects behind.
    ViewClip viewClip;
    RowSegmentLists rowSegments;
    int32_t wholeMapSourceOffset[2] = {0, 0};
    // Resource levels the last mode set chose.
    uint8_t artSet16 = 1;
    uint8_t soundSetLevel = 2;

    uint8_t changingMode = 0;  // a mode change is under way (the switching flag)
    uint8_t modeChanged = 0;   // a mode was set since the game flow last looked
    uint8_t fullRedraw = 0;    // the next frame redraws everything
    std::unique_ptr<LogoBitmap> logoBitmap;

private:
    // Shows a waiting picture of another thread; false when none waits.
    // Holds the display lock.
    bool ShowPendingPixelsLocked();
    friend class DisplayManagerTestAccess;
    void FillTables();
    bool CreateSurfaces();
    DisplaySurface* Primary() { return &surfaces[SURFACE_PRIMARY]; }
    DisplaySurface* Back() { return &surfaces[SURFACE_BACK]; }
    platform::PixelFormat Format() const { return format_; }
    // Copies `source` of `from` to `dest` of `to`, waiting; refusals are
    // skipped.
    void Copy(DisplaySurface& to, const PixelRect& dest, DisplaySurface& from, const PixelRect& source);
    void CopyToPrimary(const PixelRect& rect);
    // Draws frame `frame` of the art in `slot` into the locked `surface`
    // with the art's own colours, clipped to `clip` (null: the whole screen).
    void DrawArtFrame(DisplaySurface& surface, SpriteSlot* slot, uint32_t artId, int32_t frame, int32_t x,
                      int32_t y, const PixelRect* clip);
    uint32_t ComputeFrameKey() const;
    // The copy rule of the frame: see CopySurfaceRect; `fastFirst` picks the
    // fast copy for the queued attempt.
    bool CopyWithRule(DisplaySurface* destination, const PixelRect& destRect, DisplaySurface* source,
                      const PixelRect& sourceRect, bool& asynchronous, bool fastFirst);
    void DrawQueuedRequests(DisplaySurface* backBuffer, uint32_t showLevel);
    // Strips first..end - 1 of the run starting at frame `base`: one request,
    // or in the lower pass over a liquid one request per strip from the
    // highest down, each with the liquid's shade for its depth below the
    // surface (`submerged` strips are under it) until the liquid hides the
    // rest.
    void QueueStrips(DrawQueue::Args args, int32_t base, int32_t first, int32_t end, bool lowerPass,
                     int32_t submerged, LiquidType liquidKind);
    // A request of `spriteId` at (x, y) with the sprite's first (second)
    // box moved there as its clip box; no frames yet.
    DrawQueue::Args BoxArgs(int32_t spriteId, int32_t x, int32_t y, bool second);
    // BoxArgs with the object's occlusion row and side.
    DrawQueue::Args ObjectArgs(BaseObject& object, int16_t spriteId, int32_t x, int32_t y, bool markDirty);
    void QueueHexItem(HexMap& map, HexCell& cell, int32_t c, int32_t r, bool lowerPass);
    void QueueShadowOf(BaseObject& object, int32_t companionSlot);
    bool IsCalmWater(const HexMap& map, int32_t c, int32_t r, int32_t liquidLevel) const;
    // The brackets (the bottom corners only where no digit or icon sits)
    // and the health bar around the screen rectangle L, T, R, B.
    void DrawSelectionMark(void* pixels, int32_t stride, BaseObject& object, int32_t L, int32_t T, int32_t R,
                           int32_t B, bool bottomLeft, bool bottomRight);
    void DrawDebugLabel(DisplaySurface* backBuffer, BaseObject& object, uint32_t level, const PixelRect& rect);
    // Neither low memory nor the lowest effects level.
    bool ShadowsWanted() const;
    void DrawCellNumbers(DisplaySurface* backBuffer, uint32_t showLevel);
    bool SelectionBoxLine(const PixelRect& box, int edge, PixelRect& line) const;
    void DrawSelectionBoxLine(int32_t phase, int edge);
    PixelRect BoxFrom(DisplayPoint a, DisplayPoint b) const;

    // Visits the map's hexes behind a terrain-buffer rectangle (see
    // MarkTerrainStrip); nothing without a map.
    // Locks the terrain buffer unless it is locked or holds a device
    // context; a lost buffer is restored (everything is then drawn again)
    // and the lock tried once more. True when this call locked it.
    bool LockTerrainBuffer();
    // The end of an update: flags cleared, the time since t0 counted.
    void FinishTerrainUpdate(uint32_t t0, bool lockedHere);
    // Adds the time since t0 to the game state's phase timer `index`.
    void AddPhaseTime(int index, uint32_t t0);
    void RenderWorldFrame();
    void RenderPanelsFrame();
    // The first world frame after another screen: the back buffer cleared,
    // the view and every panel drawn again and the whole screen presented.
    void BeginWorldScreen();
    bool worldScreenShown_ = false;
    bool presentWholeScreen_ = false;
    // The update's first steps: the time, the inertial scroll, the repeat
    // count of a still view. Returns the time.
    uint32_t BeginTerrainUpdate();
    std::function<void(int32_t, int32_t, const PixelRect&)> DrawHexPair();
    void ForEachStripHex(int32_t left, int32_t top, int32_t right, int32_t bottom,
                         const std::function<void(HexMap&, HexCell&, int32_t, int32_t)>& visit);
    DisplayDevice* Device();
    platform::DisplayWindow* window_;
    std::unique_ptr<DisplayDevice> windowDevice_;
    DisplayDevice* device_ = nullptr;
    bool deviceHeld_ = false;
    std::recursive_mutex lock_;
    platform::PixelFormat format_ = platform::PixelFormat::Rgb565;
    uint32_t redMask_ = kRedMask565;
    int32_t placeX_ = 0, placeY_ = 0;
    std::array<uint32_t, 256> shownPalette_{};
    bool primaryChanged_ = false;
    // The part of the primary changed since it was last shown; the whole
    // picture is converted again when the shown picture is not the
    // primary's (a movie picture) or none was shown yet.
    PixelRect primaryChangedRect_{};
    bool showWholePrimary_ = true;
    void NotePrimaryChanged(const PixelRect& rect);
    std::vector<uint32_t> shownFrame_;
    std::vector<uint32_t> convertedRow_;
    std::atomic<uint32_t> framesPresented_{0};
    TerrainTileDrawer* tileDrawer_ = nullptr;
    std::function<uint32_t()> clock_;
    std::thread::id windowThread_ = std::this_thread::get_id();
    std::vector<uint32_t> pendingPixels_;  // a picture presented off the window thread
};
