// The footprint of an object that occupies ground: the storeys it fills, the
// blocker bit and structure item of buildings, the raft bit, and the plants
// flattened under walkers, written into the map cells and taken out again.
#include "objects/object_context.h"
#include "objects/object_map_edits.h"
#include "objects/static_object_steps.h"

namespace {

constexpr int32_t kStatueMark = 76;

// The storey bits s0 .. s0 + n - 1 of a level; storeys from 16 up have none.
uint32_t StoreyMask(int32_t level, int32_t count)
{
    uint32_t mask = 0;
    for (int32_t s = level / kStoreyHeight; s < level / kStoreyHeight + count; ++s)
        if (s >= 0 && s < 16) mask |= 1u << s;
    return mask;
}

}  // namespace

void StaticObject::PlaceFootprint(bool add, bool remove)
{
    const ObjectType* type = TypeRecord();
    HexMap* map = GetHexMap();
    if (!type || !map) return;
    const int32_t radius = type->FootprintRadius;
    if (radius == 0 || (type->HeightStoreys == 0 && Type != 30) || IsInside()) return;

    const uint8_t category = type->Category;
    int32_t storeys = type->HeightStoreys;
    // A raft under construction fills one storey.
    if (category == 8 && (DeliveredStone < type->StoneNeeded || DeliveredWood < type->WoodNeeded)) storeys = 1;
    const uint8_t mover = GetMovementClass();
    const bool blocks = mover <= 6;

    HexPos centre = (add == remove || !IsAnimateObject()) ? HexPosition : GetStation();
    const bool levelInside = centre.level >= 0 && centre.level <= kMaxLevel;
    if (remove) {
        const bool spellHeld = IsSpellHeld();
        const uint32_t mask = StoreyMask(centre.level, storeys);
        ststep::ForEachRingCell(centre.col, centre.row, 0, radius - 1, [&](int32_t col, int32_t row, int32_t) {
            HexCell* cell = levelInside ? map->GetCell(col, row) : nullptr;
            if (!cell) return;
            cell->SetStoreys(cell->Storeys() & ~mask);
            if (blocks) {
                cell->SetFootprintStoreys(false);
                cell->SetItemBits(0);
                map->SetColumnMark(col, row, false);
                cell->SetItemAmount(0);
                cell->SetItemVariant(0);
            }
            if (category == 8) cell->SetRaftHere(false);
            if (spellHeld && cell->Item() == kStatueMark && objmap::CanPlaceItem(*map, 0, col, row))
                objmap::SetItem(*map, col, row, 0, 0, -1);
        });
    }
    if (!add) return;

    if (IsAnimateObject()) centre = GetStation();
    const int32_t item = (objctx::IsStructureCategory(category) && blocks) ? category + 52 : -1;
    const uint32_t mask = StoreyMask(centre.level, storeys);
    ststep::ForEachRingCell(centre.col, centre.row, 0, radius - 1, [&](int32_t col, int32_t row, int32_t) {
        HexCell* cell = levelInside ? map->GetCell(col, row) : nullptr;
        if (!cell) return;
        cell->SetStoreys(cell->Storeys() | mask);
        if (blocks) {
            cell->SetFootprintStoreys(true);
            if (item >= 0) {
                cell->SetItemBits(item);
                map->SetColumnMark(col, row, item != 0);
            }
        }
        if (category == 8) cell->SetRaftHere(true);
        // Walkers flatten the plants under them.
        if (mover >= 7 && mover <= 12 && cell->Item() >= 35 && cell->Item() <= 56 && cell->ItemAmount() != 0) {
            cell->SetItemAmount(0);
            map->RedrawArea(col, row, 1, true);
        }
    });
}
