// How near a hex a 4 x 4 sector of the map comes, so that a search within a
// reach can pass over the sectors that cannot hold anything within it
// without walking their objects.
#pragma once

#include <cstdint>

// A lower bound of the steps from (col, row) to the nearest hex of sector
// (sx, sy), the hexes (4 sx .. 4 sx + 3, 4 sy .. 4 sy + 3): never more than
// HexDistance to any of them. Any coordinates, on the map or off it.
int32_t SectorStepsAtLeast(int32_t col, int32_t row, int32_t sx, int32_t sy);

// Whether no hex of sector (sx, sy) lies within `reach` steps of (col, row),
// by the bound above; always false while every sector is to be walked.
bool SectorBeyondReach(int32_t col, int32_t row, int32_t sx, int32_t sy, int32_t reach);

// Whether hex (otherCol, otherRow) lies more than `reach` steps from
// (col, row), so that a search within that reach can pass over an object on
// it as it passes over a sector; always false while every sector is to be
// walked.
bool HexBeyondReach(int32_t col, int32_t row, int32_t otherCol, int32_t otherRow, int32_t reach);

// With `on`, SectorBeyondReach and HexBeyondReach pass over nothing, so that a test can hold
// a search against the walk of every sector it names.
void SetWalkEverySector(bool on);
