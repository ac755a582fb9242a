// Neutral defaults: what any game object answers when its class does not
// take the operation over. Status marks, combat ratings, hit overlays, poison, task flags and growth.
#include "objects/base_object.h"

// Marks, ratings and overlays answer with fixed values, so the shared update and drawing-related
// queries can ask any object without knowing its class. Flags are false, counters and most ratings
// 0, and the overlay bytes 255. Nothing is stored, so a mark that Update() or
// UpdateLiquidContact() sets on such an object is gone at once and the branches that test it are
// not taken.
bool BaseObject::IsTarred() { return false; }
bool BaseObject::GetTarred() { return false; }
void BaseObject::SetTarred(bool) { }
bool BaseObject::GetTarSoaked() { return false; }
void BaseObject::SetTarSoaked(bool) { }
bool BaseObject::GetTarCoated() { return false; }
void BaseObject::SetTarCoated(bool) { }
int32_t BaseObject::GetAssigneeCount() { return 0; }
void BaseObject::SetAssigneeCount(int32_t) { }
bool BaseObject::GetFlagBit6() { return false; }
int32_t BaseObject::GetFlammability() { return 0; }
bool BaseObject::GetShowsDamage() { return false; }
void BaseObject::SetShowsDamage(bool) { }
bool BaseObject::GetFlagBit7() { return false; }
void BaseObject::SetWorkPhase(int32_t) { }
int32_t BaseObject::GetWorkPhase() { return 0; }
void BaseObject::UpdateOccupiedFrame(int32_t) { }
bool BaseObject::FollowGround() { return false; }
void BaseObject::ReportDestroyed(int32_t, int32_t) { }
void BaseObject::SetScenarioFlag20(bool) { }
bool BaseObject::GetScenarioFlag20() { return false; }
void BaseObject::SetBuildPending(bool) { }
bool BaseObject::IsBuildPending() { return false; }
void BaseObject::SetEmerging(bool) { }
bool BaseObject::IsEmerging() { return false; }
// For a waiting RaiseDead launch, Update() treats null as a lost target and ends the object
// instead of launching it.
BaseObject*BaseObject::GetAttackTarget() { return nullptr; }
void BaseObject::SetAttackTarget(BaseObject*) { }
HexDirection BaseObject::GetAuxDirection() { return NoStepDirection(); }
void BaseObject::SetAuxDirection(uint32_t) { }
int32_t BaseObject::GetAuxCounter() { return 0; }
void BaseObject::SetAuxCounter(int32_t) { }
uint8_t BaseObject::GetAttackRating() { return 0; }
void BaseObject::SetAttackRating(uint8_t) { }
// The answer is 156 rather than 0, and it stays 156 whatever SetTargetValue() is given.
uint8_t BaseObject::GetTargetValue() { return 156; }
void BaseObject::SetTargetValue(uint8_t) { }
int32_t BaseObject::GetAttackerLoad() { return 0; }
void BaseObject::SetAttackerLoad(int32_t) { }
uint8_t BaseObject::GetAttackCooldown() { return 0; }
void BaseObject::SetAttackCooldown(uint8_t) { }
// The slot number is ignored, so each slot answers 255 for age, side and kind alike. Zero is not
// used, which leaves it free to be a real value in a class that keeps overlays.
uint8_t BaseObject::GetOverlayAge(int32_t) { return 255; }
void BaseObject::SetOverlayAge(int32_t, int32_t) { }
uint8_t BaseObject::GetOverlaySide(int32_t) { return 255; }
void BaseObject::SetOverlaySide(int32_t, uint8_t) { }
uint8_t BaseObject::GetOverlayKind(int32_t) { return 255; }
void BaseObject::SetOverlayKind(int32_t, uint8_t) { }
uint8_t BaseObject::GetOverlayCursor() { return 255; }
void BaseObject::SetOverlayCursor(uint8_t) { }
uint8_t BaseObject::GetStrikeMark() { return 0; }
void BaseObject::SetStrikeMark(uint8_t) { }
bool BaseObject::IsAttackPending() { return false; }
void BaseObject::SetAttackPending(bool) { }
// While this is false Update() skips its whole fire block, including the burning sound and the
// smoke.
bool BaseObject::IsBurning() { return false; }
void BaseObject::SetBurning(bool) { }
void BaseObject::UpdateOverlayMask(bool) { }
int32_t BaseObject::GetDisplayValue(int32_t) { return 0; }
uint8_t BaseObject::GetPoisonLevel() { return 0; }
void BaseObject::AddPoison(int32_t) { }
void BaseObject::CurePoison(int32_t) { }
bool BaseObject::IsPlayerOrdered() { return false; }
void BaseObject::SetPlayerOrdered(bool) { }
bool BaseObject::NeedsNewTask() { return false; }
void BaseObject::SetNeedsNewTask(bool) { }
bool BaseObject::GetTaskFlag28() { return false; }
void BaseObject::SetTaskFlag28(bool) { }
// Update() takes 0 to mean that the object is not a corpse: a RaiseDead target with age 0 cancels
// the launch, and a structure may go on burning.
int32_t BaseObject::GetCorpseAge() { return 0; }
void BaseObject::SetCorpseAge(int32_t) { }
int32_t BaseObject::GetAuxValue() { return 0; }
void BaseObject::SetAuxValue(int32_t) { }
