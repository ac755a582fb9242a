#include "objects/object_map_edits.h"

#include "map/hex_map.h"

namespace objmap {

void SetItem(HexMap& map, int32_t col, int32_t row, int32_t level, int32_t item, int32_t amount)
{
    if (!map.IsInside(col, row, level)) return;
    HexCell* cell = map.GetCell(col, row);
    if (item == 0 && amount == -1) {
        cell->SetItemBits(0);
        cell->SetItemAmount(0);
        cell->SetItemVariant(0);
        map.SetColumnMark(col, row, false);
        return;
    }
    cell->SetItemBits(item);
    cell->SetItemAmount(amount < 0 || amount > 15 ? 0 : amount);
    map.SetColumnMark(col, row, item != 0);
}

bool CanPlaceItem(const HexMap& map, int32_t, int32_t col, int32_t row)
{
    const HexCell* cell = map.GetCell(col, row);
    return cell && cell->Height() < 576;
}

void ChopItem(HexMap&, int32_t, int32_t, int32_t) {}

void ScorchGround(HexMap&, int32_t, int32_t, int32_t, int32_t, int32_t) {}

bool SetGroundHeight(HexMap& map, int32_t col, int32_t row, int32_t height)
{
    HexCell* cell = map.GetCell(col, row);
    if (!cell || height < 0 || height > 1022) return false;
    const int32_t old = cell->Height();
    cell->SetHeight(height);
    map.UpdateColumnTop(col, row, old, height);
    return true;
}

bool LevelGroundNear(HexMap&, int32_t, int32_t, int32_t, int32_t, int32_t) { return false; }

void FillLowHexesNear(HexMap&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}

}  // namespace objmap
