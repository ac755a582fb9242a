// Logo pictures, and the overlays the world frame draws with lines and text:
// the terrain-edit numbers and the hex outlines.
#include "display_fixture.h"

#include "map/hex_map.h"
#include "map/placement_result_id.h"
#include "platform/bmp_file.h"
#include "ui/mouse_cursor.h"
#include "world/gamestate.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The main window with a data folder, a language and a picked hex.
class OverlayHost : public RecordingHost {
public:
    // The overrides here answer straight from the public fields, so a test changes what the
    // display is told by assigning to a field, even between two calls in the same test.
    std::string DataFolder() override { return folder; }
    std::string LanguageName() override { return language; }
    // The screen point is ignored and the answer is true, so the pointer counts as being over
    // pointerHex wherever the mouse is.
    bool ScreenToHex(DisplayPoint, HexCoord& hex) override
    {
        hex = pointerHex;
        return true;
    }
    OverlayInputs Overlays() override { return inputs; }
    std::string folder, language = "Any";
    HexCoord pointerHex{10, 10};
    OverlayInputs inputs;
};

// Points the host's data folder at the test's own directory, so a test chooses which logos exist
// by writing them with WriteLogo before it asks for a load.
class LogoTest : public DisplayTest {
protected:
    LogoTest()
    {
        overlayHost.folder = dir.Path().string();
        SetDisplayHost(&overlayHost);
    }
    // Stores the bytes unchanged, so a test can pass a cut-off or wrongly sized picture as easily
    // as a good one. The name is kept in the letter case given.
    void WriteLogo(const char* name, const std::vector<uint8_t>& bytes)
    {
        std::filesystem::create_directories(dir.Path() / "Art" / "Logos");
        // Binary mode matters: a text stream may translate newline bytes and so damage the
        // picture.
        std::ofstream out(dir.Path() / "Art" / "Logos" / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    static std::vector<uint32_t> Picture()
    {
        std::vector<uint32_t> pixels(640 * 480);
        // The remainder by 640 is the column: columns 0 to 319 are red and 320 to 639 green. All
        // rows are alike, so this picture can show a left-right mix-up but not an upside-down one.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = i % 640 < 320 ? 0xFF0000 : 0x00FF00;
        return pixels;
    }
    OverlayHost overlayHost;
};

// Language matters for logo 2 but is compared with Any regardless of letter case. Number 7 falls
// back to the same name as 2.
TEST_F(LogoTest, LogoPathsFollowTheNumberAndTheLanguage)
{
    EXPECT_EQ(DisplayManager::LogoPath(0), "Art\\Logos\\LorvanLogo.bmp");
    EXPECT_EQ(DisplayManager::LogoPath(1), "Art\\Logos\\KVXLogo.bmp");
    EXPECT_EQ(DisplayManager::LogoPath(2), "Art\\Logos\\BriskoLogo.bmp");
    overlayHost.language = "ANY";
    EXPECT_EQ(DisplayManager::LogoPath(7), "Art\\Logos\\BriskoLogo.bmp");
    overlayHost.language = "French";
    EXPECT_EQ(DisplayManager::LogoPath(2), "Art\\Logos\\French-Logo.bmp");
}

TEST_F(LogoTest, ALoadedLogoIsDrawnAtTheDisplaysDepthAndLeavesTheSurfaceLocked)
{
    WriteLogo("kvxlogo.BMP", platform::WriteBmp24(640, 480, Picture()));  // any letter case
    for (int kind : {565, 8}) {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(SetMode(kind));
        ASSERT_TRUE(display.LoadLogoBitmap(1));
        ASSERT_NE(display.GetLogoBitmap(), nullptr);
        DisplaySurface& back = display.Surface(SURFACE_BACK);
        // The surface is drawn on once unlocked and once already locked. It must end up locked
        // both times, and the single Unlock must be enough before the pixels are read.
        for (bool lockedBefore : {false, true}) {
            if (lockedBefore) {
                ASSERT_TRUE(back.Lock());
            }
            display.DrawLogoBitmap(&back);
            EXPECT_TRUE(back.locked);
            back.Unlock();
            // Column 10 lies in the red half and column 630 in the green half, both close to
            // opposite corners, so a picture drawn at the wrong place or size is likely to fail
            // one of them.
            EXPECT_EQ(Pixel(SURFACE_BACK, 10, 10), display.NearestColour(255, 0, 0));
            EXPECT_EQ(Pixel(SURFACE_BACK, 630, 470), display.NearestColour(0, 255, 0));
        }
        // In 8 bits the loaded picture itself already holds palette indices, so the colours are
        // matched on loading and not on each draw.
        if (kind == 8) {
            EXPECT_EQ(display.GetLogoBitmap()->indices[0], display.NearestColour(255, 0, 0));
        }
    }
}

// Covers three ways to fail: a file cut in half, a picture of 32 by 24 instead of 640 by 480, and
// a file that does not exist. After each the display holds no logo.
TEST_F(LogoTest, AMissingOrBadLogoIsRefusedAndTheOldOneIsLetGo)
{
    ASSERT_TRUE(SetMode(565));
    WriteLogo("KVXLogo.bmp", platform::WriteBmp24(640, 480, Picture()));
    std::vector<uint8_t> truncated = platform::WriteBmp24(640, 480, Picture());
    truncated.resize(truncated.size() / 2);
    WriteLogo("BriskoLogo.bmp", truncated);
    WriteLogo("LorvanLogo.bmp", platform::WriteBmp24(32, 24, std::vector<uint32_t>(32 * 24, 0x123456)));
    for (int which : {2, 0}) {
        SCOPED_TRACE(which);
        // A good logo is loaded first, otherwise the null check below would pass even if a failed
        // load kept the old picture.
        ASSERT_TRUE(display.LoadLogoBitmap(1));
        EXPECT_FALSE(display.LoadLogoBitmap(which));
        EXPECT_EQ(display.GetLogoBitmap(), nullptr);
    }
    overlayHost.language = "German";  // no such file
    // Logo 1 still loads under German, so its name does not depend on the language; the load of
    // logo 2 is the one that looks for a missing file.
    ASSERT_TRUE(display.LoadLogoBitmap(1));
    EXPECT_FALSE(display.LoadLogoBitmap(2));
    EXPECT_EQ(display.GetLogoBitmap(), nullptr);
    // Nothing to draw: the surface is left as it was.
    FillPattern(SURFACE_BACK);
    const std::vector<uint8_t> before = Snapshot(SURFACE_BACK);
    display.DrawLogoBitmap(&display.Surface(SURFACE_BACK));
    EXPECT_EQ(Snapshot(SURFACE_BACK), before);
}

// ---- overlays ----

class FrameOverlayTest : public DisplayTest {
protected:
    // Gives each test level, fully explored ground, a running game and a 16-bit mode with the view
    // at the origin, so that a test has to set just the inputs it is about.
    void SetUp() override
    {
        SetDisplayHost(&overlayHost);
        ASSERT_TRUE(map.Create(2));
        for (int32_t r = 0; r < map.height; ++r)
            for (int32_t c = 0; c < map.width; ++c) {
                map.GetCell(c, r)->SetHeight(0);
                map.GetCell(c, r)->SetExploredMask(0xFF);
            }
        // An existing game state is used if there is one; ownState stands in otherwise. TearDown
        // must clear the global pointer in that second case, because ownState dies with the test.
        if (!GetGamestate()) SetGamestate(&ownState);
        state = GetGamestate();
        state->localPlayer = 1;
        state->mode = 3;
        ASSERT_TRUE(SetMode(565));
        display.ResetScrollLimits();
        display.SetViewOrigin(0, 0);
        cursor.SetShape(0);
    }
    void TearDown() override
    {
        if (GetGamestate() == &ownState) SetGamestate(nullptr);
    }
    // Turns the planned hexes into column and row pairs, keeping their order, so whole paths can
    // be compared with a literal list.
    std::vector<std::pair<int32_t, int32_t>> Hexes(const DisplayManager::OutlinePlan& plan)
    {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (const HexPos& h : plan.hexes) out.push_back({h.col, h.row});
        return out;
    }
    OverlayHost overlayHost;
    HexMap map;
    Gamestate ownState;
    Gamestate* state = nullptr;
    MouseCursor cursor;
};

TEST_F(FrameOverlayTest, PlacementPreviewSizesOutlineTheirFootprint)
{
    overlayHost.inputs.placementPreview = 1;
    cursor.previewVerdict = ToUnderlying(PlacementResultId::UnevenSite);
    struct Case {
        int32_t size;
        bool runs;
        size_t hexes;
    } cases[] = {{0, false, 0}, {1, true, 1}, {2, true, 1}, {3, true, 7}, {4, true, 19}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        cursor.previewSize = c.size;
        const DisplayManager::OutlinePlan plan = display.PlanHexOutlines();
        EXPECT_EQ(plan.runs, c.runs);
        EXPECT_EQ(plan.hexes.size(), c.hexes);
        if (c.hexes) {
            EXPECT_EQ(Hexes(plan)[0], (std::pair<int32_t, int32_t>{10, 10}));
            EXPECT_EQ(plan.verdict, PlacementResultId::UnevenSite);
        }
    }
    // Paused, or a cursor of shape 7: no outlines at all.
    state->mode = 5;
    // The size is still 4 from the loop, so the refusal comes from the mode. The mode is put back
    // before the shape is tried, which keeps the two causes apart.
    EXPECT_FALSE(display.PlanHexOutlines().runs);
    state->mode = 3;
    cursor.SetShape(7);
    EXPECT_FALSE(display.PlanHexOutlines().runs);
    cursor.SetShape(0);
    // An unexplored hex under the pointer: the whole footprint, in red,
    // whatever the cursor last measured.
    map.GetCell(10, 10)->SetExploredMask(0);
    const DisplayManager::OutlinePlan unexplored = display.PlanHexOutlines();
    EXPECT_TRUE(unexplored.runs);
    // The 19 hexes are again those of size 4. The cursor still says UnevenSite, so Refused shows
    // that the unexplored hex overrides the stored verdict.
    EXPECT_EQ(unexplored.hexes.size(), 19u);
    EXPECT_EQ(unexplored.verdict, PlacementResultId::Refused);
}

// Target and pointer share column 10, so the distance is simply the difference in rows: target row
// 35 is 25 away and allowed, row 36 is 26 away and refused.
TEST_F(FrameOverlayTest, ASpellTargetLineIsGreenWithin25HexesAndRedBeyond)
{
    state->spellTargetCol = 10;
    for (int32_t distance : {25, 26}) {
        SCOPED_TRACE(distance);
        state->spellTargetRow = 10 + distance;
        const DisplayManager::OutlinePlan plan = display.PlanHexOutlines();
        EXPECT_EQ(plan.verdict, distance <= 25 ? PlacementResultId::LevelSite : PlacementResultId::Refused);
        // Both ends are in the list, hence one hex more than the distance: 26 hexes for 25 steps.
        ASSERT_EQ(plan.hexes.size(), size_t(distance + 1));
        // From the target to the pointer, one step at a time.
        EXPECT_EQ(Hexes(plan).front(), (std::pair<int32_t, int32_t>{10, 10 + distance}));
        EXPECT_EQ(Hexes(plan).back(), (std::pair<int32_t, int32_t>{10, 10}));
    }
}

TEST_F(FrameOverlayTest, ARouteRunsThroughItsHexesToThePointer)
{
    overlayHost.inputs.placementPreview = 1;
    overlayHost.inputs.routePlotting = 1;
    cursor.previewSize = 1;
    overlayHost.pointerHex = {10, 14};
    // One hex: the line runs from it to the pointer.
    overlayHost.inputs.routeHexCount = 1;
    overlayHost.inputs.routeHexes[0] = {10, 10};
    EXPECT_EQ(Hexes(display.PlanHexOutlines()),
              (std::vector<std::pair<int32_t, int32_t>>{{10, 10}, {10, 11}, {10, 12}, {10, 13}, {10, 14}}));
    // Two hexes: through the second, then on to the pointer.
    overlayHost.inputs.routeHexCount = 2;
    // The second leg turns back: (10, 8) is a joint and appears once, while (10, 9) and (10, 10)
    // are passed in both directions and appear twice. That makes 3 hexes to the joint and 6 more
    // to row 14.
    overlayHost.inputs.routeHexes[1] = {10, 8};
    EXPECT_EQ(Hexes(display.PlanHexOutlines()),
              (std::vector<std::pair<int32_t, int32_t>>{
                  {10, 10}, {10, 9}, {10, 8}, {10, 9}, {10, 10}, {10, 11}, {10, 12}, {10, 13}, {10, 14}}));
}

TEST_F(FrameOverlayTest, AnEdgeHexIsOutlinedAsIfItsMissingNeighbourStoodAtHeightZero)
{
    // A view reaching past the map's left edge, so column 0 is on screen.
    display.viewWorldRect = {-100, -40, 348, 408};
    std::array<DisplayPoint, 6> edge, inner;
    ASSERT_TRUE(display.HexOutline(map, 0, 10, edge));
    ASSERT_TRUE(display.HexOutline(map, 2, 10, inner));
    // Columns 0 and 2 are both even, so they sit at the same height on screen and differ by two
    // columns of 21 pixels, 42 in all.
    for (size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(edge[k].x + 42, inner[k].x) << k;
        EXPECT_EQ(edge[k].y, inner[k].y) << k;
    }
    // A raised neighbour on the map moves the shared corners up.
    map.GetCell(2, 9)->SetHeight(30);
    std::array<DisplayPoint, 6> raised;
    ASSERT_TRUE(display.HexOutline(map, 2, 10, raised));
    // A corner is shared by three hexes; with heights 30, 0 and 0 the mean is 10, and the corner
    // rises by 10 rows.
    EXPECT_EQ(raised[0].y, inner[0].y - 10);
    // Part of the outline outside the view: nothing at all.
    display.viewWorldRect = {30, 0, 478, 448};
    EXPECT_FALSE(display.HexOutline(map, 2, 10, raised));
}

TEST_F(FrameOverlayTest, TerrainEditNumbersMarkEachBrushHexAndRedrawTheView)
{
    // Radius 0 keeps the brush to the pointer's hex, so a single mark and a single number are
    // drawn.
    map.brushRadius = 0;
    overlayHost.editor.terrainEditMode = 1;
    map.GetCell(10, 10)->SetHeight(37);
    FillPattern(SURFACE_BACK);
    DirtyRectGrid& grid = display.viewClip.grid;
    // The layer is emptied first, so dirty cells found at the end come from the overlay drawing.
    grid.ClearLayer(DirtyRectGrid::kCurrentLayerAlias);
    display.DrawFrameOverlays();
    // The height is passed in because the number sits on the raised ground, not at the hex's place
    // on level ground.
    const DisplayPoint p = display.HexScreenPoint(10, 10, 37);
    const uint32_t red = display.NearestColour(255, 0, 0), magenta = display.NearestColour(255, 0, 255);
    // The mark: three rows from x - 1 to x, the end point left out (the
    // text then covers the left end of the lower two).
    EXPECT_EQ(Pixel(SURFACE_BACK, p.x - 1, p.y - 1), red);
    for (int32_t yy = p.y - 1; yy <= p.y + 1; ++yy) {
        EXPECT_EQ(Pixel(SURFACE_BACK, p.x, yy), red);
        EXPECT_NE(Pixel(SURFACE_BACK, p.x + 1, yy), red);
    }
    // "37" right-aligned at x, below the mark's top.
    int text = 0, rightmost = -1;
    for (int32_t y = p.y; y < p.y + 8; ++y)
        for (int32_t x = p.x - 20; x < p.x + 5; ++x)
            if (Pixel(SURFACE_BACK, x, y) == magenta) ++text, rightmost = std::max(rightmost, x);
    // A loose lower bound: it proves that digits were drawn without fixing the shape of the font.
    EXPECT_GT(text, 10);
    EXPECT_EQ(rightmost, p.x - 1);
    for (int32_t row = 0; row < 14; ++row)
        EXPECT_EQ(grid.LayerRow(grid.CurrentLayer(), row), grid.AllColumns()) << row;
    // Text drawing borrows a device context from the surface; it must have been given back by the
    // time the overlays are done.
    EXPECT_FALSE(display.Surface(SURFACE_BACK).hasDC);
}

}  // namespace
