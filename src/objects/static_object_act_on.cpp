// The order to act on another object (command 1002): attack it, use it,
// enter it, fetch an item from it, build or repair it, breed with it, board
// it or douse it, chosen from what the ordered object is, does and carries
// and from what the target is. Work on buildings is handed to the work
// actions. Every order answers a result byte (OrderResultId): not now, done or
// refused.
// Orders come from every machine's commands, so the target is checked here
// before anything changes.
#include "map/hex_map.h"
#include "map/liquid_type.h"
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
#include "world/gamestate.h"
#include "world/tribe.h"

namespace {

// Null answers false here and in IsStructure, so callers may pass a pointer they have not checked.
bool IsMember(BaseObject* o) { return o && IsTribeMemberCategory(o->GetCategory()); }
bool IsStructure(BaseObject* o) { return o && IsStructureCategory(o->GetCategory()); }
// Ranged weapon, Fetish or shield weapon: a unit holding one takes no other.
bool HoldsOwnWeapon(uint8_t item) { return IsRangedWeaponItem(item) || IsFetishItem(item) || IsShieldWeaponItem(item); }
bool HoldsFetishOrShield(uint8_t item) { return IsFetishItem(item) || IsShieldWeaponItem(item); }

// A missing map or cell answers false, and so does sea that only reaches the ground: level 5 over
// height 5 is not deep, level 6 over height 5 is.
bool DeepSea(HexPos at)
{
    const HexMap* map = GetHexMap();
    const HexCell* cell = map ? map->GetCell(at.col, at.row) : nullptr;
    return cell && cell->Liquid() == LiquidType::Sea && cell->LiquidLevel() > cell->Height();
}

// Whether the place has room for one more and is in use.
bool HasRoom(BaseObject* place)
{
    // An object without a type record counts as capacity 0 and so has no room. With capacity 5,
    // four occupants leave room and five do not. The place itself must not be null; SendToPlace
    // tests that first.
    const ObjectType* type = place->TypeRecord();
    const uint8_t state = place->GetState(false);
    return place->GetOccupantCount() < (type ? type->Capacity : 0) && state != ObjectState::UnderConstruction &&
           state != ObjectState::Wrecked;
}

}  // namespace

// The tests run from strongest to weakest. A negative owner on either side is friendly to nobody,
// equal owners are friends, and owner 0 is friendly only to itself, so owners 0 and 3 stop here.
// Next comes the alliance, read from this object's tribe alone, so the answer can differ when the
// two sides are swapped. Last, two owners that are both not human count as friends even without an
// alliance.
bool StaticObject::IsFriendly(BaseObject* other)
{
    if (Owner < 0 || !other || other->GetOwner() < 0) return false;
    const int8_t theirs = other->GetOwner();
    if (theirs == Owner) return true;
    if (Owner == 0 || theirs == 0) return false;
    const Gamestate* state = GetGamestate();
    // Each slot number is compared with the size of its table before it is used as an index. An
    // owner past the player slots has no tribe looked up and counts as not human below.
    const Tribe* tribe = state && Owner < kPlayerSlots ? state->GetTribe(Owner) : nullptr;
    if (tribe && theirs < kTribeSlots && tribe->allied[theirs] != 0) return true;
    if (!state) return false;
    const bool humanMine = Owner < kPlayerSlots && state->humanPlayer[Owner];
    const bool humanTheirs = theirs < kPlayerSlots && state->humanPlayer[theirs];
    return !humanMine && !humanTheirs;
}

// StrikeMark is rewritten only while the carried item has armour rule 1. With any other item the
// old value stays, so a reader must not take it as fresh.
void StaticObject::UpdateSiegeByte()
{
    const ObjectType* type = TypeRecord();
    // The range test has to stay in front, because CarriedItem is the index into ItemKinds.
    if (type && CarriedItem < kItemKindCount && type->ItemKinds[CarriedItem].ArmourRule == 1)
        StrikeMark = IsNearTar() ? 1 : 0;
}

// Sends the raft under this unit to the goal and answers whether the unit may go ashore there. The
// going-ashore mark is set on the unit, not on the raft, and only when the goal is not deep sea.
bool StaticObject::SteerRaftTo(BaseObject* raft, HexPos goal)
{
    const HexPos theirs = raft->GetDestination();
    // A computer unit leaves a raft alone that already heads for the same column and row, so
    // repeated orders do not restart its voyage. The level is not compared. The shore test below
    // still runs in that case.
    if (!(IsComputerControlled() && theirs.col == goal.col && theirs.row == goal.row)) {
        raft->ClearTask(true, 0, true, true);
        raft->SetDestination(goal.col, goal.row, goal.level);
        raft->StartTask(ToUnderlying(TaskCodeId::Move));
        // A raft on sentry or guard duty gets its post moved to the goal as well, so the post and
        // the destination agree.
        if (raft->GetJob() == JobId::Sentry || raft->GetJob() == JobId::Guard) {
            raft->SetPostPosition(goal.col, goal.row, goal.level);
            raft->SetDestination(goal.col, goal.row, goal.level);
            raft->StartTask(ToUnderlying(TaskCodeId::Move));
        }
    }
    if (DeepSea(goal)) return false;
    SetGoingAshore(true);
    return true;
}

// Works as a ladder: the first row that fits takes the order, so the order of the rows is part of
// the rules. A nonzero mode skips the raft row and the friendly table, which lets the order reach
// the attack even against a friend. Done also covers orders that change nothing, so it does not
// tell the sender that anything was started.
uint8_t StaticObject::OrderActOn(BaseObject* target, int32_t mode, bool fromCommand)
{
    if (!target || target->GetOwner() < 0) return ToUnderlying(OrderResultId::Done);
    // The readiness answer goes back unchanged, before any field is written, so a unit that is not
    // ready keeps its present task and flags.
    const uint8_t ready = GetOrderReadiness();
    if (ready != OrderResultId::Done) return ready;
    if (Type == ObjectTypeId::Raft && OccupantCount == 0) return ToUnderlying(OrderResultId::Done);
    SetPlayerOrdered(mode != 0);
    if (fromCommand) ForgetRemembered();
    const bool human = !IsComputerControlled();
    // A computer Carver only notes the target and the place and drops its build site, with -1, -1
    // standing for none. No task is started in this row.
    if (!human && GetCategory() == ObjectCategory::Carver) {
        SetAttackTarget(target);
        SetDestination(target->HexPosition.col, target->HexPosition.row, target->HexPosition.level);
        SetBuildSite(-1, -1);
        return ToUnderlying(OrderResultId::Done);
    }
    // Only the unit's own side counts here, not allies. The row stands before the self test, so a
    // burning object ordered onto itself is handled as a fire.
    if (target->IsBurning() && target->GetOwner() == Owner && Job != JobId::Breed) {
        OrderDouse(target);
        return ToUnderlying(OrderResultId::Done);
    }
    if (target == this) return OrderActOnSelf();
    if (IsGarrisoned()) return OrderFromGarrison(target, mode);
    UpdateSiegeByte();
    // A shaman at prayer stands for her temple.
    if (IsFetishItem(target->GetItem()) && target->IsGarrisoned()) {
        BaseObject* temple = target->GetTarget();
        if (temple && temple->GetCategory() == ObjectCategory::Temple) target = temple;
    }
    // Place and state are read after the possible swap to the temple, so the rows below judge the
    // temple and not the shaman inside it.
    const HexPos there = target->HexPosition;
    const uint8_t targetState = target->GetState(false);
    if (targetState == ObjectState::Wrecked) {
        // Gatherers try to salvage the wreck first. If OrderSalvage declines, the order falls
        // through to the plain walk below, which human units with the Gather or Build job do not
        // take.
        const bool worker = Job == JobId::Gather || Job == JobId::GatherWood || Job == JobId::GatherStone || Job == JobId::GatherEggs || Job == JobId::GatherBone;
        if (worker) {
            ClearTask(true, 0, true, true);
            if (OrderSalvage(target)) {
                HandOverRaft();
                return ToUnderlying(OrderResultId::Done);
            }
        }
        if (!(human && (Job == JobId::Gather || Job == JobId::Build))) OrderMoveTo(there, 0, fromCommand);
        return ToUnderlying(OrderResultId::Done);
    }
    // Repair stands before the friendly table, so a builder mends a damaged object of its own side
    // instead of being assigned to it or sent to equip there.
    if (targetState == ObjectState::Damaged && target->GetOwner() == Owner && Job == JobId::Build &&
        target->GetCategory() != ObjectCategory::Carver) {
        ClearTask(true, 0, true, true);
        OrderRepair(target);
        HandOverRaft();
        return ToUnderlying(OrderResultId::Done);
    }
    // This row asks neither for friendship nor for damage, so an empty-clawed Pterodactyl goes
    // after tribe members of either side. Moving it below the friendly table would change that for
    // friends.
    if (Type == ObjectTypeId::Pterodactyl && CarriedItem == ItemKind::None && IsMember(target)) {
        ClearTask(true, 0, true, true);
        SetAttackTarget(target);
        StartTask(ToUnderlying(TaskCodeId::Attack));
        return ToUnderlying(OrderResultId::Done);
    }
    if (mode == 0 && target->Type == ObjectTypeId::Raft) {
        // Rafts are compared with LastOwner, not Owner. An empty raft of another owner also skips
        // OrderActOnRaft: it goes on to the friendly table if friendly, otherwise to the attack
        // rows.
        const bool repairOwnRaft = targetState == ObjectState::Damaged && target->GetOwner() == LastOwner && Job == JobId::Build;
        if (!repairOwnRaft && (target->GetOccupantCount() != 0 || target->GetOwner() == LastOwner))
            return OrderActOnRaft(target, 0);
    }
    if (mode == 0 && IsFriendly(target)) {
        const uint8_t answer = OrderOnFriend(target, fromCommand);
        // NotNow serves as an inner signal from the friendly table here: it means go on to the
        // attack rows and is not passed to the sender.
        if (answer != OrderResultId::NotNow) return answer;
    }
    // A human's bucket carrier attacks only when the mode is nonzero. A unit that would do no
    // damage is stopped before its task is cleared, so it carries on with what it was doing.
    if ((IsBucketItem(CarriedItem) && human && mode == 0) || ComputeDamage(target, 1) == 0) return ToUnderlying(OrderResultId::Done);
    ClearTask(true, 0, true, true);
    SetAttackTarget(target);
    StartTask(ToUnderlying(TaskCodeId::Attack));
    // Set again after the task change, so the flag ends up as this order gave it whatever those
    // calls did to it.
    SetPlayerOrdered(mode != 0);
    BaseObject* vehicle = GetVehicle();
    // A computer unit afloat cannot walk to its target, so its raft is steered there too. A raft
    // already unloading is left to finish.
    if (!human && vehicle && vehicle->Type == ObjectTypeId::Raft && vehicle->GetJob() != JobId::RaftUnloading) SteerRaftTo(vehicle, there);
    return ToUnderlying(OrderResultId::Done);
}

// The friendly table of the act-on order. Answers 0 when the order goes on
// to the attack rows (a friendly unit that is no structure).
uint8_t StaticObject::OrderOnFriend(BaseObject* target, bool fromCommand)
{
    const bool human = !IsComputerControlled();
    const uint8_t targetState = target->GetState(false);
    const uint8_t category = target->GetCategory();
    const HexPos there = target->HexPosition;
    // A human unit without the Build job only walks to the site, while computer units join the
    // work whatever their job. The flag tells a signposted plan from construction already begun.
    auto goBuild = [&](bool plannedSite) {
        if (human && Job != JobId::Build) {
            OrderMoveTo(there, 0, fromCommand);
        } else {
            ClearTask(true, 0, true, true);
            if (plannedSite)
                JoinPlannedSite(target);
            else
                JoinConstruction(target, true);
        }
        HandOverRaft();
        return ToUnderlying(OrderResultId::Done);
    };

    if (human && (Job == JobId::Research || Job == JobId::Pray)) {
        // These two tests mirror the Armory and Campfire rows further down. A researcher who can
        // still take a torch at a Campfire is let through to fetch it; once it holds one, the same
        // order sends it to research there.
        const bool equipAtArmory = category == ObjectCategory::Armory && CanUseArmory(Type) && !HoldsOwnWeapon(CarriedItem);
        const bool equipAtFire = target->Type == ObjectTypeId::Campfire && CanUseCampfire(Type) &&
                                 !IsTorchItem(CarriedItem) && !HoldsFetishOrShield(CarriedItem);
        if (targetState != ObjectState::UnderConstruction && !equipAtArmory && !equipAtFire)
            return Job == JobId::Research ? OrderResearchAt(target, 0) : OrderPrayAt(target, 0);
    }
    if (human && Job == JobId::Breed) return OrderBreedWith(target, fromCommand);
    // Sites and signposts are settled before the Gather and Build jobs, so OrderGatherAt and
    // OrderBuildAtObject are not reached with an unfinished building.
    if (targetState == ObjectState::UnderConstruction) return goBuild(false);
    if (target->Type == ObjectTypeId::Signpost) return goBuild(true);
    if (human && Job == JobId::Gather) return OrderGatherAt(target);
    if (human && Job == JobId::Build) return OrderBuildAtObject(target);
    if (!IsStructure(target)) return ToUnderlying(OrderResultId::NotNow);

    // The wanted item and target are written after ClearTask, so clearing the old task cannot undo
    // them. The task code is stored directly and the activity then sets the unit going.
    auto fetch = [&](uint8_t item) {
        ClearTask(true, 0, true, true);
        SetWantedItem(item);
        TaskCode = ToUnderlying(TaskCodeId::FetchWantedItem);
        SetTarget(target);
        SetActivity(ToUnderlying(ActivityId::ActOnTarget));
        HandOverRaft();
        SetPlayerOrdered(true);
        return ToUnderlying(OrderResultId::Done);
    };
    if ((category == ObjectCategory::Temple && CanUseTemple(Type)) || (target->Type == ObjectTypeId::Tower && CanManTower(Type))) {
        ClearTask(true, 0, true, true);
        SetTarget(target);
        StartTask(ToUnderlying(TaskCodeId::ActOnTarget));
        HandOverRaft();
        SetPlayerOrdered(true);
        return ToUnderlying(OrderResultId::Done);
    }
    if (category == ObjectCategory::Armory && CanUseArmory(Type) && !HoldsOwnWeapon(CarriedItem) && Job != JobId::Sentry) {
        const ItemKind weapon = ArmoryWeaponFor(Type);
        // When the type has no set weapon, the item already wanted is used. It is read here as the
        // argument, before fetch clears the task.
        return fetch(weapon != ItemKind::None ? ToUnderlying(weapon) : GetWantedItem());
    }
    if (target->Type == ObjectTypeId::RockShrine && GetCategory() == ObjectCategory::Neanderthal && CarriedItem != ItemKind::MagicStone && !HoldsFetishOrShield(CarriedItem))
        return fetch(ToUnderlying(ItemKind::MagicStone));
    if (target->Type == ObjectTypeId::Campfire && CanUseCampfire(Type) && !IsTorchItem(CarriedItem) &&
        !HoldsFetishOrShield(CarriedItem) && Job != JobId::Sentry)
        return fetch(ToUnderlying(ItemKind::Torch));
    if (category == ObjectCategory::Cistern && CanUseCistern(Type) && !HoldsFetishOrShield(CarriedItem) && Job != JobId::Sentry) {
        // Any cistern that is not water, poison or medicine gives tar. A unit with a water bucket
        // sent to a PoisonCistern fetches poison; sent to a WaterCistern it already has the right
        // bucket and falls through to the assignment below.
        const ItemKind bucket = target->Type == ObjectTypeId::WaterCistern      ? ItemKind::WaterBucket
                                : target->Type == ObjectTypeId::PoisonCistern   ? ItemKind::PoisonBucket
                                : target->Type == ObjectTypeId::MedicineCistern ? ItemKind::MedicineBucket
                                                                                 : ItemKind::TarBucket;
        if (bucket != CarriedItem) return fetch(ToUnderlying(bucket));
    }
    ClearTask(true, 0, true, true);
    // Hunters have their task cleared but keep their assignment.
    if (Job != JobId::Hunt) SetAssignment(target);
    return ToUnderlying(OrderResultId::Done);
}

// For a Catapult the order is a switch: the first one arms it, and a second one while it is arming
// lets the arm down again. Other types ignore an order on themselves.
uint8_t StaticObject::OrderActOnSelf()
{
    if (Type != ObjectTypeId::Catapult) return ToUnderlying(OrderResultId::Done);
    if (ActionState != ObjectState::CatapultArming) {
        StartTask(ToUnderlying(TaskCodeId::ArmCatapult));
        return ToUnderlying(OrderResultId::Done);
    }
    // The arm is not released in the middle of a step; the answer is NotNow and nothing has
    // changed.
    if (IsStepping()) return ToUnderlying(OrderResultId::NotNow);
    StartTask(ToUnderlying(TaskCodeId::None));
    SetActionState(ToUnderlying(ObjectState::Strike));
    SetAction(ToUnderlying(ObjectState::Strike));
    // The arm comes down backward, throwing nothing.
    ActionRepeats = 1;
    // The step of -1 runs the frames in reverse. These fields are written last, after SetAction,
    // so that call cannot overwrite them.
    FrameStep = -1;
    ActionTicks = 0;
    return ToUnderlying(OrderResultId::Done);
}

// TaskTarget is taken as the building the unit stands in, and without it nothing happens. A unit
// in a temple leaves it and the target is not remembered, so attacking takes a further order. A
// unit in a tower attacks from its place, if it can do damage.
uint8_t StaticObject::OrderFromGarrison(BaseObject* target, int32_t mode)
{
    if ((mode == 0 && target && IsFriendly(target)) || !TaskTarget) return ToUnderlying(OrderResultId::Done);
    if (TaskTarget->GetCategory() == ObjectCategory::Temple) {
        OrderAt(ToUnderlying(OrderCodeId::LeaveBuilding), -1, -1);
        return ToUnderlying(OrderResultId::Done);
    }
    if (TaskTarget->Type == ObjectTypeId::Tower) {
        if (!target) return ToUnderlying(OrderResultId::NotNow);
        if (ComputeDamage(target, 1) != 0) {
            SetAttackTarget(target);
            StartTask(ToUnderlying(TaskCodeId::Attack));
        }
    }
    return ToUnderlying(OrderResultId::Done);
}

// Research and prayer: the place, then the common start of the visit.
uint8_t StaticObject::SendToPlace(BaseObject* place, uint8_t taskCode, int32_t mode)
{
    // A place that is null, full, unfinished or wrecked ends the order before the old task is
    // cleared, so callers may pass null when they found no place.
    if (!place || !HasRoom(place)) return ToUnderlying(OrderResultId::Done);
    ClearTask(true, 0, true, true);
    TaskCode = taskCode;
    SetTarget(place);
    SetActivity(ToUnderlying(ActivityId::ActOnTarget));
    HandOverRaft();
    if (mode != 0) SetPlayerOrdered(true);
    return ToUnderlying(OrderResultId::Done);
}

// The target may be the Campfire itself or a friendly researcher, whose own Campfire is then used.
// That fire is tested for friendship separately, since a friend's friend need not be ours. It must
// also be in use.
uint8_t StaticObject::OrderResearchAt(BaseObject* target, int32_t mode)
{
    if (!target || !IsFriendly(target)) return ToUnderlying(OrderResultId::Done);
    BaseObject* place = nullptr;
    if (target->GetCategory() == ObjectCategory::Campfire) {
        place = target;
    } else if (target->GetJob() == JobId::Research) {
        BaseObject* theirs = target->GetTarget();
        if (theirs && theirs->GetCategory() == ObjectCategory::Campfire && IsFriendly(theirs)) place = theirs;
    }
    if (!place || place->GetActionState() != ObjectState::InUse) return ToUnderlying(OrderResultId::Done);
    return SendToPlace(place, ToUnderlying(TaskCodeId::GoToCampfire), mode);
}

// A TotemPole serves any unit, a Temple only one carrying a Fetish. Pointing at someone at prayer
// leads to that one's place under the same rule. If none is found, place stays null and
// SendToPlace ends the order.
uint8_t StaticObject::OrderPrayAt(BaseObject* target, int32_t mode)
{
    if (!target || !IsFriendly(target)) return ToUnderlying(OrderResultId::Done);
    const bool fetish = IsFetishItem(CarriedItem);
    auto prayerPlace = [fetish](BaseObject* o) {
        return o && (o->GetCategory() == ObjectCategory::TotemPole || (fetish && o->GetCategory() == ObjectCategory::Temple));
    };
    BaseObject* place = nullptr;
    if (prayerPlace(target))
        place = target;
    else if (target->GetJob() == JobId::Pray && prayerPlace(target->GetTarget()))
        place = target->GetTarget();
    return SendToPlace(place, ToUnderlying(TaskCodeId::GoToTempleOrTotemPole), mode);
}

// There are two ways to breed: walk to the door of a finished home, a Nest or a Hut by type, or
// pair directly with a partner. Only the four Cromagnon and Neanderthal types can pair directly;
// the rest need a home.
uint8_t StaticObject::OrderBreedWith(BaseObject* target, bool fromCommand)
{
    if (!target || !IsFriendly(target)) return ToUnderlying(OrderResultId::Done);
    const uint8_t category = GetCategory();
    const bool nester = category == ObjectCategory::Saurian || Type == ObjectTypeId::Raptor || Type == ObjectTypeId::Pterodactyl || Type == ObjectTypeId::TRex;
    const uint8_t home = nester ? ToUnderlying(ObjectCategory::Nest) : ToUnderlying(ObjectCategory::Hut);
    const uint8_t targetState = target->GetState(false);
    if (target->GetCategory() == home) {
        if (targetState == ObjectState::UnderConstruction || targetState == ObjectState::Wrecked) return ToUnderlying(OrderResultId::Done);
        ClearTask(true, 0, true, true);
        OrderMoveTo(target->GetDoorHex(this), 0, fromCommand);
        HandOverRaft();
        return ToUnderlying(OrderResultId::Done);
    }
    // A unit that already has a task target does not take a new partner, and the partner must be
    // on the Breed job too. The LastOwner range is checked because it picks the tribe below.
    if (TaskTarget || target->GetJob() != JobId::Breed || LastOwner < 0 || LastOwner >= kPlayerSlots) return ToUnderlying(OrderResultId::Done);
    const Gamestate* state = GetGamestate();
    const Tribe* tribe = state ? state->GetTribe(LastOwner) : nullptr;
    if (!tribe || !tribe->CanFeed(Type)) return ToUnderlying(OrderResultId::Done);
    int mateType = -1;
    switch (Type) {
    case ToUnderlying(ObjectTypeId::CromagnonFemale): mateType = ToUnderlying(ObjectTypeId::CromagnonMale); break;
    case ToUnderlying(ObjectTypeId::CromagnonMale): mateType = ToUnderlying(ObjectTypeId::CromagnonFemale); break;
    case ToUnderlying(ObjectTypeId::NeanderthalFemale): mateType = ToUnderlying(ObjectTypeId::NeanderthalMale); break;
    case ToUnderlying(ObjectTypeId::NeanderthalMale): mateType = ToUnderlying(ObjectTypeId::NeanderthalFemale); break;
    default: return ToUnderlying(OrderResultId::Done);
    }
    if (target->Type != mateType || !target->CanBreed()) return ToUnderlying(OrderResultId::Done);
    // Both units are cleared before either link is set, so clearing the second cannot break a link
    // just made. Target, mating mark and activity are written on both sides and have to stay
    // matched.
    ClearTask(false, 0, true, true);
    target->ClearTask(false, 0, true, true);
    SetTarget(target);
    target->SetTarget(this);
    SetMating(true);
    target->SetMating(true);
    SetActivity(ToUnderlying(ActivityId::Follow));
    target->SetActivity(ToUnderlying(ActivityId::Follow));
    HandOverRaft();
    return ToUnderlying(OrderResultId::Done);
}

uint8_t StaticObject::OrderActOnRaft(BaseObject* raft, int32_t mode)
{
    const bool friendly = IsFriendly(raft);
    const bool building = raft->GetState(false) == ObjectState::UnderConstruction;
    auto board = [&] {
        // Tested again here because the row for an empty unfriendly raft calls board without
        // asking first.
        if (!CanBoardRaft(Type)) return;
        ClearTask(true, 0, true, true);
        SetDestination(raft->HexPosition.col, raft->HexPosition.row, raft->HexPosition.level);
        StartTask(ToUnderlying(TaskCodeId::Move));
        // The post moves with the unit, so a sentry or guard has its post at the raft and not at
        // the place it left.
        if (Job == JobId::Sentry || Job == JobId::Guard) {
            const HexPos goal = GetDestination();
            SetPostPosition(goal.col, goal.row, goal.level);
        }
    };
    if (building && (!IsComputerControlled() || Job == JobId::Build)) {
        ClearTask(true, 0, true, true);
        JoinConstruction(raft, true);
        if (friendly) HandOverRaft();
        return ToUnderlying(OrderResultId::Done);
    }
    if (friendly) {
        if (Job == JobId::Breed || !CanBoardRaft(Type)) return ToUnderlying(OrderResultId::Done);
        board();
        const ObjectType* type = TypeRecord();
        if (type && type->FootprintRadius < 2) SetOrderedToObject(true);
        if (mode != 0) SetPlayerOrdered(true);
        return ToUnderlying(OrderResultId::Done);
    }
    if (raft->GetOccupantCount() == 0) {
        if (Job != JobId::Research && Job != JobId::Pray && Job != JobId::Breed) board();
        return ToUnderlying(OrderResultId::Done);
    }
    // The crew comes before the raft: the first unfriendly occupant that can be hurt becomes the
    // attack target, with the raft kept as second target. Only when no occupant qualifies is the
    // raft itself attacked.
    for (BaseObject* o = raft->NextOccupant(nullptr); o; o = raft->NextOccupant(o)) {
        if (o == this || IsFriendly(o) || ComputeDamage(o, 1) == 0) continue;
        ClearTask(true, 0, true, true);
        SetSecondTarget(raft);
        SetAttackTarget(o);
        StartTask(ToUnderlying(TaskCodeId::Attack));
        return ToUnderlying(OrderResultId::Done);
    }
    if (ComputeDamage(raft, 1) != 0) {
        ClearTask(true, 0, true, true);
        SetAttackTarget(raft);
        StartTask(ToUnderlying(TaskCodeId::Attack));
    }
    return ToUnderlying(OrderResultId::Done);
}

// Pointing at a fellow gatherer sends the unit to that one's collect site. Pointing at a structure
// that takes no goods does nothing.
uint8_t StaticObject::OrderGatherAt(BaseObject* target)
{
    const uint8_t category = target->GetCategory();
    if (IsMember(target)) {
        if (target->GetJob() != JobId::Gather) return ToUnderlying(OrderResultId::Done);
        const HexCoord site = target->GetCollectSite();
        OrderMoveTo(HexPos(site.col, site.row), 0, false);
        return ToUnderlying(OrderResultId::Done);
    }
    const HexPos there = target->HexPosition;
    if (category == ObjectCategory::Nest || category == ObjectCategory::Altar) {
        // Eggs belong to the Nest, gold and bone to the Altar. A unit carrying an egg to an Altar
        // therefore only walks there and keeps its load.
        const bool carries = category == ObjectCategory::Nest ? IsEggItem(CarriedItem) : IsGoldOrBoneItem(CarriedItem);
        if (carries) {
            ClearTask(true, 0, true, true);
            HeadForDropOff(target);
        } else {
            OrderMoveTo(there, 0, false);
        }
        HandOverRaft();
        return ToUnderlying(OrderResultId::Done);
    }
    if (category == ObjectCategory::Carver) {
        ClearTask(true, 0, true, true);
        if (IsMaterialItem(CarriedItem)) {
            HeadForDropOff(target);
        } else {
            // A pickaxe is fetched there first.
            SetWantedItem(ToUnderlying(ItemKind::Pickaxe));
            TaskCode = ToUnderlying(TaskCodeId::FetchWantedItem);
            SetSecondTarget(target);
            SetActivity(ToUnderlying(ActivityId::UseSecondTarget));
        }
        HandOverRaft();
        return ToUnderlying(OrderResultId::Done);
    }
    if (IsStructure(target)) return ToUnderlying(OrderResultId::Done);
    OrderMoveTo(there, 0, false);
    HandOverRaft();
    return ToUnderlying(OrderResultId::Done);
}

// Pointing at a fellow builder joins the work that one is doing; if its target is neither under
// construction nor a signpost, the old task stays.
uint8_t StaticObject::OrderBuildAtObject(BaseObject* target)
{
    const uint8_t category = target->GetCategory();
    const HexPos there = target->HexPosition;
    if (IsMember(target)) {
        if (target->GetJob() != JobId::Build) return ToUnderlying(OrderResultId::Done);
        BaseObject* site = target->GetTarget();
        if (site && site->GetState(false) == ObjectState::UnderConstruction) {
            ClearTask(true, 0, true, true);
            // The builder is passed here, not the site, and the flag is false; where the target is
            // the site itself, JoinConstruction gets true.
            JoinConstruction(target, false);
            HandOverRaft();
        } else if (site && site->Type == ObjectTypeId::Signpost) {
            ClearTask(true, 0, true, true);
            JoinPlannedSite(target);
            HandOverRaft();
        }
        return ToUnderlying(OrderResultId::Done);
    }
    if (category == ObjectCategory::Carver) {
        SetSecondTarget(target);
        SetDestination(there.col, there.row, there.level);
        StartTask(ToUnderlying(TaskCodeId::DeliverToConstruction));
        SetActivity(ToUnderlying(ActivityId::UseSecondTarget));
        return ToUnderlying(OrderResultId::Done);
    }
    if (IsStructure(target)) {
        // These three are left alone without clearing the task. Damaged ones of the unit's own
        // side do not come this far, as the repair row in OrderActOn takes them.
        if (category == ObjectCategory::Altar || category == ObjectCategory::TotemPole || category == ObjectCategory::Temple) return ToUnderlying(OrderResultId::Done);
        ClearTask(true, 0, true, true);
        HandOverRaft();
        // When there is nothing OrderRepair will take on, the builder still walks to the building.
        if (!OrderRepair(target)) OrderMoveTo(there, 0, false);
        return ToUnderlying(OrderResultId::Done);
    }
    OrderMoveTo(there, 0, false);
    HandOverRaft();
    return ToUnderlying(OrderResultId::Done);
}

// Dousing runs as an attack with water. A unit with a full bucket goes straight to the fire;
// another fetches one first, with the burning object already kept as its attack target.
void StaticObject::OrderDouse(BaseObject* target)
{
    const HexPos there = target->HexPosition;
    if (CarriedItem == ItemKind::WaterBucket) {
        SetDestination(there.col, there.row, there.level);
        SetAttackTarget(target);
        SetActivity(ToUnderlying(ActivityId::Attack));
        return;
    }
    // The cistern comes from the burning object's own second target. Without a WaterCistern there,
    // the unit's task stays untouched, though OrderActOn still answers Done.
    BaseObject* cistern = target->GetSecondTarget();
    if (!cistern || cistern->Type != ObjectTypeId::WaterCistern) return;
    SetSecondTarget(cistern);
    SetDestination(cistern->HexPosition.col, cistern->HexPosition.row, cistern->HexPosition.level);
    SetAttackTarget(target);
    SetActivity(ToUnderlying(ActivityId::UseSecondTarget));
    SetWantedItem(ToUnderlying(ItemKind::WaterBucket));
}
