/*
 * Checks the movement rules of the hex map: what a hex costs to enter, at which level a mover
 * stands on it, and whether a straight line is open. The fixture registers a table of object types
 * and builds a new map for every test; a test then alters a few cells and compares the answers.
 * CellCost asks about one hex at an explicit level, while the GetMoveCost calls on the map pass
 * level 0 and rely on the standing level being found for them. Ground starts at 30 and a storey is
 * 36 high, which explains the expected levels.
 */
#include "map/movement_cost.h"

#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/map_hooks.h"
#include "map/terrain_type_table.h"
#include "objects/object_type_id.h"
#include "objects/object_type_table.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Object types the cases give their own fields, so the tests do not depend on
// the built-in records.
constexpr int kWalker = 0;        // class 7, standing height 30
constexpr int kBigWalker = 150;   // class 8, standing height 100
constexpr int kEngine = 151;      // class 9
constexpr int kTorch = 152;       // class 12, standing height 30
constexpr int kWide = 153;        // class 7, footprint radius 2
constexpr int kFlyer = 154;       // class 16, altitude 2 storeys
constexpr int kSwarm = 155;       // class 15, altitude 0
constexpr int kRaft = ToUnderlying(ObjectTypeId::Raft);         // class 13, footprint radius 1 here
constexpr int kTornado = ToUnderlying(ObjectTypeId::Tornado);
constexpr int kBeeSwarmType = ToUnderlying(ObjectTypeId::BeeSwarm); // one of the types that keep the exploration test

// Holds the type table and the map for one test. The table is also reached through a global
// pointer, so it has to be registered before the map is built and has to outlive that map.
class MovementCostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The hooks are global state, so default ones are put in first and a test cannot inherit
        // those set by another.
        SetHexMapHooks(HexMapHooks{});
        types = std::make_unique<ObjectTypeTable>();
        SetObjectTypeTable(types.get());
        SetType(kWalker, 7, 30);
        SetType(kBigWalker, 8, 100);
        SetType(kEngine, 9, 30);
        SetType(kTorch, 12, 30);
        // The radius is assigned on the returned record, after the call, because SetType itself
        // puts it back to 1.
        SetType(kWide, 7, 30).FootprintRadius = 2;
        SetType(kFlyer, 16, 30).FlightStoreys = 2;
        SetType(kSwarm, 15, 10).FlightStoreys = 0;
        SetType(kRaft, 13, 30);
        SetType(kTornado, 7, 30);
        SetType(kBeeSwarmType, 7, 30);
        map = std::make_unique<HexMap>();
        // A fatal failure here makes gtest skip the test body, so the tests use the map without
        // checking it.
        ASSERT_TRUE(map->Create(2));
    }
    void TearDown() override
    {
        // The map goes first, while both tables it may consult still exist.
        map.reset();
        // Destroying a terrain table also clears the global pointer to it, so the next test starts
        // with none. Deleting null would do nothing.
        delete GetTerrainTypeTable();
        // Unregistered before it is freed, so the global pointer does not dangle.
        SetObjectTypeTable(nullptr);
        types.reset();
    }

    // Overwrites the fields the tests rely on in an existing record and returns it for further
    // changes. FlightStoreys is left as it was, so the flying types set it themselves.
    ObjectType& SetType(int type, int moveClass, int standing)
    {
        ObjectType& t = types->Type(type);
        t.MovementClass = uint8_t(moveClass);
        t.BodyHeight = standing;
        t.FootprintRadius = 1;
        t.HeightStoreys = 1;
        return t;
    }
    // Dereferences without a check: the position must be on the map.
    HexCell& Cell(int col, int row) { return *map->GetCell(col, row); }
    // Asks for one hex exactly at the given level, without a footprint or a search for the
    // standing level. The mover has no position of its own, so no storey can be excused as its
    // own.
    int32_t CellCost(HexPos at, int moveClass, int type, bool avoidRafts = false, bool onTower = false)
    {
        return GetCellMoveCost(*map, at, moveClass, type, HexPos::None(), false, avoidRafts, false, onTower, false,
                               0);
    }

    std::unique_ptr<ObjectTypeTable> types;
    std::unique_ptr<HexMap> map;
};

// Liquid on the test hex (10, 10), whose ground lies at 30.
void Liquid(HexCell& c, LiquidType kind, int level)
{
    // Depth is the level minus the ground's 30: level 40 is 10 deep, 45 is 15 deep and 60 is 30
    // deep.
    c.SetLiquid(kind);
    c.SetLiquidLevel(level);
}

// Runs single-hex costs through one table, mostly in pairs on either side of a limit, so a limit
// that shifts by a little makes a case fail.
TEST_F(MovementCostTest, CellCostByClassTable)
{
    // The level is where the mover is placed, not the height of the ground. A case can therefore
    // put a mover at a level where it cannot stand and expect IMPASSABLE.
    struct Case {
        const char* what;
        std::function<void(HexCell&)> setUp;
        int level;
        int moveClass;
        int type;
        bool avoidRafts;
        int32_t expected;
    };
    // Wading limits follow from depth against standing height. A walker 30 high passes at depth 10
    // and is stopped at 30; the big walker is stopped at 30 as well, although its own height is
    // 100. Engine and torch bearer are stopped at 15, half of 30. A shark needs 18 of water above
    // it: with the surface at 100, level 82 passes and 83 does not. Ground costs are powers of
    // two, so warm lava with exponent 2 costs a walker 4, while a flyer has exponent 0 there and
    // pays 1.
    const Case cases[] = {
        {"walker, gentle slope", [](HexCell& c) { c.SetMoveLimit(2); }, 30, 7, kWalker, false, 1},
        {"walker, slope 4", [](HexCell& c) { c.SetMoveLimit(4); }, 30, 7, kWalker, false, 2},
        {"walker, slope 6", [](HexCell& c) { c.SetMoveLimit(6); }, 30, 7, kWalker, false, IMPASSABLE},
        {"walker wades 10 deep", [](HexCell& c) { Liquid(c, LiquidType::Sea, 40); }, 30, 7, kWalker, false, 4},
        {"walker, sea at its full height", [](HexCell& c) { Liquid(c, LiquidType::Sea, 60); }, 30, 7, kWalker, false,
         IMPASSABLE},
        {"walker, not at ground level", [](HexCell&) {}, 40, 7, kWalker, false, IMPASSABLE},
        {"big walker wades with a tribe member's depth", [](HexCell& c) { Liquid(c, LiquidType::Sea, 40); }, 30, 8,
         kBigWalker, false, 4},
        {"big walker, sea at a tribe member's height", [](HexCell& c) { Liquid(c, LiquidType::Sea, 60); }, 30, 8,
         kBigWalker, false, IMPASSABLE},
        {"big walker, item on flat ground", [](HexCell& c) { c.SetItemBits(20); }, 30, 8, kBigWalker, false, 4},
        {"big walker, item on slope 3", [](HexCell& c) { c.SetItemBits(20); c.SetMoveLimit(3); }, 30, 8,
         kBigWalker, false, IMPASSABLE},
        {"engine, slope 3", [](HexCell& c) { c.SetMoveLimit(3); }, 30, 9, kEngine, false, 2},
        {"engine, slope 4", [](HexCell& c) { c.SetMoveLimit(4); }, 30, 9, kEngine, false, IMPASSABLE},
        {"engine wades half as deep", [](HexCell& c) { Liquid(c, LiquidType::Sea, 45); }, 30, 9, kEngine, false,
         IMPASSABLE},
        {"swamp costs 5", [](HexCell& c) { Liquid(c, LiquidType::Swamp, 35); }, 30, 7, kWalker, false, 5},
        {"tar costs 5 for a walker", [](HexCell& c) { Liquid(c, LiquidType::Tar, 35); }, 30, 7, kWalker, false, 5},
        {"flyer above swamp pays the plain exponent", [](HexCell& c) { Liquid(c, LiquidType::Swamp, 35); }, 40, 16,
         kFlyer, false, 1},
        {"flyer below the surface", [](HexCell& c) { Liquid(c, LiquidType::Swamp, 35); }, 30, 16, kFlyer, false,
         IMPASSABLE},
        {"torch bearer under tar", [](HexCell& c) { Liquid(c, LiquidType::Tar, 35); }, 30, 12, kTorch, false,
         IMPASSABLE},
        {"torch bearer wades 10 deep", [](HexCell& c) { Liquid(c, LiquidType::Sea, 40); }, 30, 12, kTorch, false, 4},
        {"torch bearer, sea half its height deep", [](HexCell& c) { Liquid(c, LiquidType::Sea, 45); }, 30, 12, kTorch,
         false, IMPASSABLE},
        {"raft on the surface", [](HexCell& c) { Liquid(c, LiquidType::Sea, 40); }, 40, 13, kRaft, false, 1},
        {"raft off the surface", [](HexCell& c) { Liquid(c, LiquidType::Sea, 40); }, 39, 13, kRaft, false, IMPASSABLE},
        {"walker onto a raft over deep water", [](HexCell& c) { Liquid(c, LiquidType::Sea, 100); c.SetRaftHere(true); },
         100, 7, kWalker, false, 1},
        {"walker avoiding rafts", [](HexCell& c) { Liquid(c, LiquidType::Sea, 100); c.SetRaftHere(true); }, 100, 7,
         kWalker, true, IMPASSABLE},
        {"shark 18 below the surface", [](HexCell& c) { Liquid(c, LiquidType::Sea, 100); }, 82, 14, kWalker, false, 1},
        {"shark too close to the surface", [](HexCell& c) { Liquid(c, LiquidType::Sea, 100); }, 83, 14, kWalker, false,
         IMPASSABLE},
        {"shark in swamp", [](HexCell& c) { Liquid(c, LiquidType::Swamp, 100); }, 82, 14, kWalker, false, IMPASSABLE},
        {"fire on tar", [](HexCell& c) { Liquid(c, LiquidType::Tar, 35); }, 35, 10, kWalker, false, 5},
        {"fire on dry ground", [](HexCell&) {}, 30, 10, kWalker, false, IMPASSABLE},
        {"bee swarm, any slope", [](HexCell& c) { c.SetMoveLimit(7); }, 30, 15, kSwarm, false, 1},
        {"bee swarm over a raft", [](HexCell& c) { c.SetRaftHere(true); }, 30, 15, kSwarm, false, IMPASSABLE},
        {"placement class on a slope", [](HexCell& c) { c.SetMoveLimit(1); }, 30, 3, kWalker, false, IMPASSABLE},
        {"placement class on a standing plant", [](HexCell& c) { c.SetItemBits(40); c.SetItemAmount(1); }, 30, 2,
         kWalker, false, IMPASSABLE},
        {"placement class on a felled plant", [](HexCell& c) { c.SetItemBits(40); }, 30, 2, kWalker, false, 1},
        {"shrine class on water", [](HexCell& c) { Liquid(c, LiquidType::Sea, 31); }, 30, 0, kWalker, false,
         IMPASSABLE},
        {"water walker on the surface", [](HexCell& c) { Liquid(c, LiquidType::Sea, 100); c.SetMoveLimit(7); }, 100, 11,
         kWalker, false, 1},
        {"hot lava ground", [](HexCell& c) { c.SetGround(ToUnderlying(GroundType::LavaHot)); }, 30, 7, kWalker, false, IMPASSABLE},
        {"hot lava ground for a flyer", [](HexCell& c) { c.SetGround(ToUnderlying(GroundType::LavaHot)); }, 30, 16, kFlyer, false, 1},
        {"warm lava ground", [](HexCell& c) { c.SetGround(ToUnderlying(GroundType::LavaWarm)); }, 30, 7, kWalker, false, 4},
        {"tornado over any liquid", [](HexCell& c) { Liquid(c, LiquidType::WhiteFog, 31); }, 30, 7, kTornado, false,
         IMPASSABLE},
    };
    for (const Case& c : cases) {
        // The whole cell is replaced before each case, so slope, liquid, item or raft from the
        // previous case cannot leak into this one.
        map->GetCell(10, 10)[0] = HexCell::NewGrass();
        c.setUp(Cell(10, 10));
        EXPECT_EQ(CellCost(HexPos(10, 10, c.level), c.moveClass, c.type, c.avoidRafts), c.expected) << c.what;
    }
}

// On a tower the rule turns round: plain ground that is otherwise open is closed, and the hex
// opens once its top storey is marked and the mover stands on top.
TEST_F(MovementCostTest, TowerHexesOnlyWhileOnATower)
{
    // Read from the table rather than written as a number, so the expected bit and level follow
    // the record.
    const int32_t towerStoreys = types->Type(ObjectTypeId::Tower).HeightStoreys;
    EXPECT_EQ(CellCost(HexPos(10, 10, 30), 7, kWalker, false, true), IMPASSABLE);
    HexCell& c = Cell(10, 10);
    c.SetItemBits(74);
    // Marks the storey that holds the tower's top. 30 / 36 is 0 in integer division, so the base
    // is in storey 0 and a tower of 3 storeys would set bit 2.
    c.SetStoreys(1u << (30 / 36 + towerStoreys - 1));
    // Level 0 goes in and the tower's top comes out: the ground at 30 plus 36 for each storey.
    const HexPos top = GetStandLevel(*map, HexPos(10, 10, 0), 7, true, kWalker, HexPos::None(), 0);
    EXPECT_EQ(top, HexPos(10, 10, 30 + towerStoreys * 36));
    EXPECT_EQ(GetMoveCost(*map, HexPos(10, 10, 0), 7, kWalker, HexPos::None(), true, false, 0, false, true, false),
              1);
}

// Rows below 51 have their upper storeys blocked by the new map (the top of
// the screen), so the flyers are tested further down.
TEST_F(MovementCostTest, StandLevels)
{
    // A flyer at two storeys over sea at 40, climbing over an occupied storey.
    Liquid(Cell(10, 70), LiquidType::Sea, 40);
    // The flight height counts from the liquid surface, not the ground: 40 + 2 * 36 = 112.
    EXPECT_EQ(GetStandLevel(*map, HexPos(10, 70, 0), 16, false, kFlyer, HexPos::None(), 0).level, 112);
    // Bit 3 covers levels 108 to 143, which includes 112. One storey higher is 148, in the free
    // storey 4.
    Cell(10, 70).SetStoreys(1u << 3);
    EXPECT_EQ(GetStandLevel(*map, HexPos(10, 70, 0), 16, false, kFlyer, HexPos::None(), 0).level, 148);
    // Its own storey does not make it climb.
    EXPECT_EQ(GetStandLevel(*map, HexPos(10, 70, 0), 16, false, kFlyer, HexPos(10, 70, 112), 0).level, 112);
    // With all these storeys taken there is no free one to climb to, and the answer is no position
    // rather than a level that is too high.
    Cell(10, 70).SetStoreys(0xffff);
    EXPECT_EQ(GetStandLevel(*map, HexPos(10, 70, 0), 16, false, kFlyer, HexPos::None(), 0), HexPos::None());

    // A bee swarm at altitude 0 on ground 20 climbs over an occupied storey 0.
    Cell(11, 70).SetHeight(20);
    // Level 20 is in storey 0, so the swarm moves up 36 to 56, in storey 1. It comes from the
    // neighbouring hex, so the occupied storey is not its own.
    Cell(11, 70).SetStoreys(1u);
    EXPECT_EQ(GetStandLevel(*map, HexPos(11, 70, 0), 15, false, kSwarm, HexPos(12, 70, 20), 0).level, 56);

    // Below the ground, -16 lies in storey 0: occupied, the swarm climbs
    // out; free, it has no stand.
    types->Type(kSwarm).FlightStoreys = -1;
    Cell(14, 70).SetHeight(20);
    Cell(14, 70).SetStoreys(1u);
    // The start is 20 - 36 = -16. One step up gives 20, still in the occupied storey 0, and the
    // second gives 56.
    EXPECT_EQ(GetStandLevel(*map, HexPos(14, 70, 0), 15, false, kSwarm, HexPos::None(), 0).level, 56);
    Cell(14, 70).SetStoreys(0);
    EXPECT_EQ(GetStandLevel(*map, HexPos(14, 70, 0), 15, false, kSwarm, HexPos::None(), 0), HexPos::None());
    types->Type(kSwarm).FlightStoreys = 0;

    // Rafts need a surface, walkers no lava, sharks stand 18 below.
    EXPECT_EQ(GetStandLevel(*map, HexPos(12, 70, 0), 13, false, kRaft, HexPos::None(), 0), HexPos::None());
    // The lava is level with the ground, so it has no depth at all; its kind alone denies the
    // walker a stand.
    Liquid(Cell(12, 70), LiquidType::Lava, 30);
    EXPECT_EQ(GetStandLevel(*map, HexPos(12, 70, 0), 7, false, kWalker, HexPos::None(), 0), HexPos::None());
    Liquid(Cell(13, 70), LiquidType::Sea, 100);
    // The surface at 100 minus 18.
    EXPECT_EQ(GetStandLevel(*map, HexPos(13, 70, 0), 14, false, kWalker, HexPos::None(), 0).level, 82);
    // A walker stands on the ground, or on a raft at the water surface.
    EXPECT_EQ(GetStandLevel(*map, HexPos(13, 70, 0), 7, false, kWalker, HexPos::None(), 0).level, 30);
    // The same hex now gives the walker 100 instead of 30, because the raft carries it at the
    // surface.
    Cell(13, 70).SetRaftHere(true);
    EXPECT_EQ(GetStandLevel(*map, HexPos(13, 70, 0), 7, false, kWalker, HexPos::None(), 0).level, 100);
    // Outside the map or with a bad level: no position.
    EXPECT_EQ(GetStandLevel(*map, HexPos(-1, 3, 0), 7, false, kWalker, HexPos::None(), 0), HexPos::None());
    EXPECT_EQ(GetStandLevel(*map, HexPos(3, 3, 2000), 7, false, kWalker, HexPos::None(), 0), HexPos::None());
}

// The cost of a footprint is that of its worst hex, not a sum, and a single hex that is closed or
// off the map closes the whole position.
TEST_F(MovementCostTest, FootprintTakesTheWorstHexAndFailsOffTheMap)
{
    auto cost = [&](int col, int row) {
        return GetMoveCost(*map, HexPos(col, row, 0), 7, kWide, HexPos::None(), true, false, 0, false, false, false);
    };
    EXPECT_EQ(cost(10, 10), 1);
    Cell(10, 9).SetMoveLimit(4);  // a ring-1 hex
    // The centre alone would still cost 1; the neighbour with slope 4 raises the result to 2.
    EXPECT_EQ(cost(10, 10), 2);
    Cell(10, 8).SetMoveLimit(7);  // ring 2: outside a radius-2 footprint
    EXPECT_EQ(cost(10, 10), 2);
    Cell(11, 10).SetMoveLimit(7);
    EXPECT_EQ(cost(10, 10), IMPASSABLE);
    EXPECT_EQ(cost(0, 20), IMPASSABLE);  // ring hexes in column -1
    // One column further in, the ring reaches column 0 at the lowest, so the whole footprint is on
    // the map.
    EXPECT_EQ(cost(1, 20), 1);
}

// The answer is the raft's surface level when a raft lies on one of the two hexes flanking the
// step, and 0 when there is none.
TEST_F(MovementCostTest, RaftBesideAStepLetsABigFootprintStandAtTheWater)
{
    // Sea around (20, 70), a raft on (21, 70), which flanks the step from
    // (20, 70) to its neighbour (20, 69) in direction 0 (direction 1 is (21, 69)).
    for (int col = 15; col < 26; ++col)
        for (int row = 65; row < 76; ++row) Liquid(Cell(col, row), LiquidType::Sea, 60);
    const HexPos centre(20, 70, 60);
    EXPECT_EQ(GetRaftSurfaceBeside(*map, centre, HexPos(20, 69, 60)), 0);
    // The raft lies on (21, 69), next to both ends of the step, and the result becomes the sea
    // level of 60.
    Cell(21, 69).SetRaftHere(true);
    EXPECT_EQ(GetRaftSurfaceBeside(*map, centre, HexPos(20, 69, 60)), 60);
    EXPECT_EQ(GetRaftSurfaceBeside(*map, centre, HexPos(19, 70, 60)), 0);  // directions 3 and 5
    // A step that leaves the map gives 0 like a step without a raft.
    EXPECT_EQ(GetRaftSurfaceBeside(*map, HexPos(0, 70, 30), HexPos(-1, 70, 30)), 0);
}

// Class 17 takes whichever of the two ways is open: slope 4 costs 2 as for a walker, and sea 70
// deep costs 1 as for a raft. Lava suits neither, so it stays closed.
TEST_F(MovementCostTest, WalkerOrRaftClass)
{
    auto cost = [&](int col, int row) {
        return GetMoveCost(*map, HexPos(col, row, 0), 17, kWalker, HexPos::None(), true, false, 0, false, false,
                           false);
    };
    Cell(10, 10).SetMoveLimit(4);
    EXPECT_EQ(cost(10, 10), 2);
    Liquid(Cell(20, 20), LiquidType::Sea, 100);
    EXPECT_EQ(cost(20, 20), 1);
    Liquid(Cell(30, 30), LiquidType::Lava, 40);
    EXPECT_EQ(cost(30, 30), IMPASSABLE);
}

// The new map is unexplored for player 3. That closes a hex when something is being placed, or for
// a type that keeps the test even while moving; an ordinary walker passes.
TEST_F(MovementCostTest, ExplorationClosesHexesForPlacementAndSpecialTypes)
{
    auto cost = [&](int type, int player, bool placing) {
        return GetMoveCost(*map, HexPos(10, 10, 0), 7, type, HexPos::None(), true, false, player, placing, false,
                           false);
    };
    EXPECT_EQ(cost(kWalker, 3, true), IMPASSABLE);
    EXPECT_EQ(cost(kWalker, 3, false), 1);
    EXPECT_EQ(cost(kBeeSwarmType, 3, false), IMPASSABLE);
    EXPECT_EQ(cost(kBeeSwarmType, 9, false), 1);  // players above 8 see everything
    // Bits count from player 1, so bit 2 belongs to player 3.
    Cell(10, 10).SetExploredMask(1u << 2);
    EXPECT_EQ(cost(kWalker, 3, true), 1);
}

// A unit far from the mover may have gone by the time it arrives, so its storey counts only near
// the mover, while a structure's storey counts at any distance tested here.
TEST_F(MovementCostTest, RouteSearchesIgnoreDistantUnitsButNotStructures)
{
    auto cost = [&](HexPos from) {
        return GetMoveCost(*map, HexPos(30, 30, 0), 7, kWalker, from, true, false, 0, false, false, false);
    };
    Cell(30, 30).SetStoreys(1u);  // a unit standing in storey 0
    // The two starts lie 11 and 10 hexes away, on either side of the limit: at 10 the unit still
    // blocks, at 11 it does not.
    const HexPos far(30, 41, 30), near(30, 40, 30);
    ASSERT_EQ(HexDistance(30, 30, far.col, far.row), 11);
    EXPECT_EQ(cost(far), 1);
    EXPECT_EQ(cost(near), IMPASSABLE);
    EXPECT_EQ(cost(HexPos::None()), 1);  // no position: no storey test
    Cell(30, 30).SetFootprintStoreys(true);  // a structure's footprint
    EXPECT_EQ(cost(far), IMPASSABLE);
    // A step off the map or at a level outside 0..1022.
    EXPECT_EQ(GetMoveCost(*map, HexPos(-1, 5), 7, kWalker, HexPos::None(), true, false, 0, false, false, false),
              IMPASSABLE);
}

// The mover's own position decides: the same hex with the same raft is closed when it comes from
// elsewhere and costs 1 when it is already there.
TEST_F(MovementCostTest, RaftNeverEntersAnotherRaftsHex)
{
    // The pool covers both (10, 10) and (12, 12), so the two positions at level 60 are on the
    // surface and the raft already there is the reason for refusal.
    for (int col = 5; col < 15; ++col)
        for (int row = 5; row < 15; ++row) Liquid(Cell(col, row), LiquidType::Sea, 60);
    Cell(10, 10).SetRaftHere(true);
    const HexPos at(10, 10, 60);
    EXPECT_EQ(GetCellMoveCost(*map, at, 13, kRaft, HexPos(12, 12, 60), false, false, false, false, false, 0),
              IMPASSABLE);
    // Its own hex is excused.
    EXPECT_EQ(GetCellMoveCost(*map, at, 13, kRaft, at, false, false, false, false, false, 0), 1);
}

// Covers the smaller queries. A grade is the exponent of the cost, a straight path answers 3 when
// open and 0 when blocked, and submersion depends on depth.
TEST_F(MovementCostTest, GradesStraightLinesAndSubmersion)
{
    Cell(10, 10).SetMoveLimit(4);
    // Slope 4 costs a walker 2, which is 2 to the power 1, hence grade 1.
    EXPECT_EQ(GetCostGrade(*map, HexPos(10, 10, 30), 7, kWalker, 0), 1);
    EXPECT_EQ(GetStepCostDetail(*map, HexPos(10, 11, 30), 7, kWide, false), 1);  // (10, 10) is in its ring
    // With radius 1 the footprint is the hex itself, so the steep neighbour does not count.
    EXPECT_EQ(GetStepCostDetail(*map, HexPos(10, 11, 30), 7, kWalker, false), 0);
    // With the last argument true, the hex that has just graded 1 gives 0.
    EXPECT_EQ(GetStepCostDetail(*map, HexPos(10, 10, 30), 7, kWalker, true), 0);

    EXPECT_EQ(TestStraightPath(*map, HexPos(20, 20, 0), HexPos(30, 20, 0), 100, 0), 3);
    // One quarry hex halfway is enough to block the line, although both ends are plain grass.
    Cell(25, 30).SetGround(ToUnderlying(GroundType::Quarry));
    EXPECT_EQ(TestStraightPath(*map, HexPos(20, 30, 0), HexPos(30, 30, 0), 100, 0), 0);
    EXPECT_EQ(TestStraightPath(*map, HexPos(1, 40, 0), HexPos(10, 40, 0), 100, 0), 0);  // too close to the edge
    // 101 - 30 = 71, one more than the ordinary test accepts and still within the 75 of the high
    // one.
    Cell(25, 50).SetHeight(101);  // more than 70 above the start level 30
    EXPECT_EQ(TestStraightPath(*map, HexPos(20, 50, 0), HexPos(30, 50, 0), 100, 0), 0);
    EXPECT_EQ(TestStraightPathHigh(*map, HexPos(20, 50, 0), HexPos(30, 50, 0), 101, 0), 3);  // within 75
    // The start is lowered to 5 while the rest stays at 30. The rise of 25 is less than the 71
    // accepted just above, so the refusal comes from the low ground, not from the climb.
    Cell(40, 60).SetHeight(5);
    EXPECT_EQ(TestStraightPathHigh(*map, HexPos(40, 60, 0), HexPos(45, 60, 0), 101, 0), 0);

    // Level 37 is 7 deep and does not submerge the hex; 38, which is 8 deep, does.
    Liquid(Cell(50, 50), LiquidType::Sea, 37);
    EXPECT_FALSE(IsSubmerged(*map, 50, 50));
    Liquid(Cell(50, 50), LiquidType::Sea, 38);
    EXPECT_TRUE(IsSubmerged(*map, 50, 50));
    EXPECT_FALSE(IsSubmerged(*map, -1, 50));
}

}  // namespace
