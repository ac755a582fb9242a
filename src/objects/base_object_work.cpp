// Neutral defaults: what any game object answers when its class does not
// take the operation over. Work: build and collect sites, work values and flags, and the work actions.
#include "objects/base_object.h"

uint8_t BaseObject::GetBuildType() { return 0; }
void BaseObject::SetBuildType(uint8_t) { }
HexCoord BaseObject::GetBuildSite() { return NoCoordinate(); }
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
uint8_t BaseObject::GetWorkMotion() { return 0; }
void BaseObject::SetWorkMotion(uint8_t) { }
uint8_t BaseObject::GetLastMaterial() { return 0; }
void BaseObject::SetLastMaterial(uint8_t) { }
bool BaseObject::IsMating() { return false; }
void BaseObject::SetMating(bool) { }
bool BaseObject::IsPractising() { return false; }
void BaseObject::SetPractising(bool) { }
void BaseObject::TakeFromStore() { }
void BaseObject::UseCarriedItem() { }
bool BaseObject::Think() { return false; }
bool BaseObject::WorkActionC() { return false; }
bool BaseObject::CanWork() { return false; }
bool BaseObject::DrawFromBuilding() { return false; }
void BaseObject::DoBuild() { }
void BaseObject::DoDeliver() { }
bool BaseObject::CheckCollectHex(int32_t, int32_t) { return false; }
bool BaseObject::PlanBuild(int32_t, int32_t, int32_t) { return false; }
bool BaseObject::PlanCollect(int32_t, int32_t) { return false; }
bool BaseObject::PlanDelivery(int32_t) { return false; }
void BaseObject::DoCollect() { }
bool BaseObject::StartCollect(int32_t, int32_t, int32_t) { return false; }
bool BaseObject::CanCollectKind(int32_t) { return false; }
bool BaseObject::CheckWorkTarget() { return false; }
bool BaseObject::StartFetch(int32_t) { return false; }
bool BaseObject::WorkActionD() { return false; }
bool BaseObject::HandleItem(int32_t) { return false; }
bool BaseObject::FindDropOffBuilding() { return false; }
bool BaseObject::SpareQueryA() { return false; }
void BaseObject::SpareSetterA(int32_t) { }
bool BaseObject::SpareQueryB() { return false; }
void BaseObject::SpareSetterB(int32_t) { }
bool BaseObject::CanUseEggKind(int32_t) { return false; }
void BaseObject::WorkActionE(int32_t, int32_t, int32_t, int32_t) { }
void BaseObject::WorkActionF() { }
