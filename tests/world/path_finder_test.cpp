#include "world/path_finder.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "world/gamestate.h"
#include "world/path_cache.h"
#include "world/path_test_support.h"

namespace {

class PathFinderTest : public PathWorldTest {
protected:
    int32_t Find(PathTestUnit& unit, int32_t limit = 1000)
    {
        return finder.FindPath(&unit, unit.GetMovementClass(), 2, limit, false, 0, kNoTimeBudget);
    }
    PathFinder finder;

    // The draws of the random tests: a fixed sequence from the seed.
    struct Draws {
        uint32_t seed;
        uint32_t operator()(uint32_t n)
        {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) % n;
        }
    };
    // A random start and a goal at most `spread` columns and rows from it,
    // both inside the map's rim; the start's hex is made passable.
    std::pair<HexCoord, HexCoord> RandomEnds(Draws& next, int32_t spread)
    {
        const HexCoord from{int32_t(8 + next(112)), int32_t(8 + next(112))};
        HexCoord to{from.col + int32_t(next(uint32_t(2 * spread + 1))) - spread,
                    from.row + int32_t(next(uint32_t(2 * spread + 1))) - spread};
        to.col = std::clamp(to.col, 1, map->width - 2);
        to.row = std::clamp(to.row, 1, map->height - 2);
        map->GetCell(from.col, from.row)->SetMoveLimit(0);
        return {from, to};
    }
    // Rocks, slopes, swamp and tar scattered over the inner hexes.
    void ScatterTerrain(Draws& next)
    {
        for (int32_t row = 1; row < map->height - 1; ++row)
            for (int32_t col = 1; col < map->width - 1; ++col) {
                HexCell* cell = map->GetCell(col, row);
                switch (next(24)) {
                case 0: case 1: case 2: cell->SetMoveLimit(7); break;
                case 3: case 4: cell->SetMoveLimit(3); break;
                case 5: cell->SetLiquid(LiquidType::Swamp); cell->SetLiquidLevel(35); break;
                case 6: cell->SetLiquid(LiquidType::Tar); cell->SetLiquidLevel(35); break;
                default: break;
                }
            }
    }
};

TEST_F(PathFinderTest, StraightRoutePacksIntoRunsOfSeven)
{
    PathTestUnit& unit = AddUnit(1, {20, 60}, {20, 69});
    ASSERT_EQ(Find(unit), kPathFound);
    const PackedPath path = UnitPath(unit);
    EXPECT_EQ(path.RunDirection(0), 3);
    EXPECT_EQ(path.RunCount(0), 7);
    EXPECT_EQ(path.RunDirection(1), 3);
    EXPECT_EQ(path.RunCount(1), 2);
    EXPECT_EQ(path.RunCount(2), 0);
    EXPECT_EQ(path.RunDirection(2), 0);
    EXPECT_EQ(unit.RouteRecord[0] >> 30, 0u);
    EXPECT_EQ(Walk({20, 60}, path), (HexCoord{20, 69}));
    EXPECT_FALSE(AnySearchMark());
}

TEST_F(PathFinderTest, UnitOnItsGoalHasNothingToSearch)
{
    PathTestUnit& unit = AddUnit(1, {20, 60}, {20, 60});
    unit.RouteRecord[0] = 0x12345;
    EXPECT_EQ(Find(unit), kPathNothingToSearch);
    EXPECT_EQ(unit.RouteRecord[0], 0x12345u);
}

TEST_F(PathFinderTest, RouteGoesRoundAWallWithinTheNodeLimit)
{
    for (int row = 52; row < 80; ++row) Block(30, row);
    PathTestUnit& unit = AddUnit(1, {25, 65}, {35, 65});
    ASSERT_EQ(Find(unit), kPathFound);
    EXPECT_EQ(Walk({25, 65}, UnitPath(unit)), (HexCoord{35, 65}));
    EXPECT_FALSE(AnySearchMark());
    // The same search with 50 nodes gives up although the goal is reachable.
    EXPECT_EQ(Find(unit, 50), kPathNotFound);
    EXPECT_FALSE(AnySearchMark());
}

TEST_F(PathFinderTest, WalledInGoalFails)
{
    for (int d = 0; d < 6; ++d) {
        const HexCoord n = NeighbourOf(40, 65, d);
        Block(n.col, n.row);
    }
    PathTestUnit& unit = AddUnit(1, {30, 65}, {40, 65});
    EXPECT_EQ(Find(unit), kPathNotFound);
    EXPECT_FALSE(AnySearchMark());
}

TEST_F(PathFinderTest, ImpassableGoalMovesToTheNearestPassableHex)
{
    Block(40, 65);
    PathTestUnit& unit = AddUnit(1, {34, 65}, {40, 65});
    ASSERT_EQ(Find(unit), kPathFound);
    const HexCoord end = Walk({34, 65}, UnitPath(unit));
    EXPECT_EQ(end, finder.Goal());
    EXPECT_EQ(HexDistance(end.col, end.row, 40, 65), 1);
    int32_t nearest = 1000;
    for (int d = 0; d < 6; ++d) {
        const HexCoord n = NeighbourOf(40, 65, d);
        nearest = std::min(nearest, HexDistance(34, 65, n.col, n.row));
    }
    EXPECT_EQ(HexDistance(34, 65, end.col, end.row), nearest);

    // When the nearest open hex is the unit's own hex there is nothing to do.
    PathTestUnit& beside = AddUnit(2, {39, 65}, {40, 65});
    EXPECT_EQ(Find(beside), kPathNothingToSearch);
}

TEST_F(PathFinderTest, RouteAvoidsSwampWhenAWayRoundExists)
{
    map->GetCell(20, 62)->SetLiquid(LiquidType::Swamp);
    map->GetCell(20, 62)->SetLiquidLevel(35);
    PathTestUnit& unit = AddUnit(1, {20, 60}, {20, 64});
    ASSERT_EQ(Find(unit), kPathFound);
    const PackedPath path = UnitPath(unit);
    HexCoord at{20, 60};
    for (int run = 0; path.RunCount(run) != 0; ++run)
        for (int i = 0; i < path.RunCount(run); ++i) {
            at = NeighbourOf(at.col, at.row, path.RunDirection(run));
            EXPECT_FALSE(at == (HexCoord{20, 62}));
        }
    EXPECT_EQ(at, (HexCoord{20, 64}));
}

TEST_F(PathFinderTest, RouteOfMoreThanFiftyRunsIsCut)
{
    // A one-row corridor: every step alternates between directions 2 and 1.
    for (int col = 8; col <= 75; ++col) {
        Block(col, 69);
        Block(col, 71);
    }
    Block(8, 70);
    Block(75, 70);
    PathTestUnit& unit = AddUnit(1, {10, 70}, {72, 70});
    ASSERT_EQ(Find(unit), kPathFound);
    const PackedPath path = UnitPath(unit);
    for (int run = 0; run < kMaxPathRuns; ++run) ASSERT_EQ(path.RunCount(run), 1) << run;
    EXPECT_EQ(Walk({10, 70}, path), (HexCoord{60, 70}));
}

TEST_F(PathFinderTest, WorkerModeCachesRoutesAndFailures)
{
    PathCache cache;
    finder.SetCache(&cache);
    PathTestUnit& unit = AddUnit(1, {20, 60}, {20, 69});
    // A unit that no longer waits for the worker gets nothing.
    EXPECT_EQ(finder.FindPath(&unit, 7, 2, 1000, true, 0, kNoTimeBudget), kPathWithdrawn);
    EXPECT_EQ(cache.count, 0);

    unit.SetRouteRequestPending(true);
    ASSERT_EQ(finder.FindPath(&unit, 7, 2, 1000, true, 0, kNoTimeBudget), kPathFound);
    ASSERT_EQ(cache.count, 1);
    EXPECT_EQ(cache.entries[0].result, kPathFound);
    EXPECT_EQ(cache.entries[0].path, finder.LastPath());
    EXPECT_EQ(Walk({20, 60}, finder.LastPath()), (HexCoord{20, 69}));
    EXPECT_EQ(unit.RouteRecord[0], 0u);  // worker mode never writes into the unit
    EXPECT_FALSE(AnySearchMark());

    // A failure is remembered for the same start, goal and class (while a
    // game state exists).
    Gamestate state;
    SetGamestate(&state);
    PathTestUnit& other = AddUnit(2, {40, 60}, {40, 90});
    other.SetWaitingForRoute(true);
    EXPECT_EQ(finder.FindPath(&other, 7, 2, 5, true, 0, kNoTimeBudget), kPathNotFound);
    EXPECT_EQ(cache.entries[1].result, kPathWithdrawn);
    EXPECT_EQ(finder.FindPath(&other, 7, 2, 5000, true, 0, kNoTimeBudget), kPathWithdrawn);
    SetGamestate(nullptr);
}

TEST_F(PathFinderTest, WorkerSearchAbandonedWhenToldToStop)
{
    PathCache cache;
    finder.SetCache(&cache);
    int checks = 0;
    finder.SetYield([&checks] { return ++checks < 5; });
    PathTestUnit& unit = AddUnit(1, {20, 60}, {90, 100});
    unit.SetRouteRequestPending(true);
    EXPECT_EQ(finder.FindPath(&unit, 7, 2, 5000, true, 0, kNoTimeBudget), kPathWithdrawn);
    EXPECT_EQ(checks, 5);
    EXPECT_EQ(cache.count, 0);
    EXPECT_FALSE(AnySearchMark());
}

// Exact searches on open grass at weight 1, where every step towards the
// goal keeps the candidate value and only the tie rules decide: a node's
// first lowest direction while it is still free, else the later of equal
// directions, and of equal offers the later node.
TEST_F(PathFinderTest, EqualCandidatesFollowTheTieRules)
{
    struct Node {
        int32_t col, row, parent, cost;
    };
    struct Case {
        const char* name;
        std::vector<HexCoord> blocked;
        std::vector<Node> nodes;
        uint32_t record0;
    };
    const Case cases[] = {
        // (21,59) and (21,60) both offer 3 from the start: its stored best
        // direction 1 still holds. From (21,59) directions 1 and 2 tie at 3
        // and the scan takes the later, 2.
        {"open", {}, {{20, 60, -1, 0}, {21, 59, 0, 1}, {22, 60, 1, 2}, {23, 59, 2, 3}}, 0x9289u},
        // The greedy run stops at (21,60); the next pass finds the start's
        // step to (20,61) and (21,60)'s step to (22,61) both at 4 and takes
        // the later node's.
        {"walled",
         {{21, 59}, {22, 60}},
         {{20, 60, -1, 0}, {21, 60, 0, 1}, {22, 61, 1, 2}, {23, 60, 2, 3}, {23, 59, 3, 4}},
         0x8252u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const HexCoord& b : c.blocked) Block(b.col, b.row);
        PathTestUnit& unit = AddUnit(1, {20, 60}, {23, 59});
        for (bool linear : {false, true}) {
            finder.SetLinearScan(linear);
            ASSERT_EQ(finder.FindPath(&unit, 7, 1, 1000, false, 0, kNoTimeBudget), kPathFound);
            ASSERT_EQ(finder.NodeCount(), int32_t(c.nodes.size()));
            for (size_t i = 0; i < c.nodes.size(); ++i) {
                const PathNode& n = finder.nodes[i];
                EXPECT_EQ(n.col, c.nodes[i].col) << i;
                EXPECT_EQ(n.row, c.nodes[i].row) << i;
                EXPECT_EQ(n.parent, c.nodes[i].parent) << i;
                EXPECT_EQ(n.cost, c.nodes[i].cost) << i;
            }
            EXPECT_EQ(unit.RouteRecord[0], c.record0);
            EXPECT_EQ(unit.RouteRecord[1], 0u);
        }
        for (const HexCoord& b : c.blocked) map->GetCell(b.col, b.row)->SetMoveLimit(0);
    }
}

// Tar and swamp rank as 55 among the candidates but add their real cost 5
// to the node built on them.
TEST_F(PathFinderTest, TarAndSwampRankAsFiftyFiveAndCostFive)
{
    const auto wet = [this](int32_t col, int32_t row, LiquidType liquid) {
        map->GetCell(col, row)->SetLiquid(liquid);
        map->GetCell(col, row)->SetLiquidLevel(35);
    };
    // A wall at column 23 from row 50 to 70 with a swamp hex in its middle:
    // the way round costs about 20 more, less than the rank's 50, so the
    // route goes round although crossing would cost less.
    for (int row = 50; row <= 70; ++row) Block(23, row);
    map->GetCell(23, 60)->SetMoveLimit(0);
    wet(23, 60, LiquidType::Swamp);
    PathTestUnit& unit = AddUnit(1, {20, 60}, {26, 60});
    ASSERT_EQ(Find(unit), kPathFound);
    HexCoord at{20, 60};
    const PackedPath round = UnitPath(unit);
    for (int run = 0; round.RunCount(run) != 0; ++run)
        for (int i = 0; i < round.RunCount(run); ++i) {
            at = NeighbourOf(at.col, at.row, round.RunDirection(run));
            EXPECT_FALSE(at == (HexCoord{23, 60}));
        }
    EXPECT_EQ(at, (HexCoord{26, 60}));

    // Closed from edge to edge but for a tar hex: the route crosses it and
    // the tar's node costs its parent's cost plus 5.
    for (int row = 0; row < map->height; ++row)
        if (row != 60) Block(23, row);
    map->GetCell(23, 60)->SetLiquid(LiquidType::Tar);
    ASSERT_EQ(Find(unit, 1000), kPathFound);
    EXPECT_EQ(Walk({20, 60}, UnitPath(unit)), (HexCoord{26, 60}));
    bool crossed = false;
    for (int32_t i = 1; i < finder.NodeCount(); ++i) {
        const PathNode& n = finder.nodes[i];
        if (n.col != 23 || n.row != 60) continue;
        crossed = true;
        EXPECT_EQ(n.cost, finder.nodes[n.parent].cost + 5);
    }
    EXPECT_TRUE(crossed);
}

// The offer heap selects exactly what a scan of every node in creation
// order selects: random queries over rocks, slopes, swamp and tar, at the
// callers' weights and limits and at weights whose candidate values wrap
// past 16 bits, compared node by node and route by route.
TEST_F(PathFinderTest, OfferHeapSelectsWhatTheLinearScanSelects)
{
    Draws next{2024};
    ScatterTerrain(next);
    PathFinder reference;
    reference.SetLinearScan(true);
    const int32_t weights[] = {1, 2, 2, 5, 5, 3, 2500};
    const int32_t limits[] = {50, 120, 400, 1000};
    int found = 0, failed = 0;
    for (int query = 0; query < 240; ++query) {
        const auto [from, to] = RandomEnds(next, 20);
        PathTestUnit& unit = AddUnit(query + 1, from, to);
        const int32_t weight = weights[next(7)];
        const int32_t limit = limits[next(4)];
        const int32_t got = finder.FindPath(&unit, 7, weight, limit, false, 0, kNoTimeBudget);
        const uint32_t gotPath[kPackedPathRecords] = {unit.RouteRecord[0], unit.RouteRecord[1], unit.RouteRecord[2], unit.RouteRecord[3],
                                                      unit.RouteRecord[4], unit.RouteRecord[5], unit.RouteRecord[6], unit.RouteRecord[7],
                                                      unit.RouteRecord[8], unit.RouteRecord[9]};
        const int32_t want = reference.FindPath(&unit, 7, weight, limit, false, 0, kNoTimeBudget);
        SCOPED_TRACE(testing::Message() << "query " << query << " weight " << weight << " limit " << limit);
        ASSERT_EQ(got, want);
        ASSERT_EQ(finder.NodeCount(), reference.NodeCount());
        for (int32_t i = 0; i < finder.NodeCount(); ++i) {
            const PathNode& a = finder.nodes[i];
            const PathNode& b = reference.nodes[i];
            ASSERT_TRUE(a.col == b.col && a.row == b.row && a.parent == b.parent && a.cost == b.cost) << i;
        }
        if (got == kPathFound) {
            ++found;
            EXPECT_EQ(finder.Goal(), reference.Goal());
            EXPECT_EQ(finder.LastPath(), reference.LastPath());
            for (int r = 0; r < kPackedPathRecords; ++r) EXPECT_EQ(gotPath[r], unit.RouteRecord[r]) << r;
        } else if (got == kPathNotFound) {
            ++failed;
        }
        EXPECT_FALSE(AnySearchMark());
    }
    // Both outcomes occur often enough for the comparison to mean something.
    EXPECT_GT(found, 100);
    EXPECT_GT(failed, 20);
}

// The remembered step prices answer what pricing every hex afresh answers:
// random worker searches over rocks, slopes, swamp and tar whose world
// changes between their time slices (hexes opened and closed near the
// route), the memo told of each change as the worker tells it after waiting,
// compared node by node and route by route with a search that remembers
// nothing. A memo never told goes wrong on the same searches, so the changes
// reach what the searches price.
TEST_F(PathFinderTest, RememberedPricesAnswerWhatFreshPricesAnswer)
{
    Draws next{77};
    ScatterTerrain(next);
    struct Change {
        int32_t atCheck;
        HexCoord hex;
        int32_t moveLimit;
    };
    PathFinder fresh(kWorkerPathNodes);
    fresh.SetCostMemo(false);
    PathFinder told(kWorkerPathNodes);
    PathFinder untold(kWorkerPathNodes);
    // One search of `searcher` with the world changing at the checks the
    // changes name; the world is put back afterwards.
    const auto search = [&](PathFinder& searcher, PathTestUnit& unit, int32_t limit,
                            const std::vector<Change>& changes, bool tell) {
        std::vector<std::pair<HexCoord, int32_t>> before;
        size_t applied = 0;
        int32_t checks = 0;
        searcher.SetYield([&] {
            ++checks;
            bool changed = false;
            for (; applied < changes.size() && changes[applied].atCheck == checks; ++applied) {
                HexCell* cell = map->GetCell(changes[applied].hex.col, changes[applied].hex.row);
                before.emplace_back(changes[applied].hex, cell->MoveLimit());
                cell->SetMoveLimit(changes[applied].moveLimit);
                changed = true;
            }
            if (changed && tell) searcher.ForgetCosts();
            return true;
        });
        unit.SetRouteRequestPending(true);
        const int32_t result = searcher.FindPath(&unit, 7, 2, limit, true, 0, kNoTimeBudget);
        for (auto it = before.rbegin(); it != before.rend(); ++it)
            map->GetCell(it->first.col, it->first.row)->SetMoveLimit(it->second);
        return result;
    };
    const auto sameSearch = [](const PathFinder& a, const PathFinder& b) {
        if (a.NodeCount() != b.NodeCount()) return false;
        for (int32_t i = 0; i < a.NodeCount(); ++i) {
            const PathNode& x = a.nodes[i];
            const PathNode& y = b.nodes[i];
            if (x.col != y.col || x.row != y.row || x.parent != y.parent || x.cost != y.cost) return false;
        }
        return true;
    };
    int found = 0, failed = 0, untoldWrong = 0;
    for (int query = 0; query < 120; ++query) {
        const auto [from, to] = RandomEnds(next, 30);
        std::vector<Change> changes;
        for (int32_t check = 2; check < 400; check += 1 + int32_t(next(6))) {
            const HexCoord hex{std::clamp(std::min(from.col, to.col) + int32_t(next(uint32_t(std::abs(to.col - from.col) + 1))), 1, map->width - 2),
                               std::clamp(std::min(from.row, to.row) + int32_t(next(uint32_t(std::abs(to.row - from.row) + 1))), 1, map->height - 2)};
            if (hex == from) continue;
            changes.push_back(Change{check, hex, next(2) == 0 ? 7 : 0});
        }
        // The shares of the worker's nodes a queue of 1, 5, 50 or 250 gives.
        const int32_t limit = kWorkerPathNodes / int32_t(std::vector<int32_t>{1, 5, 50, 250}[next(4)]);
        PathTestUnit& unit = AddUnit(query + 1, from, to);
        SCOPED_TRACE(testing::Message() << "query " << query << " limit " << limit);
        const int32_t want = search(fresh, unit, limit, changes, true);
        ASSERT_EQ(search(told, unit, limit, changes, true), want);
        ASSERT_TRUE(sameSearch(told, fresh));
        if (want == kPathFound) {
            ++found;
            EXPECT_EQ(told.Goal(), fresh.Goal());
            EXPECT_EQ(told.LastPath(), fresh.LastPath());
        } else if (want == kPathNotFound) {
            ++failed;
        }
        if (search(untold, unit, limit, changes, false) != want || !sameSearch(untold, fresh)) ++untoldWrong;
        EXPECT_FALSE(AnySearchMark());
    }
    // Both outcomes occur often enough for the comparison to mean something.
    EXPECT_GT(found, 60);
    EXPECT_GT(failed, 20);
    EXPECT_GT(untoldWrong, 5);
}

}  // namespace

namespace {

// The goal relocation as a plain walk of the map's spiral, index by index
// from the first ring: the reference for the walk that starts at the first
// ring touching the map, with the search's own price of each hex.
struct Relocation {
    bool found;
    HexCoord goal;
};

Relocation ReferenceRelocation(const HexMap& map, HexCoord goal, HexPos start)
{
    HexCoord nearest{-1, -1};
    int32_t nearestDistance = INT32_MAX;
    int32_t ring = -1;
    for (int32_t index = 1; index < HexesWithinRadius(256); ++index) {
        const HexPos h = map.GetSpiralHex(goal.col, goal.row, 0, index);
        if (!map.ContainsCoord(h.col, h.row)) continue;
        if (GetMoveCost(map, HexPos(h.col, h.row), 7, 0, start, true, false, -1, false, false, false) == IMPASSABLE) {
            if (index > 200) return {false, {}};
            continue;
        }
        const int32_t fromGoal = HexDistance(h.col, h.row, goal.col, goal.row);
        if (ring < 0) ring = fromGoal;
        else if (fromGoal > ring) return {true, nearest};
        const int32_t fromStart = HexDistance(h.col, h.row, start.col, start.row);
        if (fromStart < nearestDistance) nearestDistance = fromStart, nearest = HexCoord{h.col, h.row};
    }
    return {false, {}};
}

}  // namespace

// A goal that is blocked or off the map is moved to the passable hex a walk
// of the spiral round it finds, as a walk from the first ring finds it, and
// that walk's work stays within a few rings of the first one that touches
// the map: a goal thousands of rows off the map costs nothing.
TEST_F(PathFinderTest, GoalRelocationWorkStaysWithinTheRingsThatTouchTheMap)
{
    Draws next{118};
    for (int32_t row = 0; row < map->height; ++row)
        for (int32_t col = 0; col < map->width; ++col)
            if (next(5) == 0) Block(col, row);
    int relocated = 0, refused = 0, offMap = 0;
    for (int query = 0; query < 160; ++query) {
        const HexCoord from{int32_t(2 + next(124)), int32_t(2 + next(124))};
        map->GetCell(from.col, from.row)->SetMoveLimit(0);
        HexCoord to{int32_t(next(128)), int32_t(next(128))};
        switch (next(4)) {
        case 0: Block(to.col, to.row); break;                              // blocked on the map
        case 1: to.row = query % 2 ? -1 - int32_t(next(40)) : 128 + int32_t(next(40)); break;
        case 2: to.col = query % 2 ? -1 - int32_t(next(40)) : 128 + int32_t(next(40)); break;
        default: to = {int32_t(next(300)) - 86, int32_t(next(300)) - 86}; break;  // anywhere near
        }
        if (to == from) continue;
        if (map->ContainsCoord(to.col, to.row)) Block(to.col, to.row);
        else ++offMap;
        SCOPED_TRACE(testing::Message() << "query " << query << " from " << from.col << "," << from.row << " to "
                                        << to.col << "," << to.row);
        PathTestUnit& unit = AddUnit(query + 1, from, to);
        const Relocation want = ReferenceRelocation(*map, to, unit.HexPosition);
        const int32_t got = Find(unit, 50);
        if (!want.found || want.goal == from) {
            EXPECT_EQ(got, kPathNothingToSearch);
            ++refused;
        } else {
            EXPECT_NE(got, kPathNothingToSearch);
            EXPECT_EQ(finder.Goal(), want.goal);
            ++relocated;
        }
        // The rings walked lie between the goal's gap to the map's columns
        // or rows and its steps to the map's nearest corner, and a few past.
        const int32_t colGap = std::max({0, -to.col, to.col - 127}), rowGap = std::max({0, -to.row, to.row - 127});
        const int32_t bound = HexesWithinRadius(colGap + rowGap + 12) - HexesWithinRadius(std::max(colGap, rowGap) - 1);
        EXPECT_LE(finder.RelocationWork(), bound);
        RemoveUnit(query + 1);
    }
    EXPECT_GT(relocated, 40);
    EXPECT_GT(refused, 5);
    EXPECT_GT(offMap, 50);

    // A post thousands of rows below a 128-row map, or the farthest a file
    // may place one: no ring the walk would reach touches the map.
    for (const HexCoord far : {HexCoord{64, 4143}, HexCoord{-10900, 10900}, HexCoord{200, -300}}) {
        PathTestUnit& unit = AddUnit(1000, {64, 64}, far);
        map->GetCell(64, 64)->SetMoveLimit(0);
        EXPECT_EQ(Find(unit), kPathNothingToSearch) << far.col << "," << far.row;
        EXPECT_EQ(finder.RelocationWork(), 0) << far.col << "," << far.row;
        RemoveUnit(1000);
    }
    // Just inside the farthest ring the walk takes: the one ring that
    // touches the map, whose first map hex (the rim, closed to walkers)
    // ends it.
    PathTestUnit& unit = AddUnit(1001, {64, 64}, {64, 127 + 250});
    EXPECT_EQ(Find(unit), kPathNothingToSearch);
    EXPECT_GT(finder.RelocationWork(), 0);
    EXPECT_LE(finder.RelocationWork(), 6 * 250);
}
