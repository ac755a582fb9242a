// The work kinds of a mobile object's current work action
// (AnimateObject::WorkKind, a saved byte): the hex item it works at
// (HexItemId's numbers 0..76), or one of the kinds below that are no item's
// work. The field, the work orders and the saved record stay numbers, and a
// WorkKindId compares with them by exact value.
#pragma once

#include <cstdint>

#include "core/id_enum.h"

enum class WorkKindId : uint8_t {
    None = 0,
    Quarry = 59,   // stone dug out of a steep or edge hex
    Supply = 98,   // material carried to a damaged structure
    Salvage = 99,  // a wreck taken apart with a pickaxe
};

// A stored or passed work kind compares with a work kind as exact values.
template <>
inline constexpr bool kIdComparesWithNumbers<WorkKindId> = true;
