// Walking: step times, turning, route decoding, legs that do not drift,
// move orders and their result byte, routes around walls, patrols, and the
// blocked-step rewind, and the step chosen by which steps around are open, on
// a small world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/byte_io.h"
#include "core/game_random.h"
#include "core/log.h"
#include "net/game_messages.h"
#include "object_world_fixture.h"
#include "objects/item_kind.h"
#include "objects/job_id.h"
#include "objects/object_type_id.h"
#include "objects/order_code_id.h"
#include "objects/task_code_id.h"
#include "world/path_finder.h"

using namespace objworld;
using testtypes::kMan;

namespace {

class MovementTest : public ObjectWorldTest {
protected:
    void SetUp() override
    {
        ObjectWorldTest::SetUp();
        gs->humanPlayer[1] = 1;
        gs->localPlayer = 1;
    }
    AnimateObject* Unit(HexPos at = HexPos(20, 20, 0), int owner = 1)
    {
        auto* u = Make<AnimateObject>(kMan, owner, at);
        EXPECT_NE(u, nullptr);
        if (u) u->Speed = 2;
        return u;
    }
    // Runs the unit's tick with full updates until it stands on `goal` with
    // no step in progress, at most `limit` ticks; the ticks it took.
    int32_t WalkTo(AnimateObject* u, HexPos goal, int32_t limit)
    {
        for (int32_t t = 0; t < limit; ++t) {
            ++gs->tick;
            u->Update(true);
            if (u->HexPosition.col == goal.col && u->HexPosition.row == goal.row && u->IsBetweenSteps()) return t + 1;
        }
        return -1;
    }
    // A hex at the height of its ground.
    HexPos At(int col, int row) { return HexPos(col, row, Cell(col, row).Height()); }
    // A route of (direction, count) entries.
    static void SetRoute(AnimateObject* u, const std::vector<std::pair<int, int>>& entries)
    {
        for (uint32_t& w : u->RouteRecord) w = 0;
        for (size_t i = 0; i < entries.size(); ++i) {
            u->SetRouteEntryDirection(int32_t(i / 5), int32_t(i % 5) + 1, entries[i].first);
            u->SetRouteEntryCount(int32_t(i / 5), int32_t(i % 5) + 1, entries[i].second);
        }
    }
};

TEST_F(MovementTest, StepTimeFollowsSpeedHurryAndPrayer)
{
    AnimateObject* u = Unit();
    struct Case {
        uint8_t speed;
        uint8_t actionState;
        bool hurry;
        int32_t expected;
    };
    const std::vector<Case> cases = {
        {1, 0, false, 7168}, {2, 0, false, 3584}, {3, 0, false, 2048}, {4, 0, false, 1536},
        {5, 0, false, 1024}, {7, 0, false, 1024}, {8, 0, false, 512},  {14, 0, false, 512},
        {15, 0, false, 256}, {200, 0, false, 256},
        {0, 0, false, 7168},                    // a speed of 0 walks as speed 1
        {2, 6, true, 1536},                     // running
        {2, 6, false, 3584},                    // running, but the plain step time asked
        {2, 2, true, 3584},                     // walking does not hurry
    };
    for (const Case& c : cases) {
        u->Speed = c.speed;
        u->ActionState = c.actionState;
        EXPECT_EQ(u->GetStepTime(c.hurry), c.expected) << "speed " << int(c.speed) << " state " << int(c.actionState);
    }
}

TEST_F(MovementTest, TheRouteIsReadEntryByEntry)
{
    AnimateObject* u = Unit();
    SetRoute(u, {{1, 3}, {4, 2}});
    const std::vector<std::pair<int, int>> expected = {{0, 1}, {1, 1}, {2, 1}, {3, 4}, {4, 4}};
    for (auto [index, dir] : expected) {
        u->SetRouteStep(uint8_t(index));
        EXPECT_EQ(u->GetRouteDirection().dir, dir) << "index " << index;
        EXPECT_EQ(u->GetRouteStep(), index);
    }
    u->SetRouteStep(5);
    EXPECT_EQ(uint8_t(u->GetRouteDirection().dir), 255);
    EXPECT_EQ(u->GetRouteStep(), 255) << "the end of the route ends the index";

    SetRoute(u, {});
    u->SetRouteStep(0);
    EXPECT_EQ(uint8_t(u->GetRouteDirection().dir), 255);
    EXPECT_EQ(u->GetRouteStep(), 255);

    // Directions 6 and 7 read as 0 and 1; a full record answers none past
    // its end and keeps the index.
    std::vector<std::pair<int, int>> full(50, {6, 1});
    full[1] = {7, 1};
    SetRoute(u, full);
    u->SetRouteStep(1);
    EXPECT_EQ(u->GetRouteDirection().dir, 1);
    u->SetRouteStep(0);
    EXPECT_EQ(u->GetRouteDirection().dir, 0);
    u->SetRouteStep(60);
    EXPECT_EQ(uint8_t(u->GetRouteDirection().dir), 255);
    EXPECT_EQ(u->GetRouteStep(), 60);
}

TEST_F(MovementTest, ALongRouteCountsAsUsedUpPastItsStep127)
{
    AnimateObject* u = Unit(HexPos(20, 10, 0));
    u->SetDestination(20, 100, 0);
    SetRoute(u, std::vector<std::pair<int, int>>(20, {3, 7}));
    u->SetRouteStep(126);
    u->DecideMovement(false);
    EXPECT_EQ(u->GetRouteStep(), 127);
    u->Update(true);  // finishes nothing yet; the step is under way
    u->SetStepping(false);
    u->SetRouteStep(127);
    u->DecideMovement(false);
    EXPECT_EQ(u->GetRouteStep(), 255) << "a signed index never wraps to -128";
}

TEST_F(MovementTest, TurningTakesOneCallPerDirectionStep)
{
    struct Case {
        const char* what;
        bool turnsInstantly;
        uint8_t turnFrames;
        int callsBeforeStep;  // BeginStep calls that do not start the step
    };
    const std::vector<Case> cases = {
        {"never turns", true, 0, 0},
        {"no turning animation", false, 0, 3},
        {"turning animation", false, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ObjectType& man = types->Table().Type(kMan);
        man.TypeFlags.TurnsInstantly = c.turnsInstantly;
        man.Animations[4].Frames = c.turnFrames;
        AnimateObject* u = Unit(HexPos(30, 30, 0));
        u->SetStep(HexDirection::Of(0, 0, 1).Packed());
        HexPos south(30, 30, 0);
        south.Step(HexDirection::Of(3, 0, 1));  // three direction steps away
        u->SetStation(south.col, south.row, 0);
        int calls = 0;
        while (u->IsBetweenSteps() && calls < 10) {
            u->BeginStep();
            ++calls;
        }
        EXPECT_EQ(calls - 1, c.callsBeforeStep);
        EXPECT_EQ(u->GetStep().dir, 3);
        EXPECT_EQ(u->GetTurnState(), 0);
    }
}

TEST_F(MovementTest, AStepInEveryDirectionMovesStraightTowardTheNextHex)
{
    types->Table().Type(kMan).TypeFlags.TurnsInstantly = true;
    int64_t speed2 = -1;
    for (int dir = 0; dir < 6; ++dir) {
        SCOPED_TRACE("direction " + std::to_string(dir));
        const HexPos from(40 + 6 * dir, 40, 0);
        AnimateObject* u = Unit(At(from.col, from.row));
        ASSERT_NE(u, nullptr);
        const HexCoord n = NeighbourOf(from.col, from.row, dir);
        // The same ground height on both hexes: a flat step.
        Cell(n.col, n.row).SetHeight(Cell(from.col, from.row).Height());
        const HexPos to = At(n.col, n.row);
        u->SetStation(to.col, to.row, to.level);
        ++gs->tick;
        u->BeginStep();
        ASSERT_FALSE(u->IsBetweenSteps());
        const WorldPos a = HexToWorld(u->HexPosition);
        const WorldPos b = HexToWorld(to);
        const int64_t dx = b.x - a.x, dy = b.y - a.y;
        const int64_t vx = u->GetVelocityX(), vy = u->GetVelocityY();
        EXPECT_EQ(u->GetVelocityZ(), 0);
        EXPECT_EQ(vx > 0, dx > 0);
        EXPECT_EQ(vx < 0, dx < 0);
        EXPECT_EQ(vy > 0, dy > 0);
        EXPECT_EQ(vy < 0, dy < 0);
        // Parallel to the step: the cross product is rounding only.
        EXPECT_LE(std::abs(vx * dy - vy * dx), (std::abs(dx) + std::abs(dy)) * 2) << vx << "," << vy;
        // And as fast in every direction (within rounding).
        const int64_t s2 = vx * vx + vy * vy;
        if (speed2 < 0) speed2 = s2;
        EXPECT_NEAR(double(s2), double(speed2), double(speed2) / 100.0);
        // Walked out, the unit closes in on the hex every tick and stands on
        // its centre at the end: no slide away and jump back.
        int64_t last = dx * dx + dy * dy;
        for (int t = 0; t < 40 && !u->IsBetweenSteps(); ++t) {
            ++gs->tick;
            u->StepMove();
            const int64_t ex = b.x - u->WorldPosition.x, ey = b.y - u->WorldPosition.y;
            EXPECT_LE(ex * ex + ey * ey, last) << "tick " << t;
            last = ex * ex + ey * ey;
        }
        EXPECT_TRUE(u->IsBetweenSteps());
        EXPECT_EQ(u->WorldPosition, b);
    }
}

TEST_F(MovementTest, AnOrderedUnitWalksThereInLegsThatDoNotDrift)
{
    AnimateObject* u = Unit(HexPos(20, 20, 0));
    ASSERT_EQ(u->OrderMoveTo(At(20, 26), 0, true), OrderResultId::Done);
    std::vector<int32_t> legStarts;
    int32_t arrivals = 0;
    HexPos last = u->HexPosition;
    const uint32_t start = gs->tick;
    for (int t = 0; t < 80 && !(u->HexPosition == At(20, 26) && u->IsBetweenSteps()); ++t) {
        ++gs->tick;
        u->Update(true);
        if (!u->IsBetweenSteps()) legStarts.push_back(u->GetLegStart());
        if (u->HexPosition != last && u->IsBetweenSteps()) ++arrivals;
        last = u->HexPosition;
    }
    EXPECT_EQ(u->HexPosition, At(20, 26));
    ASSERT_FALSE(legStarts.empty());
    // One leg down the column: its start tick never moves, so six steps of
    // 7 ticks take 42 ticks after the first decision.
    for (int32_t s : legStarts) EXPECT_EQ(s, legStarts.front());
    EXPECT_LE(gs->tick - start, 43u);
    EXPECT_EQ(u->WorldPosition, HexToWorld(u->HexPosition));
}

TEST_F(MovementTest, BehindAWallTheUnitGetsARouteAndArrives)
{
    // A wall across columns 15..25 at row 25, open at neither end nearby.
    for (int col = 12; col <= 28; ++col) Cell(col, 25).SetMoveLimit(7);
    AnimateObject* u = Unit(HexPos(20, 22, 0));
    ASSERT_EQ(u->OrderMoveTo(At(20, 28), 0, true), OrderResultId::Done);
    EXPECT_GT(WalkTo(u, At(20, 28), 400), 0);
    EXPECT_EQ(u->HexPosition, At(20, 28));
}

TEST_F(MovementTest, APatrolReversesAtItsLastWaypoint)
{
    AnimateObject* u = Unit(HexPos(20, 20, 0));
    u->Job = 11;
    u->SetWaypoint(0, 20, 22, 0);
    u->SetWaypoint(1, 20, 24, 0);
    u->SetWaypoint(2, 20, 26, 0);
    u->SetWaypointIndex(0);
    u->SetPostPosition(20, 22, 0);
    u->SetDestination(20, 22, 0);
    u->StartTask(ToUnderlying(TaskCodeId::Move));
    ASSERT_GT(WalkTo(u, HexPos(20, 26, 0), 200), 0);
    ++gs->tick;
    u->Update(true);
    EXPECT_EQ(u->GetWaypoint(0), HexPos(20, 26, 0));
    EXPECT_EQ(u->GetWaypoint(2), HexPos(20, 22, 0));
    EXPECT_EQ(u->WaypointIndex, 1);
    EXPECT_EQ(u->GetDestination(), At(20, 24));
}

TEST_F(MovementTest, OrderCodesAreCheckedAndAnsweredWithTheResultByte)
{
    // Type 41 has building costs, so a build order may name it.
    types->Table().Type(ObjectTypeId::CroMagnonHut).TypeFlags.IsConstruction = true;
    struct Case {
        const char* what;
        int32_t code, a, b;
        uint8_t actionState;
        int32_t corpseAge;
        OrderResultId expected;
    };
    constexpr int32_t kFetch = ToUnderlying(OrderCodeId::FetchItemFlag), kBuild = ToUnderlying(OrderCodeId::BuildFlag),
                      kCampfire = ToUnderlying(OrderCodeId::GoToCampfireFlag), kEmpty = ToUnderlying(OrderCodeId::EmptyFlag),
                      kCarver = ToUnderlying(OrderCodeId::GoToCarver);
    const std::vector<Case> cases = {
        {"fetch an item kind", kFetch + 5, -1, -1, 0, 0, OrderResultId::Done},
        {"fetch past the item kinds", kFetch + 31, -1, -1, 0, 0, OrderResultId::Refused},
        {"fetch nothing", kFetch, -1, -1, 0, 0, OrderResultId::Refused},
        {"plan a building on the map", kBuild + 41, 30, 30, 0, 0, OrderResultId::Done},
        {"plan a building off the map", kBuild + 41, 500, 30, 0, 0, OrderResultId::Refused},
        {"plan an unknown type", kBuild + 179, 30, 30, 0, 0, OrderResultId::Refused},
        {"plan a type without building costs", kBuild + kMan, 30, 30, 0, 0, OrderResultId::Refused},
        {"two flags at once", kCampfire | kFetch, -1, -1, 0, 0, OrderResultId::Refused},
        {"an unknown flag", 0x1000, -1, -1, 0, 0, OrderResultId::Refused},
        {"a negative code", -5, -1, -1, 0, 0, OrderResultId::Refused},
        {"the empty flag", kEmpty, -1, -1, 0, 0, OrderResultId::Done},
        {"the empty flag with a value", kEmpty + 1, -1, -1, 0, 0, OrderResultId::Refused},
        {"a plain code", kCarver, -1, -1, 0, 0, OrderResultId::Done},
        {"while flinching", kCarver, -1, -1, 12, 0, OrderResultId::NotNow},
        {"to a corpse", kCarver, -1, -1, 0, 5, OrderResultId::Refused},
    };
    int32_t row = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimateObject* u = Unit(HexPos(40, row += 2, 0));  // each unit on a hex of its own
        ASSERT_NE(u, nullptr);
        u->Job = 1;
        u->ActionState = c.actionState;
        u->CorpseAge = c.corpseAge;
        EXPECT_EQ(u->OrderAt(c.code, c.a, c.b), c.expected);
    }
    // Code 5 kills outright; a move order off the map changes nothing.
    AnimateObject* u = Unit(HexPos(44, 40, 0));
    EXPECT_EQ(u->OrderMoveTo(HexPos(500, 3, 0), 0, true), OrderResultId::Done);
    EXPECT_EQ(u->GetDestination(), u->HexPosition);
    EXPECT_EQ(u->OrderMoveTo(HexPos(45, 40, 2000), 0, true), OrderResultId::Done);
    EXPECT_EQ(u->GetDestination(), u->HexPosition);
    u->OrderAt(ToUnderlying(OrderCodeId::Die), -1, -1);
    EXPECT_GE(u->GetDamage(), kMaxDamage);
}

TEST_F(MovementTest, ABlockedRouteStepIsRewoundOnLightTicksAndDroppedOnFullOnes)
{
    AnimateObject* u = Unit(HexPos(20, 20, 0));
    u->SetDestination(20, 30, 0);
    SetRoute(u, {{3, 7}, {3, 3}});
    HexPos next = u->HexPosition;
    next.Step(HexDirection::Of(3, 0, 1));
    Cell(next.col, next.row).SetMoveLimit(7);

    u->SetRouteStep(2);
    u->DecideMovement(false);
    EXPECT_EQ(u->GetRouteStep(), 2) << "the same route step is tried again";
    EXPECT_EQ(u->GetStation(), u->HexPosition);
    EXPECT_TRUE(u->IsBetweenSteps());

    u->DecideMovement(true);
    EXPECT_EQ(u->GetRouteStep(), 255);
    EXPECT_EQ(u->RouteRecord[0] & 63u, 0u) << "the first entry is cleared";
}

TEST_F(MovementTest, AStepIsChosenByWhichOfTheStepsAroundLeadTowardSidewaysOrAwayAreOpen)
{
    // Steps are closed by how they lead: nearer the destination, as near as
    // now, or further. A unit with only a step away open is not blocked: it
    // keeps its wish to plan a route, where a unit with every step closed
    // stands still and gives the wish up.
    struct Case {
        const char* name;
        bool toward, sideways, away;  // which steps stay open
        int32_t change;               // of the distance by the chosen step; 1: none taken
        bool replanKept;
    };
    const Case cases[] = {
        {"every step open", true, true, true, -1, true},
        {"only sideways open", false, true, false, 0, false},
        {"only away open", false, false, true, 1, true},
        {"every step closed", false, false, false, 1, false},
    };
    int32_t col = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case on its own columns, well apart from the others.
        col += 10;
        AnimateObject* u = Unit(HexPos(col, 20, 0));
        ASSERT_NE(u, nullptr);
        u->SetDestination(col, 26, 0);
        const int32_t start = HexDistance(col, 20, col, 26);
        for (int d = 0; d < 6; ++d) {
            HexPos n = u->HexPosition;
            n.Step(HexDirection::Of(d, 0, 1));
            const int32_t e = HexDistance(n.col, n.row, col, 26);
            const bool open = e < start ? c.toward : e == start ? c.sideways : c.away;
            if (!open) Cell(n.col, n.row).SetMoveLimit(7);
        }
        u->ReplanFlag = 1;
        u->DecideMovement(false);
        const HexPos station = u->GetStation();
        if (c.change == 1) {
            EXPECT_EQ(station, u->HexPosition);
        } else {
            EXPECT_EQ(HexDistance(station.col, station.row, col, 26) - start, c.change);
        }
        EXPECT_EQ(u->ReplanFlag != 0, c.replanKept);
    }
}

TEST_F(MovementTest, ARouteResultIsTakenOnlyWhileTheUnitWaitsForIt)
{
    AnimateObject* u = Unit(HexPos(20, 20, 0));
    u->SetDestination(20, 30, 0);
    PathResultCommand result;
    result.objectId = uint32_t(u->Id);
    result.result = 0;
    result.path[0] = (3u | (7u << 3));
    const std::vector<uint8_t> message = BuildGameMessage(result);

    EXPECT_FALSE(u->ApplyPathResult(message.data()));
    EXPECT_EQ(u->GetRouteStep(), 255);
    u->SetWaitingForRoute(true);
    EXPECT_TRUE(u->ApplyPathResult(message.data()));
    EXPECT_EQ(u->GetRouteStep(), 0);
    EXPECT_EQ(u->GetRouteDirection().dir, 3);
    EXPECT_FALSE(u->IsWaitingForRoute());

    // No route: a human player's builder gives up and stays where it is.
    u->Job = 1;
    u->StartTask(ToUnderlying(TaskCodeId::Move));
    u->SetRouteRequestPending(true);
    result.result = kPathNotFound;
    const std::vector<uint8_t> none = BuildGameMessage(result);
    EXPECT_TRUE(u->ApplyPathResult(none.data()));
    EXPECT_EQ(u->GetRouteStep(), 255);
    EXPECT_EQ(u->GetDestination(), u->HexPosition);
    EXPECT_EQ(u->GetTaskCode(), ToUnderlying(TaskCodeId::None));
}

// A computer tribe's unit with no route and no raft of its own near calls
// the nearest of its tribe's rafts that is free: not fetching already, not
// carrying anyone, not being built or wrecked. Of two equally near, the
// first in the tribe's list comes.
TEST_F(MovementTest, AUnitWithoutARouteCallsTheNearestFreeRaftTheFirstListedOfEqualDistance)
{
    AnimateObject* u = Unit(HexPos(20, 20, 0), 2);
    ASSERT_NE(u, nullptr);
    u->Job = 0;
    auto raft = [&](int col, int row) {
        auto* r = Make<AnimateObject>(testtypes::kRaft, 2, HexPos(col, row, 0));
        EXPECT_NE(r, nullptr);
        if (r) r->Job = 0;
        return r;
    };
    AnimateObject* fetching = raft(31, 20);
    AnimateObject* carrying = raft(20, 31);
    AnimateObject* unfinished = raft(9, 20);
    AnimateObject* wrecked = raft(20, 9);
    AnimateObject* far = raft(40, 20);
    AnimateObject* a = raft(34, 20);
    AnimateObject* b = raft(6, 20);
    ASSERT_TRUE(fetching && carrying && unfinished && wrecked && far && a && b);
    fetching->Job = ToUnderlying(JobId::RaftFetching);
    carrying->OccupantCount = 1;
    unfinished->State = 21;
    wrecked->State = 27;
    // Nearer than all, but another tribe's: not the unit's to call.
    AnimateObject* foreignRaft = Make<AnimateObject>(testtypes::kRaft, 3, HexPos(22, 20, 0));
    ASSERT_NE(foreignRaft, nullptr);
    foreignRaft->Job = 0;

    BaseObject* first = nullptr;
    for (BaseObject* o = gs->GetPlayerList(2)->Next(nullptr); o && !first; o = gs->GetPlayerList(2)->Next(o))
        if (o == a || o == b) first = o;
    ASSERT_NE(first, nullptr);

    PathResultCommand result;
    result.objectId = uint32_t(u->Id);
    result.result = kPathNotFound;
    const std::vector<uint8_t> none = BuildGameMessage(result);
    u->SetWaitingForRoute(true);
    EXPECT_TRUE(u->ApplyPathResult(none.data()));

    for (AnimateObject* r : {carrying, unfinished, wrecked, far, a, b, foreignRaft})
        EXPECT_EQ(r->Job, r == first ? ToUnderlying(JobId::RaftFetching) : 0) << r->Id;
    EXPECT_EQ(static_cast<AnimateObject*>(first)->GetDestination(), u->HexPosition);
}

TEST_F(MovementTest, ADestinationKeepsItsRouteWhenOnlyTheLevelChanges)
{
    AnimateObject* u = Unit(HexPos(20, 20, 0));
    u->SetDestination(20, 30, 0);
    SetRoute(u, {{3, 7}});
    u->SetRouteStep(0);
    u->SetDestination(20, 30, 90);
    EXPECT_EQ(u->GetRouteStep(), 0);
    EXPECT_EQ(u->GetDestination(), At(20, 30)) << "snapped to where it can stand";
    u->SetDestination(21, 30, 0);
    EXPECT_EQ(u->GetRouteStep(), 255);
}


TEST_F(MovementTest, AUnitSavedWhileWaitingForARouteWalksOnAfterLoading)
{
    AnimateObject* u = Unit(HexPos(20, 20, 0));
    ASSERT_EQ(u->OrderMoveTo(At(20, 26), 0, true), OrderResultId::Done);
    u->SetWaitingForRoute(true);  // the path worker owned its request
    const int32_t id = u->Id;
    ByteWriter out;
    ASSERT_TRUE(gs->WriteObjects(out));
    const std::vector<uint8_t> saved = out.Take();

    gs.reset();
    SetGamestate(nullptr);
    gs = std::make_unique<Gamestate>();
    SetGamestate(gs.get());
    gs->Create();
    ByteReader in(saved);
    ASSERT_TRUE(gs->ReadObjects(in));
    auto* loaded = dynamic_cast<AnimateObject*>(gs->FindObject(id));
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(loaded->IsWaitingForRoute());
    EXPECT_GT(WalkTo(loaded, At(20, 26), 100), 0);
}

TEST_F(MovementTest, TwoRunsWithTheSameOrdersTraceAlike)
{
    for (int col = 12; col <= 28; ++col) Cell(col, 25).SetMoveLimit(7);
    std::vector<HexCell> ground;
    for (int row = 0; row < 64; ++row)
        for (int col = 0; col < 64; ++col) ground.push_back(Cell(col, row));
    auto run = [&] {
        for (int row = 0; row < 64; ++row)
            for (int col = 0; col < 64; ++col) Cell(col, row) = ground[size_t(row * 64 + col)];
        gs.reset();
        SetGamestate(nullptr);
        gs = std::make_unique<Gamestate>();
        SetGamestate(gs.get());
        gs->Create();
        ResetObjectIds();
        FreeGameRandomTable();
        BuildGameRandomTable();
        std::vector<AnimateObject*> units = {Unit(HexPos(20, 22, 0)), Unit(HexPos(24, 20, 0)),
                                             Unit(HexPos(16, 30, 0))};
        units[0]->OrderMoveTo(At(20, 28), 0, true);
        units[1]->OrderMoveTo(At(30, 40), 0, true);
        units[2]->OrderMoveTo(At(18, 20), 0, true);
        SyncTraceEnabled = true;
        for (int t = 0; t < 120; ++t) {
            ++gs->tick;
            for (AnimateObject* u : units) u->Update((uint32_t(u->Id) + gs->tick) % 4 == 0);
        }
        SyncTraceEnabled = false;
        std::vector<int32_t> outcome;
        for (AnimateObject* u : units) {
            outcome.push_back(u->WorldPosition.x);
            outcome.push_back(u->WorldPosition.y);
        }
        for (int i = 0; i < 4; ++i) outcome.push_back(GameRandom(0, 255));
        return outcome;
    };
    const std::vector<int32_t> first = run();
    EXPECT_EQ(run(), first);
}

TEST_F(MovementTest, APterodactylDropsItsItemAsAFallingObject)
{
    types->Table().Type(ObjectTypeId::Pterodactyl).Category = 6;
    types->Table().Type(ObjectTypeId::Pterodactyl).MovementClass = 16;
    types->Table().Type(ObjectTypeId::Pterodactyl).TypeName[0] = 'P';
    for (int t : {114, 115, 116}) {
        types->Table().Type(t).Category = 24;
        types->Table().Type(t).TypeName[0] = 'D';
    }
    auto* ptero = Make<AnimateObject>(IdIndex(ObjectTypeId::Pterodactyl), 1, HexPos(30, 30, 60));
    ASSERT_NE(ptero, nullptr);
    ptero->CarriedItem = ToUnderlying(ItemKind::Stone);
    ptero->TaskCode = ToUnderlying(TaskCodeId::DropCarried);
    const int32_t before = gs->objectList->Count();
    ptero->RunActivity(true);
    // The item leaves the pterodactyl as a falling object of its own.
    EXPECT_EQ(ptero->GetItem(), 0);
    ASSERT_EQ(gs->objectList->Count(), before + 1);
    BaseObject* drop = nullptr;
    for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o))
        if (o->Type >= 114 && o->Type <= 116) drop = o;
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->GetItem(), 20);
    EXPECT_TRUE(drop->IsInFlight());
    EXPECT_EQ(drop->GetVelocityX(), 0);
}

}  // namespace
