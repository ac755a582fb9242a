// Blocks of memory that the system may back with large pages: a store that
// the program reads all over, a few bytes here and a few there, then costs
// far fewer address translations than in the small pages of the heap.
#pragma once

#include <cstddef>

namespace platform {

// The size and alignment of every block.
inline constexpr size_t kLargePageBytes = size_t(2) << 20;

// A new block of kLargePageBytes, zeroed and aligned to its size, kept for
// the life of the process; null when the system has no memory for it. Large
// pages are asked for, not required.
void* AllocateLargePageBlock();

// Asks that the memory of a big array, not yet written, be backed by large
// pages where whole ones fit inside it. A hint only: nothing changes but the
// pages' size.
void AdviseLargePages(void* start, size_t bytes);

}  // namespace platform
