// The occupant count of every holder in a world follows what its twelve
// slots hold: each held object counts one, or seven for a large passenger
// on a raft, so the count lies between one and seven for each. A count
// that ran below none as an occupant left (255, full for good), or that a
// file gave without the occupants to back it, fails this.
#pragma once

#include "objects/base_object.h"
#include "objects/static_object.h"
#include "world/gamestate.h"
#include "world/object_list.h"

inline bool OccupantCountsFollowTheSlots(const Gamestate& gs)
{
    for (BaseObject* o = gs.drawList->First(); o; o = o->DrawNext) {
        if (o->IsBaseObject()) continue;
        const auto& holder = static_cast<const StaticObject&>(*o);
        int held = 0;
        for (const ObjectRef& slot : holder.Occupants) held += slot.get() != nullptr ? 1 : 0;
        if (holder.OccupantCount < held || holder.OccupantCount > 7 * held) return false;
    }
    return true;
}
