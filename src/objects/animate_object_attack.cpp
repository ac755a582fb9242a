// The attack activity: each tick a fighter either closes on its attack
// target or stands and strikes it. Guards, sentries and raft crews keep to
// the limits of their posts; the shark hunts only in deep open sea; the
// pterodactyl seizes a tribe member and carries it off instead of striking.
// Game thread only; no random draw of its own.
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/liquid_type.h"
#include "objects/activity_id.h"
#include "objects/animate_object.h"
#include "objects/item_kind.h"
#include "objects/job_id.h"
#include "objects/object_category.h"
#include "objects/object_context.h"
#include "objects/object_map_access.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"
#include "objects/task_code_id.h"

namespace {

bool SameHex(const HexPos& a, const HexPos& b) { return a == b; }

// Where a shark's prey must stay: not on a raft, in sea at least 18 deep.
bool InDeepSea(BaseObject& target)
{
    if (target.GetVehicle()) return false;
    const HexMap* map = GetHexMap();
    const HexCell* cell = map ? map->GetCell(target.HexPosition.col, target.HexPosition.row) : nullptr;
    return cell && cell->Liquid() == LiquidType::Sea && cell->LiquidLevel() - cell->Height() >= kSharkDepth;
}

// What a seized creature lets fall: materials, eggs, buckets and the magic
// stone; weapons, tools and the Fetish stay in its hands.
bool FallsFromSeizedHands(uint8_t item)
{
    return IsMaterialItem(item) || IsEggItem(item) || IsBucketItem(item) || item == ItemKind::MagicStone;
}

}  // namespace

void AnimateObject::ActAttack()
{
    BaseObject* target = AttackTarget;
    if (!target) {
        SetActivity(ToUnderlying(ActivityId::None));
        return;
    }
    if (Type == ObjectTypeId::Pterodactyl && target->Type != ObjectTypeId::Pterodactyl) {
        SeizeTarget(*target);
        return;
    }
    if (Type == ObjectTypeId::Shark) {
        HuntInSea(*target);
        return;
    }
    if (IsInAttackRange(target, 0)) {
        StrikeStep(*target);
        return;
    }
    if (IsRaftCrew() && !Vehicle) return;
    const HexPos at = target->HexPosition;
    if (SameHex(Destination, at)) return;
    if (Job == JobId::Guard) {
        // A guard leaves its post only for a foe close by, unless it was
        // sent after it or guards something.
        if (!HoldsGuardPost() || (GetAttackRange() == 1 && IsInAttackRange(target, -3)))
            SetDestination(at.col, at.row, at.level);
        return;
    }
    if (Job == JobId::Sentry) {
        const HexPos post = GetPostPosition();
        if (HexDistance(at.col, at.row, post.col, post.row) > kSentryChase) return;
    }
    SetDestination(at.col, at.row, at.level);
}

bool AnimateObject::HoldsGuardPost()
{
    return Job == JobId::Guard && !AssignedObject && TaskCode != TaskCodeId::Attack;
}

HexPos AnimateObject::GetStepBack(BaseObject* foe)
{
    // A guard at its post with a missile weapon never leaves it, and raft
    // crew without a raft wait where they stand: they strike from there,
    // never waiting for a step they will not take.
    if (HoldsGuardPost() && GetAttackRange() != 1) return NoPosition();
    if (IsRaftCrew() && !Vehicle) return NoPosition();
    return GetRetreatPosition(foe);
}

void AnimateObject::StrikeStep(BaseObject& target)
{
    // A ranged fighter with room to fall back does that first.
    if (GetStepBack(&target) != NoPosition()) return;
    // Standing still: its own hex, written without snapping.
    Destination = HexPosition;
    Strike();
    SetAttackPending(false);
}

void AnimateObject::HuntInSea(BaseObject& target)
{
    if (!InDeepSea(target)) {
        SetAttackTarget(nullptr);
        return;
    }
    const HexPos at = target.HexPosition;
    if (const HexMap* map = GetHexMap(); map && DistanceTo(&target) <= 1) {
        const HexPos stand =
            objmap::GetStandLevel(*map, HexPosition.col, HexPosition.row, HexPosition.level, GetMovementClass(), Type,
                                  HexPosition);
        if (HexPosition.level == stand.level) {
            StrikeStep(target);
            return;
        }
    }
    if (!SameHex(Destination, at)) SetDestination(at.col, at.row, at.level);
}

void AnimateObject::SeizeTarget(BaseObject& target)
{
    const HexPos at = target.HexPosition;
    if (HexPosition.col != at.col || HexPosition.row != at.row) {
        SetDestination(at.col, at.row, at.level);
        return;
    }
    if (LinkedObject || CarriedItem != ItemKind::None) {
        // Its claws are full: it gives up and idles.
        ClearTask(false, 0, true, true);
        StartTask(ToUnderlying(TaskCodeId::DropCarried));
        return;
    }
    const uint8_t category = target.GetCategory();
    if (!IsTribeMemberCategory(category)) return;

    // Hover just above the victim's head, dropping any route.
    const ObjectType* victimType = target.TypeRecord();
    const int32_t height = victimType ? victimType->HeightStoreys : 0;
    Destination = HexPos(at.col, at.row, at.level + kStoreyHeight * height);
    RouteStep = 255;
    SetWaitingForRoute(false);
    SetRouteRequestPending(false);
    if (!SameHex(HexPosition, Destination)) return;

    // The victim strikes back once.
    const int32_t damage = IsFriendly(&target) ? 0 : target.ComputeDamage(nullptr, 0);
    if (damage > 0) TakeDamage(damage, nullptr, 0, 0);
    if (Damage < int32_t(GetStrength(false)) * 10) CarryOff(target);

    ClearTask(false, 0, true, true);
    SetDestination(HexPosition.col, HexPosition.row, HexPosition.level);
    StartTask(ToUnderlying(TaskCodeId::Move));
}

void AnimateObject::CarryOff(BaseObject& victim)
{
    LinkedObject = &victim;
    SetAttackTarget(nullptr);
    if (!victim.IsInside()) victim.PlaceFootprint(true, false);
    victim.SetInside(true);
    victim.SetGarrisoned(false);
    victim.SetConcealed(false);
    victim.SetTarget(nullptr);
    victim.SetSecondTarget(nullptr);
    victim.SetActivity(ToUnderlying(ActivityId::None));
    victim.SetOnStructure(false);
    victim.ClearTask(false, 0, true, true);
    // Nothing else may keep pointing at the victim while it is carried.
    victim.Unlink();
    LinkedObject = &victim;
    victim.Deselect();
    victim.ClearTask(false, 0, true, true);

    const HexPos at = victim.HexPosition;
    const uint8_t item = victim.GetItem();
    if (FallsFromSeizedHands(item)) {
        HexMap* map = GetHexMap();
        if (map && map->CanPlaceItem(item, at.col, at.row)) map->SetItem(HexPos(at.col, at.row, 0), item, -1);
        victim.SetItem(0);
    }
    victim.SetStepping(false);
    victim.SetActionState(ToUnderlying(ObjectState::None));
    victim.SetAction(ToUnderlying(ObjectState::None));
    victim.Frame = 0;
    const ObjectType* victimType = victim.TypeRecord();
    if (victimType && victimType->StepSpeed != 0) victim.SetWalkCycleFlag(1);

    const WorldPos centre = HexCoord{at.col, at.row}.ToWorldPos();
    victim.SetWorldPosition(centre.x, centre.y, at.level * kWorldLevel);
    victim.SetLegTime(0);
    victim.Anchor = WorldPosition;
    victim.SetAnimationStart(objctx::DisplayClock());
    victim.SetLegStart(int32_t(objctx::GameTick()));
    victim.SetVehicle(this, 0);
    victim.SetJob(ToUnderlying(JobId::Hunt));
}
