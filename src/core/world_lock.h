// The one lock over the world (map, Gamestate, objects, tribes). The game
// thread holds it while it executes a turn's commands and updates the world,
// and lets go of it while it waits on a synchronous request to the window
// thread; window-thread code that reads the world outside such a request
// (picking, placement tests) takes it. Taken before the panel manager's lock,
// the display lock and the sprite lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

class WorldLockType {
public:
    void lock();
    bool try_lock();
    void unlock();

    // Whether the calling thread holds the lock.
    bool HeldByThisThread() const;
    // Lets go of every hold of the calling thread and returns their number
    // (0 when it holds none), for Restore after a wait.
    int ReleaseAll();
    void Restore(int holds);

private:
    std::recursive_mutex mutex_;
    std::atomic<uint32_t> owner_{0};
    int holds_ = 0;  // changed by the owner only
};

extern WorldLockType WorldLock;
