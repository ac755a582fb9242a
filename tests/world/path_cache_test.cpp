#include "world/path_cache.h"

#include "world/gamestate.h"
#include "world/path_test_support.h"

namespace {

class PathCacheTest : public PathWorldTest {
protected:
    void SetUp() override
    {
        PathWorldTest::SetUp();
        SetGamestate(&state);
        state.tick = 5000;
        cache.Clear();
    }
    void TearDown() override
    {
        SetGamestate(nullptr);
        PathWorldTest::TearDown();
    }

    static PackedPath RouteOf(int marker)
    {
        PackedPath p;
        p.SetRun(0, marker % 6, 1);
        p.SetRun(1, 0, 0);
        return p;
    }
    bool Lookup(int32_t goalCol, int32_t goalRow, int32_t& result, PackedPath& path)
    {
        return cache.Lookup(20, 60, goalCol, goalRow, 0, 7, false, 1, result, path);
    }

    Gamestate state;
    PathCache cache;
};

TEST_F(PathCacheTest, ExactHitsAndRememberedFailures)
{
    const PackedPath route = RouteOf(2);
    cache.Store(20, 60, 30, 60, 7, kPathFound, &route);
    cache.Store(20, 60, 40, 60, 7, kPathWithdrawn, nullptr);
    int32_t result = 1;
    PackedPath path;
    state.tick = 5010;
    ASSERT_TRUE(Lookup(30, 60, result, path));
    EXPECT_EQ(result, kPathFound);
    EXPECT_EQ(path, route);
    EXPECT_EQ(cache.entries[0].lastUsed, 5010u);
    ASSERT_TRUE(Lookup(40, 60, result, path));
    EXPECT_EQ(result, kPathWithdrawn);
    EXPECT_EQ(path, PackedPath{});
    // The class and the start are part of the key.
    EXPECT_FALSE(cache.Lookup(20, 60, 30, 60, 0, 13, false, 1, result, path));
    EXPECT_FALSE(cache.Lookup(21, 60, 30, 60, 0, 7, false, 1, result, path));
}

TEST_F(PathCacheTest, FullCacheReplacesTheLeastRecentlyUsedLowestIndexFirst)
{
    for (int i = 0; i < kPathCacheEntries; ++i) {
        state.tick = 5000 + uint32_t(i / 2);  // pairs of entries share a tick
        cache.Store(20, 60, 30, 60 + i, 7, kPathFound, nullptr);
    }
    ASSERT_EQ(cache.count, kPathCacheEntries);
    state.tick = 5100;
    int32_t result = 0;
    PackedPath path;
    ASSERT_TRUE(Lookup(30, 60, result, path));  // entry 0 is used again
    cache.Store(1, 1, 2, 2, 7, kPathFound, nullptr);
    EXPECT_EQ(cache.entries[1].goalCol, 2);  // entry 1: oldest tick, lower index than entry 0's twin
    cache.Store(3, 3, 4, 4, 7, kPathFound, nullptr);
    EXPECT_EQ(cache.entries[2].goalCol, 4);
    EXPECT_EQ(cache.entries[3].goalRow, 63);  // untouched
}

TEST_F(PathCacheTest, FlushedOneThousandTicksAfterTheLastFlush)
{
    state.tick = 5999;
    cache.Store(20, 60, 30, 60, 7, kPathFound, nullptr);
    int32_t result = 0;
    PackedPath path;
    ASSERT_TRUE(Lookup(30, 60, result, path));
    state.tick = 6000;
    EXPECT_FALSE(Lookup(30, 60, result, path));
    EXPECT_EQ(cache.count, 0);
    EXPECT_EQ(cache.lastFlush, 6000u);
}

TEST_F(PathCacheTest, NearGoalReuseNeedsMoreThanTwentyFiveEntriesAndFewerThanTwentyHexes)
{
    const PackedPath route = RouteOf(3);
    cache.Store(20, 60, 40, 70, 7, kPathFound, &route);
    for (int i = 1; i < 25; ++i) cache.Store(90, 90, 90, 90 + i, 7, kPathFound, nullptr);
    ASSERT_EQ(cache.count, 25);
    ASSERT_EQ(HexDistance(40, 70, 40, 89), 19);
    int32_t result = -1;
    PackedPath path;
    EXPECT_FALSE(Lookup(40, 89, result, path));
    cache.Store(90, 90, 91, 91, 7, kPathFound, nullptr);
    ASSERT_TRUE(Lookup(40, 89, result, path));
    EXPECT_EQ(result, kPathFound);
    EXPECT_EQ(path, route);  // ends at the cached goal
    EXPECT_FALSE(Lookup(40, 90, result, path));  // 20 hexes away
}

TEST_F(PathCacheTest, NearGoalWalkRefusesImpassableLinesAndSidestepsCostlyHexes)
{
    EXPECT_TRUE(cache.CanReachFromCachedGoal(40, 70, 40, 80, 0, 7, false, 1));
    // A costly hex on the line is passed by a sidestep onto a cheap one.
    map->GetCell(40, 75)->SetMoveLimit(4);
    EXPECT_TRUE(cache.CanReachFromCachedGoal(40, 70, 40, 80, 0, 7, false, 1));
    // The cached goal itself costly: the first scan looks round the cached goal.
    map->GetCell(40, 70)->SetMoveLimit(4);
    EXPECT_TRUE(cache.CanReachFromCachedGoal(40, 70, 40, 80, 0, 7, false, 1));
    // A wall across the line.
    for (int col = 30; col <= 50; ++col) Block(col, 77);
    EXPECT_FALSE(cache.CanReachFromCachedGoal(40, 70, 40, 80, 0, 7, false, 1));
}

TEST_F(PathCacheTest, NearGoalWalkGivesUpAfterThirtySidestepsInARow)
{
    // Odd rows cost 2, even rows 1, and nothing is impassable: every step
    // down lands on a costly hex and every scan sidesteps back onto the row
    // it came from, so the walk never gets on.
    for (int col = 30; col <= 50; ++col)
        for (int row = 61; row <= 110; ++row)
            if (row % 2 != 0) map->GetCell(col, row)->SetMoveLimit(4);
    EXPECT_FALSE(cache.CanReachFromCachedGoal(40, 62, 40, 104, 0, 7, false, 1));
    for (int col = 30; col <= 50; ++col)
        for (int row = 61; row <= 110; ++row) map->GetCell(col, row)->SetMoveLimit(0);
    EXPECT_TRUE(cache.CanReachFromCachedGoal(40, 62, 40, 104, 0, 7, false, 1));
}

}  // namespace
