// StaticObject held objects (occupants, riders, passengers), the condition
// flags and the small counters.
#include "objects/static_object.h"

#include "objects/object_type.h"

namespace {

constexpr uint8_t kRaftType = 30;

// Slots in use: the type's capacity, never more than the record holds.
int UsableSlots(const StaticObject& obj)
{
    const ObjectType* type = obj.TypeRecord();
    int capacity = type ? type->Capacity : 0;
    return capacity > kHeldObjectSlots ? kHeldObjectSlots : capacity;
}

bool IsLargePassenger(const BaseObject* obj)
{
    const ObjectType* type = obj->TypeRecord();
    return type && type->FootprintRadius > 1;
}

// What a held object adds to HeldCount: a large passenger fills the raft.
uint8_t LoadOf(const StaticObject& holder, const BaseObject* obj)
{
    return (holder.Type == kRaftType && IsLargePassenger(obj)) ? 7 : 1;
}

}  // namespace

BaseObject* StaticObject::NextHeldObject(BaseObject* after)
{
    int slots = UsableSlots(*this);
    int start = 0;
    if (after) {
        int found = -1;
        for (int i = 0; i < slots; ++i) {
            if (HeldObjects[i] == after) { found = i; break; }
        }
        if (found < 0) return nullptr;
        start = found + 1;
    }
    for (int i = start; i < slots; ++i) {
        if (HeldObjects[i]) return HeldObjects[i];
    }
    return nullptr;
}

bool StaticObject::AddHeldObject(BaseObject* obj)
{
    if (!obj) return false;
    int slots = UsableSlots(*this);
    for (int i = 0; i < slots; ++i) {
        if (HeldObjects[i] == obj) return true;
    }
    if (Type == kRaftType) {
        // A large passenger rides alone.
        for (int i = 0; i < slots; ++i) {
            if (HeldObjects[i] && (IsLargePassenger(HeldObjects[i]) || IsLargePassenger(obj))) return false;
        }
    }
    for (int i = 0; i < slots; ++i) {
        if (!HeldObjects[i]) {
            HeldObjects[i] = obj;
            HeldCount = uint8_t(HeldCount + LoadOf(*this, obj));
            return true;
        }
    }
    return false;
}

bool StaticObject::RemoveHeldObject(BaseObject* obj)
{
    if (!obj) return false;
    int slots = UsableSlots(*this);
    for (int i = 0; i < slots; ++i) {
        if (HeldObjects[i] == obj) {
            HeldObjects[i] = nullptr;
            HeldCount = uint8_t(HeldCount - LoadOf(*this, obj));
            return true;
        }
    }
    return false;
}

uint8_t StaticObject::GetHeldCount() { return HeldCount; }
bool StaticObject::GetStationSearch() { return StationSearch != 0; }
void StaticObject::SetStationSearch(bool on) { StationSearch = on ? 1 : 0; }

bool StaticObject::HasCondition1() { return HasStatusFlag(kStCondition1); }

void StaticObject::SetCondition1(bool on)
{
    if (GetMovementClass() > 11 || IsInFlight()) on = false;
    SetStatusFlag(kStCondition1, on);
    if (on) ConditionTimer = 0;
}

bool StaticObject::HasCondition2() { return HasStatusFlag(kStCondition2); }

void StaticObject::SetCondition2(bool on)
{
    SetStatusFlag(kStCondition2, on);
    if (on) ConditionTimer = 0;
}

bool StaticObject::HasCondition3() { return HasStatusFlag(kStCondition3); }

void StaticObject::SetCondition3(bool on)
{
    if (GetMovementClass() == 10 || IsInFlight()) on = false;
    SetStatusFlag(kStCondition3, on);
    if (on) ConditionTimer = 0;
}

bool StaticObject::HasCondition() { return HasStatusFlag(kStConditionMask); }

void StaticObject::SetCondition4(bool on)
{
    if (on) {
        SetStatusFlag(kStCondition4, true);
        ConditionTimer = 0;
    } else {
        SetStatusFlag(kStConditionMask, false);
    }
}

uint8_t StaticObject::GetMoveCounter() { return MoveCounter; }
void StaticObject::SetMoveCounter(uint8_t v) { MoveCounter = v; }
uint8_t StaticObject::GetDecisionDelay() { return DecisionDelay; }
void StaticObject::SetDecisionDelay(uint8_t v) { DecisionDelay = v; }
uint8_t StaticObject::GetStoredAmount() { return StoredAmount; }
void StaticObject::SetStoredAmount(uint8_t v) { StoredAmount = v; }
uint8_t StaticObject::GetConditionTimer() { return ConditionTimer; }
