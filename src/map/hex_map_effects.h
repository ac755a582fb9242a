// Shared steps of the map operations that act on the objects around a hex
// (fire, spills, bursts, blasts, the hex update): the walk over the nine
// sectors around it and the start of an effect object. Map sources only.
#pragma once

#include <cstdint>
#include <vector>

#include "map/hex_map.h"
#include "objects/base_object.h"
#include "objects/object_type_id.h"

namespace mapfx {

inline constexpr int32_t kFullDamage = 2560;

// The objects of the 3 x 3 sectors around the hex, sector by sector (rows of
// sectors inside columns, -1..1), each list in order. Gathered before any is
// acted on, so that an object leaving its sector cannot cut the walk short.
inline std::vector<BaseObject*> ObjectsAround(const HexMap& map, int32_t col, int32_t row)
{
    std::vector<BaseObject*> found;
    for (int32_t dx = -1; dx <= 1; ++dx)
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (BaseObject* o = map.NextObjectInSector(nullptr, col, row, dx, dy); o;
                 o = map.NextObjectInSector(o, col, row, dx, dy))
                found.push_back(o);
    return found;
}

// Starts an effect object belonging to hex (col, row, level): destination and
// station there, animation and step clocks now, action 20 and the item kind.
void StartEffect(BaseObject& effect, int32_t col, int32_t row, int32_t level, uint8_t kind);

// Whether the object's type is a structure (categories 8..23).
bool IsStructure(const BaseObject& object);
// The flammability class of the object's type (0 without a type record).
int32_t TypeFlammability(const BaseObject& object);

}  // namespace mapfx
