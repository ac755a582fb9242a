// The world view's visible range and the order of its draw passes.
#include "render/display_manager.h"

#include <algorithm>

#include "map/hex_map.h"

namespace {

constexpr int32_t kVisibleColumns = 28;
constexpr int32_t kVisibleRows = 56;
constexpr int32_t kWorldUnitsPerColumn = 21 * 1024;
constexpr int32_t kWorldUnitsPerRow = 12 * 2048;

}  // namespace

void DisplayManager::ComputeVisibleHexes()
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    const HexMap* map = GetHexMap();
    if (!map || map->width <= 0 || map->height <= 0) return;
    const PixelRect origin = GetVisibleHexRect();
    // One hex more to the left and above, and rows enough below for terrain
    // raised into the view.
    const int32_t left = origin.left - 1, top = origin.top - 1;
    const int32_t bounds[4] = {left, top, left + kVisibleColumns - 1, top + kVisibleRows - 1};
    for (int i = 0; i < 4; ++i) {
        const int32_t last = (i % 2 == 0 ? map->width : map->height) - 1;
        visibleHexes[i] = std::min(std::max(bounds[i], 0), last);
    }
    visibleWorldBox[0] = visibleHexes[0] * kWorldUnitsPerColumn;
    visibleWorldBox[1] = visibleHexes[1] * kWorldUnitsPerRow;
    visibleWorldBox[2] = visibleHexes[2] * kWorldUnitsPerColumn;
    visibleWorldBox[3] = visibleHexes[3] * kWorldUnitsPerRow;
}

void DisplayManager::QueueWorldView()
{
    // Not built yet: the draw passes land next; until then the frame shows
    // the terrain only.
}
