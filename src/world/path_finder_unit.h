// What the route search and the path worker read of a unit and of the world
// around it, in one place. Several of these belong to subsystems that are not
// built yet; each such function says so and gives the least behaviour the
// route search needs until its owner provides it.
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
// stands on the unit's destination; else 0. Not built yet
// (AnimateObject::GetGoalReach): 0.
int32_t PathGoalReach(BaseObject* unit);

// Whether hexes holding a raft are closed to the unit. Not built yet
// (AnimateObject::GetRouteFlag): false.
bool PathRouteFlag(BaseObject* unit);

// True when the unit has no owner or its owner's slot is not a human player.
bool PathIsComputerControlled(BaseObject* unit);

// The unit waits in the worker's queue / asks for a worker search, and its
// path request number.
bool PathIsPending(BaseObject* unit);
bool PathIsWanted(BaseObject* unit);
uint16_t PathRequestNumber(BaseObject* unit);
