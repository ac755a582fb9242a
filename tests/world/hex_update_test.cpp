// The per-tick hex update: the scatter order of the visits, fire spreading
// downwind and dying in water, cooling lava, tipping buckets, growing plants,
// the resource ring buffers, magic stones, and two worlds that tick alike.
#include "core/game_random.h"
#include "map/hex_geometry.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "map/terrain_type_table.h"
#include "objects/object_type_id.h"
#include "objects/object_world_fixture.h"
#include "world/object_factory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace objworld;
using namespace testtypes;

constexpr int kFir = ToUnderlying(HexItemId::SwampTree);
constexpr int kBush = ToUnderlying(HexItemId::Bromeliad);

class HexUpdateTest : public ObjectWorldTest {
protected:
    void SetUp() override
    {
        ObjectWorldTest::SetUp();
        ObjectTypeTable& table = types->Table();
        for (int t : {125, 126, 140, 141, 146, 162, 165, 167}) {
            ObjectType& e = table.Type(t);
            e.TypeName[0] = 'E';
            e.Category = t == 125 ? 25 : 24;
            e.FootprintRadius = 0;
            e.HeightStoreys = 0;
            e.TypeFlags.Flammability = 0;
        }
        HexItemRecord& fir = table.HexItem(kFir);
        fir.ItemClass = 5;
        fir.ItemFlags = 2 | kHexItemChoppable;
        fir.FullAmount = 4;
        HexItemRecord& bush = table.HexItem(kBush);
        bush.ItemClass = 5;
        bush.ItemFlags = 1 | kHexItemChoppable;
        bush.FullAmount = 5;
        gs->mapRevealed = 1;  // no fog regrowth unless a test asks for it
        FreeGameRandomTable();
        BuildGameRandomTable();
    }
    void PutItem(int col, int row, int item, int amount = -1)
    {
        map.SetItem(HexPos{col, row, Cell(col, row).Height()}, item, -1);
        if (amount >= 0) Cell(col, row).SetItemAmount(amount);
    }
    // Puts the cursor on (col, row) and visits that hex alone.
    void VisitNow(int col, int row)
    {
        const int v = (row % 8) * 8 + col % 8;
        int entry = 0;
        while (map.updateOrder[entry] != v) ++entry;
        map.updateBlockColumn = col / 8 * 8;
        map.updateBlockRow = row / 8 * 8;
        map.updatePhase = ((entry - (col / 8) * (128 / 8) - row / 8) % 64 + 64) % 64;
        map.updateBudget = 1;
        map.UpdateHexes();
    }
    // Runs the update until it has visited (col, row) once more.
    void VisitOnce(int col, int row)
    {
        const int32_t budget = map.updateBudget;
        map.updateBudget = 1;
        for (int i = 0; i < 64 * 256; ++i) {
            map.UpdateHexes();
            if (map.updateBlockColumn == ((col / 8 * 8 + 8) % map.width) &&
                map.updateBlockRow == (col / 8 * 8 + 8 >= map.width ? (row / 8 * 8 + 8) % map.height : row / 8 * 8) &&
                map.updateOffsetColumn == col % 8 && map.updateOffsetRow == row % 8)
                break;
        }
        map.updateBudget = budget;
    }
};

TEST_F(HexUpdateTest, VisitsFollowTheScatterOrder)
{
    map.updateBudget = 1;
    map.UpdateHexes();
    EXPECT_EQ(map.updateOffsetColumn, 5);
    EXPECT_EQ(map.updateOffsetRow, 4);
    EXPECT_EQ(map.updateBlockColumn, 8);
    // A whole pass visits one hex of every block and starts the next phase.
    map.updateBudget = 128 * 128 / 64 - 1;
    map.UpdateHexes();
    EXPECT_EQ(map.updateBlockColumn, 0);
    EXPECT_EQ(map.updateBlockRow, 0);
    EXPECT_EQ(map.updatePhase, 1);
    // Block (0, 0) reaches its hex (0, 0) in phase 47.
    map.updatePhase = 47;
    map.updateBudget = 1;
    map.UpdateHexes();
    EXPECT_EQ(map.updateOffsetColumn, 0);
    EXPECT_EQ(map.updateOffsetRow, 0);
    map.updatePhase = 63;
    map.updateBlockColumn = 120;
    map.updateBlockRow = 120;
    map.UpdateHexes();
    EXPECT_EQ(map.updatePhase, 0) << "the phase wraps";
}

TEST_F(HexUpdateTest, FireSpreadsDownwindAndDiesInWater)
{
    // Lava ground lights every flammable hex around the downwind hex; with
    // wind 2 that is around the down-right neighbour, which
    // reaches two steps out. A hex next to an item fire already burning
    // counts as alight and is left alone.
    map.wind = HexDirection::Of(2);
    for (int i = 0; i < 37; ++i) {
        const HexPos p = map.GetSpiralHex(40, 40, 0, i);
        PutItem(p.col, p.row, kFir, 4);
    }
    Cell(40, 40).SetGround(ToUnderlying(GroundType::LavaHot));
    map.IgniteHex(40, 40, true);
    VisitOnce(40, 40);
    const HexCoord lee = NeighbourOf(40, 40, 2);
    for (int dir = 0; dir < 5; ++dir) {
        const HexCoord n = NeighbourOf(lee.col, lee.row, dir);
        EXPECT_EQ(Cell(n.col, n.row).Burning(), dir == 1 || dir == 3) << dir;
    }
    for (int dir : {0, 4, 5}) {
        const HexCoord upwind = NeighbourOf(40, 40, dir);
        EXPECT_FALSE(Cell(upwind.col, upwind.row).Burning()) << "nothing burns upwind";
    }

    // Fire under sea goes out and leaves the item burnt.
    PutItem(80, 80, kFir, 4);
    map.IgniteHex(80, 80, true);
    Cell(80, 80).SetLiquid(LiquidType::Sea);
    Cell(80, 80).SetLiquidLevel(Cell(80, 80).Height() + 5);
    VisitOnce(80, 80);
    EXPECT_FALSE(Cell(80, 80).Burning());
    EXPECT_FALSE(Cell(80, 80).ItemObject());
    EXPECT_TRUE(Cell(80, 80).Burnt());
}

TEST_F(HexUpdateTest, FireWithoutWindReachesOnlyTheNeighbours)
{
    map.wind = HexDirection::None();
    for (int i = 0; i < 19; ++i) {
        const HexPos p = map.GetSpiralHex(60, 60, 0, i);
        PutItem(p.col, p.row, kFir, 4);
        Cell(p.col, p.row).SetTarred(true);  // flammability 3: a draw above 2 lights it
    }
    map.IgniteHex(60, 60, true);
    // Its item object gone, nothing next door counts as alight.
    for (BaseObject* o = gs->objectList->First(); o; o = gs->objectList->Next(o))
        if (o->Type == ObjectTypeId::LyingItem) map.UnlinkObject(o);
    VisitOnce(60, 60);
    int burning = 0;
    for (int i = 1; i < 19; ++i) {
        const HexPos p = map.GetSpiralHex(60, 60, 0, i);
        if (!Cell(p.col, p.row).Burning()) continue;
        ++burning;
        EXPECT_LE(i, 6) << "only the six neighbours of a windless fire";
    }
    EXPECT_GT(burning, 0);
}

TEST_F(HexUpdateTest, AFireLightsANeighbourWhenItsDrawTimesTheFlammabilityExceedsSix)
{
    map.wind = HexDirection::None();
    struct Case {
        bool tarred;                 // flammability 3, else 2
        std::vector<int32_t> draws;  // for the firs in directions 0, 2 and 4
        std::vector<bool> lit;
    };
    // A draw of 3 lights a tarred fir (9) but not a bare one (6); 2 lights
    // neither, 4 both.
    const Case cases[] = {
        {true, {2, 3, 10}, {false, true, true}},
        {false, {3, 4, 0}, {false, true, false}},
        {true, {0, 4, 3}, {false, true, true}},
    };
    int col = 20;
    for (const Case& c : cases) {
        // Where the stream holds these three draws.
        uint32_t at = 0;
        for (; at < uint32_t(kGameRandomTableSize); ++at) {
            SetGameRandomPosition(at);
            bool same = true;
            for (int32_t want : c.draws) same = same && GameRandom(0, 10) == want;
            if (same) break;
        }
        ASSERT_LT(at, uint32_t(kGameRandomTableSize)) << "no such draws in the stream";
        // Firs on three neighbours no two of which touch, so that one's fire
        // does not count as already beside the next.
        for (int dir : {0, 2, 4}) {
            const HexCoord n = NeighbourOf(col, 60, dir);
            PutItem(n.col, n.row, kFir, 4);
            Cell(n.col, n.row).SetTarred(c.tarred);
        }
        PutItem(col, 60, kFir, 4);
        map.IgniteHex(col, 60, true);
        for (BaseObject* o = gs->objectList->First(); o; o = gs->objectList->Next(o))
            if (o->Type == ObjectTypeId::LyingItem) map.UnlinkObject(o);
        SetGameRandomPosition(at);
        VisitNow(col, 60);
        for (int i = 0; i < 3; ++i) {
            const HexCoord n = NeighbourOf(col, 60, 2 * i);
            EXPECT_EQ(Cell(n.col, n.row).Burning(), c.lit[size_t(i)])
                << (c.tarred ? "tarred" : "bare") << " fir in direction " << 2 * i << ", draw " << c.draws[size_t(i)];
        }
        col += 8;
    }
}

TEST_F(HexUpdateTest, LavaOnCoolingGroundSinksAway)
{
    HexCell& c = Cell(20, 20);
    c.SetGround(ToUnderlying(GroundType::Burnt));
    c.SetLavaCooling(true);
    c.SetLiquid(LiquidType::Lava);
    c.SetLiquidLevel(25);
    std::vector<int> levels;
    for (int i = 0; i < 4; ++i) {
        VisitOnce(20, 20);
        levels.push_back(c.LiquidLevel());
    }
    EXPECT_EQ(levels, (std::vector<int>{15, 5, 0, 0}));
    EXPECT_EQ(c.Liquid(), LiquidType::None);
    VisitOnce(20, 20);
    EXPECT_FALSE(c.LavaCooling()) << "no lava left to cool";
}

TEST_F(HexUpdateTest, PlantsGrowBackAndFullOnesDrawNothing)
{
    auto visitNow = [&](int col, int row) { VisitNow(col, row); };
    auto drawsOfVisit = [&](int col, int row) {
        FreeGameRandomTable();
        BuildGameRandomTable();
        std::vector<int> stream;
        for (int i = 0; i < 8; ++i) stream.push_back(GameRandom(0, 255));
        FreeGameRandomTable();
        BuildGameRandomTable();
        visitNow(col, row);
        const int next = GameRandom(0, 255);
        for (int i = 0; i < 8; ++i)
            if (stream[i] == next) return i;
        return -1;
    };
    PutItem(30, 30, kBush, 5);
    EXPECT_EQ(drawsOfVisit(30, 30), 0);
    EXPECT_EQ(Cell(30, 30).ItemAmount(), 5);
    PutItem(34, 30, kBush, 2);
    EXPECT_EQ(drawsOfVisit(34, 30), 1);

    // A burnt plant with amount left comes back with at most 2 (and no more
    // than it had); a burnt one with nothing left is gone.
    for (auto [amount, after] : {std::pair{1, 1}, std::pair{2, 2}, std::pair{3, 2}, std::pair{4, 2}}) {
        const int col = 40 + 2 * amount;
        PutItem(col, 50, kBush, amount);
        Cell(col, 50).SetBurnt(true);
        for (int i = 0; i < 40 && Cell(col, 50).Burnt(); ++i) VisitOnce(col, 50);
        EXPECT_FALSE(Cell(col, 50).Burnt()) << amount;
        EXPECT_EQ(Cell(col, 50).ItemAmount(), after) << amount;
    }
    PutItem(52, 50, kBush, 0);
    Cell(52, 50).SetBurnt(true);
    for (int i = 0; i < 40 && Cell(52, 50).Item() != HexItemId::None; ++i) VisitOnce(52, 50);
    EXPECT_EQ(Cell(52, 50).Item(), 0);
}

TEST_F(HexUpdateTest, ResourcesFillTheRingBuffers)
{
    PutItem(10, 10, 17);
    PutItem(12, 10, 25);
    PutItem(14, 10, 27);
    Cell(16, 10).SetGround(ToUnderlying(GroundType::Quarry));
    map.woodNext = 199;
    VisitOnce(10, 10);
    EXPECT_EQ(map.woodHexes[199], (HexPos{10, 10, 0}));
    EXPECT_EQ(map.woodNext, 0) << "the index wraps";
    VisitOnce(12, 10);
    VisitOnce(14, 10);
    VisitOnce(16, 10);
    EXPECT_EQ(map.boneHexes[0], (HexPos{12, 10, 0}));
    EXPECT_EQ(map.eggHexes[0], (HexPos{14, 10, 0}));
    EXPECT_EQ(map.quarryHexes[map.quarryNext - 1], (HexPos{16, 10, 0}));
}

TEST_F(HexUpdateTest, AMagicStoneGoesOffOnceForAnEnemy)
{
    const int h = Cell(40, 40).Height();
    map.SetItem(HexPos{40, 40, h}, 23, 3);
    auto* enemy = Make(kMan, 2, HexPos(40, 42, h));
    ASSERT_NE(enemy, nullptr);
    VisitOnce(40, 40);
    EXPECT_EQ(Cell(40, 40).Item(), 0) << "the stone is spent";
    EXPECT_GT(enemy->GetDamage(), 0);
    EXPECT_EQ(Cell(40, 40).Ground(), GroundType::Burnt);

    // A player-0 structure beside the stone ends the search: no blast.
    map.SetItem(HexPos{80, 80, h}, 23, 3);
    // Sector lists take new objects at the front: the hut is met first.
    auto* other = Make(kMan, 2, HexPos(81, 81, h));
    auto* hut = Make<StaticProbe>(kHut, 0, HexPos(80, 82, h));
    ASSERT_TRUE(hut && other);
    VisitOnce(80, 80);
    EXPECT_EQ(Cell(80, 80).Item(), 23);
}

TEST_F(HexUpdateTest, TwoWorldsTickingOneMapStayAlike)
{
    auto plant = [&] {
        for (int i = 0; i < map.GetHexCount(); i += 7) {
            const int col = i % 128, row = i / 128;
            PutItem(col, row, (i % 3) ? kBush : kFir, i % 5);
            if (i % 11 == 0) Cell(col, row).SetBurnt(true);
        }
        map.wind = HexDirection::Of(1);
        map.IgniteHex(64, 64, true);
    };
    auto run = [&] {
        FreeGameRandomTable();
        BuildGameRandomTable();
        for (int i = 0; i < map.GetHexCount(); ++i) map.GetCells()[i] = HexCell::NewGrass();
        map.updateBlockColumn = map.updateBlockRow = map.updatePhase = 0;
        plant();
        for (int tick = 0; tick < 300; ++tick) map.UpdateHexes();
        std::vector<uint32_t> cells;
        for (int i = 0; i < map.GetHexCount(); ++i) {
            const HexCell& c = map.GetCells()[i];
            cells.insert(cells.end(), {c.w0, c.w1 & 0x7fffffffu, c.w2 & 0xfu});
        }
        cells.push_back(uint32_t(GameRandom(0, 30000)));
        return cells;
    };
    const std::vector<uint32_t> first = run();
    EXPECT_EQ(run(), first);
}

}  // namespace
