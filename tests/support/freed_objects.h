// Whether a world still reaches an object it has freed through its sector
// lists or its objects' occupant slots.
//
// FreedObjectReached compares pointers only, with the objects the world
// holds, so a freed object is found without being read. That finds it only
// while its record is not yet another object's: under the address sanitizer
// (the test and fuzz builds), whose quarantine keeps freed memory aside.
// Without it the object pool hands a freed record to the next object made
// at once, and a link kept to the freed object then reaches a live one.
// FreedObjectWatch, asked after every tick, also compares ids: a link that
// reaches the same record as at the last look but another object in it was
// never cut when the first object left.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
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

// FreedObjectReached, and the ids the links reached at the last look
// compared with those they reach now. An object leaves its sector and its
// holder as it leaves the world and then waits 20 ticks in the deleted list
// before its record is freed, so a link that reaches another id in the same
// record one tick later is one that was never cut. Ask after every tick (at
// least every 20) of one world; a new world needs a new watch.
class FreedObjectWatch {
public:
    // Empty when no link reaches a freed object; otherwise what reaches it.
    std::string Check(const Gamestate& gs, HexMap* map)
    {
        // Pointers first: after this every object a link reaches is one the
        // world holds, which may be read.
        std::string reached = FreedObjectReached(gs, map);
        if (!reached.empty()) return reached;
        std::map<Link, int32_t> now;
        if (map) {
            for (int32_t sy = 0; sy * 4 < map->height; ++sy)
                for (int32_t sx = 0; sx * 4 < map->width; ++sx)
                    if (const SectorList* list = map->GetSector(sx, sy))
                        for (const BaseObject* o : list->Objects()) {
                            const std::string r = Note(now, Link{0, sy * 4096 + sx, o}, o->Id);
                            if (!r.empty() && reached.empty())
                                reached = "sector " + std::to_string(sx) + ", " + std::to_string(sy) + r;
                        }
        }
        if (gs.drawList)
            for (BaseObject* o = gs.drawList->First(); o; o = o->DrawNext) {
                if (o->IsBaseObject()) continue;
                const auto& holder = static_cast<const StaticObject&>(*o);
                for (int i = 0; i < kOccupantSlots; ++i) {
                    const BaseObject* held = holder.Occupants[i];
                    if (!held) continue;
                    const std::string r = Note(now, Link{1, int64_t(o->Id) * kOccupantSlots + i, held}, held->Id);
                    if (!r.empty() && reached.empty())
                        reached = "object " + std::to_string(o->Id) + " in slot " + std::to_string(i) + r;
                }
            }
        seen_ = std::move(now);
        return reached;
    }

private:
    // Where a link is (0 a sector list, 1 an occupant slot; the sector or the
    // holder's id and slot) and the record it reaches.
    using Link = std::tuple<int, int64_t, const BaseObject*>;

    // Keeps what `link` reaches now; what it says when the same link reached
    // another object in that record at the last look.
    std::string Note(std::map<Link, int32_t>& now, const Link& link, int32_t id) const
    {
        now[link] = id;
        const auto before = seen_.find(link);
        if (before == seen_.end() || before->second == id) return {};
        return " still reaches object " + std::to_string(before->second) +
               ", which was freed: its record now holds object " + std::to_string(id);
    }

    std::map<Link, int32_t> seen_;
};
