#include "net/sync_test.h"

#include <gtest/gtest.h>

using R = SyncTestSlots::Result;

TEST(SyncTestSlots, PairsValuesOfTwoMachines)
{
    SyncTestSlots s;
    EXPECT_EQ(s.Submit(7, 100, 2, 224), R::Stored);
    EXPECT_EQ(s.Submit(7, 100, 2, 224), R::Passed);
    EXPECT_EQ(s.FreeSlots(), 256);
    // A third value with the same id waits again.
    EXPECT_EQ(s.Submit(7, 100, 2, 224), R::Stored);
    EXPECT_EQ(s.Submit(7, 101, 2, 224), R::Lost);
}

TEST(SyncTestSlots, OddNumbersOfMachinesLeaveNothingBehind)
{
    SyncTestSlots s;
    for (uint32_t test = 0; test < 1000; ++test) {
        const uint32_t tick = test * 32;
        EXPECT_EQ(s.Submit(test & 0xFFFF, 5, 3, tick), R::Stored);
        EXPECT_EQ(s.Submit(test & 0xFFFF, 5, 3, tick), R::Waiting);
        EXPECT_EQ(s.Submit(test & 0xFFFF, 5, 3, tick), R::Passed);
    }
    EXPECT_EQ(s.FreeSlots(), 256);

    // A single machine passes at once.
    EXPECT_EQ(s.Submit(1, 2, 1, 0), R::Passed);
}

TEST(SyncTestSlots, StaleSlotsExpireAndFullSlotsRefuse)
{
    SyncTestSlots s;
    for (uint32_t id = 0; id < 256; ++id) EXPECT_EQ(s.Submit(id, 1, 2, 100), R::Stored);
    EXPECT_EQ(s.Submit(999, 1, 2, 100), R::OutOfSlots);
    EXPECT_EQ(s.FreeSlots(), 0);
    // Long after, the waiting values are dropped: the same id starts anew
    // instead of meeting a stale value.
    EXPECT_EQ(s.Submit(3, 2, 2, 100 + 257), R::Stored);
    EXPECT_EQ(s.FreeSlots(), 255);
}
