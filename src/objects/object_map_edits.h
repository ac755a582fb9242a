// The hex-map edits the game objects make: hex items, ground heights, the
// scorch of a fire and the levelling of building sites. Those the hex map
// offers are passed straight on; the ones it does not offer yet are stand-ins
// here, marked "not built yet", with the least behaviour the object code
// needs. Game thread only.
#pragma once

#include <cstdint>

class HexMap;

namespace objmap {

// Not built yet: the hex item's own footprint and the item bookkeeping of
// the map. The stand-in stores the item (0 = none) with its amount 0..15 (an
// amount outside counts as 0; item 0 with amount -1 removes the item, its
// amount and its item bits) in the hex's cell and keeps the column mark. A
// hex off the map or a level outside 0..1022 changes nothing.
void SetItem(HexMap& map, int32_t col, int32_t row, int32_t level, int32_t item, int32_t amount);
// Not built yet: the item footprint test. The stand-in allows any hex on the
// map below height 576.
bool CanPlaceItem(const HexMap& map, int32_t item, int32_t col, int32_t row);
// Not built yet: chopping a hex item (a tree falls, a wall breaks) leaves the
// map unchanged.
void ChopItem(HexMap& map, int32_t col, int32_t row, int32_t level);
// Not built yet: the ground a burnt item leaves behind is not scorched.
void ScorchGround(HexMap& map, int32_t col, int32_t row, int32_t a, int32_t b, int32_t c);
// Not built yet: the map's own height setter with its movement limits and
// slope flags. The stand-in sets the ground height 0..1022 of a hex on the
// map and keeps the column's top; false off the map or outside the range.
bool SetGroundHeight(HexMap& map, int32_t col, int32_t row, int32_t height);
// Not built yet: levelling up to `steps` hexes of a road or trench site one
// step toward `level`. The stand-in changes nothing and says so (false).
bool LevelGroundNear(HexMap& map, int32_t col, int32_t row, int32_t steps, int32_t level, int32_t radius);
// Not built yet: filling the low hexes around a levelled hex does nothing.
void FillLowHexesNear(HexMap& map, int32_t col, int32_t row, int32_t atCol, int32_t atRow, int32_t steps,
                      int32_t level, int32_t radius);

}  // namespace objmap
