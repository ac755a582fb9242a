// Hex geometry: neighbours, hex-step distance, world conversions and the
// spiral order in which searches visit the hexes around a centre. Integer
// arithmetic throughout, except the direction tests (x 1.732, truncated):
// every machine of a game must compute the same results.
#pragma once

#include "map/hex_types.h"

// The neighbour of (col, row) in direction dir (0..5, not normalised).
inline HexCoord NeighbourOf(int32_t col, int32_t row, int dir)
{
    const int32_t odd = col & 1;
    switch (dir) {
    case 0: return {col, row - 1};
    case 1: return {col + 1, row - 1 + odd};
    case 2: return {col + 1, row + odd};
    case 3: return {col, row + 1};
    case 4: return {col - 1, row + odd};
    case 5: return {col - 1, row - 1 + odd};
    default: return {col, row};
    }
}

// Least number of neighbour steps from (c0, r0) to (c1, r1).
inline int32_t HexDistance(int32_t c0, int32_t r0, int32_t c1, int32_t r1)
{
    const int32_t dx = c1 - c0;
    const int32_t adx = dx < 0 ? -dx : dx;
    int32_t dy = r1 - r0;
    if ((c0 & 1) && !(c1 & 1)) dy -= 1;
    if (dy < 0 && (adx & 1)) dy += 1;
    const int32_t ady = dy < 0 ? -dy : dy;
    const int32_t h = adx / 2;
    return h > ady ? adx : adx - h + ady;
}

// Hexes within r steps of a centre, the centre included: 1 + 3r(r + 1);
// 0 for a negative radius.
inline int32_t HexesWithinRadius(int32_t r)
{
    return r < 0 ? 0 : 1 + 3 * r * (r + 1);
}

// Centre of a hex in world units: x = col x 21504, y = row x 24576 (+12288 on
// odd columns), z = level x 1024. Wraps in 32 bits like the original sums.
WorldPos HexToWorld(const HexPos& pos);

// The index-th hex of the spiral order around (col, row), walked step by step:
// index 0 is the centre, then ring after ring, each ring starting at its
// lower-left corner (i steps in direction 4) and going up first. The level is
// returned unchanged.
HexPos ComputeSpiralHex(int32_t col, int32_t row, int32_t level, int32_t index);
