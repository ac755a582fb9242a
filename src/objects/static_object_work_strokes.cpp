// Work strokes: ground work takes more than one blow. Each blow spends a
// stroke (two for the fast workers); while strokes remain the work is checked
// (a quarry digs one level per blow); the last stroke levels a building
// site, starts taking from the hex in front, or smashes or chops its item.
#include <algorithm>

#include "core/shared_predicates.h"
#include "core/text_id.h"
#include "map/hex_geometry.h"
#include "map/ground_type.h"
#include "map/hex_item_id.h"
#include "objects/activity_id.h"
#include "objects/item_kind.h"
#include "objects/object_category.h"
#include "objects/object_context.h"
#include "objects/object_map_edits.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"
#include "objects/static_object_steps.h"
#include "objects/work_kind_id.h"
#include "world/gamestate.h"
#include "world/interface_link.h"
#include "world/shell_link.h"
#include "world/sound_id.h"
#include "world/sound_link.h"

namespace {

bool Choppable(int32_t item) { return (HexMap::ItemRecord(item).ItemFlags & kHexItemChoppable) != 0; }

void EndAction(StaticObject& o)
{
    o.SetActionState(ToUnderlying(ObjectState::None));
    o.SetAction(ToUnderlying(ObjectState::None));
    o.ActionRepeats = 0;
    o.Frame = 0;
    o.ActionTicks = 0;
}

void ClearTask(StaticObject& o) { o.ClearTask(false, 0, true, true); }

// The local player hears once that a quarry its people dig has given its
// last: dug-out ground looks much like the quarry it was, and the diggers
// would otherwise stop without a word. The quarry counts as dug out when
// the digger's own search finds no more ground to dig, held by others or
// not: the notice then comes when its diggers turn away, and only then.
void TellIfQuarryDugOut(StaticObject& o, HexCoord site)
{
    const Gamestate* state = GetGamestate();
    if (!state || o.LastOwner != state->localPlayer || o.QuarryGroundLeft()) return;
    GetInterfaceLink().AddMapMessage(GetShellLink().GetText(ToUnderlying(TextId::QuarryDugOut)), site.col, site.row);
}

// A quarry digs its collect site one level deeper; true once it is done.
bool Quarry(StaticObject& o, HexMap& map)
{
    const HexCoord site = o.GetCollectSite();
    HexCell* cell = map.GetCell(site.col, site.row);
    if (!cell) {
        ClearTask(o);
        return true;
    }
    const int32_t height = cell->Height();
    if (height >= 1 && objmap::SetGroundHeight(map, site.col, site.row, height - 1)) {
        ststep::DustPuff(site.col, site.row);
        if (cell->MoveLimit() < GetMovementLimit(7) || cell->DropEdge()) return false;
    }
    const bool spent = cell->Ground() == GroundType::Quarry || cell->Ground() == GroundType::Gold;
    if (spent) {
        cell->SetGround(ToUnderlying(GroundType::Stone));
        map.RedrawArea(site.col, site.row, 0, true);
    }
    if (!o.FindQuarryCell(0) && spent) TellIfQuarryDugOut(o, site);
    return true;
}

// Drops the strokes of work that has lost its object.
void CheckWork(StaticObject& o, HexMap& map, uint8_t& strokes)
{
    const HexPos goal = o.GetDestination();
    const HexCell* cell = map.GetCell(goal.col, goal.row);
    if (!cell) return;
    const int32_t item = cell->Item();
    const bool hasSite = o.GetBuildSite().col >= 0;
    if ((cell->ItemAmount() == 0 && Choppable(item)) || (o.GetActivity() == ActivityId::AttackCell && item == HexItemId::None) ||
        (item == HexItemId::None && !o.GetAttackTarget() && o.GetWorkKind() != WorkKindId::Quarry && !hasSite))
        strokes = 0;
}

void RemoveFinishedPlan(StaticObject& o, HexMap& map, const HexCoord& site)
{
    auto remove = [](BaseObject* plan) {
        plan->SetObjectFlag(kObjNoRemains | kObjVanishing, true);
        plan->TakeDamage(kMaxDamage, nullptr, 0, 0);
    };
    if (BaseObject* plan = o.GetTarget()) {
        remove(plan);
    } else if (map.ContainsCoord(site.col, site.row)) {
        SectorList* list = map.GetSector(site.col >> 2, site.row >> 2);
        for (BaseObject* p = list ? list->first : nullptr; p; p = p->GetSectorNext())
            if (p->GetOwner() == o.GetOwner() && p->HexPosition.col == site.col && p->HexPosition.row == site.row &&
                (p->Type == ObjectTypeId::MarkerPost || p->Type == ObjectTypeId::Signpost)) {
                remove(p);
                break;
            }
    }
    ClearTask(o);
}

void LevelSite(StaticObject& o, HexMap& map)
{
    const HexCoord site = o.GetBuildSite();
    const int32_t build = o.GetBuildType();
    const ObjectType* buildType = objctx::TypeOf(build);
    const int32_t radius = buildType ? buildType->FootprintRadius : 0;
    const bool roadOrTrench = build == 100 || build == 101;
    HexPos target = NoPosition();
    if (roadOrTrench) {
        int32_t best = 0;
        for (int32_t i = 0; i < 1 + 3 * radius * (radius + 1); ++i) {
            const HexPos at = map.GetSpiralHex(site.col, site.row, 0, i);
            const HexCell* cell = map.GetCell(at.col, at.row);
            if (cell && cell->Height() > best) best = cell->Height(), target = at;
        }
    } else {
        target = ststep::HexInFront(o);
    }
    HexCell* cell = map.GetCell(target.col, target.row);
    if (!cell || cell->Height() == 0) return;
    const int32_t level = o.GetPostPosition().level;
    if (cell->Height() > level) {
        const int32_t ground = cell->Ground();
        if (ground == GroundType::Dirt || ground == GroundType::BurntSand) {
            if (cell->GroundVariant() < 3) {
                cell->SetGroundVariant(cell->GroundVariant() + 1);
                map.RedrawArea(target.col, target.row, 0, true);
            }
        } else if (ground == GroundType::Sand) {
            cell->SetGround(ToUnderlying(GroundType::BurntSand)), cell->SetGroundVariant(0);
            map.RedrawArea(target.col, target.row, 0, true);
        } else if (ground != GroundType::Stone && ground != GroundType::Burnt && ground != GroundType::Road) {
            cell->SetGround(ToUnderlying(GroundType::Dirt)), cell->SetGroundVariant(0);
            map.RedrawArea(target.col, target.row, 0, true);
        }
        const int32_t step = std::min(cell->Height() - level, 2);
        if (roadOrTrench) {
            if (!objmap::LevelGroundNear(map, site.col, site.row, step, level, radius)) {
                RemoveFinishedPlan(o, map, site);
            }
        } else {
            objmap::SetGroundHeight(map, target.col, target.row, cell->Height() - step);
            objmap::FillLowHexesNear(map, site.col, site.row, target.col, target.row, step, level, radius);
            ststep::DustPuff(target.col, target.row);
        }
    }
    EndAction(o);
    o.SetActivity(ToUnderlying(ActivityId::GoToConstruction));
}

void TakeFromFront(StaticObject& o, HexMap& map)
{
    const HexPos front = ststep::HexInFront(o);
    if (const HexCell* cell = map.GetCell(front.col, front.row)) {
        if (cell->Item() == HexItemId::Blocker) {
            ststep::SmashBlocker(o, front.col, front.row);
            EndAction(o);
            o.FrameStep = 1;
            o.SetItem(ToUnderlying(ItemKind::Stone));
        } else {
            o.SetActionState(ToUnderlying(ObjectState::TakeAndPut));
            o.SetAction(ToUnderlying(ObjectState::TakeAndPut));
            o.FrameStep = 1;
            o.ActionRepeats = 1;
            const ObjectType* type = o.TypeRecord();
            const uint8_t state = o.GetState(false);
            o.ActionTicks = uint8_t(type && state < kAnimationCount ? type->Animations[state].Duration : 0);
            o.Frame = 0;
        }
    }
    const uint8_t wanted = o.GetWantedItem();
    if (wanted == ItemKind::Bone || wanted == ItemKind::Gold) {
        BaseObject* store = o.FindOwnBuilding(ToUnderlying(ObjectCategory::Altar));
        if (!store) {
            ClearTask(o);
            return;
        }
        o.SetSecondTarget(store);
        o.SetDestination(store->HexPosition.col, store->HexPosition.row, store->HexPosition.level);
        o.SetActivity(ToUnderlying(ActivityId::UseSecondTarget));
    } else if (o.FindDropOffBuilding()) {
        if (BaseObject* store = o.GetSecondTarget())
            o.SetDestination(store->HexPosition.col, store->HexPosition.row, store->HexPosition.level);
        o.SetActivity(ToUnderlying(ActivityId::UseSecondTarget));
    } else if (!o.FindMaterialSource(0, 0, 0)) {
        ClearTask(o);
    }
}

void WorkFront(StaticObject& o, HexMap& map)
{
    const HexPos front = ststep::HexInFront(o);
    HexCell* cell = map.GetCell(front.col, front.row);
    if (!cell) {
        ClearTask(o);
    } else if (cell->Item() == HexItemId::Blocker) {
        ststep::SmashBlocker(o, front.col, front.row);
        ClearTask(o);
    } else if (cell->ItemAmount() == 0 || !Choppable(cell->Item())) {
        if (objmap::CanPlaceItem(map, 0, front.col, front.row)) objmap::SetItem(map, front.col, front.row, 0, 0, -1);
        o.CheckWallsNearDestination();
    } else {
        if (ststep::OnScreen(o)) GetSoundLink().PlayVoice(ToUnderlying(SoundId::TreeFall), nullptr);
        objmap::ChopItem(map, front.col, front.row, 0);
        ClearTask(o);
    }
}

}  // namespace

bool StaticObject::PerformWorkStroke()
{
    HexMap* map = GetHexMap();
    uint8_t strokes = GetWorkCountdown();
    if (strokes != 0) --strokes;
    // Cromagnon men and Saurians work twice as fast.
    if (strokes != 0 && (Type == ObjectTypeId::CromagnonMale || Type == ObjectTypeId::Saurian)) --strokes;
    SetWorkCountdown(strokes);
    if (!map) return false;

    const bool hasSite = GetBuildSite().col >= 0;
    const int32_t work = GetWorkKind();
    if (strokes != 0) {
        if (hasSite && GetBuildType() != ObjectTypeId::WoodField) return false;
        if (work == WorkKindId::Quarry) return Quarry(*this, *map);
        if (work != HexItemId::Bone) {
            CheckWork(*this, *map, strokes);
            SetWorkCountdown(strokes);
        }
        return false;
    }
    if (hasSite && GetBuildType() != ObjectTypeId::WoodField) LevelSite(*this, *map);
    else if (GetCollectSite().col >= 0 || (work == WorkKindId::Salvage && GetTarget())) TakeFromFront(*this, *map);
    else WorkFront(*this, *map);
    return false;
}
