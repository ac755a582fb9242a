// A message queue per thread in place of the window-message calls: post,
// send (a synchronous call into another thread's handler), blocking get,
// peek by id range, quit, and window-less periodic timers.
//
// Each thread has one handler (its window procedure). Messages sent to a
// thread run its handler while that thread is inside GetMessage,
// PeekMessage or WaitMessage, or is itself blocked in SendMessage; they are
// never returned to the caller as posted messages are.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>

#include "platform/event.h"
#include "platform/message_ids.h"

namespace platform {

struct Message {
    uint32_t id = 0;
    uintptr_t wparam = 0;
    intptr_t lparam = 0;
};

using MessageHandler = std::function<intptr_t(const Message&)>;
using TimerCallback = std::function<void(uint32_t timerId)>;

// Makes the calling thread's queue if it has none yet (threads started by
// StartThread have one from the start; others get theirs on first use).
// Call early on a thread that others will post to.
void EnsureMessageQueue();

// Sets the calling thread's handler, used by DispatchMessage and for sent
// messages. Without a handler such messages give 0.
void SetMessageHandler(MessageHandler handler);

// Appends a message to the queue of thread `threadId`; false when that
// thread has no queue (never made, or its thread has ended).
bool PostMessage(uint32_t threadId, const Message& message);

// Runs thread `threadId`'s handler on that thread and returns its result,
// blocking until then. On the calling thread's own id the handler runs at
// once. While blocked, the caller still handles messages sent to it, so two
// threads sending to each other do not deadlock. Returns 0 without waiting
// when the target has no queue, and 0 as soon as the target thread ends.
intptr_t SendMessage(uint32_t threadId, const Message& message);

// Takes the next message, waiting for one. Order: posted messages, then a
// pending quit, then due timers. False when the message is WM_QUIT.
bool GetMessage(Message& out);

// Looks for a message with an id in [first, last] (both 0: any) without
// waiting; removes it when `remove`. True when one was found.
bool PeekMessage(Message& out, uint32_t first = 0, uint32_t last = 0, bool remove = true);

// Waits up to `timeoutMs` until GetMessage would not block; handles sent
// messages meanwhile. True when a message is ready.
bool WaitMessage(uint32_t timeoutMs);

// As WaitMessage, and also true as soon as any of `events` is set.
bool WaitMessageOrEvent(std::span<const Event* const> events, uint32_t timeoutMs);
inline bool WaitMessageOrEvent(std::initializer_list<const Event*> events, uint32_t timeoutMs)
{
    return WaitMessageOrEvent(std::span<const Event* const>(events.begin(), events.size()), timeoutMs);
}

// Gives the message to the calling thread's handler and returns its result;
// a WM_TIMER of a timer with a callback calls that callback instead (0).
intptr_t DispatchMessage(const Message& message);

// Asks the calling thread's loop to end: GetMessage returns WM_QUIT with
// `exitCode` in wparam once the posted messages before it are taken.
void PostQuitMessage(int exitCode);

// Starts (or restarts with the new period) the calling thread's timer
// `timerId`: a WM_TIMER with wparam = timerId every `periodMs` (at least
// 10 ms), delivered through this thread's loop when no posted message
// waits. Never more than one WM_TIMER of a timer is waiting.
void SetTimer(uint32_t timerId, uint32_t periodMs, TimerCallback callback = {});
// Stops the calling thread's timer; false when it did not exist.
bool KillTimer(uint32_t timerId);

// Closes the calling thread's queue now rather than at thread end: waiting
// and later sends to it return 0, posts fail. A later call on this thread
// makes a fresh queue.
void CloseMessageQueue();

}  // namespace platform
