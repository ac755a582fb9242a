// Player orders: whether an object can take an order now, the move orders
// (with waypoints and the raft hand-over) and the coded actions of command
// 1004. Every order answers a result byte: 0 not now (the command is tried
// again at the next tick), 1 done, 2 refused for good (consumed as well).
// Orders come from every machine's commands, so every code and hex is
// checked here before anything changes.
#include "core/log.h"
#include "map/hex_geometry.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "map/terrain_type_table.h"
#include "objects/activity_id.h"
#include "objects/animate_object.h"
#include "objects/item_kind.h"
#include "objects/job_id.h"
#include "objects/object_category.h"
#include "objects/object_context.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"
#include "objects/order_code_id.h"
#include "objects/task_code_id.h"
#include "objects/work_steps.h"
#include "world/gamestate.h"
#include "world/tribe.h"

namespace {

// Turns orders from the command stream into tasks, destinations and activities. Each entry point
// checks the target or code, then asks GetOrderReadiness, and only then clears the old task and
// starts the new one. OrderMoveToAlt hands plain moves on to OrderMoveTo, which in turn uses
// OrderAt to get an object out of a building. Done is also the answer where an order does not
// apply, so that the command is consumed rather than tried again.
bool OnMapHex(int32_t col, int32_t row, int32_t level)
{
    const HexMap* map = GetHexMap();
    // Levels run from 0 to 1022 inclusive. With no map no hex is valid, so the move orders end
    // without effect.
    return map && map->ContainsCoord(col, row) && level >= 0 && level <= 1022;
}

// The documented forms of an action code: a plain code below the lowest
// flag, or one flag with its argument (a task argument, a type a build order
// may name with a hex on the map, an item kind 1..30, or the empty flag
// alone).
bool IsDocumentedCode(int32_t code, int32_t a, int32_t b)
{
    // Negative codes must go first: their high bits are set and would look like flags in the
    // masking below.
    if (code < 0) return false;
    if (code < OrderCodeId::GoToCampfireFlag) return true;
    // Splits the code into flag and argument. Two flags together match no case and end in the
    // default, which matters because OrderAt later tests the flags one by one with a bitwise and.
    const int32_t flag = code & ~kOrderArgumentMask;
    const int32_t value = code & kOrderArgumentMask;
    switch (flag) {
    case ToUnderlying(OrderCodeId::GoToCampfireFlag): return true;
    case ToUnderlying(OrderCodeId::EmptyFlag): return value == 0;
    case ToUnderlying(OrderCodeId::BuildFlag): {
        const ObjectType* type = objctx::TypeOf(value);
        // A build order brings a column and row but no level, so level 0 stands in for the range
        // check.
        return type && type->TypeName[0] != 0 && workstep::IsBuildOrderType(value) && OnMapHex(a, b, 0);
    }
    case ToUnderlying(OrderCodeId::FetchItemFlag): return value >= 1 && value <= 30;
    default: return false;
    }
}

}  // namespace

// The tests run in order and the first that matches decides, so moving one changes answers. An
// object with both a work countdown and action ticks running answers Done, because the countdown
// is tested first.
uint8_t StaticObject::GetOrderReadiness()
{
    if (CorpseAge != 0) return ToUnderlying(OrderResultId::Refused);
    // A mating pair is left alone once either partner target is garrisoned; the order is dropped,
    // not postponed.
    if (IsMating() && ((TaskTarget && TaskTarget->IsGarrisoned()) || (SecondTarget && SecondTarget->IsGarrisoned())))
        return ToUnderlying(OrderResultId::Refused);
    if (ActionState == ObjectState::TakeAndPut) return ToUnderlying(OrderResultId::NotNow);
    if (ActionState == ObjectState::Running) return ToUnderlying(OrderResultId::Refused);
    if (GetWorkCountdown() != 0) return ToUnderlying(OrderResultId::Done);
    if (ActionTicks != 0) return ToUnderlying(OrderResultId::NotNow);
    if (IsConcealed()) return ToUnderlying(OrderResultId::Refused);
    if (IsOnStructure()) return ToUnderlying(OrderResultId::Done);
    // Reached only by a garrisoned object that is not on a structure. Inside a temple it can still
    // be ordered, in other places it cannot.
    if (IsGarrisoned()) return TaskTarget && TaskTarget->GetCategory() == ObjectCategory::Temple ? ToUnderlying(OrderResultId::Done) : ToUnderlying(OrderResultId::Refused);
    return ToUnderlying(OrderResultId::Done);
}

void StaticObject::ForgetRemembered()
{
    ClearUnreachableCells();
    ClearUnreachableObjects();
}

// Only marks a raft's rider as going ashore; it starts no task, so callers start theirs
// separately. Without a raft it does nothing.
void StaticObject::HandOverRaft()
{
    BaseObject* vehicle = GetVehicle();
    if (vehicle && vehicle->GetCategory() == ObjectCategory::Raft) SetGoingAshore(true);
}

// Mode 0 is the plain move, with its extras for rafts, wrecks and gathering; another mode marks
// the object as ordered by the player and skips those extras.
uint8_t StaticObject::OrderMoveTo(HexPos target, int32_t mode, bool fromCommand)
{
    // Read before anything is cleared, since it decides further down whether ClearTask may wipe
    // the waypoints.
    const bool pendingWaypoints = GetWaypoint(0) != NoPosition() && HasObjectFlag(kObjTurnMark);
    if (!IsAnimateObject() || IsInFlight() || GetMovementClass() < 7 ||
        !OnMapHex(target.col, target.row, target.level))
        return ToUnderlying(OrderResultId::Done);
    const uint8_t ready = GetOrderReadiness();
    if (ready != OrderResultId::Done) return ready;
    if (fromCommand) ForgetRemembered();
    if (IsGarrisoned()) {
        // A garrisoned object cannot walk straight to the target. In a temple or tower the order
        // becomes LeaveBuilding, and the target hex is not passed on.
        if (TaskTarget && (TaskTarget->GetCategory() == ObjectCategory::Temple || TaskTarget->Type == ObjectTypeId::Tower)) {
            SetPlayerOrdered(mode != 0);
            OrderAt(ToUnderlying(OrderCodeId::LeaveBuilding), -1, -1);
        }
        return ToUnderlying(OrderResultId::Done);
    }
    SetPlayerOrdered(mode != 0);
    // A computer player's loaded raft that is unloading or fetching is not diverted by a plain
    // move.
    if (Type == ObjectTypeId::Raft && IsComputerControlled() && OccupantCount != 0 && (Job == JobId::RaftUnloading || Job == JobId::RaftFetching) && mode == 0)
        return ToUnderlying(OrderResultId::Done);
    BaseObject* vehicle = GetVehicle();
    if (vehicle && vehicle->GetCategory() == ObjectCategory::Raft && vehicle->GetJob() != JobId::RaftUnloading && vehicle->GetJob() != JobId::RaftFetching && mode == 0) {
        // A rider steers its raft there and goes ashore at the end.
        ClearTask(true, 20, true, true);
        // The rider's own destination is updated only when the raft accepted the course.
        if (SteerRaftTo(vehicle, target)) UpdateRiderDestination();
        return ToUnderlying(OrderResultId::Done);
    }
    const bool clearWaypoints = !pendingWaypoints;
    ClearTask(true, 20, true, clearWaypoints);
    // Set again after ClearTask, so the mark holds whatever the clearing did to it.
    SetPlayerOrdered(mode != 0);
    if (vehicle && vehicle->GetCategory() == ObjectCategory::Raft && mode != 0) {
        SetGoingAshore(false);
        SetLeavingVehicle(true);
    }
    HexPos goal = target;
    if (pendingWaypoints) {
        int32_t slot = kWaypointCount - 1;
        // The target takes the first free waypoint slot, or overwrites the last one when all are
        // taken. The walk still begins at waypoint 0: with only that one set and room for more,
        // the target goes to slot 1 and the goal is waypoint 0.
        for (int32_t i = 0; i < kWaypointCount; ++i)
            if (GetWaypoint(i) == NoPosition()) {
                slot = i;
                break;
            }
        SetWaypoint(slot, target.col, target.row, target.level);
        SetWaypointIndex(0);
        goal = GetWaypoint(0);
        // The mark is used up here, so a later move order clears the waypoints unless it is set
        // again.
        SetObjectFlag(kObjTurnMark, false);
    }
    // These jobs are tied to a post. The post moves along with the goal and the assignment is
    // dropped, so neither keeps pointing to the old place.
    if (Job == JobId::Sentry || Job == JobId::Guard || Job == JobId::Hunt) {
        SetAssignment(nullptr);
        SetPostPosition(goal.col, goal.row, goal.level);
        SetDestination(goal.col, goal.row, goal.level);
        StartTask(ToUnderlying(TaskCodeId::Move));
        return ToUnderlying(OrderResultId::Done);
    }
    if (mode == 0 && TryOrderAtWreck(goal.col, goal.row, goal.level)) return ToUnderlying(OrderResultId::Done);
    SetDestination(goal.col, goal.row, goal.level);
    StartTask(ToUnderlying(TaskCodeId::Move));
    if (mode == 0) {
        // A gatherer sent to a hex with something to gather starts on it.
        const HexPos at = GetDestination();
        // Comes after the move has started, and its result is not looked at: where there is
        // nothing to collect, the plain move stands.
        OrderCollectAt(at.col, at.row, -1);
    }
    return ToUnderlying(OrderResultId::Done);
}

// Differs from OrderMoveTo in a nonzero mode, where the object gets the AttackCell activity at the
// hex instead of a Move task. An empty raft is turned away at once, as it has nobody to act for
// it.
uint8_t StaticObject::OrderMoveToAlt(HexPos target, int32_t mode, bool fromCommand)
{
    if (!IsAnimateObject() || IsInFlight() || !OnMapHex(target.col, target.row, target.level) ||
        (Type == ObjectTypeId::Raft && OccupantCount == 0))
        return ToUnderlying(OrderResultId::Done);
    const uint8_t ready = GetOrderReadiness();
    if (ready != OrderResultId::Done) return ready;
    if (fromCommand) ForgetRemembered();
    // NotNow from the garrison order means it did not take the order over, so the normal path goes
    // on; any other answer ends it here.
    if (IsGarrisoned() && OrderFromGarrison(nullptr, mode) != OrderResultId::NotNow) return ToUnderlying(OrderResultId::Done);
    ClearTask(true, 0, true, true);
    SetPlayerOrdered(mode != 0);
    if (mode == 0) {
        if (TryOrderAtWreck(target.col, target.row, target.level)) return ToUnderlying(OrderResultId::Done);
        // OrderMoveTo repeats the checks, readiness included, this time on the object with its
        // task already cleared.
        return OrderMoveTo(target, 0, fromCommand);
    }
    SetDestination(target.col, target.row, target.level);
    SetActivity(ToUnderlying(ActivityId::AttackCell));
    return ToUnderlying(OrderResultId::Done);
}

// Lets a gatherer that is sent onto a wreck salvage it instead of walking there. True means a
// salvage order was accepted and the caller must not start a move of its own.
bool StaticObject::TryOrderAtWreck(int32_t column, int32_t row, int32_t level)
{
    const uint8_t category = GetCategory();
    if (!IsTribeMemberCategory(category) || (Job != JobId::GatherWood && Job != JobId::GatherStone && Job != JobId::Gather) || IsGarrisoned()) return false;
    HexMap* map = GetHexMap();
    if (!map) return false;
    // Searches the sector of the hex and its eight neighbours, so a wreck listed in a sector next
    // door is found too. The distance test then keeps only wrecks at distance 0 from the hex.
    for (int32_t dx = -1; dx <= 1; ++dx)
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (BaseObject* other = map->NextObjectInSector(nullptr, column, row, dx, dy); other;
                 other = map->NextObjectInSector(other, column, row, dx, dy)) {
                if (other == this || other->GetState(false) != ObjectState::Wrecked ||
                    other->DistanceToCell3D(column, row, level) != 0)
                    continue;
                if (OrderSalvage(other)) return true;
            }
    return false;
}

void StaticObject::BeginPutDown()
{
    // Beside the object, toward its step first, where no hex item lies yet.
    HexMap* map = GetHexMap();
    // Stays in use when all six directions are blocked, so the item is then put down toward the
    // current step.
    HexDirection step = StepRecord;
    for (int32_t i = 0; i < 6 && map; ++i) {
        HexDirection d = StepRecord;
        // Turns through the six directions, starting at the current one: from 4 the order is 4, 5,
        // 0, 1, 2, 3. A direction outside 0 to 5 is left as it is.
        if (d.dir >= 0 && d.dir <= 5) d.dir = int8_t((d.dir + i) % 6);
        HexPos n = HexPosition;
        n.Step(d);
        const HexCell* cell = map->GetCell(n.col, n.row);
        if (!cell || cell->Item() == HexItemId::None) {
            step = d;
            break;
        }
    }
    SetStep(step.Packed());
    SetActionState(ToUnderlying(ObjectState::TakeAndPut));
    SetAction(ToUnderlying(ObjectState::TakeAndPut));
    // The put half of the take-and-put animation, played from its end.
    ActionRepeats = 1;
    FrameStep = -1;
    ActionTicks = 0;
    const ObjectType* type = TypeRecord();
    // Backward play needs the last frame: 12 frames start at 11. With no type or no frames it is
    // 0, as 0 - 1 would wrap to 255 in the byte.
    Frame = uint8_t(type && type->Animations[IdIndex(ObjectState::TakeAndPut)].Frames ? type->Animations[IdIndex(ObjectState::TakeAndPut)].Frames - 1 : 0);
}

// Flagged codes are handled first, each returning on its own, and plain codes go through the
// switch. The hex in a and b matters only to build orders; other callers may pass -1.
uint8_t StaticObject::OrderAt(int32_t code, int32_t a, int32_t b)
{
    if (!IsDocumentedCode(code, a, b)) {
        // Logged once per run, so a stream of bad commands cannot flood the log.
        static bool logged = false;
        if (!logged) DebugPrintf("Order code %d refused: not a documented form.\n", int(code));
        logged = true;
        return ToUnderlying(OrderResultId::Refused);
    }
    if (IsInside() && TaskTarget && TaskTarget->GetCategory() != ObjectCategory::Temple) return ToUnderlying(OrderResultId::Done);
    const uint8_t ready = GetOrderReadiness();
    if (ready != OrderResultId::Done) return ready;
    // A garrisoned object keeps its task here, because leaving the building below needs TaskTarget
    // to know where it is.
    if (!IsGarrisoned()) {
        ClearTask(true, 0, true, true);
        ClearWaypoints();
    }
    // Shared ending that refreshes the siege byte. Branches that return Done directly skip this
    // refresh, so choose between the two on purpose.
    auto finish = [this] {
        UpdateSiegeByte();
        return ToUnderlying(OrderResultId::Done);
    };
    if (code & ToUnderlying(OrderCodeId::GoToCampfireFlag)) {
        SetTaskArgument(code - ToUnderlying(OrderCodeId::GoToCampfireFlag));
        StartTask(ToUnderlying(TaskCodeId::GoToCampfire));
        HandOverRaft();
        return finish();
    }
    if (code & ToUnderlying(OrderCodeId::EmptyFlag)) return finish();
    if (code & ToUnderlying(OrderCodeId::BuildFlag)) {
        // For a human player's object the Build job is required, and the idle countdown is cut so
        // that it reacts at once. Computer players' objects build whatever their job.
        if (!IsComputerControlled()) {
            if (Job != JobId::Build) return ToUnderlying(OrderResultId::Done);
            IdleCountdown = 0;
        }
        OrderBuildAt(code - ToUnderlying(OrderCodeId::BuildFlag), a, b);
        HandOverRaft();
        return finish();
    }
    if (code & ToUnderlying(OrderCodeId::FetchItemFlag)) {
        const uint8_t item = uint8_t(code - ToUnderlying(OrderCodeId::FetchItemFlag));
        // A hut or nest fetches nothing itself: the order sets the default item of its last
        // owner's tribe, for slots 1 to 8 only.
        if (IsHutOrNestType(Type)) {
            if (LastOwner >= 1 && LastOwner <= 8)
                if (Tribe* tribe = GetGamestate() ? GetGamestate()->GetTribe(LastOwner) : nullptr)
                    tribe->defaultItem = uint8_t(code & 0xff);
            return finish();
        }
        if (!CanFetchItem(item)) return ToUnderlying(OrderResultId::Done);
        SetWantedItem(item);
        StartTask(ToUnderlying(TaskCodeId::FetchWantedItem));
        HandOverRaft();
        SetPlayerOrdered(true);
        return finish();
    }
    switch (code) {
    case ToUnderlying(OrderCodeId::ActOnSelf):
    case ToUnderlying(OrderCodeId::ActOnSelfAlike): OrderActOn(this, 0, false); break;
    case ToUnderlying(OrderCodeId::Die): TakeDamage(kMaxDamage, nullptr, 0, 0); break;
    case ToUnderlying(OrderCodeId::DropCarried): {
        // The counterpart of the fetch order for huts and nests: the tribe's default item goes
        // back to 0.
        if (IsHutOrNestType(Type)) {
            if (LastOwner >= 1 && LastOwner <= 8)
                if (Tribe* tribe = GetGamestate() ? GetGamestate()->GetTribe(LastOwner) : nullptr)
                    tribe->defaultItem = 0;
            return ToUnderlying(OrderResultId::Done);
        }
        if (IsGarrisoned()) {
            if (TaskTarget) {
                SetDestination(TaskTarget->HexPosition.col, TaskTarget->HexPosition.row,
                               TaskTarget->HexPosition.level);
                SetActivity(ToUnderlying(ActivityId::ActOnTarget));
            }
            SetStayStart(0);
            return ToUnderlying(OrderResultId::Done);
        }
        // The Fetish and the shield weapons given by the promotions cannot be dropped; the order
        // is consumed without effect.
        if (CarriedItem == ItemKind::Fetish || IsShieldWeaponItem(CarriedItem)) return ToUnderlying(OrderResultId::Done);
        if (Type == ObjectTypeId::Pterodactyl && (LinkedObject || CarriedItem != ItemKind::None)) {
            StartTask(ToUnderlying(TaskCodeId::DropCarried));
            return ToUnderlying(OrderResultId::Done);
        }
        if (CarriedItem == ItemKind::None) break;
        // Depends on the order of ItemKind: items numbered below WaterBucket simply vanish from
        // the hand, those from WaterBucket on are laid on a hex.
        if (CarriedItem < ItemKind::WaterBucket) {
            SetItem(0);
            // A strike in progress would go on without its weapon, so it is broken off.
            if (GetState(false) == ObjectState::Strike) {
                SetActionState(ToUnderlying(ObjectState::None));
                SetAction(ToUnderlying(ObjectState::None));
                Frame = 0;
            }
            // Whatever it was swinging, its next animation starts afresh.
            FrameStep = 1;
            ActionRepeats = 0;
            ActionTicks = 0;
            break;
        }
        // A hex item is thrown down beside the object; it waits for the end
        // of a step.
        if (!IsBetweenSteps()) {
            IdleCountdown = 10;
            // The one case in this switch that asks for another try: the command comes back until
            // the object stands between steps.
            return ToUnderlying(OrderResultId::NotNow);
        }
        BeginPutDown();
        IdleCountdown = 10;
        break;
    }
    case ToUnderlying(OrderCodeId::LeaveBuilding):
        if (TaskTarget) {
            SetDestination(TaskTarget->HexPosition.col, TaskTarget->HexPosition.row, TaskTarget->HexPosition.level);
            SetActivity(ToUnderlying(ActivityId::ActOnTarget));
        }
        SetStayStart(0);
        IdleCountdown = 10;
        break;
    case ToUnderlying(OrderCodeId::GoToTempleOrTotemPole):
        StartTask(ToUnderlying(TaskCodeId::GoToTempleOrTotemPole));
        HandOverRaft();
        break;
    case ToUnderlying(OrderCodeId::BecomeShaman):
        // Passing true makes the tribe pay. The task is cleared only after a successful promotion.
        if (BecomeShaman(true)) ClearTask(false, 0, true, true);
        break;
    case ToUnderlying(OrderCodeId::BecomeHero):
        if (BecomeHero(true)) ClearTask(false, 0, true, true);
        break;
    case ToUnderlying(OrderCodeId::GoToCarver): StartTask(ToUnderlying(TaskCodeId::GoToCarver)); break;
    case ToUnderlying(OrderCodeId::Stop):
        // A garrisoned object is not stopped, as clearing its task could lose the building it is
        // in.
        if (!IsGarrisoned()) {
            ClearTask(true, 50, true, true);
            ForgetRemembered();
        }
        break;
    default: break;
    }
    return finish();
}
