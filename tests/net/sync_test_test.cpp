#include "net/sync_test.h"

#include <gtest/gtest.h>

#include <algorithm>

using R = SyncTestSlots::Result;

TEST(SyncTestSlots, PairsValuesOfTwoMachines)
{
    SyncTestSlots s;
    EXPECT_EQ(s.Submit(224, 100, 1, 2, 226), R::Stored);
    EXPECT_EQ(s.Submit(224, 100, 2, 2, 227), R::Passed);
    EXPECT_EQ(s.FreeSlots(), 256);
    EXPECT_EQ(s.Submit(256, 100, 2, 2, 258), R::Stored);
    EXPECT_EQ(s.Submit(256, 101, 1, 2, 258), R::Lost);
    EXPECT_EQ(s.FreeSlots(), 256);
}

// A machine's value counts once per test: sent again (or a value sent in
// its name) it neither passes the test for the machine still to report nor
// ends the game; a value that names no player slot counts for nothing.
TEST(SyncTestSlots, AValueRepeatedByOneMachineCountsOnce)
{
    SyncTestSlots s;
    EXPECT_EQ(s.Submit(288, 100, 3, 2, 288), R::Stored);
    EXPECT_EQ(s.Submit(288, 100, 3, 2, 288), R::Repeated);
    EXPECT_EQ(s.Submit(288, 555, 3, 2, 289), R::Repeated);
    EXPECT_EQ(s.StoredValue(288), 100u);
    for (int reporter : {0, 9, -1}) EXPECT_EQ(s.Submit(288, 100, reporter, 2, 289), R::Repeated) << reporter;
    EXPECT_EQ(s.Submit(288, 100, 5, 2, 290), R::Passed);
    EXPECT_EQ(s.FreeSlots(), 256);
    // Once passed, the test takes no more values: sent again, or a differing
    // one, they neither open it anew nor end the game.
    EXPECT_EQ(s.Submit(288, 100, 3, 2, 300), R::Repeated);
    EXPECT_EQ(s.Submit(288, 999, 5, 2, 301), R::Repeated);
    EXPECT_EQ(s.Submit(288, 7, 2, 2, 302), R::Repeated);
    EXPECT_EQ(s.FreeSlots(), 256);
}

TEST(SyncTestSlots, OddNumbersOfMachinesLeaveNothingBehind)
{
    SyncTestSlots s;
    for (uint32_t test = 1; test < 5000; ++test) {
        const uint32_t tick = test * 32;
        const uint32_t id = tick & 0xFFFF;
        EXPECT_EQ(s.Submit(id, 5, 1, 3, tick), R::Stored);
        EXPECT_EQ(s.Submit(id, 5, 2, 3, tick + 1), R::Waiting);
        EXPECT_EQ(s.Submit(id, 5, 4, 3, tick + 2), R::Passed);
    }
    EXPECT_EQ(s.FreeSlots(), 256);

    // A single machine passes at once.
    EXPECT_EQ(s.Submit(64, 2, 1, 1, 64), R::Passed);
}

// Only the id of a test some machine can have taken is counted: a tick that
// is a multiple of 32, after the first, and not older than a test may wait.
// Ids repeat every 65,536 ticks, so a tick is judged by its low 16 bits.
TEST(SyncTestSlots, OnlyRecentTestTicksAreTaken)
{
    const struct {
        uint32_t id, tick;
        bool taken;
        const char* what;
    } cases[] = {
        {320, 320, true, "this tick's test"},
        {320, 330, true, "ten ticks after"},
        {64, 320, true, "as old as a test may wait"},
        {32, 320, false, "older than a test may wait"},
        {352, 320, false, "a test still to come"},
        {321, 321, false, "not a multiple of 32"},
        {7, 330, false, "a made-up small id"},
        {0x10000 + 320, 320, false, "more than 16 bits"},
        {0, 20, false, "the tick before the game's first"},
        {65504, 40, false, "a tick before the game began"},
        {32, 40, true, "the game's first test"},
        {65504, 65536 + 40, true, "across the wrap of the 16 bits"},
        {65504, 0x80000000u + 40, true, "far into a long game"},
        {0, 0x80000000u + 40, true, "a tick whose low bits are zero"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SyncTestSlots::IsRecentTest(c.id, c.tick), c.taken) << c.what;
        SyncTestSlots s;
        EXPECT_EQ(s.Submit(c.id, 1, 1, 2, c.tick), c.taken ? R::Stored : R::NoSuchTest) << c.what;
        EXPECT_EQ(s.FreeSlots(), c.taken ? 255 : 256) << c.what;
    }
}

// One machine sends values under every id there is, in its own name, many
// times over, all through a game: the test slots never fill and every real
// test of the game passes.
TEST(SyncTestSlots, AFloodOfMadeUpIdsLeavesRoomForEveryRealTest)
{
    SyncTestSlots s;
    int tests = 0, passed = 0, leastFree = SyncTestSlots::kSlotCount;
    for (uint32_t tick = 1; tick <= 4000; ++tick) {
        // The flood: every id, each tick a different run of them, from the
        // third machine, with the value the machines agree on.
        for (uint32_t k = 0; k < 64; ++k) {
            const uint32_t id = (tick * 64 + k) & 0xFFFF;
            const R r = s.Submit(id, 500, 3, 3, tick);
            EXPECT_TRUE(r == R::NoSuchTest || r == R::Repeated || r == R::Stored) << "id " << id << " at " << tick;
        }
        leastFree = std::min(leastFree, s.FreeSlots());
        // The three machines' values of the test of four ticks back.
        if (tick % 32 == 4 && tick > 32) {
            const uint32_t id = (tick - 4) & 0xFFFF;
            ++tests;
            for (int machine = 1; machine <= 3; ++machine) {
                const R r = s.Submit(id, 500, machine, 3, tick);
                EXPECT_NE(r, R::OutOfSlots) << tick;
                passed += r == R::Passed;
            }
        }
    }
    EXPECT_GE(leastFree, SyncTestSlots::kSlotCount - int(SyncTestSlots::kExpiryTicks / 32) - 1);
    EXPECT_EQ(passed, tests);
}

TEST(SyncTestSlots, StaleSlotsExpire)
{
    SyncTestSlots s;
    for (uint32_t id = 96; id <= 352; id += 32) EXPECT_EQ(s.Submit(id, 1, 1, 2, 352), R::Stored);
    EXPECT_EQ(s.FreeSlots(), 256 - 9);
    // Long after, the waiting values are dropped: the same id starts anew
    // (65,536 ticks on) instead of meeting a stale value.
    EXPECT_EQ(s.Submit(352, 2, 2, 2, 65536 + 352), R::Stored);
    EXPECT_EQ(s.FreeSlots(), 255);
}
