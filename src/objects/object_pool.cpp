#include "objects/object_pool.h"

#include <array>
#include <deque>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "platform/large_pages.h"

// Under the address checker a freed record is poisoned and waits in a
// quarantine before it is used again, so that a use of a freed object is
// still caught, as the checker's own heap would catch it; the blocks are
// scanned for the pointers they hold, so that what live objects own is not
// taken for a leak.
#if defined(__SANITIZE_ADDRESS__)
#define EMBERFALL_POOL_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define EMBERFALL_POOL_CHECKED 1
#endif
#endif

#ifdef EMBERFALL_POOL_CHECKED
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#endif

namespace object_pool {

namespace {

constexpr size_t kLine = 64;
// Records up to this size come from the blocks; every object's is far
// smaller.
constexpr size_t kLargestRecord = 16 * 1024;

size_t SlotBytes(size_t bytes) { return (bytes + kLine - 1) / kLine * kLine; }

#ifdef EMBERFALL_POOL_CHECKED
// Freed records that wait before they are used again.
constexpr size_t kQuarantine = 4096;
#endif

// Blocks are kept for the life of the program: the objects of the next game
// use them again, as the heap keeps what it has grown to. The pool is never
// destroyed, so an object freed at exit, after every static, still has its
// memory.
struct Pool {
    std::mutex lock;
    std::array<std::vector<void*>, kLargestRecord / kLine + 1> freed;  // by slot size in lines
    char* next = nullptr;  // the unused rest of the newest block
    size_t left = 0;
#ifdef EMBERFALL_POOL_CHECKED
    std::deque<std::pair<void*, size_t>> quarantine;  // record, slot bytes
#endif
};

Pool& ThePool()
{
    static Pool* const pool = new Pool;
    return *pool;
}

}  // namespace

void* Allocate(size_t bytes)
{
    if (bytes == 0) bytes = 1;
    if (bytes > kLargestRecord) return ::operator new(bytes);
    const size_t slot = SlotBytes(bytes);
    Pool& pool = ThePool();
    const std::lock_guard<std::mutex> hold(pool.lock);
    void* record = nullptr;
    if (std::vector<void*>& freed = pool.freed[slot / kLine]; !freed.empty()) {
        record = freed.back();
        freed.pop_back();
    } else {
        if (pool.left < slot) {
            void* block = platform::AllocateLargePageBlock();
            if (!block) throw std::bad_alloc();
#ifdef EMBERFALL_POOL_CHECKED
            __lsan_register_root_region(block, platform::kLargePageBytes);
            ASAN_POISON_MEMORY_REGION(block, platform::kLargePageBytes);
#endif
            // The rest of the block before, smaller than this record, stays
            // unused: less than a record in two megabytes.
            pool.next = static_cast<char*>(block);
            pool.left = platform::kLargePageBytes;
        }
        record = pool.next;
        pool.next += slot;
        pool.left -= slot;
    }
#ifdef EMBERFALL_POOL_CHECKED
    ASAN_UNPOISON_MEMORY_REGION(record, bytes);
#endif
    return record;
}

void Free(void* record, size_t bytes)
{
    if (!record) return;
    if (bytes == 0) bytes = 1;
    if (bytes > kLargestRecord) {
        ::operator delete(record);
        return;
    }
    const size_t slot = SlotBytes(bytes);
    Pool& pool = ThePool();
    const std::lock_guard<std::mutex> hold(pool.lock);
#ifdef EMBERFALL_POOL_CHECKED
    ASAN_POISON_MEMORY_REGION(record, slot);
    pool.quarantine.emplace_back(record, slot);
    if (pool.quarantine.size() <= kQuarantine) return;
    const auto [oldest, oldestSlot] = pool.quarantine.front();
    pool.quarantine.pop_front();
    pool.freed[oldestSlot / kLine].push_back(oldest);
#else
    pool.freed[slot / kLine].push_back(record);
#endif
}

}  // namespace object_pool
