#include "map/sector_reach.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "map/hex_geometry.h"

namespace {

// The true steps to the sector's nearest hex, hex by hex.
int32_t NearestHexSteps(int32_t col, int32_t row, int32_t sx, int32_t sy)
{
    int32_t nearest = INT32_MAX;
    for (int32_t c = sx * 4; c < sx * 4 + 4; ++c)
        for (int32_t r = sy * 4; r < sy * 4 + 4; ++r) nearest = std::min(nearest, HexDistance(col, row, c, r));
    return nearest;
}

// Every hex of both column parities and every sector around it, off the map
// too: the bound never passes the true steps, so no sector that holds a hex
// within reach is passed over, and it is exact often enough to pass over the
// far ones.
TEST(SectorReach, TheBoundNeverExceedsTheStepsToTheNearestHex)
{
    int exact = 0, cases = 0;
    for (int32_t col = -9; col < 13; ++col)
        for (int32_t row = -9; row < 13; ++row)
            for (int32_t sx = -5; sx <= 6; ++sx)
                for (int32_t sy = -5; sy <= 6; ++sy) {
                    const int32_t steps = NearestHexSteps(col, row, sx, sy);
                    const int32_t bound = SectorStepsAtLeast(col, row, sx, sy);
                    ASSERT_LE(bound, steps) << col << "," << row << " to sector " << sx << "," << sy;
                    exact += bound == steps;
                    ++cases;
                }
    EXPECT_GT(exact * 5, cases * 4);
}

TEST(SectorReach, ASectorIsBeyondReachOnlyWhenItsNearestHexIs)
{
    struct Case {
        int32_t col, row, sx, sy, reach;
        bool beyond;
    };
    const Case cases[] = {
        {5, 5, 1, 1, 0, false},    // the hex's own sector
        {5, 5, 3, 1, 7, false},    // columns 12..15: seven columns off
        {5, 5, 3, 1, 6, true},
        {5, 5, 1, -2, 10, false},  // rows -8..-5: ten rows up
        {5, 5, 1, -2, 9, true},
        {5, 5, 1, 3, 7, false},    // rows 12..15: seven rows down
        {5, 5, 1, 3, 6, true},
        {5, 5, 3, 3, 10, false},   // across and down: the rows not covered by the columns' steps add
        {5, 5, 3, 3, 9, true},
        {4, 5, 3, 3, 10, true},    // from an even column, one more
        {0, 0, -3, -3, 13, false}, // off the map
        {0, 0, -3, -3, 12, true},
        // Hexes on the edges of their square, and the squares beside them.
        {7, 5, 2, 1, 1, false},    // the last column: the next square one column on
        {7, 5, 2, 1, 0, true},
        {8, 5, 1, 1, 1, false},    // the first column: the square before it one column back
        {8, 5, 1, 1, 0, true},
        {5, 7, 1, 2, 1, false},    // the last row
        {5, 7, 1, 2, 0, true},
        {5, 8, 1, 1, 1, false},    // the first row
        {5, 8, 1, 1, 0, true},
        {7, 7, 2, 2, 1, false},    // the corner: the next square across a corner
        {7, 7, 2, 2, 0, true},
        {4, 4, 0, 0, 1, false},
        {4, 4, 0, 0, 0, true},
        {7, 5, 1, 1, 0, false},    // its own square from every edge
        {4, 7, 1, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.col << "," << c.row << " sector " << c.sx << "," << c.sy);
        EXPECT_EQ(SectorBeyondReach(c.col, c.row, c.sx, c.sy, c.reach), c.beyond);
        EXPECT_EQ(NearestHexSteps(c.col, c.row, c.sx, c.sy) > c.reach, c.beyond);
    }
    SetWalkEverySector(true);
    for (const Case& c : cases) EXPECT_FALSE(SectorBeyondReach(c.col, c.row, c.sx, c.sy, c.reach));
    SetWalkEverySector(false);
}

}  // namespace
