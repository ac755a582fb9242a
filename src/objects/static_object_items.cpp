// The carried item and the type it shows, the step record, the ground under
// the footprint, the wall a unit is sent to, and a structure's occupied frame.
#include <algorithm>

#include "core/shared_predicates.h"
#include "map/hex_geometry.h"
#include "objects/object_context.h"
#include "objects/static_object.h"
#include "world/sound_link.h"

namespace {

constexpr uint8_t kFetish = 12;
constexpr int32_t kWallItem = 58;
constexpr int32_t kLiquidTar = 1;
constexpr int32_t kLiquidLava = 2;
constexpr int32_t kLiquidSea = 4;
constexpr int32_t kTerrainSand = 4;
constexpr int32_t kTerrainLavaHot = 7;

// Shrines, idols and the like keep any item without further rules.
bool KeepsItemPlainly(int32_t type)
{
    switch (type) {
    case 80: case 114: case 115: case 116: case 156: case 161: case 162: case 165: case 167: return true;
    default: return false;
    }
}

// Calls test(ring, cell) for the cells of rings 0..last around (col, row)
// in the ring-walk order: ring r starts r steps down-left (direction 4) and
// takes r steps in each direction 0..5. A cell off the map is passed as
// null. Stops at the first false and answers it.
template <class Test>
bool EveryRingCell(int32_t col, int32_t row, int32_t last, Test test)
{
    HexMap* map = GetHexMap();
    auto cellAt = [map](HexCoord c) -> const HexCell* { return map ? map->GetCell(c.col, c.row) : nullptr; };
    if (last >= 0 && !test(0, cellAt(HexCoord{col, row}))) return false;
    for (int32_t r = 1; r <= last; ++r) {
        HexCoord c{col, row};
        for (int32_t i = 0; i < r; ++i) c = NeighbourOf(c.col, c.row, 4);
        for (int d = 0; d < 6; ++d) {
            for (int32_t i = 0; i < r; ++i) {
                c = NeighbourOf(c.col, c.row, d);
                if (!test(r, cellAt(c))) return false;
            }
        }
    }
    return true;
}

}  // namespace

uint8_t StaticObject::ShownType()
{
    const ObjectType* created = objctx::TypeOf(CreationType);
    if (!created || created->Category >= 8) return CreationType;
    uint8_t shown = CreationType;
    if (CarriedItem == kFetish) {
        if (shown == 4) shown = 5;
        else if (shown == 1) shown = 2;
        else if (shown == 10) shown = 11;
    }
    if (CorpseAge != 0 && created->TypeFlags.LeavesCorpse) {
        if (CorpseAge >= 256) shown = created->SkeletonType;
        else if (CorpseAge >= 64) shown = created->CorpseType;
    }
    return shown;
}

void StaticObject::SetItem(uint8_t item)
{
    if (item == 25) item = 26;  // a bone is carried as bones
    if (KeepsItemPlainly(Type)) {
        CarriedItem = item;
        Images[0] = -1;
        GetState(true);
        return;
    }
    const uint8_t category = GetCategory();
    if (!(category >= 1 && category <= 3) && Type != 16 && Type != 32 && Type != 42 && category != 20) {
        GetState(true);
        return;
    }
    // The attack target is let go for the change, so its attacker count
    // follows the new weapon.
    BaseObject* attack = AttackTarget;
    SetAttackTarget(nullptr);
    if (item == 0 && KeepsPickaxe()) item = 1;
    if (item == 1) SetKeepsPickaxe(true);
    auto noteMaterial = [this] {
        if (!IsComputerControlled() && IsMaterialItem(CarriedItem)) SetLastMaterial(CarriedItem);
    };
    noteMaterial();
    if (LastOwner >= 0) CarriedItem = item;
    Type = ShownType();
    SetAttackTarget(attack);
    Images[0] = -1;
    GetState(true);
    noteMaterial();
    SetPlayerOrdered(false);
}

void StaticObject::SetStep(uint32_t packed)
{
    const HexDirection step = HexDirection::FromPacked(packed);
    const bool changed = step.valid == 0 || step.dir != StepRecord.dir || step.levelStep != StepRecord.levelStep;
    if (changed && IsOnScreen()) {
        const ObjectType* type = TypeRecord();
        if (type) {
            if (LiquidKind == 3 || LiquidKind == 4)
                GetSoundLink().PlaySound(type->SoundIds[kSoundStepIntoSwampOrSea]);
            else if (LiquidKind == 1)
                GetSoundLink().PlaySound(type->SoundIds[kSoundStepIntoTar]);
        }
    }
    StepRecord = step;
}

bool StaticObject::TouchesLava()
{
    HexMap* map = GetHexMap();
    if (!map) return false;
    const int32_t radius = GetFootprintRadius();
    if (Type == 30) {
        const HexCell* own = map->GetCell(HexPosition.col, HexPosition.row);
        if (own && own->Liquid() == kLiquidSea) return false;
    }
    bool touches = false;
    EveryRingCell(HexPosition.col, HexPosition.row, radius, [&](int32_t r, const HexCell* cell) {
        if (!cell) return true;
        if (cell->Ground() == kTerrainLavaHot || (cell->Liquid() == kLiquidLava && (r < radius || r == 0))) {
            touches = true;
            return false;
        }
        return true;
    });
    return touches;
}

bool StaticObject::StandsOnSand()
{
    if (!HasStatusFlag(kStCondition1) || IsWaterWalking()) return false;
    const int32_t last = std::max<int32_t>(1, GetFootprintRadius()) - 1;
    return EveryRingCell(HexPosition.col, HexPosition.row, last,
                         [](int32_t, const HexCell* cell) { return cell && cell->Ground() == kTerrainSand; });
}

bool StaticObject::StandsInTar()
{
    if (!HasStatusFlag(kStCondition3)) return false;
    const int32_t last = std::max<int32_t>(1, GetFootprintRadius()) - 1;
    return EveryRingCell(HexPosition.col, HexPosition.row, last,
                         [](int32_t, const HexCell* cell) { return cell && cell->Liquid() == kLiquidTar; });
}

void StaticObject::CheckWallsNearDestination()
{
    HexMap* map = GetHexMap();
    if (!map) return;
    const HexPos goal = GetDestination();
    const HexCell* at = map->GetCell(goal.col, goal.row);
    if (at && at->Item() == kWallItem) return;
    for (int32_t d = 0; d < 6; ++d) {
        const HexCoord n = NeighbourOf(goal.col, goal.row, d);
        const HexCell* cell = map->GetCell(n.col, n.row);
        if (cell && cell->Item() == kWallItem && cell->ItemOwner() != Owner) {
            SetDestination(n.col, n.row, 0);
            return;
        }
    }
    ClearTask(false, 0, true, true);
}

void StaticObject::UpdateOccupiedFrame(int32_t mode)
{
    const ObjectType* type = TypeRecord();
    const uint8_t state = GetState(false);
    if (!type || !type->TypeFlags.HasDoor || (state != 22 && state != 26)) return;
    int32_t count = OccupantCount;
    if (Type == 52) count = (LinkedObject || state == 22) ? 1 : 0;
    Frame = uint8_t(((mode == 1 || (mode == -1 && count == 0)) ? 1 : 0) + (HasStatusFlag(kStShowsDamage) ? 2 : 0));
}
