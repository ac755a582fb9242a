// StaticObject held objects (occupants, riders, passengers), the condition
// flags and the small counters.
#include "objects/object_type_id.h"
#include "objects/static_object.h"

#include "objects/object_type.h"

namespace {

// Slots in use: the type's capacity, never more than the record holds.
int UsableSlots(const StaticObject& obj)
{
    const ObjectType* type = obj.TypeRecord();
    int capacity = type ? type->Capacity : 0;
    return capacity > kOccupantSlots ? kOccupantSlots : capacity;
}

bool IsLargePassenger(const BaseObject* obj)
{
    const ObjectType* type = obj->TypeRecord();
    return type && type->FootprintRadius > 1;
}

// What a held object adds to OccupantCount: a large passenger fills the raft.
uint8_t LoadOf(const StaticObject& holder, const BaseObject* obj)
{
    return (holder.Type == ObjectTypeId::Raft && IsLargePassenger(obj)) ? 7 : 1;
}

}  // namespace

BaseObject* StaticObject::NextOccupant(BaseObject* after)
{
    int slots = UsableSlots(*this);
    int start = 0;
    if (after) {
        int found = -1;
        for (int i = 0; i < slots; ++i) {
            if (Occupants[i] == after) { found = i; break; }
        }
        if (found < 0) return nullptr;
        start = found + 1;
    }
    for (int i = start; i < slots; ++i) {
        if (Occupants[i]) return Occupants[i];
    }
    return nullptr;
}

bool StaticObject::AddOccupant(BaseObject* obj)
{
    if (!obj) return false;
    int slots = UsableSlots(*this);
    for (int i = 0; i < slots; ++i) {
        if (Occupants[i] == obj) return true;
    }
    // Held past the capacity (as a loaded record may leave it), it moves into
    // a used slot rather than being held twice.
    bool heldBeyond = false;
    for (int i = slots; i < kOccupantSlots; ++i) {
        if (Occupants[i] == obj) {
            Occupants[i] = nullptr;
            heldBeyond = true;
        }
    }
    if (heldBeyond) RecountOccupants();
    if (Type == ObjectTypeId::Raft) {
        // A large passenger rides alone.
        for (int i = 0; i < slots; ++i) {
            if (Occupants[i] && (IsLargePassenger(Occupants[i]) || IsLargePassenger(obj))) return false;
        }
    }
    for (int i = 0; i < slots; ++i) {
        if (!Occupants[i]) {
            Occupants[i] = obj;
            OccupantCount = uint8_t(OccupantCount + LoadOf(*this, obj));
            return true;
        }
    }
    return false;
}

bool StaticObject::RemoveOccupant(BaseObject* obj)
{
    if (!obj) return false;
    // The object leaves every slot that holds it, used or not: a loaded
    // record restores all twelve, and an object leaving the world must be
    // held nowhere.
    bool held = false;
    for (int i = 0; i < kOccupantSlots; ++i) {
        if (Occupants[i] == obj) {
            Occupants[i] = nullptr;
            held = true;
        }
    }
    // What is left is counted from the slots rather than by taking this
    // one's share off: the same while the count and the slots agree, and a
    // count that no longer does (a passenger that changed type aboard) never
    // runs below none, where the holder would count as full for good.
    if (held) RecountOccupants();
    return held;
}

void StaticObject::RecountOccupants()
{
    int count = 0;
    for (int i = 0; i < kOccupantSlots; ++i)
        if (Occupants[i]) count += LoadOf(*this, Occupants[i]);
    OccupantCount = uint8_t(count);  // at most twelve large passengers: 84
}

uint8_t StaticObject::GetOccupantCount() { return OccupantCount; }
bool StaticObject::IsFalling() { return Falling != 0; }
void StaticObject::SetFalling(bool on) { Falling = on ? 1 : 0; }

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


void StaticObject::SetCondition4(bool on)
{
    if (on) {
        SetStatusFlag(kStCondition4, true);
        ConditionTimer = 0;
    } else {
        SetStatusFlag(kStConditionMask, false);
    }
}

uint8_t StaticObject::GetMovingRiders() { return MovingRiders; }
void StaticObject::SetMovingRiders(uint8_t v) { MovingRiders = v; }
uint8_t StaticObject::GetIdleCountdown() { return IdleCountdown; }
void StaticObject::SetIdleCountdown(uint8_t v) { IdleCountdown = v; }
uint8_t StaticObject::GetFillCount() { return FillCount; }
void StaticObject::SetFillCount(uint8_t v) { FillCount = v; }
uint8_t StaticObject::GetConditionTimer() { return ConditionTimer; }
