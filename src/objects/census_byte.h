// A byte field of the objects (their type, the item in hand) whose values are
// counted over every object alive, so that a search for a rare value (a kind
// of cistern, a bucket carried) learns at once when no object holds it and
// can pass over its walk. A read is the plain byte; a write that changes the
// value moves the counts. Objects are never copied, so neither is the field.
#pragma once

#include <array>
#include <atomic>
#include <compare>
#include <cstdint>

#include "core/id_enum.h"

enum class CensusField : uint8_t { ObjectType, CarriedItem };

namespace census_detail {
using Counts = std::array<std::atomic<int32_t>, 256>;
// One count per value; value 0 (no type set yet, nothing in hand) is not
// counted.
extern Counts typeCounts, itemCounts;
inline Counts& CountsOf(CensusField field) { return field == CensusField::ObjectType ? typeCounts : itemCounts; }
}  // namespace census_detail

template <CensusField Field>
class CensusByte {
public:
    CensusByte() noexcept = default;
    CensusByte(const CensusByte&) = delete;
    CensusByte& operator=(const CensusByte&) = delete;
    ~CensusByte() { Move(value_, 0); }

    CensusByte& operator=(uint8_t value) noexcept
    {
        if (value != value_) {
            Move(value_, value);
            value_ = value;
        }
        return *this;
    }
    operator uint8_t() const noexcept { return value_; }

    // How many objects alive hold `value` (1..255) in this field. Objects of
    // every world of the process count, so a count above 0 only says that
    // one may be near.
    static int32_t Holding(uint8_t value) noexcept
    {
        return census_detail::CountsOf(Field)[value].load(std::memory_order_relaxed);
    }

    template <typename Id>
        requires kIdComparesWithNumbers<Id>
    friend constexpr bool operator==(const CensusByte& field, Id id) noexcept
    {
        return field.value_ == ToUnderlying(id);
    }
    template <typename Id>
        requires kIdComparesWithNumbers<Id>
    friend constexpr std::strong_ordering operator<=>(const CensusByte& field, Id id) noexcept
    {
        return field.value_ <=> ToUnderlying(id);
    }

private:
    static void Move(uint8_t from, uint8_t to) noexcept
    {
        census_detail::Counts& counts = census_detail::CountsOf(Field);
        if (from != 0) counts[from].fetch_sub(1, std::memory_order_relaxed);
        if (to != 0) counts[to].fetch_add(1, std::memory_order_relaxed);
    }

    uint8_t value_ = 0;
};

using TypeCensus = CensusByte<CensusField::ObjectType>;
using ItemCensus = CensusByte<CensusField::CarriedItem>;
