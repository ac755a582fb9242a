/*
 * Answers angle, distance and slope questions in whole numbers from tables filled once. Each
 * lookup fetches the tables through GetTables, whose first call from any thread fills them all, so
 * the Build calls merely bring that work forward. After the fill nothing writes to the tables, and
 * readers need no lock. Distances beyond the tables are computed on the spot, while slopes clamp
 * to the nearest entry.
 */
#include "core/lookup_tables.h"

#include <cassert>
#include <cmath>
#include <cstdlib>
#include <mutex>

namespace {

constexpr int kDistanceSize = 128;
constexpr int kSlopeRows = 64;
constexpr int kSlopeColumns = 22;

struct Tables {
    int8_t cosine[360];
    int8_t sine[360];
    // A byte is enough: the farthest entry, [127][127], is 179 here and 169 in hexDistance.
    uint8_t distance[kDistanceSize][kDistanceSize];
    uint8_t hexDistance[kDistanceSize][kDistanceSize];
    uint8_t slope[kSlopeRows][kSlopeColumns];
};

Tables g_tables;
std::once_flag g_tablesOnce;

int32_t HexCentreFormula(int64_t i, int64_t j)
{
    const double a = 21.0 * static_cast<double>(i);
    // Odd column offsets shift by half a row of 24. For (1, 0) the root of 21² + 12² truncates to
    // 24, giving distance 1.
    const double b = 24.0 * static_cast<double>(j) + ((i & 1) ? 12.0 : 0.0);
    const int64_t root = static_cast<int64_t>(std::sqrt(a * a + b * b));
    return static_cast<int32_t>(root * 1024 / 24576);
}

void FillTables()
{
    // These digits are part of the results, since truncation magnifies tiny errors: the sine of 30
    // falls just under 32 and is stored as 31, while the cosine of 60 is stored as 32.
    const double pi = 3.1415926535;
    for (int i = 0; i < 360; ++i) {
        g_tables.cosine[i] = static_cast<int8_t>(64.0 * std::cos(i * pi / 180.0));
        g_tables.sine[i] = static_cast<int8_t>(64.0 * std::sin(i * pi / 180.0));
    }
    for (int i = 0; i < kDistanceSize; ++i) {
        for (int j = 0; j < kDistanceSize; ++j) {
            g_tables.distance[i][j] = static_cast<uint8_t>(std::sqrt(static_cast<double>(i * i + j * j)));
            g_tables.hexDistance[i][j] = static_cast<uint8_t>(HexCentreFormula(i, j));
        }
    }
    for (int i = 0; i < kSlopeRows; ++i)
        for (int j = 0; j < kSlopeColumns; ++j) g_tables.slope[i][j] = static_cast<uint8_t>(i * j / 21);
}

const Tables& GetTables()
{
    std::call_once(g_tablesOnce, FillTables);
    return g_tables;
}

int NormaliseDegrees(int32_t degrees)
{
    // Adding 360000 to a negative angle and reducing modulo 360 is the same as
    // the non-negative remainder, which also keeps angles below -360000 inside
    // the table.
    int r = degrees % 360;
    if (r < 0) r += 360;
    return r;
}

// 32-bit signed product with wrap-around, as the simulation's arithmetic.
int32_t MulWrap(int32_t a, int32_t b)
{
    // Multiplies unsigned because signed overflow is undefined in C++.
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

}  // namespace

void BuildTrigTables() { GetTables(); }
void FreeTrigTables() {}
void BuildDistanceTables() { GetTables(); }
void FreeDistanceTables() {}
void BuildSlopeTable() { GetTables(); }
void FreeSlopeTable() {}

int32_t CosDeg(int32_t degrees)
{
    return GetTables().cosine[NormaliseDegrees(degrees)];
}

int32_t SinDeg(int32_t degrees)
{
    return GetTables().sine[NormaliseDegrees(degrees)];
}

int32_t CosSquaredDeg(int32_t degrees)
{
    const int32_t c = CosDeg(degrees);
    return (c * c) >> 6;
}

int32_t CosSinDeg(int32_t degrees)
{
    const int32_t c = CosDeg(degrees);
    const int32_t s = SinDeg(degrees);
    // The shift rounds down, unlike a division: at 135 degrees, -45 x 45 = -2025 gives -32, not
    // -31.
    return (c * s) >> 6;
}

int32_t SphereOffsetX(int32_t angle, int32_t elevation, int32_t radius)
{
    // Two factors scaled by 64 make 4096. Radius 100 at elevation 60, angle 0 gives 100 x 32 x 64
    // / 4096 = 50. Products can wrap once the radius exceeds 524287.
    return MulWrap(MulWrap(radius, CosDeg(elevation)), CosDeg(angle)) / 4096;
}

int32_t SphereOffsetY(int32_t angle, int32_t elevation, int32_t radius)
{
    return MulWrap(MulWrap(radius, CosDeg(elevation)), SinDeg(angle)) / 4096;
}

int32_t SphereOffsetZ(int32_t /*angle*/, int32_t elevation, int32_t radius)
{
    return MulWrap(radius, SinDeg(elevation)) / 64;
}

int32_t Distance2D(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // Widened before subtracting, so coordinates at opposite ends of the 32-bit range cannot
    // overflow.
    const int64_t dx = std::llabs(static_cast<int64_t>(x1) - x2);
    const int64_t dy = std::llabs(static_cast<int64_t>(y1) - y2);
    if (dx <= 127 && dy <= 127) return GetTables().distance[dx][dy];
    double squared;
    // At this limit the sum of squares is at most 2147352578, which still fits 32 bits.
    if (dx <= 32767 && dy <= 32767)
        squared = static_cast<double>(static_cast<int32_t>(dx * dx + dy * dy));
    else
        squared = static_cast<double>(dx) * static_cast<double>(dx) +
                  static_cast<double>(dy) * static_cast<double>(dy);
    const double root = std::sqrt(squared);
    // Points farther apart than any 32-bit distance answer the largest one.
    if (root >= 2147483647.0) return 2147483647;
    return static_cast<int32_t>(root);
}

int32_t HexCentreDistance(int32_t colOffset, int32_t rowOffset)
{
    const int64_t i = std::llabs(static_cast<int64_t>(colOffset));
    const int64_t j = std::llabs(static_cast<int64_t>(rowOffset));
    if (i < kDistanceSize && j < kDistanceSize) return GetTables().hexDistance[i][j];
    return HexCentreFormula(i, j);
}

uint8_t SlopeLookup(int32_t x, int32_t stepDy)
{
    int64_t dy = stepDy;
    if (dy < 0) {
        dy = -dy;
        // A falling step is read as a rising one from the other side: x 5 with step -42 becomes x
        // 16 with 42, giving 32. The result is a magnitude without the step's sign.
        x = 21 - x;
    }
    assert(x >= 0 && x < kSlopeColumns && dy < kSlopeRows);
    // Outside the table's range (a caller fault) the nearest entry answers
    // rather than memory beyond the table.
    if (x < 0) x = 0;
    if (x >= kSlopeColumns) x = kSlopeColumns - 1;
    if (dy >= kSlopeRows) dy = kSlopeRows - 1;
    return GetTables().slope[dy][x];
}
