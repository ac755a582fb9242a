#include "platform/event.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

namespace platform {

namespace {

// Every event shares one mutex and condition variable: the program has a
// handful of events and waiters, and one shared signal makes waiting on
// several events at once simple and free of lost wake-ups. Never destroyed,
// so a thread still waiting at process exit cannot touch a dead object.
struct Signal {
    std::mutex mutex;
    std::condition_variable changed;
};

Signal& Shared()
{
    static Signal* s = new Signal;
    return *s;
}

// Waits on the shared signal until `ready` holds or the timeout passes;
// returns the last result of `ready`.
template <typename Ready>
bool WaitUntil(Ready ready, uint32_t timeoutMs)
{
    if (ready()) return true;
    if (timeoutMs == 0) return false;
    Signal& s = Shared();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (timeoutMs == kInfinite) {
        s.changed.wait(lock, ready);
        return true;
    }
    return s.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
}

struct Wakers {
    std::mutex mutex;
    std::map<const void*, std::function<void()>> wake;
};

Wakers& TheWakers()
{
    static Wakers* w = new Wakers;
    return *w;
}

}  // namespace

void Event::Set()
{
    Signal& s = Shared();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        set_.store(true, std::memory_order_release);
    }
    s.changed.notify_all();
    Wakers& w = TheWakers();
    std::lock_guard<std::mutex> lock(w.mutex);
    for (auto& [key, wake] : w.wake) wake();
}

namespace detail {

void AddEventWaker(const void* key, std::function<void()> wake)
{
    Wakers& w = TheWakers();
    std::lock_guard<std::mutex> lock(w.mutex);
    w.wake[key] = std::move(wake);
}

void RemoveEventWaker(const void* key)
{
    Wakers& w = TheWakers();
    std::lock_guard<std::mutex> lock(w.mutex);
    w.wake.erase(key);
}

}  // namespace detail

void Event::Reset()
{
    set_.store(false, std::memory_order_release);
}

bool Event::Wait(uint32_t timeoutMs) const
{
    return WaitUntil([this] { return IsSet(); }, timeoutMs);
}

int WaitAny(std::span<const Event* const> events, uint32_t timeoutMs)
{
    int found = -1;
    auto ready = [&] {
        for (size_t i = 0; i < events.size(); ++i)
            if (events[i]->IsSet()) {
                found = int(i);
                return true;
            }
        return false;
    };
    return WaitUntil(ready, timeoutMs) ? found : -1;
}

bool WaitAll(std::span<const Event* const> events, uint32_t timeoutMs)
{
    auto ready = [&] {
        for (const Event* e : events)
            if (!e->IsSet()) return false;
        return true;
    };
    return WaitUntil(ready, timeoutMs);
}

}  // namespace platform
