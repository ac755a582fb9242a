// StaticObject construction, destruction and reset.
#include "objects/activity_id.h"
#include "objects/job_id.h"
#include "objects/make_way_kind_id.h"
#include "objects/static_object.h"
#include "objects/task_code_id.h"

// Sets up, resets and tears down the state that an object with statistics adds to its base.
// Constructor and destructor both go through ResetFields, called by its qualified name so that no
// derived override runs while the derived part does not exist.
StaticObject::StaticObject()
{
    // The single references get their owner from member initialisers; the array's slots get it
    // here, before the reset assigns to them.
    for (ObjectRef& held : Occupants) held.Bind(this);
    StaticObject::ResetFields();
}

// Covers each ObjectRef this class declares, so a new one needs its line here. The list links are
// plain pointers and are not touched.
void StaticObject::ForgetReferencesTo(const BaseObject* target)
{
    BaseObject::ForgetReferencesTo(target);
    AttackTarget.Forget(target);
    TaskTarget.Forget(target);
    SecondTarget.Forget(target);
    MakeWayObject.Forget(target);
    for (ObjectRef& held : Occupants) held.Forget(target);
}

StaticObject::~StaticObject()
{
    // The destructor chain runs each class's reset, the derived one first;
    // ~BaseObject then runs the BaseObject reset.
    StaticObject::ResetFields();
}

StaticObject* StaticObject::ResetFields()
{
    // The saved field block first, then the fields with their own values.
    InnateStrength = InnateSpeed = InnateSmarts = InnateSpirit = 0;
    Strength = Speed = Smarts = Spirit = 0;
    Damage = 0;
    Armour = 0;
    BuildProgress = 0;
    CarriedItem = 0;
    Age = 0;
    AgeStage = 0;
    DeliveredBone = DeliveredStone = DeliveredWood = 0;
    OccupantCount = 0;
    Falling = 0;
    MovingRiders = 0;
    FoodOutput = 0;
    WorkPhase = 0;
    FillCount = 0;
    ConditionTimer = 0;
    AssigneeCount = 0;
    StatusFlags = 0;
    AuxCounter = 0;
    AttackRating = 0;
    AttackerLoad = 0;
    AttackCooldown = 0;
    StrikeMark = 0;
    Burning = 0;
    DisplayValues[0] = DisplayValues[1] = 0;
    PoisonLevel = 0;
    CorpseAge = 0;
    AuxValue = 0;
    TaskCode = ToUnderlying(TaskCodeId::None);
    Activity = ToUnderlying(ActivityId::None);
    MakeWayKind = ToUnderlying(MakeWayKindId::None);
    ActionState = 0;
    CurrentAction = 0;
    ControlGroup = 0;
    ScenarioTag = 0;

    // Step record: direction 3, level step 0, valid because the step is 0.
    StepRecord = HexDirection::Of(3, 0, 1);
    // Zero is a real facing and a real player (the wild), so none has to be -1.
    Facing = -1;
    Owner = -1;
    LastOwner = -1;
    // Empties the slots directly, in step with OccupantCount = 0 above.
    for (auto& held : Occupants) held = nullptr;
    AttackTarget = nullptr;
    AuxDirection = NoStepDirection();
    TargetValue = 156;
    for (int i = 0; i < kOverlaySlots; ++i) {
        OverlayAge[i] = -1;
        OverlaySide[i] = 255;
        OverlayKind[i] = 255;
    }
    OverlayCursor = 0;
    TaskTarget = nullptr;
    SecondTarget = nullptr;
    MakeWayObject = nullptr;
    Job = ToUnderlying(JobId::None);
    Selected = 0;
    SecondSelection = 0;
    // Clears only this object's ends of the links; list neighbours would still point here, so
    // unlink it first.
    SectorNext = ObjectListNext = ObjectListPrev = PlayerListNext = PlayerListPrev = nullptr;
    InObjectList = 0;
    InPlayerList = 0;
    IdleCountdown = 1;
    // StatusFlags was zeroed above, so it ends as exactly 1 << 4 = 16.
    StatusFlags |= kStResetMark;
    return this;
}

bool StaticObject::IsBaseObject() { return false; }
bool StaticObject::IsStaticObject() { return true; }
