// Homing flights of effects and thrown weapons: they fly straight at their
// target (or destination hex), re-aimed every tick, and act on arrival: a
// bucket spills, a rock bursts, a boomerang or a chain effect strikes and
// may go on, anything else deals its power as damage.
#include "core/game_random.h"
#include "map/hex_geometry.h"
#include "map/hex_item_id.h"
#include "objects/activity_id.h"
#include "objects/animate_object.h"
#include "objects/flight_steps.h"
#include "objects/item_kind.h"
#include "objects/object_context.h"
#include "objects/object_map_access.h"
#include "objects/object_map_edits.h"
#include "objects/object_record.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"
#include "world/sound_id.h"
#include "world/sound_link.h"

namespace {


// The middle of the target's body a little north of it, or the centre of
// the destination hex; the target's hex becomes the destination.
WorldPos TargetPoint(AnimateObject& o)
{
    // While the target exists, each call copies its hex into Destination, so if it is gone on a
    // later tick the flight carries on to the hex where it was last seen.
    if (BaseObject* t = o.GetAttackTarget()) {
        o.Destination = t->HexPosition;
        const ObjectType* type = t->TypeRecord();
        const int32_t storeys = type ? type->HeightStoreys : 0;
        // A storey counts 36864 units and half the body is added: a two-storey target is aimed at
        // 36864 above its own z, one without storeys at its z itself.
        return WorldPos{t->WorldPosition.x, t->WorldPosition.y - 2000, t->WorldPosition.z + storeys * 36864 / 2};
    }
    return flight::CellCentre(o.Destination.col, o.Destination.row, o.Destination.level);
}

// Hex distance plus a storey's worth of level difference per unit.
int32_t ReachTo(const BaseObject& o, const HexPos& at)
{
    const int32_t dl = o.HexPosition.level - at.level;
    // The division drops part storeys, so a level difference smaller than one storey adds nothing
    // to the distance.
    return HexDistance(o.HexPosition.col, o.HexPosition.row, at.col, at.row) + (dl < 0 ? -dl : dl) / kStoreyHeight;
}

// The sectors a strike looks for its next target in, in their fixed order.
template <class Visit>
void ForEachAround(const HexMap& map, const HexPos& at, Visit visit)
{
    // These four sectors come before the 3 x 3 block around the hex. The searches replace their
    // best only for a strictly smaller distance, so this order decides between equally near
    // targets.
    static constexpr int kFirst[4][2] = {{-2, -2}, {-2, -1}, {-2, 0}, {-2, 1}};
    auto sector = [&](int dx, int dy) {
        for (BaseObject* o = map.NextObjectInSector(nullptr, at.col, at.row, dx, dy); o;
             o = map.NextObjectInSector(o, at.col, at.row, dx, dy))
            visit(*o);
    };
    for (const auto& s : kFirst) sector(s[0], s[1]);
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) sector(dx, dy);
}

}  // namespace

void AnimateObject::HomeOnTarget()
{
    HexMap* map = GetHexMap();
    const uint32_t tick = objctx::GameTick();
    // A flight that has just been given a new target has a time to impact of 0. Clearing the
    // velocity keeps the old leg's motion from carrying it off before it is aimed again.
    if (TimeToImpact < 1) VelocityX = VelocityY = VelocityZ = 0;
    // Each call covers 16 ticks of velocity. The products are taken in 64 bits and clamped to the
    // world, so a fast object cannot wrap around.
    const WorldPos next = ClampToLoadableWorld(WorldPosition.x + 16 * int64_t(VelocityX), WorldPosition.y + 16 * int64_t(VelocityY),
                                               WorldPosition.z + 16 * int64_t(VelocityZ));
    SetWorldPosition(next.x, next.y, next.z);
    Anchor = WorldPosition;
    SetAnimationStart(objctx::DisplayClock());
    LegStart = int32_t(tick);
    const WorldPos aim = TargetPoint(*this);

    // The flag was set by an earlier call that found at most 16 ticks left. This call therefore
    // puts the object exactly on the aim point, replacing the step just made, and then acts.
    if (HasFlightFlag(kFlLandingPending)) {
        SetWorldPosition(aim.x, aim.y, aim.z);
        Anchor = WorldPosition;
        const bool strikes = Type == ObjectTypeId::Boomerang || Type == ObjectTypeId::BallLightning;
        BaseObject* holder = LinkedObject;
        if (Type == ObjectTypeId::ThrownBucket || Type == ObjectTypeId::ExplodingRock) {
            SpillCarriedItem();
        } else if (holder && holder->GetActivity() == ActivityId::AttackCell) {
            // A thrower attacking a hex may break the wall standing there.
            const int32_t chance = holder->ComputeDamage(nullptr, 3);
            const HexCell* cell = map ? map->GetCell(Destination.col, Destination.row) : nullptr;
            // The chance is a percentage: 30 succeeds on draws 1 to 30. The draw stands first in
            // the condition, so one random number is used up whether or not there is a wall.
            if (GameRandom(1, 100) <= chance && cell && cell->Item() == HexItemId::Wall) {
                if (map->CanPlaceItem(0, Destination.col, Destination.row))
                    objmap::SetItem(*map, Destination.col, Destination.row, 0, 0, -1);
                map->RedrawArea(Destination.col, Destination.row, 0, true);
            }
            holder->CheckWallsNearDestination();
            if (strikes && StrikeAndChain()) return;
        } else if (strikes) {
            // True means the flight has a new target and lives on, so the clean-up below must be
            // skipped.
            if (StrikeAndChain()) return;
        } else if (BaseObject* t = GetAttackTarget()) {
            t->TakeDamage(Power, holder, IsBurning() ? 1 : 0, GetPoisonLevel(), LastOwner);
        }
        if (SoundHandle != -1) {
            GetSoundLink().StopSound(SoundHandle);
            SoundHandle = -1;
        }
        // A spilled bucket was put in the Dying state by SpillCarriedItem and stays to play that
        // out; an object in another state is marked deleted at once.
        if (GetActionState() != ObjectState::Dying) SetObjectFlag(kObjDeleted, true);
        SetStepping(false);
        return;
    }

    // Distances are taken in units of 1024 world units, which keeps the squares and products
    // small.
    const int32_t dx = (aim.x >> 10) - (WorldPosition.x >> 10);
    const int32_t dy = (aim.y >> 10) - (WorldPosition.y >> 10);
    const int32_t dz = (aim.z >> 10) - (WorldPosition.z >> 10);
    const int32_t d = flight::Length3(dx, dy, dz);
    // A speed of 0 counts as 1: the flight still arrives.
    const int32_t speed = GetSpeed() == 0 ? 1 : GetSpeed();
    TimeToImpact = d / speed;
    // The next call moves 16 ticks ahead, so with 16 or fewer left it would reach or pass the
    // target; it lands instead.
    if (TimeToImpact <= 16) SetFlightFlag(kFlLandingPending, true);
    if (d != 0) {
        // The offset is scaled to the speed and turned back into world units. With dx 30, dy 40, d
        // 50 and speed 10 the velocity is 6144 and 8192. At distance 0 there is no direction, and
        // dividing would fail.
        VelocityX = int32_t(int64_t(dx) * speed * 1024 / d);
        VelocityY = int32_t(int64_t(dy) * speed * 1024 / d);
        VelocityZ = int32_t(int64_t(dz) * speed * 1024 / d);
        SetStepping(true);
    }
    if (!HasFlightFlag(kFlLandingPending) && map) {
        // Keep 18 levels above the ground ahead.
        const int32_t floor = flight::CruiseFloor(*map, WorldPosition.x + 16 * VelocityX, WorldPosition.y + 16 * VelocityY);
        // The climb is spread over the 16 ticks of the next step: 3200 units short of the floor
        // gives a velocity of 200. A landing flight skips this, or it could not come down to its
        // target.
        if (WorldPosition.z + 16 * VelocityZ < floor) VelocityZ = (floor - WorldPosition.z) >> 4;
    }

    const ObjectType* type = TypeRecord();
    if (Type == ObjectTypeId::Boomerang) {
        // It spins: one direction back per tick.
        HexDirection step = GetStep();
        if (step.Dir() < 6) step.dir = int8_t(NormalizeDirection(step.dir - 1));
        SetStep(step.Packed());
    } else if (type && type->Animations[IdIndex(ObjectState::None)].Facings == 12) {
        FacingFromDelta(WorldPosition.x, WorldPosition.y, aim.x, aim.y);
    } else {
        SetStep(WorldPoint{WorldPosition.x, WorldPosition.y}.DirectionTo(aim.x, aim.y).Packed());
    }
}

// Used both by a homing arrival and by Shatter. A carried kind that is neither a bucket nor the
// magic stone has no effect here.
void AnimateObject::SpillCarriedItem()
{
    const uint8_t kind = CarriedItem;
    if (IsBucketItem(kind)) {
        if (IsOnScreen()) GetSoundLink().PlaySound(ToUnderlying(SoundId::BucketShatter));
        switch (kind) {
        case 13: SpillWaterHere(); break;
        case 14: SpillMedicineHere(); break;
        case 15: SpillPoisonHere(); break;
        default: SpillTarHere(); break;
        }
        // State, action and frame are set together so that the dying animation starts from its
        // first frame.
        SetActionState(ToUnderlying(ObjectState::Dying));
        SetAction(ToUnderlying(ObjectState::Dying));
        Frame = 0;
        if (Gamestate* state = GetGamestate())
            state->SpawnDroplets(LastOwner, kind, WorldPosition.x, WorldPosition.y, WorldPosition.z, 500);
    } else if (kind == ItemKind::MagicStone) {
        TakeDamage(kMaxDamage, nullptr, 0, 0);
        SetObjectFlag(kObjVanishing, true);
        if (HexMap* map = GetHexMap())
            objmap::PlaceFeature(*map, HexPosition.col, HexPosition.row, HexPosition.level, LastOwner);
    }
}

// Returns true when the object has been sent on to another target or back to its thrower, false
// when the flight is over and the caller must end it.
bool AnimateObject::StrikeAndChain()
{
    bool finished = true;
    BaseObject* holder = LinkedObject;
    if (BaseObject* t = GetAttackTarget()) {
        if (t == holder) {
            // Back at its thrower, who catches it.
            holder->SetAttackCooldown(3);
            holder->ActionRepeats = 1;
            holder->ActionTicks = 0;
            holder->FrameStep = -1;
            // Both the link and the local copy are cleared, so the test for a holder further down
            // ends the flight instead of sending it back again.
            LinkedObject = holder = nullptr;
        } else {
            int32_t damage = Power - int32_t(t->GetArmour(false));
            if (damage < 0) damage = 0;
            t->TakeDamage(damage, holder, 0, 0, LastOwner);
            // Each strike costs 2 power, which also weakens the next: 7 power strikes with 7, 5, 3
            // and 1 before armour, and then the chain is spent.
            Power -= 2;
            if (Power > 0) finished = false;
        }
    }
    const HexMap* map = GetHexMap();
    auto chainTo = [&](BaseObject* next) {
        // The old target must be saved before it is replaced. Since eligible refuses both, the
        // chain cannot bounce straight back, though it may return to a target struck earlier.
        SetSecondTarget(GetAttackTarget());
        SetAttackTarget(next);
        LaunchStart = WorldPosition;
        SetFlightFlag(kFlLandingPending, false);
        TimeToImpact = 0;
        SetStepping(false);
    };
    auto eligible = [&](BaseObject& o) {
        return &o != GetAttackTarget() && &o != GetSecondTarget() && o.GetOwner() > 0 && o.GetLastOwner() != LastOwner &&
               (!holder || holder->ComputeDamage(&o, 1) != 0);
    };
    if (Type == ObjectTypeId::BallLightning) {
        if (finished || !map) return false;
        BaseObject* best = nullptr;
        // The comparison is strict, so the next victim must be at a reach of 5 or less.
        int32_t bestD = 6;
        ForEachAround(*map, Destination, [&](BaseObject& o) {
            if (!eligible(o)) return;
            const int32_t d = ReachTo(o, Destination);
            if (d < bestD) {
                bestD = d;
                best = &o;
            }
        });
        if (!best) return false;
        chainTo(best);
        return true;
    }
    if (!holder) return false;
    if (!finished && map) {
        bool throwerInRange = false;
        BaseObject* best = nullptr;
        int32_t bestD = 0;
        ForEachAround(*map, Destination, [&](BaseObject& o) {
            const int32_t d = ReachTo(o, Destination);
            if (&o == holder) {
                // The thrower is noticed only if the sector walk meets it, so a thrower outside
                // the searched sectors counts as out of range.
                if (d <= int32_t(holder->GetThrowRange())) throwerInRange = true;
                return;
            }
            if (IsPractising() || !eligible(o)) return;
            if (ReachTo(o, holder->HexPosition) > int32_t(o.GetThrowRange())) return;
            if (!best || d < bestD) {
                bestD = d;
                best = &o;
            }
        });
        // Without the thrower in range the boomerang does not go on, even if a victim was found;
        // it turns back.
        if (throwerInRange && best) {
            chainTo(best);
            return true;
        }
    }
    // Back to the thrower.
    SetAttackTarget(holder);
    LaunchStart = WorldPosition;
    SetFlightFlag(kFlLandingPending, false);
    // The return leg carries no power. On arrival the target equals the holder, which takes the
    // catching branch above.
    Power = 0;
    TimeToImpact = 0;
    SetStepping(false);
    return true;
}
