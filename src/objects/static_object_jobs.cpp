// Ending a task and changing the job. Both run their steps in a fixed order:
// later steps read what earlier ones changed (the garrison test, the vehicle,
// the new job), and a route result for the ended task must not survive it.
#include "objects/activity_id.h"
#include "objects/item_kind.h"
#include "objects/job_id.h"
#include "objects/make_way_kind_id.h"
#include "objects/object_category.h"
#include "objects/object_context.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"
#include "objects/order_code_id.h"
#include "objects/static_object.h"
#include "objects/task_code_id.h"
#include "objects/work_kind_id.h"
#include "world/display_link.h"
#include "world/object_list.h"

namespace {


// A shaman in its temple: a Fetish carrier inside a temple it targets.
bool IsShamanInTemple(StaticObject& obj)
{
    BaseObject* target = obj.GetTarget();
    return obj.GetItem() == ItemKind::Fetish && obj.IsInside() && target && target->GetCategory() == ObjectCategory::Temple;
}

bool RidesRaft(StaticObject& obj)
{
    BaseObject* vehicle = obj.GetVehicle();
    return vehicle && vehicle->GetCategory() == ObjectCategory::Raft;
}

// Jobs a zombie keeps; any other becomes hunting.
bool IsZombieJob(int32_t job)
{
    return job == JobId::None || job == JobId::Breed || job == JobId::Scout || job == JobId::Sentry || job == JobId::Hunt || job == JobId::Guard || job == JobId::RaftFetching || job == JobId::RaftUnloading;
}

}  // namespace

void StaticObject::ClearTask(bool quiet, uint8_t idleTicks, bool stopWork, bool clearWaypoints)
{
    if (IsShamanInTemple(*this)) return;
    if (TaskTarget && IsStayingVisitTask(TaskCode) && ActionState == ObjectState::Staying) {
        TaskTarget->RemoveOccupant(this);
        if (CorpseAge == 0) {
            Frame = 0;
            SetActionState(ToUnderlying(ObjectState::None));
            SetAction(ToUnderlying(ObjectState::None));
        }
    }
    if (!quiet) SetObjectFlag(kObjReconsider, true);
    // A mate gives up the pairing too (its own target is cleared first, so
    // the partner's ClearTask does not come back here).
    if (IsMating() && TaskTarget && !TaskTarget->IsGarrisoned()) {
        BaseObject* partner = TaskTarget;
        partner->SetTarget(nullptr);
        partner->ClearTask(false, 0, true, true);
    }
    SetAttackTarget(nullptr);
    if (!IsGarrisoned()) {
        SetTarget(nullptr);
        SetSecondTarget(nullptr);
    }
    const HexPos station = GetStation();
    SetDestination(station.col, station.row, station.level);
    SetBuildSite(-1, -1);
    SetBuildType(0);
    SetCollectSite(-1, -1);
    SetWorkKind(ToUnderlying(WorkKindId::None));
    SetMating(false);
    SetWantedItem(0);
    if (GetWorkCountdown() != 0) {
        // A work stroke cut short: the next animation plays forward again.
        ActionRepeats = 0;
        ActionTicks = 0;
        FrameStep = 1;
        Frame = 0;
        SetActionState(ToUnderlying(ObjectState::None));
        SetAction(ToUnderlying(ObjectState::None));
    }
    if (stopWork) SetWorkCountdown(0);
    IdleCountdown = idleTicks;
    if (!(IsComputerControlled() && GetVehicle())) SetGoingAshore(false);
    SetLeavingVehicle(false);
    SetPlayerOrdered(false);
    SetOrderedToObject(false);
    if (GetVehicle()) {
        SetMakeWayObject(nullptr);
        SetMakeWayKind(ToUnderlying(MakeWayKindId::None));
    }
    TaskCode = ToUnderlying(TaskCodeId::None);
    Activity = ToUnderlying(ActivityId::None);
    GetState(true);
    if (clearWaypoints) ClearWaypoints();
    if (!IsComputerControlled() && !IsMaterialItem(CarriedItem)) SetLastMaterial(0);
    SetWaitingForRoute(false);
    SetRouteRequestPending(false);
    BumpTaskGeneration();
}

void StaticObject::SetJob(int32_t job)
{
    if (LastOwner < 0) return;
    if (IsZombie() && !IsZombieJob(job)) job = ToUnderlying(JobId::Hunt);
    ClearUnreachableCells();
    ClearUnreachableObjects();
    if (Type == ObjectTypeId::Signpost) {
        Job = job;
        return;
    }
    if (GetMovementClass() < 7 && Type != ObjectTypeId::RockIdol) return;
    if (HasStrengthBonus() && !IsFetishItem(CarriedItem) && !IsShieldWeaponItem(CarriedItem)) job = ToUnderlying(JobId::Hunt);
    if (Type == ObjectTypeId::Raft && !IsComputerControlled()) job = ToUnderlying(JobId::Hunt);
    if (BaseObject* vehicle = GetVehicle(); vehicle && vehicle->Type == ObjectTypeId::Raft && (job == JobId::RaftUnloading || job == JobId::Breed)) return;
    if (job != JobId::Pray && IsShamanInTemple(*this)) return;

    if (job != Job) {
        SetObjectFlag(kObjReconsider, true);
        const uint8_t category = GetCategory();
        // A breeder changing job releases everyone heading for it.
        if (IsTribeMemberCategory(category) && Type != ObjectTypeId::Saurian && Job == JobId::Breed) {
            const Gamestate* state = GetGamestate();
            PlayerObjectList* list =
                (state && LastOwner >= 0 && LastOwner < kPlayerSlots) ? state->GetPlayerList(LastOwner) : nullptr;
            for (BaseObject* o = list ? list->Next(nullptr) : nullptr; o; o = list->Next(o)) {
                if (o->GetTarget() == this) o->SetTarget(nullptr);
            }
            ClearTask(false, 0, true, true);
        }
    }
    if (IsComputerControlled()) {
        if (job != Job && job != JobId::RaftFetching && job != JobId::Hunt) SetRaftCrew(false);
        if (job == JobId::RaftFetching && CanBoardRaft(Type)) SetRaftCrew(true);
        IdleCountdown = 0;
    }
    Job = job;
    if (IsOnStructure() && job != JobId::Guard) OrderAt(ToUnderlying(OrderCodeId::LeaveBuilding), -1, -1);
    SetAssignment(nullptr);

    // A worker with a ranged weapon goes back to the Pickaxe.
    auto takePickaxe = [this] {
        if (IsRangedWeaponItem(CarriedItem)) SetItem(ToUnderlying(ItemKind::Pickaxe));
    };
    switch (job) {
    case ToUnderlying(JobId::Sentry): case ToUnderlying(JobId::Hunt): case ToUnderlying(JobId::Guard):
        SetPostPosition(HexPosition.col, HexPosition.row, HexPosition.level);
        break;
    case ToUnderlying(JobId::Research): case ToUnderlying(JobId::Breed): case ToUnderlying(JobId::Pray):
        if (RidesRaft(*this)) SetGoingAshore(true);
        break;
    case ToUnderlying(JobId::Build):
        if (RidesRaft(*this)) SetGoingAshore(true);
        takePickaxe();
        break;
    case ToUnderlying(JobId::Gather):
        if (RidesRaft(*this)) SetGoingAshore(true);
        ClearTask(true, 30, true, true);
        takePickaxe();
        break;
    case ToUnderlying(JobId::RaftUnloading):
        if (Type == ObjectTypeId::Raft) SetSelected(false, false);
        break;
    default:
        break;
    }
    // The job icon over the unit changes.
    if ((IsSelected() || ControlGroup != 0 || GetShellLink().UnitIconSetting() == 2) &&
        GetShellLink().DisplayWindowExists()) {
        GetDisplayLink().MarkDirtyRect(ScreenRect[0] - 16, ScreenRect[1] - 16, ScreenRect[2] + 16, ScreenRect[3] + 16);
    }
    SetOrderedToObject(false);
}
