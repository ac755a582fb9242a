/*
 * Gives each thread an inbox of posted messages, synchronous calls from other threads, a quit flag
 * and timers. A registry finds a queue by thread id, while a thread-local holder keeps the calling
 * thread's own. The blocking functions repeat the same steps: run the sent messages with no lock
 * held, take the queue's mutex, look for something ready, then sleep on the condition variable. A
 * send is answered through a record both threads share, its outcome written under the sender's
 * mutex.
 */
#include "platform/message_queue.h"

#include "platform/event.h"
#include "platform/message_queue_internal.h"
#include "platform/thread.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

struct Queue;

// One SendMessage in flight: `done` and `result` are guarded by the
// sender's queue mutex, whose condition variable wakes the sender.
struct SendRecord {
    Message message;
    intptr_t result = 0;
    bool done = false;
    // Keeps the sender's queue alive until Complete has notified it, even if the sender has
    // already seen `done` and gone on.
    std::shared_ptr<Queue> sender;
};

// A timer puts nothing in the queue: its WM_TIMER is made up when someone looks and `due` has
// passed.
struct Timer {
    uint32_t id = 0;
    uint32_t periodMs = 0;
    Clock::time_point due;
    TimerCallback callback;
};

struct Queue {
    explicit Queue(uint32_t id) : threadId(id) {}
    const uint32_t threadId;
    std::mutex mutex;
    // Only the owning thread waits on this, both for new work and for the answers to its own
    // sends.
    std::condition_variable wake;
    std::deque<Message> posted;
    std::deque<std::shared_ptr<SendRecord>> sent;
    // A flag rather than a posted message, so the quit stays behind everything in `posted`, even
    // messages added after it.
    bool quitPending = false;
    int quitCode = 0;
    // Set under the mutex, so a thread that looked the queue up just before it left the registry
    // still learns not to add to it.
    bool closed = false;
    // Touched only by the owning thread.
    std::vector<Timer> timers;
    MessageHandler handler;
};

// All open queues by thread id. Never destroyed: threads may still post
// while the process exits.
struct Registry {
    // Guards the map only, and is released before a queue's mutex is taken.
    std::mutex mutex;
    std::map<uint32_t, std::shared_ptr<Queue>> queues;
};

Registry& Queues()
{
    static Registry* r = new Registry;
    return *r;
}

std::shared_ptr<Queue> FindQueue(uint32_t threadId)
{
    Registry& r = Queues();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.queues.find(threadId);
    return it == r.queues.end() ? nullptr : it->second;
}

// Finds or makes the queue, so the thread starter and the new thread adopting it get the same
// object, with the posts made in between.
std::shared_ptr<Queue> MakeQueue(uint32_t threadId)
{
    Registry& r = Queues();
    std::lock_guard<std::mutex> lock(r.mutex);
    std::shared_ptr<Queue>& slot = r.queues[threadId];
    if (!slot) slot = std::make_shared<Queue>(threadId);
    return slot;
}

void Complete(const std::shared_ptr<SendRecord>& record, intptr_t result)
{
    Queue& sender = *record->sender;
    {
        // SendMessage tests `done` under this mutex. Without it the notify could fall between that
        // test and the wait, and be lost.
        std::lock_guard<std::mutex> lock(sender.mutex);
        record->result = result;
        record->done = true;
    }
    sender.wake.notify_all();
}

void Close(const std::shared_ptr<Queue>& q)
{
    {
        Registry& r = Queues();
        std::lock_guard<std::mutex> lock(r.mutex);
        auto it = r.queues.find(q->threadId);
        // Erases this very queue only; another one registered under the same id stays.
        if (it != r.queues.end() && it->second == q) r.queues.erase(it);
    }
    std::deque<std::shared_ptr<SendRecord>> waiting;
    {
        std::lock_guard<std::mutex> lock(q->mutex);
        q->closed = true;
        // Taken out under the lock but answered after it: Complete locks the sender's mutex, and
        // two queue mutexes must not be held at once.
        waiting.swap(q->sent);
        q->posted.clear();
    }
    for (const auto& record : waiting) Complete(record, 0);
    q->timers.clear();
    q->handler = nullptr;
}

// Holds the calling thread's queue and closes it when the thread ends.
struct OwnQueue {
    std::shared_ptr<Queue> queue;
    ~OwnQueue()
    {
        if (queue) Close(queue);
    }
};

thread_local OwnQueue own;

Queue& Current()
{
    if (!own.queue) own.queue = MakeQueue(CurrentThreadId());
    return *own.queue;
}

// Call without q.mutex held: the handler may post to its own thread, and the mutex is not
// recursive.
intptr_t CallHandler(Queue& q, const Message& m)
{
    // A copy: the handler may replace itself.
    MessageHandler handler = q.handler;
    return handler ? handler(m) : 0;
}

// Runs the handler for every message sent to this thread so far.
void ServiceSent(Queue& q)
{
    // Takes one record at a time and drops the lock before running the handler. A handler that
    // itself sends or peeks goes on with the records still left.
    for (;;) {
        std::shared_ptr<SendRecord> record;
        {
            std::lock_guard<std::mutex> lock(q.mutex);
            if (q.sent.empty()) return;
            record = q.sent.front();
            q.sent.pop_front();
        }
        Complete(record, CallHandler(q, record->message));
    }
}

bool InRange(uint32_t id, uint32_t first, uint32_t last)
{
    return (first == 0 && last == 0) || (id >= first && id <= last);
}

// Picks the longest overdue timer, so a short period cannot starve the others. At time 150, with a
// 10 ms timer due at 100 and another at 130, the first goes now and moves to 160, then the second
// has its turn.
Timer* DueTimer(Queue& q, Clock::time_point now)
{
    Timer* best = nullptr;
    for (Timer& t : q.timers)
        if (t.due <= now && (!best || t.due < best->due)) best = &t;
    return best;
}

std::optional<Clock::time_point> NextTimerDue(const Queue& q)
{
    std::optional<Clock::time_point> next;
    for (const Timer& t : q.timers)
        if (!next || t.due < *next) next = t.due;
    return next;
}

// Takes (or only looks at) a ready message in range; caller holds q.mutex.
bool TakeReady(Queue& q, Message& out, uint32_t first, uint32_t last, bool remove)
{
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (!InRange(it->id, first, last)) continue;
        out = *it;
        if (remove) q.posted.erase(it);
        return true;
    }
    if (q.quitPending && InRange(WM_QUIT, first, last)) {
        // Widened through the signed type, so an exit code of -1 reads back as -1 from wparam.
        out = Message{WM_QUIT, uintptr_t(intptr_t(q.quitCode)), 0};
        if (remove) q.quitPending = false;
        return true;
    }
    if (InRange(WM_TIMER, first, last)) {
        Clock::time_point now = Clock::now();
        if (Timer* t = DueTimer(q, now)) {
            out = Message{WM_TIMER, t->id, 0};
            // Counts from now, so missed ticks are not made up: a 10 ms timer due at 100 but taken
            // at 135 is next due at 145. When only looked at, it stays due and is found again.
            if (remove) t->due = now + std::chrono::milliseconds(t->periodMs);
            return true;
        }
    }
    return false;
}

// Caller holds q.mutex. Sent messages do not count: the waits run them and go on waiting.
bool Ready(Queue& q)
{
    if (!q.posted.empty() || q.quitPending) return true;
    return DueTimer(q, Clock::now()) != nullptr;
}

// Waits until something arrives for the owning thread or `deadline` passes.
// Caller holds the lock; returns when woken, possibly spuriously.
void WaitForWork(Queue& q, std::unique_lock<std::mutex>& lock, std::optional<Clock::time_point> deadline)
{
    std::optional<Clock::time_point> timer = NextTimerDue(q);
    // Nothing notifies the queue when a timer falls due, so the sleep must end by itself at the
    // earlier of the two times.
    if (timer && (!deadline || *timer < *deadline)) deadline = timer;
    if (deadline) q.wake.wait_until(lock, *deadline);
    else q.wake.wait(lock);
}

}  // namespace

namespace detail {

void OpenThreadQueue(uint32_t threadId) { MakeQueue(threadId); }

void AdoptThreadQueue(uint32_t threadId) { own.queue = MakeQueue(threadId); }

void CloseThreadQueue(uint32_t)
{
    if (own.queue) Close(own.queue);
    // Leaves nothing for the holder's destructor to close a second time.
    own.queue.reset();
}

}  // namespace detail

void EnsureMessageQueue() { Current(); }

void SetMessageHandler(MessageHandler handler) { Current().handler = std::move(handler); }

bool PostMessage(uint32_t threadId, const Message& message)
{
    std::shared_ptr<Queue> q = FindQueue(threadId);
    if (!q) return false;
    {
        std::lock_guard<std::mutex> lock(q->mutex);
        if (q->closed) return false;
        q->posted.push_back(message);
    }
    q->wake.notify_all();
    return true;
}

intptr_t SendMessage(uint32_t threadId, const Message& message)
{
    Queue& self = Current();
    if (threadId == self.threadId) return CallHandler(self, message);
    std::shared_ptr<Queue> target = FindQueue(threadId);
    if (!target) return 0;
    auto record = std::make_shared<SendRecord>();
    record->message = message;
    record->sender = own.queue;
    {
        std::lock_guard<std::mutex> lock(target->mutex);
        // Tested under the lock in which Close empties `sent`: a record is either refused here or
        // swept up there and answered with 0, never left behind.
        if (target->closed) return 0;
        target->sent.push_back(record);
    }
    target->wake.notify_all();

    std::unique_lock<std::mutex> lock(self.mutex);
    while (!record->done) {
        if (!self.sent.empty()) {
            // ServiceSent locks this same mutex. The answer may arrive while it is released, so
            // `done` is tested again before sleeping.
            lock.unlock();
            ServiceSent(self);
            lock.lock();
            continue;
        }
        self.wake.wait(lock);
    }
    return record->result;
}

bool GetMessage(Message& out)
{
    Queue& q = Current();
    for (;;) {
        ServiceSent(q);
        std::unique_lock<std::mutex> lock(q.mutex);
        if (TakeReady(q, out, 0, 0, true)) return out.id != WM_QUIT;
        // A send may have arrived after ServiceSent looked, its notify already past. Sleeping now
        // would leave that sender blocked, so the loop goes round instead.
        if (q.sent.empty()) WaitForWork(q, lock, std::nullopt);
    }
}

bool PeekMessage(Message& out, uint32_t first, uint32_t last, bool remove)
{
    Queue& q = Current();
    ServiceSent(q);
    std::lock_guard<std::mutex> lock(q.mutex);
    return TakeReady(q, out, first, last, remove);
}

bool WaitMessageOrEvent(std::span<const Event* const> events, uint32_t timeoutMs)
{
    Queue& q = Current();
    auto anySet = [&] {
        for (const Event* e : events)
            if (e->IsSet()) return true;
        return false;
    };
    // Setting any event wakes this queue; the test of the events is made
    // under the queue's lock, so a wake between test and wait is not lost.
    detail::AddEventWaker(&q, [&q] {
        { std::lock_guard<std::mutex> lock(q.mutex); }
        q.wake.notify_all();
    });
    // Takes the waker off on every return, since it refers to this queue. The loop's lock is an
    // inner local and is already released by then.
    struct Remove {
        const void* key;
        ~Remove() { detail::RemoveEventWaker(key); }
    } remove{&q};
    std::optional<Clock::time_point> deadline;
    if (timeoutMs != kInfinite) deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        ServiceSent(q);
        std::unique_lock<std::mutex> lock(q.mutex);
        if (Ready(q) || anySet()) return true;
        // Comes after the readiness test, so a timeout of 0 still looks once.
        if (deadline && Clock::now() >= *deadline) return false;
        if (q.sent.empty()) WaitForWork(q, lock, deadline);
    }
}

bool WaitMessage(uint32_t timeoutMs)
{
    Queue& q = Current();
    std::optional<Clock::time_point> deadline;
    if (timeoutMs != kInfinite) deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        ServiceSent(q);
        std::unique_lock<std::mutex> lock(q.mutex);
        if (Ready(q)) return true;
        if (deadline && Clock::now() >= *deadline) return false;
        if (q.sent.empty()) WaitForWork(q, lock, deadline);
    }
}

intptr_t DispatchMessage(const Message& message)
{
    Queue& q = Current();
    if (message.id == WM_TIMER) {
        for (const Timer& t : q.timers) {
            // A timer without a callback, or one killed after its message was taken, ends up with
            // the handler below.
            if (t.id != message.wparam || !t.callback) continue;
            TimerCallback callback = t.callback;  // the callback may kill its timer
            callback(t.id);
            return 0;
        }
    }
    return CallHandler(q, message);
}

void PostQuitMessage(int exitCode)
{
    Queue& q = Current();
    std::lock_guard<std::mutex> lock(q.mutex);
    // Needs no notify: the only thread that could be waiting on this queue is the one running
    // this.
    q.quitPending = true;
    q.quitCode = exitCode;
}

void SetTimer(uint32_t timerId, uint32_t periodMs, TimerCallback callback)
{
    Queue& q = Current();
    // A period of 0 would leave the timer due at every look.
    periodMs = std::max<uint32_t>(periodMs, 10);
    Timer timer{timerId, periodMs, Clock::now() + std::chrono::milliseconds(periodMs), std::move(callback)};
    std::lock_guard<std::mutex> lock(q.mutex);
    for (Timer& t : q.timers)
        if (t.id == timerId) {
            // Replacing in place keeps ids unique, which KillTimer and DispatchMessage rely on
            // when they stop at the first match.
            t = std::move(timer);
            return;
        }
    q.timers.push_back(std::move(timer));
}

bool KillTimer(uint32_t timerId)
{
    Queue& q = Current();
    std::lock_guard<std::mutex> lock(q.mutex);
    auto it = std::find_if(q.timers.begin(), q.timers.end(), [&](const Timer& t) { return t.id == timerId; });
    if (it == q.timers.end()) return false;
    q.timers.erase(it);
    return true;
}

void CloseMessageQueue()
{
    if (own.queue) Close(own.queue);
    own.queue.reset();
}

}  // namespace platform
