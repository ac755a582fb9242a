/*
 * Submit drives the rest: it turns away bad reporters and ids, drops expired entries, then looks
 * for the id among the finished tests before the open slots. A first value opens a slot and later
 * ones are compared with it; a verdict frees the slot and puts the id on the finished list. Both
 * tables mark an empty entry with kFreeId, which no accepted id can equal because IsRecentTest
 * caps ids at 0xFFFF.
 */
#include "net/sync_test.h"

void SyncTestSlots::Reset()
{
    for (Slot& s : slots_) s = Slot{};
    for (Finished& f : finished_) f = Finished{};
}

bool SyncTestSlots::IsRecentTest(uint32_t id, uint32_t tick)
{
    if (id > 0xFFFF || id % kTestEvery != 0) return false;
    // The test's tick is the latest one at or before `tick` whose low bits
    // are the id; it must lie after the game's first tick.
    const uint32_t age = (tick - id) & 0xFFFF;
    // The second condition keeps out tick 0: at tick 64, id 0 has age 64 and fails, while id 32
    // has age 32 and passes.
    return age <= kExpiryTicks && age < tick;
}

void SyncTestSlots::Expire(uint32_t tick)
{
    for (Slot& s : slots_) {
        if (s.id != kFreeId && tick - s.tick > kExpiryTicks) s = Slot{};
    }
    for (Finished& f : finished_) {
        if (f.id != kFreeId && tick - f.tick > kExpiryTicks) f = Finished{};
    }
}

void SyncTestSlots::Finish(uint32_t id, uint32_t testTick)
{
    // Only recent tests are kept, one entry each, so there is room for all
    // of them; the oldest goes should that ever not hold.
    Finished* into = &finished_[0];
    for (Finished& f : finished_) {
        if (f.id == kFreeId) {
            into = &f;
            break;
        }
        if (f.tick < into->tick) into = &f;
    }
    *into = Finished{id, testTick};
}

SyncTestSlots::Result SyncTestSlots::Submit(uint32_t id, uint32_t value, int reporter, int machines, uint32_t tick)
{
    if (reporter < 1 || reporter > 8) return Result::Repeated;
    if (!IsRecentTest(id, tick)) return Result::NoSuchTest;
    const uint32_t bit = 1u << reporter;
    // Rebuilds the full tick from the 16-bit id: at tick 65600, id 32 gives 65600 - 32 = 65568.
    const uint32_t testTick = tick - ((tick - id) & 0xFFFF);
    if (machines < 1) machines = 1;
    Expire(tick);
    // This must come before the slot search, or a late value for a settled test would open a new
    // slot.
    for (const Finished& f : finished_) {
        if (f.id == id) return Result::Repeated;
    }
    for (Slot& s : slots_) {
        if (s.id != id) continue;
        if (s.reporters & bit) return Result::Repeated;
        s.reporters |= bit;
        if (s.value != value) {
            s = Slot{};
            Finish(id, testTick);
            return Result::Lost;
        }
        // The count is held against this call's `machines`, so a test can still close when that
        // number has dropped since the first value.
        if (++s.reports >= machines) {
            s = Slot{};
            Finish(id, testTick);
            return Result::Passed;
        }
        return Result::Waiting;
    }
    if (machines == 1) {
        Finish(id, testTick);
        return Result::Passed;
    }
    for (Slot& s : slots_) {
        if (s.id == kFreeId) {
            s.id = id;
            s.value = value;
            s.tick = testTick;
            s.reports = 1;
            s.reporters = bit;
            return Result::Stored;
        }
    }
    return Result::OutOfSlots;
}

int SyncTestSlots::FreeSlots() const
{
    int n = 0;
    for (const Slot& s : slots_) n += s.id == kFreeId;
    return n;
}

uint32_t SyncTestSlots::StoredValue(uint32_t id) const
{
    for (const Slot& s : slots_) {
        if (s.id == id) return s.value;
    }
    return kFreeId;
}
