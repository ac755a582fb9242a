// The launches of mobile objects: thrown, shot, dropped and gliding objects
// start their flight here with an integer velocity, and the flight step
// takes over from the next tick. Integer arithmetic only (the square root is
// truncated at once), so every machine computes the same arc.
#include "core/lookup_tables.h"
#include "objects/animate_object.h"
#include "objects/flight_steps.h"
#include "objects/object_context.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"

namespace {

// Products are formed in 64 bits and the result truncated to 32, which
// equals the 32-bit left-to-right evaluation for every value a launch meets.
int32_t Quotient(int64_t product, int64_t divisor) { return divisor == 0 ? 0 : int32_t(product / divisor); }

}  // namespace

bool AnimateObject::LaunchWithAngles(int32_t elevation, int32_t heading, int32_t speed, BaseObject* carrier)
{
    if (speed == 0) {
        VelocityX = VelocityY = VelocityZ = 0;
    } else {
        const int64_t ce = CosDeg(elevation);
        VelocityX = Quotient(ce * SinDeg(heading) * speed, 4096);
        VelocityY = -Quotient(ce * CosDeg(heading) * speed, 4096);
        VelocityZ = Quotient(int64_t(SinDeg(elevation)) * speed, 64);
    }
    if (carrier) {
        VelocityX += carrier->GetVelocityX() / 2;
        VelocityY += carrier->GetVelocityY() / 2;
    }
    Launch();
    return true;
}

bool AnimateObject::LaunchAt(int32_t column, int32_t row, int32_t level, int32_t elevation)
{
    const WorldPos aim = flight::CellCentre(column, row, level);
    const int32_t dx = (aim.x >> 10) - (WorldPosition.x >> 10);
    const int32_t dy = (aim.y >> 10) - (WorldPosition.y >> 10);
    const int32_t dz = level - (WorldPosition.z >> 10);
    const int32_t h = flight::Length2(dx, dy);
    const int64_t g = GetGravity();

    int32_t speed = 0;
    if (h != 0) {
        if (elevation == 45) {
            const int32_t t = h - dz;
            if (t < 0) return false;
            const int32_t m = flight::Isqrt(t);
            if (m < 1) return false;
            speed = Quotient(int64_t(h) * flight::Isqrt(g << 10), m);
        } else {
            const int64_t m = int64_t(CosSinDeg(elevation)) * h - int64_t(CosSquaredDeg(elevation)) * dz;
            if (m < 0) return false;
            const int32_t m2 = flight::Isqrt(m);
            if (m2 < 1) return false;
            speed = Quotient(int64_t(h) * flight::Isqrt(g << 15), m2);
        }
    }
    if (speed == 0) {
        VelocityX = VelocityY = VelocityZ = 0;
    } else {
        const int64_t c = CosDeg(elevation);
        VelocityX = Quotient(c * dx * speed, int64_t(h) * 64);
        VelocityY = Quotient(c * dy * speed, int64_t(h) * 64);
        VelocityZ = Quotient(int64_t(SinDeg(elevation)) * speed, 64);
    }
    SetDestination(column, row, level);
    Launch();
    return true;
}

bool AnimateObject::DropAt(int32_t column, int32_t row, int32_t level, int32_t verticalSpeed)
{
    VelocityX = VelocityY = 0;
    VelocityZ = verticalSpeed;
    SetDestination(column, row, level);
    SetGuidedFall(true);
    Launch();
    return true;
}

bool AnimateObject::DropOn(BaseObject* target, int32_t verticalSpeed)
{
    if (!target) return false;
    VelocityX = VelocityY = 0;
    VelocityZ = verticalSpeed;
    SetDestination(target->HexPosition.col, target->HexPosition.row, target->HexPosition.level);
    SetAttackTarget(target);
    SetGuidedFall(true);
    Launch();
    return true;
}

bool AnimateObject::GlideTo(int32_t column, int32_t row, int32_t level, int32_t speed)
{
    VelocityX = speed;
    VelocityY = VelocityZ = 0;
    SetDestination(column, row, level);
    SetGliding(true);
    Launch();
    return true;
}

bool AnimateObject::GlideOn(BaseObject* target, int32_t speed)
{
    if (!target) return false;
    VelocityX = speed;
    VelocityY = VelocityZ = 0;
    SetDestination(target->HexPosition.col, target->HexPosition.row, target->HexPosition.level);
    SetAttackTarget(target);
    SetGliding(true);
    Launch();
    return true;
}

void AnimateObject::Launch()
{
    // A delayed launch waits: the base update clears the tick when it is due
    // and calls Launch again.
    if (LaunchTick != 0) return;
    const bool alive = GetCorpseAge() == 0;
    if (alive) PlaceFootprint(false, true);
    Station = Destination;
    LaunchStart = WorldPosition;
    SetFlightFlag(kFlInFlight, true);
    SetStepping(true);
    if (alive) {
        const ObjectType* type = TypeRecord();
        if (type && type->Animations[IdIndex(ObjectState::Running)].Frames != 0) {
            SetAction(ToUnderlying(ObjectState::Running));
            SetActionState(ToUnderlying(ObjectState::Running));
            FrameStep = 1;
        }
        Frame = 0;
    }
    FrameTimer = 0;
    UpdateFlight(true);
}
