// The hex-map edits the game objects make: hex items, ground heights, the
// scorch of a fire and the levelling of building sites, each passed on to the
// hex map. Game thread only.
#pragma once

#include <cstdint>

class HexMap;

namespace objmap {

// Replaces the hex's item (item 0 with -1 removes it); nothing off the map
// or for a level outside 0..1022.
void SetItem(HexMap& map, int32_t col, int32_t row, int32_t level, int32_t item, int32_t amount);
// Whether the item may lie on the hex (item 0: whether its item may go).
bool CanPlaceItem(const HexMap& map, int32_t item, int32_t col, int32_t row);
// Fells the hex's tree, which drops wood around it.
void ChopItem(HexMap& map, int32_t col, int32_t row, int32_t level);
// Scorches the ground within `radius` by `amount` stages; igniteTar sets the
// tar of the hex alight.
void ScorchGround(HexMap& map, int32_t col, int32_t row, int32_t amount, int32_t radius, int32_t igniteTar);
// Sets the ground height of a hex with everything that derives from it;
// false when nothing changed.
bool SetGroundHeight(HexMap& map, int32_t col, int32_t row, int32_t height);
// Works up to `steps` hexes around the site one step toward `level`; false
// when no height changed or a change was refused.
bool LevelGroundNear(HexMap& map, int32_t col, int32_t row, int32_t steps, int32_t level, int32_t radius);
// Dumps `steps` units of earth into the lowest hexes below `level` near the
// site, the nearest to (atCol, atRow) first.
void FillLowHexesNear(HexMap& map, int32_t col, int32_t row, int32_t atCol, int32_t atRow, int32_t steps,
                      int32_t level, int32_t radius);

}  // namespace objmap
