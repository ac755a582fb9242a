#include "platform/large_pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace platform {

void* AllocateLargePageBlock()
{
    // Twice the size is mapped so that an aligned block lies inside; the
    // ends around it are given back at once.
    const size_t span = 2 * kLargePageBytes;
    void* mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + kLargePageBytes - 1) & ~uintptr_t(kLargePageBytes - 1);
    if (aligned > start) munmap(mapped, aligned - start);
    const uintptr_t end = start + span;
    if (end > aligned + kLargePageBytes) munmap(reinterpret_cast<void*>(aligned + kLargePageBytes), end - aligned - kLargePageBytes);
    void* block = reinterpret_cast<void*>(aligned);
    // Only advice: where the system has no large page to give, small ones do.
    AdviseLargePages(block, kLargePageBytes);
    return block;
}

void AdviseLargePages(void* start, size_t bytes)
{
    const uintptr_t from = (reinterpret_cast<uintptr_t>(start) + kLargePageBytes - 1) & ~uintptr_t(kLargePageBytes - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(start) + bytes) & ~uintptr_t(kLargePageBytes - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

}  // namespace platform
