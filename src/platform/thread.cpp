/*
 * Numbers threads from one shared counter and ties a message queue to each body run through
 * StartThread.
 */
#include "platform/thread.h"

#include "platform/message_queue_internal.h"

#include <atomic>
#include <chrono>

namespace platform {

namespace {
std::atomic<uint32_t> nextThreadId{1};
// 0 means not numbered yet: StartThread sets it before the body runs, other threads get theirs on
// first asking.
thread_local uint32_t ownThreadId = 0;
}  // namespace

uint32_t CurrentThreadId()
{
    if (ownThreadId == 0) ownThreadId = nextThreadId.fetch_add(1);
    return ownThreadId;
}

Thread& Thread::operator=(Thread&& other) noexcept
{
    if (this != &other) {
        // Assigning over a joinable std::thread ends the process, so the old thread is let go
        // first.
        if (thread_.joinable()) thread_.detach();
        thread_ = std::move(other.thread_);
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

Thread::~Thread()
{
    if (thread_.joinable()) thread_.detach();
}

void Thread::Join()
{
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

Thread StartThread(std::function<void()> body)
{
    Thread t;
    t.id_ = nextThreadId.fetch_add(1);
    uint32_t id = t.id_;
    // Opened here, not on the new thread, so the queue exists before the caller sees the id.
    detail::OpenThreadQueue(id);
    t.thread_ = std::thread([id, body = std::move(body)] {
        ownThreadId = id;
        detail::AdoptThreadQueue(id);
        body();
        detail::CloseThreadQueue(id);
    });
    return t;
}

void Sleep(uint32_t ms)
{
    if (ms == 0) std::this_thread::yield();
    else std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace platform
