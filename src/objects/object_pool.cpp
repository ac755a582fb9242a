#include "objects/object_pool.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <new>

#include "core/address_checker.h"
#include "platform/large_pages.h"

// Under the address checker a freed record is poisoned and waits in a
// quarantine before it is used again, so that a use of a freed object is
// still caught, as the checker's own heap would catch it; the blocks are
// scanned for the pointers they hold, so that what live objects own is not
// taken for a leak.
#ifdef EMBERFALL_ADDRESS_CHECKED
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

// A freed record holds the link to the next freed record of its list and its
// slot size; nothing else reads it. Freeing allocates nothing, so it cannot
// fail.
struct FreedRecord {
    FreedRecord* next;
    size_t slot;
};

FreedRecord* Link(void* record) { return static_cast<FreedRecord*>(record); }

// The checker is told that the pool itself reads and writes the link.
void WriteLink(FreedRecord* record, FreedRecord* next, size_t slot)
{
#ifdef EMBERFALL_ADDRESS_CHECKED
    ASAN_UNPOISON_MEMORY_REGION(record, sizeof(FreedRecord));
#endif
    record->next = next;
    record->slot = slot;
#ifdef EMBERFALL_ADDRESS_CHECKED
    ASAN_POISON_MEMORY_REGION(record, sizeof(FreedRecord));
#endif
}

FreedRecord ReadLink(const FreedRecord* record)
{
#ifdef EMBERFALL_ADDRESS_CHECKED
    ASAN_UNPOISON_MEMORY_REGION(record, sizeof(FreedRecord));
#endif
    const FreedRecord link = *record;
#ifdef EMBERFALL_ADDRESS_CHECKED
    ASAN_POISON_MEMORY_REGION(record, sizeof(FreedRecord));
#endif
    return link;
}

#ifdef EMBERFALL_ADDRESS_CHECKED
// Freed records that wait, oldest first, before they are used again.
constexpr size_t kQuarantine = 4096;
#endif

// Blocks are kept for the life of the program: the objects of the next game
// use them again, as the heap keeps what it has grown to. The pool is never
// destroyed, so an object freed at exit, after every static, still has its
// memory.
struct Pool {
    std::mutex lock;
    std::array<FreedRecord*, kLargestRecord / kLine + 1> freed{};  // by slot size in lines
    char* next = nullptr;  // the unused rest of the newest block
    size_t left = 0;
#ifdef EMBERFALL_ADDRESS_CHECKED
    FreedRecord* oldest = nullptr;
    FreedRecord* newest = nullptr;
    size_t waiting = 0;
#endif

    void PushFreed(FreedRecord* record, size_t slot)
    {
        WriteLink(record, freed[slot / kLine], slot);
        freed[slot / kLine] = record;
    }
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
    if (FreedRecord*& head = pool.freed[slot / kLine]) {
        record = head;
        head = ReadLink(head).next;
    } else {
        if (pool.left < slot) {
            void* block = platform::AllocateLargePageBlock();
            if (!block) throw std::bad_alloc();
#ifdef EMBERFALL_ADDRESS_CHECKED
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
#ifdef EMBERFALL_ADDRESS_CHECKED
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
#ifdef EMBERFALL_ADDRESS_CHECKED
    ASAN_POISON_MEMORY_REGION(record, slot);
    WriteLink(Link(record), nullptr, slot);
    if (pool.newest) WriteLink(pool.newest, Link(record), ReadLink(pool.newest).slot);
    else pool.oldest = Link(record);
    pool.newest = Link(record);
    if (++pool.waiting <= kQuarantine) return;
    FreedRecord* const released = pool.oldest;
    const FreedRecord link = ReadLink(released);
    pool.oldest = link.next;
    if (!pool.oldest) pool.newest = nullptr;
    --pool.waiting;
    pool.PushFreed(released, link.slot);
#else
    pool.PushFreed(Link(record), slot);
#endif
}

}  // namespace object_pool
