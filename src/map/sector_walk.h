// The walk of one sector's objects in list order, as the loop over
// HexMap::NextObjectInSector makes it, through the list's array: the
// objects further on are asked for from memory while the ones before them
// are visited, instead of each being found only through the link of the
// one before it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "map/hex_map.h"
#include "map/sector_list.h"
#include "map/sector_reach.h"
#include "objects/base_object.h"

// Hints for a walk over several sectors whose first tests read only the
// objects' positions: the arrays of the sectors' objects are asked for from
// memory, all of them, then the line of the position and type of every
// object in them. They change nothing.
inline void PrefetchSectorArray(const SectorList& list)
{
    if (!list.Objects().empty()) __builtin_prefetch(list.Objects().data());
}
inline void PrefetchSectorObjects(const SectorList& list)
{
    for (const BaseObject* o : list.Objects()) __builtin_prefetch(&o->HexPosition);
}

// Calls visit(object) for every object of sector (col >> 2) + dx,
// (row >> 2) + dy that the loop
//   for (o = map.NextObjectInSector(nullptr, col, row, dx, dy); o; o = map.NextObjectInSector(o, col, row, dx, dy))
// would visit, in the same order, whatever the visits do: once a visit
// changes the sector's list, the walk goes on by that loop from the object
// just visited. Nothing outside the map.
// The same walk for the sector's list itself, as `map.GetSector((col >> 2) +
// dx, (row >> 2) + dy)` gives it.
template <class Visit>
void ForEachInSector(HexMap& map, const SectorList& list, int32_t col, int32_t row, int32_t dx, int32_t dy,
                     Visit&& visit)
{
    const std::vector<BaseObject*>& objects = list.Objects();
    const uint32_t changes = list.Changes();
    // Hints only: an object's first line (its virtual table pointer) and the
    // line of its type and position, a few objects ahead.
    constexpr size_t kAhead = 3;
    for (size_t i = 0; i < kAhead && i < objects.size(); ++i) {
        __builtin_prefetch(objects[i]);
        __builtin_prefetch(&objects[i]->HexPosition);
    }
    for (size_t i = 0; i < objects.size(); ++i) {
        if (i + kAhead < objects.size()) {
            const BaseObject* ahead = objects[i + kAhead];
            __builtin_prefetch(ahead);
            __builtin_prefetch(&ahead->HexPosition);
        }
        BaseObject* const o = objects[i];
        visit(o);
        if (list.Changes() != changes) {
            for (BaseObject* next = map.NextObjectInSector(o, col, row, dx, dy); next;
                 next = map.NextObjectInSector(next, col, row, dx, dy))
                visit(next);
            return;
        }
    }
}

template <class Visit>
void ForEachInSector(HexMap& map, int32_t col, int32_t row, int32_t dx, int32_t dy, Visit&& visit)
{
    if (const SectorList* list = map.GetSector((col >> 2) + dx, (row >> 2) + dy))
        ForEachInSector(map, *list, col, row, dx, dy, visit);
}

// Calls visit(object) for every object of the sectors within `radius`
// sectors of hex (col, row)'s sector: dx -radius..radius outermost, dy
// inside, each sector walked as ForEachInSector walks it. With `within` 0 or
// more, the sectors with no hex within that many steps of the hex are passed
// over. The sectors to walk are found once. Each sector's objects lie at the
// end of a chain (the list, the record of its array, the array, the objects),
// so before the walk each link of the chain is asked for from memory for
// every sector at once, one link after the other: the misses of all the
// sectors then overlap instead of coming one sector at a time. Most objects
// met are turned down on their position alone, so that is the last link.
template <class Visit>
void ForEachInSectorsAround(HexMap& map, int32_t col, int32_t row, int32_t radius, int32_t within, Visit&& visit)
{
    struct Sector {
        const SectorList* list;
        int32_t dx, dy;
    };
    std::array<Sector, 81> nearSectors;  // a radius up to 4: nearly every walk
    std::vector<Sector> farSectors;
    const size_t most = size_t(2 * radius + 1) * size_t(2 * radius + 1);
    if (most > nearSectors.size()) farSectors.resize(most);
    Sector* const sectors = most > nearSectors.size() ? farSectors.data() : nearSectors.data();
    size_t count = 0;
    for (int32_t dx = -radius; dx <= radius; ++dx)
        for (int32_t dy = -radius; dy <= radius; ++dy)
            if (within < 0 || !SectorBeyondReach(col, row, (col >> 2) + dx, (row >> 2) + dy, within))
                if (const SectorList* list = map.GetSector((col >> 2) + dx, (row >> 2) + dy)) {
                    sectors[count++] = {list, dx, dy};
                    __builtin_prefetch(list);
                }
    for (size_t i = 0; i < count; ++i) sectors[i].list->PrefetchStore();
    for (size_t i = 0; i < count; ++i) PrefetchSectorArray(*sectors[i].list);
    for (size_t i = 0; i < count; ++i) PrefetchSectorObjects(*sectors[i].list);
    for (size_t i = 0; i < count; ++i)
        ForEachInSector(map, *sectors[i].list, col, row, sectors[i].dx, sectors[i].dy, visit);
}
