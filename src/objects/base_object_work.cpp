// Neutral defaults: what any game object answers when its class does not
// take the operation over. Work: build and collect sites, work values and flags, and the work actions.
#include "objects/base_object.h"

// Gives each work operation a body that holds no state and has no effect. Setters drop their
// argument, so the paired getter still answers 0, false or NoCoordinate() afterwards. Actions and
// orders return at once, and those with a bool result report false. A class that overrides a
// setter therefore needs to override its getter too, or the stored value stays unseen.
uint8_t BaseObject::GetBuildType() { return 0; }
void BaseObject::SetBuildType(uint8_t) { }
HexCoord BaseObject::GetBuildSite() { return NoCoordinate(); }
// Both numbers are dropped: after SetBuildSite(3, 4), GetBuildSite() here still gives
// NoCoordinate().
void BaseObject::SetBuildSite(int32_t, int32_t) { }
uint8_t BaseObject::GetWorkKind() { return 0; }
void BaseObject::SetWorkKind(uint8_t) { }
HexCoord BaseObject::GetCollectSite() { return NoCoordinate(); }
void BaseObject::SetCollectSite(int32_t, int32_t) { }
uint8_t BaseObject::GetWantedItem() { return 0; }
void BaseObject::SetWantedItem(uint8_t) { }
int32_t BaseObject::GetPracticeStart() { return 0; }
void BaseObject::SetPracticeStart(int32_t) { }
uint8_t BaseObject::GetSpareByte2() { return 0; }
void BaseObject::SetSpareByte2(uint8_t) { }
int32_t BaseObject::GetTaskArgument() { return 0; }
void BaseObject::SetTaskArgument(int32_t) { }
uint8_t BaseObject::GetSpareWorkByte() { return 0; }
void BaseObject::SetSpareWorkByte(uint8_t) { }
uint8_t BaseObject::GetWorkCountdown() { return 0; }
void BaseObject::SetWorkCountdown(uint8_t) { }
uint8_t BaseObject::GetLastMaterial() { return 0; }
void BaseObject::SetLastMaterial(uint8_t) { }
// Stays false even after SetMating(true), since the setter below stores nothing.
bool BaseObject::IsMating() { return false; }
void BaseObject::SetMating(bool) { }
bool BaseObject::IsPractising() { return false; }
void BaseObject::SetPractising(bool) { }
void BaseObject::DoTake() { }
void BaseObject::DoPut() { }
void BaseObject::ThinkCheck() { }
void BaseObject::StartTakeFromTarget() { }
bool BaseObject::CanCarryMaterials() { return false; }
void BaseObject::StartBucketFill() { }
void BaseObject::DoBuild() { }
void BaseObject::DoDeliver() { }
// The arguments are not looked at, so the answer is 0 for every position.
uint8_t BaseObject::GetGatherItemAt(int32_t, int32_t) { return 0; }
void BaseObject::OrderBuildAt(int32_t, int32_t, int32_t) { }
// The pointer is never followed, so null makes no difference to this body.
void BaseObject::JoinConstruction(BaseObject*, bool) { }
void BaseObject::JoinPlannedSite(BaseObject*) { }
void BaseObject::DoCollect() { }
void BaseObject::OrderCollectAt(int32_t, int32_t, int32_t) { }
// False is the only sign that nothing was started; the void orders, such as OrderCollectAt, give
// the caller none.
bool BaseObject::OrderRepair(BaseObject*) { return false; }
bool BaseObject::StartSupplyTarget() { return false; }
bool BaseObject::OrderSalvage(BaseObject*) { return false; }
void BaseObject::StartSalvage() { }
void BaseObject::HeadForDropOff(BaseObject*) { }
bool BaseObject::FindDropOffBuilding() { return false; }
bool BaseObject::SpareQueryA() { return false; }
void BaseObject::SpareSetterA(int32_t) { }
bool BaseObject::SpareQueryB() { return false; }
void BaseObject::SpareSetterB(int32_t) { }
bool BaseObject::CanHatchEgg(int32_t) { return false; }
// All four arguments are ignored and nothing is removed.
void BaseObject::RemoveTakenItem(int32_t, int32_t, int32_t, int32_t) { }
void BaseObject::CheckSkeletonBones() { }
