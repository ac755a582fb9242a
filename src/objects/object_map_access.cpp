/*
 * Passes map questions and changes from object code on to HexMap or to global map functions,
 * turning integer flags into bools on the way. Only the sector search and the footprint radius are
 * worked out here. Nothing is kept between calls, and the caller supplies the map.
 */
#include "objects/object_map_access.h"

#include "map/hex_map.h"
#include "map/movement_cost.h"
#include "objects/base_object.h"
#include "objects/object_type_table.h"

namespace objmap {

bool InSectorList(HexMap& map, BaseObject* object)
{
    // The search trusts the object's current HexPosition, so an object still linked under another
    // sector is not found. Sectors are 4 x 4 hexes: hex (9, 6) is looked up in sector (2, 1).
    const HexPos at = object->HexPosition;
    if (!map.ContainsCoord(at.col, at.row)) return false;
    SectorList* list = map.GetSector(at.col >> 2, at.row >> 2);
    for (BaseObject* o = list ? list->first : nullptr; o; o = o->GetSectorNext())
        if (o == object) return true;
    return false;
}

bool IsExploredBy(const HexMap& map, int32_t col, int32_t row, int32_t player)
{
    return map.IsExploredBy(col, row, player) != 0;
}

void ExploreHex(HexMap& map, int32_t col, int32_t row, int32_t player, bool force)
{
    map.ExploreHex(col, row, player, force);
}

// The leading :: picks the global function rather than this one of the same name.
bool IsSubmerged(const HexMap& map, int32_t col, int32_t row) { return ::IsSubmerged(map, col, row); }

bool CanPlaceInRadius(const HexMap& map, int32_t col, int32_t row, int32_t level, int32_t type)
{
    // The rim of the footprint grown by one ring, the way shrines are judged.
    const ObjectTypeTable* table = GetObjectTypeTable();
    // A footprint radius of 2 tests the rim at 3; without a type table the rim is at 1.
    const int32_t radius = table ? table->Type(type).FootprintRadius + 1 : 1;
    return map.CheckFootprintRim(col, row, level, radius, false);
}

int32_t CanPlaceObject(const HexMap& map, int32_t col, int32_t row, int32_t level, int32_t type, int32_t player,
                       int32_t newSite, int32_t creating)
{
    return map.CanPlaceObject(col, row, level, type, player, newSite != 0, creating != 0);
}

void ClearItemsUnderObject(HexMap& map, int32_t col, int32_t row, int32_t type, int32_t owner)
{
    map.ClearItemsUnderObject(col, row, type, owner);
}

HexPos GetStandLevel(const HexMap& map, int32_t col, int32_t row, int32_t level, int32_t movementClass, int32_t type,
                     const HexPos& from)
{
    // The result is a whole HexPos, not just a level.
    return ::GetStandLevel(map, HexPos(col, row, level), movementClass, false, type, from, 0);
}

void SpillTar(HexMap& map, int32_t col, int32_t row, int32_t level) { map.SpillTar(col, row, level); }
void BurstAt(HexMap& map, int32_t col, int32_t row, int32_t level, int32_t flag)
{
    map.BurstAt(col, row, level, flag != 0);
}
void PlaceFeature(HexMap& map, int32_t col, int32_t row, int32_t level, int32_t owner)
{
    // The request goes to the map's ExplodeAt, so read a call as an explosion credited to the
    // owner passed in.
    map.ExplodeAt(col, row, level, owner);
}

}  // namespace objmap
