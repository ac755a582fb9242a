// Neutral defaults: what any game object answers when its class does not
// take the operation over. Movement: routes, steps, velocity, stations, waypoints, the path and the movement flags.
#include "objects/base_object.h"

void BaseObject::DecideMovement(int32_t) { }
void BaseObject::PlanRoute() { }
void BaseObject::StepMove() { }
void BaseObject::CheckTerrainStep() { }
void BaseObject::UpdateBrain() { }
void BaseObject::FollowPath() { }
HexPos BaseObject::GetNextPathHex(int32_t) { return NoPosition(); }
bool BaseObject::CheckRoute() { return false; }
HexDirection BaseObject::GetPathStep() { return NoStepDirection(); }
bool BaseObject::TakePathResult(const uint8_t*) { return false; }
void BaseObject::UpdateStationSearch() { }
int32_t BaseObject::UpdateMovementB(int32_t) { return 0; }
bool BaseObject::HasValidOwner() { return false; }
void BaseObject::RideVehicle(int32_t) { }
void BaseObject::EndStation(int32_t) { }
void BaseObject::StartStation(int32_t, int32_t, int32_t) { }
int32_t BaseObject::GetVelocityX() { return 0; }
void BaseObject::SetVelocityX(int32_t) { }
int32_t BaseObject::GetVelocityY() { return 0; }
void BaseObject::SetVelocityY(int32_t) { }
int32_t BaseObject::GetVelocityZ() { return 0; }
void BaseObject::SetVelocityZ(int32_t) { }
HexPos BaseObject::GetDestination() { return NoPosition(); }
void BaseObject::SetDestination(int32_t, int32_t, int32_t) { }
HexPos BaseObject::GetStation() { return NoPosition(); }
void BaseObject::SetStation(int32_t, int32_t, int32_t) { }
HexDirection BaseObject::GetStepRecordRaw() { return NoStepDirection(); }
void BaseObject::SetStepRecordRaw(uint32_t) { }
HexDirection BaseObject::GetDirectionB() { return NoStepDirection(); }
void BaseObject::SetDirectionB(uint32_t) { }
HexDirection BaseObject::GetDirectionC() { return NoStepDirection(); }
void BaseObject::SetDirectionC(uint32_t) { }
void BaseObject::SetSitePosition(int32_t, int32_t, int32_t) { }
HexPos BaseObject::GetSitePosition() { return NoPosition(); }
bool BaseObject::FireBurstTest() { return false; }
int32_t BaseObject::CheckTaskReach() { return 0; }
void BaseObject::SetWaypoint(int32_t, int32_t, int32_t, int32_t) { }
HexPos BaseObject::GetWaypoint(int32_t) { return NoPosition(); }
void BaseObject::NextWaypoint() { }
void BaseObject::ClearWaypoints() { }
void BaseObject::SetWaypointIndex(int32_t) { }
uint8_t BaseObject::GetRouteByte() { return 255; }
void BaseObject::SetRouteByte(uint8_t) { }
uint8_t BaseObject::GetMoveByte() { return 0; }
void BaseObject::SetMoveByte(uint8_t) { }
uint32_t*BaseObject::GetPathAddress() { return nullptr; }
void BaseObject::CopyPath(const uint32_t*) { }
void BaseObject::SetPathStepA(int32_t, int32_t, int32_t) { }
void BaseObject::SetPathStepB(int32_t, int32_t, int32_t) { }
uint8_t BaseObject::GetActivityFreshA() { return 0; }
void BaseObject::SetActivityFreshA(uint8_t) { }
uint8_t BaseObject::GetActivityFreshB() { return 0; }
void BaseObject::SetActivityFreshB(uint8_t) { }
bool BaseObject::GetMoveFlag0() { return false; }
void BaseObject::SetMoveFlag0(bool) { }
uint8_t BaseObject::GetMoveNibble() { return 0; }
void BaseObject::SetMoveNibble(uint8_t) { }
bool BaseObject::GetMoveFlag5() { return false; }
void BaseObject::SetMoveFlag5(bool) { }
bool BaseObject::IsFootprintLifted() { return false; }
void BaseObject::SetFootprintLifted(bool) { }
bool BaseObject::GetMoveFlag8() { return false; }
void BaseObject::SetMoveFlag8(bool) { }
bool BaseObject::GetMoveFlag6() { return false; }
void BaseObject::SetMoveFlag6(bool) { }
bool BaseObject::IsGarrisoned() { return false; }
void BaseObject::SetGarrisoned(bool) { }
bool BaseObject::VanishesWithPost() { return false; }
void BaseObject::SetVanishesWithPost(bool) { }
bool BaseObject::GetMoveFlag9() { return false; }
void BaseObject::SetMoveFlag9(bool) { }
bool BaseObject::IsLoaded() { return false; }
void BaseObject::SetLoaded(bool) { }
bool BaseObject::GetHoverFlag() { return false; }
void BaseObject::SetHoverFlag(bool) { }
bool BaseObject::IsRouteQueued() { return false; }
void BaseObject::SetRouteQueued(bool) { }
bool BaseObject::IsRouteWanted() { return false; }
void BaseObject::SetRouteWanted(bool) { }
int32_t BaseObject::GetGarrisonTick() { return 0; }
void BaseObject::SetGarrisonTick(int32_t) { }
BaseObject*BaseObject::GetVehicle() { return nullptr; }
void BaseObject::SetVehicle(BaseObject*, int32_t) { }
bool BaseObject::IsRaftRider() { return false; }
uint8_t BaseObject::GetMoveNibble2() { return 0; }
void BaseObject::SetMoveNibble2(uint8_t) { }
int8_t BaseObject::GetMoveByteHigh() { return 0; }
BaseObject*BaseObject::GetGuardedObject() { return nullptr; }
void BaseObject::SetGuardedObject(BaseObject*) { }
bool BaseObject::IsBoundForRaft() { return false; }
void BaseObject::SetBoundForRaft(bool) { }
bool BaseObject::IsOnCommandedMove() { return false; }
void BaseObject::SetOnCommandedMove(bool) { }
bool BaseObject::GetMoveFlag29() { return false; }
void BaseObject::SetMoveFlag29(bool) { }
bool BaseObject::GetMoveFlag31() { return false; }
void BaseObject::SetMoveFlag31(bool) { }
bool BaseObject::GetFlightFlag9() { return false; }
void BaseObject::SetFlightFlag9(bool) { }
bool BaseObject::IsOnLongMove() { return false; }
