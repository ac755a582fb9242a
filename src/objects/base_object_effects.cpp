// Neutral defaults: what any game object answers when its class does not
// take the operation over. Effect values, creature conditions and the unreachable-cell and unreachable-object lists.
#include "objects/base_object.h"

// Gives fixed answers for objects that keep no walking timers, effects or unreachable lists:
// getters and tests return zero or false, and the other calls have empty bodies. Nothing is
// stored, so a value passed to a setter is lost and the next read still gives the default. Callers
// may use a setter without testing the class first, but must not count on the write lasting.
int32_t BaseObject::GetLegTime() { return 0; }
void BaseObject::SetLegTime(int32_t) { }
int32_t BaseObject::GetTimeToImpact() { return 0; }
void BaseObject::SetTimeToImpact(int32_t) { }
int32_t BaseObject::GetLegStart() { return 0; }
void BaseObject::SetLegStart(int32_t) { }
int32_t BaseObject::GetWalkRate() { return 0; }
void BaseObject::SetWalkRate(int32_t) { }
int32_t BaseObject::GetWalkPeriod() { return 0; }
void BaseObject::SetWalkPeriod(int32_t) { }
uint8_t BaseObject::GetWalkCycleFlag() { return 0; }
// Init passes 1 here when the type record has a non-zero StepSpeed; with this default the flag
// still reads 0 afterwards.
void BaseObject::SetWalkCycleFlag(uint8_t) { }
uint8_t BaseObject::GetSpareByte() { return 0; }
void BaseObject::SetSpareByte(uint8_t) { }
int32_t BaseObject::GetSpareWord() { return 0; }
void BaseObject::SetSpareWord(int32_t) { }
bool BaseObject::IsAgeless() { return false; }
void BaseObject::SetAgeless(bool) { }
uint8_t BaseObject::GetLoadCount() { return 0; }
// The setter takes 32 bits but the getter returns 8, so an override that keeps only the low byte
// would read 300 back as 44.
void BaseObject::SetLoadCount(int32_t) { }
int32_t BaseObject::GetEffectStart() { return 0; }
void BaseObject::SetEffectStart(int32_t) { }
bool BaseObject::HasArmourBonus() { return false; }
void BaseObject::SetArmourBonus(bool) { }
bool BaseObject::IsPoisoned() { return false; }
void BaseObject::SetPoisoned(bool) { }
bool BaseObject::HasStrengthBonus() { return false; }
void BaseObject::SetStrengthBonus(bool) { }
bool BaseObject::IsEnraged() { return false; }
void BaseObject::SetEnraged(bool) { }
bool BaseObject::IsWaterWalking() { return false; }
void BaseObject::SetWaterWalking(bool) { }
bool BaseObject::IsZombie() { return false; }
void BaseObject::SetZombie(bool) { }
bool BaseObject::HasSmartsBonus() { return false; }
void BaseObject::SetSmartsBonus(bool) { }
bool BaseObject::CanReceiveArmourBonus() { return false; }
bool BaseObject::CanBePoisoned() { return false; }
bool BaseObject::CanReceiveStrengthBonus() { return false; }
bool BaseObject::CanBeEnraged() { return false; }
bool BaseObject::CanWalkOnWater() { return false; }
bool BaseObject::CanBeRaised() { return false; }
bool BaseObject::CanReceiveSmartsBonus() { return false; }
void BaseObject::ClearEffects() { }
bool BaseObject::IsBlessable() { return false; }
bool BaseObject::IsMarked() { return false; }
void BaseObject::SetMarked(bool) { }
void BaseObject::GiveFetishToFemale() { }
void BaseObject::ClearUnreachableCells() { }
// Stays false even for a cell just given to AddUnreachableCell, as no list is kept; false means
// not recorded, not that a path exists.
bool BaseObject::IsUnreachableCell(int32_t, int32_t) { return false; }
void BaseObject::AddUnreachableCell(int32_t, int32_t) { }
void BaseObject::ClearUnreachableObjects() { }
bool BaseObject::IsUnreachableObject(BaseObject*) { return false; }
void BaseObject::AddUnreachableObject(BaseObject*) { }
