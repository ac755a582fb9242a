// Job work: once per tick the standing work an object's job, task and type
// call for. Armed units and carriers choose their next task, sentries and
// guards keep to their posts, researchers add research at a campfire,
// worshippers add mana, breeders look for partners and nests, a bee hive
// sends out a swarm and a rock idol turns.
#include "core/game_random.h"
#include "objects/activity_id.h"
#include "objects/animate_object.h"
#include "objects/item_kind.h"
#include "objects/job_id.h"
#include "objects/make_way_kind_id.h"
#include "objects/object_category.h"
#include "objects/object_context.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"
#include "objects/static_object_steps.h"
#include "objects/task_code_id.h"
#include "world/gamestate.h"
#include "world/sound_id.h"
#include "world/sound_link.h"
#include "world/technology_table.h"
#include "world/tribe.h"

namespace {

// Only these three tasks hold job work up while a route is awaited; with another task a pending
// request does not stop it. DoJobWork tests this again after Reconsider, which skips the test for
// unarmed, empty-handed objects and does not run on every tick.
bool RouteInFlight(StaticObject& o)
{
    const uint8_t task = o.GetTaskCode();
    return (o.IsWaitingForRoute() || o.IsRouteRequestPending()) && (task == TaskCodeId::Move || task == TaskCodeId::Attack || task == TaskCodeId::DeliverToConstruction);
}

// A passenger already getting off no longer counts as aboard, so its post stops following the
// vehicle.
bool CarriedOnward(StaticObject& o) { return o.IsGoingAshore() || o.IsLeavingVehicle(); }

// Faces the target: its hex direction, with a level step only when the level
// gap is at least a storey per hex of distance.
void Face(StaticObject& o, BaseObject& target)
{
    const HexPos a = o.HexPosition;
    const HexPos b = target.HexPosition;
    HexDirection d = HexCoord{a.col, a.row}.DirectionTo(b.col, b.row);
    const int32_t gap = b.level - a.level;
    const int32_t distance = HexDistance(a.col, a.row, b.col, b.row);
    // Two storeys over two hexes give a level step of 1 or -1, over three hexes 0. At distance 0
    // the threshold is 0 and even a zero gap passes, so the inner sign test has to yield 0 for
    // equal levels.
    d.SetLevelStep((gap < 0 ? -gap : gap) >= kStoreyHeight * distance ? (gap > 0 ? 1 : (gap < 0 ? -1 : 0)) : 0);
    o.SetStep(d.Packed());
}

void EndWork(StaticObject& o)
{
    // ClearTask resets the action only for a staying visit or a running work countdown, so both
    // action fields are reset here in every case.
    o.ClearTask(0, 0, 1, 1);
    o.SetActionState(ToUnderlying(ObjectState::None));
    o.SetAction(ToUnderlying(ObjectState::None));
}

void KeepSentryPost(StaticObject& o)
{
    const HexPos post = o.GetPostPosition();
    if (o.GetAttackTarget() || o.GetActivity() == ActivityId::AttackCell) {
        const HexPos goal = o.GetDestination();
        // The leash runs from the destination to the post, not from where the sentry stands: a
        // chase is dropped as soon as its goal lies too far out.
        if (HexDistance(goal.col, goal.row, post.col, post.row) <= o.GetAttackRange() + kSentryChase) return;
    }
    o.SetAttackTarget(nullptr);
    if (o.DistanceToCell(post.col, post.row) == 0) return;
    BaseObject* vehicle = o.GetVehicle();
    if (!vehicle || CarriedOnward(o)) {
        const HexPos goal = o.GetDestination();
        if (goal.col != post.col || goal.row != post.row) o.SetDestination(post.col, post.row, post.level);
        if (o.GetTaskCode() != TaskCodeId::Move) o.SetActivity(ToUnderlying(ActivityId::Move));
    } else if (!(post == vehicle->HexPosition)) {
        // Aboard, the post moves with the vehicle, so the sentry is not sent back to the hex where
        // it boarded.
        o.SetPostPosition(vehicle->HexPosition.col, vehicle->HexPosition.row, vehicle->HexPosition.level);
    }
}

void KeepGuardPost(StaticObject& o)
{
    const HexPos post = o.GetPostPosition();
    BaseObject* vehicle = o.GetVehicle();
    if (vehicle && !CarriedOnward(o)) {
        o.SetPostPosition(vehicle->HexPosition.col, vehicle->HexPosition.row, vehicle->HexPosition.level);
        return;
    }
    if (o.IsWaitingForRoute()) return;
    const HexPos goal = o.GetDestination();
    if (o.GetTaskCode() == TaskCodeId::Move && goal.col == o.HexPosition.col && goal.row == o.HexPosition.row) return;
    // A guard with range 1 may leave its post to reach its target; one with a longer range is sent
    // back even while it has a target.
    if (o.GetAttackRange() == 1 && o.GetAttackTarget()) return;
    if (post.col != goal.col || post.row != goal.row) o.SetDestination(post.col, post.row, post.level);
    if (o.GetActivity() != ActivityId::Move) o.SetActivity(ToUnderlying(ActivityId::Move));
}

// Task re-decision and the posts of hunters, sentries and guards; false when
// the job work ends for this tick.
bool Reconsider(StaticObject& o)
{
    const ObjectType* type = o.TypeRecord();
    const uint8_t item = o.GetItem();
    const uint8_t armed =
        uint8_t((type && item < kItemKindCount ? type->ItemKinds[item].MaxDamage : 0) + o.GetTech10Level());
    // Answers true, so an unarmed, empty-handed object skips the task choice and the posts but
    // still does the rest of its job work. Carrying anything is enough to go on, even with no
    // damage.
    if (armed == 0 && o.CarriedItem == ItemKind::None) return true;
    // Computer-controlled objects choose afresh on each pass; others only when idle, on a
    // structure or flagged, so a player's busy unit keeps its activity.
    if (o.IsComputerControlled() || o.GetActivity() == ActivityId::None || o.IsOnStructure() || o.GetTaskFlag28()) o.ChooseNextTask();
    if (RouteInFlight(o)) return false;

    // Targets, post and job are read after ChooseNextTask, so the post rules below judge the task
    // just chosen.
    const bool freeHands = !o.GetTarget() && !o.GetSecondTarget();
    const HexPos post = o.GetPostPosition();
    const int32_t job = o.GetJob();
    if (job == JobId::Hunt) {
        BaseObject* vehicle = o.GetVehicle();
        if (freeHands && !o.GetAttackTarget() && o.GetAssignedObject() && o.DistanceToCell(post.col, post.row) != 0 &&
            vehicle && !CarriedOnward(o))
            o.SetPostPosition(vehicle->HexPosition.col, vehicle->HexPosition.row, vehicle->HexPosition.level);
    }
    if (job == JobId::Sentry && o.GetMakeWayKind() != MakeWayKindId::Scared && freeHands) KeepSentryPost(o);
    if (job == JobId::Guard && o.GetMakeWayKind() != MakeWayKindId::Scared && freeHands && o.GetActivity() != ActivityId::AttackCell &&
        o.GetTaskCode() != TaskCodeId::Attack && !(o.GetAttackTarget() && o.GetAssignedObject()) &&
        o.DistanceToCell(post.col, post.row) != 0)
        KeepGuardPost(o);
    return true;
}

void Research(StaticObject& o)
{
    BaseObject* campfire = o.GetTarget();
    if (!campfire || campfire->GetState(false) != ObjectState::InUse) {
        EndWork(o);
        return;
    }
    Face(o, *campfire);
    const int32_t player = o.GetLastOwner();
    Tribe* tribe = ststep::TribeOf(player);
    Gamestate* state = GetGamestate();
    if (!tribe || !state || !state->technology) return;
    TechnologyTable& techs = *state->technology;
    const int32_t tech = tribe->GetCurrentResearch();
    // A result above zero means there is more to do; completion is handled only at zero or below.
    if (tribe->AddResearch(tech, o.GetSmarts(false)) > 0) return;
    if (!techs.IsOwnedByOwnerOf(&o, tech)) {
        if (player == state->localPlayer) GetSoundLink().PlaySound(ToUnderlying(SoundId::BuildFinish));
        techs.CompleteResearch(&o);
        return;
    }
    // Another researcher finished it first: the tribe moves on.
    int32_t next = 0;
    const int32_t marked = tribe->GetResearchCategory();
    if (marked >= 0 && marked < 8) next = techs.FirstResearchable(marked, player);
    // A marked category outside 0..7, or one with nothing left to research, falls back to the
    // category after the finished technology's. If that has nothing either, SetResearch receives
    // 0.
    if (next == 0)
        next = techs.FirstResearchable(techs.NextCategory(TechnologyTable::GetCategory(tech), player), player);
    tribe->SetResearch(next);
}

void Pray(StaticObject& o)
{
    BaseObject* shrine = o.GetTarget();
    if (!shrine) {
        EndWork(o);
        return;
    }
    Face(o, *shrine);
    Tribe* tribe = ststep::TribeOf(o.GetLastOwner());
    if (!tribe) return;
    // Mana comes every second tick, staggered by Id: Id 4 adds at tick 7 (sum 11, odd) but not at
    // tick 8. The shrine's work phase is set on both.
    if (((uint32_t(o.Id) + objctx::GameTick()) & 1u) != 0) tribe->AddMana(o.GetSpirit());
    shrine->SetWorkPhase(2);
}

void ReleaseSwarm(StaticObject& hive)
{
    Gamestate* state = GetGamestate();
    // The random number is drawn last, only for a ready hive; testing it earlier would change how
    // many numbers are drawn.
    if (!state || !hive.IsHiveReady() || GameRandom(0, 10) != 0) return;
    const WorldPos at = hive.WorldPosition;
    BaseObject* swarm = state->AllocObject(18, hive.GetLastOwner(), at.x, at.y, at.z, 0, 0, 0, 0);
    if (!swarm) return;
    swarm->SetGarrisoned(true);
    swarm->SetConcealed(false);
    // Set directly: the swarm has no footprint to lift.
    if (swarm->IsAnimateObject()) static_cast<AnimateObject*>(swarm)->MobileFlags |= kMvInside;
    swarm->SetSecondTarget(&hive);
    swarm->SetActivity(ToUnderlying(ActivityId::UseSecondTarget));
    swarm->SetStayStart(int32_t(objctx::GameTick()));
    swarm->LinkedObject = &hive;
    // The link runs both ways. UpdateOccupiedFrame counts a hive with a LinkedObject as occupied.
    hive.LinkedObject = swarm;
    swarm->SetJob(ToUnderlying(JobId::Sentry));
}

}  // namespace

// Order matters: the door frame is refreshed before the early returns for striking, practising and
// flight, and the task is reconsidered before the visit, breeding and type-specific work that
// depends on it.
void StaticObject::DoJobWork(bool reconsider)
{
    if (BaseObject* vehicle = GetVehicle(); vehicle && vehicle->Type == ObjectTypeId::Pterodactyl) return;
    // A building with a door shows it open while nobody is inside.
    if (IsStructureCategory(GetCategory())) UpdateOccupiedFrame(-1);
    if (GetActionState() == ObjectState::Strike || IsPractising() || IsInFlight()) return;

    // Without a request each object reconsiders every eighth tick, spread by Id: Id 3 does so at
    // ticks 5, 13 and 21.
    if ((reconsider || ((objctx::GameTick() + uint32_t(Id)) & 7u) == 0) && !Reconsider(*this)) return;
    if (RouteInFlight(*this)) return;

    // Staying means the visit is under way; a researcher with the same task but another action
    // state falls through.
    if (GetTaskCode() == TaskCodeId::GoToCampfire && GetActionState() == ObjectState::Staying) {
        Research(*this);
        return;
    }
    if (GetTaskCode() == TaskCodeId::GoToTempleOrTotemPole && GetActionState() == ObjectState::Staying) {
        Pray(*this);
        return;
    }
    // Partners and nests are sought only when the caller asks to reconsider, not on the
    // eighth-tick turn above.
    if (!IsPlayerOrdered() && GetTaskCode() != TaskCodeId::Move && reconsider) {
        const uint8_t category = GetCategory();
        if (IsTribeMemberCategory(category) && Type != ObjectTypeId::Saurian) {
            if (GetJob() == JobId::Breed && !GetTarget()) {
                if (!IsGarrisoned() && GetWantedItem() == ItemKind::None) SeekBreedingPair();
                // Tested after the search, so a pair formed just now also ends this tick's work.
                if (IsMating()) return;
            }
        } else if (GetJob() == JobId::Breed && !GetSecondTarget() && !IsGarrisoned() && GetWantedItem() == ItemKind::None) {
            SeekNest();
        }
    }
    if (Type == ObjectTypeId::BeeHive) {
        ReleaseSwarm(*this);
        // A swarm released just now makes the hive count as occupied, so the frame set earlier
        // this tick may be out of date.
        UpdateOccupiedFrame(-1);
    }
    if (Type == ObjectTypeId::RockIdol && !GetAttackTarget() && ((objctx::GameTick() + uint32_t(Id)) & 31u) == 0) {
        // Drawn before the direction is checked, so an idol without a direction uses up a random
        // number too.
        const int32_t turn = GameRandom(-1, 1);
        HexDirection step = GetStep();
        // Adding 6 before the second remainder keeps the result in 0..5: direction 0 turned by -1
        // gives 5, and 5 turned by 1 gives 0.
        if (step.Dir() != kNoDirection) step.dir = int8_t(((step.Dir() + turn) % 6 + 6) % 6);
        SetStep(step.Packed());
    }
}
