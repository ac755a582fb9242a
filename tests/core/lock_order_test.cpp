/*
 * Checks the per-thread record of held locks that enforces one locking order. The first test feeds
 * ranks to the record by hand, the second goes through real locks and guards, and the last expects
 * a debug build to stop at a wrong order. Whatever is entered has to be left again, or the ranks
 * still counted would affect later checks on the same thread.
 */
#include "core/lock_order.h"
#include "core/world_lock.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <mutex>

TEST(LockOrder, ALockMayBeTakenAgainOrAfterTheLocksHeldNeverBefore)
{
    struct Case {
        std::initializer_list<LockRank> held;
        LockRank taken;
        bool allowed;
    };
    // Together the cases fix the order World, Panels, Display, Sprites; a rank may be skipped, and
    // one already held is allowed whatever was taken since.
    const Case cases[] = {
        {{}, LockRank::Display, true},
        {{LockRank::World}, LockRank::Panels, true},
        {{LockRank::World, LockRank::Panels}, LockRank::Display, true},
        {{LockRank::Panels}, LockRank::Sprites, true},
        {{LockRank::Display}, LockRank::Display, true},             // re-entry
        {{LockRank::Panels, LockRank::Display}, LockRank::Panels, true},  // re-entry under a later lock
        {{LockRank::Display}, LockRank::Panels, false},
        {{LockRank::Panels}, LockRank::World, false},
        {{LockRank::Sprites}, LockRank::Display, false},
    };
    for (const Case& c : cases) {
        for (LockRank rank : c.held) lock_order::Entered(rank);
        EXPECT_EQ(lock_order::MayTake(c.taken), c.allowed) << int(c.taken);
        for (LockRank rank : c.held) lock_order::Left(rank);
    }
    // World comes first in the order, so any other rank still counted from the loop would make
    // this false.
    EXPECT_TRUE(lock_order::MayTake(LockRank::World));
}

TEST(LockOrder, RankedLocksAndWorldLockCountWhatTheThreadHolds)
{
    RankedMutex panels(LockRank::Panels);
    {
        std::lock_guard<WorldLockType> world(WorldLock);
        EXPECT_TRUE(lock_order::Holds(LockRank::World));
        std::lock_guard<RankedMutex> lock(panels);
        EXPECT_TRUE(panels.HeldByThisThread());
        EXPECT_TRUE(lock_order::MayTake(LockRank::World));  // held already: re-entry
    }
    EXPECT_FALSE(panels.HeldByThisThread());
    EXPECT_FALSE(lock_order::Holds(LockRank::World));
    // A try-lock cannot hang, so it is counted without the order test.
    std::recursive_mutex display;
    {
        RankedLockGuard guard(LockRank::Display, &display);
        // Panels comes before Display, so a plain lock() here would break the order.
        ASSERT_TRUE(panels.try_lock());
        EXPECT_TRUE(panels.HeldByThisThread());
        panels.unlock();
    }
    EXPECT_TRUE(lock_order::MayTake(LockRank::World));
}

TEST(LockOrderDeathTest, TakingThePanelLockUnderTheDisplayLockStopsADebugBuild)
{
    // Without debug checks the block runs to its end, so it also unlocks what it locked.
    EXPECT_DEBUG_DEATH(
        {
            std::recursive_mutex display;
            RankedLockGuard guard(LockRank::Display, &display);
            RankedMutex panels(LockRank::Panels);
            panels.lock();
            panels.unlock();
        },
        "lock order");
}
