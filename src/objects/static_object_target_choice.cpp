// Combat awareness: a fighter looks over the map sectors around it, scores
// every foe it could take on, keeps or changes its attack target, and weighs
// its side's strength against the enemy's; an outnumbered mobile object runs
// toward its tribe's campfire and calls its friends for help. Game thread
// only; the one random draw is the direction of a flight without a campfire.
#include "core/game_random.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/liquid_type.h"
#include "map/sector_reach.h"
#include "map/sector_walk.h"
#include "objects/activity_id.h"
#include "objects/footprint_bound.h"
#include "objects/item_kind.h"
#include "objects/job_id.h"
#include "objects/object_category.h"
#include "objects/object_type_id.h"
#include "objects/static_object.h"
#include "objects/task_code_id.h"

namespace {

constexpr int32_t kNoScore = -1000000;
constexpr int32_t kUselessScore = -1500;
constexpr int32_t kInReachBonus = 100000;
constexpr int32_t kValuedBonus = 200000;

bool IsFlyerClass(uint8_t moveClass) { return moveClass == 16 || moveClass == 15; }

bool StandsInDeepSea(BaseObject& o)
{
    const HexMap* map = GetHexMap();
    const HexCell* cell = map ? map->GetCell(o.HexPosition.col, o.HexPosition.row) : nullptr;
    return cell && cell->Liquid() == LiquidType::Sea && cell->LiquidLevel() - cell->Height() >= kSharkDepth;
}

// The target value as the signed figure it is stored as (-100..100).
int32_t TargetValueOf(BaseObject& o) { return int8_t(o.GetTargetValue()); }

// A positive attack rating, else 0.
int32_t StrengthOf(BaseObject& o)
{
    const int32_t rating = int8_t(o.GetAttackRating());
    return rating > 0 ? rating : 0;
}

// Both wander directions cleared: no flight under way.
void StopFleeing(BaseObject& o)
{
    o.SetWanderDirection(HexDirection::Of(kNoDirection, 0, 1).Packed());
    o.SetWanderTurn(HexDirection::Of(kNoDirection, 0, 1).Packed());
}

bool IsFleeing(BaseObject& o) { return o.GetWanderDirection().Dir() <= 5; }

}  // namespace

int32_t StaticObject::ScoreTarget(BaseObject& target, int32_t damage)
{
    int32_t score = TargetValueOf(target);
    if (score > 0) score = score * damage + kValuedBonus;
    int32_t distance = target.DistanceToCell3D(HexPosition.col, HexPosition.row, HexPosition.level);
    if (IsInAttackRange(&target, 0)) score += kInReachBonus;
    else distance *= 5;
    return score - 2 * distance;
}

bool StaticObject::BeyondSentryReach(BaseObject& target)
{
    if (Job != JobId::Sentry) return false;
    const HexPos post = GetPostPosition();
    return target.DistanceToCell3D(post.col, post.row, post.level) > GetAttackRange() + kSentryChase;
}

void StaticObject::ChooseNextTask()
{
    // Gates: objects that cannot or must not look for a fight now.
    if (IsGarrisoned() && !IsOnStructure()) return;
    if (IsOnStructure() && TaskTarget && TaskTarget->HexPosition.col == HexPosition.col &&
        TaskTarget->HexPosition.row == HexPosition.row) {
        SetAttackTarget(nullptr);
        return;
    }
    if (IsInside()) return;
    if (BaseObject* vehicle = GetVehicle(); vehicle && vehicle->Type == ObjectTypeId::Pterodactyl) return;
    if (IsPlayerOrdered()) return;
    if (!HasStatusFlag(kStTaskFlag28) && Job != JobId::Guard && Job != JobId::Sentry && Job != JobId::Hunt) return;
    if (Type == ObjectTypeId::Shark && AttackCooldown != 0) return;

    // The alert of a hit or a call for help is used up here.
    const bool alerted = HasStatusFlag(kStTaskFlag28);
    SetStatusFlag(kStNeedsNewTask | kStTaskFlag28, false);
    UpdateSiegeByte();
    if (Activity == ActivityId::AttackCell) return;
    const bool human = !IsComputerControlled();
    if (IsBucketItem(CarriedItem) && human) return;

    BaseObject* const entryTarget = AttackTarget;
    BaseObject* const answer = SecondLink;
    int32_t bestScore = kNoScore;
    BaseObject* best = nullptr;
    int32_t friendly = StrengthOf(*this);
    int32_t enemy = 0;
    const bool special = IsSpecialStructureType(Type);

    // Whether an object is there to be fought at all, as a held target and
    // as a candidate alike: someone's, not lost, not turned to stone, not
    // dead or wrecked, and seen where sight matters (a human player's
    // special structures strike only what their tribe has seen).
    auto standsToFight = [&](BaseObject& c) {
        if (c.GetOwner() < 0 || c.IsLost(false) || c.IsPetrified()) return false;
        if (human && special && !IsFootprintExploredByOwner(&c)) return false;
        return c.GetDamage() < int32_t(c.GetStrength(false)) * 10;
    };
    // A held target counts only while it is still a foe: one that stands to
    // be fought and is not friendly (an alliance made since makes it so).
    auto holdsFoe = [&] { return AttackTarget && standsToFight(*AttackTarget) && !IsFriendly(AttackTarget); };

    // The current target sets the score a new one must beat.
    if (holdsFoe()) {
        if (BeyondSentryReach(*AttackTarget)) {
            SetAttackTarget(nullptr);
            return;
        }
        if (TargetValueOf(*AttackTarget) > -100) {
            const int32_t damage = ComputeDamage(AttackTarget, 1);
            bestScore = damage == 0 ? kUselessScore : ScoreTarget(*AttackTarget, damage);
        }
    }

    // Told to answer a raft: its first passenger worth a blow.
    if (answer && answer->Type == ObjectTypeId::Raft) {
        for (BaseObject* rider = answer->NextOccupant(nullptr); rider; rider = answer->NextOccupant(rider)) {
            if (IsFriendly(rider) || ShouldAvoidTarget(rider) || ComputeDamage(rider, 1) == 0) continue;
            SetAttackTarget(rider);
            if (!AttackTarget) return;
            if ((TaskCode == TaskCodeId::Move || TaskCode == TaskCodeId::DeliverToConstruction) && !GetAssignedObject()) return;
            SetActivity(ToUnderlying(ActivityId::Attack));
            return;
        }
    }

    const uint8_t moveClass = GetMovementClass();
    const int32_t reach = GetThrowRange();
    const int32_t range = GetAttackRange();
    const bool melee = range <= 1;
    const bool siege = Type == ObjectTypeId::Catapult || Type == ObjectTypeId::JavelinThrower || Type == ObjectTypeId::RockIdol;
    // No object is nearer than its hex's steps less (its footprint radius -
    // 1), and every object beyond reach is left out before anything else is
    // asked of it: the hexes and sectors farther than reach + the widest
    // footprint's extra are passed over on their position alone.
    const int32_t extra = WidestFootprintRadius() - 1;
    const int32_t within = reach + (extra > 0 ? extra : 0);
    auto consider = [&](BaseObject* c, bool isAnswer) {
        if (!c || c == this || Owner < 0) return;
        if (!isAnswer && HexDistance(c->HexPosition.col, c->HexPosition.row, HexPosition.col, HexPosition.row) > within)
            return;
        const int32_t away = c->DistanceToCell3D(HexPosition.col, HexPosition.row, HexPosition.level);
        if (!isAnswer && away > reach) return;
        // The tests up to the friend test only leave the object out, so the
        // dear one, whether to avoid it, comes last.
        if (!standsToFight(*c)) return;
        const uint8_t theirClass = c->GetMovementClass();
        if (moveClass == 14 &&
            (c->GetVehicle() || (c->IsComputerControlled() && c->GetItem() == ItemKind::SpearAndShield) || !StandsInDeepSea(*c)))
            return;
        if (moveClass == 16 && !IsFlyerClass(theirClass)) return;
        if (Owner == 0 && (!c->IsAnimateObject() || c->GetCategory() == ObjectCategory::Carver)) return;
        if (!human && ShouldAvoidTarget(c)) return;
        if (IsFriendly(c)) {
            friendly += StrengthOf(*c);
            return;
        }
        enemy += StrengthOf(*c);

        if (siege && IsFlyerClass(theirClass)) return;
        if (melee && moveClass != 16 && (theirClass == 16 || c->IsEnraged())) return;
        if (TargetValueOf(*c) < -99) return;
        const int32_t damage = ComputeDamage(c, 1);
        if (damage == 0 || BeyondSentryReach(*c)) return;
        int32_t score = TargetValueOf(*c);
        if (score > 0) score = score * damage + kValuedBonus;
        int32_t distance = away;
        if (IsInAttackRange(c, 0)) {
            score += kInReachBonus;
        } else {
            if (c->Type == ObjectTypeId::Shark) return;
            if (Job == JobId::Guard && !(range == 1 && IsInAttackRange(c, -3))) return;
            distance *= 5;
        }
        score -= 2 * distance;
        // Foes already swarmed by more attackers than they have strength
        // are worth less.
        const int32_t load = c->GetAttackerLoad();
        const int32_t strength = c->GetStrength(false);
        if (load > 10 && strength < load) score -= 100 * (load - strength);
        if (score > kUselessScore && score > bestScore) {
            bestScore = score;
            best = c;
        }
    };

    consider(answer, true);
    SecondLink = nullptr;
    if (HexMap* map = GetHexMap()) {
        const int32_t radius = reach / 4 + 1;
        const int32_t col = HexPosition.col;
        const int32_t row = HexPosition.row;
        // Most objects met are beyond reach, told by their position alone.
        ForEachInSectorsAround(*map, col, row, radius, within, [&](BaseObject* c) {
            if (c != answer) consider(c, false);
        });
    }

    if (best) {
        const bool keepsItsTask = human && !alerted &&
                                  (GetDestination().col != HexPosition.col || GetDestination().row != HexPosition.row) &&
                                  TaskCode != TaskCodeId::None && !IsOnStructure();
        if (!keepsItsTask && (CarriedItem < ItemKind::Wood || CarriedItem == ItemKind::MagicStone)) {
            if (alerted && best == answer) ClearTask(false, 0, true, true);
            SetAttackTarget(best);
        }
    }
    // A new foe is taken on; so is the one an idle object holds already (a
    // guard armed for distance walks back to its post with the foe it took
    // on the way, and would stand there under its blows). An idle object
    // lets go of a held target that is no longer a foe instead of striking
    // it; one on its way or in a fight is left to what it is doing.
    const bool idle = Activity == ActivityId::None;
    if (AttackTarget && AttackTarget == entryTarget && idle && !holdsFoe()) {
        SetAttackTarget(nullptr);
    } else if (AttackTarget && (AttackTarget != entryTarget || idle)) {
        SetActivity(ToUnderlying(ActivityId::Attack));
        SetRaftCrew(false);
    }
    const bool outnumbered = enemy > friendly && !AttackTarget;

    // Flight and calls for help, for mobile objects only.
    if (!IsAnimateObject()) return;
    if (HasStrengthBonus()) {
        if (IsFleeing(*this)) StopFleeing(*this);
        if (friendly <= enemy) CallForHelp(AttackTarget);
        return;
    }
    if (!outnumbered) StopFleeing(*this);
    if (IsFleeing(*this)) {
        CallForHelp(AttackTarget);
        return;
    }
    if (moveClass > 6 && outnumbered) {
        HexDirection away;
        if (BaseObject* campfire = FindOwnBuilding(ToUnderlying(ObjectCategory::Campfire))) {
            const WorldPoint from{campfire->WorldPosition.x, campfire->WorldPosition.y};
            away = from.DirectionTo(WorldPosition.x, WorldPosition.y).Rotate(3);
        } else {
            away = HexDirection::Of(GameRandom(0, 5));
        }
        SetWanderDirection(HexDirection::Of(away.dir, 0, 1).Packed());
        SetActivity(ToUnderlying(ActivityId::Wander));
        CallForHelp(AttackTarget);
    } else if (friendly <= enemy) {
        CallForHelp(AttackTarget);
    }
}
