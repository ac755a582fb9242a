#include "map/hex_geometry.h"
#include "map/hex_map.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <vector>

namespace {

struct NeighbourCase {
    HexCoord from;
    HexCoord expect[6];
};

TEST(HexGeometry, NeighboursOfEvenAndOddColumns)
{
    const NeighbourCase cases[] = {
        {{4, 4}, {{4, 3}, {5, 3}, {5, 4}, {4, 5}, {3, 4}, {3, 3}}},
        {{5, 4}, {{5, 3}, {6, 4}, {6, 5}, {5, 5}, {4, 5}, {4, 4}}},
    };
    for (const auto& c : cases) {
        for (int d = 0; d < 6; ++d) {
            HexCoord h = c.from;
            h.Step(d);
            EXPECT_EQ(h, c.expect[d]) << "from (" << c.from.col << "," << c.from.row << ") dir " << d;
            // Normalised directions reach the same neighbour.
            HexCoord n;
            n.SetNeighbour(c.from.col, c.from.row, d + 6);
            EXPECT_EQ(n, c.expect[d]);
            // Stepping back the opposite way returns to the start.
            h.Step(d + 3);
            EXPECT_EQ(h, c.from);
        }
    }
}

TEST(HexGeometry, NormalizeDirectionAndDirectionArithmetic)
{
    const int cases[][2] = {{-1, 5}, {7, 1}, {0, 0}, {5, 5}, {6, 0}, {-6, 0}, {-7, 5}, {-32772, 0}, {12, 0}};
    for (const auto& c : cases) EXPECT_EQ(NormalizeDirection(c[0]), c[1]) << c[0];

    HexDirection d;
    d.SetDir(6);
    EXPECT_EQ(d.dir, 0);
    EXPECT_EQ(d.valid, 1);
    d.SetLevelStep(2);
    EXPECT_EQ(d.levelStep, 0);
    EXPECT_EQ(d.valid, 0);
    EXPECT_EQ(d.GetDir(), kNoDirection);
    d.SetLevelStep(-1);
    EXPECT_EQ(d.valid, 1);
    EXPECT_EQ(d.GetDir(), 0);

    const HexDirection none = HexDirection::None();
    EXPECT_EQ(none.Dir(), kNoDirection);
    EXPECT_EQ(none.valid, 1);
    EXPECT_EQ(none.Rotate(2).Dir(), kNoDirection);
    EXPECT_EQ(HexDirection::Of(4).Rotate(3).dir, 1);
    EXPECT_EQ(HexDirection::Of(1).RotateBack(2).dir, 5);
    EXPECT_EQ(HexDirection::Of(4, 1).Rotate(1).levelStep, 1);
    EXPECT_EQ(HexDirection::Of(2).Opposite().dir, 5);
    EXPECT_EQ(HexDirection::Of(2, 0, 0).Opposite().dir, 2); // invalid: unchanged
    EXPECT_EQ(none.Opposite().Dir(), kNoDirection);

    // TurnTo: -2..+3, a half turn is +3; 0 when either side is unusable.
    const int turns[][3] = {{0, 3, 3}, {3, 0, 3}, {0, 1, 1}, {0, 5, -1}, {5, 0, 1}, {1, 5, -2}, {5, 1, 2}, {2, 2, 0}};
    for (const auto& t : turns)
        EXPECT_EQ(HexDirection::Of(t[0]).TurnTo(HexDirection::Of(t[1])), t[2]) << t[0] << "->" << t[1];
    EXPECT_EQ(HexDirection::Of(1, 0, 0).TurnTo(HexDirection::Of(4)), 0);
    EXPECT_EQ(none.TurnTo(HexDirection::Of(4)), 0);

    const HexDirection packed = HexDirection::Of(3, -1, 1);
    EXPECT_EQ(packed.Packed(), 0x01ff03u);
    EXPECT_EQ(HexDirection::FromPacked(packed.Packed()), packed);
}

TEST(HexGeometry, PositionStepsCarryLevels)
{
    HexPos p(4, 4, 100);
    p.Step(HexDirection::Of(1, 1));
    EXPECT_EQ(p, HexPos(5, 3, 136));
    p.Step(HexDirection::Of(4, -1));
    EXPECT_EQ(p, HexPos(4, 4, 100));
    p.Step(HexDirection::Of(0, 1, 0)); // not valid: nothing
    EXPECT_EQ(p, HexPos(4, 4, 100));
    p.Step(HexDirection::Of(255, 1)); // a level step without a direction
    EXPECT_EQ(p, HexPos(4, 4, 136));

    HexCoord c{4, 4};
    c.StepBy(HexDirection::Of(2, 1));
    EXPECT_EQ(c, (HexCoord{5, 4}));
    c.StepBy(HexDirection::Of(2, 0, 0));
    EXPECT_EQ(c, (HexCoord{5, 4}));
    c.SetNeighbourBy(10, 10, HexDirection::Of(9, 0, 0));
    EXPECT_EQ(c, (HexCoord{10, 10}));

    EXPECT_EQ(HexPos(3, 7).level, 0);
    EXPECT_EQ(HexPos(-1, 7).level, -1);
    EXPECT_EQ((HexCoord{3, -2}).ToPos(), HexPos(3, -2, -1));

    HexCoord from{4, 4};
    EXPECT_EQ(from.StepToward(8, 4), (HexCoord{5, 4}));
    HexCoord same{4, 4};
    EXPECT_EQ(same.StepToward(4, 4), (HexCoord{4, 4}));
}

TEST(HexGeometry, HexDistanceMatchesBreadthFirstSteps)
{
    EXPECT_EQ(HexDistance(5, 4, 6, 5), 1);
    EXPECT_EQ(HexDistance(4, 4, 6, 5), 2);

    // Breadth-first step counts from sources on even and odd columns, compared
    // with the formula over a whole patch, in both directions.
    const int side = 24;
    const HexCoord sources[] = {{10, 10}, {11, 10}, {0, 0}, {23, 7}, {6, 17}};
    for (const HexCoord& s : sources) {
        std::vector<int> dist(side * side, -1);
        std::deque<HexCoord> queue{s};
        dist[s.row * side + s.col] = 0;
        while (!queue.empty()) {
            const HexCoord h = queue.front();
            queue.pop_front();
            for (int d = 0; d < 6; ++d) {
                const HexCoord n = NeighbourOf(h.col, h.row, d);
                if (n.col < 0 || n.row < 0 || n.col >= side || n.row >= side) continue;
                int& slot = dist[n.row * side + n.col];
                if (slot >= 0) continue;
                slot = dist[h.row * side + h.col] + 1;
                queue.push_back(n);
            }
        }
        for (int r = 0; r < side; ++r) {
            for (int c = 0; c < side; ++c) {
                // The patch edge can only lengthen routes; hexes whose
                // shortest route stays inside are the ones well inside.
                const int bfs = dist[r * side + c];
                const int formula = HexDistance(s.col, s.row, c, r);
                ASSERT_LE(formula, bfs) << s.col << "," << s.row << " -> " << c << "," << r;
                EXPECT_EQ(formula, HexDistance(c, r, s.col, s.row));
                if (s.col >= 6 && s.col < side - 6 && s.row >= 6 && s.row < side - 6 && formula <= 6) {
                    EXPECT_EQ(formula, bfs) << s.col << "," << s.row << " -> " << c << "," << r;
                }
            }
        }
    }
    EXPECT_EQ(HexPos(5, 4, 300).DistanceTo(6, 5), 1);
    EXPECT_EQ((HexCoord{4, 4}).HexDistance(6, 5), 2);
}

TEST(HexGeometry, HexesWithinRadius)
{
    const int cases[][2] = {{0, 1}, {1, 7}, {2, 19}, {3, 37}, {36, 3997}, {-1, 0}, {-5, 0}};
    for (const auto& c : cases) EXPECT_EQ(HexesWithinRadius(c[0]), c[1]) << c[0];
}

TEST(HexGeometry, WorldConversions)
{
    EXPECT_EQ(HexToWorld(HexPos(2, 3, 10)), (WorldPos{43008, 73728, 10240}));
    EXPECT_EQ(HexToWorld(HexPos(3, 3, 0)), (WorldPos{64512, 86016, 0}));
    EXPECT_EQ((HexCoord{3, 3}).ToWorld(), (WorldPoint{64512, 86016}));
    EXPECT_EQ((HexCoord{3, 3}).ToWorldPos(), (WorldPos{64512, 86016, 0}));
    // The column of HexPos::ToWorld is taken by its low 22 bits.
    EXPECT_EQ(HexPos((1 << 22) + 3, 3, 1).ToWorld(), (WorldPos{64512, 86016, 1024}));

    // Every centre maps back to its own hex, also with small offsets.
    for (int c = 0; c < 40; ++c) {
        for (int r = 0; r < 40; ++r) {
            const WorldPoint p = HexCoord{c, r}.ToWorld();
            EXPECT_EQ(p.ToHexCoord(), (HexCoord{c, r}));
            const int32_t offsets[][2] = {{3000, 2000}, {-3000, -2000}, {5000, -5000}, {-5000, 5000}, {0, 9000}, {0, -9000}};
            // Off the map's first row and column the truncating divisions
            // reach no hex above or left of the map; offsets stay inside.
            if (c == 0 || r == 0) continue;
            for (const auto& o : offsets) {
                EXPECT_EQ((WorldPoint{p.x + o[0], p.y + o[1]}).ToHexCoord(), (HexCoord{c, r}))
                    << c << "," << r << " offset " << o[0] << "," << o[1];
            }
        }
    }
    // A point exactly between two centres belongs to the lower or the
    // down-right hex.
    EXPECT_EQ((WorldPoint{4 * kWorldColumn, 2 * kWorldRow + 12288}).ToHexCoord(), (HexCoord{4, 3}));
    EXPECT_EQ((WorldPoint{10752, 6144}).ToHexCoord(), (HexCoord{1, 0}));
    EXPECT_EQ((WorldPos{3 * kWorldColumn, 5 * kWorldRow + 12288, 300 * 1024 + 500}).ToHexPos(), HexPos(3, 5, 300));
}

TEST(HexGeometry, WorldPointDirections)
{
    struct Case {
        int32_t dx, dy;
        int expect;
    };
    const Case cases[] = {
        {1000, -1731, 1}, {1000, -1733, 0}, {1000, 1700, 2}, {1000, 1800, 3},
        {0, -5, 0},       {0, 5, 3},        {-1000, 1732, 4}, {-1000, 1733, 3},
        {-1000, -1731, 5}, {-1000, -1732, 0}, {1000, 1732, 3}, {1000, -1732, 1},
        {5, 0, 2},        {-5, 0, 4},
    };
    const WorldPoint origin{100000, 100000};
    for (const Case& c : cases) {
        const HexDirection d = origin.DirectionTo(origin.x + c.dx, origin.y + c.dy);
        EXPECT_EQ(d.dir, c.expect) << c.dx << "," << c.dy;
        EXPECT_EQ(d.levelStep, 0);
        EXPECT_EQ(d.valid, 1);
    }
    EXPECT_EQ(origin.DirectionTo(origin.x, origin.y), HexDirection::None());

    // Between neighbouring hex centres the direction is the neighbour's.
    for (const HexCoord from : {HexCoord{4, 4}, HexCoord{5, 4}}) {
        for (int d = 0; d < 6; ++d) {
            const HexCoord n = NeighbourOf(from.col, from.row, d);
            EXPECT_EQ(from.DirectionTo(n.col, n.row).dir, d);
        }
    }
}

TEST(HexGeometry, HexPosDirectionUsesRawDifferences)
{
    struct Case {
        HexPos from;
        int32_t col, row, level;
        int dir, levelStep;
    };
    const Case cases[] = {
        {{4, 4, 0}, 5, 4, 0, 1, 0},  // even column: (c+1, r) comes out as 1
        {{4, 4, 0}, 3, 4, 0, 5, 0},  // (c-1, r) as 5
        {{4, 4, 0}, 3, 3, 0, 0, 0},  // (c-1, r-1) as 0
        {{5, 4, 0}, 6, 5, 0, 3, 0},  // odd column: (c+1, r+1) as 3
        {{4, 4, 0}, 4, 3, 50, 0, 1}, // up and higher
        {{4, 4, 90}, 4, 9, 20, 3, -1},
        {{4, 4, 0}, 4, 4, 40, 255, 1},
    };
    for (const Case& c : cases) {
        const HexDirection d = c.from.DirectionTo(c.col, c.row, c.level);
        EXPECT_EQ(d.Dir(), c.dir) << c.col << "," << c.row;
        EXPECT_EQ(d.levelStep, c.levelStep);
        EXPECT_EQ(d.valid, 1);
    }
}

TEST(HexGeometry, SteepStepDirectionKeepsOnlySteepLevelSteps)
{
    struct Case {
        int32_t col, row, level;
        int dir, levelStep;
    };
    const HexPos from(10, 10, 100);
    const Case cases[] = {
        {10, 8, 171, 0, 0},  // 2 steps, 71 higher: not steep enough
        {10, 8, 172, 0, 1},  // 72 higher: one storey per step
        {10, 12, 28, 3, -1}, // 2 steps, 72 lower
        {10, 12, 29, 3, 0},
        {11, 10, 136, 2, 1}, // odd neighbour down-right, one storey up
        {10, 10, 200, 255, 1}, // same hex: no distance to spread the rise over
    };
    for (const Case& c : cases) {
        const HexDirection d = from.StepDirectionTo(c.col, c.row, c.level);
        EXPECT_EQ(d.Dir(), c.dir) << c.col << "," << c.row << "," << c.level;
        EXPECT_EQ(d.levelStep, c.levelStep) << c.col << "," << c.row << "," << c.level;
        EXPECT_EQ(d.valid, 1);
    }
}

TEST(HexGeometry, SpiralOrderWalksRingsWithoutGaps)
{
    const HexCoord even[] = {{50, 50}, {49, 50}, {49, 49}, {50, 49}, {51, 49}, {51, 50}, {50, 51}, {48, 51}};
    const HexCoord odd[] = {{51, 50}, {50, 51}, {50, 50}, {51, 49}, {52, 50}, {52, 51}, {51, 51}, {49, 51}};
    HexMap map;
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(ComputeSpiralHex(50, 50, 7, i), HexPos(even[i].col, even[i].row, 7)) << i;
        EXPECT_EQ(map.GetSpiralHex(50, 50, 7, i), HexPos(even[i].col, even[i].row, 7)) << i;
        EXPECT_EQ(ComputeSpiralHex(51, 50, 7, i), HexPos(odd[i].col, odd[i].row, 7)) << i;
        EXPECT_EQ(map.GetSpiralHex(51, 50, 7, i), HexPos(odd[i].col, odd[i].row, 7)) << i;
    }

    // The tables agree with the step-by-step walk around centres of both
    // column parities, and the walk continues ring 37 past index 4000.
    for (const HexCoord centre : {HexCoord{200, 200}, HexCoord{201, 57}}) {
        for (int i = 0; i < 4100; ++i)
            ASSERT_EQ(map.GetSpiralHex(centre.col, centre.row, 0, i), ComputeSpiralHex(centre.col, centre.row, 0, i)) << i;
    }

    // Ring r holds exactly the hexes at distance r, each once, and consecutive
    // hexes of a ring are neighbours.
    std::set<std::pair<int, int>> seen;
    for (int i = 0; i < HexesWithinRadius(12); ++i) {
        const HexPos p = map.GetSpiralHex(101, 80, 0, i);
        int ring = 0;
        while (i >= HexesWithinRadius(ring)) ++ring;
        EXPECT_EQ(HexDistance(101, 80, p.col, p.row), ring) << i;
        EXPECT_TRUE(seen.insert({p.col, p.row}).second) << i;
        if (i > HexesWithinRadius(ring - 1)) {
            const HexPos prev = map.GetSpiralHex(101, 80, 0, i - 1);
            EXPECT_EQ(HexDistance(prev.col, prev.row, p.col, p.row), 1) << i;
        }
    }
    EXPECT_EQ(seen.size(), size_t(HexesWithinRadius(12)));

    EXPECT_EQ(map.radiusCounts[0], 7);
    EXPECT_EQ(map.radiusCounts[1], 19);
    EXPECT_EQ(map.radiusCounts[511], HexesWithinRadius(512));
    EXPECT_EQ(map.GetSpiralHex(50, 50, 3, -4), HexPos(50, 50, 3));
}

} // namespace
