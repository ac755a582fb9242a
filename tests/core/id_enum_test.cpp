#include "core/id_enum.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

enum class SmallId : uint8_t { Three = 3, Top = 255 };
enum class WideId : int32_t { Minus = -1, Twenty = 20 };

}  // namespace

template <>
inline constexpr bool kIdComparesWithNumbers<SmallId> = true;
template <>
inline constexpr bool kIdComparesWithNumbers<WideId> = true;

// A stored number meets an id at its own width: a number that only equals
// the id once narrowed or widened to the id's type never does.
TEST(IdNumbers, NumbersCompareWithIdsByExactValue)
{
    EXPECT_TRUE(uint8_t(3) == SmallId::Three);
    EXPECT_TRUE(int32_t(3) == SmallId::Three);
    EXPECT_TRUE(SmallId::Three == int64_t(3));
    EXPECT_FALSE(int32_t(256 + 3) == SmallId::Three);
    EXPECT_FALSE(int32_t(-1) == SmallId::Top);
    EXPECT_TRUE(int32_t(-1) < SmallId::Three);
    EXPECT_TRUE(int32_t(300) > SmallId::Top);
    EXPECT_TRUE(SmallId::Three != uint32_t(4));

    EXPECT_TRUE(uint32_t(0xffffffffu) != WideId::Minus);
    EXPECT_TRUE(uint32_t(0xffffffffu) > WideId::Twenty);
    EXPECT_TRUE(int64_t(-1) == WideId::Minus);
    EXPECT_TRUE(uint8_t(20) >= WideId::Twenty);
    EXPECT_TRUE(uint8_t(19) < WideId::Twenty);
}
