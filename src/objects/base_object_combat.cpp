// Neutral defaults: what any game object answers when its class does not
// take the operation over. Sight, hazards, damage exchange, structures and health.
#include "objects/base_object.h"

// Sight, hazard and range tests say no, damage is computed as 0 and received damage is ignored, so
// an object without overrides neither fights nor gets hurt. Attacking code can still run its whole
// sequence of calls on it.
bool BaseObject::CanSeeObject(BaseObject*) { return false; }
void BaseObject::ChooseNextTask() { }
bool BaseObject::IsNearTar() { return false; }
bool BaseObject::IsNearPoison() { return false; }
int32_t BaseObject::GetMedicineNearby() { return 0; }
bool BaseObject::CatchesFire() { return false; }
void BaseObject::UpdateCombatRatings() { }
int32_t BaseObject::ComputeDamage(BaseObject*, int32_t) { return 0; }
int32_t BaseObject::GetConstructionDamage() { return 0; }
// All five arguments are dropped and the hit points below stay 0, so damage can't be noticed by
// comparing readings before and after.
void BaseObject::TakeDamage(int32_t, BaseObject*, int32_t, int32_t, int32_t) { }
void BaseObject::NoticeAttack(int32_t) { }
bool BaseObject::CountDestruction(int32_t, int32_t) { return false; }
void BaseObject::DamageArea(int32_t, int32_t, int32_t, int32_t, int32_t) { }
void BaseObject::SpillMedicineHere() { }
void BaseObject::SpillPoisonHere() { }
void BaseObject::SpillTarHere() { }
void BaseObject::SpillWaterHere() { }
void BaseObject::ClearTarHere() { }
void BaseObject::Restore() { }
int32_t BaseObject::GetAttackRange() { return 0; }
bool BaseObject::IsInAttackRange(BaseObject*, int32_t) { return false; }
HexPos BaseObject::GetRetreatPosition(BaseObject*) { return NoPosition(); }
void BaseObject::CallForHelp(BaseObject*) { }
bool BaseObject::IsFriendly(BaseObject*) { return false; }
uint8_t BaseObject::GetHurtLevel() { return 0; }
int32_t BaseObject::GetHitPoints() { return 0; }
int32_t BaseObject::GetMaxHitPoints() { return 0; }
// A constant, not a quotient: the maximum is 0 here too, so a caller dividing the two values
// itself would divide by zero.
int32_t BaseObject::GetHealthRatio() { return 0; }
