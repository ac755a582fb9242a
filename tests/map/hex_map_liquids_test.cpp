// Floods, removal and liquid bodies.
#include "core/game_random.h"
#include "core/log.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/map_hooks.h"
#include "map/terrain_type_table.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Exercises how a HexMap spreads, marks, removes and converts liquids, each test on a fresh map
// whose ground is level at 60. A test lowers some ground, often with Basin, pours through
// FloodFromConsole or FloodFrom, and reads the cells back for type, level and edge flag. Marking
// works as a pair: MarkLiquidBody leaves flood marks on the cells and UnmarkLiquidBody takes them
// off again. The terrain type table is global, so TearDown deletes it. The last test holds
// ConvertLiquidBody against a recursive model that draws the same random numbers.
class LiquidTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Default hooks go in before the map is created, so none set by an earlier test can run
        // here.
        SetHexMapHooks(HexMapHooks{});
        ASSERT_TRUE(map.Create(2));
        for (int i = 0; i < map.GetHexCount(); ++i) map.GetCells()[i].SetHeight(60);
    }
    void TearDown() override { delete GetTerrainTypeTable(); }
    HexCell& Cell(int col, int row) { return *map.GetCell(col, row); }
    // Hexes within `inner` of the centre at `floor`, the ring beyond at `rim`.
    void Basin(int col, int row, int inner, int floor, int rim)
    {
        // The spiral counts hexes from the centre outwards, ring by ring, so an index below
        // HexesWithinRadius(inner) is floor and the one further ring is rim.
        for (int i = 0; i < HexesWithinRadius(inner + 1); ++i) {
            const HexPos h = map.GetSpiralHex(col, row, 0, i);
            // A basin centred on column 0 reaches over the border, where GetCell gives null; those
            // hexes are passed over.
            if (HexCell* c = map.GetCell(h.col, h.row)) c->SetHeight(i < HexesWithinRadius(inner) ? floor : rim);
        }
    }
    HexMap map;
};

TEST_F(LiquidTest, SeaFillsAClosedBasinAndWetsItsRim)
{
    Basin(40, 40, 3, 20, 50);
    Cell(40, 40).SetHeight(45); // a rock in the basin stands dry above the sea
    map.floodDepth = 0;
    // Poured on the hex beside the rock, whose own ground at 45 already tops the level of 40.
    EXPECT_TRUE(map.FloodFromConsole(40, 39, LiquidType::Sea, 40));
    for (int i = 0; i < HexesWithinRadius(5); ++i) {
        const HexPos h = map.GetSpiralHex(40, 40, 0, i);
        const HexCell& c = Cell(h.col, h.row);
        // The rock, index 0, also carries the sea's type and level although its ground stands
        // higher. Ring 4, the rim, is in neither branch because the flood wets it; ring 5 must be
        // dry.
        if (i < HexesWithinRadius(3)) {
            EXPECT_EQ(c.Liquid(), LiquidType::Sea) << i;
            EXPECT_EQ(c.LiquidLevel(), 40) << i;
            EXPECT_FALSE(c.EdgeLiquid());
        } else if (i >= HexesWithinRadius(4)) {
            EXPECT_EQ(c.Liquid(), LiquidType::None) << i;
        }
    }
    // The surface is the higher of ground and sea: 40 over the floor at 20, but 45 on the rock.
    EXPECT_EQ(map.GetSurfaceLevel(40, 39), 40);
    EXPECT_EQ(map.GetSurfaceLevel(40, 40), 45);
    // The body counts its hexes; the marks are cleared again.
    map.floodDepth = 0;
    // The wet rim belongs to the body too, so the floor's hexes are only a lower bound for the
    // count.
    EXPECT_GE(map.MarkLiquidBody(40, 40), HexesWithinRadius(3));
    map.UnmarkLiquidBody(40, 40, false);
    for (int i = 0; i < map.GetHexCount(); ++i) ASSERT_FALSE(map.GetCells()[i].FloodMark());

    // Removing it with keep NONE takes every connected liquid.
    Cell(40, 45).SetLiquid(LiquidType::Swamp);
    // The swamp lies five hexes from the centre, against the wet rim, and its level of 70 clears
    // the ground at 60. The removal therefore has to pass from one liquid type into another.
    Cell(40, 45).SetLiquidLevel(70);
    EXPECT_TRUE(map.FloodFromConsole(40, 40, LiquidType::None, 0));
    for (int i = 0; i < map.GetHexCount(); ++i) ASSERT_EQ(map.GetCells()[i].Liquid(), LiquidType::None);
}

TEST_F(LiquidTest, FloodsReachingTheBorderBecomeEdgeWaterAndAreAdopted)
{
    Basin(0, 40, 3, 20, 50);
    EXPECT_TRUE(map.FloodFromConsole(1, 40, LiquidType::Swamp, 40));
    int wet = 0;
    for (int i = 0; i < map.GetHexCount(); ++i) {
        const HexCell& c = map.GetCells()[i];
        if (c.Liquid() == LiquidType::None) continue;
        ++wet;
        EXPECT_EQ(c.Liquid(), LiquidType::Swamp);
    }
    // The floor reaches three hexes either side of row 40, so its part of the border column is
    // rows 37 to 43.
    for (int r = 37; r <= 43; ++r) EXPECT_TRUE(Cell(0, r).EdgeLiquid()) << r;
    // Only columns 0 to 3 of the floor are on the map, with 7, 6, 5 and 4 hexes: 22 even without
    // the rim.
    EXPECT_GT(wet, 20);
    map.floodDepth = 0;
    // A body that reaches edge water gives -1 instead of a count; it is unmarked afterwards all
    // the same.
    EXPECT_EQ(map.MarkLiquidBody(1, 40), -1);
    map.UnmarkLiquidBody(1, 40, false);

    // A flood touching edge water takes its type and level.
    Cell(20, 20).SetHeight(20);
    Cell(20, 19).SetHeight(20);
    Cell(20, 19).SetLiquid(LiquidType::Sea);
    Cell(20, 19).SetLiquidLevel(30);
    Cell(20, 19).SetEdgeLiquid(true);
    // Tar at 45 is asked for, but the hex above holds edge sea at 30, so the new hex takes over
    // type, level and edge flag alike.
    EXPECT_TRUE(map.FloodFromConsole(20, 20, LiquidType::Tar, 45));
    EXPECT_EQ(Cell(20, 20).Liquid(), LiquidType::Sea);
    EXPECT_EQ(Cell(20, 20).LiquidLevel(), 30);
    EXPECT_TRUE(Cell(20, 20).EdgeLiquid());
}

TEST_F(LiquidTest, ConsoleRefusesBadTypesAndLevels)
{
    // The log must exist before the calls to catch their messages. Three calls are refused and two
    // lines are expected, so one refusal is silent.
    Log log;
    EXPECT_FALSE(map.FloodFromConsole(10, 10, LiquidType(6), 40));
    EXPECT_FALSE(map.FloodFromConsole(10, 10, LiquidType::Sea, 1001));
    EXPECT_FALSE(map.FloodFromConsole(-1, 10, LiquidType::Sea, 40));
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(Cell(10, 10).Liquid(), LiquidType::None);
}

TEST_F(LiquidTest, FloodFromRefusesOtherLiquidsAndRisesInsideABigBody)
{
    Basin(40, 40, 2, 20, 50);
    EXPECT_TRUE(map.FloodFromConsole(40, 40, LiquidType::Sea, 30));
    // Lava poured beside the sea is refused.
    const HexCoord beside = NeighbourOf(40, 37, 0); // beyond the wet rim
    // With its ground at 20 the hex lies well below the lava's level of 60, so the height is no
    // ground for refusal; the sea next to it is.
    Cell(beside.col, beside.row).SetHeight(20);
    EXPECT_FALSE(map.FloodFrom(beside.col, beside.row, LiquidType::Lava, 60));
    EXPECT_EQ(Cell(beside.col, beside.row).Liquid(), LiquidType::None);

    // Lava poured into a small dry basin runs over all of it, not just the
    // hex poured on.
    Basin(80, 80, 1, 20, 50);
    EXPECT_TRUE(map.FloodFrom(80, 80, LiquidType::Lava, 40));
    for (int i = 0; i < HexesWithinRadius(1); ++i) {
        const HexPos h = map.GetSpiralHex(80, 80, 0, i);
        EXPECT_EQ(Cell(h.col, h.row).Liquid(), LiquidType::Lava) << i;
        EXPECT_EQ(Cell(h.col, h.row).LiquidLevel(), 40) << i;
    }
    // Four hexes from the centre, beyond both the floor and the rim, nothing may arrive.
    EXPECT_EQ(Cell(80, 76).Liquid(), LiquidType::None);
    for (int i = 0; i < map.GetHexCount(); ++i) ASSERT_FALSE(map.GetCells()[i].FloodMark());
    EXPECT_FALSE(map.FloodFrom(80, 80, LiquidType::Lava, 10)); // under the ground
}

TEST_F(LiquidTest, ABodyJoinedBelowTheRunsEndIsStillOneBody)
{
    // (31, 30) touches (30, 30) only on its lower right; the hexes between
    // them are dry.
    for (const auto& [c, r] : {std::pair{30, 30}, {31, 30}}) {
        Cell(c, r).SetHeight(20);
        Cell(c, r).SetLiquid(LiquidType::Swamp);
        Cell(c, r).SetLiquidLevel(40);
    }
    // Pins down that direction 2 is the lower right link the test depends on.
    ASSERT_EQ(NeighbourOf(30, 30, 2), (HexCoord{31, 30}));
    map.floodDepth = 0;
    EXPECT_EQ(map.MarkLiquidBody(30, 30), 2);
    map.UnmarkLiquidBody(30, 30, false);
    EXPECT_FALSE(Cell(31, 30).FloodMark());
    // Removal has to cross the same single link as the marking did.
    EXPECT_TRUE(map.FloodFromConsole(30, 30, LiquidType::None, 0));
    EXPECT_EQ(Cell(31, 30).Liquid(), LiquidType::None);
}

TEST_F(LiquidTest, PoolsSinksAndHolding)
{
    Cell(20, 20).SetHeight(20);
    for (int d = 0; d < 6; ++d) {
        const HexCoord n = NeighbourOf(20, 20, d);
        // The neighbour at 12 is the lowest ground around, below the hex's own 20, and the pool
        // lies 5 under it: 12 - 5 = 7. At (50, 50) the hex's own 9 is the lowest, and 9 - 5 = 4 is
        // too low.
        Cell(n.col, n.row).SetHeight(d == 3 ? 12 : 30);
    }
    EXPECT_TRUE(map.PlacePool(20, 20, LiquidType::Tar));
    EXPECT_EQ(Cell(20, 20).LiquidLevel(), 7);
    // Placing the same liquid again succeeds; a different one on top of it is refused.
    EXPECT_TRUE(map.PlacePool(20, 20, LiquidType::Tar));
    EXPECT_FALSE(map.PlacePool(20, 20, LiquidType::Sea));
    Cell(50, 50).SetHeight(9);
    EXPECT_FALSE(map.PlacePool(50, 50, LiquidType::Tar)); // p = 4

    EXPECT_FALSE(map.CanEventSink(20, 20, LiquidType::Tar));
    EXPECT_TRUE(map.CanHoldLiquid(20, 20, LiquidType::Tar));
    EXPECT_FALSE(map.CanHoldLiquid(20, 22, LiquidType::Sea)); // two steps away
    // Three steps from the tar is far enough for another liquid.
    EXPECT_TRUE(map.CanHoldLiquid(20, 23, LiquidType::Sea));

    Cell(60, 60).SetHeight(30);
    Cell(60, 60).SetLiquid(LiquidType::WhiteFog);
    Cell(60, 60).SetLiquidLevel(50);
    // Fog does not raise the surface, so the ground at 30 counts; sea at the same level of 50
    // does.
    EXPECT_EQ(map.GetSurfaceLevel(60, 60), 30);
    Cell(60, 60).SetLiquid(LiquidType::Sea);
    EXPECT_EQ(map.GetSurfaceLevel(60, 60), 50);
    EXPECT_EQ(map.GetSurfaceLevel(-1, 0), 0);

    // A hidden liquid drains when no neighbour's liquid shows.
    Cell(60, 60).SetLiquidLevel(20);
    map.DrainHex(60, 60);
    EXPECT_EQ(Cell(60, 60).Liquid(), LiquidType::None);
}

// The plain recursion the converter must match, hex for hex and draw for draw.
void ReferenceConvert(HexMap& map, int col, int row, LiquidType type)
{
    // A branch ends off the map, on a dry hex or on one already of the wanted type. A converted
    // hex is left in one of the last two states, which is what stops the recursion.
    HexCell* c = map.GetCell(col, row);
    if (!c || c->Liquid() == LiquidType::None || c->Liquid() == type) return;
    if (c->Liquid() == LiquidType::Lava) {
        // Lava sets into ground at its own level give or take 2, so the level is read before it is
        // cleared below. Lava under the ground draws no random number; an extra draw would shift
        // the later ones.
        if (c->LiquidLevel() > c->Height())
            map.SetGroundHeight(col, row, c->LiquidLevel() + GameRandom(-2, 2), false, false, false, false);
        c->SetLiquidLevel(0);
        c->SetLiquid(LiquidType::None);
    } else {
        c->SetLiquid(type);
    }
    // The order of the directions decides the order of the draws, so it is part of what must
    // match.
    for (int d = 0; d < 6; ++d) {
        const HexCoord n = NeighbourOf(col, row, d);
        ReferenceConvert(map, n.col, n.row, type);
    }
}

TEST_F(LiquidTest, ConvertingABodyMatchesThePlainRecursion)
{
    HexMap reference;
    ASSERT_TRUE(reference.Create(2));
    for (HexMap* m : {&map, &reference}) {
        for (int i = 0; i < m->GetHexCount(); ++i) m->GetCells()[i].SetHeight(60);
        for (int i = 0; i < HexesWithinRadius(4); ++i) {
            const HexPos h = m->GetSpiralHex(30, 30, 0, i);
            HexCell* c = m->GetCell(h.col, h.row);
            c->SetHeight(10 + i % 7);
            c->SetLiquid(LiquidType::Lava);
            c->SetLiquidLevel(i % 5 == 0 ? 5 : 40); // some lava lies below the ground
        }
    }
    // Rebuilding the table before each run restarts the random numbers, so both maps draw the same
    // sequence.
    FreeGameRandomTable();
    BuildGameRandomTable();
    map.ConvertLiquidBody(30, 30, LiquidType::Sea);
    FreeGameRandomTable();
    BuildGameRandomTable();
    ReferenceConvert(reference, 30, 30, LiquidType::Sea);
    for (int i = 0; i < map.GetHexCount(); ++i) {
        ASSERT_EQ(map.GetCells()[i].Height(), reference.GetCells()[i].Height()) << i;
        ASSERT_EQ(map.GetCells()[i].Liquid(), LiquidType::None) << i;
    }
    // Lava at 40 with the lowest draw of -2 gives 38.
    EXPECT_GE(Cell(30, 31).Height(), 38);

    // A swamp body turns into sea at its own levels; a whole-map body
    // cannot overflow the walk.
    for (int i = 0; i < map.GetHexCount(); ++i) {
        map.GetCells()[i].SetLiquid(LiquidType::Swamp);
        map.GetCells()[i].SetLiquidLevel(i % 100);
    }
    // Many of these levels are below the ground at 60, and such hidden swamp must convert as well.
    map.ConvertLiquidBody(0, 0, LiquidType::Sea);
    for (int i = 0; i < map.GetHexCount(); ++i) {
        ASSERT_EQ(map.GetCells()[i].Liquid(), LiquidType::Sea);
        ASSERT_EQ(map.GetCells()[i].LiquidLevel(), i % 100);
    }
    FreeGameRandomTable();
}

} // namespace
