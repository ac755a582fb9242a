#include "map/sector_reach.h"

#include "map/hex_geometry.h"

namespace {

// Set by tests only.
bool walkEvery = false;

// Distance from v to the interval [low, low + 3].
int32_t GapTo(int32_t v, int32_t low)
{
    if (v < low) return low - v;
    if (v > low + 3) return v - low - 3;
    return 0;
}

}  // namespace

int32_t SectorStepsAtLeast(int32_t col, int32_t row, int32_t sx, int32_t sy)
{
    // A step changes the column by at most one, and a hex `across` columns
    // away is reached with at most (across + 1) / 2 rows of change for free;
    // every further row costs a step. The bound only grows with either gap,
    // so the sector's nearest column and nearest row give the least.
    const int32_t across = GapTo(col, sx * 4);
    const int32_t down = GapTo(row, sy * 4);
    const int32_t free = (across + 1) / 2;
    return across + (down > free ? down - free : 0);
}

bool SectorBeyondReach(int32_t col, int32_t row, int32_t sx, int32_t sy, int32_t reach)
{
    return !walkEvery && SectorStepsAtLeast(col, row, sx, sy) > reach;
}

bool HexBeyondReach(int32_t col, int32_t row, int32_t otherCol, int32_t otherRow, int32_t reach)
{
    return !walkEvery && HexDistance(col, row, otherCol, otherRow) > reach;
}

void SetWalkEverySector(bool on) { walkEvery = on; }
