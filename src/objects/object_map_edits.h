// The hex-map edits the game objects make: hex items, ground heights, the
// scorch of a fire and the levelling of building sites. Those the hex map
// offers are passed straight on; the ones it does not offer yet are stand-ins
// here, marked "not built yet", with the least behaviour the object code
// needs. Game thread only.
#pragma once

#include <cstdint>

class HexMap;

namespace objmap {

// Replaces the hex's item (item 0 with -1 removes it); nothing off the map
// or for a level outside 0..1022.
void SetItem(HexMap& map, int32_t col, int32_t row, int32_t level, int32_t item, int32_t amount);
// Whether the item may lie on the hex (item 0: whether its item may go).
bool CanPlaceItem(const HexMap& map, int32_t item, int32_t col, int32_t row);
// Not built yet: chopping a hex item (a tree falls, a wall breaks) leaves the
// map unchanged.
void ChopItem(HexMap& map, int32_t col, int32_t row, int32_t level);
// Not built yet: the ground a burnt item leaves behind is not scorched.
void ScorchGround(HexMap& map, int32_t col, int32_t row, int32_t a, int32_t b, int32_t c);
// Sets the ground height of a hex with everything that derives from it;
// false when nothing changed.
bool SetGroundHeight(HexMap& map, int32_t col, int32_t row, int32_t height);
// Not built yet: levelling up to `steps` hexes of a road or trench site one
// step toward `level`. The stand-in changes nothing and says so (false).
bool LevelGroundNear(HexMap& map, int32_t col, int32_t row, int32_t steps, int32_t level, int32_t radius);
// Not built yet: filling the low hexes around a levelled hex does nothing.
void FillLowHexesNear(HexMap& map, int32_t col, int32_t row, int32_t atCol, int32_t atRow, int32_t steps,
                      int32_t level, int32_t radius);

}  // namespace objmap
