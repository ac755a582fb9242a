// Terrain rendering. Not built yet: the stand-in counts cache clears.
#pragma once

#include <cstdint>

namespace TerrainRenderer {
// Empties the terrain tile cache.
void ClearTextureCache();
// Rebuilds the tables for the display's current pixel format.
void RebuildTables();
uint32_t CacheClearCount();
}  // namespace TerrainRenderer
