/*
 * Pins the movement limit of classes 0 to 17 and checks that far larger numbers give 0.
 */
#include "core/shared_predicates.h"

#include <gtest/gtest.h>

TEST(SharedPredicates, MovementLimitPerClass)
{
    const uint8_t expected[] = {5, 5, 0, 0, 0, 0, 0, 5, 5, 3, 5, 5, 5, 255, 255, 255, 255, 0};
    for (uint32_t cls = 0; cls < sizeof expected; ++cls) EXPECT_EQ(GetMovementLimit(cls), expected[cls]) << cls;
    EXPECT_EQ(GetMovementLimit(static_cast<uint32_t>(-1)), 0);
    EXPECT_EQ(GetMovementLimit(1000), 0);
}
