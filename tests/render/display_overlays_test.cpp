// The overlays of the world view and scrolling: saved, drawn and erased
// pixel-exact in each format; scrolls copy, smear and mark the right strips.
#include "display_fixture.h"

#include "map/hex_map.h"
#include "render/sprite_manager.h"
#include "render/sprite_test_support.h"
#include "ui/mouse_cursor.h"
#include "ui/toolkit/panel_factory.h"
#include "ui/toolkit/panel_manager.h"
#include "world/gamestate.h"

#include <cstdlib>

namespace {

class OverlayTest : public DisplayTest {
protected:
    void SetUp() override
    {
        SetGamestate(&state);
        sprites.SetProgramDirectory(dir.Path());
    }
    void TearDown() override
    {
        delete MouseCursor::Get();
        SetGamestate(nullptr);
    }
    // Sprite `id`'s file with `frames` frames, of which `drawn` is a 5 x 3
    // block at offset (dx, dy) and the others are empty.
    void WriteArt(int id, int frames, int drawn, int16_t dx = 0, int16_t dy = 0)
    {
        SpriteFileContents c;
        c.bounds = {0, 0, 4, 2};
        for (int i = 0; i < 64; ++i) c.colours[4 * i] = c.colours[4 * i + 1] = 31;
        c.frames.resize(size_t(frames));
        c.frames[size_t(drawn)] = sprite_test::PlainFrame(
            sprite_test::Rows(3, std::vector<uint32_t>{sprite_test::FiveWord({1, 1, 1, 1, 1})}), dx, dy);
        std::filesystem::path path;
        ASSERT_TRUE(sprites.GetSpriteFileName(path, id));
        const auto bytes = EncodeSpriteFile(c);
        dir.Write(std::filesystem::relative(path, dir.Path()).string(), std::string(bytes.begin(), bytes.end()));
    }
    // Whether every pixel of the back buffer outside `except` still holds
    // the pattern: a draw wrote nothing outside it. It says nothing of what
    // a later frame shows: a draw that copies pixels away and back within
    // the same call passes it.
    bool PatternKeptOutside(const PixelRect& except)
    {
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 640; ++x) {
                const bool inside = x >= except.left && x < except.right && y >= except.top && y < except.bottom;
                if (!inside && Pixel(SURFACE_BACK, x, y) != Pattern(x, y)) return false;
            }
        return true;
    }

    Gamestate state;
    SpriteManager sprites;
};

TEST_F(OverlayTest, TheViewFrameIsKeyedOverTheViewAndErasedExactly)
{
    for (int kind : {8, 565, 555}) {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(SetMode(kind));
        FillPattern(SURFACE_BACK);
        const auto clean = Snapshot(SURFACE_BACK);
        display.PaintViewFrame();
        display.DrawViewFrame(1);  // a first draw saves what lies beneath
        const uint32_t key = kind == 8 ? 103 : kind == 565 ? 0xF81F : 0x7C1F;
        EXPECT_EQ(display.frameKeyColour, key);
        EXPECT_EQ(display.frameStripScreenRects[0], (PixelRect{176, 16, 184, 480}));
        EXPECT_EQ(display.frameStripScreenRects[1], (PixelRect{176, 16, 620, 24}));
        EXPECT_EQ(display.frameStripScreenRects[2], (PixelRect{616, 16, 624, 464}));
        EXPECT_EQ(display.frameStripScreenRects[3], (PixelRect{184, 456, 624, 464}));
        // Without art the strips hold only the key: drawing changes nothing.
        display.DrawViewFrame(1);
        EXPECT_EQ(Snapshot(SURFACE_BACK), clean);
        // Art in the strips (one pixel of each left as the key) shows through.
        for (int s = 0; s < 4; ++s) {
            BltEffects fx;
            fx.fillColour = 0x55;
            display.Surface(SURFACE_FRAME_LEFT + s).Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
            SetPixel(SURFACE_FRAME_LEFT + s, 0, 0, key);
        }
        display.DrawViewFrame(-1);  // erase first: the saved copies are the clean view
        display.DrawViewFrame(1);
        EXPECT_EQ(Pixel(SURFACE_BACK, 180, 300), 0x55u);   // left strip
        EXPECT_EQ(Pixel(SURFACE_BACK, 400, 20), 0x55u);    // top strip
        EXPECT_EQ(Pixel(SURFACE_BACK, 184, 460), 0x55u);   // bottom strip
        EXPECT_EQ(Pixel(SURFACE_BACK, 176, 16), Pattern(176, 16));  // a key pixel is not drawn
        EXPECT_EQ(Pixel(SURFACE_BACK, 300, 300), Pattern(300, 300));
        display.DrawViewFrame(-1);
        display.DrawViewFrame(-1);  // twice: the same saved pixels again
        EXPECT_EQ(Snapshot(SURFACE_BACK), clean);
    }
}

TEST_F(OverlayTest, TheViewFrameArtIsPaintedIntoTheStripsWithItsScreenPlacement)
{
    WriteArt(286, 5, 1, 0, 16);  // frame 1 belongs to the top strip, drawn at (-1, -16)
    ASSERT_TRUE(SetMode(565));
    display.PaintViewFrame();
    // The top strip shows the frame from its column -1: screen column 175,
    // so strip columns 0..3 and rows 0..2 hold art.
    EXPECT_NE(Pixel(SURFACE_FRAME_LEFT + 1, 0, 0), 0xF81Fu);
    EXPECT_NE(Pixel(SURFACE_FRAME_LEFT + 1, 3, 2), 0xF81Fu);
    EXPECT_EQ(Pixel(SURFACE_FRAME_LEFT + 1, 4, 0), 0xF81Fu);
    EXPECT_EQ(Pixel(SURFACE_FRAME_LEFT + 1, 0, 3), 0xF81Fu);
    // The other strips' frames are empty: only the key.
    EXPECT_EQ(Pixel(SURFACE_FRAME_LEFT, 4, 4), 0xF81Fu);
}

TEST_F(OverlayTest, TheStatusLineStaysOnTheViewMarksItForTheNextFrameAndRollsOverEveryEleventhFrame)
{
    ASSERT_TRUE(SetMode(555));
    FillPattern(SURFACE_BACK);
    DirtyRectGrid& grid = display.viewClip.grid;
    const auto marked = [&] {
        std::vector<uint32_t> rows;
        for (int32_t r = 0; r < grid.Rows(); ++r) rows.push_back(grid.LayerRow(grid.CurrentLayer(), r));
        return rows;
    };
    grid.ClearLayer(DirtyRectGrid::kCurrentLayerAlias);
    // With the statistics off nothing is drawn, marked or counted.
    display.DrawStatusLine();
    EXPECT_EQ(display.statusFrameCount, 0u);
    EXPECT_TRUE(display.statusLineDrawn.IsEmpty());
    EXPECT_EQ(marked(), std::vector<uint32_t>(size_t(grid.Rows()), 0u));

    // On: the statistics' rectangle, cut at the view's right edge, is what
    // the frame presents and the next one composes again (view rows 14..73:
    // cell rows 0..2, every column).
    state.showTimings = 1;
    display.terrainRenderer.drawnTriangles = 77;
    display.DrawStatusLine();
    EXPECT_EQ(display.statusLineDrawn, (PixelRect{180, 30, 624, 90}));
    std::vector<uint32_t> rows(size_t(grid.Rows()), 0u);
    rows[0] = rows[1] = rows[2] = DirtyRectGrid::ColumnMask(0, 13);
    EXPECT_EQ(marked(), rows);
    // The draw writes inside that rectangle alone: the minimap, the tribe
    // list's column and the frame's strips keep their pixels in this frame.
    // That the next frames take the text off is the marks' part above (and
    // the presented areas', in the frame tests).
    EXPECT_TRUE(PatternKeptOutside({180, 30, 624, 90}));
    for (int frame = 2; frame <= 10; ++frame) {
        display.DrawStatusLine();
        EXPECT_EQ(display.statusFrameCount, uint32_t(frame));
    }
    EXPECT_EQ(display.terrainRenderer.drawnTriangles, 77);
    display.DrawStatusLine();  // the eleventh: the period rolls over
    EXPECT_EQ(display.statusFrameCount, 0u);
    EXPECT_EQ(display.terrainRenderer.drawnTriangles, 0);

    // The terrain editor's delete mode reaches lower, down to row 140.
    display.statusLineDrawn = {};
    grid.ClearLayer(DirtyRectGrid::kCurrentLayerAlias);
    host.editor.terrainEditMode = 1;
    host.editor.deleteMode = 1;
    display.DrawStatusLine();
    EXPECT_EQ(display.statusLineDrawn, (PixelRect{180, 30, 624, 140}));
    rows[3] = rows[0];
    EXPECT_EQ(marked(), rows);
    EXPECT_TRUE(PatternKeptOutside({180, 30, 624, 140}));  // written inside it alone
}

TEST(StatusLine, TheStatisticsTextNamesEveryPhase)
{
    int32_t phases[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0, 0, 0, 0, 5};
    EXPECT_EQ(DisplayManager::FormatStatistics("cromag01.scn", 25, 24.5, 1200, 2, 300, 410, phases),
              "cromag01.scn\nFPS:25 AvgFPS: 24.50 Turn: 1200 Lag: 2 DL:300 UL:410\n"
              "Terr:2% PDU:3% PB:4% PostD:5%\nHex:6% UU:8% AI:1% LRPF:7% Rit:9% Tribe:10% Other:40%");
}

// ---- the drag box and the cursor ----

class CursorTest : public OverlayTest {
protected:
    void SetUp() override
    {
        OverlayTest::SetUp();
        cursor = new MouseCursor();
        cursor->hidden = 0;
    }
    // The cursor's fields as a shape change would leave them, at `pos`.
    void Shape(int32_t x, int32_t y, int32_t w, int32_t h)
    {
        cursor->flags |= MouseCursor::kShaped;
        cursor->x = x, cursor->y = y, cursor->width = w, cursor->height = h;
        cursor->spriteSet = sprites.GetSpriteSet(int(DisplayManager::kCursorArt));
        cursor->artId = uint16_t(DisplayManager::kCursorArt);
        cursor->frame = cursor->firstFrame = cursor->lastFrame = 22;
    }
    MouseCursor* cursor = nullptr;
};

TEST_F(CursorTest, TheCursorIsSavedDrawnAndErasedPixelExact)
{
    WriteArt(285, 23, 22);
    for (int kind : {8, 565, 555}) {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(SetMode(kind));
        FillPattern(SURFACE_BACK);
        const auto clean = Snapshot(SURFACE_BACK);
        Shape(100, 120, 46, 46);
        cursor->hotspotX = cursor->hotspotY = 2;
        display.DrawCursor(1);
        // The 5 x 3 frame lands at (102, 122); nothing else changes.
        EXPECT_NE(Pixel(SURFACE_BACK, 102, 122), Pattern(102, 122));
        EXPECT_NE(Pixel(SURFACE_BACK, 106, 124), Pattern(106, 124));
        EXPECT_TRUE(PatternKeptOutside({102, 122, 107, 125}));
        EXPECT_EQ(Pixel(SURFACE_CURSOR_SAVE, 2, 2), Pattern(102, 122));
        // A move draws at once and shows the union of the two areas.
        const int presents = screen.presents;
        host.pointer = {200, 220};
        cursor->FollowPointer();
        EXPECT_EQ(screen.presents, presents + 1);
        EXPECT_EQ(Pixel(SURFACE_BACK, 102, 122), Pattern(102, 122));
        EXPECT_NE(Pixel(SURFACE_BACK, 202, 222), Pattern(202, 222));
        display.DrawCursor(-1);
        display.DrawCursor(-1);  // twice: the same saved area again
        EXPECT_EQ(Snapshot(SURFACE_BACK), clean);
    }
}

TEST_F(CursorTest, EdgesAndOversizedImagesSaveOnlyWhatFits)
{
    ASSERT_TRUE(SetMode(565));
    FillPattern(SURFACE_BACK);
    const auto clean = Snapshot(SURFACE_BACK);
    // At (630, 470) a 32 x 32 image keeps only its 10 x 10 visible part.
    Shape(630, 470, 32, 32);
    display.DrawCursor(1);
    EXPECT_EQ(Pixel(SURFACE_CURSOR_SAVE, 9, 9), Pattern(639, 479));
    EXPECT_EQ(Pixel(SURFACE_CURSOR_SAVE, 10, 0), 0u);
    for (int32_t y = 470; y < 480; ++y)
        for (int32_t x = 630; x < 640; ++x) SetPixel(SURFACE_BACK, x, y, 0x1111);
    display.DrawCursor(-1);
    EXPECT_EQ(Snapshot(SURFACE_BACK), clean);

    // At negative coordinates the save starts at 0.
    Shape(-10, -5, 32, 32);
    display.DrawCursor(1);
    EXPECT_EQ(Pixel(SURFACE_CURSOR_SAVE, 0, 0), Pattern(0, 0));
    display.DrawCursor(-1);

    // An image larger than the save area is saved and restored as far as the
    // area reaches (151 x 201), never beyond it.
    Shape(0, 0, 300, 300);
    display.DrawCursor(1);
    EXPECT_EQ(Pixel(SURFACE_CURSOR_SAVE, 150, 200), Pattern(150, 200));
    for (int32_t y = 0; y < 201; ++y)
        for (int32_t x = 0; x < 151; ++x) SetPixel(SURFACE_BACK, x, y, 0x2222);
    display.DrawCursor(-1);
    EXPECT_EQ(Snapshot(SURFACE_BACK), clean);

    // Shape 33 draws nothing but still saves, erases and steps the animation.
    cursor->SetShape(MouseCursor::kFootprint);
    Shape(50, 50, 46, 46);
    cursor->flags |= MouseCursor::kAnimated;
    cursor->firstFrame = 0;
    cursor->lastFrame = 3;
    cursor->frame = 0;
    cursor->lastStepTime = 0;
    display.SetClock([] { return 500u; });
    display.DrawCursor(0);
    EXPECT_EQ(cursor->frame, 1);
    EXPECT_EQ(Snapshot(SURFACE_BACK), clean);
}

TEST_F(CursorTest, TheDragBoxLeavesItsCornersAndComesOffExactly)
{
    ASSERT_TRUE(SetMode(8));
    FillPattern(SURFACE_BACK);
    const auto clean = Snapshot(SURFACE_BACK);
    Shape(0, 0, 0, 0);
    host.press = {300, 200};
    // A move of 5 pixels shows no box; the first draw after the press only
    // stores the box as shown.
    host.pointer = {305, 195};
    display.DrawCursor(1);
    display.DrawCursor(-1);
    display.DrawCursor(1);
    EXPECT_EQ(Snapshot(SURFACE_BACK), clean);

    host.pointer = {306, 230};  // 6 pixels wide, 30 high
    // The erase takes off the box shown last (never drawn, as it lay within
    // 5 pixels) and marks its cells for the frame, which redraws them.
    display.viewClip.grid.ClearLayer(DirtyRectGrid::kCurrentLayerAlias);
    display.DrawCursor(-1);
    EXPECT_NE(display.viewClip.grid.LayerRow(DirtyRectGrid::kCurrentLayerAlias, (200 - 16) / 32) &
                  (1u << ((300 - 176) / 32)),
              0u);
    FillPattern(SURFACE_BACK);
    display.DrawCursor(1);
    // Top line y 200 from x 301 to 304, bottom line y 229, left x 300 from
    // y 201 to 228, right x 305; the corners keep their pixels.
    const uint32_t white = 255;
    EXPECT_EQ(Pixel(SURFACE_BACK, 301, 200), white);
    EXPECT_EQ(Pixel(SURFACE_BACK, 304, 229), white);
    EXPECT_EQ(Pixel(SURFACE_BACK, 300, 201), white);
    EXPECT_EQ(Pixel(SURFACE_BACK, 305, 228), white);
    for (auto [x, y] : {std::pair{300, 200}, {305, 200}, {300, 229}, {305, 229}})
        EXPECT_EQ(Pixel(SURFACE_BACK, x, y), Pattern(x, y)) << x << "," << y;
    EXPECT_EQ(Pixel(SURFACE_BACK, 302, 210), Pattern(302, 210));
    display.DrawCursor(-1);
    EXPECT_EQ(Snapshot(SURFACE_BACK), clean);

    // A box one pixel high shows only its bottom line.
    host.shownAnchor = {300, 200};
    host.shownCorner = {300, 200};
    host.pointer = {400, 201};
    display.UpdateSelectionBox(1);
    EXPECT_EQ(Pixel(SURFACE_BACK, 350, 200), white);
    EXPECT_EQ(Pixel(SURFACE_BACK, 350, 199), Pattern(350, 199));
    EXPECT_EQ(Pixel(SURFACE_BACK, 350, 201), Pattern(350, 201));
    host.SetShownBox({300, 200}, {400, 201});
    display.UpdateSelectionBox(-1);
    EXPECT_EQ(Snapshot(SURFACE_BACK), clean);
    // Dragged past the view, the box is cut at the view's edges.
    host.pointer = {700, 10};
    display.UpdateSelectionBox(1);
    EXPECT_EQ(Pixel(SURFACE_BACK, 623, 100), white);  // right line at the view's edge
    EXPECT_EQ(Pixel(SURFACE_BACK, 400, 16), white);   // top line at the view's top
    EXPECT_EQ(Pixel(SURFACE_BACK, 630, 100), Pattern(630, 100));
    host.SetShownBox({300, 200}, {700, 10});
    display.UpdateSelectionBox(-1);
    EXPECT_EQ(Snapshot(SURFACE_BACK), clean);
}

// ---- scrolling ----

class ScrollTest : public OverlayTest {
protected:
    void SetUp() override
    {
        OverlayTest::SetUp();
        ASSERT_TRUE(map.Create(3));  // 256 x 256
        host.memoryClass = 2;        // a view-sized terrain buffer in 16 bits
        ASSERT_TRUE(SetMode(565));
        ASSERT_FALSE(display.wholeMapBuffer);
        display.ResetScrollLimits();
        display.SetViewOrigin(2100, 1200);
        host.dragOffset = {0, 0};
        display.viewClip.grid.ClearLayer(DirtyRectGrid::kCurrentLayerAlias);
        for (int32_t r = 0; r < map.height; ++r)
            for (int32_t c = 0; c < map.width; ++c) map.GetCell(c, r)->SetDisplayEdge(0);
    }
    // The strip bits (1: bit 17, 2: bit 18) of a hex.
    int32_t Strip(int32_t c, int32_t r) { return map.GetCell(c, r)->DisplayEdge(); }
    HexMap map;
};

TEST_F(ScrollTest, AScrollMovesThePixelsAndMarksTheExposedStrips)
{
    EXPECT_EQ(display.viewWorldRect, (PixelRect{2100, 1200, 2548, 1648}));
    FillPattern(SURFACE_BACK);
    FillPattern(SURFACE_TERRAIN);
    display.DrawViewFrame(1);  // as a frame leaves it: the frame's strips saved
    // Up and left by 8: the picture moves down and right.
    display.SetViewOrigin(2092, 1192);
    EXPECT_EQ(display.scrollDelta[0], -8);
    EXPECT_EQ(display.scrollDelta[1], -8);
    EXPECT_EQ(Pixel(SURFACE_BACK, 300, 300), Pattern(292, 292));
    EXPECT_EQ(Pixel(SURFACE_BACK, 184, 24), Pattern(176, 16));
    EXPECT_EQ(Pixel(SURFACE_BACK, 180, 300), Pattern(180, 300));  // exposed: untouched
    EXPECT_EQ(Pixel(SURFACE_BACK, 100, 100), Pattern(100, 100));  // outside the view
    EXPECT_EQ(Pixel(SURFACE_TERRAIN, 100, 100), Pattern(92, 92));
    EXPECT_EQ(host.dragOffset, (DisplayPoint{-8, -8}));
    EXPECT_EQ(display.presentRectCount, -1);
    // The exposed strips are dirty in view coordinates, smeared by the move.
    const DirtyRectGrid& grid = display.viewClip.grid;
    EXPECT_EQ(grid.LayerRow(DirtyRectGrid::kCurrentLayerAlias, 0), grid.AllColumns());
    EXPECT_NE(grid.LayerRow(DirtyRectGrid::kCurrentLayerAlias, 10) & 1u, 0u);
    // Up-left: the left strip on bit 17, the top strip on bit 18.
    EXPECT_EQ(Strip(2092 / 21 + 5, 1192 / 12 + 10) & 1, 0);
    EXPECT_EQ(Strip(2092 / 21, 1192 / 12 + 20), 1);
    EXPECT_EQ(Strip(2092 / 21 + 10, 1192 / 12), 2);

    // Up-right: the right strip on bit 18, the top strip on bit 17.
    for (int32_t r = 0; r < map.height; ++r)
        for (int32_t c = 0; c < map.width; ++c) map.GetCell(c, r)->SetDisplayEdge(0);
    display.SetViewOrigin(2100, 1184);
    const int32_t rightColumn = (480 + 2100) / 21;
    EXPECT_EQ(Strip(rightColumn, 1184 / 12 + 20), 2);
    EXPECT_EQ(Strip(2100 / 21 + 5, 1184 / 12), 1);
}

TEST_F(ScrollTest, LongJumpsRedrawEverythingAndTheSameOriginOnlyRefreshesTheCursor)
{
    FillPattern(SURFACE_BACK);
    const auto clean = Snapshot(SURFACE_BACK);
    display.redrawAllTerrain = 0;
    display.SetViewOrigin(2100 + 448, 1200);
    EXPECT_EQ(display.redrawAllTerrain, 1);
    EXPECT_EQ(Snapshot(SURFACE_BACK), clean);  // nothing copied
    const DirtyRectGrid& grid = display.viewClip.grid;
    for (int32_t row = 0; row < grid.Rows(); ++row)
        EXPECT_EQ(grid.LayerRow(DirtyRectGrid::kCurrentLayerAlias, row), grid.AllColumns());

    display.ScrollScreen(3, 4);
    display.SetViewOrigin(display.viewWorldRect.left, display.viewWorldRect.top);
    EXPECT_EQ(host.cursorRefreshes, 1);
    EXPECT_EQ(display.scrollDelta[0], 3);  // kept from the last scroll
}

TEST_F(ScrollTest, TheOriginKeepsToTheLimitsAndTheDragAnchorStaysOnScreen)
{
    const PixelRect limits = display.scrollLimits;
    EXPECT_EQ(limits, (PixelRect{0, 0, 255 * 21, 256 * 12 - 78}));
    display.SetViewOrigin(-50, 99999);
    EXPECT_EQ(display.viewWorldRect.left, 0);
    EXPECT_EQ(display.viewWorldRect.bottom, limits.bottom);
    display.SetViewOrigin(99999, -5);
    EXPECT_EQ(display.viewWorldRect.right, limits.right);
    EXPECT_EQ(display.viewWorldRect.top, 0);

    // Left button held, anchor left of and above the pointer: the anchor
    // never comes nearer than 192 pixels to the left edge, nor above y 0.
    display.SetViewOrigin(1000, 1000);
    host.press = {400, 300};
    host.pointer = {500, 400};
    host.pressWorld = {400 + 1000, 300 + 1000};
    host.dragOffset = {0, 0};
    display.SetViewOrigin(3000, 3000);
    const DisplayPoint anchorOnScreen{host.pressWorld.x - display.viewWorldRect.left,
                                      host.pressWorld.y - display.viewWorldRect.top};
    EXPECT_EQ(anchorOnScreen, (DisplayPoint{192, 0}));
    host.press = {kNoDisplayPoint, kNoDisplayPoint};

    // At the top limit with room to the right, up-right can still scroll.
    display.SetViewOrigin(1000, 0);
    EXPECT_FALSE(display.CanScroll(0));
    EXPECT_TRUE(display.CanScroll(1));
    EXPECT_TRUE(display.CanScroll(2));
    {
        PanelManager panels;
        panels.Factory().Register<UiPanel>(PANEL_PLAIN, [](UiPanel& panel, const PanelOpenArgs& args) {
            panel.SetModal(1);
            return panel.Create(args.type, args.rect, nullptr, 0, 0);
        });
        ASSERT_NE(panels.OpenPanel(PANEL_PLAIN), nullptr);
        ASSERT_NE(panels.ModalCount(), 0);
        EXPECT_FALSE(display.CanScroll(2));  // nothing scrolls under a modal panel
    }

    EXPECT_EQ(display.GetVisibleHexRect(), (PixelRect{1000 / 21, 0, 1448 / 21 + 1, 448 / 12 + 1}));
    display.ScrollToHexAtHeight(60, 70, 30);
    EXPECT_EQ(display.viewWorldRect.left, 60 * 21);
    EXPECT_EQ(display.viewWorldRect.top, 70 * 12 - 36);
}

// The origin at each limit stays, one pixel past it comes back, and a
// direction can scroll exactly while the view is short of its edge.
TEST_F(ScrollTest, EachEdgeHoldsTheOriginAtItsLimitAndScrollsUpToIt)
{
    const PixelRect limits = display.scrollLimits;
    const int32_t w = 448, h = 448;
    ASSERT_EQ(display.viewWorldRect.right - display.viewWorldRect.left, w);
    ASSERT_EQ(display.viewWorldRect.bottom - display.viewWorldRect.top, h);
    const int32_t lastX = limits.right - w, lastY = limits.bottom - h;
    struct Case {
        int32_t x, y;           // asked for
        int32_t left, top;      // where the view comes to lie
        bool up, right, down, leftward;
    };
    const Case cases[] = {
        {0, 0, 0, 0, false, true, true, false},
        {1, 1, 1, 1, true, true, true, true},
        {-1, -1, 0, 0, false, true, true, false},
        {lastX, lastY, lastX, lastY, true, false, false, true},
        {lastX - 1, lastY - 1, lastX - 1, lastY - 1, true, true, true, true},
        {lastX + 1, lastY + 1, lastX, lastY, true, false, false, true},
    };
    for (const Case& c : cases) {
        display.SetViewOrigin(c.x, c.y);
        const std::string at = std::to_string(c.x) + "," + std::to_string(c.y);
        EXPECT_EQ(display.viewWorldRect.left, c.left) << at;
        EXPECT_EQ(display.viewWorldRect.top, c.top) << at;
        EXPECT_EQ(display.CanScroll(0), c.up) << at;
        EXPECT_EQ(display.CanScroll(2), c.right) << at;
        EXPECT_EQ(display.CanScroll(4), c.down) << at;
        EXPECT_EQ(display.CanScroll(6), c.leftward) << at;
    }
}

TEST_F(ScrollTest, TheInertialStepAcceleratesCoastsAndNeverJumps)
{
    ViewScrollState& s = host.scroll;
    host.scrollSpeed = 1000;
    host.pixelsPerScroll = 50;
    s.appliedDirX = 1;
    s.scrollStartTime = s.scrollStepTime = s.speedUpTime = 10000;
    // The speed climbs from 0.9^16 of the setting to all of it in 16 steps.
    display.StepInertialScroll(10000);
    EXPECT_EQ(s.scrollRate, 185);
    display.StepInertialScroll(10000 + 8 * 32);
    EXPECT_EQ(s.scrollRate, 430);
    display.StepInertialScroll(10000 + 16 * 32);
    EXPECT_EQ(s.scrollRate, 1000);
    display.StepInertialScroll(10000 + 40 * 32);
    EXPECT_EQ(s.scrollRate, 1000);

    // A frame that comes late moves at most PixelsPerScroll; the rest comes
    // in later frames.
    const int32_t left = display.viewWorldRect.left;
    s.scrolledDistance = 0;
    s.scrollStepTime = 20000;
    display.StepInertialScroll(20000 + 200);  // 195 pixels due
    EXPECT_EQ(display.viewWorldRect.left, left + 50);
    display.StepInertialScroll(20000 + 200);
    display.StepInertialScroll(20000 + 200);
    display.StepInertialScroll(20000 + 200);
    EXPECT_EQ(display.viewWorldRect.left, left + 195);
    EXPECT_EQ(s.scrolledDistance, 195);

    // Past 71 minutes at full speed the product passes 32 bits: the step is
    // still one frame's worth forward, never a jump back to the limit.
    s.scrollStepTime = 1;
    s.scrolledDistance = int32_t(int64_t(4294000) * 1000 >> 10);
    display.StepInertialScroll(1 + 4295000);
    EXPECT_EQ(display.viewWorldRect.left, left + 195 + 50);

    // Letting go: the rate decays by 0.6 each 32 ms and is 0 after 14 steps.
    s.scrollRate = -1000;
    s.scrollPeakRate = 1000;
    s.scrollStartTime = s.scrollStepTime = s.speedUpTime = 50000;
    s.scrolledDistance = 0;
    display.StepInertialScroll(50000 + 13 * 32);
    EXPECT_EQ(s.scrollRate, -1);
    const int before = host.edgeScrollUpdates;
    display.StepInertialScroll(50000 + 14 * 32);
    EXPECT_EQ(s.scrollRate, 0);
    EXPECT_GT(host.edgeScrollUpdates, before);  // the window may stop the scroll
}

}  // namespace
