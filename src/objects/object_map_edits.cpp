#include "objects/object_map_edits.h"

#include "map/hex_map.h"

namespace objmap {

void SetItem(HexMap& map, int32_t col, int32_t row, int32_t level, int32_t item, int32_t amount)
{
    if (!map.IsInside(col, row, level)) return;
    map.SetItem(HexPos{col, row, level}, item, amount);
}

bool CanPlaceItem(const HexMap& map, int32_t item, int32_t col, int32_t row) { return map.CanPlaceItem(item, col, row); }

void ChopItem(HexMap&, int32_t, int32_t, int32_t) {}

void ScorchGround(HexMap&, int32_t, int32_t, int32_t, int32_t, int32_t) {}

bool SetGroundHeight(HexMap& map, int32_t col, int32_t row, int32_t height)
{
    return map.SetGroundHeight(col, row, height, false, false, false, false);
}

bool LevelGroundNear(HexMap&, int32_t, int32_t, int32_t, int32_t, int32_t) { return false; }

void FillLowHexesNear(HexMap&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}

}  // namespace objmap
