// The races of the tribes: Tribe's race, a 32-bit number, 0 for a slot whose
// tribe has no race (a scenario slot without members). The tribe's field,
// the computer player's copy, the session slots and the scenario tables stay
// numbers (with -1 and -2 as their own "none chosen" and "no conversion"),
// and a RaceId compares with them by exact value.
#pragma once

#include <cstdint>

#include "core/id_enum.h"

enum class RaceId : int32_t {
    None = 0,
    Neanderthal = 1,
    Cromagnon = 2,
    Saurian = 3,
};

// A stored or passed race number compares with a race as exact values.
template <>
inline constexpr bool kIdComparesWithNumbers<RaceId> = true;
