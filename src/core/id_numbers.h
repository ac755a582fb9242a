// Ids whose stored fields stay plain numbers (a cell's bit field, a record's
// byte) opt in here, so that a stored or passed number compares with an id as
// an exact value at the number's own width: no stored value is ever narrowed
// to the id's type, and no field changes its type.
#pragma once

#include <compare>
#include <concepts>
#include <type_traits>
#include <utility>

#include "core/id_enum.h"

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
