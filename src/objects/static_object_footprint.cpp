// The footprint of an object that occupies ground: the storeys it fills, the
// blocker bit and structure item of buildings, the raft bit, and the plants
// flattened under walkers, written into the map cells and taken out again.
#include <array>
#include <vector>

#include "objects/object_category.h"
#include "objects/object_context.h"
#include "map/hex_item_id.h"
#include "objects/object_map_edits.h"
#include "objects/object_type_id.h"
#include "objects/static_object_steps.h"

namespace {

// The storey bits s0 .. s0 + n - 1 of a level; storeys from 16 up have none.
uint32_t StoreyMask(int32_t level, int32_t count)
{
    uint32_t mask = 0;
    for (int32_t s = level / kStoreyHeight; s < level / kStoreyHeight + count; ++s)
        if (s >= 0 && s < 16) mask |= 1u << s;
    return mask;
}

// Footprints are written whenever an object is placed, moves a hex, enters or
// leaves, so their cells come from a table: the offsets of rings 0 .. 7 from
// a centre, in the order of the ring walk, one list for even and one for odd
// centre columns (a hex step's row change depends on the column's parity).
constexpr int32_t kTabledRadius = 8;
constexpr int32_t kTabledCells = 1 + 3 * kTabledRadius * (kTabledRadius - 1);

struct RingOffset {
    int16_t dcol;
    int16_t drow;
};

struct RingTable {
    std::array<RingOffset, kTabledCells> offsets[2];
};

const RingTable& Rings()
{
    static const RingTable table = [] {
        RingTable t{};
        for (int32_t parity = 0; parity < 2; ++parity) {
            const int32_t col = 16 + parity;
            const int32_t row = 16;
            int32_t n = 0;
            ststep::ForEachRingCell(col, row, 0, kTabledRadius - 1, [&](int32_t c, int32_t r, int32_t) {
                t.offsets[parity][size_t(n++)] = {int16_t(c - col), int16_t(r - row)};
            });
        }
        return t;
    }();
    return table;
}

// The cells of rings 0 .. radius - 1 around (col, row), in the ring walk's
// order. Footprints wholly inside the map are addressed without a bounds
// test each.
struct FootprintCells {
    HexMap* map;
    HexCell* cells;
    const RingOffset* offsets;
    int32_t col;
    int32_t row;
    int32_t shift;
    size_t count;
    bool inside;

    size_t size() const { return count; }
    int32_t Col(size_t i) const { return col + offsets[i].dcol; }
    int32_t Row(size_t i) const { return row + offsets[i].drow; }
    // The i-th cell; null when it lies off the map.
    HexCell* Cell(size_t i) const
    {
        const int32_t c = Col(i);
        const int32_t r = Row(i);
        return inside ? &cells[size_t(c) + (size_t(r) << shift)] : map->GetCell(c, r);
    }
};

// Radii beyond the table write their offsets into `spare`.
FootprintCells FootprintAround(HexMap& map, int32_t col, int32_t row, int32_t radius, std::vector<RingOffset>& spare)
{
    FootprintCells f{&map, map.cells.get(), nullptr, col, row, map.columnShift,
                     size_t(1 + 3 * radius * (radius - 1)),
                     col - radius >= 0 && col + radius < map.width && row - radius >= 0 && row + radius < map.height};
    if (radius <= kTabledRadius) {
        f.offsets = Rings().offsets[col & 1].data();
        return f;
    }
    spare.clear();
    ststep::ForEachRingCell(col, row, 0, radius - 1, [&](int32_t c, int32_t r, int32_t) {
        spare.push_back({int16_t(c - col), int16_t(r - row)});
    });
    f.offsets = spare.data();
    return f;
}

}  // namespace

void StaticObject::PlaceFootprint(bool add, bool remove)
{
    const ObjectType* type = TypeRecord();
    HexMap* map = GetHexMap();
    if (!type || !map) return;
    const int32_t radius = type->FootprintRadius;
    if (radius == 0 || (type->HeightStoreys == 0 && Type != ObjectTypeId::Raft) || IsInside()) return;

    const uint8_t category = type->Category;
    int32_t storeys = type->HeightStoreys;
    // A raft under construction fills one storey.
    if (category == ObjectCategory::Raft && (DeliveredStone < type->StoneNeeded || DeliveredWood < type->WoodNeeded)) storeys = 1;
    const uint8_t mover = GetMovementClass();
    const bool blocks = mover <= 6;

    std::vector<RingOffset> spare;
    HexPos centre = (add == remove || !IsAnimateObject()) ? HexPosition : GetStation();
    const bool levelInside = centre.level >= 0 && centre.level <= kMaxLevel;
    if (remove && levelInside) {
        const bool spellHeld = IsPetrified();
        const uint32_t mask = StoreyMask(centre.level, storeys);
        const FootprintCells cells = FootprintAround(*map, centre.col, centre.row, radius, spare);
        for (size_t i = 0; i < cells.size(); ++i) {
            HexCell* cell = cells.Cell(i);
            if (!cell) continue;
            const int32_t col = cells.Col(i);
            const int32_t row = cells.Row(i);
            cell->SetStoreys(cell->Storeys() & ~mask);
            if (blocks) {
                cell->SetFootprintStoreys(false);
                cell->SetItemBits(0);
                map->SetColumnMark(col, row, false);
                cell->SetItemAmount(0);
                cell->SetItemVariant(0);
            }
            if (category == ObjectCategory::Raft) cell->SetRaftHere(false);
            if (spellHeld && cell->Item() == HexItemId::Blocker && objmap::CanPlaceItem(*map, 0, col, row))
                objmap::SetItem(*map, col, row, 0, 0, -1);
        }
    }
    if (!add || !levelInside) return;

    if (IsAnimateObject()) centre = GetStation();
    const int32_t item = (IsStructureCategory(category) && blocks) ? category + 52 : -1;
    const uint32_t mask = StoreyMask(centre.level, storeys);
    const FootprintCells cells = FootprintAround(*map, centre.col, centre.row, radius, spare);
    for (size_t i = 0; i < cells.size(); ++i) {
        HexCell* cell = cells.Cell(i);
        if (!cell) continue;
        const int32_t col = cells.Col(i);
        const int32_t row = cells.Row(i);
        cell->SetStoreys(cell->Storeys() | mask);
        if (blocks) {
            cell->SetFootprintStoreys(true);
            if (item >= 0) {
                cell->SetItemBits(item);
                map->SetColumnMark(col, row, item != 0);
            }
        }
        if (category == ObjectCategory::Raft) cell->SetRaftHere(true);
        // Walkers flatten the plants under them.
        if (mover >= 7 && mover <= 12 && IsPlantItem(cell->Item()) && cell->ItemAmount() != 0) {
            cell->SetItemAmount(0);
            map->RedrawArea(col, row, 1, true);
        }
    }
}
