#include "world/path_worker.h"

#include "net/game_messages.h"
#include "net/net_session.h"
#include "world/gamestate.h"
#include "world/path_cache.h"
#include "world/path_finder_result.h"
#include "world/path_test_support.h"

namespace {

// A single-machine session whose commands are path results, executed as the
// host's.
class PathSessionHost : public NetSessionHost {
public:
    bool WorldExists() const override { return true; }
    bool ExecuteCommand(const uint8_t* m, const GameMessageHeader& h) override
    {
        if (h.type == kCmdPathResult) {
            results.emplace_back(m, m + h.length);
            return ExecutePathResultCommand(m, h.length, true);
        }
        return true;
    }

    std::vector<std::vector<uint8_t>> results;
};

PathResultCommand Parse(const std::vector<uint8_t>& bytes)
{
    PathResultCommand cmd;
    EXPECT_TRUE(ParseGameMessage(bytes.data(), bytes.size(), cmd));
    return cmd;
}

class PathWorkerTest : public PathWorldTest {
protected:
    void SetUp() override
    {
        PathWorldTest::SetUp();
        SetGamestate(&state);  // slot 1 is the human player
        state.pathCache = std::make_unique<PathCache>();
        session.SetHost(&host);
        ASSERT_TRUE(session.StartLocalPlay());
        session.ReceiveMessages();
        SetTheNetSession(&session);
    }
    void TearDown() override
    {
        if (worker) worker->Stop();
        SetPathWorker(nullptr);
        worker.reset();
        client.reset();
        SetTheNetSession(nullptr);
        session.Reset(false);
        state.pathCache.reset();
        SetGamestate(nullptr);
        PathWorldTest::TearDown();
    }

    PathTestUnit& Waiting(int32_t id, HexCoord at, HexCoord to, int8_t owner = 1)
    {
        PathTestUnit& u = AddUnit(id, at, to, owner);
        u.SetRouteRequestPending(true);
        return u;
    }
    // Hands the unit's request to the worker, as its movement step does.
    void HandToWorker(PathTestUnit& u)
    {
        ASSERT_TRUE(worker->Enqueue(u.Id, 0));
        u.SetRouteRequestPending(false);
        u.SetWaitingForRoute(true);
    }
    // Gives slices until `n` results have been sent (bounded).
    void SliceUntilSent(PathWorker& w, size_t n)
    {
        for (int i = 0; i < 500 && SentCount() < n; ++i) w.RunSlice(kPathSliceMs);
        ASSERT_GE(SentCount(), n);
    }
    // Each command travels in its own 8-byte bundle header.
    size_t SentCount() const { return session.loopbackBytes() / (8 + PathResultCommand::kLength); }
    // Delivers what was sent and executes it, as the turn does.
    void ExecuteTurn()
    {
        session.ReceiveMessages();
        session.ExecuteTurnCommands();
    }

    Gamestate state;
    PathSessionHost host;
    NetSession session;
    std::unique_ptr<PathWorker> worker = std::make_unique<PathWorker>();
    std::unique_ptr<PathWorker> client;
};

TEST_F(PathWorkerTest, QueueHoldsFiftyDistinctUnitsAndDropsWithdrawnOnes)
{
    for (int32_t id = 1; id <= kPathQueueSize; ++id) {
        Waiting(id, {10, 60}, {20, 60});
        EXPECT_TRUE(worker->Enqueue(id, 0));
        if (id == 10) {
            EXPECT_TRUE(worker->Enqueue(7, 0));  // no second entry
            EXPECT_EQ(worker->Count(), 10);
        }
    }
    Waiting(51, {10, 60}, {20, 60});
    EXPECT_FALSE(worker->Enqueue(51, 0));
    EXPECT_EQ(worker->Count(), kPathQueueSize);
    EXPECT_EQ(worker->QueuedId(6), 7);

    // A unit that stopped waiting and one that is gone leave the queue at the
    // next offer, on every machine alike.
    units[2]->SetRouteRequestPending(false);
    RemoveUnit(4);
    EXPECT_TRUE(worker->Enqueue(51, 0));
    EXPECT_EQ(worker->Count(), kPathQueueSize - 1);
    EXPECT_EQ(worker->QueuedId(2), 5);
    EXPECT_EQ(worker->QueuedId(kPathQueueSize - 2), 51);
}

// A queued unit whose request was answered, but whose answer has not yet
// executed (in a network game it comes a few ticks later, through the host),
// asks anew (its destination moved, say) while the queue is full. Refused,
// it would offer itself every tick with a newer request number, so every
// answer would arrive stale and it would stand for good, its entry keeping
// the queue full. It holds its place instead, and the answer to its new
// request reaches it.
TEST_F(PathWorkerTest, AQueuedUnitAskingAnewIsAcceptedByAFullQueueAndGetsItsRoute)
{
    SetPathWorker(worker.get());
    PathTestUnit& unit = Waiting(9, {20, 60}, {20, 69});
    unit.TaskGeneration = 5;
    HandToWorker(unit);
    SliceUntilSent(*worker, 1);  // the first answer travels
    for (int32_t id = 100; worker->Count() < kPathQueueSize; ++id) HandToWorker(Waiting(id, {40, 60}, {40, 66}));

    unit.SetWaitingForRoute(false);  // a new destination drops the route asked for
    unit.SetRouteRequestPending(true);
    unit.BumpTaskGeneration();
    EXPECT_TRUE(worker->Enqueue(9, 0));
    EXPECT_EQ(worker->Count(), kPathQueueSize);
    unit.SetRouteRequestPending(false);
    unit.SetWaitingForRoute(true);

    SliceUntilSent(*worker, kPathQueueSize + 1);
    ExecuteTurn();
    ASSERT_EQ(unit.taken.size(), 1u);
    EXPECT_EQ(Parse(unit.taken[0]).serial, 6);
    EXPECT_EQ(Parse(unit.taken[0]).result, kPathFound);
    EXPECT_EQ(worker->Count(), 0);
}

TEST_F(PathWorkerTest, RouteTravelsAsCommand1008AndReachesTheUnit)
{
    SetPathWorker(worker.get());
    PathTestUnit& unit = Waiting(9, {20, 60}, {20, 69});
    unit.TaskGeneration = 41;
    HandToWorker(unit);

    SliceUntilSent(*worker, 1);
    EXPECT_TRUE(unit.taken.empty());  // nothing changes before the turn executes it
    EXPECT_EQ(worker->Count(), 1);
    ExecuteTurn();

    ASSERT_EQ(unit.taken.size(), 1u);
    const PathResultCommand cmd = Parse(unit.taken[0]);
    EXPECT_EQ(cmd.objectId, 9u);
    EXPECT_EQ(cmd.result, kPathFound);
    EXPECT_EQ(cmd.serial, 41);
    EXPECT_EQ(cmd.aiSlot, 0);
    PackedPath path;
    path.records = cmd.path;
    EXPECT_EQ(Walk({20, 60}, path), (HexCoord{20, 69}));
    EXPECT_EQ(worker->Count(), 0);
    EXPECT_EQ(worker->NodeLimits(), std::vector<int32_t>{kWorkerPathNodes});
    EXPECT_FALSE(AnySearchMark());
}

TEST_F(PathWorkerTest, ARouteForATaskThatWasClearedIsDropped)
{
    SetPathWorker(worker.get());
    PathTestUnit& unit = Waiting(9, {20, 60}, {20, 69});
    HandToWorker(unit);
    SliceUntilSent(*worker, 1);

    // The player gives a new order before the answer's turn comes.
    unit.ClearTask(false, 0, true, true);
    EXPECT_FALSE(unit.IsWaitingForRoute());
    ExecuteTurn();
    EXPECT_TRUE(unit.taken.empty());
}

// A unit that is in the middle of an action when its route's turn comes
// cannot take the route; it must not go on waiting for the answer that
// was already given (it would stand until the player ordered it again), but
// ask again, and take the next answer once it is free.
TEST_F(PathWorkerTest, ARouteAnsweredWhileTheUnitIsBusyIsAskedForAgain)
{
    SetPathWorker(worker.get());
    PathTestUnit& unit = Waiting(9, {20, 60}, {20, 69});
    HandToWorker(unit);
    SliceUntilSent(*worker, 1);

    unit.ActionTicks = 3;  // striking, say, when the answer executes
    ExecuteTurn();
    EXPECT_TRUE(unit.taken.empty());
    EXPECT_FALSE(unit.IsWaitingForRoute());
    EXPECT_TRUE(unit.IsRouteRequestPending());
    EXPECT_EQ(worker->Count(), 0);

    // Free again, it hands its request over as its movement step does.
    unit.ActionTicks = 0;
    unit.BumpTaskGeneration();
    HandToWorker(unit);
    SliceUntilSent(*worker, 1);  // counted since the last turn took what was sent
    ExecuteTurn();
    ASSERT_EQ(unit.taken.size(), 1u);
    EXPECT_EQ(Parse(unit.taken[0]).result, kPathFound);
    EXPECT_FALSE(unit.IsWaitingForRoute());
}

TEST_F(PathWorkerTest, FailureIsSentAndAnsweredFromTheCacheNextTime)
{
    SetPathWorker(worker.get());
    for (int d = 0; d < 6; ++d) {
        const HexCoord n = NeighbourOf(40, 65, d);
        Block(n.col, n.row);
    }
    PathTestUnit& unit = Waiting(3, {30, 65}, {40, 65});
    ASSERT_TRUE(worker->Enqueue(3, 0));
    SliceUntilSent(*worker, 1);
    ExecuteTurn();
    ASSERT_EQ(unit.taken.size(), 1u);
    EXPECT_EQ(Parse(unit.taken[0]).result, kPathNotFound);
    EXPECT_EQ(Parse(unit.taken[0]).path, (std::array<uint32_t, 10>{}));

    unit.SetRouteRequestPending(true);
    unit.BumpTaskGeneration();
    ASSERT_TRUE(worker->Enqueue(3, 0));
    SliceUntilSent(*worker, 1);
    ExecuteTurn();
    ASSERT_EQ(unit.taken.size(), 2u);
    EXPECT_EQ(Parse(unit.taken[1]).result, kPathWithdrawn);
    EXPECT_EQ(worker->Count(), 0);
}

TEST_F(PathWorkerTest, StaleOrForeignResultsLeaveTheRequestQueued)
{
    SetPathWorker(worker.get());
    PathTestUnit& unit = Waiting(5, {20, 60}, {20, 69});
    unit.TaskGeneration = 7;
    ASSERT_TRUE(worker->Enqueue(5, 0));
    PathResultCommand cmd;
    cmd.objectId = 5;
    cmd.result = kPathFound;
    cmd.serial = 6;
    const std::vector<uint8_t> stale = BuildGameMessage(cmd);
    EXPECT_TRUE(ExecutePathResultCommand(stale.data(), stale.size(), true));
    EXPECT_TRUE(unit.taken.empty());
    EXPECT_EQ(worker->Count(), 1);

    cmd.serial = 7;
    const std::vector<uint8_t> current = BuildGameMessage(cmd);
    EXPECT_TRUE(ExecutePathResultCommand(current.data(), current.size(), false));  // not from the host
    EXPECT_TRUE(ExecutePathResultCommand(current.data(), 30, true));               // cut short
    EXPECT_EQ(worker->Count(), 1);
    EXPECT_TRUE(ExecutePathResultCommand(current.data(), current.size(), true));
    EXPECT_EQ(unit.taken.size(), 1u);
    EXPECT_EQ(worker->Count(), 0);

    // A result for a unit that is gone still clears its entry.
    Waiting(6, {20, 60}, {20, 69});
    ASSERT_TRUE(worker->Enqueue(6, 0));
    RemoveUnit(6);
    cmd.objectId = 6;
    const std::vector<uint8_t> gone = BuildGameMessage(cmd);
    EXPECT_TRUE(ExecutePathResultCommand(gone.data(), gone.size(), true));
    EXPECT_EQ(worker->Count(), 0);
}

TEST_F(PathWorkerTest, NodeBudgetIsSharedByTheQueueAndHalvedForComputerUnits)
{
    Waiting(1, {20, 60}, {20, 66}, 2);  // slot 2: a computer player
    Waiting(2, {22, 60}, {22, 66}, 1);
    Waiting(3, {24, 60}, {24, 66}, 1);
    Waiting(4, {26, 60}, {26, 66}, 1);
    for (int32_t id = 1; id <= 4; ++id) ASSERT_TRUE(worker->Enqueue(id, 0));
    SliceUntilSent(*worker, 4);
    EXPECT_EQ(worker->NodeLimits(), (std::vector<int32_t>{625, 1666, 2500, 5000}));
}

TEST_F(PathWorkerTest, StopEndsASearchParkedBetweenSlices)
{
    // A long search toward a walled-in goal far away.
    for (int d = 0; d < 6; ++d) {
        const HexCoord n = NeighbourOf(100, 110, d);
        Block(n.col, n.row);
    }
    Waiting(1, {10, 60}, {100, 110});
    ASSERT_TRUE(worker->Enqueue(1, 0));
    worker->RunSlice(1);
    worker->RunSlice(1);
    // Between slices the worker is parked: the world may change freely.
    map->GetCell(50, 80)->SetMoveLimit(7);
    worker->Stop();
    worker->Stop();
    EXPECT_EQ(SentCount(), worker->SearchesDone() == 0 ? 0u : 1u);
    EXPECT_FALSE(AnySearchMark());
}

TEST_F(PathWorkerTest, ParkedWorkerSearchNeverChangesAGameThreadSearch)
{
    for (int row = 52; row < 100; ++row) Block(30, row);
    PathTestUnit& walker = AddUnit(2, {25, 65}, {35, 65});
    PathFinder gameFinder;
    ASSERT_EQ(gameFinder.FindPath(&walker, 7, 2, 1000, false, 0, kNoTimeBudget), kPathFound);
    const PackedPath alone = UnitPath(walker);

    // A long worker search over the same area, parked between slices with
    // its visited marks in the cells.
    for (int d = 0; d < 6; ++d) {
        const HexCoord n = NeighbourOf(100, 110, d);
        Block(n.col, n.row);
    }
    Waiting(1, {20, 66}, {100, 110});
    ASSERT_TRUE(worker->Enqueue(1, 0));
    worker->RunSlice(2);
    std::memset(walker.RouteRecord, 0, sizeof walker.RouteRecord);
    ASSERT_EQ(gameFinder.FindPath(&walker, 7, 2, 1000, false, 0, kNoTimeBudget), kPathFound);
    EXPECT_EQ(UnitPath(walker), alone);
    worker->Stop();
    EXPECT_FALSE(AnySearchMark());
}

TEST_F(PathWorkerTest, EveryMachineAcceptsAlikeWhoeverSearches)
{
    client = std::make_unique<PathWorker>();  // a machine that never searches
    for (int32_t id = 1; id <= 3; ++id) {
        Waiting(id, {10 + 2 * id, 60}, {10 + 2 * id, 64});
        EXPECT_EQ(worker->Enqueue(id, 0), client->Enqueue(id, 0));
    }
    SliceUntilSent(*worker, 3);
    // The turn executes the host's results on both machines.
    session.ReceiveMessages();
    const std::vector<uint8_t> queue = session.executeQueue();
    for (PathWorker* machine : {client.get(), worker.get()}) {
        SetPathWorker(machine);
        for (size_t at = 0; at + PathResultCommand::kLength <= queue.size(); at += PathResultCommand::kLength)
            ExecutePathResultCommand(queue.data() + at, PathResultCommand::kLength, true);
        for (auto& u : units) {
            u->SetWaitingForRoute(true);  // still waiting for the second machine's turn
        }
    }
    EXPECT_EQ(worker->Count(), 0);
    EXPECT_EQ(client->Count(), 0);
    for (int32_t id = 10; id < 10 + kPathQueueSize + 1; ++id) {
        Waiting(id, {40, 60}, {40, 64});
        EXPECT_EQ(worker->Enqueue(id, 0), client->Enqueue(id, 0)) << id;
    }
    EXPECT_EQ(worker->Count(), kPathQueueSize);
    EXPECT_EQ(client->Count(), kPathQueueSize);
}

}  // namespace
