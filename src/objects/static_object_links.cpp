// StaticObject links of the object lists (ObjectList, PlayerObjectList,
// DeletedObjectList, SectorList) and the special states. The lists own
// nothing: the links only chain objects that live elsewhere.
#include "objects/static_object.h"

#include "objects/item_kind.h"

// Plain accessors over the links that chain an object into a sector, the object list and a player
// list, with the membership flags and a test for special states beside them. Each link setter
// writes its own field alone: neither the neighbour's link nor the membership flag follows, so the
// code that links or unlinks an object must update both sides and the flag itself.
BaseObject* StaticObject::GetSectorNext() { return SectorNext; }
void StaticObject::SetSectorNext(BaseObject* obj) { SectorNext = obj; }
BaseObject* StaticObject::GetObjectListNext() { return ObjectListNext; }
void StaticObject::SetObjectListNext(BaseObject* obj) { ObjectListNext = obj; }
BaseObject* StaticObject::GetObjectListPrev() { return ObjectListPrev; }
void StaticObject::SetObjectListPrev(BaseObject* obj) { ObjectListPrev = obj; }
BaseObject* StaticObject::GetPlayerListNext() { return PlayerListNext; }
void StaticObject::SetPlayerListNext(BaseObject* obj) { PlayerListNext = obj; }
BaseObject* StaticObject::GetPlayerListPrev() { return PlayerListPrev; }
void StaticObject::SetPlayerListPrev(BaseObject* obj) { PlayerListPrev = obj; }
bool StaticObject::IsInObjectList() { return InObjectList != 0; }
void StaticObject::SetInObjectList(bool on) { InObjectList = on ? 1 : 0; }
bool StaticObject::IsInPlayerList() { return InPlayerList != 0; }
void StaticObject::SetInPlayerList(bool on) { InPlayerList = on ? 1 : 0; }
bool StaticObject::StaticAnswer(int32_t, int32_t, int32_t) { return true; }
void StaticObject::DoNothing311() {}

bool StaticObject::HasSpecialState()
{
    // Being garrisoned overrules the whole list below: a poisoned or enraged object answers false
    // for as long as it is garrisoned.
    if (IsGarrisoned()) return false;
    return IsFetishItem(CarriedItem) || IsShieldWeaponItem(CarriedItem) || IsPetrified() || IsPoisoned() ||
           IsZombie() || HasArmourBonus() || HasStrengthBonus() || IsEnraged() || IsWaterWalking() ||
           HasSmartsBonus();
}
