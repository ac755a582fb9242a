// The religions of the tribes: Tribe's religion, a 32-bit number, the same
// values as a ritual record's religion, where 3 opens the ritual to every
// religion. The tribe's field, the computer player's copy, the session slots,
// the scenario tables and the ritual records stay numbers, and a ReligionId
// compares with them by exact value.
#pragma once

#include <cstdint>

#include "core/id_enum.h"

enum class ReligionId : int32_t {
    Earth = 0,
    Death = 1,
    Sky = 2,
    All = 3,  // a ritual record open to every religion
};

// A stored or passed religion number compares with a religion as exact values.
template <>
inline constexpr bool kIdComparesWithNumbers<ReligionId> = true;

// A religion a tribe can follow (Earth, Death or Sky).
constexpr bool IsTribeReligion(int32_t religion)
{
    return religion >= ToUnderlying(ReligionId::Earth) && religion <= ToUnderlying(ReligionId::Sky);
}
