#include "net/sync_test.h"

void SyncTestSlots::Reset()
{
    for (Slot& s : slots_) s = Slot{};
}

void SyncTestSlots::Expire(uint32_t tick)
{
    for (Slot& s : slots_) {
        if (s.id != kFreeId && tick - s.tick > kExpiryTicks) s = Slot{};
    }
}

SyncTestSlots::Result SyncTestSlots::Submit(uint32_t id, uint32_t value, int reporter, int machines, uint32_t tick)
{
    if (reporter < 1 || reporter > 8) return Result::Repeated;
    const uint32_t bit = 1u << reporter;
    if (machines < 1) machines = 1;
    Expire(tick);
    for (Slot& s : slots_) {
        if (s.id != id) continue;
        if (s.reporters & bit) return Result::Repeated;
        s.reporters |= bit;
        if (s.value != value) {
            s = Slot{};
            return Result::Lost;
        }
        if (++s.reports >= machines) {
            s = Slot{};
            return Result::Passed;
        }
        return Result::Waiting;
    }
    if (machines == 1) return Result::Passed;
    for (Slot& s : slots_) {
        if (s.id == kFreeId) {
            s.id = id;
            s.value = value;
            s.tick = tick;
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
