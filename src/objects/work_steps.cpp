// The shared steps of the work actions (see work_steps.h).
#include "objects/activity_id.h"
#include "objects/object_type_id.h"
#include "objects/work_steps.h"

#include <cstdlib>

#include "objects/object_context.h"
#include "objects/object_state.h"
#include "world/gamestate.h"
#include "world/tribe.h"

namespace workstep {

const ObjectType* TypeOf(int32_t type) { return objctx::TypeOf(type); }

int32_t FootprintOf(int32_t type)
{
    const ObjectType* t = TypeOf(type);
    // An unknown type counts as radius 0, so callers need no null check of their own.
    return t ? t->FootprintRadius : 0;
}

bool IsBuildOrderType(int32_t type)
{
    const ObjectType* t = TypeOf(type);
    // A wood field counts as a build order whatever its construction flag says.
    return t && (t->TypeFlags.IsConstruction || type == ObjectTypeId::WoodField);
}

Tribe* LastOwnerTribe(BaseObject& o)
{
    const int32_t owner = o.GetLastOwner();
    Gamestate* state = GetGamestate();
    // Owners outside 0 to kPlayerSlots - 1 never reach GetTribe. Callers must be ready for null.
    if (!state || owner < 0 || owner >= kPlayerSlots) return nullptr;
    return state->GetTribe(owner);
}

void GoToSite(BaseObject& o, HexCoord site)
{
    const HexPos at = SitePos(site);
    o.SetDestination(at.col, at.row, at.level);
    o.SetActivity(ToUnderlying(ActivityId::GoToConstruction));
}

void GoToBuilding(BaseObject& o, BaseObject& building)
{
    const HexPos at = building.HexPosition;
    o.SetDestination(at.col, at.row, at.level);
    o.SetActivity(ToUnderlying(ActivityId::UseSecondTarget));
}

void StartTake(BaseObject& o)
{
    o.SetActionState(ToUnderlying(ObjectState::TakeAndPut));
    o.SetAction(ToUnderlying(ObjectState::TakeAndPut));
    o.ActionRepeats = 1;
    o.FrameStep = 1;
    const ObjectType* type = o.TypeRecord();
    // The state is read back after the two calls above, so the duration belongs to the state the
    // object really reports. The range check guards the table access.
    const uint8_t state = o.GetState(false);
    o.ActionTicks = uint8_t(type && state < kAnimationCount ? type->Animations[state].Duration : 0);
    o.Frame = 0;
}

void StartPut(BaseObject& o)
{
    o.SetActionState(ToUnderlying(ObjectState::TakeAndPut));
    o.SetAction(ToUnderlying(ObjectState::TakeAndPut));
    // Putting down is the taking animation run backwards: the step is -1 and the start is the last
    // frame.
    o.FrameStep = -1;
    o.ActionRepeats = 1;
    o.ActionTicks = 0;
    const ObjectType* type = o.TypeRecord();
    const uint8_t frames = type ? type->Animations[IdIndex(ObjectState::TakeAndPut)].Frames : 0;
    // With 8 frames this starts at 7. Without the test, 0 frames would give -1, which wraps to 255
    // in a byte.
    o.Frame = uint8_t(frames ? frames - 1 : 0);
}

void StartDig(BaseObject& o)
{
    // Tested before the state is set, so an object already striking carries on from its current
    // frame.
    if (o.GetState(false) != ObjectState::Strike) o.Frame = 0;
    o.SetActionState(ToUnderlying(ObjectState::Strike));
    o.SetAction(ToUnderlying(ObjectState::Strike));
    o.ActionRepeats = 1;
    o.ActionTicks = 0;
}

int32_t StrengthAtLeastOne(BaseObject& o)
{
    const int32_t s = o.GetStrength(false);
    // Only zero is raised; a negative strength passes through unchanged.
    return s == 0 ? 1 : s;
}

namespace {

void ClearSmallLevelStep(HexDirection& d, const HexPos& from, int32_t col, int32_t row, int32_t level)
{
    // The slope must reach 36 levels per hex to count: at distance 2 a difference of 71 is
    // flattened, while 72 keeps its step.
    if (std::abs(level - from.level) < 36 * HexDistance(col, row, from.col, from.row)) d.levelStep = 0;
}

}  // namespace

void FaceWorld(BaseObject& o, int32_t col, int32_t row, int32_t level)
{
    const WorldPoint from = HexCoord{col, row}.ToWorld();
    HexDirection d = from.DirectionTo(o.WorldPosition.x, o.WorldPosition.y);
    // The direction was measured from the target to the object, so half a turn makes it face the
    // target: 1 becomes 4. Values outside 0 to 5 are left alone.
    if (d.dir >= 0 && d.dir <= 5) d = d.Rotate(3);
    d.levelStep = int8_t(level > o.HexPosition.level ? 1 : level < o.HexPosition.level ? -1 : 0);
    ClearSmallLevelStep(d, o.HexPosition, col, row, level);
    o.SetStep(d.Packed());
}

void FaceHex(BaseObject& o, int32_t col, int32_t row, int32_t level)
{
    HexDirection d = o.HexPosition.DirectionTo(col, row, level);
    ClearSmallLevelStep(d, o.HexPosition, col, row, level);
    o.SetStep(d.Packed());
}

void FaceSite(BaseObject& o, int32_t col, int32_t row)
{
    const WorldPoint from = HexCoord{col, row}.ToWorld();
    HexDirection d = from.DirectionTo(o.WorldPosition.x, o.WorldPosition.y);
    if (d.dir >= 0 && d.dir <= 5) d = d.Rotate(3);
    // A site is faced level, whatever its height.
    d.levelStep = 0;
    o.SetStep(d.Packed());
}

void RemovePlanObject(BaseObject& plan)
{
    // The flags go on first so that they are already set when the damage is dealt.
    plan.SetObjectFlag(kObjNoRemains | kObjVanishing, true);
    plan.TakeDamage(kMaxDamage, nullptr, 0, 0);
}

}  // namespace workstep
