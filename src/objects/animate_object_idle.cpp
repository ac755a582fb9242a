// What a mobile object does with nothing in hand (activity 0): it keeps to
// its hut or nest, makes way for a mover or a structure being placed, flees
// from an alarm, lets its job or its roaming take over, keeps a siege engine
// clear of the marker posts, sends the tornado after victims, makes a burning
// creature run about, and lands a pterodactyl on an item it wants. Also the
// builder's activity of going to a construction, which steps clear of a
// structure placed where it stands, and the terrain cover test of a human
// player's idle units.
//
// Every choice that the game depends on draws from GameRandom; only whether
// the burning scream is heard draws from LocalRandom.
#include <cstdlib>

#include "core/game_random.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/movement_cost.h"
#include "map/terrain_type_table.h"
#include "objects/activity_id.h"
#include "objects/animate_object.h"
#include "objects/item_kind.h"
#include "objects/job_id.h"
#include "objects/make_way_kind_id.h"
#include "objects/object_category.h"
#include "objects/object_context.h"
#include "objects/object_type_id.h"
#include "objects/task_code_id.h"
#include "world/gamestate.h"
#include "world/sound_id.h"
#include "world/sound_link.h"
#include "world/tribe.h"

namespace {

// The countdown a computer-owned tribe member takes when it has no tribe to
// read its food need from.
constexpr uint8_t kOrphanIdleCountdown = 10;

// Level 0 at a hex, -1 when the column or the row is negative.
HexPos GroundLevelAt(int32_t col, int32_t row) { return HexPos(col, row); }

// Ground the tornado and the pterodactyl can reach: no liquid, or only the
// white fog.
bool IsDryCell(const HexCell* cell)
{
    return cell && (cell->Liquid() == LiquidType::None || cell->Liquid() == LiquidType::WhiteFog);
}

}  // namespace

int32_t AnimateObject::MakeWayReach(BaseObject* requester)
{
    uint8_t type = requester->Type;
    // A planned site stands for the building it will become.
    if (type == ObjectTypeId::Signpost) type = requester->GetBuildType();
    const ObjectType* record = objctx::TypeOf(type);
    return record ? record->FootprintRadius : 0;
}

HexPos AnimateObject::StepAwayFrom(HexPos from)
{
    HexMap* map = GetHexMap();
    if (!map) return NoPosition();
    const HexDirection away = from.StepDirectionTo(HexPosition.col, HexPosition.row, HexPosition.level);
    HexPos step = FindOpenNeighbour(away.dir >= 0 && away.dir <= 5 ? away.dir : -1);
    if (step == NoPosition()) {
        // Nothing open around the way out: aim straight away all the same.
        step = HexPosition;
        step.Step(away);
    }
    if (!map->ContainsCoord(step.col, step.row) || step.level < 0 || step.level > kMaxLevel) return NoPosition();
    // A rider keeps to the hexes its raft covers.
    if (Vehicle && !map->GetCell(step.col, step.row)->RaftHere()) return NoPosition();
    return step;
}

bool AnimateObject::MakeWayTestDone()
{
    BaseObject* requester = MakeWayObject;
    if (!requester) {
        SetMakeWayKind(ToUnderlying(MakeWayKindId::None));
        return true;
    }
    if (DistanceTo3D(requester) > 2 * MakeWayReach(requester)) {
        SetMakeWayObject(nullptr);
        SetMakeWayKind(ToUnderlying(MakeWayKindId::None));
        return true;
    }
    return false;
}

void AnimateObject::ActGoToConstruction()
{
    StartBucketFill();
    if (MakeWayKind != MakeWayKindId::MakeWay || BuildType == 0) return;
    if (MakeWayTestDone()) return;
    const HexPos step = StepAwayFrom(MakeWayObject->HexPosition);
    if (step != NoPosition()) SetDestination(step.col, step.row, step.level);
}

int32_t AnimateObject::IdleMoveCost(HexPos to, bool planning)
{
    HexMap* map = GetHexMap();
    if (!map) return IMPASSABLE;
    return GetMoveCost(*map, to, GetMovementClass(), Type, HexPosition, planning, GetMoveCostFlag(), Owner, false,
                       false, false);
}

void AnimateObject::EndScare()
{
    SetMakeWayKind(ToUnderlying(MakeWayKindId::None));
    // A sentry or a guard keeps the place it fled to as its post.
    if (Job == JobId::Sentry || Job == JobId::Guard) SetPostPosition(Destination.col, Destination.row, Destination.level);
    else SetPostPosition(-1, -1, -1);
    Power = 0;
}

void AnimateObject::GoTo(HexPos at)
{
    SetDestination(at.col, at.row, at.level);
    SetActivity(ToUnderlying(ActivityId::Move));
}

void AnimateObject::ActIdle()
{
    if (IsLost(false)) return;
    if (IsGarrisoned() && SecondTarget && Job != JobId::Breed) {
        const uint8_t home = SecondTarget->GetCategory();
        const HexPos at = SecondTarget->HexPosition;
        if ((home == ObjectCategory::Hut || home == ObjectCategory::Nest) && HexDistance(HexPosition.col, HexPosition.row, at.col, at.row) == 1) {
            SetActivity(ToUnderlying(ActivityId::UseSecondTarget));
            return;
        }
    }
    if (MakeWayKind == MakeWayKindId::MakeWay) {
        if (!MakeWayTestDone()) {
            const HexPos step = StepAwayFrom(MakeWayObject->HexPosition);
            if (step != NoPosition()) GoTo(step);
        }
    } else if (MakeWayKind == MakeWayKindId::Scared) {
        const HexPos from = GetPostPosition();
        if (DistanceToCell3D(from.col, from.row, from.level) > Power) {
            EndScare();
        } else {
            const HexDirection away = from.StepDirectionTo(HexPosition.col, HexPosition.row, HexPosition.level);
            const HexPos step = FindOpenNeighbour(away.dir >= 0 && away.dir <= 5 ? away.dir : -1);
            if (step != NoPosition()) GoTo(step);
            else EndScare();
        }
    } else if (!IsComputerControlled()) {
        IdleAsHumanOwned();
    } else if (IsTribeMemberCategory(GetCategory()) || Job == JobId::Scout) {
        if (IdleCountdown == 0) {
            ResumeJob();
            // Only an owner among the player slots has a tribe to ask.
            const Gamestate* state = GetGamestate();
            const Tribe* tribe = state ? state->GetTribe(LastOwner) : nullptr;
            IdleCountdown = tribe ? uint8_t(tribe->GetFoodNeeded() & 0xff) : kOrphanIdleCountdown;
        } else {
            IdleCountdown = uint8_t(IdleCountdown - (IdleCountdown > 10 ? 2 : 1));
        }
    } else if (Type == ObjectTypeId::Tornado) {
        HuntOrStorm();
        return;
    } else {
        Roam();
    }
    if (BurningRun()) return;
    LandOnWantedItem();
}

void AnimateObject::IdleAsHumanOwned()
{
    if (IsHiddenByTerrain()) {
        // Step out from behind the hill the player cannot see through.
        const int32_t d = GameRandom(0, 5);
        HexPos next = Destination;
        next.Step(HexDirection::Of(d, 0, 1));
        SetDestination(next.col, next.row, next.level);
        if (IdleMoveCost(Destination, false) == IMPASSABLE) Destination = HexPosition;
        else SetActivity(ToUnderlying(ActivityId::Move));
    }
    const uint8_t category = GetCategory();
    if (IsTribeMemberCategory(category) || Job == JobId::Scout) {
        if (IdleCountdown == 0) ResumeJob();
        else IdleCountdown = uint8_t(IdleCountdown - (IdleCountdown > 5 ? 2 : 1));
        return;
    }
    if (GetMovementClass() > 6 && IsStructureCategory(category)) KeepClearOfPosts();
    Roam();
}

void AnimateObject::KeepClearOfPosts()
{
    BaseObject* marker = FindNearestOwnOfType(ToUnderlying(ObjectTypeId::MarkerPost), 0);
    BaseObject* sign = FindNearestOwnOfType(ToUnderlying(ObjectTypeId::Signpost), 0);
    const int32_t toMarker = marker ? DistanceTo3D(marker) : -1;
    const int32_t toSign = sign ? DistanceTo3D(sign) : -1;
    BaseObject* chosen = toMarker >= 0 ? marker : nullptr;
    if (sign && toSign <= 6) chosen = sign;
    // The farther of the two decides whether the engine moves at all.
    int32_t deciding = toMarker >= 0 ? toMarker : -1;
    if (toSign > deciding) deciding = toSign;
    if (!chosen || deciding > 3) return;
    const HexPos step = StepAwayFrom(chosen->HexPosition);
    if (step != NoPosition()) GoTo(step);
}

void AnimateObject::HuntOrStorm()
{
    HexMap* map = GetHexMap();
    if (!map) return;
    BaseObject* victim = nullptr;
    int32_t best = 1000000;
    const HexPos here = HexPosition;
    for (int32_t dx = -6; dx <= 6; ++dx) {
        for (int32_t dy = -6; dy <= 6; ++dy) {
            for (BaseObject* o = map->NextObjectInSector(nullptr, here.col, here.row, dx, dy); o;
                 o = map->NextObjectInSector(o, here.col, here.row, dx, dy)) {
                if (o == this) continue;
                const int32_t owner = o->GetOwner();
                if (owner < 0 || owner > 8) continue;
                if (o->GetDamage() >= int32_t(o->GetStrength(false)) * 10) continue;
                const int32_t d = o->DistanceToCell(here.col, here.row);
                if (d < 0 || d >= 21 || o->GetFootprintRadius() > d) continue;
                const uint8_t category = o->GetCategory();
                const bool structure = IsStructureCategory(category);
                if (!structure && !IsTribeMemberCategory(category) && (!IsAnimalCategory(category))) continue;
                const uint8_t moves = o->GetMovementClass();
                if (moves == 13 || moves == 14 || moves == 16) continue;
                if (!IsDryCell(map->GetCell(o->HexPosition.col, o->HexPosition.row))) continue;
                const int32_t score = structure ? d : 4 * d;
                if (score < best) {
                    best = score;
                    victim = o;
                }
            }
        }
    }
    if (victim) {
        GoTo(GroundLevelAt(victim->HexPosition.col, victim->HexPosition.row));
        return;
    }
    // No victim: a storm walk of up to 21 random hexes from the destination,
    // stopping short of the first the tornado cannot enter.
    for (int i = 0; i < 21; ++i) {
        const int32_t d = GameRandom(0, 5);
        HexPos next = GroundLevelAt(Destination.col, Destination.row);
        next.Step(HexDirection::Of(d, 0, 1));
        next = GroundLevelAt(next.col, next.row);
        if (IdleMoveCost(next, true) == IMPASSABLE) break;
        Destination = next;
    }
    GoTo(Destination);
}

bool AnimateObject::BurningRun()
{
    if (!IsBurning() || IsStructureCategory(GetCategory())) return false;
    const int32_t dx = GameRandom(-5, 5);
    const int32_t dy = GameRandom(-5, 5);
    SetDestination(HexPosition.col + dx, HexPosition.row + dy, Destination.level);
    if (IdleMoveCost(Destination, false) == IMPASSABLE) {
        Destination = HexPosition;
        return false;
    }
    if (IsBurning() && IsOnScreen() && LocalRandom(0, 3) == 0) GetSoundLink().PlaySound(ToUnderlying(SoundId::BurningMan));
    SetActivity(ToUnderlying(ActivityId::Move));
    return true;
}

void AnimateObject::LandOnWantedItem()
{
    if (Type != ObjectTypeId::Pterodactyl || CarriedItem != ItemKind::None || LinkedObject) return;
    HexMap* map = GetHexMap();
    const HexCell* cell = map ? map->GetCell(HexPosition.col, HexPosition.row) : nullptr;
    if (!cell) return;
    const int32_t item = cell->Item();
    if (!IsMaterialItem(item) && !IsEggItem(item) && !IsBucketItem(item)) return;
    if (IdleCountdown >= 200) {
        IdleCountdown = uint8_t(IdleCountdown - 1);
        return;
    }
    IdleCountdown = 0;
    const bool landable = cell->Liquid() == LiquidType::None || cell->Liquid() == LiquidType::WhiteFog ||
                          cell->LiquidLevel() <= cell->Height();
    if (!landable) return;
    ClearTask(false, 0, true, true);
    Destination = HexPos(HexPosition.col, HexPosition.row, cell->Height());
    ResetRoute();
    StartTask(ToUnderlying(TaskCodeId::Move));
}

bool AnimateObject::IsHiddenByTerrain()
{
    HexMap* map = GetHexMap();
    if (!map) return false;
    const int32_t c = HexPosition.col;
    const int32_t r = HexPosition.row;
    const ObjectType* type = TypeRecord();
    const int32_t top = HexPosition.level + 24 * (type ? type->HeightStoreys : 0);
    if (!map->ContainsCoord(c, r) || top < 0 || top > kMaxLevel) return false;
    const int32_t m = (c < 0 || c > 1022) ? 86 : map->GetColumnTopRange(c, c);
    if (top >= 12 * m) return false;
    // Rows further down the screen are drawn in front: a ground that rises
    // above the object's top there, once its screen offset is taken off,
    // covers it.
    for (int32_t k = r + 1 + (12 * m - top) / 12; k >= r; --k) {
        const HexCell* cell = map->GetCell(c, k);
        if (cell && cell->Height() - 12 * (k - r) >= top) return true;
    }
    return false;
}
