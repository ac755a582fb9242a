/*
 * Forwards each edit straight to the HexMap it is given and keeps no state; only SetItem tests its
 * arguments first.
 */
#include "objects/object_map_edits.h"

#include "map/hex_map.h"

namespace objmap {

void SetItem(HexMap& map, int32_t col, int32_t row, int32_t level, int32_t item, int32_t amount)
{
    // The return is silent, so a caller cannot tell a skipped edit from one passed on.
    if (!map.IsInside(col, row, level)) return;
    map.SetItem(HexPos{col, row, level}, item, amount);
}

bool CanPlaceItem(const HexMap& map, int32_t item, int32_t col, int32_t row) { return map.CanPlaceItem(item, col, row); }

void ChopItem(HexMap& map, int32_t col, int32_t row, int32_t level) { map.ChopItem(col, row, level); }

void ScorchGround(HexMap& map, int32_t col, int32_t row, int32_t amount, int32_t radius, int32_t igniteTar)
{
    // Any nonzero igniteTar counts as true, so -1 acts like 1.
    map.ScorchGround(col, row, amount, radius, igniteTar != 0);
}

bool SetGroundHeight(HexMap& map, int32_t col, int32_t row, int32_t height)
{
    // All four optional flags stay off; callers here cannot turn them on.
    return map.SetGroundHeight(col, row, height, false, false, false, false);
}

bool LevelGroundNear(HexMap& map, int32_t col, int32_t row, int32_t steps, int32_t level, int32_t radius)
{
    return map.LevelGroundNear(col, row, steps, level, radius);
}

void FillLowHexesNear(HexMap& map, int32_t col, int32_t row, int32_t atCol, int32_t atRow, int32_t steps,
                      int32_t level, int32_t radius)
{
    // All int32_t, so swapped arguments would still compile.
    map.FillLowHexesNear(col, row, atCol, atRow, steps, level, radius);
}

}  // namespace objmap
