// Neutral defaults: what any game object answers when its class does not
// take the operation over. Held objects, condition flags and small counters.
#include "objects/base_object.h"

BaseObject*BaseObject::NextHeldObject(BaseObject*) { return nullptr; }
bool BaseObject::AddHeldObject(BaseObject*) { return false; }
bool BaseObject::RemoveHeldObject(BaseObject*) { return false; }
bool BaseObject::IsTouchingLava() { return false; }
void BaseObject::RetargetAdjacentWall() { }
uint8_t BaseObject::GetHeldCount() { return 0; }
bool BaseObject::GetStationSearch() { return false; }
void BaseObject::SetStationSearch(bool) { }
bool BaseObject::HasCondition1() { return false; }
void BaseObject::SetCondition1(bool) { }
bool BaseObject::HasCondition2() { return false; }
void BaseObject::SetCondition2(bool) { }
bool BaseObject::HasCondition3() { return false; }
void BaseObject::SetCondition3(bool) { }
bool BaseObject::HasCondition() { return false; }
void BaseObject::SetCondition4(bool) { }
uint8_t BaseObject::GetMoveCounter() { return 0; }
void BaseObject::SetMoveCounter(uint8_t) { }
uint8_t BaseObject::GetDecisionDelay() { return 0; }
void BaseObject::SetDecisionDelay(uint8_t) { }
uint8_t BaseObject::GetStoredAmount() { return 0; }
void BaseObject::SetStoredAmount(uint8_t) { }
uint8_t BaseObject::GetConditionTimer() { return 0; }
