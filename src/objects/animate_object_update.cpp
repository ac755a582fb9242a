// The per-tick update of a mobile object, in its fixed order: the base
// update of the stat-bearing object, timed effects, flight, a step in
// progress, and between steps every decision of the tick (job work, the
// activity, the movement decision, building and gathering checks,
// waypoints, facing the enemy, and the start of the next leg). The
// synchronisation trace prints a line after each step that carries a label.
// The activity dispatcher and the handlers that only move the object follow.
#include "core/game_random.h"
#include "core/log.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/movement_cost.h"
#include "objects/activity_id.h"
#include "objects/animate_object.h"
#include "objects/item_kind.h"
#include "objects/job_id.h"
#include "objects/make_way_kind_id.h"
#include "objects/object_category.h"
#include "objects/object_context.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"
#include "objects/order_code_id.h"
#include "objects/static_object_steps.h"
#include "objects/task_code_id.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/sound_id.h"
#include "world/sound_link.h"
#include "world/tribe.h"

namespace {

// Route steps are held in an unsigned byte, so this value is stored as 255. Tests must cast
// RouteStep back to int8_t before comparing, or they would compare 255 with -1 and fail.
constexpr int32_t kNoRoute = -1;

void Trace(AnimateObject& o, const char* format) { SyncTracePoint(format, int(o.Id), int(o.Type)); }

// Compares columns and rows but ignores the level, so an object on a tower top and one at its foot
// count as being in the same cell. Use the HexPos comparison where height matters.
bool SameCell(HexPos a, HexPos b) { return a.col == b.col && a.row == b.row; }

}  // namespace

// Returns false when the base update refuses, in the terrain editor and while the object sinks;
// the other exits return true. The exits for carried, flying and effect objects come before
// FinishUpdate, so those objects print no UpdateEnd line.
bool AnimateObject::Update(bool fullUpdate)
{
    MobileFlags &= ~uint32_t(kMvSpareFlag8);
    if (!StaticObject::Update(fullUpdate)) return false;
    Trace(*this, "OA UpdateStart {%i} %i, Rand %u");
    ststep::TraceStats(*this);
    if (objctx::TerrainEditorOn()) return false;
    // While it sinks out of sight the object does nothing else.
    if (SequenceLength != -1) return false;
    Devour();
    const uint32_t tick = objctx::GameTick();

    // Zero means that no timed effect is running. An effect started at tick 1000 still holds at
    // tick 3000 and ends at 3001. The zombie test is made before ClearEffects, so the death that
    // follows does not depend on what the clearing leaves behind.
    if (EffectStart != 0) {
        if (uint32_t(EffectStart) + 2000 < tick) {
            EffectStart = 0;
            const bool zombie = IsZombie();
            ClearEffects();
            if (zombie) TakeDamage(kMaxDamage, nullptr, 0, 0);
        }
        Trace(*this, "OA Effect{%i} %i, Rand %u");
    }
    if (Type == ObjectTypeId::Tornado && uint32_t(CreationTick) + 750 < tick) TakeDamage(kMaxDamage, nullptr, 0, 0);
    // The effect and lifetime timers above still run for a carried object, but flight, steps and
    // decisions do not.
    if (IsCarried()) return true;
    if (IsInFlight()) {
        const uint8_t category = GetCategory();
        // An effect still in the air more than 200 ticks after its creation is destroyed instead
        // of flown on. The boomerang is exempt and keeps flying.
        if ((category == ObjectCategory::Effect || category == ObjectCategory::Other) && uint32_t(CreationTick) + 200 < tick && Type != ObjectTypeId::Boomerang)
            TakeDamage(kMaxDamage, nullptr, 0, 0);
        else
            UpdateFlight(false);
        Trace(*this, "OA Launch{%i} %i, Rand %u");
        return true;
    }
    // Effects end their tick here. Fire goes on because it spreads through the normal movement
    // code, choosing its next hex in RunActivity.
    if (GetCategory() >= ObjectCategory::Effect && Type != ObjectTypeId::Fire) return true;
    // The staying pose outlived the task that called for it, so state and action are reset
    // together. A petrified object keeps its pose.
    if (ActionState == ObjectState::Staying && !IsStayingVisitTask(TaskCode) && !IsPetrified()) {
        Frame = 0;
        SetActionState(ToUnderlying(ObjectState::None));
        SetAction(ToUnderlying(ObjectState::None));
        Trace(*this, "OA EndSit{%i} %i, Rand %u");
    }
    PrayInTemple();

    bool moved = false;
    // A leg is in progress. After its step the tick counts as a full update, so that an object
    // arriving now decides at once, and moved tells the later stages that it has just been
    // walking.
    if (!IsBetweenSteps()) {
        StepMove();
        moved = true;
        fullUpdate = true;
        // When the raft reaches its destination cell, the remaining occupants get their own
        // station as destination, which leaves them with nowhere to walk. Those already going
        // ashore or leaving keep their destination.
        if (Type == ObjectTypeId::Raft && SameCell(HexPosition, Destination)) {
            for (BaseObject* o = NextOccupant(nullptr); o; o = NextOccupant(o)) {
                if (o == this || o->IsGoingAshore() || o->IsLeavingVehicle()) continue;
                const HexPos at = o->GetStation();
                o->SetDestination(at.col, at.row, at.level);
            }
        }
        Trace(*this, "OA Move{%i} %i, Rand %u");
    }
    if (IsMating()) {
        fullUpdate = true;
        ReplanFlag = 1;
    }
    // The reconsider flag is a request for one full decision and is used up here. Decide sets it
    // on a rider whose vehicle has to move, so the rider thinks again on its next tick.
    if (HasObjectFlag(kObjReconsider) || MakeWayKind == MakeWayKindId::Scared || NeedsNewTask()) {
        fullUpdate = true;
        SetObjectFlag(kObjReconsider, false);
    }
    // Decide marks a vehicle as steered when a rider wants to go on; the mark is taken off a raft
    // once no rider is moving.
    if (Type == ObjectTypeId::Raft && IsSteeredByRider() && MovingRiders == 0) SetSteeredByRider(false);
    // An object still inside a leg stops here. The code below relies on it standing at a station.
    if (!IsBetweenSteps()) return FinishUpdate();

    Trace(*this, "OA StationStart{%i} %i, Rand %u");
    StandingCheck();
    if (StaysInStructure()) {
        EndStay(fullUpdate);
    } else if (ActionState != ObjectState::SubmergedOrElderly) {
        // The task is consumed on the tick that starts the animation, so the arming begins only
        // once. The full update is switched off as well, which keeps the job work and the
        // dispatcher from treating this as a tick for new decisions.
        if (TaskCode == TaskCodeId::ArmCatapult) {
            // The catapult arms: the loading animation plays forward.
            SetActionState(ToUnderlying(ObjectState::CatapultArming));
            SetAction(ToUnderlying(ObjectState::CatapultArming));
            ActionRepeats = 1;
            ActionTicks = 0;
            FrameStep = 1;
            Frame = 0;
            fullUpdate = false;
            TaskCode = ToUnderlying(TaskCodeId::None);
        }
        // A burning structure (a raft) goes on working; a burning creature does not.
        if ((!IsBurning() || IsStructureCategory(GetCategory())) && !IsPetrified()) {
            DoJobWork(fullUpdate);
            Trace(*this, "OA Brain{%i} %i, Rand %u");
        }
        // A watcher that came down inside its tower climbs up again.
        if (TaskTarget && TaskTarget->Type == ObjectTypeId::Tower && IsGarrisoned() && !IsConcealed() && IsOnStructure() &&
            StayStart == 0 && !SameCell(HexPosition, TaskTarget->HexPosition)) {
            // StayStart is still zero here, meaning the stay on top has not begun. The tower's own
            // cell becomes the destination and ActOnTarget takes the watcher to it as if it were
            // arriving for the first time.
            const HexPos tower = TaskTarget->HexPosition;
            SetDestination(tower.col, tower.row, tower.level);
            SetActivity(ToUnderlying(ActivityId::ActOnTarget));
            fullUpdate = true;
        }
    }
    // A fetch asked for during a step waits until the leg is over. The request is cleared before
    // it is checked, so one that cannot be met is dropped and not tried again. The item number is
    // added to the order code, which lets a single code carry both.
    if (moved && !IsGarrisoned() && GetPendingFetch() != 0) {
        const uint8_t item = GetPendingFetch();
        SetPendingFetch(0);
        if (CanFetchItem(item)) OrderAt(ToUnderlying(OrderCodeId::FetchItemFlag) + item, -1, -1);
    }

    // FallStep is called first, and when it reports a fall the decisions of this tick are skipped.
    if (!FallStep() && ActionState != ObjectState::SubmergedOrElderly && !IsPetrified()) {
        if (ActionState != ObjectState::TakeAndPut && ActionTicks == 0 && CanCarryWorkItem()) {
            // An item the job has no use for is put down beside the object.
            BeginPutDown();
        } else {
            Decide(fullUpdate, moved);
        }
        // A watcher on its tower keeps the place it stands on as its post.
        if (IsOnTowerTopVisit() && !StandsOnTowerTop())
            SetPostPosition(HexPosition.col, HexPosition.row, HexPosition.level);
    }
    // No new leg was started, so the object stands for this tick. StepOffTowerTop only sets a
    // destination; the walk itself begins on a later tick.
    if (IsBetweenSteps()) {
        StepOffTowerTop();
        EndStandingTick(moved);
    } else {
        Trace(*this, "OA StationEnd{%i} %i, Rand %u");
    }
    return FinishUpdate();
}

// Common end of a tick that got past the early exits. The pterodactyl passes its packed step to
// the creature linked to it, so both face the same way.
bool AnimateObject::FinishUpdate()
{
    if (Type == ObjectTypeId::Pterodactyl && LinkedObject) LinkedObject->SetStep(StepRecord.Packed());
    Trace(*this, "OA UpdateEnd {%i} %i, Rand %u");
    ststep::TraceStats(*this);
    return true;
}

void AnimateObject::Devour()
{
    BaseObject* prey = AttackTarget;
    // The tick count is tested for equality, so the prey is swallowed at one fixed moment of the
    // strike and not on each tick after it.
    if (!HasObjectFlag(kObjStruck) || !prey || ActionTicks != 2) return;
    if (prey->IsOnScreen()) {
        SoundLink& sound = GetSoundLink();
        // A handle of -1 means that no sound is held. The old loop has to be stopped before its
        // handle is overwritten, since nothing could stop it afterwards.
        if (SoundHandle != -1) {
            sound.StopSound(SoundHandle);
            SoundHandle = -1;
        }
        const ObjectType* type = prey->TypeRecord();
        // The zombie test is on the eater, while the ordinary death sound comes from the type of
        // the prey. Without a type record, or with no sound set, nothing is played.
        const int32_t id = IsZombie() ? ToUnderlying(SoundId::ZombieDeath) : type ? type->SoundIds[kSoundDeath] : ToUnderlying(SoundId::NotSet);
        if (id != SoundId::NotSet) SoundHandle = sound.PlayLoopedSound(id);
    }
    // Swallowed whole: nothing is left of the prey.
    prey->SetObjectFlag(kObjNoRemains | kObjVanishing, true);
    prey->TakeDamage(kMaxDamage, this, 0, 0);
}

void AnimateObject::PrayInTemple()
{
    BaseObject* temple = TaskTarget;
    if (GetState(false) != ObjectState::FetishBearer || !temple || temple->GetCategory() != ObjectCategory::Temple || !IsGarrisoned() || LastOwner < 0)
        return;
    // Mana is paid on every second tick at twice the spirit, which averages one spirit per tick. A
    // spirit of 5 gives 10 mana on one tick and none on the next. Adding the id makes objects with
    // odd and even ids pay on alternate ticks, spreading the income.
    if (((uint32_t(Id) + objctx::GameTick()) & 1u) != 0)
        if (Tribe* tribe = ststep::TribeOf(LastOwner)) tribe->AddMana(2u * GetSpirit());
    // The work phase is set on the ticks without payment too, so the temple does not flicker
    // between phases.
    temple->SetWorkPhase(2);
}

// Sets fire to a plant in the next hex on the way when the object carries a torch. It acts only
// while the object is exactly at its station, so the hex is not judged from the middle of a leg.
void AnimateObject::LightPlantAhead()
{
    if (CarriedItem != ItemKind::Torch || HexPosition != GetStation()) return;
    HexMap* map = GetHexMap();
    if (!map) return;
    const HexDirection d = HexPosition.StepDirectionTo(Destination.col, Destination.row, Destination.level);
    // A direction outside 0 to 5 points at no neighbour, as when the object is already where it is
    // going.
    if (d.dir < 0 || d.dir > 5) return;
    HexPos ahead = HexPosition;
    ahead.Step(d);
    const HexCell* cell = map->GetCell(ahead.col, ahead.row);
    if (!cell || cell->Burning()) return;
    const HexItemRecord& item = HexMap::ItemRecord(cell->Item());
    // Choppable plants are spared; only those that cannot be cut down are burned.
    if (item.ItemClass == kPlantClass && (item.ItemFlags & kHexItemChoppable) == 0)
        map->IgniteHex(ahead.col, ahead.row, true);
}

// StayStart separates this from the case in Update where the watcher has yet to climb up. The
// position is not checked here, so callers pair this with StandsOnTowerTop.
bool AnimateObject::IsOnTowerTopVisit()
{
    return TaskTarget && TaskTarget->Type == ObjectTypeId::Tower && IsGarrisoned() && !IsConcealed() && IsOnStructure() &&
           StayStart != 0;
}

// The level must match exactly: the tower's level plus one storey height for each storey of its
// type. It does not check that the target is a tower; the callers do that through
// IsOnTowerTopVisit.
bool AnimateObject::StandsOnTowerTop()
{
    const ObjectType* type = TaskTarget ? TaskTarget->TypeRecord() : nullptr;
    if (!type) return false;
    const HexPos at = TaskTarget->HexPosition;
    return HexPosition == HexPos(at.col, at.row, at.level + kStoreyHeight * type->HeightStoreys);
}

// Moves a watcher from the tower's centre hex to a neighbour on the same level. Directions are
// tried from 0 to 5 and the first passable one wins; if none is passable it stays in the centre.
void AnimateObject::StepOffTowerTop()
{
    if (!IsOnTowerTopVisit() || !StandsOnTowerTop()) return;
    HexMap* map = GetHexMap();
    if (!map) return;
    for (int d = 0; d <= 5; ++d) {
        HexPos next;
        next.SetNeighbour(HexPosition.col, HexPosition.row, HexPosition.level, d);
        if (GetMoveCost(*map, next, GetMovementClass(), Type, HexPosition, false, false, -1, false, IsOnStructure(),
                        false) == IMPASSABLE)
            continue;
        SetDestination(next.col, next.row, next.level);
        SetPostPosition(next.col, next.row, next.level);
        // With a foe in hand the activity is left alone, since switching to Move would break off
        // the attack.
        if (!AttackTarget) SetActivity(ToUnderlying(ActivityId::Move));
        return;
    }
}

// Harms an object that stands where its movement class could not go, for instance after the ground
// changed under it. Classes up to 6, wrecks and riders are exempt.
void AnimateObject::StandingCheck()
{
    const uint8_t moveClass = GetMovementClass();
    HexMap* map = GetHexMap();
    if (!map || moveClass <= 6 || GetState(false) == ObjectState::Wrecked || Vehicle) return;
    // The cost is asked for the object's own hex, entered from itself, which tests the ground it
    // stands on and not a step.
    if (GetMoveCost(*map, HexPosition, moveClass, Type, HexPosition, false, false, -1, false, false, false) !=
        IMPASSABLE)
        return;
    const ObjectType* type = TypeRecord();
    // Types with a footprint radius of 2 lose a point on each such tick, whatever the depth of the
    // liquid.
    if (type && type->FootprintRadius == 2) {
        AddDamage(1);
        return;
    }
    // Types that have frames for the submerged state can go under, so they do not drown here.
    if (ActionState == ObjectState::SubmergedOrElderly || (type && type->Animations[IdIndex(ObjectState::SubmergedOrElderly)].Frames != 0)) return;
    const HexCell* cell = map->GetCell(HexPosition.col, HexPosition.row);
    // No liquid and white fog both give -1, which an object at level 0 or above cannot be under.
    // Otherwise it drowns once its top is level with the surface: at level 10 with a body height
    // of 20 a liquid level of 30 hurts it, 29 does not.
    const int32_t liquid = cell && cell->Liquid() != LiquidType::None && cell->Liquid() != LiquidType::WhiteFog ? cell->LiquidLevel() : -1;
    if (HexPosition.level + (type ? type->BodyHeight : 0) <= liquid) {
        ClearTask(false, 0, true, true);
        AddDamage(1);
    }
}

// Runs the activity first because it may change the destination, then tests for arrival. An object
// that has not arrived only moves; one that has goes through thinking, building, gathering and
// waypoints, and the first three end the tick's decision when they apply.
void AnimateObject::Decide(bool fullUpdate, bool moved)
{
    // An object just walking to a distant cell, with no target, skips its activity until it gets
    // there. Making way for others brings it in early, but only on a full update.
    if (SameCell(HexPosition, Destination) || TaskTarget || AttackTarget || Activity == ActivityId::AttackCell ||
        (fullUpdate && MakeWayKind != MakeWayKindId::None))
        RunActivity(fullUpdate);
    if (IsRaftCrew() && fullUpdate && !Vehicle && DistanceToCell(Destination.col, Destination.row) <= 1)
        BoardNearbyRaft();
    bool arrived = false;
    // States above FetishBearer count as arrived even away from the destination, which keeps an
    // object busy with an action from starting a leg.
    if (ActionState > ObjectState::FetishBearer) {
        arrived = true;
    } else if (HexPosition == Destination && !(fullUpdate && MakeWayKind != MakeWayKindId::None) &&
               GetStepBack(AttackTarget) == NoPosition()) {
        // A ranged fighter that must step back from its foe has not arrived.
        arrived = true;
    }
    if (!arrived) {
        // A rider that has just been moved does not start a leg of its own; it asks the vehicle to
        // go on.
        if (moved && Vehicle) {
            if (fullUpdate) SetObjectFlag(kObjReconsider, true);
            Vehicle->SetSteeredByRider(true);
        } else {
            // On a tower visit the watcher moves only on the top.
            if (!IsOnTowerTopVisit() || StandsOnTowerTop()) DecideMovement(fullUpdate);
            // A new leg follows directly on the last one, so the action is set again from the
            // current state.
            if (!IsBetweenSteps() && moved) SetAction(ActionState);
            LightPlantAhead();
        }
        Trace(*this, "OA Pray{%i} %i, Rand %u");
        return;
    }
    if (fullUpdate && IsStayingVisitTask(TaskCode)) {
        ThinkCheck();
        Trace(*this, "OA ThinkCheck{%i} %i, Rand %u");
        return;
    }
    // A column of -1 marks an empty site, here and for the gathering site below.
    if (fullUpdate && BuildType != 0 && ActionState == ObjectState::None && BuildSite.col != -1) {
        DoBuild();
        Trace(*this, "OA BuildCheck{%i} %i, Rand %u");
        return;
    }
    if (CollectSite.col != -1 && ActionState == ObjectState::None) {
        DoCollect();
        Trace(*this, "OA CollectCheck{%i} %i, Rand %u");
        return;
    }
    // An object can come this far because of its state alone, so the cell is checked again before
    // a waypoint is counted as reached.
    if (!SameCell(HexPosition, Destination)) return;
    RouteStep = uint8_t(kNoRoute);
    if (Job == JobId::Scout) IdleCountdown = 0;
    // With waypoints A, B and C, reaching A raises the index to 1 and sends the object to B. After
    // C the next slot is empty; a patrol's list becomes C, B, A and it heads for B, while other
    // jobs drop the list.
    if (WaypointIndex >= 0 && WaypointIndex < kWaypointCount && SameCell(HexPosition, Waypoints[WaypointIndex])) {
        ++WaypointIndex;
        if (WaypointIndex < kWaypointCount && Waypoints[WaypointIndex] != NoPosition()) {
            const HexPos w = Waypoints[WaypointIndex];
            SetDestination(w.col, w.row, w.level);
            if (Job == JobId::Sentry) SetPostPosition(Destination.col, Destination.row, Destination.level);
        } else if (Job == JobId::Sentry || Job == JobId::Guard) {
            // A patrol walks its waypoints back and forth.
            ReverseWaypoints();
            // Slot 0 now holds the hex it is standing on, so the walk back starts at slot 1.
            WaypointIndex = 1;
            const HexPos w = Waypoints[1];
            SetDestination(w.col, w.row, w.level);
            SetPostPosition(Destination.col, Destination.row, Destination.level);
        } else {
            ClearWaypoints();
        }
    }
    // Unlike the check above, this needs no full update, but it waits until the work countdown has
    // run out.
    if (BuildSite.col != -1 && ActionState != ObjectState::TakeAndPut && GetWorkCountdown() == 0) {
        DoBuild();
        Trace(*this, "OA BuildCheck2{%i} %i, Rand %u");
    }
}

// Prepares a standing object for its next leg: turns it towards its foe, clears the leg and
// anchors it where it is.
void AnimateObject::EndStandingTick(bool moved)
{
    if (moved && ActionState == ObjectState::None) Frame = 0;
    if (!IsPetrified() && (AttackTarget || Activity == ActivityId::AttackCell)) {
        const uint8_t state = GetState(false);
        if (state == ObjectState::Strike || state == ObjectState::Striking || state == ObjectState::TRexArmed) {
            const HexPos aim = AttackTarget ? AttackTarget->HexPosition : Destination;
            // The direction is measured from the target to the object, then turned by three of the
            // six sides to face the target. An object lying in direction 1 from its foe ends up
            // facing direction 4.
            const WorldPoint from = HexCoord{aim.col, aim.row}.ToWorld();
            HexDirection d = from.DirectionTo(WorldPosition.x, WorldPosition.y);
            if (d.dir >= 0 && d.dir <= 5) d = d.Rotate(3);
            d.levelStep = aim.level > HexPosition.level ? 1 : aim.level < HexPosition.level ? -1 : 0;
            // The object looks up or down only if the height difference is at least 36 levels per
            // hex of distance. At two hexes a difference of 71 counts as level and 72 does not.
            if (std::abs(aim.level - HexPosition.level) <
                36 * HexDistance(aim.col, aim.row, HexPosition.col, HexPosition.row))
                d.levelStep = 0;
            SetStep(d.Packed());
        }
    }
    // Time, anchor and leg start are reset together, so that the next leg is measured from this
    // place and this tick.
    LegDirection = NoStepDirection();
    LegTime = 0;
    Anchor = WorldPosition;
    SetAnimationStart(objctx::DisplayClock());
    LegStart = int32_t(objctx::GameTick());
    // A vehicle of this movement class has just stopped, so the riders found in its own and the
    // surrounding sectors end their station with it.
    if (moved && GetMovementClass() == 13) {
        // Riders are collected first: ending a station moves them between
        // sector lists, which must not happen under a running walk.
        std::vector<BaseObject*> riders;
        if (HexMap* map = GetHexMap()) {
            for (int32_t dx = -1; dx <= 1; ++dx)
                for (int32_t dy = -1; dy <= 1; ++dy)
                    for (BaseObject* o = map->NextObjectInSector(nullptr, HexPosition.col, HexPosition.row, dx, dy);
                         o; o = map->NextObjectInSector(o, HexPosition.col, HexPosition.row, dx, dy))
                        if (o->GetVehicle() == this) riders.push_back(o);
        }
        for (BaseObject* rider : riders) rider->EndStation(false);
    }
    Trace(*this, "OA StationEnd{%i} %i, Rand %u");
}

// ---- The activity dispatcher and the movement activities --------------------

void AnimateObject::RunActivity(bool fullUpdate)
{
    // Fire tries one random neighbour per pass and stays put if it is impassable. The number is
    // drawn before the map is looked at, so the terrain does not change how many random numbers
    // are used.
    if (Type == ObjectTypeId::Fire) {
        const int32_t d = GameRandom(0, 5);
        HexPos next = HexPosition;
        next.Step(HexDirection::Of(d, 0, 1));
        HexMap* map = GetHexMap();
        if (map && GetMoveCost(*map, next, 10, ToUnderlying(ObjectTypeId::Fire), HexPosition, false, true, 0, false, false, false) != IMPASSABLE) {
            SetDestination(next.col, next.row, next.level);
            SetActivity(ToUnderlying(ActivityId::Move));
        }
        return;
    }
    // From Strike upwards an action is being played and must not be interrupted. An armed catapult
    // is let through because it has to be able to fire or lower its arm.
    if (ActionState >= ObjectState::Strike && ActionState != ObjectState::CatapultArming) return;
    if (Type == ObjectTypeId::Catapult && ActionState == ObjectState::CatapultArming && GetStrikeFrameFlag() && Activity != ActivityId::Attack && Activity != ActivityId::AttackCell) {
        // Armed with no target any more: the throwing arm comes down empty.
        LowerCatapultArm(20);
        return;
    }
    // The move order is done once the dispatcher runs with it, and the object stops counting as
    // ordered by the player.
    if (TaskCode == TaskCodeId::Move) {
        TaskCode = ToUnderlying(TaskCodeId::None);
        SetPlayerOrdered(false);
    }
    if (Vehicle && Vehicle->Type == ObjectTypeId::Pterodactyl) return;
    if (IsBurning() && !IsStructureCategory(GetCategory())) {
        // A burning creature loses what it carries, except a fetish or a shield weapon. Only items
        // numbered above the fetish can end up on the ground, and only if the hex accepts them;
        // otherwise the item is lost.
        if (CarriedItem != ItemKind::None && CarriedItem != ItemKind::Fetish && !IsShieldWeaponItem(CarriedItem)) {
            HexMap* map = GetHexMap();
            if (CarriedItem > ItemKind::Fetish && map && map->CanPlaceItem(CarriedItem, HexPosition.col, HexPosition.row))
                map->SetItem(HexPos(HexPosition.col, HexPosition.row, 0), CarriedItem, -1);
            SetItem(0);
        }
        ActIdle();
        return;
    }
    if (IsComputerControlled()) {
        if (Type == ObjectTypeId::Raft) SeekRaftCrew();
        // A computer's sentry armed for distance or for defence stands guard.
        if (Job == JobId::Warrior && !IsGarrisoned() &&
            (IsRangedWeaponItem(CarriedItem) || CarriedItem == ItemKind::Torch || IsShieldWeaponItem(CarriedItem) ||
             IsFetishItem(CarriedItem))) {
            // The old task is cleared before the job changes, so the new sentry does not go on
            // with a warrior's target.
            ClearTask(false, 0, true, true);
            SetJob(ToUnderlying(JobId::Sentry));
        }
    }
    switch (ActivityId(Activity)) {
    case ActivityId::Move: ActMove(); break;
    case ActivityId::ActOnTarget: ActOnTarget(); break;
    case ActivityId::UseSecondTarget: ActUseSecondTarget(); break;
    case ActivityId::GoToConstruction: ActGoToConstruction(); break;
    case ActivityId::Follow: ActFollow(); break;
    case ActivityId::GoToSecondTarget: ActGoToSecondTarget(); break;
    case ActivityId::Attack: ActAttack(); break;
    case ActivityId::AttackCell: ActAttackCell(); break;
    case ActivityId::Wander: ActWander(); break;
    default:
        // A drop that fails ends the pass before ActIdle can give the pterodactyl something else
        // to do.
        if (Type == ObjectTypeId::Pterodactyl && TaskCode == TaskCodeId::DropCarried && !DropWhatIsCarried()) return;
        if (fullUpdate) ActIdle();
        break;
    }
}

void AnimateObject::ActMove()
{
    // While waypoints remain the activity stays Move, because Decide supplies the next
    // destination.
    if (HexPosition == Destination && Waypoints[0] == NoPosition()) SetActivity(ToUnderlying(ActivityId::None));
    if (Type == ObjectTypeId::Pterodactyl) PickUpFromHex();
}

// Lets a pterodactyl that is not run by the computer and carries nothing take a material, an egg
// or a bucket from the hex it is over.
void AnimateObject::PickUpFromHex()
{
    if (IsComputerControlled() || CarriedItem != ItemKind::None || LinkedObject) return;
    HexMap* map = GetHexMap();
    const HexCell* cell = map ? map->GetCell(HexPosition.col, HexPosition.row) : nullptr;
    if (!cell) return;
    const int32_t item = cell->Item();
    if (!IsMaterialItem(item) && !IsEggItem(item) && !IsBucketItem(item)) return;
    // It has to be down at ground height; flying over the item is not enough.
    if (HexPosition.level != int32_t(cell->Height())) return;
    ClearTask(false, 0, true, true);
    SetItem(uint8_t(item));
    const int32_t col = HexPosition.col, row = HexPosition.row;
    if (map->CanPlaceItem(0, col, row)) map->SetItem(HexPos(col, row, 0), 0, -1);
    RemoveTakenItem(item, col, row, HexPosition.level);
    // Making its own hex the destination stops it there with the item.
    SetDestination(col, row, HexPosition.level);
    StartTask(ToUnderlying(TaskCodeId::Move));
}

// Sends an empty, idle raft towards someone who could man it. A raft with an occupant, a route or
// a distant destination is left alone.
void AnimateObject::SeekRaftCrew()
{
    if (NextOccupant(nullptr) || int8_t(RouteStep) != kNoRoute || !SameCell(HexPosition, Destination)) return;
    SetJob(ToUnderlying(JobId::RaftFetching));
    const Gamestate* state = GetGamestate();
    PlayerObjectList* list =
        state && LastOwner >= 0 && LastOwner < kPlayerSlots ? state->GetPlayerList(LastOwner) : nullptr;
    // Crews and hunters first, carvers (which can mend the raft) last; the
    // first of equal scores wins.
    BaseObject* best = nullptr;
    int32_t bestScore = 1000000;
    for (BaseObject* o = list ? list->Next(nullptr) : nullptr; o; o = list->Next(o)) {
        if (o == this || o->GetVehicle()) continue;
        const bool carver = o->GetCategory() == ObjectCategory::Carver;
        const int32_t job = o->GetJob();
        if (!carver && !o->IsRaftCrew() && job != JobId::Hunt && job != JobId::Scout) continue;
        // The lowest score wins. A hunter at distance 130 scores 30 and beats a crew member at 40,
        // while a carver at distance 10 scores 1010 and is chosen only if no one else is
        // reasonably near.
        const int32_t score = DistanceTo(o) - (job == JobId::Hunt ? 100 : 0) + (carver ? 1000 : 0);
        if (score < bestScore) {
            bestScore = score;
            best = o;
        }
    }
    if (best) OrderMoveTo(best->HexPosition, 0, false);
}

void AnimateObject::ActFollow()
{
    if (!TaskTarget) {
        SetActivity(ToUnderlying(ActivityId::None));
        return;
    }
    // The target's position is read again only when no route is being walked, so a moving target
    // does not upset the route on each pass.
    if (int8_t(RouteStep) == kNoRoute) {
        const HexPos at = TaskTarget->HexPosition;
        SetDestination(at.col, at.row, at.level);
    }
}

void AnimateObject::ActGoToSecondTarget()
{
    if (!SecondTarget) {
        SetActivity(ToUnderlying(ActivityId::None));
        return;
    }
    // Here the destination is refreshed on each pass, even in the middle of a route.
    const HexPos at = SecondTarget->HexPosition;
    SetDestination(at.col, at.row, at.level);
}

void AnimateObject::ActAttackCell()
{
    // Standing on the target cell ends the attack as well, since the object does not strike the
    // hex under it.
    if (Destination == NoPosition() || HexPosition == Destination) {
        SetActivity(ToUnderlying(ActivityId::None));
        return;
    }
    int32_t reach = GetAttackRange();
    // A stunted plant can be struck from one hex further.
    if (reach == 1) {
        const HexMap* map = GetHexMap();
        const HexCell* cell = map ? map->GetCell(Destination.col, Destination.row) : nullptr;
        if (cell) {
            const HexItemRecord& item = HexMap::ItemRecord(cell->Item());
            if (item.ItemClass == kPlantClass && item.ItemRadius > 1 && item.ItemSpread == 0) reach = 2;
        }
    }
    // Out of reach, the destination is kept and the movement decision brings the object closer.
    if (DistanceToCell(Destination.col, Destination.row) > reach) return;
    Strike();
}

// Reverses only the used part of the list, so empty slots stay at the end: A, B, C, empty becomes
// C, B, A, empty. With no waypoints last stays -1 and nothing is swapped.
void AnimateObject::ReverseWaypoints()
{
    int32_t last = -1;
    for (int32_t i = kWaypointCount - 1; i >= 0; --i)
        if (Waypoints[i] != NoPosition()) {
            last = i;
            break;
        }
    for (int32_t i = 0, j = last; i < j; ++i, --j) std::swap(Waypoints[i], Waypoints[j]);
    for (int32_t i = last + 1; i < kWaypointCount; ++i) Waypoints[i] = NoPosition();
}

bool AnimateObject::DropWhatIsCarried()
{
    ClearTask(false, 0, true, true);
    IdleCountdown = 220;
    HexMap* map = GetHexMap();
    if (LinkedObject) {
        BaseObject* creature = LinkedObject;
        const HexPos at = creature->HexPosition;
        // The position is checked before GetCell, whose result is used below without a null test.
        if (!map || !map->ContainsCoord(at.col, at.row) || at.level < 0 || at.level > 1022) return false;
        // The links are cut only after the launch succeeds; on failure the creature stays
        // attached.
        if (!creature->LaunchAt(at.col, at.row, map->GetCell(at.col, at.row)->Height(), -90)) return false;
        creature->SetVehicle(nullptr, false);
        LinkedObject = nullptr;
        return true;
    }
    if (CarriedItem == ItemKind::None) return true;
    return DropCarriedItemFrom(WorldPosition);
}

// Turns the carried item into a falling object. The carrier's own item is cleared last, so a
// failure on the way does not lose it.
bool AnimateObject::DropCarriedItemFrom(const WorldPos& from)
{
    HexMap* map = GetHexMap();
    const uint8_t item = CarriedItem;
    const int32_t type = IsStoneItem(item) ? 114 : IsBucketItem(item) ? 115 : 116;
    Gamestate* state = GetGamestate();
    // A drop that cannot be made leaves the item with the pterodactyl; it
    // tries again on a later tick.
    BaseObject* drop = state ? state->CreateObject(type, -1, from, false) : nullptr;
    if (!drop) return false;
    drop->SetItem(item);
    drop->SetLastOwner(LastOwner);
    const HexPos at = from.ToHexPos();
    // World height is 1024 units per level, so a z of 20480 gives level 20. Destination, station
    // and world position are set to the same place, so the new object has no leg to walk before
    // its launch.
    drop->SetDestination(at.col, at.row, from.z >> 10);
    drop->SetStation(at.col, at.row, from.z >> 10);
    drop->SetWorldPosition(from.x, from.y, from.z);
    drop->SetLegTime(0);
    drop->Anchor = drop->WorldPosition;
    drop->SetAnimationStart(objctx::DisplayClock());
    drop->SetLegStart(int32_t(objctx::GameTick()));
    const HexCell* ground = map ? map->GetCell(HexPosition.col, HexPosition.row) : nullptr;
    // Over a missing cell the ground counts as level 0. If the launch fails the new object is
    // hidden and the carrier keeps the item, so it does not show up twice.
    if (!drop->LaunchAt(HexPosition.col, HexPosition.row, ground ? ground->Height() : 0, 270)) {
        drop->SetObjectFlag(kObjHidden, true);
        return false;
    }
    SetItem(0);
    return true;
}
