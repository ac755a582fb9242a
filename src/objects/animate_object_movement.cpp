// AnimateObject movement fields: velocity, destination and station, the
// remembered directions, the post, waypoints, the packed path and the
// movement flag word.
#include "objects/animate_object.h"

#include <cstring>

// Gives access to an object's movement state: velocities, hex positions, remembered directions,
// the packed route and the bits of the movement flag word. Most of the code stores or returns one
// value, with directions arriving packed and being unpacked on the way in. Single flags go through
// HasMobileFlag and SetMobileFlag, while the wider fields are masked and shifted in MobileFlags
// directly. The setters with further effects matter most: some call GetState(true) once the new
// value is stored, SetInside also moves the footprint, and SetAssignment keeps a count on the
// other object.
bool AnimateObject::HasPlayerOwner() { return Owner >= 0 && Owner <= 8; }
int32_t AnimateObject::GetVelocityX() { return VelocityX; }
void AnimateObject::SetVelocityX(int32_t v) { VelocityX = v; }
int32_t AnimateObject::GetVelocityY() { return VelocityY; }
void AnimateObject::SetVelocityY(int32_t v) { VelocityY = v; }
int32_t AnimateObject::GetVelocityZ() { return VelocityZ; }
void AnimateObject::SetVelocityZ(int32_t v) { VelocityZ = v; }
HexPos AnimateObject::GetDestination() { return Destination; }
void AnimateObject::SetStation(int32_t column, int32_t row, int32_t level) { Station = HexPos(column, row, level); }
HexDirection AnimateObject::GetLegDirection() { return LegDirection; }
void AnimateObject::SetLegDirection(uint32_t packed) { LegDirection = HexDirection::FromPacked(packed); }
HexDirection AnimateObject::GetWanderDirection() { return WanderDirection; }
void AnimateObject::SetWanderDirection(uint32_t packed) { WanderDirection = HexDirection::FromPacked(packed); }
HexDirection AnimateObject::GetWanderTurn() { return WanderTurn; }
void AnimateObject::SetWanderTurn(uint32_t packed) { WanderTurn = HexDirection::FromPacked(packed); }
void AnimateObject::SetPostPosition(int32_t column, int32_t row, int32_t level) { PostPosition = HexPos(column, row, level); }

// Waypoint indexes outside the list change nothing and answer no position.
void AnimateObject::SetWaypoint(int32_t i, int32_t column, int32_t row, int32_t level)
{
    if (i >= 0 && i < kWaypointCount) Waypoints[i] = HexPos(column, row, level);
}

HexPos AnimateObject::GetWaypoint(int32_t i)
{
    return (i >= 0 && i < kWaypointCount) ? Waypoints[i] : NoPosition();
}

// The index is reset with the list, because any index from 0 up would now name an entry that holds
// NoPosition(). The record reader accepts -1 as a valid index.
void AnimateObject::ClearWaypoints()
{
    for (auto& w : Waypoints) w = NoPosition();
    WaypointIndex = -1;
}

// Stores the index unchecked. Keep it between -1 and kWaypointCount - 1, since a record holding
// any other value is refused on load.
void AnimateObject::SetWaypointIndex(int32_t i) { WaypointIndex = i; }
uint8_t AnimateObject::GetRouteStep() { return RouteStep; }
void AnimateObject::SetRouteStep(uint8_t v) { RouteStep = v; }
// The value is stored before GetState(true) runs. Only 0, 4 and 5 pass the record reader.
void AnimateObject::SetTurnState(uint8_t v) { TurnState = v; GetState(true); }
// Hands out the object's own words, not a copy, so writing through the pointer changes the route.
uint32_t* AnimateObject::GetRouteRecord() { return RouteRecord; }

void AnimateObject::SetRouteRecord(const uint32_t* src)
{
    // The source must hold at least sizeof(RouteRecord) bytes. It must not overlap this object's
    // own route, since memcpy does not allow that. A null source leaves the route as it was.
    if (src) std::memcpy(RouteRecord, src, sizeof(RouteRecord));
}

namespace {

// Stores a 3-bit value at `shift` within entry 1..5 of a path word.
void SetPathBits(uint32_t* path, int32_t word, int32_t entry, int32_t v, int shift)
{
    // Entries count from 1. Five entries of six bits fill bits 0 to 29 of a word, and the top two
    // bits are never touched here.
    if (word < 0 || word >= kRouteWords || entry < 1 || entry > 5) return;
    // For example, entry 3 with shift 3 gives 6 * 2 + 3 = 15, so the value occupies bits 15 to 17.
    int bit = 6 * (entry - 1) + shift;
    // The old three bits are cleared before the new ones are merged in. Masking with 7 keeps a
    // large value out of the neighbouring entry: 9 is stored as 1.
    path[word] = (path[word] & ~(7u << bit)) | ((uint32_t(v) & 7u) << bit);
}

}  // namespace

void AnimateObject::SetRouteEntryDirection(int32_t word, int32_t entry, int32_t v) { SetPathBits(RouteRecord, word, entry, v, 0); }
// The count takes the upper three bits of the entry, above the direction, so 7 is the largest it
// can hold and 8 would be stored as 0.
void AnimateObject::SetRouteEntryCount(int32_t word, int32_t entry, int32_t v) { SetPathBits(RouteRecord, word, entry, v, 3); }
uint8_t AnimateObject::GetReplanFlag() { return ReplanFlag; }
void AnimateObject::SetReplanFlag(uint8_t v) { ReplanFlag = v; }
uint8_t AnimateObject::GetSideStepCount() { return SideStepCount; }
void AnimateObject::SetSideStepCount(uint8_t v) { SideStepCount = v; }

bool AnimateObject::IsSpareFlag0() { return HasMobileFlag(kMvSpareFlag0); }
void AnimateObject::SetSpareFlag0(bool on) { SetMobileFlag(kMvSpareFlag0, on); }
uint8_t AnimateObject::GetSpareNibble() { return uint8_t((MobileFlags & kMvSpareNibbleMask) >> kMvSpareNibbleShift); }

void AnimateObject::SetSpareNibble(uint8_t v)
{
    // The field is cleared first, then the shifted value is masked again, so excess bits of v are
    // dropped instead of reaching other flags in the word.
    MobileFlags = (MobileFlags & ~uint32_t(kMvSpareNibbleMask)) | ((uint32_t(v) << kMvSpareNibbleShift) & kMvSpareNibbleMask);
}

bool AnimateObject::IsStepping() { return HasMobileFlag(kMvStepping); }
void AnimateObject::SetStepping(bool on) { SetMobileFlag(kMvStepping, on); }
bool AnimateObject::IsInside() { return HasMobileFlag(kMvInside); }

// A call that changes nothing returns early, so the footprint is not lifted or placed a second
// time.
void AnimateObject::SetInside(bool on)
{
    // The footprint leaves the map before the object goes inside and comes
    // back once it is out again.
    if (on == IsInside()) return;
    // Both footprint calls run while IsInside() is false: this one before the flag is set, the
    // later one after it is cleared. Keep that order when editing.
    if (on) PlaceFootprint(false, true);
    SetMobileFlag(kMvInside, on);
    if (!on) PlaceFootprint(true, false);
}

bool AnimateObject::IsSpareFlag8() { return HasMobileFlag(kMvSpareFlag8); }
void AnimateObject::SetSpareFlag8(bool on) { SetMobileFlag(kMvSpareFlag8, on); }
bool AnimateObject::IsSpareFlag6() { return HasMobileFlag(kMvSpareFlag6); }
void AnimateObject::SetSpareFlag6(bool on) { SetMobileFlag(kMvSpareFlag6, on); }
void AnimateObject::SetGarrisoned(bool on) { SetMobileFlag(kMvGarrisoned, on); GetState(true); }

void AnimateObject::SetConcealed(bool on)
{
    SetMobileFlag(kMvConcealed, on);
    SetObjectFlag(kObjVanishing, on);
    // Concealing leaves kObjRemoved alone, but revealing clears it along with the other two flags.
    // GetState(true) comes last so that it runs with all of them settled.
    if (!on) SetObjectFlag(kObjRemoved, false);
    GetState(true);
}

bool AnimateObject::IsSpareFlag9() { return HasMobileFlag(kMvSpareFlag9); }
void AnimateObject::SetSpareFlag9(bool on) { SetMobileFlag(kMvSpareFlag9, on); }
void AnimateObject::SetCarried(bool on) { SetMobileFlag(kMvCarried, on); }
bool AnimateObject::IsOnStructure() { return HasMobileFlag(kMvOnStructure); }
void AnimateObject::SetOnStructure(bool on) { SetMobileFlag(kMvOnStructure, on); }
bool AnimateObject::IsWaitingForRoute() { return HasMobileFlag(kMvWaitingForRoute); }
void AnimateObject::SetWaitingForRoute(bool on) { SetMobileFlag(kMvWaitingForRoute, on); GetState(true); }
void AnimateObject::SetRouteRequestPending(bool on) { SetMobileFlag(kMvRouteRequestPending, on); GetState(true); }
int32_t AnimateObject::GetStayStart() { return StayStart; }
void AnimateObject::SetStayStart(int32_t v) { StayStart = v; }
// For a raft, the record writer passes this field's mask to PerMachine, so these bits are treated
// apart from the rest of the word there.
uint8_t AnimateObject::GetAiGroup() { return uint8_t((MobileFlags & kMvAiGroupMask) >> kMvAiGroupShift); }

void AnimateObject::SetAiGroup(uint8_t v)
{
    MobileFlags = (MobileFlags & ~uint32_t(kMvAiGroupMask)) | ((uint32_t(v) << kMvAiGroupShift) & kMvAiGroupMask);
}

// The cast to int8_t restores the sign: a stored 255 reads as -1.
int8_t AnimateObject::GetSpareSignedByte() { return int8_t((MobileFlags & kMvSpareSignedByteMask) >> kMvSpareSignedByteShift); }
BaseObject* AnimateObject::GetAssignedObject() { return AssignedObject; }

void AnimateObject::SetAssignment(BaseObject* obj)
{
    // The old object's count drops before the new one's rises, so assigning the same object again
    // leaves its count unchanged, and null simply releases it. The old pointer is dereferenced
    // here, so the assignment must be cleared before that object is destroyed.
    if (AssignedObject) AssignedObject->SetAssigneeCount(AssignedObject->GetAssigneeCount() - 1);
    AssignedObject = obj;
    if (obj) obj->SetAssigneeCount(obj->GetAssigneeCount() + 1);
}

bool AnimateObject::IsGoingAshore() { return HasMobileFlag(kMvGoingAshore); }
void AnimateObject::SetGoingAshore(bool on) { SetMobileFlag(kMvGoingAshore, on); }
bool AnimateObject::IsLeavingVehicle() { return HasMobileFlag(kMvLeavingVehicle); }
void AnimateObject::SetLeavingVehicle(bool on) { SetMobileFlag(kMvLeavingVehicle, on); }
bool AnimateObject::IsRaftCrew() { return HasMobileFlag(kMvRaftCrew); }
void AnimateObject::SetRaftCrew(bool on) { SetMobileFlag(kMvRaftCrew, on); }
bool AnimateObject::IsOrderedToObject() { return HasMobileFlag(kMvOrderedToObject); }
void AnimateObject::SetOrderedToObject(bool on) { SetMobileFlag(kMvOrderedToObject, on); }
