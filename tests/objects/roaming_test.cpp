// Idle units on a small world: a wild creature roams, keeps to its post or
// explores; a tribe member whose idle countdown ran out takes up its job's
// work in the order its job gives; warriors fetch weapons or take posts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/game_random.h"
#include "map/movement_cost.h"
#include "net/command_sender.h"
#include "net/game_messages.h"
#include "net/net_session.h"
#include "object_world_fixture.h"
#include "objects/activity_id.h"
#include "objects/item_kind.h"
#include "objects/object_type_id.h"
#include "objects/order_code_id.h"
#include "objects/task_code_id.h"
#include "support/world_host.h"

using namespace objworld;
using testtypes::kMammoth;
using testtypes::kMan;
using testtypes::kShaman;

namespace {

constexpr int kArmory = ToUnderlying(ObjectTypeId::NeanderthalArmory);      // the armory of category-1 tribe members
constexpr int kTower = ToUnderlying(ObjectTypeId::Tower);
constexpr int kWall = ToUnderlying(ObjectTypeId::Wall);

// A unit that records the searches and orders its job sends it to, and
// answers each search with the result the test sets.
class Idler : public Probe {
public:
    bool FindMaterialSource(int32_t kind, int32_t, int32_t) override { return Note("source", kind); }
    bool GoToKnownResource(int32_t kind) override { return Note("known", kind); }
    bool FindQuarryCell(int32_t) override { return Note("quarry", -1); }
    bool FindConstructionWork(int32_t type, int32_t) override { return Note("construction", type); }
    void Explore() override
    {
        if (recordExplore) Note("explore", -1);
        else AnimateObject::Explore();
    }
    void BoardNearbyRaft() override { Note("raft", -1); }
    void ClearTask(bool, uint8_t idle, bool, bool) override { Note("clear", idle); }
    uint8_t OrderAt(int32_t code, int32_t, int32_t) override
    {
        Note("order", code);
        return ToUnderlying(OrderResultId::Done);
    }
    uint8_t OrderActOn(BaseObject* target, int32_t, bool) override
    {
        Note("act on", target ? target->Type : -1);
        return ToUnderlying(OrderResultId::Done);
    }
    uint8_t OrderMoveTo(HexPos target, int32_t, bool) override
    {
        moveOrders.push_back(target);
        return ToUnderlying(OrderResultId::Done);
    }
    uint8_t GetThrowRange() override { return throwRange; }
    uint8_t OrderMoveToAlt(HexPos target, int32_t mode, bool) override
    {
        if (mode == 1) attackOrders.push_back(target);
        return ToUnderlying(OrderResultId::Done);
    }

    bool Note(const char* what, int32_t value)
    {
        calls.push_back(std::string(what) + " " + std::to_string(value));
        return std::find(succeeds.begin(), succeeds.end(), calls.back()) != succeeds.end();
    }

    std::vector<std::string> calls;
    std::vector<std::string> succeeds;  // calls that answer true
    std::vector<HexPos> moveOrders;
    std::vector<HexPos> attackOrders;
    bool recordExplore = true;
    uint8_t throwRange = 5;
};

// The target orders (object id, target id) queued since the session last
// ran its turn.
std::vector<std::pair<int32_t, int32_t>> TargetOrders(NetSession& session)
{
    session.OnLocalTurnTimer();
    session.ReceiveMessages();
    std::vector<std::pair<int32_t, int32_t>> orders;
    const std::vector<uint8_t>& q = session.executeQueue();
    for (size_t pos = 0; pos < q.size();) {
        GameMessageHeader h;
        if (!ReadGameMessageHeader(q.data() + pos, q.size() - pos, h) || h.length == 0) break;
        TargetOrderCommand m;
        if (h.type == kCmdTargetOrder && ParseGameMessage(q.data() + pos, h.length, m))
            orders.push_back({int32_t(m.objectId), int32_t(m.targetId)});
        pos += h.length;
    }
    return orders;
}

class RoamingTest : public ObjectWorldTest {
protected:
    void SetUp() override
    {
        ObjectWorldTest::SetUp();
        gs->humanPlayer[1] = 1;
        gs->localPlayer = 1;
        for (int c = 10; c < 60; ++c)
            for (int r = 10; r < 50; ++r) Cell(c, r).SetExploredMask(0xff);
        ObjectTypeTable& t = types->Table();
        auto structure = [&](int type, int category) {
            ObjectType& s = t.Type(type);
            s.TypeName[0] = 'B';
            s.Category = uint8_t(category);
            s.MovementClass = 2;
            s.Capacity = 4;
        };
        structure(kArmory, 15);
        structure(kTower, 13);
        structure(kWall, 13);
        structure(testtypes::kHut, 11);
        FreeGameRandomTable();
    }

    // Water far too deep to wade on the rings first..last around a hex.
    void DeepWater(int col, int row, int first, int last)
    {
        for (int i = HexesWithinRadius(first - 1); i < HexesWithinRadius(last); ++i) {
            const HexPos h = HexMap::ComputeSpiralHex(col, row, 0, i);
            HexCell& c = Cell(h.col, h.row);
            c.SetLiquid(LiquidType::Sea);
            c.SetLiquidLevel(c.Height() + 100);
        }
    }

    StaticObject* Building(int type, HexPos at, int owner = 2)
    {
        auto* b = MakeBuilt<StaticProbe>(type, owner, at);
        return b;
    }

    // An idle unit at its destination.
    Idler* Unit(int type, int owner, HexPos at)
    {
        Idler* u = Make<Idler>(type, owner, at);
        if (u) u->Destination = u->HexPosition;
        return u;
    }
};

TEST_F(RoamingTest, AHumanPlayersCreatureNeverRoams)
{
    Idler* u = Unit(kMammoth, 1, HexPos(30, 30));
    ASSERT_NE(u, nullptr);
    FreeGameRandomTable();
    u->Roam();
    EXPECT_EQ(u->Destination, u->HexPosition);
    EXPECT_EQ(u->TaskCode, ToUnderlying(TaskCodeId::None));
    // No draw was made: the stream starts afresh.
    const int32_t next = GameRandom(0, 30000);
    FreeGameRandomTable();
    EXPECT_EQ(GameRandom(0, 30000), next);
}

TEST_F(RoamingTest, AComputerSentryWalksBackToItsPostAndRoamsWithATarget)
{
    Idler* u = Unit(kMan, 2, HexPos(20, 20));
    Idler* other = Unit(kMan, 2, HexPos(22, 20));
    ASSERT_TRUE(u && other);
    u->Job = 11;
    u->SetPostPosition(55, 45, 0);
    u->Roam();
    EXPECT_EQ(u->Destination.col, 55);
    EXPECT_EQ(u->Destination.row, 45);
    EXPECT_EQ(u->TaskCode, ToUnderlying(TaskCodeId::Move));

    // At its post it stays.
    Idler* posted = Unit(kMan, 2, HexPos(40, 40));
    ASSERT_NE(posted, nullptr);
    posted->Job = 14;
    posted->SetPostPosition(40, 40, 0);
    posted->Roam();
    EXPECT_EQ(posted->TaskCode, ToUnderlying(TaskCodeId::None));

    // With a target it roams nearby instead: a roaming walk is at most ten
    // steps long per try.
    u->Destination = u->HexPosition;
    u->TaskCode = ToUnderlying(TaskCodeId::None);
    u->TaskTarget = other;
    u->Roam();
    EXPECT_EQ(u->TaskCode, ToUnderlying(TaskCodeId::Move));
    EXPECT_LE(HexDistance(20, 20, u->Destination.col, u->Destination.row), 10);
    u->TaskTarget = nullptr;
}

TEST_F(RoamingTest, ABoxedInCreatureStillGetsADestination)
{
    Idler* u = Unit(kMan, 0, HexPos(30, 30));
    ASSERT_NE(u, nullptr);
    // Deep water all round: every candidate is impassable.
    DeepWater(30, 30, 1, 12);
    u->Roam();
    EXPECT_EQ(u->TaskCode, ToUnderlying(TaskCodeId::Move));
    const HexPos goal = u->Destination;
    EXPECT_FALSE(goal.col == 30 && goal.row == 30);
    EXPECT_EQ(GetMoveCost(map, HexPos(goal.col, goal.row, Cell(goal.col, goal.row).Height()), u->GetMovementClass(),
                          u->Type, u->HexPosition, false, false, 0, false, false, false),
              IMPASSABLE);
}

TEST_F(RoamingTest, ExplorationWalksTenHexesTowardUnexploredLand)
{
    // A wild creature sees no fog: it takes the highest-numbered direction
    // still open, here the only one not under water.
    Idler* wild = Unit(kMan, 0, HexPos(30, 30));
    ASSERT_NE(wild, nullptr);
    for (int dir = 0; dir < 5; ++dir) {
        const HexCoord n = NeighbourOf(30, 30, dir);
        DeepWater(n.col, n.row, 0, 0);
    }
    wild->recordExplore = false;
    wild->Explore();
    ASSERT_EQ(wild->moveOrders.size(), 1u);
    HexCoord expected{30, 30};
    for (int i = 0; i < 10; ++i) expected = NeighbourOf(expected.col, expected.row, 5);
    EXPECT_EQ(wild->moveOrders[0], HexPos(expected.col, expected.row, wild->HexPosition.level));

    // A tribe member near the eastern edge of its explored land heads east
    // (up-right or down-right).
    Idler* scout = Unit(kMan, 2, HexPos(55, 30));
    ASSERT_NE(scout, nullptr);
    scout->recordExplore = false;
    scout->Explore();
    ASSERT_EQ(scout->moveOrders.size(), 1u);
    std::vector<HexPos> east;
    for (int dir : {1, 2}) {
        HexCoord at{55, 30};
        for (int i = 0; i < 10; ++i) at = NeighbourOf(at.col, at.row, dir);
        east.push_back(HexPos(at.col, at.row, scout->HexPosition.level));
    }
    EXPECT_TRUE(scout->moveOrders[0] == east[0] || scout->moveOrders[0] == east[1]);
}

TEST_F(RoamingTest, AnExplorerWithEveryRayBlockedHeadsWhereThereWasMostRoom)
{
    // Half way down the map's west side the rays up, down and west reach the
    // edge first; those east reach it last, at the same length.
    Idler* u = Unit(kMan, 0, HexPos(30, 64));
    ASSERT_NE(u, nullptr);
    u->recordExplore = false;
    u->Explore();
    ASSERT_EQ(u->moveOrders.size(), 1u);
    std::vector<HexPos> east;
    for (int dir : {1, 2}) {
        HexCoord at{30, 64};
        for (int i = 0; i < 10; ++i) at = NeighbourOf(at.col, at.row, dir);
        east.push_back(HexPos(at.col, at.row, u->HexPosition.level));
    }
    EXPECT_TRUE(u->moveOrders[0] == east[0] || u->moveOrders[0] == east[1]);
}

TEST_F(RoamingTest, EnemyWallsWithinThrowRangeAreAttackedInSpiralOrder)
{
    Idler* u = Unit(kMan, 2, HexPos(30, 30));
    ASSERT_NE(u, nullptr);
    auto wall = [&](int index, int owner) {
        const HexPos at = HexMap::ComputeSpiralHex(30, 30, 0, index);
        Cell(at.col, at.row).SetItemBits(58);
        Cell(at.col, at.row).SetItemOwnerBits(owner);
        return HexPos(at.col, at.row);
    };
    const HexPos near = wall(3, 1);
    wall(5, 2);                    // its own wall
    const HexPos far = wall(40, 3);
    const HexPos reserved = wall(20, 3);
    Cell(reserved.col, reserved.row).SetCollectReserved(true);
    wall(200, 1);                  // beyond five rings
    u->throwRange = 9;  // looks five rings out at most
    EXPECT_FALSE(u->FindEnemyWall());
    EXPECT_EQ(u->attackOrders, (std::vector<HexPos>{near, far}));
    u->attackOrders.clear();
    u->throwRange = 2;
    EXPECT_FALSE(u->FindEnemyWall());
    EXPECT_EQ(u->attackOrders, std::vector<HexPos>{near});
}

TEST_F(RoamingTest, ResumeJobWaitsWhileTheUnitIsUnderWay)
{
    Idler* u = Unit(kMan, 2, HexPos(30, 30));
    ASSERT_NE(u, nullptr);
    u->Job = 15;
    u->IdleCountdown = 3;
    u->Destination = HexPos(33, 30, 0);
    u->ResumeJob();
    EXPECT_TRUE(u->calls.empty());
    EXPECT_EQ(u->IdleCountdown, 3);
}

// What a unit standing idle at its destination does by job, item and
// memory, call by call; searches not listed answer false.
TEST_F(RoamingTest, ResumeJobTakesUpTheWorkOfTheJob)
{
    struct Case {
        const char* name;
        int job;
        uint8_t carried;
        uint8_t workKind;
        uint8_t lastMaterial;
        std::vector<std::string> succeeds;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"builder", 1, 0, 0, 0, {}, {"construction -1"}},
        {"woodcutter finds nothing", 3, 0, 0, 0, {}, {"known 17", "source 17", "explore -1"}},
        {"woodcutter knows a tree", 3, 0, 0, 0, {"known 17"}, {"known 17"}},
        {"quarryman", 4, 0, 0, 0, {}, {"quarry -1", "known 20", "explore -1"}},
        {"gold digger", 5, 0, 0, 0, {}, {"known 25"}},
        {"egg collector", 6, 0, 0, 0, {}, {"known 27"}},
        {"idle job", 7, 0, 0, 0, {}, {"clear 0"}},
        {"explorer", 8, 0, 0, 0, {}, {"explore -1"}},
        // A gatherer whose material is gone near it turns to any other
        // near it, then to the trees and the stone its tribe knows of.
        {"stone before wood", 15, 0, 17, 20, {}, {"source 20", "known 20", "source 0", "known 17", "clear 30"}},
        {"stone gone, trees known", 15, 0, 0, 20, {"known 17"}, {"source 20", "known 20", "source 0", "known 17"}},
        {"wood by work kind", 15, 0, 17, 0, {"source 17"}, {"source 17"}},
        {"bone by memory", 15, 0, 0, 25, {}, {"source 25", "known 25", "source 0", "known 17", "known 20", "clear 30"}},
        {"no material yet", 15, 0, 0, 0, {}, {"source 0", "known 17", "known 20", "clear 30"}},
        {"raft crew", 16, 0, 0, 0, {}, {"raft -1"}},
        {"wood without a store", 15, 17, 0, 0, {}, {"construction -1", "clear 0"}},
        {"wood without a store, site found", 15, 17, 0, 0, {"construction -1"}, {"construction -1"}},
        {"builder keeps its wood", 1, 17, 0, 0, {}, {"construction -1"}},
        {"gold without an altar", 15, 22, 0, 0, {}, {}},
    };
    int col = 14;
    for (const Case& c : cases) {
        Idler* u = Unit(kMan, 2, HexPos(col, 20));
        col += 2;
        ASSERT_NE(u, nullptr) << c.name;
        u->Job = c.job;
        u->CarriedItem = c.carried;
        u->WorkKind = c.workKind;
        u->SetLastMaterial(c.lastMaterial);
        u->succeeds = c.succeeds;
        u->ResumeJob();
        EXPECT_EQ(u->calls, c.calls) << c.name;
        EXPECT_EQ(u->IdleCountdown, 10) << c.name;
    }
}

TEST_F(RoamingTest, MaterialInHandGoesToTheStoreOrAltar)
{
    BaseObject* store = Building(kBuilding, HexPos(40, 30));
    BaseObject* altar = Building(kAltar, HexPos(20, 40));
    ASSERT_TRUE(store && altar);
    Idler* wood = Unit(kMan, 2, HexPos(30, 30));
    Idler* gold = Unit(kMan, 2, HexPos(30, 34));
    ASSERT_TRUE(wood && gold);
    wood->Job = 3;
    wood->CarriedItem = ToUnderlying(ItemKind::Wood);
    gold->Job = 5;
    gold->CarriedItem = ToUnderlying(ItemKind::Gold);
    wood->ResumeJob();
    gold->ResumeJob();
    EXPECT_EQ(wood->SecondTarget, store);
    EXPECT_EQ(wood->Activity, ToUnderlying(ActivityId::UseSecondTarget));
    EXPECT_EQ(wood->Destination.col, 40);
    EXPECT_TRUE(wood->calls.empty());
    EXPECT_EQ(gold->SecondTarget, altar);
    EXPECT_EQ(gold->Activity, ToUnderlying(ActivityId::UseSecondTarget));
    EXPECT_EQ(gold->Destination.col, 20);
}

TEST_F(RoamingTest, WarriorsFetchWeaponsOrTakePostsAtTheLeastGuardedBuilding)
{
    // No armory, no shrine: the warrior becomes a sentry.
    Idler* lone = Unit(kMan, 2, HexPos(20, 20));
    ASSERT_NE(lone, nullptr);
    lone->Job = 10;
    lone->ResumeJob();
    EXPECT_EQ(lone->Job, 11);

    BaseObject* armory = Building(kArmory, HexPos(40, 20));
    ASSERT_NE(armory, nullptr);
    // A man with an armory fetches his club (unless a campfire or shrine
    // draw sends him elsewhere: neither exists here).
    Idler* man = Unit(kMan, 2, HexPos(20, 24));
    Idler* shaman = Unit(kShaman, 2, HexPos(20, 28));
    ASSERT_TRUE(man && shaman);
    man->Job = 10;
    shaman->Job = 10;
    man->ResumeJob();
    shaman->ResumeJob();
    EXPECT_EQ(man->calls, std::vector<std::string>{"order " + std::to_string(ToUnderlying(OrderCodeId::FetchItemFlag) + ToUnderlying(ItemKind::Club))});
    EXPECT_EQ(shaman->Job, 11);
    EXPECT_TRUE(shaman->calls.empty());

    // An archer guards the building with the fewest guards.
    BaseObject* hut = Building(testtypes::kHut, HexPos(30, 40));
    ASSERT_NE(hut, nullptr);
    armory->SetAssigneeCount(2);
    Idler* archer = Unit(kMan, 2, HexPos(24, 30));
    ASSERT_NE(archer, nullptr);
    archer->Job = 10;
    archer->CarriedItem = ToUnderlying(ItemKind::Bow);
    archer->ResumeJob();
    EXPECT_EQ(archer->Job, 11);
    EXPECT_EQ(archer->AssignedObject, hut);
}

TEST_F(RoamingTest, ResearchNeedsACampfireCountedLastTick)
{
    Idler* u = Unit(kMan, 2, HexPos(30, 30));
    ASSERT_NE(u, nullptr);
    EXPECT_FALSE(u->TakeUpResearch());
    EXPECT_EQ(u->TaskCode, ToUnderlying(TaskCodeId::None));
    gs->tribes[2]->lastTypeCounts[testtypes::kCampfire] = 1;
    EXPECT_FALSE(u->TakeUpResearch());
    EXPECT_EQ(u->TaskCode, ToUnderlying(TaskCodeId::GoToCampfire));
    EXPECT_EQ(u->Job, 2);
    EXPECT_EQ(u->TaskArgument, 1);
}


// The crew of a computer tribe's raft: a member near the raft is ordered
// onto it by a command every machine runs; while mates still walk to it, the
// member looks again on its next tick.
TEST_F(RoamingTest, RaftCrewBoardTheNearbyRaftByCommand)
{
    WorldHost host;
    NetSession session{&host};
    ASSERT_TRUE(session.StartLocalPlay());
    session.ReceiveMessages();
    SetTheNetSession(&session);
    CommandSender sender;
    SetCommandSender(&sender);

    Flood(40, 30, 1);
    Probe* raft = Make<Probe>(testtypes::kRaft, 2, HexPos(40, 30));
    Probe* crew = Make<Probe>(kMan, 2, HexPos(34, 30));
    Probe* mate = Make<Probe>(kMan, 2, HexPos(34, 34));
    Probe* far = Make<Probe>(kMan, 2, HexPos(20, 30));
    ASSERT_TRUE(raft && crew && mate && far);
    for (Probe* p : {crew, mate, far}) {
        p->SetRaftCrew(true);
        p->SetObjectFlag(kObjReconsider, false);
    }
    crew->BoardNearbyRaft();
    far->BoardNearbyRaft();
    EXPECT_TRUE(crew->HasObjectFlag(kObjReconsider));
    EXPECT_EQ(TargetOrders(session), (std::vector<std::pair<int32_t, int32_t>>{{crew->Id, raft->Id}}));

    // Once every mate rides, nobody waits any more.
    mate->Vehicle = raft;
    far->Vehicle = raft;
    crew->SetObjectFlag(kObjReconsider, false);
    crew->BoardNearbyRaft();
    EXPECT_FALSE(crew->HasObjectFlag(kObjReconsider));
    mate->Vehicle = nullptr;
    far->Vehicle = nullptr;

    SetCommandSender(nullptr);
    SetTheNetSession(nullptr);
}

}  // namespace
