// Neutral defaults: what any game object answers when its class does not
// take the operation over. Object-list links, special states and the spell hold.
#include "objects/base_object.h"

// These bodies make list links, list membership and special states harmless to ask about on an
// object that has none. Links read as null and marks as false, while the setters drop what they
// are given. A link or mark set through a base pointer is therefore remembered only if the class
// replaces both the setter and its getter.
BaseObject*BaseObject::GetSectorNext() { return nullptr; }
void BaseObject::SetSectorNext(BaseObject*) { }
BaseObject*BaseObject::GetObjectListNext() { return nullptr; }
void BaseObject::SetObjectListNext(BaseObject*) { }
BaseObject*BaseObject::GetObjectListPrev() { return nullptr; }
void BaseObject::SetObjectListPrev(BaseObject*) { }
BaseObject*BaseObject::GetPlayerListNext() { return nullptr; }
void BaseObject::SetPlayerListNext(BaseObject*) { }
BaseObject*BaseObject::GetPlayerListPrev() { return nullptr; }
void BaseObject::SetPlayerListPrev(BaseObject*) { }
bool BaseObject::IsInObjectList() { return false; }
void BaseObject::SetInObjectList(bool) { }
bool BaseObject::IsInPlayerList() { return false; }
void BaseObject::SetInPlayerList(bool) { }
// The three arguments are ignored, so the answer is false for whatever values a caller passes.
bool BaseObject::StaticAnswer(int32_t, int32_t, int32_t) { return false; }
void BaseObject::DoNothing311() { }
void BaseObject::GiveArmourBonusNearby() { }
void BaseObject::TakeArmourBonusNearby() { }
bool BaseObject::IsPetrified() { return false; }
bool BaseObject::CanBePetrified() { return false; }
void BaseObject::SetPetrified(bool) { }
bool BaseObject::HasSpecialState() { return false; }
bool BaseObject::IsBareStructure() { return false; }
