// Key-frame actions: the ticks of a running action animation are counted and
// at its key moment the action takes effect (the end of dying, a strike, a
// take or a put, the end of arming, one more play of a repeated action); a
// few per-tick cases run here too: wrecks sinking away, remains growing, a
// loaded catapult shot's release and standing submerged or elderly.
#include "core/game_random.h"
#include "core/shared_predicates.h"
#include "map/terrain_type_table.h"
#include "objects/item_kind.h"
#include "objects/object_context.h"
#include "objects/object_map_access.h"
#include "objects/object_map_edits.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"
#include "objects/static_object_steps.h"
#include "world/gamestate.h"
#include "world/sound_link.h"
#include "world/tribe.h"

namespace {


// A splash of bucket liquid: the game state's droplet spawner.
void SpawnDroplets(int32_t player, int32_t kind, const WorldPos& at, int32_t speed)
{
    if (Gamestate* state = GetGamestate()) state->SpawnDroplets(player, kind, at.x, at.y, at.z, speed);
}

const ItemKindRecord* ItemOf(StaticObject& o)
{
    const ObjectType* type = o.TypeRecord();
    return type && o.CarriedItem < kItemKindCount ? &type->ItemKinds[o.CarriedItem] : nullptr;
}

uint8_t HitTime(StaticObject& o)
{
    const ItemKindRecord* item = ItemOf(o);
    return item ? item->HitTime : 0;
}

// The play length of the running animation in ticks.
int32_t Length(StaticObject& o)
{
    if (o.CarriedItem == ItemKind::MagicStone && o.ActionState == ObjectState::Strike) return 1;
    const ObjectType* type = o.TypeRecord();
    const uint8_t state = o.GetState(false);
    return type && state < kAnimationCount ? type->Animations[state].Duration : 0;
}

void SetActionBoth(StaticObject& o, uint8_t action)
{
    o.SetActionState(action);
    o.SetAction(action);
}

void EndAction(StaticObject& o)
{
    SetActionBoth(o, ToUnderlying(ObjectState::None));
    o.ActionRepeats = 0;
    o.Frame = 0;
    o.ActionTicks = 0;
}

bool HandsFree(StaticObject& o) { return o.CarriedItem == ItemKind::None || o.CarriedItem == ItemKind::Pickaxe || o.CarriedItem == ItemKind::Torch; }

bool SubmergedOrElderly(StaticObject& o)
{
    const ObjectType* type = o.TypeRecord();
    int32_t liquid = -1;
    const HexCell* cell = ststep::CellOf(o);
    const TerrainTypeTable* terrain = GetTerrainTypeTable();
    if (cell && terrain && terrain->Liquid(cell->Liquid()).submerges) liquid = cell->LiquidLevel();
    const bool submerged = type && o.HexPosition.level + type->BodyHeight <= liquid;
    return submerged || o.GetAgeStage() > 3;
}

// A dying carrier of a Magic Stone sets off every Magic Stone within two
// hexes and spills every Tar Bucket there.
void MagicStoneBlast(StaticObject& o)
{
    HexMap* map = GetHexMap();
    if (!map) return;
    for (int32_t i = 0; i <= 18; ++i) {
        const HexPos at = map->GetSpiralHex(o.HexPosition.col, o.HexPosition.row, o.HexPosition.level, i);
        const HexCell* cell = map->GetCell(at.col, at.row);
        if (!cell) continue;
        if (cell->Item() == ItemKind::MagicStone) {
            objmap::PlaceFeature(*map, at.col, at.row, 0, cell->ItemOwner());
        } else if (cell->Item() == ItemKind::TarBucket) {
            const int32_t ground = cell->Height();
            objmap::SpillTar(*map, at.col, at.row, ground);
            SpawnDroplets(-1, ToUnderlying(ItemKind::TarBucket), ststep::HexCentre(at.col, at.row, ground), 500);
            if (objmap::CanPlaceItem(*map, 0, at.col, at.row)) objmap::SetItem(*map, at.col, at.row, 0, 0, -1);
        }
    }
}

// The take-and-put action at the end of its animation.
void TakeAndPut(StaticObject& o)
{
    if (o.FrameStep > 0) {
        if (!HandsFree(o)) {
            EndAction(o);
            return;
        }
        o.DoTake();
        if (HandsFree(o)) {
            // Nothing taken: the put half finds the hands free and ends.
            o.FrameStep = -1;
            o.ActionTicks = uint8_t(Length(o));
        } else {
            o.Frame = 1;
            o.ActionTicks = 0;
        }
        o.ActionRepeats = 1;
    } else if (o.FrameStep < 0) {
        if (HandsFree(o)) {
            EndAction(o);
            return;
        }
        o.DoPut();
        if (o.CarriedItem == ItemKind::None || o.CarriedItem == ItemKind::Pickaxe) {
            o.Frame = 0;
            o.ActionTicks = uint8_t(Length(o));
        } else {
            o.FrameStep = 1;
            o.ActionTicks = 0;
        }
        o.ActionRepeats = 1;
    }
}

}  // namespace

namespace ststep {

HexPos HexInFront(BaseObject& o)
{
    HexPos at = o.HexPosition;
    const HexDirection step = o.GetStep();
    if (step.Dir() > 5) return at;
    const HexCoord next = NeighbourOf(at.col, at.row, step.Dir());
    return HexPos(next.col, next.row, at.level + kStoreyHeight * step.levelStep);
}

void SmashBlocker(BaseObject& o, int32_t col, int32_t row)
{
    HexMap* map = GetHexMap();
    if (!map) return;
    for (int32_t dx = -1; dx <= 1; ++dx)
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (BaseObject* other = map->NextObjectInSector(nullptr, col, row, dx, dy); other;
                 other = map->NextObjectInSector(other, col, row, dx, dy)) {
                if (other == &o || !other->IsPetrified()) continue;
                const int32_t distance = other->DistanceToCell(col, row);
                if (distance > 1 || (other->GetFootprintRadius() <= 1 && distance != 0)) continue;
                other->TakeDamage(kMaxDamage, nullptr, 0, 0);
                other->SetObjectFlag(kObjShatters, true);
                return;
            }
}

void DustPuff(int32_t col, int32_t row)
{
    HexMap* map = GetHexMap();
    Gamestate* state = GetGamestate();
    const HexCell* cell = map ? map->GetCell(col, row) : nullptr;
    if (!cell || !state || cell->LiquidLevel() >= cell->Height()) return;
    const int32_t level = cell->Height() + 5;
    const WorldPos at = HexCentre(col, row, level);
    BaseObject* puff = state->CreateObject(IdIndex(ObjectTypeId::DustPuff), -1, at, false);
    if (!puff) return;
    const HexPos near = at.ToHexPos();
    puff->SetDestination(near.col, near.row, at.z >> 10);
    puff->SetStation(col, row, level);
    puff->SetWorldPosition(at.x, at.y, at.z);
    puff->SetLegTime(0);
    puff->AnimationStart = objctx::DisplayClock();
    puff->SetLegStart(int32_t(objctx::GameTick()));
    puff->SetVelocityX(0);
    puff->SetVelocityY(0);
    puff->SetVelocityZ(0);
    puff->Launch();
}

}  // namespace ststep

bool StaticObject::PerformFrameAction()
{
    const ObjectType* type = TypeRecord();
    const uint8_t state = GetState(false);

    if (state == ObjectState::Dying) {
        ActionTicks = uint8_t(ActionTicks + 1);
        if (ActionTicks >= Length(*this)) {
            TakeDamage(kMaxDamage, nullptr, 0, 0);
            SetObjectFlag(kObjDeleted, true);
            if (CarriedItem == ItemKind::MagicStone) MagicStoneBlast(*this);
        }
        return HasObjectFlag(kObjDeleted);
    }
    if (ststep::IsStructure(*this) && state == ObjectState::Wrecked) {
        // A wreck ages to 200 ticks, then sinks away.
        if (!HasCondition()) {
            if (CorpseAge == 200 || TouchesLava()) SetCondition4(true);
            else if (CorpseAge != 0) SetCorpseAge(CorpseAge + 1);
        }
        return HasObjectFlag(kObjDeleted);
    }
    if (GetCorpseAge() != 0) return UpdateCorpse();
    if (objctx::TerrainEditorOn()) return false;

    BaseObject* holder = LinkedObject;
    if (IsCarried() && holder && holder->Type == ObjectTypeId::Catapult && holder->GetActionState() != ObjectState::Strike &&
        holder->GetActionState() != ObjectState::CatapultArming) {
        ReleaseFromCatapult();
        return false;
    }

    const bool lowered = SubmergedOrElderly(*this);
    if (ActionState == ObjectState::SubmergedOrElderly) {
        if (lowered) {
            if (type && type->Animations[IdIndex(ObjectState::SubmergedOrElderly)].Frames == Frame + 1) Frame = uint8_t(Frame - 1);
            return false;
        }
        SetActionBoth(*this, ToUnderlying(ObjectState::None));
        Frame = 0;
    }
    if (type && type->Animations[IdIndex(ObjectState::SubmergedOrElderly)].Frames >= 1 && lowered && CarriedItem != ItemKind::Fetish) {
        ClearTask(false, 0, true, true);
        SetActionBoth(*this, ToUnderlying(ObjectState::SubmergedOrElderly));
        Frame = 0;
    }
    if (ActionRepeats == 0 || ActionState < ObjectState::Strike || ActionState > ObjectState::CatapultArming) {
        if (ActionRepeats == 0 || ActionState == ObjectState::None) {
            ActionRepeats = 0;
            ActionTicks = 0;
        }
        return false;
    }

    ActionTicks = uint8_t(ActionTicks + 1);
    if (ActionTicks < Length(*this) && !(ActionState == ObjectState::Strike && ActionTicks == HitTime(*this))) return false;

    if (ActionState == ObjectState::CatapultArming) {
        ActionRepeats = 0;
        ActionTicks = 0;
        SetStrikeFrameFlag(true);
        return false;
    }
    SetStrikeFrameFlag(false);
    if (ActionState == ObjectState::Strike) return StrikeAtKeyFrame();
    if (ActionState == ObjectState::TakeAndPut) {
        TakeAndPut(*this);
        return false;
    }
    ActionRepeats = uint8_t(ActionRepeats - 1);
    ActionTicks = 0;
    if (ActionRepeats == 0) {
        SetActionBoth(*this, ToUnderlying(ObjectState::None));
        Frame = 0;
        FrameStep = 1;
    }
    return false;
}
