// AnimateObject construction, destruction, reset and the small activity
// queries.
#include "objects/animate_object.h"

#include "objects/item_kind.h"
#include "objects/object_type.h"
#include "objects/work_kind_id.h"

AnimateObject::AnimateObject()
{
    // ResetFields is virtual; the qualified name ties the call to this class's own version.
    AnimateObject::ResetFields();
}

// The base deals with its own references and the two this class adds are handled here, so a
// further ObjectRef member needs its own line.
void AnimateObject::ForgetReferencesTo(const BaseObject* target)
{
    StaticObject::ForgetReferencesTo(target);
    Vehicle.Forget(target);
    AssignedObject.Forget(target);
}

AnimateObject::~AnimateObject()
{
    // ~StaticObject and ~BaseObject then run their own resets in turn.
    AnimateObject::ResetFields();
}

// Sets only fields this class declares and does not call the base version, so the fields of
// StaticObject are untouched by it.
AnimateObject* AnimateObject::ResetFields()
{
    LegTime = 0;
    TimeToImpact = -1;
    LegStart = WalkRate = WalkPeriod = 0;
    WalkCycleFlag = 0;
    SpareByte = 255;
    SpareWord = 0;
    EffectStart = 0;
    EffectFlags = kEffectFlagsReset;
    LaunchStart = WorldPos{-1, -1, -1};
    FlightScratch = Gravity = FlightDeadline = LaunchTick = FlightSpell = 0;
    FlightFlags = 0;
    VelocityX = VelocityY = VelocityZ = 0;
    Destination = NoPosition();
    Station = NoPosition();
    PreviousCell = NoPosition();
    LegDirection = NoStepDirection();
    WanderDirection = HexDirection::Of(255, 0, 1);
    WanderTurn = HexDirection::Of(255, 0, 1);
    SearchCooldown = 10;
    ReplanFlag = 1;
    SideStepCount = 0;
    TurnState = 0;
    StayStart = 0;
    MobileFlags = 0;
    PostPosition = HexPos(0, 0, 0);
    for (auto& w : Waypoints) w = NoPosition();
    WaypointIndex = -1;
    for (auto& h : UnreachableCells) h = HexCoord{0, 0};
    for (auto& id : UnreachableObjects) id = 0;
    BuildType = 0;
    BuildSite = NoCoordinate();
    WorkKind = ToUnderlying(WorkKindId::None);
    CollectSite = NoCoordinate();
    WantedItem = 0;
    PracticeStart = 0;
    SpareByte2 = 0;
    TaskArgument = -1;
    WorkFlags = 0;
    // The path words are left as they are: they mean nothing while RouteStep
    // holds no route.
    RouteStep = 255;
    TaskGeneration = 0;
    Vehicle = nullptr;
    AssignedObject = nullptr;
    return this;
}

bool AnimateObject::IsStaticObject() { return false; }


// Water walking or a carried torch rules out flying before the type is even looked at; an object
// without a type record does not count as flying.
bool AnimateObject::IsFlyingClass()
{
    if (IsWaterWalking() || IsTorchItem(CarriedItem)) return false;
    const ObjectType* type = TypeRecord();
    return type && type->MovementClass == 16;
}

uint8_t AnimateObject::GetStrikePause()
{
    const ObjectType* type = TypeRecord();
    // The order of the tests matters: a missing type record or an item number of kItemKindCount or
    // more stops before ItemKinds is indexed, and the pause is then 3.
    bool ranged = type && CarriedItem < kItemKindCount && type->ItemKinds[CarriedItem].Ranged;
    return ranged ? 6 : 3;
}

uint16_t AnimateObject::GetTaskGeneration() { return TaskGeneration; }
// The sum is cut back to 16 bits, so 65535 is followed by 0; generations can be compared for
// equality but not for order.
void AnimateObject::BumpTaskGeneration() { TaskGeneration = uint16_t(TaskGeneration + 1); }
