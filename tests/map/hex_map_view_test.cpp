// The ground surface, redraw marks and exploration of the map.
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/map_hooks.h"
#include "map/terrain_type_table.h"
#include "objects/base_object.h"
#include "objects/object_type.h"
#include "objects/object_type_table.h"
#include "support/fake_links.h"
#include "world/gamestate.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>

namespace {

// Gives each test a 128 by 128 map and a display that records dirty hexes and rectangles instead
// of drawing. Hooks are left at their defaults.
class ViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetHexMapHooks(HexMapHooks{});
        // Create runs before the display is linked, so whatever it reports does not end up in the
        // recorded lists.
        ASSERT_TRUE(map.Create(2));
        display.view = DisplayView{0, 0, 448, 448, 0};
        SetDisplayLink(&display);
    }
    void TearDown() override
    {
        // The display member is destroyed before the map member, since members go in reverse
        // order. Unlinking here keeps the map's destructor from reaching a display that no longer
        // exists.
        SetDisplayLink(nullptr);
        SetGamestate(nullptr);
        delete GetTerrainTypeTable();
    }
    // Dereferences the result directly, so the coordinates must lie on the map; GetCell gives null
    // outside it. Near has the same limit for the neighbour it returns.
    HexCell& Cell(int col, int row) { return *map.GetCell(col, row); }
    HexCell& Near(int col, int row, int dir)
    {
        const HexCoord n = NeighbourOf(col, row, dir);
        return Cell(n.col, n.row);
    }
    // Collapses repeated marks into distinct hexes. Tests that care about repeats look at the raw
    // list in the display instead.
    std::set<std::pair<int, int>> DirtyHexes()
    {
        std::set<std::pair<int, int>> hexes;
        for (const auto& h : display.dirtyHexes) hexes.insert({h[0], h[1]});
        return hexes;
    }

    HexMap map;
    FakeDisplayLink display;
};

// ---- ground surface ----

TEST_F(ViewTest, FlatGroundIsItsHeightEverywhereAndOutsideKeepsZ)
{
    for (int i = 0; i < map.GetHexCount(); ++i) map.GetCells()[i].SetHeight(40);
    for (const auto& [x, y] : {std::pair{0, 0}, {21504 * 5 + 3000, 24576 * 7 - 9000}, {21504 * 60, 24576 * 60 + 12288}}) {
        // One level of height is 1024 units of world z. The z of 7 passed in must not affect the
        // result for a point on the map.
        EXPECT_EQ(map.GetGroundPointAt(x, y, 7).z, 40 * 1024) << x << "," << y;
        EXPECT_EQ(map.GetGroundNormalAt(x, y, 7), (WorldPos{0, 0, 504}));
    }
    // Outside the map there is no ground to read, so the point comes back unchanged with its z of
    // 777, and the normal points straight up.
    EXPECT_EQ(map.GetGroundPointAt(-50000, 24576 * 3, 777), (WorldPos{-50000, 24576 * 3, 777}));
    EXPECT_EQ(map.GetGroundNormalAt(21504 * 200, 0, 0), (WorldPos{0, 0, 504}));
}

// Raises one hex by 10 in a plain of 100 and samples the slope beside it, so a wrong choice of
// triangle or corner changes the numbers.
TEST_F(ViewTest, GroundPointAndNormalFollowTheTriangle)
{
    for (int i = 0; i < map.GetHexCount(); ++i) map.GetCells()[i].SetHeight(100);
    const int col = 10, row = 10;
    const HexCoord below = NeighbourOf(col, row, 3);
    Cell(below.col, below.row).SetHeight(110);
    const WorldPos c = HexToWorld(HexPos(col, row, 0));
    // Halfway to neighbour 3, in the triangle of neighbours 2 and 3.
    EXPECT_EQ(map.GetGroundPointAt(c.x, c.y + 12288, 0).z, 107520);
    // The normal is at right angles to both triangle edges. Towards neighbour 3 the edge is (0,
    // 24, 10): -210 * 24 + 504 * 10 = 0. Towards neighbour 2 it is (21, 12, 0): 120 * 21 - 210 *
    // 12 = 0.
    EXPECT_EQ(map.GetGroundNormalAt(c.x, c.y + 12288, 0), (WorldPos{120, -210, 504}));
    // Exact at the corners.
    EXPECT_EQ(map.GetGroundPointAt(c.x, c.y, 0).z, 100 * 1024);
    const WorldPos b = HexToWorld(HexPos(below.col, below.row, 0));
    EXPECT_EQ(map.GetGroundPointAt(b.x, b.y, 0).z, 110 * 1024);
    // The neighbour of the raised hex is also lifted near it (triangle 0/1
    // of the hex below, seen from that side).
    EXPECT_GT(map.GetGroundPointAt(b.x, b.y - 6000, 0).z, 100 * 1024);
}

TEST_F(ViewTest, TrianglesReachingOutsideTheMapAreFlat)
{
    for (int i = 0; i < map.GetHexCount(); ++i) map.GetCells()[i].SetHeight(10);
    // Three different heights, 50 here, 90 below and 10 elsewhere, show which corners were used. A
    // flat result must equal the centre's own 50.
    Cell(0, 0).SetHeight(50);
    Cell(0, 1).SetHeight(90);
    // Above the centre of (0, 0) the triangle needs neighbour 0 (row -1).
    EXPECT_EQ(map.GetGroundPointAt(100, -3000, 0).z, 50 * 1024);
    EXPECT_EQ(map.GetGroundNormalAt(100, -3000, 0), (WorldPos{0, 0, 504}));
    // Below it, towards (0, 1), the surface slopes.
    EXPECT_GT(map.GetGroundPointAt(0, 12288, 0).z, 50 * 1024);
}

// ---- redraw marks ----

TEST_F(ViewTest, RedrawAreaMarksRadiusPlusOneAndTheScreenRectangle)
{
    // Radius 0 marks out to radius 1: the centre and six neighbours. The last argument asks for a
    // screen rectangle, so none is recorded here.
    map.RedrawArea(20, 20, 0, false);
    EXPECT_EQ(DirtyHexes().size(), 7u);
    EXPECT_EQ(display.dirtyHexes.size(), 8u); // the centre twice
    EXPECT_TRUE(display.dirtyRects.empty());
    for (const auto& [c, r] : DirtyHexes()) EXPECT_TRUE(Cell(c, r).TerrainDirty());

    display.dirtyHexes.clear();
    // With all heights at 0, only the hex raised on the next line can move an edge of the
    // rectangle.
    for (int i = 0; i < map.GetHexCount(); ++i) map.GetCells()[i].SetHeight(0);
    Cell(20, 17).SetHeight(30); // the topmost hex of the area, lifted
    map.redrawAll = 0;
    map.RedrawArea(20, 20, 2, true);
    // Radius 2 marks out to radius 3, which is 1 + 6 + 12 + 18 = 37 hexes.
    EXPECT_EQ(DirtyHexes().size(), 37u);
    ASSERT_EQ(display.dirtyRects.size(), 1u);
    const auto r = display.dirtyRects[0];
    EXPECT_EQ(r.left, 17 * 21);
    EXPECT_EQ(r.right, 23 * 21);
    // The rectangle runs from three columns left of the centre to three right of it, at 21 pixels
    // a column and 12 a row. Its top is raised by the 30 levels of the lifted hex, so the hex's
    // higher picture is covered too.
    EXPECT_EQ(r.top, 17 * 12 - 30);
    EXPECT_EQ(r.bottom, 23 * 12);
    EXPECT_EQ(map.redrawAll, 1);

    display.dirtyHexes.clear();
    map.RedrawArea(-1, 5, 3, true);
    EXPECT_TRUE(display.dirtyHexes.empty());
}

TEST_F(ViewTest, ColumnStripMarksTheThreeColumnsUpToTheView)
{
    // The strip runs upward from the given row and stops at the first visible row, so this value
    // decides where it ends.
    display.view.firstRow = 4;
    map.RedrawColumnStrip(0, 10);
    const auto hexes = DirtyHexes();
    // Column -1 lies outside: each row stops at once, so the strip adds
    // nothing beyond the radius-2 hexes; a middle column strip covers
    // every row up to the view's first.
    EXPECT_FALSE(hexes.count({0, 5}));
    display.dirtyHexes.clear();
    map.RedrawColumnStrip(30, 10);
    const auto strip = DirtyHexes();
    for (int r = 4; r <= 10; ++r)
        for (int c = 29; c <= 31; ++c) EXPECT_TRUE(strip.count({c, r})) << c << "," << r;
    EXPECT_FALSE(strip.count({30, 3}));
    // The rectangle reaches one column beyond the strip on either side. Vertically it runs from
    // row 4, at 4 * 12 = 48, to the end of row 10, at 11 * 12 = 132.
    EXPECT_EQ(display.dirtyRects.back(), (FakeDisplayLink::Rect{28 * 21, 48, 32 * 21, 132}));
}

TEST_F(ViewTest, DirtyRectBatchesFlushWidened)
{
    // Create leaves this flag at 1, so it is cleared to show that an empty batch does not set it
    // and a filled one does.
    map.redrawAll = 0;
    map.ResetDirtyRect();
    EXPECT_FALSE(map.FlushDirtyRect());
    EXPECT_EQ(map.redrawAll, 0);

    map.ResetDirtyRect();
    map.GrowDirtyRect(210, 120);
    map.GrowDirtyRect(231, 132);
    EXPECT_TRUE(map.FlushDirtyRect());
    // The two points span 210 to 231 and 120 to 132. Flushing widens that by 1 on the left, 22 on
    // the right and 64 above and below.
    EXPECT_EQ(display.dirtyRects.back(), (FakeDisplayLink::Rect{209, 56, 253, 196}));
    EXPECT_EQ(map.redrawAll, 1);
}

// The return value tells whether the level changed, while the item's redraw mark is set even when
// it did not. Levels outside 0 to 1000 are refused, and setting a level does not choose a liquid
// type.
TEST_F(ViewTest, LiquidLevelRangeAndItemRedraw)
{
    Cell(5, 5).SetItemBits(3);
    EXPECT_TRUE(map.SetLiquidLevel(5, 5, 1000));
    EXPECT_EQ(Cell(5, 5).LiquidLevel(), 1000);
    EXPECT_TRUE(Cell(5, 5).NeedsRedraw());
    EXPECT_FALSE(display.dirtyRects.empty());
    Cell(5, 5).SetNeedsRedraw(false);
    EXPECT_FALSE(map.SetLiquidLevel(5, 5, 1000)); // unchanged, yet the item is marked
    EXPECT_TRUE(Cell(5, 5).NeedsRedraw());
    EXPECT_FALSE(map.SetLiquidLevel(5, 5, 1001));
    EXPECT_FALSE(map.SetLiquidLevel(5, 5, -1));
    EXPECT_FALSE(map.SetLiquidLevel(-1, 5, 10));
    EXPECT_EQ(Cell(5, 5).Liquid(), LiquidType::None);
}

TEST_F(ViewTest, AudibleOnlyWhenSeenAndNearTheView)
{
    display.view = DisplayView{210, 0, 448, 448, 0};
    Cell(10, 10).SetHeight(0);
    // The hex is in view but its local fog is 0, so visibility alone must make the answer false.
    EXPECT_FALSE(map.IsHexAudible(10, 10, 0, 1)); // fogged, though on the view edge
    Cell(10, 10).SetLocalFog(31);
    Cell(9, 10).SetLocalFog(31);
    // Moving the view's origin places the hex just left of the edge. A margin of 1 reaches 27
    // pixels out but not 28, and a margin of 2 still covers 28.
    display.view.originX = 21 * 10 + 27; // screen x = -27
    EXPECT_TRUE(map.IsHexAudible(10, 10, 0, 1));
    EXPECT_TRUE(map.IsHexAudible(10, 10, 0, 0)); // margin 0 counts as 1
    display.view.originX = 21 * 10 + 28;
    EXPECT_FALSE(map.IsHexAudible(10, 10, 0, 1));
    EXPECT_TRUE(map.IsHexAudible(10, 10, 0, 2));
    display.view.originX = 0;
    EXPECT_TRUE(map.IsHexAudible(9, 10, 0, 1));
    // A liquid surface counts in place of the ground.
    Cell(9, 10).SetLiquid(LiquidType::Tar);
    Cell(9, 10).SetLiquidLevel(200);
    EXPECT_FALSE(map.IsHexAudible(9, 10, 0, 1)); // y = 126 - 200 lies above the view
    EXPECT_FALSE(map.IsHexAudible(500, 10, 0, 1));
}

TEST_F(ViewTest, EditorBrushesPaintFloodSinkAndSetOwners)
{
    FakeShellLink shell;
    int modified = 0;
    // Counts how often the editor is told that the scenario changed; the total is checked at the
    // end.
    shell.markScenarioModified = [&] { ++modified; };
    shell.editorLiquidType = LiquidType::Swamp;
    SetShellLink(&shell);
    for (int i = 0; i < map.GetHexCount(); ++i) map.GetCells()[i].SetHeight(40);
    map.brushRadius = 1;

    // Painting adds to the level of each brush hex, within 0..999.
    Cell(20, 20).SetLiquidLevel(995);
    map.BrushAddLiquid(20, 20, 0, 10);
    // 995 + 10 would be 1005, so the sum is cut to 999. The neighbours started at 0 and simply get
    // 10.
    EXPECT_EQ(Cell(20, 20).LiquidLevel(), 999);
    EXPECT_EQ(Near(20, 20, 3).Liquid(), LiquidType::Swamp);
    EXPECT_EQ(Near(20, 20, 3).LiquidLevel(), 10);
    EXPECT_EQ(Cell(20, 22).Liquid(), LiquidType::None);

    // With a flood level the brush floods to amount x level, or removes at 0.
    shell.editorFloodLevel = 5;
    // Builds a basin 10 high with a rim of 80 around it. The flood level of 6 * 5 = 30 lies
    // between the two, so liquid fills the basin and the rim holds it.
    for (int i = 0; i < HexesWithinRadius(3); ++i) {
        const HexPos h = map.GetSpiralHex(60, 60, 0, i);
        Cell(h.col, h.row).SetHeight(i < HexesWithinRadius(2) ? 10 : 80);
    }
    map.BrushAddLiquid(60, 60, 0, 6);
    EXPECT_EQ(Cell(60, 62).Liquid(), LiquidType::Swamp) << "the flood runs beyond the brush";
    EXPECT_EQ(Cell(60, 62).LiquidLevel(), 30);
    map.BrushAddLiquid(60, 60, 0, 0);
    EXPECT_EQ(Cell(60, 62).Liquid(), LiquidType::None);

    map.BrushSinkLiquid(90, 90, 0);
    // Sinking puts the surface 4 below the ground, 40 - 4 = 36. With ground at 2 this would be
    // negative, so the level stops at 0.
    EXPECT_EQ(Cell(90, 90).LiquidLevel(), 36);
    Cell(90, 90).SetHeight(2);
    map.BrushSinkLiquid(90, 90, 0);
    EXPECT_EQ(Cell(90, 90).LiquidLevel(), 0);

    // Owners stick to walls and magic stones only; above 8 clears them.
    Cell(30, 30).SetItemBits(58);
    Near(30, 30, 0).SetItemBits(23);
    Near(30, 30, 1).SetItemBits(20);
    map.BrushSetItemOwner(30, 30, 0, 4);
    EXPECT_EQ(Cell(30, 30).ItemOwner(), 4);
    EXPECT_EQ(Near(30, 30, 0).ItemOwner(), 4);
    EXPECT_EQ(Near(30, 30, 1).ItemOwner(), 0);
    map.BrushSetItemOwner(30, 30, 0, 9);
    EXPECT_EQ(Cell(30, 30).ItemOwner(), 0);
    // Seven brush calls were made above: three that add or remove liquid, two that sink it and two
    // that set owners. Each reports one change, however many hexes it touched.
    EXPECT_EQ(modified, 7);
    SetShellLink(nullptr);
}

// ---- exploration ----

class FootprintObject : public BaseObject {
public:
    FootprintObject(int col, int row, uint8_t type)
    {
        HexPosition = HexPos(col, row, 0);
        Type = type;
    }
    // The map chains the objects of a sector through this pointer, so the object stores the link
    // itself. It has to be unlinked before it is destroyed, or the chain would lead to a dead
    // object.
    BaseObject* GetSectorNext() override { return next_; }
    void SetSectorNext(BaseObject* obj) override { next_ = obj; }
    int8_t GetOwner() override { return 1; }
    // Counts calls instead of touching a sprite, which lets tests see whether exploring a hex
    // reached this object.
    void ResetSpriteFrame() override { ++refreshed; }
    int refreshed = 0;

private:
    BaseObject* next_ = nullptr;
};

// Adds what exploration reads besides the map: object types with a large and a small footprint,
// and a gamestate in which player 1 is the local one.
class ExploreTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        types = std::make_unique<ObjectTypeTable>();
        SetObjectTypeTable(types.get());
        // The centre counts as radius 1, so radius 3 covers 1 + 6 + 12 = 19 hexes and radius 1
        // covers the object's own hex alone.
        types->Types[60].FootprintRadius = 3;
        types->Types[61].FootprintRadius = 1;
        state.localPlayer = 1;
        SetGamestate(&state);
    }
    void TearDown() override
    {
        SetObjectTypeTable(nullptr);
        ViewTest::TearDown();
    }
    // Works by adding up the 0 or 1 that IsExploredBy returns, over the fixed side of 128 that
    // size code 2 gives. It is meaningful for players with a mark of their own; player 0 would
    // count as explored everywhere on the map.
    int ExploredCount(int player)
    {
        int n = 0;
        for (int r = 0; r < 128; ++r)
            for (int c = 0; c < 128; ++c) n += map.IsExploredBy(c, r, player);
        return n;
    }
    std::unique_ptr<ObjectTypeTable> types;
    Gamestate state;
};

TEST_F(ExploreTest, PlayerRangeAndMapEdges)
{
    map.ExploreHex(5, 5, 0, true);
    map.ExploreHex(5, 5, 9, true);
    EXPECT_EQ(Cell(5, 5).ExploredMask(), 0u);
    EXPECT_EQ(map.IsExploredBy(5, 5, 0), 1);
    EXPECT_EQ(map.IsExploredBy(5, 5, 9), 1);
    EXPECT_EQ(map.IsExploredBy(-1, 5, 3), 0);
    map.ExploreHex(5, 5, 3, false);
    EXPECT_EQ(map.IsExploredBy(5, 5, 3), 1);
    // Player numbers start at 1 and mask bits at 0, so player 3 owns bit 2, which is 0x4. Players
    // 0 and 9 have no bit, leave the mask alone and read as explored.
    EXPECT_EQ(Cell(5, 5).ExploredMask(), 0x4u);
    map.ExploreHex(128, 5, 3, false); // outside: nothing
    map.UnexploreHex(5, 5, 3);
    EXPECT_EQ(Cell(5, 5).ExploredMask(), 0u);
}

TEST_F(ExploreTest, ABuildingsWholeFootprintIsExploredAtOnce)
{
    FootprintObject hut(40, 40, 60);
    FootprintObject stone(44, 40, 61);
    map.LinkObject(&hut);
    map.LinkObject(&stone);
    // Two steps in the same direction reach the outer ring of the hut's footprint. Exploring an
    // edge hex must reveal all 19, not just those near the hut's centre.
    const HexCoord two = NeighbourOf(NeighbourOf(40, 40, 1).col, NeighbourOf(40, 40, 1).row, 1);
    map.ExploreHex(two.col, two.row, 2, false);
    EXPECT_EQ(ExploredCount(2), 19);
    for (int i = 0; i < 19; ++i) {
        const HexPos h = map.GetSpiralHex(40, 40, 0, i);
        EXPECT_EQ(map.IsExploredBy(h.col, h.row, 2), 1) << i;
    }
    EXPECT_GE(hut.refreshed, 1);
    EXPECT_EQ(stone.refreshed, 0);
    // Not the local player: neither fog nor display change.
    EXPECT_EQ(Cell(40, 40).LocalFog(), 0);
    EXPECT_TRUE(display.dirtyHexes.empty());

    // A radius-1 object takes part only on its own hex.
    map.ExploreHex(45, 40, 2, false);
    EXPECT_EQ(stone.refreshed, 0);
    map.ExploreHex(44, 40, 2, false);
    EXPECT_EQ(stone.refreshed, 1);

    // Without force an explored hex returns at once; with force the
    // footprints are walked again.
    const int before = hut.refreshed;
    map.ExploreHex(40, 40, 2, false);
    EXPECT_EQ(hut.refreshed, before);
    map.ExploreHex(40, 40, 2, true);
    EXPECT_GT(hut.refreshed, before);

    // Fogging one hex of the footprint fogs it all.
    map.UnexploreHex(40, 41, 2);
    EXPECT_EQ(ExploredCount(2), 2); // the stone's hex and its neighbour stay
    // Both objects are locals and the map belongs to the fixture, so they are taken out of its
    // sector lists before the test body ends and destroys them.
    map.UnlinkObject(&hut);
    map.UnlinkObject(&stone);
}

TEST_F(ExploreTest, LocalPlayerFogAndRedrawRadius)
{
    map.ExploreHex(20, 20, 1, false);
    EXPECT_EQ(Cell(20, 20).LocalFog(), 31);
    // The redraw marks one ring more than its radius, so radius 1 gives 19 hexes here and radius 0
    // gives 7 in the second half.
    EXPECT_EQ(DirtyHexes().size(), 19u); // fog was 0: radius 1
    display.dirtyHexes.clear();
    Cell(21, 21).SetLocalFog(31);
    Cell(21, 21).SetItemBits(4);
    map.ExploreHex(21, 21, 1, false);
    EXPECT_EQ(DirtyHexes().size(), 7u); // fog was 31: radius 0
    EXPECT_TRUE(Cell(21, 21).NeedsRedraw());

    // Fogging an item hex marks the item's picture over the hex.
    Cell(21, 21).SetNeedsRedraw(false);
    Cell(21, 21).SetHeight(10);
    display.spriteBox = [](int32_t sprite, int32_t* box) {
        if (sprite != 184) return false;
        box[0] = -5, box[1] = -30, box[2] = 25, box[3] = 4;
        return true;
    };
    display.dirtyRects.clear();
    map.UnexploreHex(21, 21, 1);
    EXPECT_EQ(Cell(21, 21).LocalFog(), 0);
    EXPECT_TRUE(Cell(21, 21).NeedsRedraw());
    ASSERT_EQ(display.dirtyRects.size(), 2u);
    // The box is moved to the hex's screen point, 21 * 21 = 441 across and 21 * 12 less the height
    // of 10 = 242 down. That gives 436, 212, 466 and 246.
    EXPECT_EQ(display.dirtyRects[1], (FakeDisplayLink::Rect{21 * 21 - 5, 21 * 12 - 10 - 30, 21 * 21 + 25, 21 * 12 - 10 + 4}));
}

TEST_F(ExploreTest, RefreshLocalFogFollowsTheLocalPlayersMarks)
{
    bool full = false;
    display.fullRedraw = [&] { full = true; };
    // Bit 0 belongs to player 1, the local player, and bit 1 to player 2. Only the first may clear
    // the view; the third hex starts with a fog value but no mark, so a refresh has to take it
    // back to 0.
    Cell(3, 3).SetExploredMask(0x1);
    Cell(4, 3).SetExploredMask(0x2);
    Cell(5, 3).SetLocalFog(31);
    map.RefreshLocalFog();
    EXPECT_EQ(Cell(3, 3).LocalFog(), 31);
    EXPECT_EQ(Cell(4, 3).LocalFog(), 0);
    EXPECT_EQ(Cell(5, 3).LocalFog(), 0);
    EXPECT_TRUE(full);
    EXPECT_EQ(map.redrawAll, 1);
}

} // namespace
