/*
 * Converts between hexes and world points and tells which way and how far one hex lies from
 * another. CentreOf lays the hexes out, odd columns shifted by kWorldOddShift, and ToHexCoord goes
 * back with the same constants, so the two must change together. Directions run from 0 at falling
 * y through 1 and 2 at rising x to 3 at rising y, then 4 and 5 at falling x. Methods given a bare
 * number wrap it into 0..5; those given a HexDirection do not move sideways when its direction is
 * outside that range.
 */
#include "map/hex_geometry.h"

#include "core/lookup_tables.h"

#include <cmath>
#include <cstdlib>

namespace {

// Products that may leave the 32-bit range for coordinates far off the map
// wrap instead of overflowing (the results off the map are never used).
int32_t WrapMul(int32_t a, int32_t b)
{
    return int32_t(uint32_t(a) * uint32_t(b));
}

int32_t AbsI(int32_t v) { return v < 0 ? -v : v; }

WorldPoint CentreOf(int32_t col, int32_t row)
{
    return {WrapMul(col, kWorldColumn), int32_t(uint32_t(WrapMul(row, kWorldRow)) + ((col & 1) ? uint32_t(kWorldOddShift) : 0u))};
}

} // namespace

int NormalizeDirection(int d)
{
    if (d >= 0 && d <= 5) return d;
    // 32772 is a multiple of 6, so adding it keeps the direction while making negatives down to
    // -32772 positive: -1 gives 5, and 7 gives 1.
    return (d + 32772) % 6;
}

WorldPos HexToWorld(const HexPos& pos)
{
    const WorldPoint p = CentreOf(pos.col, pos.row);
    return {p.x, p.y, WrapMul(pos.level, kWorldLevel)};
}

HexPos ComputeSpiralHex(int32_t col, int32_t row, int32_t level, int32_t index)
{
    if (index <= 0) return {col, row, level};
    // Ring r holds 6 * r hexes and starts at index 1 + 3 * (r - 1) * r: ring 1 is 1..6, ring 2 is
    // 7..18.
    int64_t ring = 1;
    while (int64_t(index) >= 1 + 3 * ring * (ring + 1)) ++ring;
    const int64_t ringStart = 1 + 3 * (ring - 1) * ring;
    HexCoord at{col, row};
    // The ring starts at its corner in direction 4; from there each side is walked in turn,
    // beginning with direction 0.
    for (int64_t s = 0; s < ring; ++s) at.Step(4);
    const int64_t n = index - ringStart;
    int dir = 0;
    for (int64_t s = 0; s < n; ++s) {
        at = NeighbourOf(at.col, at.row, dir);
        // Turns after each `ring` steps. Index 10 is ring 2 with n = 3: two steps in direction 0,
        // then one in direction 1. As n stays below 6 * ring, dir never passes 5.
        if (s % ring == ring - 1) ++dir;
    }
    return {at.col, at.row, level};
}

// ---- HexDirection ----

void HexDirection::SetDir(int d)
{
    dir = int8_t(NormalizeDirection(d));
    valid = (levelStep >= -1 && levelStep <= 1) ? 1 : 0;
}

// A step outside -1..1 makes the whole direction invalid, so GetDir then answers kNoDirection
// although dir is still stored.
void HexDirection::SetLevelStep(int s)
{
    if (s >= -1 && s <= 1) {
        levelStep = int8_t(s);
        valid = 1;
    } else {
        levelStep = 0;
        valid = 0;
    }
}

uint8_t HexDirection::GetDir() const
{
    return valid ? uint8_t(dir) : kNoDirection;
}

HexDirection HexDirection::Rotate(int n) const
{
    HexDirection r = *this;
    // Looks at dir alone, not at valid, and leaves the level step unchanged.
    if (uint8_t(dir) != kNoDirection) r.dir = int8_t(NormalizeDirection(dir + n));
    return r;
}

HexDirection HexDirection::RotateBack(int n) const
{
    HexDirection r = *this;
    if (uint8_t(dir) != kNoDirection) r.dir = int8_t(NormalizeDirection(dir - n));
    return r;
}

// Turns only the sideways part (1 becomes 4); a step up stays a step up.
HexDirection HexDirection::Opposite() const
{
    HexDirection r = *this;
    if (valid && dir >= 0 && dir <= 5) r.dir = int8_t((dir + 3) % 6);
    return r;
}

int8_t HexDirection::TurnTo(const HexDirection& other) const
{
    if (!valid || !other.valid || dir < 0 || dir > 5 || other.dir < 0 || other.dir > 5) return 0;
    int t = other.dir - dir;
    // Brings the turn into -2..3, the shorter way round: from 5 to 0 is -5, hence 1. A half turn
    // is 3 from either side. The 0 for an unusable direction looks the same as no turn.
    if (t > 3) t -= 6;
    else if (t <= -3) t += 6;
    return int8_t(t);
}

// ---- HexCoord ----

HexPos HexCoord::ToPos() const { return HexPos(col, row); }

void HexCoord::Step(int dir)
{
    *this = NeighbourOf(col, row, NormalizeDirection(dir));
}

void HexCoord::SetNeighbour(int32_t c, int32_t r, int dir)
{
    *this = NeighbourOf(c, r, NormalizeDirection(dir));
}

void HexCoord::StepBy(HexDirection d)
{
    if (d.valid && d.dir >= 0 && d.dir <= 5) *this = NeighbourOf(col, row, d.dir);
}

void HexCoord::SetNeighbourBy(int32_t c, int32_t r, HexDirection d)
{
    col = c;
    row = r;
    StepBy(d);
}

HexCoord HexCoord::StepToward(int32_t c, int32_t r)
{
    const HexDirection d = DirectionTo(c, r);
    StepBy(d);
    return *this;
}

WorldPoint HexCoord::ToWorld() const { return CentreOf(col, row); }

WorldPos HexCoord::ToWorldPos() const
{
    const WorldPoint p = CentreOf(col, row);
    return {p.x, p.y, 0};
}

int32_t HexCoord::CentreDistanceTo(int32_t c, int32_t r) const
{
    const int64_t dx = int64_t(c) - col;
    const int64_t adx = dx < 0 ? -dx : dx;
    int64_t dr = int64_t(r) - row;
    // Undoes the shift of odd columns, so that both hexes touching on a side count alike: from (1,
    // 5), the hexes (2, 5) and (2, 6) both end with dr = 0.
    if ((col & 1) && !(c & 1)) dr -= 1;
    if (dr < 0 && (adx & 1)) dr += 1;
    const int64_t adr = dr < 0 ? -dr : dr;
    // Offsets beyond the largest map all answer one value far above every radius.
    if (adx > 4096 || adr > 4096) return 4096;
    return HexCentreDistance(int32_t(adx), int32_t(adr));
}

int32_t HexCoord::HexDistance(int32_t c, int32_t r) const
{
    return ::HexDistance(col, row, c, r);
}

HexDirection HexCoord::DirectionTo(int32_t c, int32_t r) const
{
    const WorldPoint target = CentreOf(c & 0x3fffff, r);
    return ToWorld().DirectionTo(target.x, target.y);
}

// ---- HexPos ----

void HexPos::Step(HexDirection d)
{
    if (!d.valid) return;
    if (d.levelStep == 1) level += kStoreyHeight;
    else if (d.levelStep == -1) level -= kStoreyHeight;
    // The sideways move is separate from the level move, so a valid direction without one of the
    // six sides changes the level alone.
    if (d.dir >= 0 && d.dir <= 5) {
        const HexCoord n = NeighbourOf(col, row, d.dir);
        col = n.col;
        row = n.row;
    }
}

void HexPos::SetNeighbourBy(int32_t c, int32_t r, int32_t l, HexDirection d)
{
    col = c;
    row = r;
    level = l;
    Step(d);
}

void HexPos::SetNeighbour(int32_t c, int32_t r, int32_t l, int dir)
{
    const HexCoord n = NeighbourOf(c, r, NormalizeDirection(dir));
    col = n.col;
    row = n.row;
    level = l;
}

WorldPos HexPos::ToWorld() const
{
    return HexToWorld(HexPos(col & 0x3fffff, row, level));
}

int32_t HexPos::DistanceTo(int32_t c, int32_t r) const
{
    return ::HexDistance(col, row, c, r);
}

namespace {

// The direction table shared by the world-point and the raw hex tests:
// boundaries 30 degrees either side of vertical, ties decided as listed.
int DirectionOfDelta(int32_t dx, int32_t dy)
{
    if (dx == 0 && dy == 0) return kNoDirection;
    const double scaled = double(dx) * 1.732;
    const int64_t t = std::llabs(int64_t(scaled));
    const int64_t ady = std::llabs(int64_t(dy));
    if (dy >= 0) {
        if (dx >= 0) return t > ady ? 2 : 3;
        return t >= ady ? 4 : 3;
    }
    if (dx > 0) return t >= ady ? 1 : 0;
    return t > ady ? 5 : 0;
}

} // namespace

HexDirection HexPos::DirectionTo(int32_t c, int32_t r, int32_t l) const
{
    // Measured from the target back to here and then turned round, which decides the ties: for a
    // target one column right in the same row the delta (-1, 0) gives 4, hence 1, where measuring
    // forwards would give 2.
    int d = DirectionOfDelta(col - c, row - r);
    if (d != kNoDirection) d = (d + 3) % 6;
    HexDirection result = HexDirection::Of(d);
    if (l > level) result.SetLevelStep(1);
    else if (l < level) result.SetLevelStep(-1);
    return result;
}

HexDirection HexPos::StepDirectionTo(int32_t c, int32_t r, int32_t l) const
{
    const WorldPoint here = HexCoord{col, row}.ToWorld();
    HexDirection result = HexCoord{c, r}.ToWorld().DirectionTo(here.x, here.y);
    if (result.dir >= 0 && result.dir <= 5) result.dir = int8_t((result.dir + 3) % 6);
    if (l > level) result.SetLevelStep(1);
    else if (l < level) result.SetLevelStep(-1);
    const int64_t rise = std::llabs(int64_t(level) - l);
    // Climbs or descends only when the remaining levels need a full storey for each remaining hex:
    // at distance 3, a rise of two storeys still starts with a level step.
    if (rise < int64_t(kStoreyHeight) * ::HexDistance(col, row, c, r)) {
        result.levelStep = 0;
        result.valid = 1;
    }
    return result;
}

// ---- WorldPoint / WorldPos ----

HexDirection WorldPoint::DirectionTo(int32_t tx, int32_t ty) const
{
    const int32_t dx = int32_t(uint32_t(tx) - uint32_t(x));
    const int32_t dy = int32_t(uint32_t(ty) - uint32_t(y));
    return HexDirection::Of(DirectionOfDelta(dx, dy));
}

HexCoord WorldPoint::ToHexCoord() const
{
    const int32_t col = x / kWorldColumn;
    // Takes the odd column's shift out first, so that in either kind of column the hex centre sits
    // at the corner where fx and fy are 0.
    const int32_t y2 = (col % 2 != 0) ? int32_t(int64_t(y) - kWorldOddShift) : y;
    const int32_t row = y2 / kWorldRow;
    const int32_t fx = x % kWorldColumn;
    const int32_t fy = y2 % kWorldRow;
    HexCoord result{col, row};
    // In the upper part the nearest centre is this hex's own or that of its neighbour in direction
    // 2; in the lower part it is the neighbour in direction 3 or 2. A tie goes to direction 2.
    if (fy < kWorldOddShift) {
        // The shift by 10 keeps the distances small. Just below the top edge of an odd column fy
        // is negative, hence AbsI.
        const int32_t d1 = Distance2D(0, 0, AbsI(fx >> 10), AbsI(fy >> 10));
        const int32_t d2 = Distance2D(0, 0, AbsI((kWorldColumn - fx) >> 10), AbsI((kWorldOddShift - fy) >> 10));
        if (d1 >= d2) result.Step(2);
    } else {
        const int32_t d1 = Distance2D(0, 0, AbsI(fx >> 10), AbsI((kWorldRow - fy) >> 10));
        const int32_t d2 = Distance2D(0, 0, AbsI((kWorldColumn - fx) >> 10), AbsI((fy - kWorldOddShift) >> 10));
        result.Step(d1 >= d2 ? 2 : 3);
    }
    return result;
}

HexPos WorldPos::ToHexPos() const
{
    const HexCoord c = WorldPoint{x, y}.ToHexCoord();
    // Rounds down, so a height between two levels belongs to the lower: 2047 gives level 1.
    return {c.col, c.row, z >> 10};
}
