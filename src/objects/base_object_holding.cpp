// Neutral defaults: what any game object answers when its class does not
// take the operation over. Held objects, condition flags and small counters.
#include "objects/base_object.h"

// Answers as an object that holds nobody: no next occupant, a count of zero, and refusal to add or
// remove one. Conditions and counters read as false or zero whatever was set.
BaseObject*BaseObject::NextOccupant(BaseObject*) { return nullptr; }
bool BaseObject::AddOccupant(BaseObject*) { return false; }
// DropReferencesOf calls this without asking whether the object has occupants and ignores the
// result, so an override must accept an object it does not hold.
bool BaseObject::RemoveOccupant(BaseObject*) { return false; }
bool BaseObject::TouchesLava() { return false; }
void BaseObject::CheckWallsNearDestination() { }
uint8_t BaseObject::GetOccupantCount() { return 0; }
bool BaseObject::IsFalling() { return false; }
// DropReferencesOf sets this before its IsBaseObject test, so plain objects can receive the call
// too.
void BaseObject::SetFalling(bool) { }
bool BaseObject::HasCondition1() { return false; }
void BaseObject::SetCondition1(bool) { }
bool BaseObject::HasCondition2() { return false; }
void BaseObject::SetCondition2(bool) { }
bool BaseObject::HasCondition3() { return false; }
void BaseObject::SetCondition3(bool) { }
bool BaseObject::HasCondition() { return false; }
void BaseObject::SetCondition4(bool) { }
uint8_t BaseObject::GetMovingRiders() { return 0; }
void BaseObject::SetMovingRiders(uint8_t) { }
uint8_t BaseObject::GetIdleCountdown() { return 0; }
void BaseObject::SetIdleCountdown(uint8_t) { }
uint8_t BaseObject::GetFillCount() { return 0; }
void BaseObject::SetFillCount(uint8_t) { }
uint8_t BaseObject::GetConditionTimer() { return 0; }
