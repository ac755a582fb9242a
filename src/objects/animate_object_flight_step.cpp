// The flight step of mobile objects: one step per tick along the velocity,
// liquids entered, objects passed, and the four flight modes (ballistic,
// homing, guided fall, glide), with the estimate of how soon the path meets
// the ground. The order of the steps is fixed and every value integer, so
// every machine computes the same path.
#include "core/shared_predicates.h"
#include "objects/animate_object.h"
#include "objects/flight_steps.h"
#include "objects/object_context.h"
#include "objects/object_record.h"
#include "objects/object_type_id.h"
#include "objects/ritual_id.h"

namespace {

// The point a guided fall or a glide aims at: the middle of the target's
// body a little north of it, or the centre of the destination hex.
WorldPos AimPoint(AnimateObject& o, HexPos& destination)
{
    // The destination follows the target on each call. Should the target be gone later, the flight
    // goes on towards the last hex it was seen on.
    if (BaseObject* target = o.GetAttackTarget()) {
        destination = target->HexPosition;
        const ObjectType* type = target->TypeRecord();
        // A target without a type record counts as 0 storeys high, so the aim lies at its base.
        // With 2 storeys the aim is 36864 above it.
        const int32_t storeys = type ? type->HeightStoreys : 0;
        return WorldPos{target->WorldPosition.x, target->WorldPosition.y - 2000,
                        target->WorldPosition.z + storeys * 36864 / 2};
    }
    return flight::CellCentre(destination.col, destination.row, destination.level);
}

// Sixteenths of a tick to cover `dist` map units at `speed`, 1000 at rest.
int32_t TimeAt(int32_t dist, int32_t speed) { return speed == 0 ? flight::kNoImpact : int32_t((int64_t(dist) << 10) / speed); }

}  // namespace

// Gains 16 * Gravity of speed per tick and turns the whole velocity towards the aim, so the path
// bends after a moving target.
void AnimateObject::StepGuidedFall()
{
    const WorldPos aim = AimPoint(*this, Destination);
    const int32_t speed = flight::Length3(VelocityX, VelocityY, VelocityZ) + 16 * Gravity;
    // Both ends are cut to units of 1024 before subtracting; TimeAt multiplies by 1024 again. A
    // distance of 100 at speed 1600 gives 102400 / 1600 = 64 sixteenths, or four ticks.
    const int32_t dx = (aim.x >> 10) - (WorldPosition.x >> 10);
    const int32_t dy = (aim.y >> 10) - (WorldPosition.y >> 10);
    const int32_t dz = (aim.z >> 10) - (WorldPosition.z >> 10);
    const int32_t dist = flight::Length3(dx, dy, dz);
    TimeToImpact = TimeAt(dist, speed);
    // At distance 0 there is no direction to divide by, so the velocity is kept. TimeToImpact is
    // then 0 for a moving object, and UpdateFlight marks the landing.
    if (dist != 0) {
        // Scales the offset to the new speed: dx 30 and dy 40 at distance 50 and speed 500 give
        // 300 and 400. The product is 64 bits wide so that it can't overflow before the division.
        VelocityX = int32_t(int64_t(dx) * speed / dist);
        VelocityY = int32_t(int64_t(dy) * speed / dist);
        VelocityZ = int32_t(int64_t(dz) * speed / dist);
        SetStepping(true);
    }
}

// Steers on the level only, so distance and speed leave height out; the height is corrected
// separately from the ground ahead.
void AnimateObject::StepGlide()
{
    const WorldPos aim = AimPoint(*this, Destination);
    const int32_t speed = flight::Length2(VelocityX, VelocityY) + 16 * Gravity;
    const int32_t dx = (aim.x >> 10) - (WorldPosition.x >> 10);
    const int32_t dy = (aim.y >> 10) - (WorldPosition.y >> 10);
    const int32_t dist = flight::Length2(dx, dy);
    TimeToImpact = TimeAt(dist, speed);
    if (dist != 0) {
        VelocityX = int32_t(int64_t(dx) * speed / dist);
        VelocityY = int32_t(int64_t(dy) * speed / dist);
        VelocityZ = 0;
        SetStepping(true);
    }
    // With the aim no more than a tick away the height is left alone, as the landing comes next.
    if (TimeToImpact <= 16) return;
    // Hold 18 levels above the ground ahead, the whole difference within
    // one tick.
    const HexMap* map = GetHexMap();
    if (!map) return;
    // Sampled where the object will be after one tick, so it begins to climb before it reaches
    // rising ground.
    const int32_t ground = flight::CruiseFloor(*map, WorldPosition.x + 16 * VelocityX, WorldPosition.y + 16 * VelocityY);
    const int32_t z = WorldPosition.z;
    const int32_t ahead = z + 16 * VelocityZ;
    // A tick moves 16 times the velocity, hence the shift by 4: ground 1600 above gives 100.
    // Descent shifts the positive difference and then negates it, so both directions round towards
    // zero.
    if (ahead < ground) VelocityZ = (ground - z) >> 4;
    else if (ahead > ground) VelocityZ = -((z - ground) >> 4);
}

int32_t AnimateObject::EstimateImpact()
{
    // A spell carrier with a deadline flies until the deadline.
    if (FlightSpell != RitualId::None && FlightDeadline != 0) return flight::kNoImpact;
    const HexMap* map = GetHexMap();
    if (!map) return flight::kNoImpact;
    WorldPos p = WorldPosition;
    // Looks one tick ahead in sixteenths on a copy of the position, at constant velocity. Contact
    // found at step 5 returns 4, the last step still clear, so a hit yields 0 to 15.
    for (int32_t i = 1; i <= 16; ++i) {
        p.x += VelocityX;
        p.y += VelocityY;
        p.z += VelocityZ;
        if (p.x < 0 || p.y < 0 || p.z < 0) return i - 1;
        // The surface under a point off the map lies at 0.
        const HexCoord hex = WorldPoint{p.x, p.y}.ToHexCoord();
        const int32_t surface = map->ContainsCoord(hex.col, hex.row) ? map->GetGroundPointAt(p.x, p.y, p.z).z : 0;
        if (surface < 0 || surface > p.z) return i - 1;
    }
    return flight::kNoImpact;
}

void AnimateObject::UpdateFlight(int32_t firstCall)
{
    HexMap* map = GetHexMap();
    const uint32_t tick = objctx::GameTick();
    bool first = firstCall != 0;

    // The landing was flagged by the previous call or the deadline has passed. The comparison is
    // made in 64 bits because one side is signed and the other is not.
    if (HasFlightFlag(kFlLandingPending) || (FlightDeadline != 0 && int64_t(FlightDeadline) < int64_t(tick))) {
        SetFlightFlag(kFlLandingPending, false);
        // A homing object on its set course ends without asking HitGround. For the others a true
        // result keeps them flying, and `first` then holds back movement and gravity for this
        // call.
        if (HasFlightFlag(kFlCourseSet) || !HitGround()) {
            EndFlight();
            return;
        }
        first = true;
    } else {
        if (Type == ObjectTypeId::LavaRock && !HasFlightFlag(kFlHoming)) SpawnSmoke();
        if (IsSmokeEffectType(Type)) {
            const ObjectType* type = TypeRecord();
            if (type && GetActionState() < kAnimationCount) {
                const AnimationRecord& a = type->Animations[GetActionState()];
                // Step times count sixteenths of a tick: 8 frames of 32 make 256, or 16 ticks.
                // Smoke ends once it has outlived its animation.
                const uint32_t lasts = (uint32_t(a.Frames) * a.StepTime) >> 4;
                if (uint32_t(CreationTick) + lasts < tick) {
                    EndFlight();
                    return;
                }
            }
        }
    }
    // Placed after the landing checks, so a flight can still end without a map.
    if (!map) return;

    const HexPos start = HexPosition;
    // Must be read before the move: the splash belongs to the crossing from above the liquid to
    // below it, not to each step under the surface.
    const bool belowBefore = flight::LiquidAbove(map->GetCell(start.col, start.row), start.level);

    // A tick's way at the fastest loadable speed is as wide as the loadable
    // world: a flight goes no further than its edge, off any map.
    const WorldPos old = WorldPosition;
    WorldPos next = old;
    // Widening the products to 64 bits lets a very long step reach the clamp without overflowing.
    if (!first)
        next = ClampToLoadableWorld(old.x + 16 * int64_t(VelocityX), old.y + 16 * int64_t(VelocityY),
                                    old.z + 16 * int64_t(VelocityZ));
    const bool moved = flight::IsOtherPlace(old, next);
    SetWorldPosition(next.x, next.y, next.z);

    const HexCell* cell = map->GetCell(HexPosition.col, HexPosition.row);
    if (!belowBefore && flight::LiquidAbove(cell, HexPosition.level)) flight::Splash(*this, cell, true);

    if (moved && HitObjects(false)) {
        if (Type == ObjectTypeId::ExplodingRock || Type == ObjectTypeId::ArtlessProjectile || Type == ObjectTypeId::LavaRock) {
            flight::Destroy(*this, nullptr);
            return;
        }
        // The bucket closes its flight here without EndFlight, so it repeats the anchor and flag
        // work itself and then spills where it struck.
        if (Type == ObjectTypeId::ThrownBucket) {
            Anchor = WorldPosition;
            SetAnimationStart(objctx::DisplayClock());
            LegStart = int32_t(tick);
            SetStepping(false);
            SetFlightFlag(kFlInFlight | kFlLandingPending, false);
            SpillCarriedItem();
            return;
        }
        const ObjectType* type = TypeRecord();
        // The move is already done, so for this flight mode `first` now only spares a ballistic
        // object this tick's gravity.
        if (type && type->FlightMode == 2) first = true;
    }

    Anchor = WorldPosition;
    SetAnimationStart(objctx::DisplayClock());
    LegStart = int32_t(tick);

    if (HasFlightFlag(kFlHoming)) {
        if (Type == ObjectTypeId::LavaRock) map->ScorchGround(HexPosition.col, HexPosition.row, 1, 0, true);
        const WorldPos aim = flight::CellCentre(Destination.col, Destination.row, Destination.level);
        const int32_t dx = (aim.x >> 10) - (WorldPosition.x >> 10);
        const int32_t dy = (aim.y >> 10) - (WorldPosition.y >> 10);
        const int32_t dz = (aim.z >> 10) - (WorldPosition.z >> 10);
        const int32_t dist = flight::Length3(dx, dy, dz);
        int32_t speed = flight::Length3(VelocityX, VelocityY, VelocityZ);
        // The course is set once, with a speed of at least 100, and later steps keep that
        // velocity. EndFlight makes up for rounding by placing the object on its destination.
        if (!HasFlightFlag(kFlCourseSet)) {
            if (dist == 0) {
                VelocityX = VelocityY = VelocityZ = 0;
                speed = 0;
            } else {
                if (speed < 100) speed = 100;
                VelocityX = int32_t(int64_t(dx) * speed / dist);
                VelocityY = int32_t(int64_t(dy) * speed / dist);
                VelocityZ = int32_t(int64_t(dz) * speed / dist);
            }
            SetFlightFlag(kFlCourseSet, true);
        }
        // At rest this gives 0, where TimeAt would give no impact: a homing object that has
        // arrived must land, not hang in the air.
        TimeToImpact = speed == 0 ? 0 : int32_t((int64_t(dist) << 10) / speed);
    } else if (IsGuidedFall()) {
        StepGuidedFall();
    } else if (IsGliding()) {
        StepGlide();
        const int32_t spell = FlightSpell;
        if (IsTrailRitual(spell)) {
            // Starts from the hex held before the move, so the trail also covers what a fast
            // carrier crossed within the tick.
            flight::WalkHexes(HexCoord{start.col, start.row}, HexCoord{HexPosition.col, HexPosition.row},
                              [&](int32_t col, int32_t row, bool firstHex) {
                                  if (spell == RitualId::Inferno) flight::FireTrailHex(*map, col, row, firstHex);
                                  else if (spell == RitualId::HealLand) map->RegrowGround(col, row);
                                  else map->WearGrass(col, row);
                              });
        }
    } else {
        if (IsSmokeEffectType(Type) && Type != ObjectTypeId::SmallPuff) {
            // Smoke drifts with the wind.
            const Gamestate* state = GetGamestate();
            const int32_t wx = state ? state->windX : 0, wy = state ? state->windY : 0, wz = state ? state->windSpeed : 0;
            // Each tick closes a quarter of the gap to the wind: a velocity of 80 in a wind of 40
            // becomes 70. Smoke feels no gravity, but SmallPuff is excluded and falls like other
            // objects.
            VelocityX = (3 * VelocityX + wx) / 4;
            VelocityY = (3 * VelocityY + wy) / 4;
            VelocityZ = (3 * VelocityZ + wz) / 4;
        } else if (!first) {
            VelocityZ -= 16 * Gravity;
        }
        TimeToImpact = EstimateImpact();
    }

    // 16 sixteenths are one tick, so the ground comes before the next step would be complete. The
    // landing itself waits for the next call; only smoke ends at once.
    if (TimeToImpact <= 16) {
        SetFlightFlag(kFlLandingPending, true);
        if (IsSmokeEffectType(Type)) EndFlight();
    }
}
