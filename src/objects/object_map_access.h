// The hex-map services the game objects call, each passed on to the hex map
// (or its movement rules) in the form the object code asks for it.
// Game thread only.
#pragma once

#include <cstdint>

#include "map/hex_types.h"

class BaseObject;
class HexMap;
struct HexCell;

namespace objmap {

// Whether the object is linked into the sector list of the hex it stands on.
bool InSectorList(HexMap& map, BaseObject* object);

// Whether the player 1..8 has explored the hex; a player outside 1..8 counts
// every hex as explored; a hex off the map is unexplored for 1..8.
bool IsExploredBy(const HexMap& map, int32_t col, int32_t row, int32_t player);
// Marks the hex explored for player 1..8 (nothing otherwise or off the map),
// with the footprints covering it and, for the local player, its reveal and
// redraw.
void ExploreHex(HexMap& map, int32_t col, int32_t row, int32_t player, bool force);
// More than 7 units of liquid over the ground; false off the map.
bool IsSubmerged(const HexMap& map, int32_t col, int32_t row);

// The radius test of a new object in the editor or of a shrine: the hexes
// just outside its footprint grown by one ring exist and lie within 47 of
// level.
bool CanPlaceInRadius(const HexMap& map, int32_t col, int32_t row, int32_t level, int32_t type);
// The map's placement rating of a site for a type (HexMap::CanPlaceObject):
// 0 refused, 1..4 accepted. player: 1..8 (the hexes must be explored), or
// minus a slot (that slot's ownership, no exploration test).
int32_t CanPlaceObject(const HexMap& map, int32_t col, int32_t row, int32_t level, int32_t type, int32_t player,
                       int32_t newSite, int32_t creating);
// Clears the hex items under a new object in the way of the owner's
// religion (owner -1: removes them).
void ClearItemsUnderObject(HexMap& map, int32_t col, int32_t row, int32_t type, int32_t owner);
// Where a mover of the class stands on the hex (no position when it cannot).
HexPos GetStandLevel(const HexMap& map, int32_t col, int32_t row, int32_t level, int32_t movementClass,
                     int32_t type, const HexPos& from);
// The tar spill, the lava burst (flag: no crater) and the magic stone's
// explosion, which spares the stone owner's own effects.
void SpillTar(HexMap& map, int32_t col, int32_t row, int32_t level);
void BurstAt(HexMap& map, int32_t col, int32_t row, int32_t level, int32_t flag);
void PlaceFeature(HexMap& map, int32_t col, int32_t row, int32_t level, int32_t owner);

}  // namespace objmap
