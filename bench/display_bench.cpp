// The display's two copies of every frame: scrolling the drawn view by a
// diagonal 8-pixel step (back buffer and terrain buffer moved in place, the
// overlays taken off and put back, the exposed strips marked) beside a bare
// memmove of the same two areas; and converting the primary surface into
// the window's 32-bit picture in each format beside a memcpy of such a
// picture.
#include <benchmark/benchmark.h>

#include "map/hex_map.h"
#include "map/terrain_type_table.h"
#include "platform/pixel_convert.h"
#include "render/colour_tables.h"
#include "render/display_manager.h"
#include "world/gamestate.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

struct ScrollScene {
    ColourTables colours;
    HexMap map;
    Gamestate state;
    DisplayManager display{nullptr};
    ScrollScene()
    {
        map.Create(2);
        SetGamestate(&state);
        display.SetDisplayMode(false, 16);
        display.ResetScrollLimits();
        display.SetViewOrigin(1000, 600);
    }
    ~ScrollScene()
    {
        SetGamestate(nullptr);
        delete GetTerrainTypeTable();
    }
};

void BM_ScrollScreenDiagonal8(benchmark::State& st)
{
    ScrollScene scene;
    int32_t step = 8;
    for (auto _ : st) {
        scene.display.ScrollScreen(step, step);
        step = -step;
    }
}
BENCHMARK(BM_ScrollScreenDiagonal8);

// The same two self-copies as bare row moves: the 440 x 440 part of the
// view and the 472 x 472 part of the terrain buffer, 16-bit pixels.
void BM_MemmoveSameAreas(benchmark::State& st)
{
    std::vector<uint16_t> back(640 * 480, 1), terrain(480 * 480, 2);
    int32_t step = 8;
    for (auto _ : st) {
        // A size x size block inside (base, base + size + 8) moved by 8 both
        // ways, row by row in the order that reads each row before it is
        // overwritten.
        auto move = [&](uint16_t* p, int32_t pitch, int32_t left, int32_t top, int32_t size) {
            for (int32_t i = 0; i < size; ++i) {
                const int32_t row = step > 0 ? i : size - 1 - i;
                uint16_t* near = p + size_t(top + row) * size_t(pitch) + size_t(left);
                uint16_t* far = near + size_t(8 * pitch) + 8;
                if (step > 0) std::memmove(near, far, size_t(size) * 2);
                else std::memmove(far, near, size_t(size) * 2);
            }
        };
        move(back.data(), 640, 176, 16, 440);
        move(terrain.data(), 480, 0, 0, 472);
        benchmark::DoNotOptimize(back.data());
        benchmark::DoNotOptimize(terrain.data());
        step = -step;
    }
}
BENCHMARK(BM_MemmoveSameAreas);

void Convert(benchmark::State& st, platform::PixelFormat format)
{
    const int32_t count = 640 * 480;
    std::vector<uint8_t> pixels(size_t(count) * 2);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 7);
    std::vector<uint32_t> palette(256);
    std::vector<uint32_t> out(static_cast<size_t>(count));
    for (uint32_t i = 0; i < 256; ++i) palette[i] = i * 0x010101u;
    for (auto _ : st) {
        platform::ConvertToRgb32(format, pixels.data(), count, palette.data(), out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
void BM_ConvertPrimary8(benchmark::State& st) { Convert(st, platform::PixelFormat::Indexed8); }
void BM_ConvertPrimary565(benchmark::State& st) { Convert(st, platform::PixelFormat::Rgb565); }
void BM_ConvertPrimary555(benchmark::State& st) { Convert(st, platform::PixelFormat::Rgb555); }
BENCHMARK(BM_ConvertPrimary8);
BENCHMARK(BM_ConvertPrimary565);
BENCHMARK(BM_ConvertPrimary555);

void BM_MemcpyFrame32(benchmark::State& st)
{
    std::vector<uint32_t> from(640 * 480, 5), to(640 * 480);
    for (auto _ : st) {
        std::memcpy(to.data(), from.data(), to.size() * 4);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyFrame32);

}  // namespace
