// The synchronisation test: every machine sends one draw of the synchronised
// random generator every 32 ticks, tagged with a 16-bit test id (the low bits
// of the tick) and the player slot of the machine that took it; every machine
// receives all of them at the same turn and compares. One slot per test id
// collects the values until every machine that is present has reported, each
// once, so games of any number of machines pair correctly and a value sent
// twice never stands in for another machine's; slots that wait too long
// expire, so a reused id never meets a stale one.
#pragma once

#include <array>
#include <cstdint>

class SyncTestSlots {
public:
    static constexpr int kSlotCount = 256;
    static constexpr uint32_t kFreeId = 0xFFFFFFFFu;
    // A slot still waiting this many ticks after its first value is dropped.
    static constexpr uint32_t kExpiryTicks = 256;

    enum class Result { Stored, Waiting, Passed, Lost, OutOfSlots, Repeated };

    SyncTestSlots() { Reset(); }

    // Frees every slot.
    void Reset();

    // Files the value of the machine playing player slot `reporter` (1..8)
    // for test `id`, taken at world tick `tick`, in a game of `machines`
    // present machines (at least 1). Stored: first value of the test;
    // Waiting: matched the first, more to come; Passed: every machine agreed
    // and the slot is free again; Lost: differed from the first value (the
    // slot is freed); OutOfSlots: no free slot, the value is not kept;
    // Repeated: this reporter's value for the test is in already, or the
    // reporter is no player slot: the value is not counted.
    Result Submit(uint32_t id, uint32_t value, int reporter, int machines, uint32_t tick);

    int FreeSlots() const;
    // The value stored first for `id`, or kFreeId when no slot waits for it.
    uint32_t StoredValue(uint32_t id) const;

private:
    struct Slot {
        uint32_t id = kFreeId;
        uint32_t value = 0;
        uint32_t tick = 0;
        int reports = 0;
        uint32_t reporters = 0;  // bit s: slot s has reported
    };
    void Expire(uint32_t tick);

    std::array<Slot, kSlotCount> slots_;
};
