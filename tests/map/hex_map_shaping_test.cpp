// Footprint writers and the terrain shaping services.
#include "core/game_random.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/map_hooks.h"
#include "map/placement_result_id.h"
#include "map/terrain_type_table.h"
#include "objects/object_type.h"
#include "objects/object_type_id.h"
#include "objects/object_type_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Gives each test a 128 x 128 map of level ground at height 30. A test that needs object types
// fills the table itself and makes it the global one.
class ShapingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetHexMapHooks(HexMapHooks{});
        ASSERT_TRUE(map.Create(2));
        for (int i = 0; i < map.GetHexCount(); ++i) map.GetCells()[i].SetHeight(30);
    }
    void TearDown() override
    {
        // The global pointer is cleared here because the fixture's own table is destroyed after
        // TearDown.
        SetObjectTypeTable(nullptr);
        delete GetTerrainTypeTable();
    }
    HexCell& Cell(int col, int row) { return *map.GetCell(col, row); }
    HexMap map;
    std::unique_ptr<ObjectTypeTable> types;
};

TEST_F(ShapingTest, FootprintWritersDropStoreysAboveFifteen)
{
    // Two storeys from height 40 take bits 1 and 2, which is 0x6. From height 560 the first takes
    // bit 15 and the second would be bit 16, so it is dropped and 0x8000 remains.
    map.SetLevelBits(60, 60, 40, 2);
    EXPECT_EQ(Cell(60, 60).Storeys(), 0x6u);
    map.SetLevelBits(61, 60, 560, 2);
    EXPECT_EQ(Cell(61, 60).Storeys(), 0x8000u);
    Cell(62, 60).SetItemBits(20);
    map.SetColumnMark(62, 60, true);
    // An item of -1 keeps what the hex has, here 20, while 0 takes the item away.
    map.SetLevelBitsAndItem(62, 60, 0, 1, -1);
    EXPECT_EQ(Cell(62, 60).Item(), 20);
    map.SetLevelBitsAndItem(62, 60, 0, 1, 0);
    EXPECT_EQ(Cell(62, 60).Item(), 0);
    EXPECT_TRUE(Cell(62, 60).FootprintStoreys());
    map.SetCellFlag31(63, 60, 0, 3);
    EXPECT_TRUE(Cell(63, 60).RaftHere());
    // A later call with other levels does not clear the flag once it is set.
    map.SetCellFlag31(63, 60, 1023, 0);
    EXPECT_TRUE(Cell(63, 60).RaftHere());
    EXPECT_TRUE((HexCoord{3, 4}).Differs(3, 5));
    EXPECT_FALSE((HexCoord{3, 4}).Differs(3, 4));
}

TEST_F(ShapingTest, RimSmoothingVariantsAndSettling)
{
    // The rim test looks only outward from the outer ring.
    Cell(40, 40).SetHeight(500);
    for (int i = 0; i < map.GetHexCount(); ++i) map.GetCells()[i].SetHeight(100);
    const HexCoord out = NeighbourOf(40, 38, 0); // just outside ring 2
    // A rise of 47 over the footprint height of 100 is still accepted and 48 is refused, so the
    // two heights mark both sides of the limit.
    Cell(out.col, out.row).SetHeight(147);
    Cell(40, 40).SetHeight(500);                  // inside: not looked at
    EXPECT_TRUE(map.CheckFootprintRim(40, 40, 100, 2, false));
    Cell(out.col, out.row).SetHeight(148);
    EXPECT_FALSE(map.CheckFootprintRim(40, 40, 100, 2, false));
    EXPECT_FALSE(map.CheckFootprintRim(1, 1, 100, 2, false)) << "the rim leaves the map";

    // The smoothing has real work here: the 500 at (40, 40) stands among hexes of 100 and may be
    // at most 150 afterwards.
    map.SmoothHeights();
    for (int c = 0; c < 128; ++c) {
        for (int r = 0; r < 128; ++r) {
            for (int d = 0; d < 6; ++d) {
                const HexCoord n = NeighbourOf(c, r, d);
                // Ground beyond the map counts as height 0, so a hex on the edge may be at most 50
                // high.
                const HexCell* nc = map.GetCell(n.col, n.row);
                ASSERT_LE(Cell(c, r).Height(), (nc ? nc->Height() : 0) + 50) << c << "," << r;
            }
        }
    }

    for (int i = 0; i < map.GetHexCount(); ++i) map.GetCells()[i].SetGround(i % 2 ? ToUnderlying(GroundType::Grass) : ToUnderlying(GroundType::Sand));
    // Rebuilding the table starts the random sequence again. It is done before the shuffle and
    // before the check, so that both draw the same numbers.
    FreeGameRandomTable();
    BuildGameRandomTable();
    map.ShuffleGroundVariants(ToUnderlying(GroundType::Grass));
    FreeGameRandomTable();
    BuildGameRandomTable();
    for (int i = 1; i < map.GetHexCount(); i += 2) {
        // Replays one draw for each odd hex in index order, which holds only if the sand hexes
        // between them draw nothing. 1 to 4 give variant 0, 5 and 6 give 1, 7 and 8 give 2, and 9
        // to 12 give 3.
        const int d = GameRandom(1, 12);
        ASSERT_EQ(map.GetCells()[i].GroundVariant(), d <= 4 ? 0 : d <= 6 ? 1 : d <= 8 ? 2 : 3) << i;
    }
    FreeGameRandomTable();

    // No liquid is set on this hex, so its level must go back to 0. The sea hex below has its
    // ground at 10 and its level at 90 inside a ring of 40, and ends at the ring's height, not at
    // its own ground.
    Cell(20, 20).SetLiquidLevel(30);
    Cell(30, 30).SetLiquid(LiquidType::Sea);
    Cell(30, 30).SetLiquidLevel(90);
    Cell(30, 30).SetHeight(10);
    for (int d = 0; d < 6; ++d) {
        const HexCoord n = NeighbourOf(30, 30, d);
        Cell(n.col, n.row).SetHeight(40);
    }
    EXPECT_FALSE(map.SettleLiquids(false));
    EXPECT_EQ(Cell(20, 20).LiquidLevel(), 0);
    EXPECT_EQ(Cell(30, 30).LiquidLevel(), 40) << "a lone sea hex sinks to its neighbours' ground";
}

TEST_F(ShapingTest, StructuresAreLevelledToTheirRing)
{
    types = std::make_unique<ObjectTypeTable>();
    SetObjectTypeTable(types.get());
    ObjectType& hut = types->Type(ObjectTypeId::SaurianCarver);
    hut.Category = 12;
    hut.FootprintRadius = 1;
    hut.MovementClass = 7;
    // The spiral starts at the centre, so the first 7 indices are the footprint, at heights 60 to
    // 66, and 7 to 18 are the ring around it, half at 74 and half at 75. The result of 74 is none
    // of the footprint's own heights, so it must come from the ring.
    for (int i = 0; i < HexesWithinRadius(2); ++i) {
        const HexPos h = map.GetSpiralHex(60, 60, 0, i);
        Cell(h.col, h.row).SetHeight(i < HexesWithinRadius(1) ? 60 + i : (i % 2 ? 74 : 75));
    }
    map.PrecomputeShading();
    ASSERT_NE(map.CanPlaceObject(60, 60, 60, 45, 0, false, false), PlacementResultId::Refused);
    EXPECT_TRUE(map.LevelFootprint(HexPos(60, 60, 60), 45));
    for (int i = 0; i < HexesWithinRadius(1); ++i) {
        const HexPos h = map.GetSpiralHex(60, 60, 0, i);
        EXPECT_EQ(Cell(h.col, h.row).Height(), 74) << i;
    }
    types->Type(ObjectTypeId::NeanderthalArmory).Category = 23; // walls, roads and trenches stay as they are
    // The hexes around are still at 30, so levelling this one to them would show. The call answers
    // true although it changes nothing.
    Cell(80, 80).SetHeight(90);
    EXPECT_TRUE(map.LevelFootprint(HexPos(80, 80, 90), 46));
    EXPECT_EQ(Cell(80, 80).Height(), 90);
}

TEST_F(ShapingTest, RebuildingOccupancyGivesBackTheSameStoreys)
{
    types = std::make_unique<ObjectTypeTable>();
    SetObjectTypeTable(types.get());
    // The two records spread differently, so the rebuild has to work out each footprint from the
    // item's own record and not from one fixed shape.
    HexItemRecord& tree = types->HexItem(35);
    tree.ItemRadius = 2;
    tree.ItemStoreys = 3;
    tree.ItemSpread = 2;
    HexItemRecord& wall = types->HexItem(58);
    wall.ItemRadius = 1;
    wall.ItemStoreys = 2;
    map.SetItem(HexPos(70, 70, 0), 35, -1);
    map.SetItem(HexPos(90, 70, 0), 58, 2);
    map.SetItem(HexPos(90, 71, 0), 58, 2);
    map.SetItem(HexPos(60, 90, 0), 20, -1);
    // A copy by value, taken before the rebuild overwrites the cells it is compared with.
    std::vector<HexCell> before(map.GetCells(), map.GetCells() + map.GetHexCount());
    map.RebuildOccupancy();
    for (int i = 0; i < map.GetHexCount(); ++i) {
        ASSERT_EQ(map.GetCells()[i].Storeys(), before[size_t(i)].Storeys()) << i;
        ASSERT_EQ(map.GetCells()[i].FootprintStoreys(), before[size_t(i)].FootprintStoreys()) << i;
        ASSERT_EQ(map.GetCells()[i].Item(), before[size_t(i)].Item()) << i;
    }
    // The walls at rows 70 and 71 of this column touch, and their join has to survive the rebuild
    // as well.
    EXPECT_TRUE(Cell(90, 71).WallJoinUp());
}

// The relaxation the map once ran, pass after pass until nothing changed:
// the smoothing must leave exactly what it left.
void SmoothByPasses(std::vector<HexCell>& cells, int32_t width, int32_t height)
{
    auto at = [&](int32_t c, int32_t r) -> HexCell* {
        return c >= 0 && c < width && r >= 0 && r < height ? &cells[size_t(r) * size_t(width) + size_t(c)] : nullptr;
    };
    // A pass lowers hexes in place, so later hexes already see the new heights. Heights only go
    // down and the loop ends when every hex keeps the rule, so the order of the visits does not
    // alter the final map.
    for (bool changed = true; changed;) {
        changed = false;
        for (int32_t c = 0; c < width; ++c) {
            for (int32_t r = 0; r < height; ++r) {
                HexCell* self = at(c, r);
                for (int dir = 0; dir < 6; ++dir) {
                    const HexCoord nb = NeighbourOf(c, r, dir);
                    const HexCell* n = at(nb.col, nb.row);
                    const int32_t nh = n ? n->Height() : 0;
                    // Strictly more than 50 above the neighbour: a hex exactly 50 higher stays.
                    // The height is read again for each direction, so the lowest neighbour
                    // decides.
                    if (nh + 50 < self->Height()) {
                        self->SetHeight(nh + 50);
                        changed = true;
                    }
                }
            }
        }
    }
}

// Rolling ground of 20 to 50 that keeps the smoothing rule everywhere, and
// the lowest of its heights around a hex.
int32_t Rolling(int32_t c, int32_t r) { return 20 + (c * 7 + r * 3) % 31; }

int32_t LowestRollingAround(int32_t c, int32_t r)
{
    // Starts above anything Rolling returns, so the first neighbour replaces it. Neighbours are
    // not checked against the map's edge, so the hex asked for should be an inner one.
    int32_t lowest = 1023;
    for (int dir = 0; dir < 6; ++dir) {
        const HexCoord n = NeighbourOf(c, r, dir);
        lowest = std::min(lowest, Rolling(n.col, n.row));
    }
    return lowest;
}

TEST_F(ShapingTest, SmoothingLeavesWhatRepeatedPassesLeft)
{
    using Fill = int32_t (*)(std::mt19937&, int32_t, int32_t);
    // The heights come from plain function pointers, so the lambdas capture nothing and get the
    // generator as an argument. The last field tells whether smoothing has to change the map at
    // all.
    const struct {
        const char* name;
        int sizeCode;
        Fill height;
        bool lowers;
    } cases[] = {
        {"spikes", 2, [](std::mt19937& g, int32_t, int32_t) { return int32_t(g() % 1024); }, true},
        {"spikes on a large map", 3, [](std::mt19937& g, int32_t, int32_t) { return int32_t(g() % 1024); }, true},
        {"a plateau with pits", 2, [](std::mt19937& g, int32_t, int32_t) { return g() % 97 == 0 ? 0 : 1000; }, true},
        {"terraces", 2,
         [](std::mt19937& g, int32_t c, int32_t r) { return int32_t(((c / 9 + r / 7) * 131 + g() % 40) % 1024); }, true},
        {"gentle slopes", 2, [](std::mt19937& g, int32_t c, int32_t r) { return int32_t(30 + (c + r) % 45 + g() % 3); },
         true},
        {"one peak", 3, [](std::mt19937&, int32_t c, int32_t r) { return c == 100 && r == 77 ? 1023 : 20; }, true},
        {"rolling ground", 2, [](std::mt19937&, int32_t c, int32_t r) { return Rolling(c, r); }, false},
        {"rolling ground on a large map", 3, [](std::mt19937&, int32_t c, int32_t r) { return Rolling(c, r); }, false},
        {"a hex a step above its lowest neighbour", 2,
         [](std::mt19937&, int32_t c, int32_t r) {
             // The limit itself: with a lowest neighbour of 25, for example, the hex is 75 and
             // must stay. The next case makes it 76, which has to fall by one.
             return c == 41 && r == 40 ? LowestRollingAround(c, r) + 50 : Rolling(c, r);
         },
         false},
        {"a hex one more than a step above its lowest neighbour", 2,
         [](std::mt19937&, int32_t c, int32_t r) {
             return c == 41 && r == 40 ? LowestRollingAround(c, r) + 51 : Rolling(c, r);
         },
         true},
        {"a hex below its neighbours by one more than a step", 2,
         [](std::mt19937&, int32_t c, int32_t r) {
             // Here the low hex causes the change: with 0 in the middle, each of the six hexes at
             // 51 must come down to 50.
             const bool beside = HexDistance(c, r, 70, 33) == 1;
             return c == 70 && r == 33 ? 0 : beside ? 51 : Rolling(c, r);
         },
         true},
        {"an edge hex above a step", 2,
         [](std::mt19937&, int32_t c, int32_t r) { return c == 0 && r == 60 ? 51 : Rolling(c, r); }, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        HexMap m;
        ASSERT_TRUE(m.Create(k.sizeCode));
        // The seed follows from the name and may differ between standard libraries. That does no
        // harm, as both results start from the same filled map.
        std::mt19937 random(std::hash<std::string>{}(k.name) & 0xffff);
        for (int32_t r = 0; r < m.height; ++r)
            for (int32_t c = 0; c < m.width; ++c) m.GetCell(c, r)->SetHeight(k.height(random, c, r));
        const std::vector<HexCell> before(m.GetCells(), m.GetCells() + m.GetHexCount());
        std::vector<HexCell> expected = before;
        SmoothByPasses(expected, m.width, m.height);
        m.SmoothHeights();
        // Compares whole cells and not just heights, so the smoothing must leave everything else
        // in a cell untouched too.
        ASSERT_EQ(std::memcmp(expected.data(), m.GetCells(), expected.size() * sizeof(HexCell)), 0);
        // The maps with hexes to lower show that the comparison is not of
        // two untouched maps; the others are left as they were.
        EXPECT_EQ(std::memcmp(before.data(), expected.data(), expected.size() * sizeof(HexCell)) != 0, k.lowers);
    }
}

} // namespace
