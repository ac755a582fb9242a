// Between the thread starter and the message queues; not for callers.
#pragma once

#include <cstdint>

namespace platform::detail {

// Makes the queue of a thread about to start, so posts to it succeed at once.
void OpenThreadQueue(uint32_t threadId);
// On the new thread: takes the queue made for it as its own.
void AdoptThreadQueue(uint32_t threadId);
// On the ending thread: closes its queue, releasing waiting senders.
void CloseThreadQueue(uint32_t threadId);

}  // namespace platform::detail
