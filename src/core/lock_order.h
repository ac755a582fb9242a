// The one order in which the game's shared locks are taken: WorldLock, then
// the panel manager's lock, then the display lock, then the sprite lock. A
// thread may take a lock again that it already holds (they are recursive), and
// may take one that comes later in the order, never one that comes earlier.
// Each thread counts what it holds; debug builds assert the order at every
// entry, so an inversion shows on the first run that takes it, not only on the
// rare run where two threads meet and hang.
#pragma once

#include <cstdint>
#include <mutex>

enum class LockRank : uint8_t {
    World = 1,
    Panels = 2,
    Display = 3,
    Sprites = 4,
};

namespace lock_order {

// Whether the calling thread may take a lock of `rank` now: it holds that rank
// already, or it holds no lock that comes after it.
bool MayTake(LockRank rank);
// Whether the calling thread holds a lock of `rank`.
bool Holds(LockRank rank);
// Records that the calling thread entered (left) a lock of `rank`. Entered
// asserts MayTake in debug builds when the thread may wait for the lock (call
// it before blocking); a try-lock cannot hang and is only counted.
void Entered(LockRank rank, bool mayWait = true);
void Left(LockRank rank);

}  // namespace lock_order

// A recursive mutex that keeps its place in the lock order.
class RankedMutex {
public:
    explicit RankedMutex(LockRank rank) : rank_(rank) {}
    RankedMutex(const RankedMutex&) = delete;
    RankedMutex& operator=(const RankedMutex&) = delete;

    void lock()
    {
        lock_order::Entered(rank_);
        mutex_.lock();
    }
    bool try_lock()
    {
        if (!mutex_.try_lock()) return false;
        lock_order::Entered(rank_, false);
        return true;
    }
    void unlock()
    {
        lock_order::Left(rank_);
        mutex_.unlock();
    }
    // Whether the calling thread holds this lock's rank (for assertions).
    bool HeldByThisThread() const { return lock_order::Holds(rank_); }

private:
    LockRank rank_;
    std::recursive_mutex mutex_;
};

// Scope guard for a recursive mutex owned elsewhere (the display lock), taken
// at `rank`; a null mutex is not taken.
class RankedLockGuard {
public:
    RankedLockGuard(LockRank rank, std::recursive_mutex* mutex) : rank_(rank), mutex_(mutex)
    {
        if (!mutex_) return;
        lock_order::Entered(rank_);
        mutex_->lock();
    }
    ~RankedLockGuard()
    {
        if (!mutex_) return;
        lock_order::Left(rank_);
        mutex_->unlock();
    }
    RankedLockGuard(const RankedLockGuard&) = delete;
    RankedLockGuard& operator=(const RankedLockGuard&) = delete;

private:
    LockRank rank_;
    std::recursive_mutex* mutex_;
};
