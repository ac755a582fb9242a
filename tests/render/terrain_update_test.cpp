// The terrain buffer's per-frame redraw: which hexes are drawn again, in which
// order and with which clip, and the display's update around the walk.
#include "display_fixture.h"

#include "map/hex_map.h"
#include "render/terrain_update.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Drawn {
    int32_t col, row;
    PixelRect clip;
    bool operator==(const Drawn&) const = default;
};

class TerrainWalkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(map.Create(2));
        Reset();
    }
    // Flat, no flags, no overlap, no rise, nothing drawn yet.
    void Reset()
    {
        for (int32_t r = 0; r < map.height; ++r)
            for (int32_t c = 0; c < map.width; ++c) {
                HexCell* cell = map.GetCell(c, r);
                cell->SetOcclusion(0);
                cell->SetTerrainDirty(false);
                cell->SetDisplayEdge(0);
            }
        for (int32_t c = 0; c < map.width; ++c) map.columnTop[c] = 0;
        drawn.clear();
    }
    void TearDown() override { delete GetTerrainTypeTable(); }
    TerrainHexDraw Recorder()
    {
        return [this](int32_t c, int32_t r, const PixelRect& clip) { drawn.push_back({c, r, clip}); };
    }
    void Walk(int32_t firstCol, int32_t firstRow, int32_t endCol, int32_t endRow, bool all, const TerrainClips& clips)
    {
        WalkViewTerrain(map, firstCol, firstRow, endCol, endRow, all, clips, Recorder());
    }
    std::vector<int32_t> Rows() const
    {
        std::vector<int32_t> rows;
        for (const Drawn& d : drawn) rows.push_back(d.row);
        return rows;
    }
    HexMap map;
    std::vector<Drawn> drawn;
    const PixelRect buffer{0, 0, 480, 480};
    const TerrainClips still = TerrainUpdateClips(buffer, 0, 0, false);
};

TEST(TerrainClipsTest, ScrollDirectionsGiveTheInnerAndStripClips)
{
    const PixelRect T{0, 0, 480, 480};
    struct Case {
        int32_t dx, dy;
        PixelRect inner, a, b;
    } cases[] = {
        {0, 0, T, kNoClip, kNoClip},
        {-8, 0, {8, 0, 480, 480}, {0, 0, 8, 480}, kNoClip},
        {8, 0, {0, 0, 472, 480}, kNoClip, {472, 0, 480, 480}},
        {0, -12, {0, 12, 480, 480}, {0, 0, 480, 12}, kNoClip},
        {0, 12, {0, 0, 480, 468}, {0, 468, 480, 480}, kNoClip},
        // Left-up: the left strip with A, the top strip with B.
        {-8, -12, {8, 12, 480, 480}, {0, 0, 8, 480}, {0, 0, 480, 12}},
        // Right-down: the bottom strip with A, the right strip with B.
        {8, 12, {0, 0, 472, 468}, {0, 468, 480, 480}, {472, 0, 480, 480}},
        {-8, 12, {8, 0, 480, 468}, {0, 0, 8, 480}, {0, 468, 480, 480}},
        {8, -12, {0, 12, 472, 480}, {0, 0, 480, 12}, {472, 0, 480, 480}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.dx << "," << c.dy);
        const TerrainClips clips = TerrainUpdateClips(T, c.dx, c.dy, false);
        EXPECT_EQ(clips.inner, c.inner);
        EXPECT_EQ(clips.stripA, c.a);
        EXPECT_EQ(clips.stripB, c.b);
    }
    EXPECT_EQ(TerrainUpdateClips(T, -8, -12, true).inner, T);
}

TEST_F(TerrainWalkTest, NothingFlaggedDrawsNothing)
{
    Walk(0, 0, 30, 30, false, still);
    EXPECT_TRUE(drawn.empty());
}

TEST_F(TerrainWalkTest, OverlapDepthDragsTheRowsBelowIntoTheSameClip)
{
    HexCell* hex = map.GetCell(5, 10);
    hex->SetTerrainDirty(true);
    hex->SetOcclusion(3);
    Walk(0, 0, 30, 30, false, still);
    EXPECT_EQ(Rows(), (std::vector<int32_t>{10, 11, 12, 13, 14}));
    for (const Drawn& d : drawn) {
        EXPECT_EQ(d.col, 5);
        EXPECT_EQ(d.clip, buffer);
    }
    EXPECT_FALSE(hex->TerrainDirty());

    // Without depth only the hex itself.
    drawn.clear();
    hex->SetOcclusion(0);
    hex->SetTerrainDirty(true);
    Walk(0, 0, 30, 30, false, still);
    EXPECT_EQ(drawn, (std::vector<Drawn>{{5, 10, buffer}}));
}

TEST_F(TerrainWalkTest, TheHexAboveTheFirstRowAndTheRightNeighboursExtendTheWalk)
{
    map.GetCell(5, 9)->SetOcclusion(2);  // above the first visible row
    map.GetCell(5, 10)->SetTerrainDirty(true);
    Walk(0, 10, 30, 30, false, still);
    EXPECT_EQ(Rows(), (std::vector<int32_t>{10, 11, 12, 13}));

    // Below the first row the hex above no longer counts, the up-right one
    // does: column 4 is even, so its up-right is (5, row - 1).
    Reset();
    map.GetCell(4, 19)->SetOcclusion(5);  // (4, 19) is above (4, 20): ignored
    map.GetCell(5, 19)->SetOcclusion(1);  // up-right of (4, 20)
    map.GetCell(4, 20)->SetTerrainDirty(true);
    Walk(0, 10, 30, 30, false, still);
    EXPECT_EQ(Rows(), (std::vector<int32_t>{20, 21, 22}));
}

TEST_F(TerrainWalkTest, ExposedStripsDrawWithTheirClipsAfterTheInnerOne)
{
    const TerrainClips clips = TerrainUpdateClips(buffer, -8, -12, false);
    HexCell* both = map.GetCell(2, 3);
    both->SetTerrainDirty(true);
    both->SetDisplayEdge(3);
    map.GetCell(7, 1)->SetDisplayEdge(2);
    Walk(0, 0, 30, 30, false, clips);
    EXPECT_EQ(drawn, (std::vector<Drawn>{{2, 3, clips.inner}, {2, 3, clips.stripA}, {2, 3, clips.stripB},
                                         {7, 1, clips.stripB}}));
    EXPECT_EQ(both->DisplayEdge(), 0);
    EXPECT_EQ(map.GetCell(7, 1)->DisplayEdge(), 0);
}

TEST_F(TerrainWalkTest, RedrawAllCoversTheViewAndTheRiseButStopsAtTheMapEdge)
{
    map.columnTop[3] = 86;
    Walk(2, map.height - 4, 4, map.height - 2, true, TerrainUpdateClips(buffer, 0, 0, true));
    // Column 2 takes column 3's rise too (its tall hexes reach into it).
    std::vector<Drawn> expected;
    for (int32_t c = 2; c < 4; ++c)
        for (int32_t r = map.height - 4; r < map.height; ++r) expected.push_back({c, r, buffer});
    EXPECT_EQ(drawn, expected);
}

TEST_F(TerrainWalkTest, WholeMapWalksDirtyColumnsFromTheirFirstRow)
{
    const PixelRect whole{0, 0, map.width * 21, map.height * 12};
    std::vector<uint8_t> dirty(size_t(map.width), 0);
    std::vector<int32_t> first(size_t(map.width), 55555), last(size_t(map.width), 0);
    map.GetCell(3, 20)->SetTerrainDirty(true);
    map.GetCell(3, 20)->SetOcclusion(1);
    map.GetCell(3, 60)->SetTerrainDirty(true);  // past the last row and the rise: left for later
    map.GetCell(4, 5)->SetTerrainDirty(true);   // its column was not marked
    dirty[3] = 1, first[3] = 20, last[3] = 22;
    map.columnTop[3] = map.columnTop[4] = 4;
    WalkWholeMapTerrain(map, false, whole, dirty.data(), first.data(), last.data(), map.width, Recorder());
    EXPECT_EQ(drawn, (std::vector<Drawn>{{3, 20, whole}, {3, 21, whole}, {3, 22, whole}}));
    EXPECT_EQ(dirty[3], 0);
    EXPECT_EQ(first[3], 55555);
    EXPECT_EQ(last[3], 0);
    EXPECT_TRUE(map.GetCell(3, 60)->TerrainDirty());
    EXPECT_TRUE(map.GetCell(4, 5)->TerrainDirty());

    drawn.clear();
    WalkWholeMapTerrain(map, true, whole, dirty.data(), first.data(), last.data(), map.width, Recorder());
    EXPECT_EQ(drawn.size(), size_t(map.width) * size_t(map.height));
    EXPECT_FALSE(map.GetCell(4, 5)->TerrainDirty());
}

class RecordingTileDrawer : public TerrainTileDrawer {
public:
    int32_t ClipTileColumns(const HalfTileRecord&, int32_t*, const int32_t*) override { return 0; }
    void DrawHexTile(HalfTileRecord&, void*, int32_t, int32_t col, int32_t row, const uint8_t*, const int32_t*,
                     int32_t) override
    {
        hexes.push_back({col, row});
    }
    std::vector<std::pair<int32_t, int32_t>> hexes;
};

class DisplayUpdateTest : public DisplayTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(map.Create(2));
        for (int32_t r = 0; r < map.height; ++r)
            for (int32_t c = 0; c < map.width; ++c) {
                HexCell* cell = map.GetCell(c, r);
                cell->SetHeight(0);
                cell->SetLocalFog(31);
                cell->SetTerrainDirty(false);
                cell->SetDisplayEdge(0);
                cell->SetOcclusion(0);
            }
        for (int32_t c = 0; c < map.width; ++c) map.columnTop[c] = 0;
        display.SetTileDrawer(&tiles);
    }
    HexMap map;
    RecordingTileDrawer tiles;
};

TEST_F(DisplayUpdateTest, ViewBufferDrawsOnlyWhenARedrawIsAsked)
{
    host.memoryClass = 1;  // a view-sized buffer
    ASSERT_TRUE(SetMode(565));
    ASSERT_FALSE(display.wholeMapBuffer);
    display.viewWorldRect = {0, 0, 448, 448};
    display.visibleHexes[0] = 0, display.visibleHexes[1] = 0;
    display.visibleHexes[2] = 20, display.visibleHexes[3] = 36;
    display.redrawAllTerrain = 0;
    map.redrawAll = 0;
    map.GetCell(4, 6)->SetTerrainDirty(true);

    // No request: nothing drawn, the buffer not even locked.
    display.Update();
    EXPECT_TRUE(tiles.hexes.empty());
    EXPECT_FALSE(display.Surface(SURFACE_TERRAIN).locked);
    EXPECT_TRUE(map.GetCell(4, 6)->TerrainDirty());

    host.fullRedrawRequested = true;
    display.Update();
    EXPECT_EQ(tiles.hexes, (std::vector<std::pair<int32_t, int32_t>>{{4, 6}, {4, 6}}));
    EXPECT_FALSE(map.GetCell(4, 6)->TerrainDirty());
    EXPECT_FALSE(host.fullRedrawRequested);
    EXPECT_FALSE(display.Surface(SURFACE_TERRAIN).locked);

    // Redraw all: every visible hex, and the whole view presented next.
    tiles.hexes.clear();
    display.redrawAllTerrain = 1;
    host.fullRedrawRequested = true;
    display.Update();
    EXPECT_EQ(tiles.hexes.size(), size_t(2 * 20 * 37));
    EXPECT_EQ(display.presentRectCount, -1);
    EXPECT_EQ(display.redrawAllTerrain, 0);
}

TEST_F(DisplayUpdateTest, WholeMapBufferFollowsTheColumnTables)
{
    ASSERT_TRUE(SetMode(565));
    ASSERT_TRUE(display.wholeMapBuffer);
    display.redrawAllTerrain = 0;
    // What the map's hex invalidation does through the display link.
    map.GetCell(9, 30)->SetTerrainDirty(true);
    display.MarkColumnDirty(9, 30);
    map.redrawAll = 0;
    display.Update();  // the map has not flagged a change
    EXPECT_TRUE(tiles.hexes.empty());

    map.redrawAll = 1;
    display.Update();
    EXPECT_EQ(tiles.hexes, (std::vector<std::pair<int32_t, int32_t>>{{9, 30}, {9, 30}}));
    EXPECT_EQ(map.redrawAll, 0);
    EXPECT_EQ(display.columnDirty[9], 0);
    EXPECT_EQ(display.columnFirstRow[9], 55555);
}


TEST_F(DisplayUpdateTest, ATerrainBufferMadeForTheNextGameIsDrawnWhole)
{
    // The first game draws its fresh buffer whole; the buffer each later
    // game makes for its map holds no terrain either, whether it holds the
    // whole map or the view, and must be drawn whole in the same way.
    struct Case {
        uint32_t memoryClass;
        bool whole;
    };
    for (const Case c : {Case{4, true}, Case{1, false}}) {
        SCOPED_TRACE(c.memoryClass);
        host.memoryClass = c.memoryClass;
        ASSERT_TRUE(SetMode(565));
        ASSERT_EQ(display.wholeMapBuffer, c.whole ? 1 : 0);
        display.viewWorldRect = {0, 0, 448, 448};
        display.visibleHexes[0] = 0, display.visibleHexes[1] = 0;
        display.visibleHexes[2] = 20, display.visibleHexes[3] = 36;
        const size_t everyHex = c.whole ? size_t(2 * map.width * map.height) : size_t(2 * 20 * 37);

        for (int game = 1; game <= 2; ++game) {
            SCOPED_TRACE(game);
            // What the shell does when a game's map exists.
            display.CreateTerrainBuffer();
            tiles.hexes.clear();
            map.redrawAll = 1;
            host.fullRedrawRequested = true;
            display.Update();
            EXPECT_EQ(tiles.hexes.size(), everyHex);
        }
    }
}

}  // namespace
