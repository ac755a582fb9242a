// Job work, footprints, exploration, plan markers and raft boarding of the
// stat-bearing objects.
#include "object_world_fixture.h"

#include "core/game_random.h"
#include "objects/activity_id.h"
#include "objects/object_type_id.h"
#include "objects/task_code_id.h"
#include "world/technology_table.h"

#include <random>
#include <vector>

using namespace objworld;
using testtypes::kMan;

namespace {

constexpr int kSwarm = ToUnderlying(ObjectTypeId::BeeSwarm);
constexpr int kHive = ToUnderlying(ObjectTypeId::BeeHive);
constexpr int kIdol = ToUnderlying(ObjectTypeId::RockIdol);
constexpr int kStoreyBuilding = 70;  // category 11, radius 2, two storeys

// Each test starts from the same patched type table, and several tests then change a row further
// for their own case, so the values set here are defaults and not fixed facts.
class JobWorkTest : public ObjectWorldTest {
protected:
    void SetUp() override
    {
        ObjectWorldTest::SetUp();
        ObjectTypeTable& t = types->Table();
        ObjectType& b = t.Type(kStoreyBuilding);
        b.Category = 11;
        b.FootprintRadius = 2;
        b.HeightStoreys = 2;
        b.MovementClass = 2;
        ObjectType& hive = t.Type(kHive);
        hive.Category = 13;
        hive.MovementClass = 2;
        t.Type(kSwarm).Category = 6;
        ObjectType& idol = t.Type(kIdol);
        idol.Category = 17;
        idol.MovementClass = 2;
        t.Type(kPlannedSite).Category = 26;
        t.Type(ObjectTypeId::MarkerPost).Category = 26;
        t.Type(testtypes::kRaft).MovementClass = 13;
        t.Type(testtypes::kRaft).HeightStoreys = 0;
    }

    // Making an object may already have marked the map, so tests call this after Make and before
    // their own PlaceFootprint, to be sure that the marks they read come from that call. It resets
    // storey bits, the footprint flag and the item on each cell, and leaves the item amount alone.
    void ForgetFootprints()
    {
        for (int32_t i = 0; i < map.hexCount; ++i) {
            map.cells[i].SetStoreys(0);
            map.cells[i].SetFootprintStoreys(false);
            map.cells[i].SetItemBits(0);
        }
    }

    // Walks the whole object list. Objects flagged kObjDeleted can still be linked there, so they
    // are skipped and do not count as alive.
    int CountOfType(int type)
    {
        int n = 0;
        for (BaseObject* o = gs->objectList->First(); o; o = gs->objectList->Next(o))
            if (o->Type == type && !o->HasObjectFlag(kObjDeleted)) ++n;
        return n;
    }
};

// ---- footprints ----

TEST_F(JobWorkTest, AFootprintPlacedAndRemovedLeavesOtherStoreysIntact)
{
    auto* house = Make<StaticObject>(kStoreyBuilding, 1, HexPos(40, 40, 72), true);
    ASSERT_NE(house, nullptr);
    ForgetFootprints();
    // The level decides which storey bits are filled. The expectations fit 36 levels to a storey:
    // 72 / 36 = 2, so a two-storey building takes storeys 2 and 3, which are the bits 0b1100.
    house->SetHexPosition(40, 40, 72);
    // Another object's storey 0 on one of the cells.
    Cell(40, 41).SetStoreys(1u);

    // The pair (true, false) puts a footprint down and (false, true) takes it up again; these
    // tests use no other combination.
    house->PlaceFootprint(true, false);
    int marked = 0;
    // The scan is wider than the footprint, so marks that spill over its border are caught too.
    for (int c = 36; c <= 44; ++c)
        for (int r = 36; r <= 44; ++r) {
            const HexCell& cell = Cell(c, r);
            // FootprintRadius counts the centre hex as 1, so radius 2 reaches hexes at distance 0
            // and 1: 1 + 6 = 7 cells, the total checked below.
            const bool inside = HexDistance(40, 40, c, r) <= 1;
            if (!inside) {
                EXPECT_EQ(cell.Storeys() & ~1u, 0u) << c << "," << r;
                continue;
            }
            ++marked;
            EXPECT_EQ(cell.Storeys() & 0b1100u, 0b1100u) << c << "," << r;  // storeys 2 and 3
            EXPECT_TRUE(cell.FootprintStoreys());
            // A building shows in the item field as its category plus 52, here 11 + 52 = 63.
            EXPECT_EQ(cell.Item(), 11 + 52);
        }
    EXPECT_EQ(marked, 7);

    house->PlaceFootprint(false, true);
    for (int c = 38; c <= 42; ++c)
        for (int r = 38; r <= 42; ++r) {
            EXPECT_FALSE(Cell(c, r).FootprintStoreys());
            EXPECT_EQ(Cell(c, r).Item(), 0);
        }
    // Removal must clear just the storeys that the house itself filled. Bit 0 on this cell was set
    // for another object and has to survive, while the centre cell, which had no other user, goes
    // back to 0.
    EXPECT_EQ(Cell(40, 41).Storeys(), 1u);
    EXPECT_EQ(Cell(40, 40).Storeys(), 0u);
}

TEST_F(JobWorkTest, FootprintEdgeCases)
{
    // High up (storey 16) no storey bit, but the blocker bit still.
    auto* tower = Make<StaticObject>(kStoreyBuilding, 1, HexPos(20, 20, 0), true);
    ASSERT_NE(tower, nullptr);
    ForgetFootprints();
    // By the same scale as above, 600 / 36 gives storey 16. The height is cut to one storey next,
    // so storey 16 is the whole of what the tower could fill.
    tower->SetHexPosition(20, 20, 600);
    types->Table().Type(kStoreyBuilding).HeightStoreys = 1;
    tower->PlaceFootprint(true, false);
    EXPECT_EQ(Cell(20, 20).Storeys(), 0u);
    EXPECT_TRUE(Cell(20, 20).FootprintStoreys());

    // A walker flattens a fern under it; a structure does not.
    ObjectType& man = types->Table().Type(kMan);
    man.HeightStoreys = 1;
    auto* walker = Make<AnimateObject>(kMan, 1, HexPos(60, 60, 0));
    ASSERT_NE(walker, nullptr);
    Cell(60, 60).SetItemBits(50);
    Cell(60, 60).SetItemAmount(3);
    walker->SetStation(60, 60, walker->HexPosition.level);
    walker->PlaceFootprint(true, false);
    // Flattening empties the amount but keeps the item number, so the cell still reads as item 50
    // with nothing left on it.
    EXPECT_EQ(Cell(60, 60).ItemAmount(), 0);
    EXPECT_EQ(Cell(60, 60).Item(), 50);

    // A raft under construction fills one storey; finished, only its raft bit.
    ObjectType& raftType = types->Table().Type(testtypes::kRaft);
    // The raft counts as under construction while DeliveredStone is below StoneNeeded. It starts
    // short of the 2 set here, and becomes finished once the test sets DeliveredStone to 2.
    raftType.StoneNeeded = 2;
    Flood(80, 80);
    auto* raft = Make<AnimateObject>(testtypes::kRaft, 1, HexPos(80, 80, 0));
    ASSERT_NE(raft, nullptr);
    ForgetFootprints();
    raft->SetStation(80, 80, 0);
    raft->PlaceFootprint(true, false);
    // SetUp gave the raft type a height of 0 storeys, so the one storey seen here comes from its
    // unfinished state. At level 0 that is storey 0, bit value 1.
    EXPECT_EQ(Cell(80, 80).Storeys(), 1u);
    EXPECT_TRUE(Cell(80, 80).RaftHere());
    // The footprint is taken up before the stone is delivered, so that removal sees the raft in
    // the same state as placement did. The second placement then starts on a cell without the
    // construction storey.
    raft->PlaceFootprint(false, true);
    raft->DeliveredStone = 2;
    raft->PlaceFootprint(true, false);
    EXPECT_EQ(Cell(80, 80).Storeys(), 0u);
    EXPECT_TRUE(Cell(80, 80).RaftHere());
}

TEST_F(JobWorkTest, AFootprintCoversTheHexesWithinItsRadiusOnEvenAndOddColumnsAndAtTheEdges)
{
    // Radius 3 reaches distance 2, which is 1 + 6 + 12 = 19 hexes when none of them falls off the
    // map.
    types->Table().Type(kStoreyBuilding).FootprintRadius = 3;
    auto* house = Make<StaticObject>(kStoreyBuilding, 1, HexPos(40, 40, 72), true);
    ASSERT_NE(house, nullptr);
    struct Case {
        int col, row;
    };
    // Neighbouring hexes are offset differently in even and odd columns, so both kinds appear, in
    // the open and along the map's borders.
    for (const Case at : {Case{40, 40}, Case{41, 40}, Case{0, 0}, Case{1, 127}, Case{127, 64}, Case{126, 1}}) {
        ForgetFootprints();
        house->SetHexPosition(at.col, at.row, 72);
        house->PlaceFootprint(true, false);
        // The whole map is compared, not just the surroundings, so a footprint that wrapped round
        // from one border to the opposite one would fail here.
        for (int c = 0; c < map.width; ++c)
            for (int r = 0; r < map.height; ++r) {
                const bool inside = HexDistance(at.col, at.row, c, r) <= 2;
                ASSERT_EQ(Cell(c, r).FootprintStoreys(), inside) << at.col << "," << at.row << " at " << c << "," << r;
            }
        house->PlaceFootprint(false, true);
        for (int c = 0; c < map.width; ++c)
            for (int r = 0; r < map.height; ++r)
                ASSERT_FALSE(Cell(c, r).FootprintStoreys()) << at.col << "," << at.row << " at " << c << "," << r;
    }
}

// ---- exploration ----

TEST_F(JobWorkTest, ExplorationCoversTheSightDiscAndItsRim)
{
    // Counts the hexes that one player has explored over the whole map, so stray hexes far from
    // the scout change the total as well.
    auto count = [&](int player) {
        int n = 0;
        for (int c = 0; c < map.width; ++c)
            for (int r = 0; r < map.height; ++r) n += map.IsExploredBy(c, r, player) ? 1 : 0;
        return n;
    };
    ObjectType& man = types->Table().Type(kMan);
    man.HeightStoreys = 0;
    auto* scout = Make<AnimateObject>(kMan, 4, HexPos(60, 60, 0));
    ASSERT_NE(scout, nullptr);
    scout->SetHexPosition(60, 60, 0);
    for (int32_t i = 0; i < map.hexCount; ++i) map.cells[i].SetExploredMask(0);
    // The masks were written straight into the cells, so the explored counts kept per block have
    // to be rebuilt before the next exploration relies on them.
    map.RecountExploredBlocks();
    scout->Smarts = 2;  // sight 2
    scout->ExploreAround(false);
    // A disc of sight 2 holds 1 + 6 + 12 = 19 hexes.
    EXPECT_EQ(count(4), 19);
    for (int32_t i = 0; i < map.hexCount; ++i) map.cells[i].SetExploredMask(0);
    map.RecountExploredBlocks();
    scout->Smarts = 3;
    scout->ExploreRim(false);
    // The rim is the two outermost rings of the sight disc. A ring at distance d has 6 * d hexes,
    // so sight 3 gives rings 2 and 3 with 12 + 18 = 30, and the scout's own hex stays unknown.
    EXPECT_EQ(count(4), 12 + 18);
    EXPECT_FALSE(map.IsExploredBy(60, 60, 4));
    // What the players either side of it have explored is no help to it.
    for (int32_t i = 0; i < map.hexCount; ++i) map.cells[i].SetExploredMask((1u << 2) | (1u << 4));
    map.RecountExploredBlocks();
    scout->Smarts = 2;
    scout->ExploreAround(false);
    EXPECT_EQ(count(4), 19);
    // Player p owns bit p - 1 of the mask, so bits 2 and 4 set above belong to players 3 and 5.
    // Their full counts also show that exploring for player 4 leaves the other bits in place.
    EXPECT_EQ(count(3), map.hexCount);
    EXPECT_EQ(count(5), map.hexCount);

    // A raft explores nothing unless asked explicitly.
    Flood(20, 20);
    auto* raft = Make<AnimateObject>(testtypes::kRaft, 5, HexPos(20, 20, 0));
    ASSERT_NE(raft, nullptr);
    for (int32_t i = 0; i < map.hexCount; ++i) map.cells[i].SetExploredMask(0);
    map.RecountExploredBlocks();
    raft->ExploreAround(false);
    EXPECT_EQ(count(5), 0);
    raft->ExploreAround(true);
    EXPECT_GT(count(5), 0);
}

TEST_F(JobWorkTest, ARimInKnownCountryExploresOnlyItsOneUnknownHex)
{
    // Everything explored by the scout's owner but one hex: the rim explores
    // that hex exactly when it lies on one of the rim's two rings, whether
    // the rest of its blocks are known or not.
    ObjectType& man = types->Table().Type(kMan);
    man.HeightStoreys = 0;
    auto* scout = Make<AnimateObject>(kMan, 4, HexPos(60, 60, 0));
    ASSERT_NE(scout, nullptr);
    scout->SetHexPosition(60, 60, 0);
    scout->Smarts = 6;  // sight 6: the rim is rings 5 and 6
    struct Case {
        const char* name;
        HexCoord hole;
        bool explored;
    };
    // Rows shift by half a hex per column, so six columns across allow three rows for free. Hex
    // (66, 57) is therefore at distance 6, while (66, 54) is three rows further, at distance 9,
    // although it lies in the same bounding box.
    const Case cases[] = {
        {"outer ring, straight up", {60, 54}, true},
        {"outer ring, a corner column", {66, 57}, true},
        {"inner ring", {60, 65}, true},
        {"inside the rim", {60, 56}, false},
        {"the scout's own hex", {60, 60}, false},
        {"a corner of the box, beyond the rim", {66, 54}, false},
        {"just outside the box", {67, 60}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int32_t i = 0; i < map.hexCount; ++i) map.cells[i].SetExploredMask(0xff);
        map.RecountExploredBlocks();
        // Mask 0xff makes the map known to all eight players, and the hole is then opened for
        // player 4 alone. No recount follows, so UnexploreHex has to keep the block counts right
        // by itself.
        map.UnexploreHex(c.hole.col, c.hole.row, 4);
        ASSERT_FALSE(map.IsExploredBy(c.hole.col, c.hole.row, 4));
        scout->ExploreRim(false);
        EXPECT_EQ(map.IsExploredBy(c.hole.col, c.hole.row, 4) != 0, c.explored);
        // Checks the table against the geometry: a hole should be explored exactly when its
        // distance from the scout is 5 or 6.
        EXPECT_EQ(HexDistance(60, 60, c.hole.col, c.hole.row) >= 5 && HexDistance(60, 60, c.hole.col, c.hole.row) <= 6,
                  c.explored);
        // With the hole left open the whole map is known again once it is explored.
        map.ExploreHex(c.hole.col, c.hole.row, 4, false);
        // This holds only if the block counts agree with the cells. Where the rim has already
        // explored the hole, the ExploreHex call above is a repeat and must not count that hex
        // twice.
        EXPECT_TRUE(map.IsBoxExploredBy(0, 0, map.width - 1, map.height - 1, 4));
    }
}

// A rim over country explored block by block: whole blocks, empty ones and
// ones with scattered holes, around a scout in the open and one by the map's
// corner whose rings run off the map. The rim explores exactly the unknown
// hexes of its two rings, whichever blocks they lie in, and nothing else.
TEST_F(JobWorkTest, ARimOverMixedBlocksExploresExactlyItsTwoRings)
{
    ObjectType& man = types->Table().Type(kMan);
    man.HeightStoreys = 0;
    const HexCoord places[] = {{60, 60}, {2, 3}};
    // A fixed seed and plain remainders, in place of a library distribution, give the same layouts
    // on each run and platform, so a failing layout number can be reproduced.
    std::mt19937 random(77);
    auto* scout = Make<AnimateObject>(kMan, 4, HexPos(60, 60, 0));
    ASSERT_NE(scout, nullptr);
    scout->Smarts = 6;  // sight 6: the rim is rings 5 and 6
    for (const HexCoord place : places) {
        scout->SetHexPosition(place.col, place.row, 0);
        for (int layout = 0; layout < 24; ++layout) {
            SCOPED_TRACE(testing::Message() << "scout at " << place.col << "," << place.row << ", layout " << layout);
            // Each 8 x 8 block is whole, empty or speckled, at random.
            std::vector<int> kinds(size_t((map.width / 8 + 1) * (map.height / 8 + 1)));
            // Kind 0 is a whole block, 1 an empty one and 2 a speckled one. The table has one
            // spare column and row for maps whose sides are not multiples of 8.
            for (int& kind : kinds) kind = int(random() % 3);
            std::vector<bool> before(size_t(map.width * map.height));
            for (int c = 0; c < map.width; ++c)
                for (int r = 0; r < map.height; ++r) {
                    // The row stride must match the size of the table, spare column included. On a
                    // map 128 wide, hex (60, 60) is in block 7, 7 and so at index 7 + 7 * 17 =
                    // 126.
                    const int kind = kinds[size_t(c / 8 + (r / 8) * (map.width / 8 + 1))];
                    // In a speckled block about three hexes in four are known. The second draw
                    // happens for those blocks alone, as the && skips it for the others.
                    const bool known = kind == 0 || (kind == 2 && random() % 4 != 0);
                    Cell(c, r).SetExploredMask(known ? (1u << 3) : 0);
                    // The state is copied because ExploreRim changes the masks, and the check
                    // below needs to know what was explored beforehand.
                    before[size_t(c + r * map.width)] = known;
                }
            map.RecountExploredBlocks();
            scout->ExploreRim(false);
            for (int c = 0; c < map.width; ++c)
                for (int r = 0; r < map.height; ++r) {
                    const int32_t d = HexDistance(place.col, place.row, c, r);
                    // Nothing may be lost and nothing gained outside rings 5 and 6. For the scout
                    // at (2, 3) the parts of the rings beyond the border simply never come up in
                    // this loop.
                    const bool expected = before[size_t(c + r * map.width)] || d == 5 || d == 6;
                    ASSERT_EQ(map.IsExploredBy(c, r, 4) != 0, expected) << "hex " << c << "," << r;
                }
        }
    }
}

// ---- job work ----

TEST_F(JobWorkTest, AResearcherAtACampfireCompletesTheTribesResearch)
{
    auto* fire = Make<StaticObject>(testtypes::kCampfire, 1, HexPos(40, 40, 0));
    auto* sage = Make<AnimateObject>(kMan, 1, HexPos(42, 40, 0));
    ASSERT_TRUE(fire && sage);
    fire->CurrentAction = 23;
    ASSERT_EQ(fire->GetState(true), 23);
    Tribe& tribe = *gs->GetTribe(1);
    tribe.SetResearchCategory(0);
    const int32_t tech = tribe.GetCurrentResearch();
    ASSERT_GT(tech, 0);
    const int32_t cost = gs->technology->GetCost(tech, 1);
    const int32_t levelBefore = gs->technology->GetLevel(tech, 1);
    // A technology may end up owned or may rise by a level, so either change counts as completion.
    auto completed = [&] { return gs->technology->IsOwned(1, tech) || gs->technology->GetLevel(tech, 1) > levelBefore; };
    ASSERT_GT(cost, 1);
    sage->TaskTarget = fire;
    sage->TaskCode = ToUnderlying(TaskCodeId::GoToCampfire);
    // Target, task code and action state are set by hand, so DoJobWork goes straight to the work
    // and the sage need not walk there first.
    sage->ActionState = 13;
    // With 5 points left and Smarts 4, the first turn leaves 1 and the second finishes the
    // research, which is why completion is checked after each call.
    tribe.AddResearch(tech, cost - 5);  // 5 left to research
    sage->Smarts = 4;
    sage->Activity = ToUnderlying(ActivityId::GoToConstruction);  // busy: no new task is chosen
    // The tick to avoid is one where Id + tick is a multiple of 8. An Id ending in 7 would reach
    // it at tick 1 (7 + 1 = 8), so it gets tick 2; for the others tick 1 will do.
    gs->tick = (uint32_t(sage->Id) & 7u) == 7u ? 2u : 1u;  // not a re-decision tick
    sage->DoJobWork(false);
    EXPECT_FALSE(completed());
    const HexCoord from{sage->HexPosition.col, sage->HexPosition.row};
    // Working also turns the sage to face the campfire.
    EXPECT_EQ(sage->GetStep().Dir(), from.DirectionTo(40, 40).Dir());
    sage->DoJobWork(false);
    EXPECT_TRUE(completed());

    // A campfire no longer in use ends the task.
    fire->CurrentAction = 0;
    // The result is dropped; the call is made so that the campfire's state follows the changed
    // action before the sage works again.
    fire->GetState(true);
    sage->DoJobWork(false);
    EXPECT_EQ(sage->GetActionState(), 0);
}

TEST_F(JobWorkTest, PrayerAddsManaOnOddTurnsAndKeepsTheShrineWorshipped)
{
    auto* totem = Make<StaticObject>(kTotem, 1, HexPos(40, 40, 0));
    auto* priest = Make<AnimateObject>(kMan, 1, HexPos(42, 40, 0));
    ASSERT_TRUE(totem && priest);
    Tribe& tribe = *gs->GetTribe(1);
    // The limit is raised first so that it cannot cut off the gains, and the stock is emptied so
    // that the expected total can start at 0.
    tribe.RaiseManaLimit(1000);
    tribe.TakeMana(tribe.GetMana());
    priest->TaskTarget = totem;
    priest->TaskCode = ToUnderlying(TaskCodeId::GoToTempleOrTotemPole);
    priest->ActionState = 13;
    priest->Spirit = 5;
    uint32_t mana = 0;
    for (uint32_t t = 1; t <= 4; ++t) {
        gs->tick = t;
        // Reset each turn, so the 2 expected below must come from this turn's prayer, including
        // the turns that bring no mana.
        totem->WorkPhase = 0;
        priest->DoJobWork(false);
        // Mana comes when Id + tick is odd. Whatever the Id, that is two of the four ticks, so the
        // total ends at 2 * 5 = 10.
        if (((uint32_t(priest->Id) + t) & 1u) != 0) mana += 5;
        EXPECT_EQ(tribe.GetMana(), mana) << t;
        EXPECT_EQ(totem->WorkPhase, 2);
    }
}

TEST_F(JobWorkTest, AHiveSendsOutASwarmAndAnIdolTurns)
{
    auto* hive = Make<StaticObject>(kHive, 1, HexPos(40, 40, 0));
    ASSERT_NE(hive, nullptr);
    hive->SetObjectFlag(kObjReconsider, false);
    // Ready hives draw once per update; a swarm leaves on a draw of 0.
    int ticks = 0;
    // The loop ends at the first swarm or after 500 ticks, whichever comes first, so the test
    // cannot hang on a hive that sends none out.
    while (!hive->LinkedObject && ticks < 500) {
        gs->tick = uint32_t(++ticks);
        hive->DoJobWork(false);
    }
    BaseObject* swarm = hive->LinkedObject;
    // A ready hive must have produced a swarm by now. If the hive is not ready and has none, the
    // checks on the swarm are passed over.
    if (hive->IsHiveReady() || swarm) {
        ASSERT_NE(swarm, nullptr);
        EXPECT_EQ(swarm->Type, kSwarm);
        EXPECT_EQ(swarm->LinkedObject, hive);
        EXPECT_TRUE(swarm->IsGarrisoned());
        EXPECT_TRUE(swarm->IsInside());
        EXPECT_EQ(swarm->GetSecondTarget(), hive);
    }

    auto* idol = Make<StaticObject>(kIdol, 1, HexPos(60, 40, 0));
    ASSERT_NE(idol, nullptr);
    struct Case {
        int from;
        int expectedFor[3];  // after a draw of -1, 0, +1
    };
    // Directions wrap round six values: 5 + 1 becomes 0, and 0 - 1 becomes 5. The value 255 is
    // outside that range and must stay as it is for all three draws.
    const Case cases[] = {{5, {4, 5, 0}}, {0, {5, 0, 1}}, {255, {255, 255, 255}}};
    // Picks the smallest tick for which Id + tick is a multiple of 32, the turn on which the idol
    // acts. An Id of 5 gives 27, and an Id of 32 gives 0.
    const uint32_t tick = (32u - (uint32_t(idol->Id) & 31u)) & 31u;
    for (const Case& c : cases) {
        idol->StepRecord = HexDirection::Of(c.from, 0, 1);
        // Rebuilding the table restarts the random sequence. The test draws once to learn the
        // coming number, then rebuilds again so that the idol draws that same number; without the
        // second rebuild it would get the next one.
        FreeGameRandomTable();
        BuildGameRandomTable();
        const int32_t turn = GameRandom(-1, 1);
        FreeGameRandomTable();
        BuildGameRandomTable();
        gs->tick = tick;
        idol->DoJobWork(false);
        // The draw is -1, 0 or 1, so adding 1 turns it into an index into the three expected
        // directions.
        EXPECT_EQ(idol->GetStep().Dir(), c.expectedFor[turn + 1]) << c.from;
    }
}

// ---- plan markers ----

TEST_F(JobWorkTest, MarkersFollowTheGroundAndGoWithTheirSignpost)
{
    auto* signpost = Make<AnimateObject>(kPlannedSite, 1, HexPos(40, 40, 0), true);
    auto* post = Make<AnimateObject>(IdIndex(ObjectTypeId::MarkerPost), 1, HexPos(42, 40, 0), true);
    ASSERT_TRUE(signpost && post);
    post->TaskTarget = signpost;
    // A countdown above 0 means that this update just counts down, to 4, and leaves the site
    // untested. The marker still has to follow the raised ground in the same update.
    post->IdleCountdown = 5;
    Cell(42, 40).SetHeight(Cell(42, 40).Height() + 12);
    post->UpdatePlanMarker();
    EXPECT_EQ(post->HexPosition.level, Cell(42, 40).Height());
    EXPECT_EQ(post->IdleCountdown, 4);

    // A signpost on a wall item is invalid at its next test.
    signpost->IdleCountdown = 0;
    Cell(40, 40).SetItemBits(58);
    signpost->UpdatePlanMarker();
    EXPECT_TRUE(signpost->HasObjectFlag(kObjNoRemains));
    EXPECT_EQ(signpost->Damage, kMaxDamage);

    // A marker post whose signpost is gone removes itself.
    post->TaskTarget = nullptr;
    // The countdown still stands at 4 here, so a post without a signpost goes at once and does not
    // wait for its next test.
    post->UpdatePlanMarker();
    EXPECT_EQ(post->Damage, kMaxDamage);
}

// ---- rafts ----

TEST_F(JobWorkTest, AMarkerPostFindingItsSiteGoneRemovesTheSignpostAndItsPosts)
{
    auto* signpost = Make<AnimateObject>(kPlannedSite, 1, HexPos(40, 40, 0), true);
    auto* other = Make<AnimateObject>(kPlannedSite, 1, HexPos(60, 60, 0), true);
    ASSERT_TRUE(signpost && other);
    signpost->SetBuildType(uint8_t(kBuilding));
    other->SetBuildType(uint8_t(kBuilding));
    std::vector<AnimateObject*> posts;
    for (int col : {38, 42, 40}) {
        auto* post = Make<AnimateObject>(IdIndex(ObjectTypeId::MarkerPost), 1, HexPos(col, 42, 0), true);
        ASSERT_NE(post, nullptr);
        post->TaskTarget = signpost;
        post->SetBuildType(uint8_t(kBuilding));
        posts.push_back(post);
    }
    auto* otherPost = Make<AnimateObject>(IdIndex(ObjectTypeId::MarkerPost), 1, HexPos(62, 60, 0), true);
    ASSERT_NE(otherPost, nullptr);
    otherPost->TaskTarget = other;
    otherPost->SetBuildType(uint8_t(kBuilding));

    // A removed marker is recognised by full damage together with the flag that it leaves no
    // remains; the object itself can still be read after that.
    auto removed = [](AnimateObject* o) { return o->HasObjectFlag(kObjNoRemains) && o->Damage == kMaxDamage; };

    // While the site can still be built on, the test only reloads.
    AnimateObject* tester = posts[0];
    tester->IdleCountdown = 0;
    tester->UpdatePlanMarker();
    ASSERT_FALSE(removed(signpost)) << "the site should be valid to begin with";
    // A passed test sets the countdown to 30, so the next one is 30 updates away unless the
    // countdown is changed by hand, as below.
    EXPECT_EQ(tester->IdleCountdown, 30);

    // The site becomes unusable (the signpost's hex is moved off the map,
    // where the placement test refuses any building): the next test removes
    // the signpost and every post of its plan, and no other plan's markers.
    signpost->HexPosition = HexPos(map.width + 3, 40, 0);
    tester->UpdatePlanMarker();
    EXPECT_FALSE(removed(signpost)) << "not before its countdown runs out";
    tester->IdleCountdown = 0;
    tester->UpdatePlanMarker();
    EXPECT_TRUE(removed(signpost));
    // The list includes the post that ran the test, so it must remove itself along with the
    // others. Posts belong to a plan through their TaskTarget, which is how the second signpost
    // and its post are told apart.
    for (AnimateObject* post : posts) EXPECT_TRUE(removed(post));
    EXPECT_FALSE(removed(other));
    EXPECT_FALSE(removed(otherPost));
}

TEST_F(JobWorkTest, RaftBoarding)
{
    // One place is enough to show both a successful boarding and a refusal for lack of room.
    types->Table().Type(testtypes::kRaft).Capacity = 1;
    auto* raft = Make<AnimateObject>(testtypes::kRaft, 1, HexPos(50, 50, 0), true);
    ASSERT_NE(raft, nullptr);
    raft->SetStation(50, 50, raft->HexPosition.level);
    // Placing the footprint is what sets the raft bit on the cell, which is asserted before the
    // raft is looked up there.
    raft->PlaceFootprint(true, false);
    ASSERT_TRUE(Cell(50, 50).RaftHere());
    const int32_t level = raft->HexPosition.level;
    EXPECT_EQ(raft->FindRaftAt(50, 50, level), raft);
    // The hex alone is not enough: a search one level higher finds no raft.
    EXPECT_EQ(raft->FindRaftAt(50, 50, level + 1), nullptr);

    auto* a = Make<AnimateObject>(kMan, 1, HexPos(50, 50, 0), true);
    auto* b = Make<AnimateObject>(kMan, 1, HexPos(50, 50, 0), true);
    auto* foe = Make<AnimateObject>(kMan, 2, HexPos(50, 50, 0), true);
    auto* shark = Make<AnimateObject>(IdIndex(ObjectTypeId::Shark), 1, HexPos(50, 50, 0), true);
    ASSERT_TRUE(a && b && foe && shark);
    // All four get the raft's own hex and level as both position and destination, so they differ
    // in owner, type and order of boarding, not in place.
    for (auto* o : {a, b, foe, shark}) {
        o->SetHexPosition(50, 50, level);
        o->SetDestination(50, 50, level);
    }
    // The order matters: this unit takes the single place, and the refusal of the next one depends
    // on it.
    EXPECT_TRUE(a->BoardRaftHere(true));
    EXPECT_EQ(a->GetVehicle(), raft);
    EXPECT_TRUE(a->BoardRaftHere(true));       // already aboard
    EXPECT_FALSE(b->BoardRaftHere(true));      // no free place
    EXPECT_FALSE(foe->BoardRaftHere(true));    // another player's raft
    EXPECT_TRUE(shark->BoardRaftHere(true));   // never a rider
    EXPECT_EQ(shark->GetVehicle(), nullptr);

    // Off the raft: a computer player's unit steps off.
    gs->humanPlayer[1] = 0;
    // Four columns away, the unit no longer stands on its raft. The call still returns true, but
    // clears the vehicle, so true does not by itself mean that the unit is aboard.
    a->SetHexPosition(54, 50, level);
    EXPECT_TRUE(a->BoardRaftHere(true));
    EXPECT_EQ(a->GetVehicle(), nullptr);
}

// ---- breeding ----

TEST_F(JobWorkTest, APairHasAChildWithInheritedStatisticsInItsHut)
{
    auto* hut = Make<StaticObject>(testtypes::kHut, 1, HexPos(40, 40, 0));
    auto* father = Make<AnimateObject>(kMan, 1, HexPos(42, 40, 0));
    auto* mother = Make<AnimateObject>(testtypes::kWoman, 1, HexPos(42, 41, 0));
    ASSERT_TRUE(hut && father && mother);
    Tribe& tribe = *gs->GetTribe(1);
    tribe.AddFood(100 - tribe.GetFood());
    // BearChild is called on the father and finds the mother in TaskTarget and the hut in
    // SecondTarget, so both must be set first.
    father->TaskTarget = mother;
    father->SecondTarget = hut;
    mother->InnateStrength = father->InnateStrength = 10;
    // The child may be of either sex, so men and women are counted together.
    const int before = CountOfType(kMan) + CountOfType(testtypes::kWoman);
    father->BearChild();
    ASSERT_EQ(CountOfType(kMan) + CountOfType(testtypes::kWoman), before + 1);
    BaseObject* child = hut->NextOccupant(nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->IsGarrisoned());
    EXPECT_TRUE(child->IsConcealed());
    EXPECT_TRUE(child->IsInside());
    EXPECT_EQ(child->GetSecondTarget(), hut);
    EXPECT_EQ(child->GetOwner(), 1);
    // Both parents have 10, and the child may differ from that by 1 either way, hence 9 to 11.
    EXPECT_GE(child->GetInnateStrength(), 9);
    EXPECT_LE(child->GetInnateStrength(), 11);
}

// Food is read through GetFood, which grows with the square root of the raw
// stock above 10: the birth needs that reading, less the food the tribe
// already needs, to cover the father's type (3 here).
TEST_F(JobWorkTest, NoChildIsBornWithoutFoodForIt)
{
    struct Case {
        int32_t otherNeeds;  // food needed by the rest of the tribe
        int32_t rawFood;
        bool born;
    };
    const Case cases[] = {
        {0, 0, false},    // no food at all
        {0, 5, false},    // 5 - 3 (father) - 3 < 0
        {0, 6, true},     // exactly enough
        {10, 20, false},  // 20 raw reads as 14, below 3 + 10 + 3
        {10, 26, true},   // 26 raw reads as 16
    };
    auto* hut = Make<StaticObject>(testtypes::kHut, 1, HexPos(40, 40, 0));
    auto* father = Make<AnimateObject>(kMan, 1, HexPos(42, 40, 0));
    auto* mother = Make<AnimateObject>(testtypes::kWoman, 1, HexPos(42, 41, 0));
    ASSERT_TRUE(hut && father && mother);
    Tribe& tribe = *gs->GetTribe(1);
    // The running raw total below starts at 0, which is right only if the tribe has no food yet.
    ASSERT_EQ(tribe.GetFood(), 0);
    int32_t raw = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.otherNeeds << " needed, " << c.rawFood << " raw food");
        // Adds the difference from the previous row, for example 20 - 6 = 14. The raw total is
        // tracked by hand because GetFood no longer returns it above 10.
        tribe.AddFood(c.rawFood - raw);
        raw = c.rawFood;
        // Sets the need to an exact figure on each row, 3 for the father plus the others, so a
        // child born in an earlier row does not shift the later sums.
        tribe.AddFoodNeeded(3 + c.otherNeeds - tribe.GetFoodNeeded());
        father->TaskTarget = mother;
        father->SecondTarget = hut;
        const int before = CountOfType(kMan) + CountOfType(testtypes::kWoman);
        father->BearChild();
        EXPECT_EQ(CountOfType(kMan) + CountOfType(testtypes::kWoman), before + (c.born ? 1 : 0));
    }
}

}  // namespace
