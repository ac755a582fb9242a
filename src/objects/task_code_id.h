// The task codes: what a stat-bearing object was told to do
// (StaticObject::TaskCode, a saved byte, 0 none). StartTask chooses the
// activity that runs each code and, for the visits and the fetching, the own
// building to go to; a code without a row of its own sets the idle activity.
// The field and the StartTask argument stay numbers, and a TaskCodeId
// compares with them by exact value.
#pragma once

#include <cstdint>

#include "core/id_enum.h"

enum class TaskCodeId : uint8_t {
    None = 0,
    Move = 1,                    // go to the destination
    Attack = 2,                  // fight the attack target
    ArmCatapult = 3,             // a catapult's strike: it arms first; the activity stays
    DropCarried = 6,             // a Pterodactyl lets go of what it carries
    DeliverToConstruction = 7,   // carry material to a construction
    ActOnTarget = 10,
    FetchWantedItem = 11,        // from the building that hands out the wanted item kind
    GoToTempleOrTotemPole = 12,  // the temple with a Fetish, else the totem pole
    GoToCarver = 15,
    GoToCampfire = 32,           // the task argument is set first
};

// A stored or passed task code compares with a task code as exact values.
template <>
inline constexpr bool kIdComparesWithNumbers<TaskCodeId> = true;

// The visits in which the object stays inside the building it went to: a
// campfire, or a temple or totem pole.
constexpr bool IsStayingVisitTask(uint8_t code) noexcept
{
    return code == TaskCodeId::GoToCampfire || code == TaskCodeId::GoToTempleOrTotemPole;
}
