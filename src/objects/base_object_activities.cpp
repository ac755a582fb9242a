// Neutral defaults: what any game object answers when its class does not
// take the operation over. Mobile-object extension, activities and their queries.
#include "objects/base_object.h"

bool BaseObject::ReadAnimateExtension(ByteReader&) { return true; }
bool BaseObject::WriteAnimateExtension(ByteWriter&) { return true; }
void BaseObject::RunActivity(uint8_t) { }
void BaseObject::ActMove() { }
void BaseObject::ActOnTarget() { }
void BaseObject::ActUseSecondTarget() { }
void BaseObject::ActGoToConstruction() { }
void BaseObject::ActFollow() { }
void BaseObject::ActAttack() { }
void BaseObject::ActGoToSecondTarget() { }
void BaseObject::ActActivity9() { }
void BaseObject::Strike() { }
void BaseObject::ActWander() { }
void BaseObject::ActAfterRelease() { }
void BaseObject::CheckOwnerState() { }
void BaseObject::ReviewOrders() { }
bool BaseObject::LookAround() { return false; }
bool BaseObject::FindFollowUpTask(int32_t, int32_t, int32_t) { return false; }
bool BaseObject::AnswerTribeCall() { return false; }
bool BaseObject::PlanBuildSite(int32_t, int32_t) { return false; }
void BaseObject::SeekOwnBuildingPurpose8() { }
bool BaseObject::CheckDeliveries(int32_t) { return false; }
void BaseObject::CheckCarried() { }
bool BaseObject::FindNearestSpot(int32_t) { return false; }
bool BaseObject::GetHeadCell() { return false; }
bool BaseObject::IsMoveFlag5Clear() { return true; }
bool BaseObject::HasMovementClass16() { return false; }
uint8_t BaseObject::GetStrikeKindForItem() { return 0; }
uint16_t BaseObject::GetPathSerial() { return 0; }
void BaseObject::BumpPathSerial() { }
