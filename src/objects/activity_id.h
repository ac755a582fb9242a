// The activities: which per-tick behaviour of a mobile object runs it
// (StaticObject::Activity, a saved byte 0..10). The dispatcher runs the
// handler of the activity; any number without a handler of its own (4 and
// anything above 10) runs the idle branch as 0 does. The field and the
// SetActivity argument stay numbers, and an ActivityId compares with them by
// exact value.
#pragma once

#include <cstdint>

#include "core/id_enum.h"

enum class ActivityId : uint8_t {
    None = 0,              // idle: the default branch
    Move = 1,              // walk to the destination
    ActOnTarget = 2,       // go to the target and act on it
    UseSecondTarget = 3,   // go to the second target (a building) and use it
    GoToConstruction = 5,  // deliver to a construction
    Follow = 6,            // follow the target
    GoToSecondTarget = 7,  // walk to the second target
    Attack = 8,            // fight the attack target
    AttackCell = 9,        // attack the destination cell
    Wander = 10,
};

// A stored or passed activity compares with an activity as exact values.
template <>
inline constexpr bool kIdComparesWithNumbers<ActivityId> = true;
