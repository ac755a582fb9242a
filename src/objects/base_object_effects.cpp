// Neutral defaults: what any game object answers when its class does not
// take the operation over. Effect values, creature conditions and the visited-hex and known-object memories.
#include "objects/base_object.h"

int32_t BaseObject::GetSeat() { return 0; }
void BaseObject::SetSeat(int32_t) { }
int32_t BaseObject::GetEffectValue2() { return 0; }
void BaseObject::SetEffectValue2(int32_t) { }
int32_t BaseObject::GetEffectValue3() { return 0; }
void BaseObject::SetEffectValue3(int32_t) { }
int32_t BaseObject::GetEffectValue4() { return 0; }
void BaseObject::SetEffectValue4(int32_t) { }
int32_t BaseObject::GetEffectValue5() { return 0; }
void BaseObject::SetEffectValue5(int32_t) { }
uint8_t BaseObject::GetEffectByte1() { return 0; }
void BaseObject::SetEffectByte1(uint8_t) { }
uint8_t BaseObject::GetEffectByte2() { return 0; }
void BaseObject::SetEffectByte2(uint8_t) { }
int32_t BaseObject::GetEffectValue6() { return 0; }
void BaseObject::SetEffectValue6(int32_t) { }
bool BaseObject::IsAgeless() { return false; }
void BaseObject::SetAgeless(bool) { }
uint8_t BaseObject::GetBaseCapacity() { return 0; }
void BaseObject::DoNothing368(int32_t) { }
int32_t BaseObject::GetEffectTick() { return 0; }
void BaseObject::SetEffectTick(int32_t) { }
bool BaseObject::IsArmourBlessed() { return false; }
void BaseObject::SetArmourBlessed(bool) { }
bool BaseObject::HasPlague() { return false; }
void BaseObject::SetPlague(bool) { }
bool BaseObject::IsStrengthBlessed() { return false; }
void BaseObject::SetStrengthBlessed(bool) { }
bool BaseObject::IsAflame() { return false; }
void BaseObject::SetAflame(bool) { }
bool BaseObject::IsFlying() { return false; }
void BaseObject::SetFlying(bool) { }
bool BaseObject::IsZombie() { return false; }
void BaseObject::SetZombie(bool) { }
bool BaseObject::IsSmartsBlessed() { return false; }
void BaseObject::SetSmartsBlessed(bool) { }
bool BaseObject::CanBeArmourBlessed() { return false; }
bool BaseObject::CanCatchPlague() { return false; }
bool BaseObject::CanBeStrengthBlessed() { return false; }
bool BaseObject::CanBecomeAflame() { return false; }
bool BaseObject::CanBecomeFlying() { return false; }
bool BaseObject::CanBecomeZombie() { return false; }
bool BaseObject::CanBeSmartsBlessed() { return false; }
void BaseObject::ClearAfflictions() { }
bool BaseObject::IsActiveTribeMember() { return false; }
bool BaseObject::GetCreatureFlag18() { return false; }
void BaseObject::SetCreatureFlag18(bool) { }
void BaseObject::TakeFetish() { }
void BaseObject::ClearVisitedHexes() { }
bool BaseObject::IsVisitedHex(int32_t, int32_t) { return false; }
void BaseObject::AddVisitedHex(int32_t, int32_t) { }
void BaseObject::ClearKnownObjects() { }
bool BaseObject::IsKnownObject(BaseObject*) { return false; }
void BaseObject::AddKnownObject(BaseObject*) { }
