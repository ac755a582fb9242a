#include "world/path_finder.h"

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
    EXPECT_EQ(unit.Path[0] >> 30, 0u);
    EXPECT_EQ(Walk({20, 60}, path), (HexCoord{20, 69}));
    EXPECT_FALSE(AnySearchMark());
}

TEST_F(PathFinderTest, UnitOnItsGoalHasNothingToSearch)
{
    PathTestUnit& unit = AddUnit(1, {20, 60}, {20, 60});
    unit.Path[0] = 0x12345;
    EXPECT_EQ(Find(unit), kPathNothingToSearch);
    EXPECT_EQ(unit.Path[0], 0x12345u);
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

    // When the nearest stand-in is the unit's own hex there is nothing to do.
    PathTestUnit& beside = AddUnit(2, {39, 65}, {40, 65});
    EXPECT_EQ(Find(beside), kPathNothingToSearch);
}

TEST_F(PathFinderTest, RouteAvoidsSwampWhenAWayRoundExists)
{
    map->GetCell(20, 62)->SetLiquid(LIQUID_SWAMP);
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

    unit.SetRouteWanted(true);
    ASSERT_EQ(finder.FindPath(&unit, 7, 2, 1000, true, 0, kNoTimeBudget), kPathFound);
    ASSERT_EQ(cache.count, 1);
    EXPECT_EQ(cache.entries[0].result, kPathFound);
    EXPECT_EQ(cache.entries[0].path, finder.LastPath());
    EXPECT_EQ(Walk({20, 60}, finder.LastPath()), (HexCoord{20, 69}));
    EXPECT_EQ(unit.Path[0], 0u);  // worker mode never writes into the unit
    EXPECT_FALSE(AnySearchMark());

    // A failure is remembered for the same start, goal and class (while a
    // game state exists).
    Gamestate state;
    SetGamestate(&state);
    PathTestUnit& other = AddUnit(2, {40, 60}, {40, 90});
    other.SetRouteQueued(true);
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
    unit.SetRouteWanted(true);
    EXPECT_EQ(finder.FindPath(&unit, 7, 2, 5000, true, 0, kNoTimeBudget), kPathWithdrawn);
    EXPECT_EQ(checks, 5);
    EXPECT_EQ(cache.count, 0);
    EXPECT_FALSE(AnySearchMark());
}

}  // namespace
