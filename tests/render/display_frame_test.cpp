// One frame of the screen: what the present copies, the world frame over the
// terrain buffer, the panels-only frame, the hex-area marks and the debug
// markers.
#include "display_fixture.h"

#include "console/console_switches.h"
#include "map/hex_map.h"
#include "render/sprite_manager.h"
#include "ui/mouse_cursor.h"
#include "ui/toolkit/panel_factory.h"
#include "ui/toolkit/panel_manager.h"
#include "world/gamestate.h"
#include "world/object_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Restores the global debug level whatever a test leaves.
struct DebugLevelGuard {
    ~DebugLevelGuard() { DebugDisplayLevel = 0; }
};

class PresentTest : public DisplayTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SetMode(565));
        FillPattern(SURFACE_BACK);
        display.regionPresentRequests.fill(0);
        display.presentRectCount = 0;
        ClearPrimary();
    }
    void ClearPrimary()
    {
        DisplaySurface& primary = display.Surface(SURFACE_PRIMARY);
        BltEffects fx;
        ASSERT_TRUE(primary.Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx));
    }
    // Whether each pixel of the rectangle reached the screen / none did.
    bool Copied(const PixelRect& r)
    {
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                if (Pixel(SURFACE_PRIMARY, x, y) != Pattern(x, y)) return false;
        return true;
    }
    bool Untouched(const PixelRect& r)
    {
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                if (Pixel(SURFACE_PRIMARY, x, y) != 0) return false;
        return true;
    }
    // How many screen pixels were copied.
    int CopiedPixels()
    {
        int n = 0;
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 640; ++x) n += Pixel(SURFACE_PRIMARY, x, y) != 0;
        return n;
    }
    DebugLevelGuard debugGuard;
};

TEST_F(PresentTest, TheListedRectanglesAndTheCursorAreCopiedUpToAnEmptyOne)
{
    MouseCursor cursor;
    cursor.SetShape(0);
    cursor.x = 600, cursor.y = -10, cursor.width = 46, cursor.height = 46;
    display.presentRects[0] = {200, 40, 232, 72};
    display.presentRects[1] = {300, 100, 364, 132};
    display.presentRects[2] = {400, 200, 400 + 32, 200};  // empty: the list ends here
    display.presentRects[3] = {500, 300, 532, 332};
    display.presentRectCount = 4;
    display.PresentWorldFrame();
    EXPECT_TRUE(Copied({200, 40, 232, 72}));
    EXPECT_TRUE(Copied({300, 100, 364, 132}));
    EXPECT_TRUE(Untouched({500, 300, 532, 332}));
    // The cursor partly off the screen is cut at its edges.
    EXPECT_TRUE(Copied({600, 0, 640, 36}));
    EXPECT_EQ(CopiedPixels(), 32 * 32 + 64 * 32 + 40 * 36);
    EXPECT_EQ(display.presentRectCount, 0);

    // Nothing listed: only the cursor; the footprint cursor is not copied.
    ClearPrimary();
    display.PresentWorldFrame();
    EXPECT_EQ(CopiedPixels(), 40 * 36);
    ClearPrimary();
    cursor.SetShape(MouseCursor::kFootprint);
    display.PresentWorldFrame();
    EXPECT_EQ(CopiedPixels(), 0);
}

TEST_F(PresentTest, AWholeViewRequestOrAnyDebugLevelCopiesTheView)
{
    struct Case {
        int32_t count;
        uint32_t debugLevel;
    } cases[] = {{-1, 0}, {2, 9}, {0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        ClearPrimary();
        display.presentRectCount = c.count;
        DebugDisplayLevel = c.debugLevel;
        display.PresentWorldFrame();
        EXPECT_TRUE(Copied(display.viewRect));
        EXPECT_EQ(CopiedPixels(), 448 * 448);
        EXPECT_EQ(display.presentRectCount, 0);
    }
}

TEST_F(PresentTest, TheWindowShowsThePrimaryAgainWholeAfterAMoviePicture)
{
    display.PresentRect({0, 0, 640, 480});
    display.ShowPrimary();
    const std::vector<uint32_t> primary = display.PresentedFrame();
    // A movie picture, then a small change: the rest is the primary's again,
    // not the movie's.
    const std::vector<uint32_t> movie(640 * 480, 0x123456);
    display.PresentPixels(movie.data());
    display.PresentRect({10, 10, 20, 20});
    display.ShowPrimary();
    EXPECT_EQ(display.PresentedFrame(), primary);
    // Later changes convert only what changed, and the picture stays whole.
    FillPattern(SURFACE_BACK);
    for (int32_t y = 100; y < 110; ++y)
        for (int32_t x = 100; x < 110; ++x) SetPixel(SURFACE_BACK, x, y, 0xF800);
    display.PresentRect({100, 100, 110, 110});
    display.ShowPrimary();
    const std::vector<uint32_t>& shown = display.PresentedFrame();
    EXPECT_EQ(shown[105 * 640 + 105], 0xFF0000u);
    EXPECT_EQ(shown[5 * 640 + 5], primary[5 * 640 + 5]);
}

TEST_F(PresentTest, Level21FillsTheComposedRectanglesOnTheScreen)
{
    DebugDisplayLevel = 21;
    display.presentRects[0] = {200, 40, 232, 72};
    display.presentRects[1] = {300, 40, 300, 40};  // the list ends here
    display.presentRects[2] = {400, 40, 432, 72};
    display.presentRectCount = 3;
    display.PresentWorldFrame();
    EXPECT_EQ(Pixel(SURFACE_PRIMARY, 210, 50), 0x3E0u);
    EXPECT_EQ(Pixel(SURFACE_PRIMARY, 410, 50), Pattern(410, 50));
    EXPECT_EQ(Pixel(SURFACE_PRIMARY, 250, 50), Pattern(250, 50));  // the whole view, copied
    // Nothing listed, or the whole view asked for: nothing is filled.
    for (int32_t count : {0, -1}) {
        ClearPrimary();
        display.presentRectCount = count;
        display.PresentWorldFrame();
        EXPECT_TRUE(Copied(display.viewRect));
    }
}

TEST_F(PresentTest, RegionRequestsAndTheStatusLineAreCopiedAndRequestsCleared)
{
    Gamestate state;
    SetGamestate(&state);
    display.regionPresentRequests = {0, 1, 0, 0, 1};
    display.PresentWorldFrame();
    EXPECT_TRUE(Copied({0, 160, 176, 480}));
    EXPECT_TRUE(Copied({176, 464, 624, 480}));
    EXPECT_EQ(CopiedPixels(), 176 * 320 + 448 * 16);
    EXPECT_EQ(display.regionPresentRequests, (std::array<uint8_t, 5>{0, 0, 0, 0, 0}));

    // The status line's texts are copied where they were drawn, and once
    // more in the frame after, when the view under them was drawn again.
    ClearPrimary();
    display.statusLineDrawn = {180, 30, 624, 90};
    display.PresentWorldFrame();
    EXPECT_TRUE(Copied({180, 30, 624, 90}));
    EXPECT_EQ(CopiedPixels(), 444 * 60);
    ClearPrimary();
    display.PresentWorldFrame();
    EXPECT_TRUE(Copied({180, 30, 624, 90}));
    EXPECT_EQ(CopiedPixels(), 444 * 60);
    ClearPrimary();
    display.PresentWorldFrame();
    EXPECT_EQ(CopiedPixels(), 0);
    SetGamestate(nullptr);
}

TEST_F(PresentTest, AModalPanelCopiesTheWholeScreenAndKeepsTheRequests)
{
    SpriteManager sprites;
    PanelManager panels;
    panels.Factory().Register<UiPanel>(PANEL_PLAIN, [](UiPanel& panel, const PanelOpenArgs& args) {
        panel.SetModal(1);
        return panel.Create(args.type, args.rect, nullptr, 0, 0);
    });
    ASSERT_NE(panels.OpenPanel(PANEL_PLAIN), nullptr);
    display.regionPresentRequests = {1, 0, 0, 0, 0};
    display.presentRectCount = -1;
    display.PresentWorldFrame();
    EXPECT_TRUE(Copied({0, 0, 640, 480}));
    EXPECT_EQ(display.presentRectCount, -1);
    EXPECT_EQ(display.regionPresentRequests[0], 1);
}

TEST_F(PresentTest, AFailedFastBlitInFullScreenFallsBackToTheWaitingBlitForGood)
{
    display.fullScreen = 1;
    // A locked back buffer refuses every blit: the fast one fails.
    ASSERT_TRUE(display.Surface(SURFACE_BACK).Lock());
    EXPECT_FALSE(display.PresentOne({0, 0, 10, 10}, {0, 0, 10, 10}));
    EXPECT_EQ(display.fastPresent, 0);
    ASSERT_TRUE(display.Surface(SURFACE_BACK).Unlock());
    EXPECT_TRUE(display.PresentOne({0, 0, 10, 10}, {0, 0, 10, 10}));
    EXPECT_TRUE(Copied({0, 0, 10, 10}));
    EXPECT_EQ(display.fastPresent, 0);

    // In a window the fast path reports and never falls back.
    display.fullScreen = 0;
    display.fastPresent = 1;
    ASSERT_TRUE(display.Surface(SURFACE_BACK).Lock());
    EXPECT_FALSE(display.PresentOne({0, 0, 10, 10}, {0, 0, 10, 10}));
    EXPECT_EQ(display.fastPresent, 1);
    display.Surface(SURFACE_BACK).Unlock();
}

// ---- the frames ----

class FrameTest : public DisplayTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(map.Create(2));
        for (int32_t r = 0; r < map.height; ++r)
            for (int32_t c = 0; c < map.width; ++c) {
                // Flat, and none of the bits the debug levels show.
                HexCell* cell = map.GetCell(c, r);
                cell->SetHeight(0);
                cell->SetStoreys(0);
                cell->SetFootprintStoreys(false);
                cell->SetEdgeRight(false);
                cell->SetEdgeTop(false);
                cell->SetEdgeLiquid(false);
                cell->SetRaftHere(false);
            }
        if (!GetGamestate()) SetGamestate(&ownState);
        if (!GetGamestate()->drawList) GetGamestate()->drawList = std::make_unique<DrawList>();
    }
    void TearDown() override
    {
        if (GetGamestate() == &ownState) SetGamestate(nullptr);
    }
    HexMap map;
    Gamestate ownState;
    DebugLevelGuard debugGuard;
};

TEST_F(FrameTest, TheWorldFrameComposesTheDirtyCellsFromTheTerrainAndPresentsThem)
{
    host.memoryClass = 1;  // a view-sized buffer: it holds the view from its corner
    ASSERT_TRUE(SetMode(565));
    ASSERT_FALSE(display.wholeMapBuffer);
    display.presentRectCount = 0;
    display.regionPresentRequests.fill(0);
    FillPattern(SURFACE_TERRAIN);
    // The first frames redraw the whole view (the grid starts dirty).
    display.RenderFrame();
    display.RenderFrame();
    display.presentRectCount = 0;

    FillPattern(SURFACE_TERRAIN);
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 480; ++x) SetPixel(SURFACE_TERRAIN, x, y, 7);
    display.viewClip.grid.MarkDirty(64, 32, 96, 64, false);
    const int before = screen.presents;
    display.RenderFrame();
    EXPECT_EQ(screen.presents, before + 1);
    // The cell (64,32)-(96,64) of the view sits at (240,48) on the screen.
    EXPECT_EQ(Pixel(SURFACE_BACK, 240, 48), 7u);
    EXPECT_EQ(Pixel(SURFACE_BACK, 271, 79), 7u);
    EXPECT_NE(Pixel(SURFACE_BACK, 272, 48), 7u);
    EXPECT_EQ(Pixel(SURFACE_PRIMARY, 250, 50), 7u);
    EXPECT_NE(Pixel(SURFACE_PRIMARY, 300, 50), 7u);
    EXPECT_EQ(display.presentRectCount, 0);  // consumed by the present
    // The mark is drawn again in the next frame, then no more.
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 480; ++x) SetPixel(SURFACE_TERRAIN, x, y, 9);
    display.RenderFrame();
    EXPECT_EQ(Pixel(SURFACE_BACK, 240, 48), 9u);
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 480; ++x) SetPixel(SURFACE_TERRAIN, x, y, 11);
    display.RenderFrame();
    EXPECT_EQ(Pixel(SURFACE_BACK, 240, 48), 9u);
}

TEST_F(FrameTest, NoDrawListDrawsAndPresentsNothing)
{
    ASSERT_TRUE(SetMode(565));
    GetGamestate()->drawList.reset();
    FillPattern(SURFACE_BACK);
    const std::vector<uint8_t> back = Snapshot(SURFACE_BACK);
    const int before = screen.presents;
    display.RenderFrame();
    EXPECT_EQ(Snapshot(SURFACE_BACK), back);
    EXPECT_EQ(screen.presents, before);
}

TEST_F(FrameTest, WithoutAMapOrWhileLoadingThePanelsOnlyFrameClearsAndCopiesTheScreen)
{
    ASSERT_TRUE(SetMode(565));
    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind);
        display.suspended = kind == 1 ? 1 : 0;
        map.sizeCode = kind == 0 ? int8_t(-2) : int8_t(2);  // 254: a map not yet created
        FillPattern(SURFACE_BACK);
        display.RenderFrame();
        int nonZero = 0;
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 640; ++x) nonZero += Pixel(SURFACE_PRIMARY, x, y) != 0;
        EXPECT_EQ(nonZero, 0);
    }
    map.sizeCode = 2;
    display.suspended = 0;
    // A minimised window gets no frame.
    struct MinimisedHost : RecordingHost {
        bool WindowMinimised() override { return true; }
    } minimised;
    SetDisplayHost(&minimised);
    display.suspended = 1;
    FillPattern(SURFACE_BACK);
    const int before = screen.presents;
    display.RenderFrame();
    EXPECT_EQ(screen.presents, before);
    EXPECT_NE(Pixel(SURFACE_BACK, 5, 5), 0u);
}

// A screen at rest is not presented again and again: only a frame whose
// picture differs from the one shown reaches the window; an uncovered
// window gets the last picture again.
TEST_F(FrameTest, AnUnchangedPictureIsNotPresentedAgain)
{
    ASSERT_TRUE(SetMode(565));
    display.suspended = 1;  // the panels-only frame, as a menu at rest
    display.RenderFrame();
    const int first = screen.presents;
    for (int i = 0; i < 5; ++i) display.RenderFrame();
    EXPECT_EQ(screen.presents, first);
    display.RepaintWindow();
    EXPECT_EQ(screen.presents, first + 1);
    // A changed picture is shown.
    display.suspended = 0;
    FillPattern(SURFACE_TERRAIN);
    display.RenderFrame();
    EXPECT_EQ(screen.presents, first + 2);
    // A world frame that copies unchanged pixels shows nothing new either.
    display.viewClip.grid.MarkLayerAll(DirtyRectGrid::kCurrentLayerAlias);
    display.RenderFrame();
    const int drawn = screen.presents;
    display.viewClip.grid.MarkLayerAll(DirtyRectGrid::kCurrentLayerAlias);
    display.RenderFrame();
    EXPECT_EQ(screen.presents, drawn);
}

TEST_F(FrameTest, AScrollUnderTheOpenConsoleLeavesNoneOfItsBoxBehindOnceItCloses)
{
    host.memoryClass = 1;  // a view-sized buffer that moves with the view
    ASSERT_TRUE(SetMode(565));
    display.ResetScrollLimits();
    display.SetViewOrigin(0, 0);
    FillPattern(SURFACE_TERRAIN);
    display.RenderFrame();
    display.RenderFrame();
    const PixelRect band = DisplayManager::ConsoleLineArea();
    const PixelRect strip = display.frameStripScreenRects[0];  // the view frame's left strip
    const int32_t bottom = std::min({band.bottom, strip.bottom, display.viewRect.bottom});
    ASSERT_LT(band.top + 8, bottom);
    // The box is black where it has no text, the world in the view never is.
    auto boxPixelsUnderTheStrip = [&] {
        int n = 0;
        for (int32_t y = band.top; y < bottom; ++y)
            for (int32_t x = strip.left; x < strip.right; ++x) n += Pixel(SURFACE_BACK, x, y) == 0;
        return n;
    };
    ASSERT_EQ(boxPixelsUnderTheStrip(), 0);

    host.consoleText = "> help";
    display.RenderFrame();
    ASSERT_GT(boxPixelsUnderTheStrip(), 0) << "the box is drawn across the strip";
    display.ScrollBy(42, 0);
    display.RenderFrame();
    host.consoleText.clear();
    display.RenderFrame();
    EXPECT_EQ(boxPixelsUnderTheStrip(), 0);
}

TEST_F(FrameTest, AHexAreaMarksTheCellsOfItsHexesAndFlagsTheMap)
{
    ASSERT_TRUE(SetMode(565));
    display.ResetScrollLimits();
    display.SetViewOrigin(0, 0);
    DirtyRectGrid& grid = display.viewClip.grid;
    grid.ClearLayer(DirtyRectGrid::kCurrentLayerAlias);
    map.GetCell(10, 10)->SetHeight(40);
    map.redrawAll = 0;
    // Radius 0: one column left to one right, rows from the highest hex top
    // (row 9 of the odd column, lifted by the centre's height) down.
    display.InvalidateHexArea(10, 10, 0);
    EXPECT_EQ(map.redrawAll, 1);
    const int32_t current = grid.CurrentLayer();
    // x 189..231 -> cells 5..7; y 120-40=80 .. 12*11=132 -> rows 2..4.
    for (int32_t row = 0; row < 14; ++row)
        EXPECT_EQ(grid.LayerRow(current, row), row >= 2 && row <= 4 ? DirtyRectGrid::ColumnMask(5, 7) : 0u) << row;

    // Off the view: nothing marked, the map flagged only for a whole-map buffer.
    map.redrawAll = 0;
    display.wholeMapBuffer = 0;
    display.InvalidateHexArea(100, 100, 0);
    EXPECT_EQ(map.redrawAll, 0);
    display.wholeMapBuffer = 1;
    display.InvalidateHexArea(100, 100, 0);
    EXPECT_EQ(map.redrawAll, 1);
}

TEST_F(FrameTest, DebugLevelsQueueMarkersAtTheCellsTheyShow)
{
    ASSERT_TRUE(SetMode(565));
    SpriteManager sprites;
    sprites.SetProgramDirectory(dir.Path());
    // No art file: the slot is marked failed; the test gives it a box.
    SpriteSlot* slot = sprites.GetSpriteSet(272);
    slot->bounds = {-4, -4, 4, 4};
    display.ResetScrollLimits();
    display.SetViewOrigin(0, 0);
    HexCell* cell = map.GetCell(4, 10);
    cell->SetHeight(20);
    cell->SetStoreys(0b101);
    cell->SetEdgeRight(true);
    cell->SetEdgeTop(true);
    cell->SetLiquidLevel(50);
    cell->SetEdgeLiquid(true);
    struct Marker {
        int32_t frame, x, y;
        bool operator==(const Marker&) const = default;
    };
    auto queued = [&] {
        std::vector<Marker> out;
        display.viewClip.queue.Drain([&](const DrawRequest& r) {
            if (r.spriteId == 272) out.push_back({int32_t(r.firstFrame), r.x, r.y});
        });
        return out;
    };
    struct Case {
        uint32_t level;
        std::vector<Marker> markers;
    } cases[] = {
        // Storeys 0 and 2 (blue: no footprint bit): 72 pixels apart.
        {3, {{1, 84, 120}, {1, 84, 48}}},
        {4, {{0, 84, 100}, {1, 84, 100}}},
        {99, {{0, 84, 70}}},  // at the liquid's surface
        {8, {}},
        {9, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        DebugDisplayLevel = c.level;
        display.QueueCellMarkers();
        EXPECT_EQ(queued(), c.markers);
    }
}

}  // namespace
