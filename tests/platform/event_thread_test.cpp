/*
 * Checks events, waits on several events, thread ids and the recursive lock with real threads and
 * short sleeps. The thread bodies use the test's local variables by reference, so each thread is
 * joined before those go out of scope. Results that a thread writes are read after its join, apart
 * from the atomic counter, which is also looked at while the waiters are blocked.
 */
#include "platform/clock.h"
#include "platform/event.h"
#include "platform/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>

using namespace platform;

TEST(Event, ManualResetStaysSetUntilReset)
{
    Event e;
    EXPECT_FALSE(e.IsSet());
    EXPECT_FALSE(e.Wait(0));
    e.Set();
    EXPECT_TRUE(e.Wait(0));
    EXPECT_TRUE(e.Wait(kInfinite));  // still set: releases every waiter
    EXPECT_TRUE(e.IsSet());
    e.Reset();
    EXPECT_FALSE(e.IsSet());
    Event initially(true);
    EXPECT_TRUE(initially.Wait(0));
}

TEST(Event, WaitTimesOutAndIsReleasedByAnotherThread)
{
    Event e;
    uint32_t start = TimeMs();
    EXPECT_FALSE(e.Wait(30));
    EXPECT_GE(TimeMs() - start, 30u);

    // Several waiters, all released by one Set.
    std::atomic<int> released{0};
    Thread waiters[3];
    for (Thread& t : waiters) t = StartThread([&] { if (e.Wait(kInfinite)) ++released; });
    // The sleep lets the waiters block first. A waiter that starts late still passes, because the
    // event stays set.
    Sleep(20);
    EXPECT_EQ(released.load(), 0);
    e.Set();
    for (Thread& t : waiters) t.Join();
    EXPECT_EQ(released.load(), 3);
}

TEST(Event, WaitAnyAndWaitAll)
{
    Event windowReady, quit, gameReady;
    // A timeout gives -1; otherwise the result is the event's position in the list.
    EXPECT_EQ(WaitAny({&windowReady, &quit}, 0), -1);
    EXPECT_EQ(WaitAny({&windowReady, &quit}, 20), -1);
    quit.Set();
    EXPECT_EQ(WaitAny({&windowReady, &quit}, kInfinite), 1);
    windowReady.Set();
    EXPECT_EQ(WaitAny({&windowReady, &quit}, 0), 0);  // the first signalled one

    // windowReady is still set from above, so gameReady alone holds this wait back until it times
    // out.
    EXPECT_FALSE(WaitAll({&gameReady, &windowReady}, 20));
    Thread setter = StartThread([&] { Sleep(20); gameReady.Set(); });
    EXPECT_TRUE(WaitAll({&gameReady, &windowReady}, 5000));
    setter.Join();

    // Set from another thread while waiting on several.
    Event a, b;
    Thread t = StartThread([&] { Sleep(20); b.Set(); });
    EXPECT_EQ(WaitAny({&a, &b}, kInfinite), 1);
    t.Join();
    // With nothing to wait for, the condition already holds, even with a zero timeout.
    EXPECT_TRUE(WaitAll({}, 0));
}

TEST(Thread, IdsAreUniqueAndKnownToTheThread)
{
    std::mutex m;
    // All four threads insert here, so m guards it. The reported array needs no lock: each thread
    // writes its own element, read after the join.
    std::set<uint32_t> seen;
    uint32_t main = CurrentThreadId();
    EXPECT_NE(main, 0u);
    EXPECT_EQ(CurrentThreadId(), main);
    Thread threads[4];
    uint32_t reported[4] = {};
    for (int i = 0; i < 4; ++i)
        threads[i] = StartThread([&, i] {
            reported[i] = CurrentThreadId();
            std::lock_guard<std::mutex> lock(m);
            seen.insert(reported[i]);
        });
    for (int i = 0; i < 4; ++i) {
        threads[i].Join();
        EXPECT_EQ(reported[i], threads[i].Id());
    }
    seen.insert(main);
    // Four threads and the main one. A repeated id would make the set smaller, even if one thread
    // ended before the next began.
    EXPECT_EQ(seen.size(), 5u);
}

TEST(Thread, RecursiveLockMayBeTakenAgainAndExcludesOthers)
{
    RecursiveLock lock;
    std::lock_guard<RecursiveLock> outer(lock);
    {
        std::lock_guard<RecursiveLock> inner(lock);  // the same thread again
        // Starts as true so that the check fails if the thread never stores its result.
        bool otherGotIt = true;
        Thread t = StartThread([&] { otherGotIt = lock.try_lock(); if (otherGotIt) lock.unlock(); });
        t.Join();
        EXPECT_FALSE(otherGotIt);
    }
}
