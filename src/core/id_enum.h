// The game's ids are scoped enums whose underlying type is the type of the
// field that stores them, so records, saves and messages keep their layout.
// These helpers cross between an id and the number stored for it.
#pragma once

#include <compare>
#include <concepts>
#include <type_traits>
#include <utility>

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

// Ids whose stored fields stay plain numbers opt in here; such an id compares
// with any integer by exact value at the number's own width, so no stored
// value is ever narrowed.
template <typename Id>
inline constexpr bool kIdComparesWithNumbers = false;

template <std::integral Number, typename Id>
    requires kIdComparesWithNumbers<Id>
constexpr bool operator==(Number number, Id id) noexcept
{
    return std::cmp_equal(number, ToUnderlying(id));
}
template <std::integral Number, typename Id>
    requires kIdComparesWithNumbers<Id>
constexpr std::strong_ordering operator<=>(Number number, Id id) noexcept
{
    if (std::cmp_less(number, ToUnderlying(id))) return std::strong_ordering::less;
    if (std::cmp_equal(number, ToUnderlying(id))) return std::strong_ordering::equal;
    return std::strong_ordering::greater;
}
