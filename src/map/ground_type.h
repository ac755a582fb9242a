// The ground type a map cell names: the number in its 6-bit ground field,
// which also indexes the terrain-type table's ground records. The field can
// hold 0..63 but only 0..20 are defined, and cells store the number, so a
// GroundType compares with a stored or passed number by exact value.
// Records the table leaves empty (12, 17..19) have no name; 14, also empty,
// is named because the terrain renderer never loads a texture for it.
#pragma once

#include <cstdint>

#include "core/id_enum.h"

enum class GroundType : int32_t {
    Snow = 0,
    Stone = 1,
    Quarry = 2,
    Grass = 3,
    Sand = 4,
    Dirt = 5,
    Burnt = 6,
    LavaHot = 7,
    LavaWarm = 8,
    LavaCold = 9,
    Road = 10,
    Gold = 11,
    BurntSand = 13,
    Untextured = 14,  // an empty record that never gets a texture
    Tundra = 15,
    FrozenDirt = 16,
    Invalid = 20,
};

template <>
inline constexpr bool kIdComparesWithNumbers<GroundType> = true;

inline constexpr int kGroundTypeCount = 21;   // 0..20 are defined
