// The synchronisation test: every machine sends one draw of the synchronised
// random generator every 32 ticks, tagged with a 16-bit test id (the low bits
// of the tick) and the player slot of the machine that took it; every machine
// receives all of them at the same turn and compares. One slot per test id
// collects the values until every machine that is present has reported, each
// once, so games of any number of machines pair correctly and a value sent
// twice never stands in for another machine's; slots that wait too long
// expire, so a reused id never meets a stale one.
//
// Only an id that a real test can have is taken: a tick that is a multiple of
// 32 and at most kExpiryTicks before the tick the value executes at. A test
// that has passed stays known until it expires, so a value sent for it again
// is not counted either. At most kExpiryTicks / 32 + 1 tests are thus ever
// open at once, whatever a peer sends, and real tests always find a slot.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class SyncTestSlots {
public:
    static constexpr int kSlotCount = 256;
    static constexpr uint32_t kFreeId = 0xFFFFFFFFu;
    // Ticks between two tests.
    static constexpr uint32_t kTestEvery = 32;
    // A test older than this many ticks is dropped, and values for it are
    // no longer taken.
    static constexpr uint32_t kExpiryTicks = 256;

    enum class Result { Stored, Waiting, Passed, Lost, OutOfSlots, Repeated, NoSuchTest };

    SyncTestSlots() { Reset(); }

    // Frees every slot and forgets every finished test.
    void Reset();

    // Whether `id` is the id of a test that a machine can have taken by
    // world tick `tick`: a later tick than 0, a multiple of kTestEvery, at
    // most kExpiryTicks back.
    static bool IsRecentTest(uint32_t id, uint32_t tick);

    // Files the value of the machine playing player slot `reporter` (1..8)
    // for test `id`, executed at world tick `tick`, in a game of `machines`
    // present machines (at least 1). Stored: first value of the test;
    // Waiting: matched the first, more to come; Passed: every machine agreed
    // and the slot is free again; Lost: differed from the first value (the
    // slot is freed); OutOfSlots: no free slot, the value is not kept;
    // Repeated: this reporter's value for the test is in already, the test
    // has finished, or the reporter is no player slot: the value is not
    // counted; NoSuchTest: `id` is no recent test's (IsRecentTest), the
    // value is not counted.
    Result Submit(uint32_t id, uint32_t value, int reporter, int machines, uint32_t tick);

    int FreeSlots() const;
    // The value stored first for `id`, or kFreeId when no slot waits for it.
    uint32_t StoredValue(uint32_t id) const;

private:
    struct Slot {
        uint32_t id = kFreeId;
        uint32_t value = 0;
        uint32_t tick = 0;  // the test's own tick
        int reports = 0;
        uint32_t reporters = 0;  // bit s: slot s has reported
    };
    // A test that has passed or failed, remembered until it expires.
    struct Finished {
        uint32_t id = kFreeId;
        uint32_t tick = 0;
    };
    static constexpr size_t kFinishedCount = kExpiryTicks / kTestEvery + 1;

    void Expire(uint32_t tick);
    void Finish(uint32_t id, uint32_t testTick);

    std::array<Slot, kSlotCount> slots_;
    std::array<Finished, kFinishedCount> finished_;
};
