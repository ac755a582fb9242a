/*
 * Pairs a recursive mutex with an owner id and a hold count, so that a thread can ask whether it
 * holds the lock, drop all its holds and take them back later.
 */
#include "core/world_lock.h"

#include "core/lock_order.h"
#include "platform/thread.h"

WorldLockType WorldLock;

void WorldLockType::lock()
{
    lock_order::Entered(LockRank::World);
    mutex_.lock();
    owner_ = platform::CurrentThreadId();
    ++holds_;
}

bool WorldLockType::try_lock()
{
    if (!mutex_.try_lock()) return false;
    lock_order::Entered(LockRank::World, false);
    owner_ = platform::CurrentThreadId();
    ++holds_;
    return true;
}

void WorldLockType::unlock()
{
    if (--holds_ == 0) owner_ = 0;
    lock_order::Left(LockRank::World);
    mutex_.unlock();
}

bool WorldLockType::HeldByThisThread() const
{
    return owner_.load() == platform::CurrentThreadId();
}

int WorldLockType::ReleaseAll()
{
    if (!HeldByThisThread()) return 0;
    // unlock() lowers holds_, so the loop runs against a copy: 3 holds give 3 unlocks and a result
    // of 3.
    const int holds = holds_;
    for (int i = 0; i < holds; ++i) unlock();
    return holds;
}

void WorldLockType::Restore(int holds)
{
    for (int i = 0; i < holds; ++i) lock();
}
