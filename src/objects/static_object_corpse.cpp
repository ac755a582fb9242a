// The corpse of a creature, one step per frame action: its age grows, it
// shows its decay stages, leaves bones or a skeleton on the map and is
// finally deleted. A zombie walks the same ages backwards: it takes its
// bones back, plays its dying animation in reverse and stands up at age 0.
#include "core/game_random.h"
#include "map/hex_geometry.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "map/placement_result_id.h"
#include "map/terrain_type_table.h"
#include "objects/object_context.h"
#include "objects/object_map_access.h"
#include "objects/object_map_edits.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"
#include "objects/static_object.h"
#include "world/display_link.h"

namespace {

constexpr int32_t kDeletedAge = 1024;
constexpr int32_t kSharkDeletedAge = 64;
// Bit 12 of the flag word: the corpse skips its stages and goes at once.
constexpr int32_t kSkippedStagesAge = 100000;

enum class Who { Decaying, Zombie };

// One row of the decay stages: who acts at which age, and whether only a
// type with four frames in its first animation does.
struct Stage {
    Who who;
    int32_t age;
    bool fourFramesOnly;
    enum Act { Frame0, Frame1, Frame2, Frame1Or2, Frame3, TakeBack, Remains } act;
};

constexpr Stage kStages[] = {
    {Who::Decaying, 64, false, Stage::Frame0},  {Who::Zombie, 95, true, Stage::Frame0},
    {Who::Decaying, 96, true, Stage::Frame1},   {Who::Zombie, 127, false, Stage::Frame1},
    {Who::Decaying, 128, false, Stage::Frame1Or2}, {Who::Zombie, 191, true, Stage::Frame2},
    {Who::Decaying, 192, true, Stage::Frame3},  {Who::Zombie, 255, false, Stage::TakeBack},
    {Who::Decaying, 256, false, Stage::Remains},
};

HexMap* Map() { return GetHexMap(); }

// Removes the cell's item when the map allows it (and, with onlyBone, only
// a bone); a refused or off-map cell is skipped.
void ClearCell(const HexPos& c, bool onlyBone)
{
    HexMap* map = Map();
    if (!map || !map->ContainsCoord(c.col, c.row)) return;
    if (onlyBone && map->GetCell(c.col, c.row)->Item() != HexItemId::Bone) return;
    if (objmap::CanPlaceItem(*map, 0, c.col, c.row)) objmap::SetItem(*map, c.col, c.row, HexPos(c.col, c.row).level, 0, -1);
}

void PutItem(const HexPos& c, int32_t item)
{
    HexMap* map = Map();
    if (!map || !map->ContainsCoord(c.col, c.row)) return;
    if (objmap::CanPlaceItem(*map, item, c.col, c.row))
        objmap::SetItem(*map, c.col, c.row, HexPos(c.col, c.row).level, item, -1);
}

}  // namespace

HexPos StaticObject::CorpseFrontCell()
{
    HexPos front = HexPosition;
    front.Step(GetStep());
    return front;
}

void StaticObject::ShowCorpseFrame(uint8_t frame)
{
    Frame = frame;
    SetAction(ToUnderlying(ObjectState::None));
    SetActionState(ToUnderlying(ObjectState::None));
    GetDisplayLink().MarkDirtyRect(ScreenRect[0], ScreenRect[1], ScreenRect[2], ScreenRect[3]);
    ResetSpriteFrame();
}

void StaticObject::TakeBackRemains(bool onlyBones)
{
    if (CreationType == ObjectTypeId::TRex) {
        ClearCell(HexPosition, false);
        for (int d = 0; d < 6; ++d) {
            HexPos n = HexPosition;
            n.Step(HexDirection::Of(d, 0, 1));
            ClearCell(n, false);
        }
        return;
    }
    if (CreationType == ObjectTypeId::Raptor) {
        ClearCell(HexPosition, onlyBones);
        return;
    }
    // A small creature's bones lie on its own cell and the one its head
    // points to; the skeleton's frame tells which of them are already gone.
    if (!onlyBones || Frame == 0 || Frame == 1) ClearCell(HexPosition, onlyBones);
    if (!onlyBones || Frame == 0 || Frame == 2) ClearCell(CorpseFrontCell(), onlyBones);
}

void StaticObject::RiseFromDead()
{
    SetCorpseAge(0);
    SetAction(ToUnderlying(ObjectState::None));
    SetActionState(ToUnderlying(ObjectState::None));
    SetOwner(LastOwner);
    SetDamage(0);
    Frame = 0;
    ResetSpriteFrame();
    FrameStep = 1;
    HexMap* map = Map();
    // Regaining its owner puts it back in its sector list already.
    if (map && !objmap::InSectorList(*map, this)) map->LinkObject(this);
    const HexPos at = HexPosition;
    if (Type == ObjectTypeId::TRex || (map && map->CanPlaceObject(at.col, at.row, at.level, CreationType, 0, false, true) != PlacementResultId::Refused)) {
        PlaceFootprint(true, false);
        return;
    }
    // No room to stand: it bursts out of the ground, hurting what is near.
    SetObjectFlag(kObjShatters, true);
    DamageArea(at.col, at.row, at.level, GameRandom(5, 20), 1);
}

bool StaticObject::UpdateCorpse()
{
    const bool zombie = IsZombie();
    int32_t age = zombie ? CorpseAge - 1 : CorpseAge + 1;
    if (zombie) FrameStep = 0;
    if (zombie && age == 0) {
        RiseFromDead();
        return true;
    }
    if (zombie && ActionState == ObjectState::DeathAnimation && age == Frame) Frame = uint8_t(Frame - 1);
    if (CorpseAge == 1) {
        HexMap* map = Map();
        const HexCell* cell = map ? map->GetCell(HexPosition.col, HexPosition.row) : nullptr;
        if (cell && cell->Ground() == GroundType::LavaHot) {
            SetStatusFlag(kStFlag7, true);
            age = 1;
        }
    }
    // A corpse in hot lava decays eight times as fast.
    if (HasStatusFlag(kStFlag7)) age += 7;
    const bool skipsStages = HasObjectFlag(kObjDestroyedWithCarrier);
    SetCorpseAge(age >= 10 && skipsStages ? kSkippedStagesAge : age);
    if (age == 64 && CurrentAction == ObjectState::CorpseTurning) {
        HexDirection step = GetStep();
        if (step.dir >= 0 && step.dir <= 5) step.dir = int8_t((step.dir + 2) % 6);
        SetStep(step.Packed());
    }
    const ObjectType* type = TypeRecord();
    if (zombie && age == 63) {
        SetAction(ToUnderlying(ObjectState::DeathAnimation));
        SetActionState(ToUnderlying(ObjectState::DeathAnimation));
        Frame = type ? type->Animations[IdIndex(ObjectState::DeathAnimation)].Frames : 0;
        ResetSpriteFrame();
    }
    const bool shark = CreationType == ObjectTypeId::Shark;
    if (age > kDeletedAge || (shark && age > kSharkDeletedAge)) {
        SetObjectFlag(kObjDeleted, true);
        if (!HasObjectFlag(kObjNoRemains) && !skipsStages) TakeBackRemains(true);
    }
    // The decay variants belong to the creature the corpse was; its decayed
    // types have none of their own.
    const ObjectType* created = objctx::TypeOf(CreationType);
    if (!created || !created->TypeFlags.LeavesCorpse || skipsStages) return !(IsInFlight() || shark);

    const bool fourFrames = type && type->Animations[IdIndex(ObjectState::None)].Frames == 4;
    const Who who = zombie ? Who::Zombie : Who::Decaying;
    for (const Stage& s : kStages) {
        if (s.who != who || s.age != age || (s.fourFramesOnly && !fourFrames)) continue;
        switch (s.act) {
        case Stage::Frame0: ShowCorpseFrame(0); break;
        case Stage::Frame1: ShowCorpseFrame(1); break;
        case Stage::Frame2: ShowCorpseFrame(2); break;
        case Stage::Frame1Or2: ShowCorpseFrame(fourFrames ? 2 : 1); break;
        case Stage::Frame3: ShowCorpseFrame(3); break;
        case Stage::TakeBack:
            TakeBackRemains(false);
            ShowCorpseFrame(3);
            break;
        case Stage::Remains:
            // A large creature leaves a skeleton, a small one its bones.
            if (created->FootprintRadius > 1) {
                PutItem(HexPosition, ToUnderlying(HexItemId::Skeleton));
            } else {
                PutItem(HexPosition, ToUnderlying(HexItemId::Bone));
                if (CreationType != ObjectTypeId::Raptor) PutItem(CorpseFrontCell(), ToUnderlying(HexItemId::Bone));
            }
            ShowCorpseFrame(0);
            break;
        }
        break;
    }
    CheckSkeletonBones();
    return !IsInFlight();
}
