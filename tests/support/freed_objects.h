// Whether a world still reaches an object it has freed through its sector
// lists or its objects' occupant slots. Only pointers are compared, with the
// objects the world holds, so a freed object is found without being read
// (and without the address sanitizer, too).
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "map/hex_map.h"
#include "objects/static_object.h"
#include "world/gamestate.h"
#include "world/object_list.h"

// Empty when every object a sector list of `map` links, and every object
// held in any of the twelve occupant slots of an object of the world, is in
// the world's draw list or waits in its deleted list; otherwise what reaches
// another.
inline std::string FreedObjectReached(const Gamestate& gs, HexMap* map)
{
    std::vector<const BaseObject*> held;
    if (gs.drawList)
        for (BaseObject* o = gs.drawList->First(); o; o = o->DrawNext) held.push_back(o);
    if (gs.deletedList)
        for (BaseObject* o = gs.deletedList->Next(nullptr); o; o = gs.deletedList->Next(o)) held.push_back(o);
    std::sort(held.begin(), held.end());
    auto holds = [&held](const BaseObject* o) { return std::binary_search(held.begin(), held.end(), o); };
    if (map) {
        for (int32_t sy = 0; sy * 4 < map->height; ++sy)
            for (int32_t sx = 0; sx * 4 < map->width; ++sx)
                if (const SectorList* list = map->GetSector(sx, sy))
                    for (const BaseObject* o : list->Objects())
                        if (!holds(o))
                            return "sector " + std::to_string(sx) + ", " + std::to_string(sy) +
                                   " lists an object the world does not hold";
    }
    if (gs.drawList)
        for (BaseObject* o = gs.drawList->First(); o; o = o->DrawNext) {
            if (o->IsBaseObject()) continue;
            const auto& holder = static_cast<const StaticObject&>(*o);
            for (int i = 0; i < kOccupantSlots; ++i)
                if (holder.Occupants[i] && !holds(holder.Occupants[i]))
                    return "object " + std::to_string(o->Id) + " holds in slot " + std::to_string(i) +
                           " an object the world does not hold";
        }
    return {};
}
