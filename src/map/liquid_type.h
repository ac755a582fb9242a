// The liquid a map cell holds: the number in its 4-bit liquid field, which
// also indexes the terrain-type table's liquid records.
#pragma once

#include <cstdint>

#include "core/id_enum.h"

enum class LiquidType : int32_t {
    None = 0,
    Tar = 1,
    Lava = 2,
    Swamp = 3,
    Sea = 4,
    WhiteFog = 5,
};

inline constexpr int kLiquidTypeCount = 6;
