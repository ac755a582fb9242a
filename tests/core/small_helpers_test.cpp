/*
 * Checks small helpers at their limits: a heap buffer that grows in whole steps, rectangle tests
 * whose edges count as inside, and a scope guard that can release its mutex early. In the buffer
 * tests every step continues with the block and capacity the previous one left. Lock state is
 * probed from a second thread, because the holder's own try_lock could not tell.
 */
#include "core/lock_guard.h"
#include "core/small_helpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>

TEST(GrowBuffer, GrowsByWholeStepsAndKeepsContents)
{
    uint32_t capacity = 5000;
    // Comes from malloc because the test ends with free, also after GrowBuffer has replaced the
    // block.
    auto* buffer = static_cast<uint8_t*>(std::malloc(capacity));
    std::memset(buffer, 0xab, capacity);

    // Enough room: the same block, nothing changes.
    EXPECT_EQ(GrowBuffer(buffer, capacity, 5000, 5000), buffer);
    EXPECT_EQ(capacity, 5000u);

    buffer = GrowBuffer(buffer, capacity, 12000, 5000);
    ASSERT_NE(buffer, nullptr);
    // 7000 bytes were missing, which takes two steps of 5000.
    EXPECT_EQ(capacity, 15000u);
    for (uint32_t i = 0; i < 5000; ++i) ASSERT_EQ(buffer[i], 0xab) << i;

    // One byte more takes one whole step.
    buffer = GrowBuffer(buffer, capacity, 15001, 100);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(capacity, 15100u);
    EXPECT_EQ(buffer[4999], 0xab);
    std::free(buffer);
}

TEST(GrowBuffer, NullStartZeroStepAndImpossibleSizes)
{
    uint32_t capacity = 0;
    // A null block with capacity 0 is a valid start; the 10 bytes needed round up to one step of
    // 64.
    uint8_t* buffer = GrowBuffer(nullptr, capacity, 10, 64);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(capacity, 64u);

    // A zero step grows exactly to what is needed instead of dividing by 0.
    buffer = GrowBuffer(buffer, capacity, 100, 0);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(capacity, 100u);

    // A capacity past 32 bits is refused; the old block stays the caller's.
    uint8_t* same = buffer;
    // Two steps of 2^31 on top of 100 would be 4294967396, more than 32 bits hold. The result is
    // not assigned to buffer, since a null there would lose the block.
    EXPECT_EQ(GrowBuffer(buffer, capacity, UINT32_MAX, 0x80000000u), nullptr);
    EXPECT_EQ(capacity, 100u);
    std::free(same);
}

TEST(Rectangles, EdgesAndCornersCount)
{
    struct PointCase {
        int32_t x, y;
        bool inside;
    };
    const PointCase points[] = {
        {10, 20, true}, {30, 40, true}, {10, 40, true}, {20, 30, true},
        {9, 20, false}, {31, 40, false}, {20, 19, false}, {20, 41, false},
    };
    const ScreenRect rect{10, 20, 30, 40};
    for (const auto& p : points) {
        // Both overloads must agree, with the bounds given as left, top, right, bottom.
        EXPECT_EQ(PointInRect(p.x, p.y, 10, 20, 30, 40), p.inside) << p.x << "," << p.y;
        EXPECT_EQ(PointInRect(ScreenPoint{p.x, p.y}, rect), p.inside) << p.x << "," << p.y;
    }

    struct OverlapCase {
        ScreenRect other;
        bool overlaps;
    };
    const OverlapCase others[] = {
        {{30, 20, 50, 40}, true},    // shares the right edge
        {{0, 0, 10, 20}, true},      // shares the top-left corner
        {{15, 25, 20, 30}, true},    // inside
        {{0, 0, 100, 100}, true},    // around
        {{31, 20, 50, 40}, false},   // right of it
        {{10, 41, 30, 60}, false},   // below
        {{-10, 20, 9, 40}, false},   // left
        {{10, 0, 30, 19}, false},    // above
    };
    for (const auto& o : others) {
        EXPECT_EQ(RectsOverlap(10, 20, 30, 40, o.other.left, o.other.top, o.other.right, o.other.bottom),
                  o.overlaps);
        // The same pair swapped: overlap must not depend on which rectangle comes first.
        EXPECT_EQ(RectsOverlap(o.other.left, o.other.top, o.other.right, o.other.bottom, 10, 20, 30, 40),
                  o.overlaps);
    }
}

namespace {
// Tries the lock from a new thread, since try_lock on a std::mutex the caller already holds is
// undefined. get() waits for that thread, so a lock taken by the probe is given back before the
// answer returns.
bool LockedElsewhere(std::mutex& m)
{
    return std::async(std::launch::async, [&] {
               if (!m.try_lock()) return true;
               m.unlock();
               return false;
           }).get();
}
}  // namespace

TEST(LockGuard, ReleaseLeavesOnceAndScopeEndDoesNothingMore)
{
    std::mutex m;
    {
        LockGuard guard(m);
        EXPECT_TRUE(LockedElsewhere(m));
        guard.Release();
        EXPECT_FALSE(LockedElsewhere(m));
        guard.Release();  // second release: nothing
        // Someone else takes the lock; the guard's end must not unlock it.
        m.lock();
    }
    // Still locked by the plain lock() inside the scope, which shows that the released guard did
    // not unlock again.
    EXPECT_TRUE(LockedElsewhere(m));
    m.unlock();

    {
        // The mutex type is written out because a null pointer offers nothing to deduce it from.
        LockGuard<std::mutex> none(nullptr);
        none.Release();
    }
    EXPECT_FALSE(LockedElsewhere(m));
}

TEST(LockGuard, LeftWhenTheScopeEndsEarly)
{
    std::recursive_mutex m;
    auto early = [&](bool leave) {
        LockGuard guard(m);
        if (leave) return 1;
        return 2;
    };
    EXPECT_EQ(early(true), 1);
    EXPECT_EQ(early(false), 2);
    // A recursive mutex would let this thread in again even if a guard had left it locked, so
    // another thread has to try.
    EXPECT_TRUE(std::async(std::launch::async, [&] {
                    const bool got = m.try_lock();
                    if (got) m.unlock();
                    return got;
                }).get());
}
