// The strike at the key frame: a javelin volley, an idol's strike, a
// projectile launched, a melee hit or work on a hex, then the recovery half
// or the next work stroke; and the release of a shot loaded in a catapult,
// aimed ahead of a moving target and scattered.
#include <cmath>

#include "core/game_random.h"
#include "core/shared_predicates.h"
#include "map/hex_item_id.h"
#include "objects/activity_id.h"
#include "objects/item_kind.h"
#include "objects/object_category.h"
#include "objects/object_context.h"
#include "objects/object_map_access.h"
#include "objects/object_map_edits.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"
#include "objects/static_object_steps.h"
#include "world/gamestate.h"
#include "world/religion_id.h"
#include "world/sound_id.h"
#include "world/sound_link.h"
#include "world/tribe.h"

namespace {


// What one call of StrikeAtKeyFrame needs to know, read once by ContextOf before the blow changes
// anything. The helpers below take it instead of asking the object again, so a blow that alters
// the object's task or item does not change the course of the same strike.
struct StrikeContext {
    const ItemKindRecord* item;
    BaseObject* target;  // a valid target: set and not pending
    // Set while the work countdown is not 0: the strike is then one of a series of work strokes.
    bool strokes;
    bool onHex;
    // The frame RecoveryEnded leaves the object in: 0 when it has nothing to strike, else the
    // carried item's CarryPose.
    uint8_t restFrame;
};

StrikeContext ContextOf(StaticObject& o)
{
    const ObjectType* type = o.TypeRecord();
    static const ItemKindRecord kNone{};
    StrikeContext c{};
    // Without a type record, or with an item outside the table, the zeroed record stands in, so
    // item is never null and HitTime, Ranged and the flags read as 0.
    c.item = type && o.CarriedItem < kItemKindCount ? &type->ItemKinds[o.CarriedItem] : &kNone;
    BaseObject* attack = o.GetAttackTarget();
    c.target = attack && !o.IsAttackPending() ? attack : nullptr;
    c.strokes = o.GetWorkCountdown() != 0;
    c.onHex = o.GetActivity() == ActivityId::AttackCell;
    // This tests attack and not c.target: a target that is still pending cannot be hit, yet it
    // keeps the object in its carrying pose.
    c.restFrame = (!attack && !c.strokes && !c.onHex) ? 0 : c.item->CarryPose;
    return c;
}

void SetActionBoth(StaticObject& o, uint8_t action)
{
    o.SetActionState(action);
    o.SetAction(action);
}

// Ends the recovery half: counters cleared, frames running forward again, no action, the resting
// frame shown. While work strokes remain, the next Strike is set up at once, so the work goes on
// without a new order.
void RecoveryEnded(StaticObject& o, const StrikeContext& c)
{
    o.ActionRepeats = 0;
    o.ActionTicks = 0;
    o.FrameStep = 1;
    SetActionBoth(o, ToUnderlying(ObjectState::None));
    o.Frame = c.restFrame;
    if (c.strokes) {
        if (o.GetState(false) != ObjectState::Strike) o.Frame = 0;
        SetActionBoth(o, ToUnderlying(ObjectState::Strike));
        o.ActionRepeats = 1;
    }
}

// Plays the impact sound at the given hex if the object is on screen, then does the stroke. Its
// result becomes the return value of StrikeAtKeyFrame.
bool WorkStroke(StaticObject& o, int32_t col, int32_t row)
{
    if (ststep::OnScreen(o)) GetSoundLink().PlayImpactSound(&o, nullptr, col, row, 1);
    return o.PerformWorkStroke();
}

// The launch offset of the carried item for a direction; zero offsets for a
// step record without a valid direction.
WorldPos LaunchPoint(StaticObject& o)
{
    const ObjectType* type = o.TypeRecord();
    const uint8_t dir = o.GetStep().Dir();
    WorldPos p = o.WorldPosition;
    if (type && dir < kFacingCount && o.CarriedItem < kItemKindCount) {
        p.x += type->LaunchOffsetX[o.CarriedItem][dir] * kWorldLevel;
        p.y += type->LaunchOffsetY[o.CarriedItem][dir] * kWorldLevel;
        p.z += type->LaunchOffsetZ[o.CarriedItem][dir] * kWorldLevel;
    }
    return p;
}

// The step record of a projectile flying from `from` away from `toward`
// reversed: the direction from the aim point to the launch point, turned.
HexDirection FlightStep(int32_t aimX, int32_t aimY, const WorldPos& from, int levelStep)
{
    HexDirection d = WorldPoint{aimX, aimY}.DirectionTo(from.x, from.y);
    // Half a turn is three of the six directions, so 1 becomes 4 and 4 becomes (4 + 3) % 6 = 1. A
    // value outside 0..5 is no direction and stays as it is.
    if (d.Dir() < 6) d.SetDir((d.Dir() + 3) % 6);
    d.SetLevelStep(levelStep);
    return d;
}

// Creates the projectile at the launch point and hands it all it needs for its flight: owner,
// target, power, burning or poison, step and destination. HomeOnTarget comes last, once these are
// set. With no game state or no object created, the strike simply launches nothing.
void LaunchProjectile(StaticObject& o, const StrikeContext& c)
{
    const WorldPos p = LaunchPoint(o);
    const ObjectType* type = o.TypeRecord();
    int32_t projectile = type && o.CarriedItem < kItemKindCount ? type->ProjectileTypes[o.CarriedItem] : 0;
    if (o.CarriedItem == ItemKind::Fetish) {
        // A Fetish throws the bolt of its bearer's religion; a bearer with no
        // tribe throws nothing.
        const Tribe* tribe = ststep::TribeOf(o.GetLastOwner());
        if (!tribe) return;
        static constexpr ObjectTypeId kBolts[] = {ObjectTypeId::Fireball, ObjectTypeId::SmallSmoke166,
                                                  ObjectTypeId::BallLightning};
        const int32_t religion = tribe->GetReligion();
        // The religion indexes kBolts, so it is checked first.
        if (!IsTribeReligion(religion)) return;
        projectile = ToUnderlying(kBolts[religion]);
    }
    Gamestate* state = GetGamestate();
    BaseObject* shot = state ? state->CreateObject(projectile, -1, p, false) : nullptr;
    if (!shot) return;
    shot->SetLastOwner(o.GetLastOwner());

    // Projectile 111 flies along the bearer's own step. With a target the step points at it, and
    // the level step is 1, -1 or 0 as the target stands higher than, lower than or level with the
    // launch point. Without one it points at the centre of the destination hex, with level step 0.
    auto stepRecord = [&] {
        if (projectile == 111) return o.GetStep();
        if (c.target) {
            const WorldPos t = c.target->WorldPosition;
            return FlightStep(t.x, t.y, p, t.z > p.z ? 1 : (t.z < p.z ? -1 : 0));
        }
        const HexPos goal = o.GetDestination();
        const WorldPos centre = ststep::HexCentre(goal.col, goal.row, 0);
        return FlightStep(centre.x, centre.y, p, 0);
    };
    // In practice the shot gets its target, power and step, but none of the burning or poison of
    // the other branch.
    if (o.IsPractising()) {
        if (c.target) {
            shot->SetAttackTarget(c.target);
            shot->Power = o.ComputeDamage(c.target, 0);
            shot->SetStep(stepRecord().Packed());
        }
        shot->SetPractising(true);
    } else {
        if (c.target) shot->SetAttackTarget(c.target);
        // The mark has to be set before the burning test below, which reads it: tar close by is
        // what lets a shot of this kind burn.
        if (c.item->ArmourRule == 1) o.SetStrikeMark(o.IsNearTar() ? 1 : 0);
        if (c.target) shot->Power = o.ComputeDamage(c.target, 0);
        // Fire goes before the poison supply: a shot set burning takes no dose from poison near
        // its bearer. IsNearPoison looks through the objects around, so it is asked only for items
        // with Flag18.
        if (projectile == 153 || o.GetStrikeMark() != 0) shot->SetBurning(true);
        else if (c.item->Flag18 && o.IsNearPoison()) shot->AddPoison(1);
        // Separate from the choice above, so a burning shot can also carry this dose, which is the
        // bearer's Spirit.
        if (projectile == 166 || o.IsPoisoned()) shot->AddPoison(o.GetSpirit());
        if (c.target) shot->SetAttackTarget(c.target);
        shot->SetStep(stepRecord().Packed());
    }
    if (c.onHex) {
        const HexPos goal = o.GetDestination();
        shot->SetDestination(goal.col, goal.row, goal.level);
    }
    if (projectile == 114 || projectile == 115) shot->SetItem(o.CarriedItem);
    shot->LinkedObject = &o;
    shot->HomeOnTarget();
}

// The later dose rules replace the earlier ones rather than add to them: a poisoned fighter with
// Spirit 5 and a Flag22 item gives 5, not 6, and practice always brings it down to 0. The caller
// makes sure that c.target is set.
void MeleeHit(StaticObject& o, const StrikeContext& c)
{
    const int32_t damage = o.ComputeDamage(c.target, 0);
    int32_t dose = c.item->Flag22 ? 1 : 0;
    if (o.IsPoisoned()) dose = o.GetSpirit();
    if (o.IsPractising()) dose = 0;
    c.target->TakeDamage(damage, &o, 0, dose);
}

// One try at breaking what stands on the destination hex. A failed try changes nothing and keeps
// the task, so a later strike can try again.
void HexWork(StaticObject& o)
{
    HexMap* map = GetHexMap();
    const HexPos at = o.GetDestination();
    HexCell* cell = map ? map->GetCell(at.col, at.row) : nullptr;
    // The computed damage serves as a chance in percent: with 30, a draw of 30 gets through and 31
    // fails. The draw is made even if the cell turns out to be missing.
    if (o.ComputeDamage(nullptr, 3) < GameRandom(1, 100)) {
        if (cell && cell->Item() == HexItemId::Wall && ststep::OnScreen(o)) GetSoundLink().PlayVoice(ToUnderlying(SoundId::DamageChopWood), nullptr);
        return;
    }
    // A cell can only have come from a map, so past this point map is not null and may be
    // dereferenced.
    if (!cell) {
        o.ClearTask(false, 0, true, true);
        return;
    }
    if (cell->Item() == HexItemId::Blocker) {
        ststep::SmashBlocker(o, at.col, at.row);
        o.ClearTask(false, 0, true, true);
        return;
    }
    // An item with no amount left, or one that cannot be chopped, is taken off whole by setting
    // item 0, where placing is allowed. The walls around are then checked again.
    if (cell->ItemAmount() == 0 || (HexMap::ItemRecord(cell->Item()).ItemFlags & kHexItemChoppable) == 0) {
        if (ststep::OnScreen(o)) GetSoundLink().PlayVoice(ToUnderlying(SoundId::DamageChopWood), nullptr);
        if (objmap::CanPlaceItem(*map, 0, at.col, at.row)) objmap::SetItem(*map, at.col, at.row, 0, 0, -1);
        o.CheckWallsNearDestination();
        return;
    }
    if (ststep::OnScreen(o)) GetSoundLink().PlayVoice(ToUnderlying(SoundId::TreeFall), nullptr);
    // A choppable item goes through ChopItem instead of being overwritten, and the task ends with
    // it.
    objmap::ChopItem(*map, at.col, at.row, 0);
    o.ClearTask(false, 0, true, true);
}

// Decides how the object leaves the forward half of its strike. Items with a HitTime get here on a
// call whose tick is not that of the blow, the others straight after their blow. Only the last
// path can return true, through WorkStroke.
bool EndOfStrikeHalf(StaticObject& o, const StrikeContext& c)
{
    if (c.item->HitTime != 0) {
        if (o.CarriedItem == ItemKind::Boomerang) {
            if (!c.target && !c.onHex) {
                // A boomerang with nothing to hit comes back.
                o.SetAttackCooldown(3);
                o.ActionRepeats = 1;
                o.ActionTicks = 0;
                // Running the frames backward makes the next StrikeAtKeyFrame see a FrameStep
                // below 1 and finish through RecoveryEnded.
                o.FrameStep = -1;
            } else {
                o.ActionRepeats = 0;
                o.ActionTicks = 0;
            }
        } else {
            RecoveryEnded(o, c);
        }
        return false;
    }
    // These have no backward half: they go straight to the resting frame. A kObjStruck flag found
    // here is cleared before the state is worked out anew.
    if (o.Type == ObjectTypeId::TRex || o.CarriedItem == ItemKind::SpearAndShield) {
        o.ActionRepeats = 0;
        o.ActionTicks = 0;
        o.FrameStep = 1;
        SetActionBoth(o, ToUnderlying(ObjectState::None));
        o.Frame = c.restFrame;
        if (o.HasObjectFlag(kObjStruck)) {
            o.SetObjectFlag(kObjStruck, false);
            o.GetState(true);
        }
        return false;
    }
    if (IsBucketItem(o.CarriedItem) || o.CarriedItem == ItemKind::MagicStone) {
        // Spent by the strike.
        o.SetItem(0);
        o.ClearTask(false, 0, true, true);
        // Not c.restFrame, which was taken from the item just used up.
        o.Frame = 0;
        o.ActionRepeats = 0;
        o.ActionTicks = 0;
        o.FrameStep = 1;
        SetActionBoth(o, ToUnderlying(ObjectState::None));
        return false;
    }
    // The usual recovery: the frames run backward until the next call ends it in RecoveryEnded. A
    // work stroke counts now, at the turn, and sounds at the destination hex.
    o.ActionRepeats = 1;
    o.ActionTicks = 0;
    o.FrameStep = -1;
    if (!c.strokes) return false;
    const HexPos goal = o.GetDestination();
    return WorkStroke(o, goal.col, goal.row);
}

}  // namespace

// Called at the key frame in both halves of the strike. With the frames running forward it lands
// the blow or ends the half; with them running backward it ends the recovery. True can come only
// from a work stroke.
bool StaticObject::StrikeAtKeyFrame()
{
    const StrikeContext c = ContextOf(*this);
    if (FrameStep < 1) {
        RecoveryEnded(*this, c);
        return false;
    }
    // With a HitTime of 3, the call at tick 3 lands the blow and a call at any other tick ends the
    // half. A HitTime of 0 does both in one call.
    if (c.item->HitTime != 0 && ActionTicks != c.item->HitTime) return EndOfStrikeHalf(*this, c);

    // These two strike by their own methods, whether or not the context holds a target or a hex.
    if (Type == ObjectTypeId::JavelinThrower) FireJavelinVolley();
    else if (GetCategory() == ObjectCategory::RockIdol) PerformIdolStrike();
    else if (c.target || c.onHex) {
        // A ranged item serves for targets and hexes alike. In close combat a target goes before
        // the hex, and HexWork is left out while work strokes are counted, since WorkStroke does
        // that work.
        if (c.item->Ranged) LaunchProjectile(*this, c);
        else if (c.target) MeleeHit(*this, c);
        else if (!c.strokes) HexWork(*this);
    }
    if (c.item->HitTime == 0) return EndOfStrikeHalf(*this, c);
    return c.strokes ? WorkStroke(*this, HexPosition.col, HexPosition.row) : false;
}

// ---- the catapult release ----

namespace {

bool ValidPosition(const HexMap& map, const HexPos& at) { return map.IsInside(at.col, at.row, at.level); }

// n random steps of the aim point; the first step off the map ends them,
// its draw already made.
void Scatter(const HexMap& map, HexPos& aim, int32_t steps)
{
    // A count of 0 or less, which the callers' sums can give, leaves the aim exact and draws
    // nothing.
    for (int32_t i = 0; i < steps; ++i) {
        const int dir = GameRandom(0, 5);
        const HexCoord next = NeighbourOf(aim.col, aim.row, dir);
        const HexPos candidate(next.col, next.row, aim.level);
        if (!ValidPosition(map, candidate)) return;
        aim = candidate;
    }
}

}  // namespace

// Runs on the shot itself; the catapult is its LinkedObject. The shot is first put down as an
// object of the map at its raised position, then the aim is chosen, scattered and launched at.
void StaticObject::ReleaseFromCatapult()
{
    BaseObject* catapult = LinkedObject;
    HexMap* map = GetHexMap();
    const ObjectTypeTable* table = GetObjectTypeTable();
    if (!catapult || !map) return;

    const int32_t lift = table ? table->HeldObjectOffsets[0][0][2] : 0;
    SetWorldPosition(WorldPosition.x, WorldPosition.y, WorldPosition.z + lift);
    const HexPos near = WorldPosition.ToHexPos();
    // World heights hold 1024 units to a level, so a z of 3500 gives level 3.
    SetDestination(near.col, near.row, WorldPosition.z >> 10);
    const HexPos goal = GetDestination();
    SetStation(goal.col, goal.row, goal.level);
    PlaceFootprint(true, false);

    BaseObject* attack = catapult->GetAttackTarget();
    BaseObject* target = attack && !catapult->IsAttackPending() ? attack : nullptr;
    const HexPos from = catapult->HexPosition;
    HexPos aim;
    // An ordered hex goes before a target object, and is aimed at without any lead.
    if (target || catapult->GetActivity() == ActivityId::AttackCell) {
        if (catapult->GetActivity() == ActivityId::AttackCell) {
            aim = catapult->GetDestination();
        } else {
            aim = target->HexPosition;
            if (target->IsStepping()) {
                // Aim ahead of a moving target, at most a map's width ahead.
                const double vx = target->GetVelocityX(), vy = target->GetVelocityY();
                const double speed = std::sqrt(vx * vx + vy * vy);
                const int32_t distance = HexDistance(HexPosition.col, HexPosition.row, aim.col, aim.row);
                // The lead in hexes grows with speed and distance: speed 500 over 20 hexes gives
                // 10000 / 2500 = 4. A slow or near target, say 100 over 10, gives 0 and is raised
                // to 1.
                int64_t lead = int64_t(speed * distance) / 2500;
                if (lead < 1) lead = 1;
                if (lead > map->width) lead = map->width;
                const HexDirection heading = target->GetStep();
                for (int64_t i = 0; i < lead; ++i) {
                    if (heading.Dir() < 6) {
                        const HexCoord next = NeighbourOf(aim.col, aim.row, heading.Dir());
                        aim = HexPos(next.col, next.row, aim.level + kStoreyHeight * heading.levelStep);
                    }
                    // Tested after the step, so that a target coming toward the catapult does not
                    // draw the aim onto or past it.
                    if (HexDistance(from.col, from.row, aim.col, aim.row) <= 2) break;
                }
            }
        }
        // One random step for every 6 hexes, less one for each threshold the roll is at or under.
        // At 18 hexes a draw of 5 gives 3 - 1 = 2 steps at level 0; at level 3 the roll is 2 and
        // gives 3 - 2 = 1. The two negative thresholds come within reach only at higher levels.
        const int32_t roll = GameRandom(1, 10) - GetTech19Level();
        const int32_t steps = HexDistance(from.col, from.row, aim.col, aim.row) / 6 - (roll <= 6) - (roll <= 2) -
                              (roll <= -2) - (roll <= -6);
        Scatter(*map, aim, steps);
    } else {
        // With nothing to aim at, the shot goes up to 15 hexes the way the catapult faces,
        // stopping at the last hex inside the map.
        aim = HexPosition;
        const HexDirection heading = catapult->GetStep();
        const int dir = heading.Dir() < 6 ? heading.Dir() : NormalizeDirection(-1);
        for (int i = 0; i < 15; ++i) {
            const HexCoord next = NeighbourOf(aim.col, aim.row, dir);
            const HexPos candidate(next.col, next.row, aim.level);
            if (!ValidPosition(*map, candidate)) break;
            aim = candidate;
        }
        const int32_t roll = GameRandom(1, 10) - GetTech19Level();
        // Without a target the distance plays no part: 2 steps for a roll above 6, 1 for 3 to 6,
        // none for 2 or less.
        Scatter(*map, aim, 2 - (roll <= 6) - (roll <= 2));
    }
    // The launch takes (column, row, level, elevation in degrees).
    if (!LaunchAt(aim.col, aim.row, aim.level, 45)) TakeDamage(kMaxDamage, nullptr, 0, 0);
    // Reached after a failed launch as well, so the shot stops being carried either way.
    SetCarried(false);
    if (ststep::OnScreen(*this)) GetSoundLink().PlayVoice(ToUnderlying(SoundId::CatFire), nullptr);
}
