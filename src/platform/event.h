// Manual-reset events: once set, an event stays signalled (releasing every
// waiter) until it is reset. Waits take a timeout in milliseconds.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>

namespace platform {

// Timeout meaning "wait for ever".
constexpr uint32_t kInfinite = 0xFFFFFFFFu;

class Event {
public:
    Event() = default;
    explicit Event(bool initiallySet) : set_(initiallySet) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    // True when the event is signalled; never blocks.
    bool IsSet() const { return set_.load(std::memory_order_acquire); }
    // Waits until the event is signalled (true) or `timeoutMs` has passed
    // (false). A timeout of 0 only tests it.
    bool Wait(uint32_t timeoutMs = kInfinite) const;

private:
    std::atomic<bool> set_{false};
};

// Waits until any of `events` is signalled and returns the index of the
// first signalled one, or -1 after `timeoutMs`.
int WaitAny(std::span<const Event* const> events, uint32_t timeoutMs);
inline int WaitAny(std::initializer_list<const Event*> events, uint32_t timeoutMs)
{
    return WaitAny(std::span<const Event* const>(events.begin(), events.size()), timeoutMs);
}

// Waits until all of `events` are signalled at the same time (true), or
// false after `timeoutMs`.
bool WaitAll(std::span<const Event* const> events, uint32_t timeoutMs);
inline bool WaitAll(std::initializer_list<const Event*> events, uint32_t timeoutMs)
{
    return WaitAll(std::span<const Event* const>(events.begin(), events.size()), timeoutMs);
}

namespace detail {
// Calls `wake` (from the setting thread) whenever any event is set, until
// removed by the same key; for waits that also wait on something else.
void AddEventWaker(const void* key, std::function<void()> wake);
void RemoveEventWaker(const void* key);
}  // namespace detail

}  // namespace platform
