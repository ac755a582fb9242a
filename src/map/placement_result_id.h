// The placement results of HexMap::CanPlaceObject: one byte that refuses a
// site or rates an allowed one. Most callers take any result above refused
// as allowed; the computer players' site search and the builders read the
// rating. The map's answer and the callers' copies stay numbers, and a
// PlacementResultId compares with them by exact value.
#pragma once

#include <cstdint>

#include "core/id_enum.h"

enum class PlacementResultId : uint8_t {
    Refused = 0,
    RoughSite = 1,     // heights deviating by 150 or more in total; also a lying item, signpost, marker post or geyser
    UnevenSite = 2,    // total deviation 1..149
    LevelSite = 3,     // also every accepted object that is not rated
    OverBurnable = 4,  // allowed, but a burnable hex item lies under the footprint
};

// A stored or passed placement result compares with a placement result as
// exact values.
template <>
inline constexpr bool kIdComparesWithNumbers<PlacementResultId> = true;
