// Threads with small numeric ids (the ids messages are posted to), a
// recursive lock in place of the critical section, and Sleep.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

// A lock that the thread holding it may take again (as the critical section
// allows); usable with std::lock_guard and std::unique_lock.
class RecursiveLock {
public:
    void lock() { mutex_.lock(); }
    bool try_lock() { return mutex_.try_lock(); }
    void unlock() { mutex_.unlock(); }

private:
    std::recursive_mutex mutex_;
};

// The calling thread's id: non-zero, unique for the life of the process,
// also for threads not started through StartThread (the main thread).
uint32_t CurrentThreadId();

// A started thread. Dropping a Thread that has not been joined lets it run
// on (as closing a thread handle does).
class Thread {
public:
    Thread() = default;
    Thread(Thread&& other) noexcept : thread_(std::move(other.thread_)), id_(other.id_) { other.id_ = 0; }
    Thread& operator=(Thread&& other) noexcept;
    ~Thread();

    uint32_t Id() const { return id_; }
    bool Joinable() const { return thread_.joinable(); }
    // Waits for the thread to end. Not from the thread itself.
    void Join();

private:
    friend Thread StartThread(std::function<void()> body);
    std::thread thread_;
    uint32_t id_ = 0;
};

// Starts `body` on a new thread. The thread's message queue exists before
// the call returns, so messages may be posted to Id() at once; it is closed
// when `body` returns (pending sends to it then return 0).
Thread StartThread(std::function<void()> body);

// Sleeps at least `ms` milliseconds; 0 gives up the rest of the time slice.
void Sleep(uint32_t ms);

}  // namespace platform
