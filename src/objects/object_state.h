// The object states: the number that selects one of a type's 29 animation
// records. A creature's state is mostly its current action, so the actions a
// stat-bearing object plays (its action state and current action) are the same
// numbers. Objects store all three as bytes (BaseObject::State,
// StaticObject::ActionState, StaticObject::CurrentAction); they stay numbers,
// and an ObjectState compares with them by exact value. States no rule names
// but by number are named by it.
#pragma once

#include <cstdint>

#include "core/id_enum.h"

enum class ObjectState : uint8_t {
    None = 0,             // no action; a structure that moves, standing
    NoneCarrying = 1,     // the same with a hex item in hand
    Walking = 2,          // also a structure of a moving class
    WalkingCarrying = 3,
    TurningPositive = 4,  // turning by a positive step of direction
    TurningNegative = 5,
    Running = 6,
    FetishBearer = 7,     // a fetish bearer in a temple, stepping round it
    Strike = 8,           // strike, work stroke, or an armed creature at rest
    Striking = 9,
    TRexArmed = 10,       // the TRex's armed rest
    Repeated11 = 11,
    TakeAndPut = 12,
    Staying = 13,         // inside a place; a human player's member waiting for a route
    Repeated14 = 14,
    DeathAnimation = 15,
    CorpseTurning = 16,   // a corpse whose step turns when it has aged
    SubmergedOrElderly = 17,
    Repeated18 = 18,
    CatapultArming = 19,
    Dying = 20,
    UnderConstruction = 21,
    Finished = 22,
    InUse = 23,           // a structure in use, e.g. a burning campfire
    LayerA = 24,          // the record of a structure's first extra layer
    LayerB = 25,          // the record of its second extra layer
    Damaged = 26,
    Wrecked = 27,
    Hatching = 28,
};

inline constexpr int kObjectStateCount = 29;

// A stored state or action number compares with a state as exact values.
template <>
inline constexpr bool kIdComparesWithNumbers<ObjectState> = true;
