#include "objects/object_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "core/address_checker.h"
#include "objects/animate_object.h"
#include "objects/static_object.h"

#ifdef EMBERFALL_ADDRESS_CHECKED
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#endif

namespace {

uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Records of the objects' sizes and odd ones, over several blocks: each
// starts on a cache line, none overlaps another, and what is written into
// one stays there while the others are written.
TEST(ObjectPoolTest, RecordsOfMixedSizesAreLineAlignedAndApart)
{
    const size_t sizes[] = {sizeof(AnimateObject), sizeof(StaticObject), sizeof(BaseObject), 1, 63, 64, 65, 1000};
    std::vector<std::pair<unsigned char*, size_t>> records;
    for (int i = 0; i < 4000; ++i) {
        const size_t bytes = sizes[size_t(i) % std::size(sizes)];
        auto* record = static_cast<unsigned char*>(object_pool::Allocate(bytes));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(Address(record) % 64, 0u) << bytes;
        std::memset(record, i & 0xff, bytes);
        records.emplace_back(record, bytes);
    }
    std::vector<std::pair<unsigned char*, size_t>> byAddress = records;
    std::sort(byAddress.begin(), byAddress.end());
    for (size_t i = 1; i < byAddress.size(); ++i)
        EXPECT_GE(byAddress[i].first, byAddress[i - 1].first + byAddress[i - 1].second);
    for (size_t i = 0; i < records.size(); ++i) {
        const auto [record, bytes] = records[i];
        EXPECT_TRUE(std::all_of(record, record + bytes, [i](unsigned char b) { return b == (i & 0xff); })) << i;
    }
    for (const auto& [record, bytes] : records) object_pool::Free(record, bytes);
}

#ifndef EMBERFALL_ADDRESS_CHECKED
// Objects made and freed one after the other, as in a long game, use the
// same memory again instead of growing the pool; a freed record of one size
// is never handed out for another. (Under the address checker the checker's
// heap holds them, and keeps freed ones aside for a while.)
TEST(ObjectPoolTest, FreedRecordsAreUsedAgainForTheirOwnSize)
{
    std::set<uintptr_t> seen;
    std::set<uintptr_t> small;
    for (int i = 0; i < 20000; ++i) {
        void* big = object_pool::Allocate(sizeof(AnimateObject));
        void* little = object_pool::Allocate(sizeof(BaseObject));
        seen.insert(Address(big));
        small.insert(Address(little));
        object_pool::Free(big, sizeof(AnimateObject));
        object_pool::Free(little, sizeof(BaseObject));
    }
    EXPECT_LT(seen.size(), 10u);
    for (uintptr_t a : seen) EXPECT_EQ(small.count(a), 0u);
}
#endif

// Every kind of object is made in the pool.
TEST(ObjectPoolTest, ObjectsOfEveryKindStartOnACacheLine)
{
    std::vector<std::unique_ptr<BaseObject>> objects;
    for (int i = 0; i < 8; ++i) {
        objects.push_back(std::make_unique<AnimateObject>());
        objects.push_back(std::make_unique<StaticObject>());
        objects.push_back(std::make_unique<BaseObject>());
    }
    for (const auto& o : objects) EXPECT_EQ(Address(o.get()) % 64, 0u);
}

#ifdef EMBERFALL_ADDRESS_CHECKED
// Under the address checker a freed record is poisoned, so a use of a freed
// object is caught as with the checker's own heap.
TEST(ObjectPoolTest, AFreedRecordIsPoisonedUnderTheAddressChecker)
{
    void* record = object_pool::Allocate(sizeof(AnimateObject));
    EXPECT_FALSE(__asan_address_is_poisoned(record));
    object_pool::Free(record, sizeof(AnimateObject));
    EXPECT_TRUE(__asan_address_is_poisoned(record));
}

// Objects nobody frees, and the memory they own, are reported as leaks (a
// child process loses them and runs the leak check).
[[gnu::noinline]] void LoseObjects()
{
    for (int i = 0; i < 8; ++i) {
        auto* lost = new AnimateObject;
        lost->Referrers.assign(16, nullptr);  // memory the object owns
    }
}

TEST(ObjectPoolDeathTest, AnObjectNeverFreedIsReportedAsALeak)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            LoseObjects();
            __lsan_do_leak_check();
            std::_Exit(0);
        },
        [](int status) { return status != 0; }, "LeakSanitizer: detected memory leaks");
}
#endif

}  // namespace
