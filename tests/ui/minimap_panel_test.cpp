// The minimap: cell colours by depth, slope and sight for each display
// format, the dirty marks of a hex area, the view frame, clicks and orders,
// the thumbnail, and what a draw puts on the screen.
#include "in_game_fixture.h"

#include "map/ground_type.h"
#include "render/display_surface.h"

#include <cstring>

namespace {

class MinimapTest : public InGameTest {
protected:
    // A 128-cell map, a 16-bit display and the side bar's minimap; null
    // when no minimap opened (the caller asserts).
    MinimapPanel* Open(int mode = 565, int sizeCode = 2)
    {
        MakeMap(sizeCode);
        EXPECT_TRUE(SetMode(mode));
        // A change of depth opens the side bar; the same depth leaves it.
        if (!Bar()) panels.OpenPanel(PANEL_SIDE_BAR);
        SideBar* bar = Bar();
        EXPECT_NE(bar, nullptr);
        return bar ? bar->Minimap() : nullptr;
    }
    HexCell& Cell(int32_t c, int32_t r) { return *map->GetCell(c, r); }
    bool MakeSurface()
    {
        return surface.Create(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT, DDSCAPS_OFFSCREENPLAIN, 640, 480,
                              platform::PixelFormat::Rgb565);
    }
    // Draws the minimap into the surface and reads its 128 x 128 pixels.
    std::vector<uint16_t> DrawAndRead(MinimapPanel& m)
    {
        std::vector<uint16_t> words(static_cast<size_t>(kMinimapPixels));
        if (!surface.Lock()) return words;
        m.Draw(-1, -1, 0, &surface, 1, 0);
        for (int32_t y = 0; y < kMinimapSize; ++y)
            std::memcpy(&words[size_t(y * kMinimapSize)],
                        surface.GetPixels() + 2 * (size_t(m.top + y) * size_t(surface.GetStride()) + size_t(m.left)),
                        size_t(kMinimapSize) * 2);
        surface.Unlock();
        return words;
    }

    DisplaySurface surface;
};

TEST_F(MinimapTest, CellColoursFollowDepthSlopeAndSightInEveryFormat)
{
    MakeMap(2);
    const MinimapColours c565 = MinimapColours::ForDepth(16, true);
    MinimapColours c8 = MinimapColours::ForDepth(8, true);
    c8.groundPalette[IdIndex(GroundType::Grass)] = 77;
    c8.liquidPalette[IdIndex(LiquidType::Sea)] = 99;
    auto rgb = [](int32_t r, int32_t g, int32_t b) { return PackMinimapColour(r, g, b, true); };
    struct Case {
        const char* name;
        int32_t neighbourHeight;  // of the cell two places before, (8, 5)
        int32_t liquidLevel;      // sea
        uint16_t colour16;
        uint16_t colour8;
    };
    // Grass is (10, 80, 2); height 40 adds 10; a neighbour 100 higher adds
    // 200 more; sea is (100, 160, 235) halved, less the depth up to 50.
    const Case cases[] = {
        {"flat", 40, 0, rgb(20, 90, 12), 77},
        {"neighbour 100 higher", 140, 0, rgb(220, 255, 212), 77},
        {"neighbour at 0 gives no slope", 0, 0, rgb(20, 90, 12), 77},
        {"neighbour above 400 gives no slope", 401, 0, rgb(20, 90, 12), 77},
        {"liquid level at the ground shows ground", 40, 40, rgb(20, 90, 12), 77},
        {"sea 10 deep", 40, 50, rgb(40, 70, 107), 99},
        {"sea 60 deep", 40, 100, rgb(0, 30, 67), 99},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Cell(8, 5).SetHeight(k.neighbourHeight);
        Cell(10, 5).SetLiquid(LiquidType::Sea);
        Cell(10, 5).SetLiquidLevel(k.liquidLevel);
        bool hidden = true;
        EXPECT_EQ(MinimapCellColour(*map, c565, 10, 5, hidden), k.colour16);
        EXPECT_FALSE(hidden);
        EXPECT_EQ(MinimapCellColour(*map, c8, 10, 5, hidden), k.colour8);
    }
    // The first cells of the map have nothing two places before them.
    Cell(1, 0).SetHeight(40);
    bool hidden = false;
    EXPECT_EQ(MinimapCellColour(*map, c565, 1, 0, hidden), rgb(20, 90, 12));
    // No sight: hidden, whatever the colour.
    Cell(10, 5).SetLocalFog(0);
    MinimapCellColour(*map, c565, 10, 5, hidden);
    EXPECT_TRUE(hidden);

    // The packing: 5-6-5 keeps green's lowest bit 0; 5-5-5 as is.
    EXPECT_EQ(PackMinimapColour(8, 255, 16, true), 2 | 31 << 6 | 1 << 11);
    EXPECT_EQ(PackMinimapColour(255, 0, 8, false), 1 | 31 << 10);
    EXPECT_EQ(PackMinimapColour(300, -5, 255, false), 31 | 31 << 10);
    EXPECT_EQ(Rgb555ToThumbnail(0x7FFF), 0xFFDF);
}

TEST_F(MinimapTest, AHexAreaMarksTheHexAndItsSixNeighboursOnTheMap)
{
    MinimapPanel* opened = Open();
    ASSERT_NE(opened, nullptr);
    MinimapPanel& m = *opened;
    struct Case {
        int32_t col, row;
        std::vector<std::pair<int32_t, int32_t>> marked;
    };
    const Case cases[] = {
        // Even columns: the side columns' rows above and level.
        {10, 20, {{10, 20}, {10, 19}, {10, 21}, {9, 19}, {9, 20}, {11, 19}, {11, 20}}},
        // Odd columns sit half a hex lower: rows level and below.
        {11, 20, {{11, 20}, {11, 19}, {11, 21}, {10, 20}, {10, 21}, {12, 20}, {12, 21}}},
        // At the corner only the neighbours on the map.
        {0, 0, {{0, 0}, {0, 1}, {1, 0}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.col);
        m.Draw(-1, -1, 0, nullptr, 1, 0);  // clears the marks
        ASSERT_FALSE(m.PixelsDirty());
        m.MarkHexAreaDirty(k.col, k.row);
        EXPECT_TRUE(m.PixelsDirty());
        std::vector<std::pair<int32_t, int32_t>> dirty;
        for (int32_t y = 0; y < kMinimapSize; ++y)
            for (int32_t x = 0; x < kMinimapSize; ++x)
                if (m.PixelDirty(x, y)) dirty.emplace_back(x, y);
        std::vector<std::pair<int32_t, int32_t>> expected = k.marked;
        std::sort(expected.begin(), expected.end(), [](auto a, auto b) {
            return a.second != b.second ? a.second < b.second : a.first < b.first;
        });
        EXPECT_EQ(dirty, expected);
    }
    // Off the map: nothing.
    m.Draw(-1, -1, 0, nullptr, 1, 0);
    m.MarkHexDirty(128, 5);
    m.MarkHexDirty(5, -1);
    EXPECT_FALSE(m.PixelsDirty());
}

TEST_F(MinimapTest, TheViewFrameFollowsTheGroundAndStaysOnTheMap)
{
    MinimapPanel* opened = Open();
    ASSERT_NE(opened, nullptr);
    MinimapPanel& m = *opened;
    m.frameWidth = 22;
    m.frameHeight = 38;
    Cell(21, 39).SetHeight(40);
    struct Case {
        const char* name;
        std::array<int32_t, 4> visible;
        int32_t centreLiquid;
        bool drawn;
        std::array<int32_t, 4> frame;
    };
    const Case cases[] = {
        // Lifted by height 40 / 12, then made as high as wide about its centre.
        {"open ground", {10, 20, 32, 58}, 0, true, {10, 31, 32, 53}},
        {"a liquid above the ground lifts it more", {10, 20, 32, 58}, 100, true, {10, 36, 32, 58}},
        {"near the top the lift shrinks", {40, 8, 62, 46}, 0, true, {40, 17, 62, 39}},
        {"at the top no lift, kept on the map", {0, 0, 22, 38}, 0, true, {0, 0, 22, 22}},
        {"at the bottom moved up", {100, 100, 122, 138}, 0, true, {100, 105, 122, 127}},
        {"at the right edge cut", {120, 20, 142, 58}, 0, true, {120, 28, 127, 50}},
        {"off the left edge not drawn", {-3, 20, 19, 58}, 0, false, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Cell(21, 39).SetLiquid(LiquidType::Sea);
        Cell(21, 39).SetLiquidLevel(k.centreLiquid);
        int32_t frame[4] = {};
        ASSERT_EQ(m.ComputeViewFrame(k.visible.data(), frame), k.drawn);
        if (k.drawn) {
            EXPECT_EQ((std::array<int32_t, 4>{frame[0], frame[1], frame[2], frame[3]}), k.frame);
        }
    }
}

TEST_F(MinimapTest, ClicksCentreTheViewAndOrderTheSelectedUnits)
{
    // On a 1024-cell map pixel x shows column 8x.
    MakeMap(5);
    ASSERT_TRUE(SetMode(565));
    ASSERT_NE(Bar(), nullptr);
    MinimapPanel* m = Bar()->Minimap();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->columnShift, 3);
    m->OnLButtonUp(m->left + 5, m->top + 7, 0);
    // The right and bottom borders belong to the panel but take the last
    // column and row, never one past the map.
    m->OnLButtonUp(m->left + 128, m->top + 128, 0);
    m->OnLButtonUp(m->left + 5, m->top + 7, 1);  // not hit
    EXPECT_EQ(inGame.log, (std::vector<std::string>{"centre 40,56", "centre 1023,1023"}));
    inGame.log.clear();

    // Two selected units of the local player: two orders, two voices; the
    // unselected one and the other player's get neither.
    PageUnit& a = Add(11, 0, 1);
    PageUnit& b = Add(12, 0, 1);
    Add(13, 0, 1);
    PageUnit& foreign = Add(14, 0, 2);
    a.selected = b.selected = foreign.selected = true;
    pages.selectionCount = 2;
    m->OnRButtonUp(m->left + 2, m->top + 3, 0);
    EXPECT_EQ(inGame.log, (std::vector<std::string>{"move 11 to 16,24", "move 12 to 16,24"}));
    EXPECT_EQ(pages.log, (std::vector<std::string>{"voice 11", "voice 12"}));

    // One selected object of another player gets no order.
    inGame.log.clear();
    pages.selectionCount = 1;
    pages.selected = &foreign;
    m->OnRButtonUp(m->left + 2, m->top + 3, 0);
    pages.selected = &a;
    m->OnRButtonUp(m->left + 128, m->top + 3, 0);
    EXPECT_EQ(inGame.log, (std::vector<std::string>{"move 11 to 1023,24"}));
}

TEST_F(MinimapTest, TheThumbnailIsColumnMajorWithOrWithoutObjects)
{
    PageUnit& seen = Add(21, 0, 1);
    seen.HexPosition = HexPos(7, 8, 0);
    PageUnit& unseen = Add(22, 0, 2);
    unseen.HexPosition = HexPos(5, 6, 0);
    for (int mode : {565, 555}) {
        SCOPED_TRACE(mode);
        panels.CloseAllExcept(-1000);
        MinimapPanel* opened = Open(mode);
        ASSERT_NE(opened, nullptr);
        MinimapPanel& m = *opened;
        Cell(3, 1).SetGround(ToUnderlying(GroundType::Snow));  // a pixel of its own colour
        Cell(5, 6).SetLocalFog(0);          // not seen
        m.RecomputeImage();
        m.RebuildOwnerMap();
        auto thumb = [&](uint16_t v) { return mode == 565 ? v : Rgb555ToThumbnail(v); };
        const uint16_t red = thumb(uint16_t(display.NearestColour(255, 0, 0)));
        const uint16_t green = thumb(uint16_t(display.NearestColour(0, 255, 0)));
        ASSERT_NE(m.ImageAt(3, 1), m.ImageAt(1, 3));

        std::vector<uint16_t> scenario(static_cast<size_t>(kMinimapPixels)), saved(static_cast<size_t>(kMinimapPixels));
        m.ExportThumbnail(scenario.data(), false, true);
        m.ExportThumbnail(saved.data(), true, false);
        // Column 3, row 1 is word 3 x 128 + 1.
        EXPECT_EQ(scenario[3 * 128 + 1], thumb(m.ImageAt(3, 1)));
        EXPECT_EQ(scenario[1 * 128 + 3], thumb(m.ImageAt(1, 3)));
        // A scenario shows all of the map and no objects.
        EXPECT_EQ(scenario[5 * 128 + 6], thumb(m.ImageAt(5, 6)));
        EXPECT_EQ(scenario[7 * 128 + 8], thumb(m.ImageAt(7, 8)));
        // A saved game: black where unseen, the objects where seen.
        EXPECT_EQ(saved[5 * 128 + 6], 0);
        EXPECT_EQ(saved[7 * 128 + 8], red);
        EXPECT_EQ(saved[3 * 128 + 1], thumb(m.ImageAt(3, 1)));
        // With every pixel shown the unseen object shows too.
        m.ExportThumbnail(saved.data(), true, true);
        EXPECT_EQ(saved[5 * 128 + 6], green);
        for (uint16_t word : saved) EXPECT_EQ(word & 0x20, 0) << "green's lowest bit";
    }
}

TEST_F(MinimapTest, ADrawShowsTheMapTheDotsAndTheFrameAndLaterOnlyTheMarkedPixels)
{
    MinimapPanel* opened = Open();
    ASSERT_NE(opened, nullptr);
    MinimapPanel& m = *opened;
    ASSERT_TRUE(MakeSurface());
    Cell(40, 50).SetLocalFog(0);
    PageUnit& unit = Add(31, 0, 1);
    unit.HexPosition = HexPos(60, 70, 0);
    std::vector<uint16_t> first = DrawAndRead(m);
    const uint16_t grass = m.ImageAt(10, 10);
    EXPECT_EQ(first[size_t(10 * 128 + 10)], grass);
    EXPECT_EQ(first[size_t(50 * 128 + 40)], 0) << "unseen: black";
    EXPECT_EQ(first[size_t(70 * 128 + 60)], uint16_t(display.NearestColour(255, 0, 0))) << "the unit's dot";
    const int frameWords = int(std::count(first.begin(), first.end(), uint16_t(0xFFFF)));
    EXPECT_GT(frameWords, 40) << "the white view frame";
    EXPECT_EQ(m.NeedsRedraw(), 0);

    // A changed cell is drawn again once it is marked, and nothing else.
    Cell(90, 90).SetGround(ToUnderlying(GroundType::Snow));
    Cell(91, 91).SetGround(ToUnderlying(GroundType::Snow));
    m.MarkHexDirty(90, 90);
    const std::vector<uint16_t> second = DrawAndRead(m);
    EXPECT_NE(second[size_t(90 * 128 + 90)], grass);
    EXPECT_EQ(second[size_t(91 * 128 + 91)], grass) << "not marked";
    EXPECT_FALSE(m.PixelsDirty());

    // The marks of the simulation reach the open minimap through the link.
    int32_t sx = -1, sy = -1;
    EXPECT_TRUE(GetMinimapShifts(sx, sy));
    EXPECT_EQ(sx, 0);
    EXPECT_TRUE(MarkMinimapHexArea(91, 91));
    EXPECT_TRUE(m.PixelDirty(91, 91));
    EXPECT_TRUE(SetMinimapOwner(100, 100, 3));
    EXPECT_EQ(m.OwnerAt(100, 100), 3);
    EXPECT_TRUE(ClearMinimapOwner(100, 100));
    EXPECT_EQ(m.OwnerAt(100, 100), kNoOwner);
    panels.CloseAllExcept(-1000);
    EXPECT_FALSE(MarkMinimapHexArea(91, 91)) << "no minimap open";
}

}  // namespace

TEST_F(MinimapTest, AWholeTerrainRedrawDrawsTheMinimapAgain)
{
    host.memoryClass = 1;  // a view-sized terrain buffer
    MinimapPanel* opened = Open();
    ASSERT_NE(opened, nullptr);
    MinimapPanel& m = *opened;
    ASSERT_FALSE(display.wholeMapBuffer);
    display.suspended = 0;
    host.fullRedrawRequested = true;
    display.redrawAllTerrain = 0;
    m.SetNeedsRedraw(0);
    display.Update();
    EXPECT_EQ(m.NeedsRedraw(), 0) << "a partial redraw leaves it";
    host.fullRedrawRequested = true;
    display.redrawAllTerrain = 1;
    display.Update();
    EXPECT_EQ(m.NeedsRedraw(), 1);
}

// For every map size the game allows, a minimap pixel stands for the square
// block of cells whose top-left cell it shows: cell (col, row) marks pixel
// (col / s, row / s) with s = side / 128, the last cell of a side reaches
// pixel 127, a click on pixel x centres on column x * s, and the view frame
// at the map's far corner ends on the last pixel.
TEST_F(MinimapTest, EveryMapSizeMapsItsCellsAndItsCornersOntoTheWholeMinimap)
{
    PageUnit& corner = Add(41, 0, 1);
    PageUnit& early = Add(42, 0, 3);
    ASSERT_TRUE(MakeSurface());
    for (int sizeCode = 2; sizeCode <= 5; ++sizeCode) {
        const int32_t side = 64 << (sizeCode - 1), s = side / 128;
        SCOPED_TRACE(side);
        panels.CloseAllExcept(-1000);
        MinimapPanel* opened = Open(565, sizeCode);
        ASSERT_NE(opened, nullptr);
        MinimapPanel& m = *opened;
        ASSERT_EQ(map->width, side);
        EXPECT_EQ(m.columnShift, sizeCode - 2);
        EXPECT_EQ(m.rowShift, sizeCode - 2);

        // Dirty marks: the block a cell lies in, however far into it.
        m.Draw(-1, -1, 0, nullptr, 1, 0);
        m.MarkHexDirty(side - 1, side - 1);
        m.MarkHexDirty(s - 1, 2 * s);
        m.MarkHexDirty(3 * s, 5 * s - 1);
        m.MarkHexDirty(side, 0);
        m.MarkHexDirty(0, side);
        std::vector<std::pair<int32_t, int32_t>> dirty;
        for (int32_t y = 0; y < kMinimapSize; ++y)
            for (int32_t x = 0; x < kMinimapSize; ++x)
                if (m.PixelDirty(x, y)) dirty.emplace_back(x, y);
        EXPECT_EQ(dirty, (std::vector<std::pair<int32_t, int32_t>>{{0, 2}, {3, 4}, {127, 127}}));

        // The picture samples the top-left cell of each block: snow there
        // shows, sand in a block's last cell shows only where blocks are one
        // cell.
        Cell(s, 2 * s).SetGround(ToUnderlying(GroundType::Snow));
        Cell(127 * s, 127 * s).SetGround(ToUnderlying(GroundType::Snow));
        Cell(3 * s - 1, 4 * s - 1).SetGround(ToUnderlying(GroundType::Sand));
        m.RecomputeImage();
        const uint16_t grass = m.ImageAt(64, 64);
        const uint16_t snow = m.ImageAt(1, 2);
        ASSERT_NE(snow, grass);
        std::vector<std::pair<int32_t, int32_t>> snowy, other;
        for (int32_t y = 0; y < kMinimapSize; ++y)
            for (int32_t x = 0; x < kMinimapSize; ++x) {
                if (m.ImageAt(x, y) == snow) snowy.emplace_back(x, y);
                else if (m.ImageAt(x, y) != grass) other.emplace_back(x, y);
            }
        EXPECT_EQ(snowy, (std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {127, 127}}));
        using Pixels = std::vector<std::pair<int32_t, int32_t>>;
        EXPECT_EQ(other, (s == 1 ? Pixels{{2, 3}} : Pixels{}));

        // Owner dots: the block the object stands in.
        corner.HexPosition = HexPos(side - 1, side - 1, 0);
        early.HexPosition = HexPos(2 * s - 1, s, 0);
        m.RebuildOwnerMap();
        EXPECT_EQ(m.OwnerAt(127, 127), 1);
        EXPECT_EQ(m.OwnerAt(1, 1), 3);
        EXPECT_EQ(m.OwnerAt(2, 1), kNoOwner);

        // Clicks: pixel x is column x * s.
        inGame.log.clear();
        m.OnLButtonUp(m.left + 1, m.top + 2, 0);
        m.OnLButtonUp(m.left + 127, m.top + 126, 0);
        EXPECT_EQ(inGame.log, (std::vector<std::string>{"centre " + std::to_string(s) + "," + std::to_string(2 * s),
                                                        "centre " + std::to_string(127 * s) + "," +
                                                            std::to_string(126 * s)}));

        // The view frame, 22 columns and 38 rows seen, at the two corners: at
        // the top left it starts on the first cell; at the bottom right it is
        // lifted by the ground (40 / 12), moved up to stay six rows inside,
        // cut to the last column, made square and kept on the last row.
        m.frameWidth = 22;
        m.frameHeight = 38;
        const struct {
            std::array<int32_t, 4> visible, frame;
        } corners[] = {
            {{0, 0, 22, 38}, {0, 0, 22, 22}},
            {{side - 22, side - 38, side, side}, {side - 22, side - 23, side - 1, side - 1}},
        };
        for (const auto& c : corners) {
            int32_t frame[4] = {};
            ASSERT_TRUE(m.ComputeViewFrame(c.visible.data(), frame));
            EXPECT_EQ((std::array<int32_t, 4>{frame[0], frame[1], frame[2], frame[3]}), c.frame);
        }
        // Drawn, the far corner's frame is the outline of its blocks, ending
        // on the minimap's last column and row.
        const std::array<int32_t, 4> far = corners[1].frame;
        display.viewWorldRect = {(side - 22) * 21, (side - 38) * 12, (side - 1) * 21, (side - 1) * 12};
        m.SetNeedsRedraw(1);
        const std::vector<uint16_t> drawn = DrawAndRead(m);
        std::vector<std::pair<int32_t, int32_t>> white, outline;
        for (int32_t y = 0; y < kMinimapSize; ++y)
            for (int32_t x = 0; x < kMinimapSize; ++x) {
                if (drawn[size_t(y * kMinimapSize + x)] == 0xFFFF) white.emplace_back(x, y);
                const int32_t l = far[0] / s, t = far[1] / s, r = far[2] / s, b = far[3] / s;
                if (x >= l && x <= r && y >= t && y <= b && (x == l || x == r || y == t || y == b))
                    outline.emplace_back(x, y);
            }
        EXPECT_EQ(white, outline);
        EXPECT_EQ(outline.back(), (std::pair<int32_t, int32_t>{127, 127}));
    }
}
