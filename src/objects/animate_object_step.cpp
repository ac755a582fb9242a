// The position step of a mobile object: how long a step takes, turning
// before it, the fixed-point velocity of a leg of steps in one direction (so
// that successive steps do not drift), level changes, riders and carried
// objects that move along, the ground worn by walking, entering a structure
// on the way, and the fall of an object put down above the ground.
#include <cstdlib>

#include "core/game_random.h"
#include "map/ground_type.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/movement_cost.h"
#include "objects/animate_object.h"
#include "objects/item_kind.h"
#include "objects/object_category.h"
#include "objects/object_context.h"
#include "objects/object_record.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"

namespace {

// Moves an object from its hex to Station over a number of ticks. BeginStep first spends calls on
// turning, then fixes a velocity and adds the step's duration to LegTime; StepMove applies that
// velocity until the time is up and finishes on the centre of Station. Steps with the same
// direction and velocity share one leg, whose start tick and summed duration are set back by
// RestartLeg. Station must be chosen before BeginStep, as FallStep does for a drop. Carriers pass
// their movement on to what they hold, and doors, concealment and worn ground are handled as the
// position changes.
WorldPos Centre(HexPos p) { return HexToWorld(p); }

// Level is ignored, so a change of height within one hex does not count as leaving it.
bool SameCell(HexPos a, HexPos b) { return a.col == b.col && a.row == b.row; }

// Moves a carried object by the carrier's world delta; it reveals its rim
// when the carrier changed cell or storey. A rider loaded away from its
// carrier is carried no further than an object may stand.
void MoveAlong(BaseObject& held, WorldPos delta, bool revealed)
{
    // The sums are made in 64 bits so that a large position plus the delta cannot overflow before
    // it is clamped.
    const WorldPos next = ClampToLoadableWorld(int64_t(held.WorldPosition.x) + delta.x,
                                               int64_t(held.WorldPosition.y) + delta.y,
                                               int64_t(held.WorldPosition.z) + delta.z);
    held.SetWorldPosition(next.x, next.y, next.z);
    held.Anchor = held.WorldPosition;
    held.SetAnimationStart(objctx::DisplayClock());
    if (revealed && !held.IsConcealed()) held.ExploreRim(false);
}

}  // namespace

int32_t AnimateObject::GetStepTime(int32_t hurry)
{
    // A speed of 0 would divide by zero; it walks as speed 1.
    const int32_t speed = Speed == 0 ? 1 : Speed;
    int32_t t = 7392 / speed;
    // A fetish bearer's time replaces the one from Speed, so all bearers walk equally fast: 4928
    // rounds down to 4608.
    if (GetState(false) == ObjectState::FetishBearer) t = 4928;
    if (hurry && (ActionState == ObjectState::Running || Falling)) t = t * 10 / 22;
    // Times are cut to multiples of 512, with 256 as the floor, which lets BeginStep halve them
    // repeatedly without losing a remainder. Speed 4 gives 1848, cut to 1536; hurried it gives
    // 840, cut to 512; speed 20 gives 369, cut to 0 and raised to 256.
    t &= ~511;
    return t <= 256 ? 256 : t;
}

// The display clock and the game tick are both taken here but serve different ends: StepMove
// measures a step against LegStart, the tick. LegTime has to be 0 from the same moment, or the two
// would no longer describe the same leg.
void AnimateObject::RestartLeg(HexDirection direction)
{
    LegDirection = direction;
    LegTime = 0;
    Anchor = WorldPosition;
    SetAnimationStart(objctx::DisplayClock());
    LegStart = int32_t(objctx::GameTick());
}

// Returns true when the call was used up by turning, and BeginStep then starts no step. An unknown
// heading or target direction leaves t at 0, so the object steps off without turning.
bool AnimateObject::TurnBeforeStep(HexDirection d)
{
    const ObjectType* type = TypeRecord();
    if (type && type->TypeFlags.TurnsInstantly) return false;
    HexDirection heading = StepRecord;
    int32_t t = 0;
    if (heading.valid && heading.dir >= 0 && heading.dir <= 5 && d.valid && d.dir >= 0 && d.dir <= 5) {
        t = d.dir - heading.dir;
        // Brings the difference into -2 to 3, the shorter way round. From 5 to 0 is -5 and becomes
        // 1; from 0 to 4 becomes -2; an exact about-turn is 3 either way and so goes in the
        // positive direction.
        if (t >= 4) t -= 6;
        else if (t < -2) t += 6;
    }
    if (t == 0) return false;
    const int32_t by = t < 0 ? -1 : 1;
    if (!type || type->Animations[IdIndex(ObjectState::TurningPositive)].Frames == 0) {
        // Without turning frames the heading jumps one direction per call. The call that reaches
        // the goal still returns true, so the step starts with the next one.
        heading.dir = int8_t(NormalizeDirection(heading.dir + by));
        SetStep(heading.Packed());
        return true;
    }
    auto twelveFacings = [&] {
        return TurnState != 0 && type->Animations[TurnState].Facings == 12 && type->Animations[IdIndex(ObjectState::None)].Facings == 6;
    };
    // The first call just starts the animation and later calls turn by one direction each, so a
    // turn by two directions takes three calls.
    if (TurnState == 0) {
        SetTurnState(t > 0 ? 4 : 5);
        if (twelveFacings()) SetFacing(heading.valid ? 2 * heading.dir : -1);
    } else if (heading.dir != -1) {
        heading.dir = int8_t(NormalizeDirection(heading.dir + by));
        SetStep(heading.Packed());
    }
    if (StepRecord.dir == d.dir && StepRecord.levelStep == d.levelStep) {
        // Has to come before SetTurnState(0), because twelveFacings reads TurnState and would
        // answer false afterwards.
        if (twelveFacings()) SetFacing(-1);
        SetTurnState(0);
    }
    return true;
}

void AnimateObject::BeginStep()
{
    const ObjectType* type = TypeRecord();
    const uint8_t moveClass = GetMovementClass();
    // The action state is settled before GetStepTime is asked for the hurried time below, since
    // that method shortens the step for a running object.
    if (type && type->Animations[IdIndex(ObjectState::Running)].Frames != 0 && (IsBurning() || Falling) && CarriedItem == ItemKind::None) {
        SetActionState(ToUnderlying(ObjectState::Running));
    } else {
        if (moveClass != 7 && moveClass != 8 && moveClass != 10 && moveClass != 11) SetAction(ToUnderlying(ObjectState::Walking));
        SetActionState(ToUnderlying(ObjectState::Walking));
    }
    const HexDirection d = HexPosition.StepDirectionTo(Station.col, Station.row, Station.level);
    if (TurnBeforeStep(d)) return;
    SetTurnState(0);
    SetStep(d.Packed());
    // A change of slope starts a new leg just as a change of direction does.
    if (!LegDirection.valid || LegDirection.dir != d.dir || LegDirection.levelStep != d.levelStep) RestartLeg(d);
    PlaceFootprint(true, true);

    // Each slowness class halves the speed; a step between cells of
    // different classes runs at half the speed of the faster one.
    int32_t a = 0, b = 0;
    if (HexMap* map = GetHexMap()) {
        a = GetStepCostDetail(*map, HexPosition, moveClass, Type, IsGarrisoned());
        b = GetStepCostDetail(*map, Station, moveClass, Type, IsGarrisoned());
    }
    // Examples: two cells of class 2 give n = 8 and a shift of 3; classes 2 and 3 give n = 7 and a
    // shift of 2, the same as two cells of class 3. When the classes differ, just the lower one
    // counts, so 2 beside 5 is no slower than 2 beside 3.
    const int32_t n = a > b ? 9 - b : b > a ? 9 - a : 10 - a;
    const int32_t s = n - 5;
    const int32_t hurried = GetStepTime(true);
    // With a hurried time of 7168 and a shift of 3, v is 27 and the step lasts 896, or 56 ticks.
    // Those cover 56 * 16 * 27 = 24192 of 24576; StepMove makes up the missing 384 by ending on
    // the centre.
    const int32_t v = (24576 << s) / hurried;
    // These rates use the unhurried time, so running or falling does not change them. The test on
    // StepSpeed also keeps the second division from having a zero divisor.
    if (type && type->StepSpeed != 0) {
        const uint32_t w = uint32_t(type->StepSpeed) * (GetState(false) == ObjectState::FetishBearer ? 2u : 1u);
        const uint32_t plain = uint32_t(GetStepTime(false));
        WalkRate = int32_t((w << 9) / plain);
        WalkPeriod = int32_t((plain << 11) / w);
    }
    const int32_t dz = Station.level * 1024 - WorldPosition.z;
    const int32_t vz = int32_t((int64_t(std::abs(dz)) << s) / hurried) * (dz < 0 ? -1 : 1);
    // The squares of the two factors add up to 1, so a diagonal step is as fast as a straight one.
    // For v = 27 the parts are 23 and 13.
    const int32_t fx = int32_t(v * 0.868243142);
    const int32_t fy = int32_t(v * 0.496138938);
    int32_t vx = 0, vy = 0;
    switch (LegDirection.valid ? LegDirection.dir : -1) {
    case 0: vy = -v; break;
    case 1: vx = fx, vy = -fy; break;
    case 2: vx = fx, vy = fy; break;
    case 3: vy = v; break;
    case 4: vx = -fx, vy = fy; break;
    case 5: vx = -fx, vy = -fy; break;
    default: break;
    }
    // LegTime can be summed over steps only while they share a velocity, so different ground or a
    // new speed begins a new leg even straight ahead. This must happen before the duration is
    // added below.
    if (vx != VelocityX || vy != VelocityY || vz != VelocityZ) RestartLeg(d);
    VelocityX = vx, VelocityY = vy, VelocityZ = vz;
    // Read before LegTime grows; it is true for the first step of a leg, and riders are seated
    // with it.
    const bool fresh = LegTime == 0;
    SetStepping(true);
    LegTime += hurried >> s;

    if (moveClass == 13 && type) {
        // Carried objects leave their cells first, so that none of them
        // lands on a footprint another is about to lift.
        const int32_t capacity = type->Capacity < kOccupantSlots ? type->Capacity : kOccupantSlots;
        for (int32_t i = 0; i < capacity; ++i)
            if (Occupants[i]) Occupants[i]->PlaceFootprint(false, true);
        for (int32_t i = 0; i < capacity; ++i) {
            if (!Occupants[i]) continue;
            Occupants[i]->SeatRider(fresh);
            Occupants[i]->PlaceFootprint(true, false);
        }
    }
    if (Type == ObjectTypeId::Pterodactyl && LinkedObject) LinkedObject->SeatRider(fresh);
    if (Vehicle) Vehicle->SetMovingRiders(uint8_t(Vehicle->GetMovingRiders() + 1));
}

void AnimateObject::StepMove()
{
    const HexPos oldHex = HexPosition;
    const WorldPos oldPos = WorldPosition;
    // Unsigned subtraction keeps the elapsed time right when the tick counter wraps.
    const uint32_t e = objctx::GameTick() - uint32_t(LegStart);
    const uint32_t p = uint32_t(LegTime) >> 4;
    // A loaded leg's velocity and station may lie anywhere the file allows:
    // the step goes no further than where an object may stand.
    WorldPos next = oldPos;
    if (p >= e)
        next = ClampToLoadableWorld(oldPos.x + 16 * int64_t(VelocityX), oldPos.y + 16 * int64_t(VelocityY),
                                    oldPos.z + 16 * int64_t(VelocityZ));
    // On the exact tick both branches run and this one wins. A tick past the due time also lands
    // here, so a late step ends on the centre and never beyond it. A LegTime of 896 falls due 56
    // ticks after LegStart.
    if (p <= e) {
        const WorldPos centre = Centre(Station);
        next = ClampToLoadableWorld(centre.x, centre.y, centre.z);
        SetStepping(false);
        SetActionState(ToUnderlying(ObjectState::None));
        SetAction(ToUnderlying(ObjectState::None));
        if (Vehicle && WalkCycleFlag) Vehicle->SetMovingRiders(uint8_t(Vehicle->GetMovingRiders() - 1));
        const ObjectType* type = TypeRecord();
        if (type && type->StepSpeed != 0) WalkCycleFlag = 1;
        WearGround();
    }
    SetWorldPosition(next.x, next.y, next.z);
    // Comes before the exploring below because it may conceal the object, and a concealed one
    // reveals nothing.
    WalkThroughStructure(oldHex);

    const bool moved = oldHex.col != HexPosition.col || oldHex.row != HexPosition.row ||
                       oldHex.level / 36 != HexPosition.level / 36;
    if (!IsConcealed() && moved) ExploreRim(false);
    // Taken from the position actually reached, so riders follow the clamped movement or the jump
    // to the centre and not the bare velocity.
    const WorldPos delta{WorldPosition.x - oldPos.x, WorldPosition.y - oldPos.y, WorldPosition.z - oldPos.z};
    if (GetMovementClass() == 13) {
        const ObjectType* type = TypeRecord();
        const int32_t capacity = type ? (type->Capacity < kOccupantSlots ? type->Capacity : kOccupantSlots) : 0;
        for (int32_t i = 0; i < capacity; ++i)
            if (Occupants[i]) MoveAlong(*Occupants[i], delta, moved);
    }
    if (Type == ObjectTypeId::Pterodactyl && LinkedObject) MoveAlong(*LinkedObject, delta, moved);
}

void AnimateObject::WalkThroughStructure(HexPos oldHex)
{
    if (!IsInside()) return;
    auto structure = [](BaseObject* o) { return o && IsStructureCategory(o->GetCategory()) ? o : nullptr; };
    auto showsOccupancy = [](BaseObject* o) {
        const ObjectType* t = o->TypeRecord();
        return t && t->TypeFlags.HasDoor;
    };
    // Passing the door: out of sight behind it.
    auto throughDoor = [&](BaseObject* s, bool nest) {
        const HexPos door = s->GetDoorHex(this);
        const HexPos inside = s->GetDoorHex(nullptr);
        if (!SameCell(oldHex, door) || SameCell(HexPosition, inside)) return false;
        const uint8_t category = s->GetCategory();
        // Armory and temple still report the door as passed but hide nobody here; the armory has
        // its own rule below, built on the porch.
        if (category != ObjectCategory::Armory && category != ObjectCategory::Temple) {
            if (showsOccupancy(s)) s->Frame = 0;
            if (nest) SetGarrisoned(true);
            else SetConcealed(true);
        }
        return true;
    };
    // A structure as TaskTarget settles the matter: SecondTarget is looked at only when there is
    // none.
    if (BaseObject* t = structure(TaskTarget)) {
        if (throughDoor(t, false)) return;
        if (t->GetCategory() != ObjectCategory::Armory) return;
        HexPos porch = t->HexPosition;
        porch.Step(HexDirection::Of(5, 0, 1));
        // Around an armory the object vanishes on leaving the building's hex with the porch as its
        // exact destination, and shows itself again on stepping off the porch.
        if (SameCell(oldHex, t->HexPosition) && !SameCell(HexPosition, t->HexPosition)) {
            if (!IsConcealed() && SameCell(Destination, porch) && Destination.level == porch.level) {
                SetConcealed(true);
                if (showsOccupancy(t)) t->Frame = 0;
            }
        } else if (SameCell(oldHex, porch) && !SameCell(HexPosition, porch)) {
            SetConcealed(false);
            ExploreAround(false);
            if (showsOccupancy(t)) t->UpdateOccupiedFrame(1);
        }
        return;
    }
    if (BaseObject* s = structure(SecondTarget)) throughDoor(s, s->Type == ObjectTypeId::DinosaurNest);
}

void AnimateObject::WearGround()
{
    const uint8_t moveClass = GetMovementClass();
    if (moveClass < 7 || moveClass > 9) return;
    HexMap* map = GetHexMap();
    HexCell* cell = map ? map->GetCell(HexPosition.col, HexPosition.row) : nullptr;
    if (!cell) return;
    const int32_t ground = cell->Ground();
    const int32_t variant = cell->GroundVariant();
    if (ground != GroundType::Grass && !(ground == GroundType::Dirt && variant < 3)) return;
    const ObjectType* type = TypeRecord();
    // BaseStrength acts as a percentage: at 30, draws of 1 to 30 wear the ground. Without a type
    // the limit is 0 and no draw passes. The tests above return before drawing, so moving this
    // line would shift the random sequence.
    if (GameRandom(1, 100) > (type ? type->BaseStrength : 0)) return;
    // Grass counts its variant down and turns to dirt on the wear after 0, so variant 2 needs
    // three. Dirt counts up and stops wearing at 3.
    if (ground == GroundType::Grass) {
        if (variant == 0) cell->SetGround(ToUnderlying(GroundType::Dirt));
        else cell->SetGroundVariant(variant - 1);
    } else {
        cell->SetGroundVariant(variant + 1);
    }
    cell->SetLavaCooling(true);
    map->RedrawArea(HexPosition.col, HexPosition.row, 0, true);
}

// Returns true while a drop is under way. Falling stays set through it, which makes BeginStep
// hurry, and is cleared by a later call that finds the object no longer above its stand.
bool AnimateObject::FallStep()
{
    if (!Falling) return false;
    const uint8_t moveClass = GetMovementClass();
    if (moveClass == 13 || moveClass == 14 || moveClass == 16) {
        Falling = 0;
        return false;
    }
    HexMap* map = GetHexMap();
    if (!map) return false;
    const HexPos stand = GetStandLevel(*map, HexPosition, moveClass, false, Type, NoPosition(), 0);
    // With no valid place to stand the flag is left set, so the fall is tried again on a later
    // call.
    if (stand.col < 0 || stand.col >= map->width || stand.row < 0 || stand.row >= map->height || stand.level < 0 ||
        stand.level > 1022)
        return false;
    const HexCell* cell = map->GetCell(HexPosition.col, HexPosition.row);
    if (cell && cell->Liquid() != LiquidType::None && cell->Liquid() != LiquidType::WhiteFog && cell->LiquidLevel() <= stand.level) {
        Falling = 0;
        return false;
    }
    if (stand.level < HexPosition.level) {
        Station = stand;
        if (Station != HexPosition) BeginStep();
        return true;
    }
    Falling = 0;
    return false;
}

bool AnimateObject::IsFireTickDue()
{
    HexMap* map = GetHexMap();
    if (!map) return false;
    const uint32_t tick = objctx::GameTick();
    auto due = [&](int32_t c, int32_t r) {
        // Masking with 511 leaves just the lowest bit of jitterA in play. The coordinates are
        // masked as well, so a neighbour beyond the map's edge still indexes within the tables.
        const uint32_t noise = (uint32_t(map->jitterA[c & 63][r & 31]) * 256 + map->jitterB[c & 63][r & 31]) & 511;
        // A hex is due for 13 ticks in each cycle of 512, shifted by its coordinates and noise. At
        // column 0 with noise 0 those are ticks 512 to 524, and 525 is not. The six neighbours
        // count too, so the object is due more often than its own hex alone.
        return (((tick & 511) + 2u * uint32_t(c) * uint32_t(r) + noise) & 511) < 13;
    };
    if (due(HexPosition.col, HexPosition.row)) return true;
    for (int d = 0; d < 6; ++d) {
        const HexCoord n = NeighbourOf(HexPosition.col, HexPosition.row, d);
        if (due(n.col, n.row)) return true;
    }
    return false;
}
