// Neutral defaults: what any game object answers when its class does not
// take the operation over. Carried item, step, facing, owner, age and delivered materials.
#include "objects/base_object.h"

// Setters drop their argument and getters return a fixed value, so nothing written here can be
// read back unless a class overrides both halves of the pair. The empty answer is 0 for items, age
// and delivered materials, but -1 for facing, owners and age classes.
bool BaseObject::KeepsPickaxe() { return false; }
void BaseObject::SetKeepsPickaxe(bool) { }
uint8_t BaseObject::GetItem() { return 0; }
void BaseObject::SetItem(uint8_t) { }
uint8_t BaseObject::GetPendingFetch() { return 0; }
void BaseObject::SetPendingFetch(uint8_t) { }
int32_t BaseObject::GetItemAnimationIndex() { return 0; }
HexDirection BaseObject::GetStep() { return NoStepDirection(); }
void BaseObject::SetStep(uint32_t) { }
// Negative means no facing: ComputeImages then falls back to the facing kept in Drawn, and after
// that to the step direction.
int8_t BaseObject::GetFacing() { return -1; }
void BaseObject::SetFacing(int32_t) { }
void BaseObject::FacingFromDelta(int32_t, int32_t, int32_t, int32_t) { }
int8_t BaseObject::GetOwner() { return -1; }
void BaseObject::SetOwner(int32_t) { }
int8_t BaseObject::GetLastOwner() { return -1; }
void BaseObject::SetLastOwner(int32_t) { }
int32_t BaseObject::GetAge() { return 0; }
void BaseObject::SetAge(int32_t) { }
int32_t BaseObject::GetAgeStage() { return -1; }
int32_t BaseObject::GetAgeGroup() { return -1; }
int32_t BaseObject::GetAgeSexIndex() { return -1; }
void BaseObject::SetAgeStage(int32_t) { }
uint8_t BaseObject::GetDeliveredBone() { return 0; }
void BaseObject::SetDeliveredBone(uint8_t) { }
uint8_t BaseObject::GetDeliveredStone() { return 0; }
void BaseObject::SetDeliveredStone(uint8_t) { }
uint8_t BaseObject::GetDeliveredWood() { return 0; }
void BaseObject::SetDeliveredWood(uint8_t) { }
