// Neutral defaults: what any game object answers when its class does not
// take the operation over. Movement: routes, steps, velocity, stations, waypoints, the path and the movement flags.
#include "objects/base_object.h"

// Movement code can question and command any object through the base class, and an object without
// movement answers with constants. No body here reads an argument or touches a field, so calls may
// come in any order and leave nothing behind. Positions come back as NoPosition(), directions as
// NoStepDirection(), pointers as null and flags as false. A class that needs one of these values
// kept has to replace the getter together with its setter.
void BaseObject::DecideMovement(int32_t) { }
void BaseObject::BeginStep() { }
void BaseObject::StepMove() { }
void BaseObject::WearGround() { }
void BaseObject::UpdateBrain() { }
void BaseObject::UpdateRiderDestination() { }
HexPos BaseObject::FindOpenNeighbour(int32_t) { return NoPosition(); }
bool BaseObject::KeepsCurrentStation() { return false; }
HexDirection BaseObject::GetRouteDirection() { return NoStepDirection(); }
// The result bytes are never read here, and false tells the caller that no path was taken over.
bool BaseObject::ApplyPathResult(const uint8_t*) { return false; }
void BaseObject::AskForRouteAgain() { }
bool BaseObject::FallStep() { return false; }
int32_t BaseObject::GetStepTime(int32_t) { return 0; }
bool BaseObject::HasPlayerOwner() { return false; }
void BaseObject::SeatRider(int32_t) { }
void BaseObject::EndStation(int32_t) { }
void BaseObject::OnDestinationChosen(int32_t, int32_t, int32_t) { }
// With the three velocities at zero, UpdateBoundingBox() adds no speed margin and the box keeps
// only its fixed one.
int32_t BaseObject::GetVelocityX() { return 0; }
void BaseObject::SetVelocityX(int32_t) { }
int32_t BaseObject::GetVelocityY() { return 0; }
void BaseObject::SetVelocityY(int32_t) { }
int32_t BaseObject::GetVelocityZ() { return 0; }
void BaseObject::SetVelocityZ(int32_t) { }
HexPos BaseObject::GetDestination() { return NoPosition(); }
// PlaceSpawned() calls this and SetStation() on whatever object was created; with these defaults
// the two positions are simply not kept.
void BaseObject::SetDestination(int32_t, int32_t, int32_t) { }
HexPos BaseObject::GetStation() { return NoPosition(); }
void BaseObject::SetStation(int32_t, int32_t, int32_t) { }
HexDirection BaseObject::GetLegDirection() { return NoStepDirection(); }
void BaseObject::SetLegDirection(uint32_t) { }
HexDirection BaseObject::GetWanderDirection() { return NoStepDirection(); }
void BaseObject::SetWanderDirection(uint32_t) { }
HexDirection BaseObject::GetWanderTurn() { return NoStepDirection(); }
void BaseObject::SetWanderTurn(uint32_t) { }
void BaseObject::SetPostPosition(int32_t, int32_t, int32_t) { }
HexPos BaseObject::GetPostPosition() { return NoPosition(); }
bool BaseObject::IsFireTickDue() { return false; }
int32_t BaseObject::GetGoalRadius() { return 0; }
void BaseObject::SetWaypoint(int32_t, int32_t, int32_t, int32_t) { }
// The index is not looked at, so an index outside a route gives the same answer as a valid one.
HexPos BaseObject::GetWaypoint(int32_t) { return NoPosition(); }
void BaseObject::ReverseWaypoints() { }
void BaseObject::ClearWaypoints() { }
void BaseObject::SetWaypointIndex(int32_t) { }
// This answers 255, unlike the neighbouring byte getters, which answer 0. It stays 255 after
// SetRouteStep(), because that call stores nothing.
uint8_t BaseObject::GetRouteStep() { return 255; }
void BaseObject::SetRouteStep(uint8_t) { }
// ComputeState() looks for 4 and 5 here, so 0 keeps an object out of both turning states.
uint8_t BaseObject::GetTurnState() { return 0; }
void BaseObject::SetTurnState(uint8_t) { }
// Null means there is no record to read, so a caller has to test the pointer before using it.
uint32_t*BaseObject::GetRouteRecord() { return nullptr; }
void BaseObject::SetRouteRecord(const uint32_t*) { }
void BaseObject::SetRouteEntryDirection(int32_t, int32_t, int32_t) { }
void BaseObject::SetRouteEntryCount(int32_t, int32_t, int32_t) { }
uint8_t BaseObject::GetReplanFlag() { return 0; }
void BaseObject::SetReplanFlag(uint8_t) { }
uint8_t BaseObject::GetSideStepCount() { return 0; }
void BaseObject::SetSideStepCount(uint8_t) { }
bool BaseObject::IsSpareFlag0() { return false; }
void BaseObject::SetSpareFlag0(bool) { }
uint8_t BaseObject::GetSpareNibble() { return 0; }
void BaseObject::SetSpareNibble(uint8_t) { }
bool BaseObject::IsStepping() { return false; }
void BaseObject::SetStepping(bool) { }
bool BaseObject::IsInside() { return false; }
void BaseObject::SetInside(bool) { }
bool BaseObject::IsSpareFlag8() { return false; }
void BaseObject::SetSpareFlag8(bool) { }
bool BaseObject::IsSpareFlag6() { return false; }
void BaseObject::SetSpareFlag6(bool) { }
// False here keeps ComputeState() from choosing the fetish bearer state, which needs a garrisoned
// object.
bool BaseObject::IsGarrisoned() { return false; }
void BaseObject::SetGarrisoned(bool) { }
bool BaseObject::IsConcealed() { return false; }
void BaseObject::SetConcealed(bool) { }
bool BaseObject::IsSpareFlag9() { return false; }
void BaseObject::SetSpareFlag9(bool) { }
// Update() lets an effect home on its target only while this is false, so by default being carried
// never holds an effect back.
bool BaseObject::IsCarried() { return false; }
void BaseObject::SetCarried(bool) { }
bool BaseObject::IsOnStructure() { return false; }
void BaseObject::SetOnStructure(bool) { }
// ComputeState() puts a waiting tribe member into the Staying state if this or
// IsRouteRequestPending() is true; with both defaults it never does.
bool BaseObject::IsWaitingForRoute() { return false; }
void BaseObject::SetWaitingForRoute(bool) { }
bool BaseObject::IsRouteRequestPending() { return false; }
void BaseObject::SetRouteRequestPending(bool) { }
int32_t BaseObject::GetStayStart() { return 0; }
void BaseObject::SetStayStart(int32_t) { }
BaseObject*BaseObject::GetVehicle() { return nullptr; }
void BaseObject::SetVehicle(BaseObject*, int32_t) { }
bool BaseObject::StaysAboard() { return false; }
uint8_t BaseObject::GetAiGroup() { return 0; }
void BaseObject::SetAiGroup(uint8_t) { }
int8_t BaseObject::GetSpareSignedByte() { return 0; }
BaseObject*BaseObject::GetAssignedObject() { return nullptr; }
void BaseObject::SetAssignment(BaseObject*) { }
bool BaseObject::IsGoingAshore() { return false; }
void BaseObject::SetGoingAshore(bool) { }
bool BaseObject::IsLeavingVehicle() { return false; }
void BaseObject::SetLeavingVehicle(bool) { }
bool BaseObject::IsRaftCrew() { return false; }
void BaseObject::SetRaftCrew(bool) { }
bool BaseObject::IsOrderedToObject() { return false; }
void BaseObject::SetOrderedToObject(bool) { }
bool BaseObject::IsSteeredByRider() { return false; }
void BaseObject::SetSteeredByRider(bool) { }
bool BaseObject::GetMoveCostFlag() { return false; }
