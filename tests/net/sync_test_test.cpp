#include "net/sync_test.h"

#include <gtest/gtest.h>

using R = SyncTestSlots::Result;

TEST(SyncTestSlots, PairsValuesOfTwoMachines)
{
    SyncTestSlots s;
    EXPECT_EQ(s.Submit(7, 100, 1, 2, 224), R::Stored);
    EXPECT_EQ(s.Submit(7, 100, 2, 2, 224), R::Passed);
    EXPECT_EQ(s.FreeSlots(), 256);
    // A third value with the same id waits again.
    EXPECT_EQ(s.Submit(7, 100, 2, 2, 224), R::Stored);
    EXPECT_EQ(s.Submit(7, 101, 1, 2, 224), R::Lost);
}

// A machine's value counts once per test: sent again (or a value sent in
// its name) it neither passes the test for the machine still to report nor
// ends the game; a value that names no player slot counts for nothing.
TEST(SyncTestSlots, AValueRepeatedByOneMachineCountsOnce)
{
    SyncTestSlots s;
    EXPECT_EQ(s.Submit(9, 100, 3, 2, 288), R::Stored);
    EXPECT_EQ(s.Submit(9, 100, 3, 2, 288), R::Repeated);
    EXPECT_EQ(s.Submit(9, 555, 3, 2, 288), R::Repeated);
    EXPECT_EQ(s.StoredValue(9), 100u);
    for (int reporter : {0, 9, -1}) EXPECT_EQ(s.Submit(9, 100, reporter, 2, 288), R::Repeated) << reporter;
    EXPECT_EQ(s.Submit(9, 100, 5, 2, 288), R::Passed);
    EXPECT_EQ(s.FreeSlots(), 256);
}

TEST(SyncTestSlots, OddNumbersOfMachinesLeaveNothingBehind)
{
    SyncTestSlots s;
    for (uint32_t test = 0; test < 1000; ++test) {
        const uint32_t tick = test * 32;
        EXPECT_EQ(s.Submit(test & 0xFFFF, 5, 1, 3, tick), R::Stored);
        EXPECT_EQ(s.Submit(test & 0xFFFF, 5, 2, 3, tick), R::Waiting);
        EXPECT_EQ(s.Submit(test & 0xFFFF, 5, 4, 3, tick), R::Passed);
    }
    EXPECT_EQ(s.FreeSlots(), 256);

    // A single machine passes at once.
    EXPECT_EQ(s.Submit(1, 2, 1, 1, 0), R::Passed);
}

TEST(SyncTestSlots, StaleSlotsExpireAndFullSlotsRefuse)
{
    SyncTestSlots s;
    for (uint32_t id = 0; id < 256; ++id) EXPECT_EQ(s.Submit(id, 1, 1, 2, 100), R::Stored);
    EXPECT_EQ(s.Submit(999, 1, 1, 2, 100), R::OutOfSlots);
    EXPECT_EQ(s.FreeSlots(), 0);
    // Long after, the waiting values are dropped: the same id starts anew
    // instead of meeting a stale value.
    EXPECT_EQ(s.Submit(3, 2, 1, 2, 100 + 257), R::Stored);
    EXPECT_EQ(s.FreeSlots(), 255);
}
