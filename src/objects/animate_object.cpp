// AnimateObject construction, destruction, reset and the small activity
// queries.
#include "objects/animate_object.h"

#include "core/shared_predicates.h"
#include "objects/object_type.h"

AnimateObject::AnimateObject()
{
    AnimateObject::ResetFields();
}

AnimateObject::~AnimateObject()
{
    // ~StaticObject and ~BaseObject then run their own resets in turn.
    AnimateObject::ResetFields();
}

AnimateObject* AnimateObject::ResetFields()
{
    Seat = 0;
    EffectValue2 = -1;
    EffectValue3 = EffectValue4 = EffectValue5 = 0;
    EffectByte1 = 0;
    EffectByte2 = 255;
    EffectValue6 = 0;
    EffectTick = 0;
    CreatureFlags = kCreatureFlagsReset;
    LaunchStart = WorldPos{-1, -1, -1};
    FlightValue1 = FlightValue2 = FlightValue3 = FlightValue4 = FlightValue5 = 0;
    FlightFlags = 0;
    VelocityX = VelocityY = VelocityZ = 0;
    Destination = NoPosition();
    Station = NoPosition();
    PreviousCell = NoPosition();
    RawStepRecord = NoStepDirection();
    DirectionB = HexDirection::Of(255, 0, 1);
    DirectionC = HexDirection::Of(255, 0, 1);
    SearchCooldown = 10;
    ActivityFreshA = 1;
    ActivityFreshB = 0;
    MoveByte = 0;
    GarrisonTick = 0;
    MoveFlags = 0;
    SitePosition = HexPos(0, 0, 0);
    for (auto& w : Waypoints) w = NoPosition();
    WaypointIndex = -1;
    for (auto& h : VisitedHexes) h = HexCoord{0, 0};
    for (auto& id : KnownObjects) id = 0;
    BuildType = 0;
    BuildSite = NoCoordinate();
    WorkKind = 0;
    CollectSite = NoCoordinate();
    WantedItem = 0;
    WorkValue = 0;
    WorkByte = 0;
    WorkValue2 = -1;
    WorkFlags = 0;
    // The path words are left as they are: they mean nothing while RouteByte
    // holds no route.
    RouteByte = 255;
    PathSerial = 0;
    Vehicle = nullptr;
    GuardedObject = nullptr;
    return this;
}

bool AnimateObject::IsStaticObject() { return false; }
bool AnimateObject::IsAnimateObject() { return true; }

bool AnimateObject::IsMoveFlag5Clear() { return !HasMoveFlag(kMvFlag5); }

bool AnimateObject::HasMovementClass16()
{
    if (IsFlying() || IsTorchItem(CarriedItem)) return false;
    const ObjectType* type = TypeRecord();
    return type && type->MovementClass == 16;
}

uint8_t AnimateObject::GetStrikeKindForItem()
{
    const ObjectType* type = TypeRecord();
    bool ranged = type && CarriedItem < kItemKindCount && type->ItemKinds[CarriedItem].Ranged;
    return ranged ? 6 : 3;
}

uint16_t AnimateObject::GetPathSerial() { return PathSerial; }
void AnimateObject::BumpPathSerial() { PathSerial = uint16_t(PathSerial + 1); }
