// The make-way kinds: the request another object left on a stat-bearing
// object that stands in its way (StaticObject::MakeWayKind, a saved byte, 0
// none), with the make-way object that asked. Every request asks for the
// first kind; the scare is set by the game state with no object, the place
// to flee kept in the post position. The field and the request arguments
// stay numbers, and a MakeWayKindId compares with them by exact value.
#pragma once

#include <cstdint>

#include "core/id_enum.h"
#include "objects/make_way_kind_id.h"

enum class MakeWayKindId : uint8_t {
    None = 0,
    MakeWay = 1,       // step away from the make-way object
    MakeWayAlike = 2,  // chained and refused as the first kind, but nothing steps away for it
    Noted = 3,         // the asker is noted without waking the object; nothing acts on it
    Scared = 4,        // flee the place in the post position, as far as the scare reaches
};

// A stored or passed make-way kind compares with a make-way kind as exact
// values.
template <>
inline constexpr bool kIdComparesWithNumbers<MakeWayKindId> = true;
