/*
 * Pins integer trigonometry, distances and slopes to exact results, rounding included. The fixture
 * builds the tables before each test because the lookups read from them. The cases gather where
 * results are easily off by one: sign changes, angles beyond a full turn, and the step from tabled
 * to computed distances.
 */
#include "core/lookup_tables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class LookupTablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BuildTrigTables();
        BuildDistanceTables();
        BuildSlopeTable();
    }
};

}  // namespace

TEST_F(LookupTablesTest, CosineAndSineOfWholeDegrees)
{
    struct Case {
        int32_t degrees;
        int32_t cos;
        int32_t sin;
    };
    // 64 x cos/sin with pi = 3.1415926535, truncated toward zero.
    const Case cases[] = {
        {0, 64, 0},      {1, 63, 1},     {45, 45, 45},   {60, 32, 55},    {89, 1, 63},
        {90, 0, 64},     {91, -1, 63},   {180, -64, 0},  {181, -63, -1},  {270, 0, -64},
        {359, 63, -1},   {-90, 0, -64},  {-1, 63, -1},   {720, 64, 0},    {360000, 64, 0},
        {-360000, 64, 0}, {-359999, 63, 1}, {360090, 0, 64}, {-720, 64, 0},
    };
    for (const Case& c : cases) {
        // Angles are first brought into one turn, negative ones too: -359999 becomes 1 and gives
        // 63 and 1. Truncation shows at 181 degrees, where -63.99 becomes -63 and not -64.
        EXPECT_EQ(CosDeg(c.degrees), c.cos) << c.degrees;
        EXPECT_EQ(SinDeg(c.degrees), c.sin) << c.degrees;
    }
    EXPECT_EQ(CosDeg(-90), CosDeg(270));
}

TEST_F(LookupTablesTest, SquaredAndMixedProductsFloor)
{
    struct Case {
        int32_t degrees;
        int32_t cosSquared;
        int32_t cosSin;
    };
    // The products of the truncated table values are divided by 64 and rounded down. At 45 degrees
    // 2025 / 64 gives 31, and at 135 degrees -2025 / 64 gives -32. At 30 degrees the factors are
    // 55 and 31, since the shortened pi puts the sine just under 32, and 1705 / 64 gives 26.
    const Case cases[] = {{0, 64, 0}, {45, 31, 31}, {135, 31, -32}, {-45, 31, -32}, {30, 47, 26}, {90, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(CosSquaredDeg(c.degrees), c.cosSquared) << c.degrees;
        EXPECT_EQ(CosSinDeg(c.degrees), c.cosSin) << c.degrees;
    }
}

TEST_F(LookupTablesTest, SphereOffsets)
{
    struct Case {
        int32_t angle, elevation, radius;
        int32_t x, y, z;
    };
    // Two factors of 64 are divided out at once, truncating toward zero: 1000 x 45 x 55 / 4096 =
    // 604. For the third case 77 x -60 x 32 / 4096 = -36.09 gives -36, where rounding down would
    // give -37.
    const Case cases[] = {
        {0, 0, 100, 100, 0, 0},
        {45, 30, 1000, 604, 604, 484},
        {200, 60, 77, -36, -12, 66},
        {300, -20, 5000, 2270, -4028, -1640},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SphereOffsetX(c.angle, c.elevation, c.radius), c.x);
        EXPECT_EQ(SphereOffsetY(c.angle, c.elevation, c.radius), c.y);
        EXPECT_EQ(SphereOffsetZ(c.angle, c.elevation, c.radius), c.z);
    }
    // The angle plays no part in the height.
    EXPECT_EQ(SphereOffsetZ(0, 45, 640), SphereOffsetZ(123, 45, 640));
}

TEST_F(LookupTablesTest, Distance2DAcrossTheTableBoundary)
{
    struct Case {
        int32_t x1, y1, x2, y2;
        int32_t expected;
    };
    // Roots are truncated: 127 by 127 is 179.6 and gives 179. The squares of 100000 need more than
    // 32 bits, and the last distance, 4294967295, is held at INT32_MAX.
    const Case cases[] = {
        {0, 0, 3, 4, 5},
        {3, 4, 0, 0, 5},
        {0, 0, 1, 1, 1},
        {0, 0, 127, 127, 179},
        {0, 0, 128, 0, 128},
        {0, 0, 127, 128, 180},
        {-64, 10, 63, 10, 127},
        {0, 0, 300, 400, 500},
        {0, 0, 32767, 32767, 46339},
        {0, 0, 32768, 0, 32768},
        {0, 0, 100000, 100000, 141421},
        {INT32_MIN, 0, INT32_MAX, 0, INT32_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Distance2D(c.x1, c.y1, c.x2, c.y2), c.expected)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    // Samples the tabled range, differences below 128, against a directly computed root.
    for (int dx = 0; dx < 128; dx += 7)
        for (int dy = 0; dy < 128; dy += 5)
            EXPECT_EQ(Distance2D(0, 0, dx, dy), static_cast<int32_t>(std::sqrt(dx * dx + dy * dy)));
}

TEST_F(LookupTablesTest, HexCentreDistances)
{
    struct Case {
        int32_t col, row;
        int32_t expected;
    };
    // a = 21 i, b = 24 j + 12 on odd i; trunc(sqrt(a*a + b*b)) * 1024 / 24576.
    const Case cases[] = {
        {0, 0, 0},   {1, 0, 1},   {0, 1, 1},    {1, 1, 1},     {2, 0, 1},     {2, 1, 2},
        {3, 2, 3},   {10, 10, 13}, {127, 127, 169}, {127, 0, 111}, {0, 127, 127}, {-3, -2, 3},
        {128, 0, 112},
    };
    // The scaling amounts to a division by 24: column 2, row 1 has a = 42 and b = 24, a root of 48
    // and so a distance of 2. Signs are ignored, and column 128 lies past the tabled range yet
    // follows the same rule.
    for (const Case& c : cases) EXPECT_EQ(HexCentreDistance(c.col, c.row), c.expected) << c.col << "," << c.row;
}

TEST_F(LookupTablesTest, SlopeLookupBothSigns)
{
    struct Case {
        int32_t x, dy;
        int32_t expected;
    };
    const Case cases[] = {
        {0, 0, 0},     {21, 63, 63},  {0, 63, 0},    {10, 21, 10},  {20, 42, 40},
        {1, 20, 0},    {21, -63, 0},  {0, -63, 63},  {10, -21, 11}, {20, -42, 2},
        {5, -10, 7},   {5, 10, 2},
    };
    // For dy of zero or more the result is x * dy / 21, so 5 and 10 give 50 / 21 = 2. For negative
    // dy it runs from the other end, (21 - x) * -dy / 21, so 5 and -10 give 160 / 21 = 7.
    for (const Case& c : cases) EXPECT_EQ(SlopeLookup(c.x, c.dy), c.expected) << c.x << "," << c.dy;
}
