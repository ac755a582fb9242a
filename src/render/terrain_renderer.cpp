#include "render/terrain_renderer.h"

#include <atomic>

namespace {
std::atomic<uint32_t> g_cacheClears{0};
}

namespace TerrainRenderer {

void ClearTextureCache()
{
    ++g_cacheClears;
}

void RebuildTables() {}

uint32_t CacheClearCount()
{
    return g_cacheClears;
}

}  // namespace TerrainRenderer
