// The game's ids are scoped enums whose underlying type is the type of the
// field that stores them, so records, saves and messages keep their layout.
// These helpers cross between an id and the number stored for it.
#pragma once

#include <type_traits>

// The number an id is stored as, in the id's own underlying type.
template <typename Id>
    requires std::is_enum_v<Id>
constexpr std::underlying_type_t<Id> ToUnderlying(Id id) noexcept
{
    return static_cast<std::underlying_type_t<Id>>(id);
}

// An id used as an index into a table of its records.
template <typename Id>
    requires std::is_enum_v<Id>
constexpr int IdIndex(Id id) noexcept
{
    return static_cast<int>(ToUnderlying(id));
}
