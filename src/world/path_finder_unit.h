// What the route search and the path worker read of a unit and of the world
// around it, in one place, so the search itself names no object class.
#pragma once

#include <cstdint>

class BaseObject;

// The object with this id, or null: Gamestate::FindObject, unless a look-up
// has been installed.
BaseObject* PathFindObject(int32_t id);
using PathObjectLookup = BaseObject* (*)(int32_t id);
// Installs the look-up PathFindObject uses (null: the game state's).
void SetPathObjectLookup(PathObjectLookup lookup);

// The footprint radius of the structure the unit is heading for, when it
// stands on the unit's destination; else 0 (the unit's GetGoalRadius).
int32_t PathGoalReach(BaseObject* unit);

// Whether hexes holding a raft are closed to the unit (the unit's
// GetMoveCostFlag).
bool PathRouteFlag(BaseObject* unit);

// True when the unit has no owner or its owner's slot is not a human player.
bool PathIsComputerControlled(BaseObject* unit);

// The unit waits in the worker's queue / asks for a worker search, and its
// path request number.
bool PathIsPending(BaseObject* unit);
bool PathIsWanted(BaseObject* unit);
uint16_t PathRequestNumber(BaseObject* unit);
