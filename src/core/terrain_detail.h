// Process-wide drawing settings that the shell sets and the terrain renderer
// reads for every textured half-tile.
#pragma once

#include <cstdint>

// Shading level 0..2: 0 lights each half-tile flat, 1 per texel when the
// corners' lights differ by more than TerrainDetailThreshold, 2 per texel
// whenever they differ.
extern uint8_t TerrainDetailMode;
// Squared distance between two corners' slope lights above which shading
// level 1 lights per texel. Compared as an unsigned number, so -1 (all bits
// set) means never.
extern int32_t TerrainDetailThreshold;
// 1 when the processor has MMX: chooses the vector members of the texture
// kernels (SSE2 here, with results identical to the plain members).
extern uint8_t HasMmx;
