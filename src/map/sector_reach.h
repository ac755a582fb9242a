// How near a hex a 4 x 4 sector of the map comes, so that a search within a
// reach can pass over the sectors that cannot hold anything within it
// without walking their objects. Asked for every sector and object a search
// meets, so the tests are inline.
#pragma once

#include <cstdint>

#include "map/hex_geometry.h"

namespace sector_reach_detail {
// Set by tests only (SetWalkEverySector).
extern bool walkEvery;

// Distance from v to the interval [low, low + 3].
inline int32_t GapTo(int32_t v, int32_t low)
{
    if (v < low) return low - v;
    if (v > low + 3) return v - low - 3;
    return 0;
}
}  // namespace sector_reach_detail

// A lower bound of the steps from (col, row) to the nearest hex of sector
// (sx, sy), the hexes (4 sx .. 4 sx + 3, 4 sy .. 4 sy + 3): never more than
// HexDistance to any of them. Any coordinates, on the map or off it.
inline int32_t SectorStepsAtLeast(int32_t col, int32_t row, int32_t sx, int32_t sy)
{
    // A step changes the column by at most one, and a hex `across` columns
    // away is reached with at most (across + 1) / 2 rows of change for free;
    // every further row costs a step. The bound only grows with either gap,
    // so the sector's nearest column and nearest row give the least.
    const int32_t across = sector_reach_detail::GapTo(col, sx * 4);
    const int32_t down = sector_reach_detail::GapTo(row, sy * 4);
    const int32_t free = (across + 1) / 2;
    return across + (down > free ? down - free : 0);
}

// Whether no hex of sector (sx, sy) lies within `reach` steps of (col, row),
// by the bound above; always false while every sector is to be walked.
inline bool SectorBeyondReach(int32_t col, int32_t row, int32_t sx, int32_t sy, int32_t reach)
{
    return !sector_reach_detail::walkEvery && SectorStepsAtLeast(col, row, sx, sy) > reach;
}

// Whether hex (otherCol, otherRow) lies more than `reach` steps from
// (col, row), so that a search within that reach can pass over an object on
// it as it passes over a sector; always false while every sector is to be
// walked.
inline bool HexBeyondReach(int32_t col, int32_t row, int32_t otherCol, int32_t otherRow, int32_t reach)
{
    return !sector_reach_detail::walkEvery && HexDistance(col, row, otherCol, otherRow) > reach;
}

// With `on`, SectorBeyondReach and HexBeyondReach pass over nothing, so that a test can hold
// a search against the walk of every sector it names.
void SetWalkEverySector(bool on);
