/*
 * Counts, per thread, the locks held at each rank; Entered raises a count, Left lowers it, and
 * MayTake judges the order from the calling thread's counts alone, so the check itself needs no
 * lock.
 */
#include "core/lock_order.h"

#include <cassert>

namespace {
// One above the highest rank, because ranks index the counters directly.
constexpr int kRanks = 5;
// How often the calling thread holds each rank.
thread_local uint32_t t_held[kRanks] = {};
}  // namespace

namespace lock_order {

bool MayTake(LockRank rank)
{
    const int r = int(rank);
    if (t_held[r] > 0) return true;
    for (int later = r + 1; later < kRanks; ++later)
        if (t_held[later] > 0) return false;
    return true;
}

bool Holds(LockRank rank)
{
    return t_held[int(rank)] > 0;
}

void Entered(LockRank rank, bool mayWait)
{
    assert((!mayWait || MayTake(rank)) && "lock taken against the lock order");
    (void)mayWait;
    ++t_held[int(rank)];
}

void Left(LockRank rank)
{
    assert(t_held[int(rank)] > 0);
    --t_held[int(rank)];
}

}  // namespace lock_order
