#include "world/path_finder_unit.h"

#include "objects/base_object.h"
#include "world/gamestate.h"
#include "world/object_list.h"

namespace {
PathObjectLookup g_lookup = nullptr;
}  // namespace

void SetPathObjectLookup(PathObjectLookup lookup) { g_lookup = lookup; }

BaseObject* PathFindObject(int32_t id)
{
    if (g_lookup) return g_lookup(id);
    const Gamestate* gs = GetGamestate();
    if (!gs || !gs->objectList || id <= 0) return nullptr;
    // The list links form a chain; its count bounds the walk even if a link
    // were ever damaged.
    const int32_t bound = gs->objectList->Count() + 1;
    int32_t seen = 0;
    for (BaseObject* o = gs->objectList->First(); o && seen <= bound; o = gs->objectList->Next(o), ++seen) {
        if (o->Id == id) return o;
    }
    return nullptr;
}

int32_t PathGoalReach(BaseObject*) { return 0; }

bool PathRouteFlag(BaseObject*) { return false; }

bool PathIsComputerControlled(BaseObject* unit)
{
    const int32_t owner = unit->GetOwner();
    if (owner < 0) return true;
    const Gamestate* gs = GetGamestate();
    if (!gs || owner >= kPlayerSlots) return true;
    return gs->humanPlayer[owner] == 0;
}

bool PathIsPending(BaseObject* unit) { return unit->IsRouteQueued(); }
bool PathIsWanted(BaseObject* unit) { return unit->IsRouteWanted(); }
uint16_t PathRequestNumber(BaseObject* unit) { return unit->GetPathSerial(); }
