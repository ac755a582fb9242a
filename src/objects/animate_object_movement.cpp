// AnimateObject movement fields: velocity, destination and station, the
// remembered directions, the post, waypoints, the packed path and the
// movement flag word.
#include "objects/animate_object.h"

#include <cstring>

bool AnimateObject::HasValidOwner() { return Owner >= 0 && Owner <= 8; }
int32_t AnimateObject::GetVelocityX() { return VelocityX; }
void AnimateObject::SetVelocityX(int32_t v) { VelocityX = v; }
int32_t AnimateObject::GetVelocityY() { return VelocityY; }
void AnimateObject::SetVelocityY(int32_t v) { VelocityY = v; }
int32_t AnimateObject::GetVelocityZ() { return VelocityZ; }
void AnimateObject::SetVelocityZ(int32_t v) { VelocityZ = v; }
HexPos AnimateObject::GetDestination() { return Destination; }
HexPos AnimateObject::GetStation() { return Station; }
void AnimateObject::SetStation(int32_t column, int32_t row, int32_t level) { Station = HexPos(column, row, level); }
HexDirection AnimateObject::GetStepRecordRaw() { return RawStepRecord; }
void AnimateObject::SetStepRecordRaw(uint32_t packed) { RawStepRecord = HexDirection::FromPacked(packed); }
HexDirection AnimateObject::GetDirectionB() { return DirectionB; }
void AnimateObject::SetDirectionB(uint32_t packed) { DirectionB = HexDirection::FromPacked(packed); }
HexDirection AnimateObject::GetDirectionC() { return DirectionC; }
void AnimateObject::SetDirectionC(uint32_t packed) { DirectionC = HexDirection::FromPacked(packed); }
void AnimateObject::SetSitePosition(int32_t column, int32_t row, int32_t level) { SitePosition = HexPos(column, row, level); }

// Waypoint indexes outside the list change nothing and answer no position.
void AnimateObject::SetWaypoint(int32_t i, int32_t column, int32_t row, int32_t level)
{
    if (i >= 0 && i < kWaypointCount) Waypoints[i] = HexPos(column, row, level);
}

HexPos AnimateObject::GetWaypoint(int32_t i)
{
    return (i >= 0 && i < kWaypointCount) ? Waypoints[i] : NoPosition();
}

void AnimateObject::ClearWaypoints()
{
    for (auto& w : Waypoints) w = NoPosition();
}

void AnimateObject::SetWaypointIndex(int32_t i) { WaypointIndex = i; }
uint8_t AnimateObject::GetRouteByte() { return RouteByte; }
void AnimateObject::SetRouteByte(uint8_t v) { RouteByte = v; }
uint8_t AnimateObject::GetMoveByte() { return MoveByte; }
void AnimateObject::SetMoveByte(uint8_t v) { MoveByte = v; GetState(true); }
uint32_t* AnimateObject::GetPathAddress() { return Path; }

void AnimateObject::CopyPath(const uint32_t* src)
{
    if (src) std::memcpy(Path, src, sizeof(Path));
}

namespace {

// Stores a 3-bit value at `shift` within entry 1..5 of a path word.
void SetPathBits(uint32_t* path, int32_t word, int32_t entry, int32_t v, int shift)
{
    if (word < 0 || word >= kPathWords || entry < 1 || entry > 5) return;
    int bit = 6 * (entry - 1) + shift;
    path[word] = (path[word] & ~(7u << bit)) | ((uint32_t(v) & 7u) << bit);
}

}  // namespace

void AnimateObject::SetPathStepA(int32_t word, int32_t entry, int32_t v) { SetPathBits(Path, word, entry, v, 0); }
void AnimateObject::SetPathStepB(int32_t word, int32_t entry, int32_t v) { SetPathBits(Path, word, entry, v, 3); }
uint8_t AnimateObject::GetActivityFreshA() { return ActivityFreshA; }
void AnimateObject::SetActivityFreshA(uint8_t v) { ActivityFreshA = v; }
uint8_t AnimateObject::GetActivityFreshB() { return ActivityFreshB; }
void AnimateObject::SetActivityFreshB(uint8_t v) { ActivityFreshB = v; }

bool AnimateObject::GetMoveFlag0() { return HasMoveFlag(kMvFlag0); }
void AnimateObject::SetMoveFlag0(bool on) { SetMoveFlag(kMvFlag0, on); }
uint8_t AnimateObject::GetMoveNibble() { return uint8_t((MoveFlags & kMvNibbleMask) >> kMvNibbleShift); }

void AnimateObject::SetMoveNibble(uint8_t v)
{
    MoveFlags = (MoveFlags & ~uint32_t(kMvNibbleMask)) | ((uint32_t(v) << kMvNibbleShift) & kMvNibbleMask);
}

bool AnimateObject::GetMoveFlag5() { return HasMoveFlag(kMvFlag5); }
void AnimateObject::SetMoveFlag5(bool on) { SetMoveFlag(kMvFlag5, on); }
bool AnimateObject::IsFootprintLifted() { return HasMoveFlag(kMvFootprintLifted); }

void AnimateObject::SetFootprintLifted(bool on)
{
    // Not built yet: lifting the footprint off the map and placing it back
    // belongs to the mobile-object code; here only the flag changes.
    SetMoveFlag(kMvFootprintLifted, on);
}

bool AnimateObject::GetMoveFlag8() { return HasMoveFlag(kMvFlag8); }
void AnimateObject::SetMoveFlag8(bool on) { SetMoveFlag(kMvFlag8, on); }
bool AnimateObject::GetMoveFlag6() { return HasMoveFlag(kMvFlag6); }
void AnimateObject::SetMoveFlag6(bool on) { SetMoveFlag(kMvFlag6, on); }
bool AnimateObject::IsGarrisoned() { return HasMoveFlag(kMvGarrisoned); }
void AnimateObject::SetGarrisoned(bool on) { SetMoveFlag(kMvGarrisoned, on); GetState(true); }
bool AnimateObject::VanishesWithPost() { return HasMoveFlag(kMvVanishesWithPost); }

void AnimateObject::SetVanishesWithPost(bool on)
{
    SetMoveFlag(kMvVanishesWithPost, on);
    SetObjectFlag(kObjVanishing, on);
    if (!on) SetObjectFlag(kObjRemoved, false);
    GetState(true);
}

bool AnimateObject::GetMoveFlag9() { return HasMoveFlag(kMvFlag9); }
void AnimateObject::SetMoveFlag9(bool on) { SetMoveFlag(kMvFlag9, on); }
bool AnimateObject::IsLoaded() { return HasMoveFlag(kMvLoaded); }
void AnimateObject::SetLoaded(bool on) { SetMoveFlag(kMvLoaded, on); }
bool AnimateObject::GetHoverFlag() { return HasMoveFlag(kMvHover); }
void AnimateObject::SetHoverFlag(bool on) { SetMoveFlag(kMvHover, on); }
bool AnimateObject::IsRouteQueued() { return HasMoveFlag(kMvRouteQueued); }
void AnimateObject::SetRouteQueued(bool on) { SetMoveFlag(kMvRouteQueued, on); GetState(true); }
bool AnimateObject::IsRouteWanted() { return HasMoveFlag(kMvRouteWanted); }
void AnimateObject::SetRouteWanted(bool on) { SetMoveFlag(kMvRouteWanted, on); GetState(true); }
int32_t AnimateObject::GetGarrisonTick() { return GarrisonTick; }
void AnimateObject::SetGarrisonTick(int32_t v) { GarrisonTick = v; }
BaseObject* AnimateObject::GetVehicle() { return Vehicle; }
uint8_t AnimateObject::GetMoveNibble2() { return uint8_t((MoveFlags & kMvNibble2Mask) >> kMvNibble2Shift); }

void AnimateObject::SetMoveNibble2(uint8_t v)
{
    MoveFlags = (MoveFlags & ~uint32_t(kMvNibble2Mask)) | ((uint32_t(v) << kMvNibble2Shift) & kMvNibble2Mask);
}

int8_t AnimateObject::GetMoveByteHigh() { return int8_t((MoveFlags & kMvByteHighMask) >> kMvByteHighShift); }
BaseObject* AnimateObject::GetGuardedObject() { return GuardedObject; }

void AnimateObject::SetGuardedObject(BaseObject* obj)
{
    if (GuardedObject) GuardedObject->SetGuardCount(GuardedObject->GetGuardCount() - 1);
    GuardedObject = obj;
    if (obj) obj->SetGuardCount(obj->GetGuardCount() + 1);
}

bool AnimateObject::IsBoundForRaft() { return HasMoveFlag(kMvBoundForRaft); }
void AnimateObject::SetBoundForRaft(bool on) { SetMoveFlag(kMvBoundForRaft, on); }
bool AnimateObject::IsOnCommandedMove() { return HasMoveFlag(kMvOnCommandedMove); }
void AnimateObject::SetOnCommandedMove(bool on) { SetMoveFlag(kMvOnCommandedMove, on); }
bool AnimateObject::GetMoveFlag29() { return HasMoveFlag(kMvFlag29); }
void AnimateObject::SetMoveFlag29(bool on) { SetMoveFlag(kMvFlag29, on); }
bool AnimateObject::GetMoveFlag31() { return HasMoveFlag(kMvFlag31); }
void AnimateObject::SetMoveFlag31(bool on) { SetMoveFlag(kMvFlag31, on); }
