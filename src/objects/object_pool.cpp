#include "objects/object_pool.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>
#include <new>

#include "core/address_checker.h"
#include "platform/large_pages.h"

namespace object_pool {

namespace {

constexpr size_t kLine = 64;

}  // namespace

#ifdef EMBERFALL_ADDRESS_CHECKED

// Under the address checker every record comes from the checker's own heap,
// still on a cache line: a world object that is never freed, and all it
// owns, is then reported as a leak, and a freed object waits in the
// checker's own quarantine, so that a use of it is caught as for any other
// memory.
void* Allocate(size_t bytes) { return ::operator new(std::max<size_t>(bytes, 1), std::align_val_t{kLine}); }

void Free(void* record, size_t)
{
    if (record) ::operator delete(record, std::align_val_t{kLine});
}

#else

namespace {

// Records up to this size come from the blocks; every object's is far
// smaller.
constexpr size_t kLargestRecord = 16 * 1024;

size_t SlotBytes(size_t bytes) { return (bytes + kLine - 1) / kLine * kLine; }

// A freed record holds the link to the next freed record of its size;
// nothing else reads it. Freeing allocates nothing, so it cannot fail.
struct FreedRecord {
    FreedRecord* next;
};

// Blocks are kept for the life of the program: the objects of the next game
// use them again, as the heap keeps what it has grown to. The pool is never
// destroyed, so an object freed at exit, after every static, still has its
// memory.
struct Pool {
    std::mutex lock;
    std::array<FreedRecord*, kLargestRecord / kLine + 1> freed{};  // by slot size in lines
    char* next = nullptr;  // the unused rest of the newest block
    size_t left = 0;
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
    if (FreedRecord*& head = pool.freed[slot / kLine]) {
        FreedRecord* const record = head;
        head = record->next;
        return record;
    }
    if (pool.left < slot) {
        void* block = platform::AllocateLargePageBlock();
        if (!block) throw std::bad_alloc();
        // The rest of the block before, smaller than this record, stays
        // unused: less than a record in two megabytes.
        pool.next = static_cast<char*>(block);
        pool.left = platform::kLargePageBytes;
    }
    void* const record = pool.next;
    pool.next += slot;
    pool.left -= slot;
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
    FreedRecord* const freed = static_cast<FreedRecord*>(record);
    freed->next = pool.freed[slot / kLine];
    pool.freed[slot / kLine] = freed;
}

#endif

}  // namespace object_pool
