// The memory of the world's objects. An object's update reads much of its
// own record and of its neighbours', all over the map, so the records lie
// together in large-page blocks: thousands of objects then cost a few address
// translations instead of one per page. Each record starts on a cache line,
// so none reads a line more than its size needs. Measured side by side
// against the same records on the heap, a tick of 10,000 objects is a few
// per cent faster from the pool in most runs.
#pragma once

#include <cstddef>

namespace object_pool {

// A record of `bytes`; throws std::bad_alloc when there is no memory.
void* Allocate(size_t bytes);
// Gives back a record of `bytes` from Allocate, to be used again by the next
// record of its size; null is ignored.
void Free(void* record, size_t bytes);

}  // namespace object_pool
