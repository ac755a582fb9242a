// A full minimap redraw on the largest map (1024 x 1024 cells) with 2,000
// objects: every pixel's colour from its sampled cell, the owner map from
// the object list, the pixels put on a 16-bit screen and the view frame;
// beside a plain loop that reads the same cells (the 16,384 sampled ones and
// the cell two places before each, whose height gives the slope) and packs a
// colour from each.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "render/colour_tables.h"
#include "render/display_manager.h"
#include "render/display_surface.h"
#include "sample_object_world.h"
#include "ui/in_game/minimap_panel.h"

namespace {

constexpr int kObjects = 2000;
constexpr int kLargestMap = 5;

struct MinimapWorld {
    SampleObjectWorld world;
    ColourTables colours;
    DisplayManager display{nullptr};
    DisplaySurface surface;
    std::unique_ptr<MinimapPanel> minimap;
    bool ok = false;

    MinimapWorld()
    {
        if (!world.Build(kObjects, {0, 1, 3, 4}, -1, {}, kLargestMap)) return;
        HexMap& map = *world.map;
        for (int32_t r = 0; r < map.height; ++r)
            for (int32_t c = 0; c < map.width; ++c) {
                HexCell& cell = *map.GetCell(c, r);
                cell.SetHeight((c * 7 + r * 3) % 300);
                cell.SetGround((c / 64 + r / 64) % 12);
                cell.SetLiquid(LiquidType::Sea);
                cell.SetLiquidLevel(c < 200 ? 120 : 0);
                cell.SetLocalFog((c + r) % 9 ? 31 : 0);
            }
        if (!display.SetDisplayMode(false, 16)) return;
        if (!surface.Create(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT, DDSCAPS_OFFSCREENPLAIN, 640, 480,
                            platform::PixelFormat::Rgb565))
            return;
        minimap = std::make_unique<MinimapPanel>();
        const UiRect at{27, 23, 155, 151};
        ok = minimap->Create(&at) && minimap->HasImage() && surface.Lock();
    }
    ~MinimapWorld()
    {
        surface.Unlock();
        minimap.reset();
    }
};

MinimapWorld& World()
{
    static MinimapWorld world;
    return world;
}

void BM_MinimapFullRedraw(benchmark::State& state)
{
    MinimapWorld& w = World();
    if (!w.ok) {
        state.SkipWithError("the world could not be built");
        return;
    }
    for (auto _ : state) {
        w.minimap->SetNeedsRedraw(1);
        w.minimap->Draw(-1, -1, 0, &w.surface, 1, 0);
        benchmark::DoNotOptimize(w.surface.GetPixels());
    }
}
BENCHMARK(BM_MinimapFullRedraw)->Unit(benchmark::kMicrosecond);

// The reference: the same cells read and a shaded colour packed into a
// 128 x 128 picture.
void BM_PlainSampleLoop(benchmark::State& state)
{
    MinimapWorld& w = World();
    if (!w.ok) {
        state.SkipWithError("the world could not be built");
        return;
    }
    const HexMap& map = *w.world.map;
    std::vector<uint16_t> picture(static_cast<size_t>(kMinimapPixels));
    for (auto _ : state) {
        for (int32_t y = 0; y < kMinimapSize; ++y)
            for (int32_t x = 0; x < kMinimapSize; ++x) {
                const HexCell& cell = *map.GetCell(x << 3, y << 3);
                const int32_t h = cell.Height();
                const int32_t depth = cell.LiquidLevel() - h;
                const int32_t slope = (x | y) ? (&cell - 2)->Height() - h : 0;
                const int32_t v = depth > 0 ? 128 - depth : cell.Ground() * 8 + h / 4 + slope;
                picture[size_t(y * kMinimapSize + x)] = cell.LocalFog() ? uint16_t(v * 0x0841) : 0;
            }
        benchmark::DoNotOptimize(picture.data());
    }
}
BENCHMARK(BM_PlainSampleLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
