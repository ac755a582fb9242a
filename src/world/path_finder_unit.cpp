/*
 * Answers the route search's questions about a unit by forwarding them to BaseObject. Ids resolve
 * through the installed look-up or else the current game state. The unit accessors dereference
 * unchecked, so a null from PathFindObject must be caught before calling them.
 */
#include "world/path_finder_unit.h"

#include "objects/base_object.h"
#include "world/gamestate.h"

namespace {
PathObjectLookup g_lookup = nullptr;
}  // namespace

void SetPathObjectLookup(PathObjectLookup lookup) { g_lookup = lookup; }

BaseObject* PathFindObject(int32_t id)
{
    // An installed look-up replaces the game state entirely: when it returns null, no second
    // search follows.
    if (g_lookup) return g_lookup(id);
    const Gamestate* gs = GetGamestate();
    return gs ? gs->FindObject(id) : nullptr;
}

int32_t PathGoalReach(BaseObject* unit) { return unit->GetGoalRadius(); }

bool PathRouteFlag(BaseObject* unit) { return unit->GetMoveCostFlag(); }

bool PathIsComputerControlled(BaseObject* unit) { return unit->IsComputerControlled(); }

bool PathIsPending(BaseObject* unit) { return unit->IsWaitingForRoute(); }
bool PathIsWanted(BaseObject* unit) { return unit->IsRouteRequestPending(); }
uint16_t PathRequestNumber(BaseObject* unit) { return unit->GetTaskGeneration(); }
