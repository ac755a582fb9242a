// Cost of one tick of the hex update on a 1024 map with forest and 2,000
// objects, beside a plain loop that reads the same cells in the same scatter
// order; and of the height-map import of a 1024 map, beside reading the
// bitmap file into memory. Run with stderr redirected: map creation logs
// its progress lines.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/game_random.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/map_hooks.h"
#include "map/terrain_type_table.h"
#include "sample_heightmap.h"
#include "sample_object_world.h"
#include "world/session_link.h"

namespace {

constexpr int kObjects = 2000;
constexpr int kMapSizeCode = 5;  // 1024 x 1024

struct HostedGame final : SessionLink {
    bool NetworkGameOpen() override { return true; }
    bool IsHost() override { return true; }
};

// Two tribes' members and animals on a 1024 map, with a forest of trees and
// bushes over a third of the hexes, some of them burning.
struct ForestWorld {
    HostedGame session;
    SampleObjectWorld sample;
    std::unique_ptr<HexMap>& map = sample.map;

    ForestWorld() { SetSessionLink(&session); }
    ~ForestWorld() { SetSessionLink(nullptr); }

    bool Build()
    {
        if (!sample.Build(kObjects, {0, 1, 3, 15, 16, 0, 4}, -1, {}, kMapSizeCode)) return false;
        uint32_t seed = 777;
        const int plants[] = {35, 39, 41, 44, 46, 50};
        for (int32_t r = 0; r < map->height; ++r) {
            for (int32_t c = 0; c < map->width; ++c) {
                seed = seed * 1103515245u + 12345u;
                if ((seed >> 16) % 3 != 0) continue;
                map->PaintItemAt(plants[(seed >> 20) % 6], c, r, 1, true, -1);
                if ((seed >> 8) % 200 == 0) map->IgniteHex(c, r, true);
            }
        }
        map->wind = HexDirection::Of(1);
        return true;
    }
};

void BM_UpdateHexesTick1024(benchmark::State& bench)
{
    ForestWorld world;
    if (!world.Build()) return bench.SkipWithError("world not built");
    for (auto _ : bench) world.map->UpdateHexes();
    bench.SetItemsProcessed(int64_t(bench.iterations()) * world.map->updateBudget);
}
BENCHMARK(BM_UpdateHexesTick1024)->Unit(benchmark::kMicrosecond);

// The floor: the same number of visits in the same scatter order, each
// reading the visited cell's four words.
void BM_ReadScatterVisitedCells1024(benchmark::State& bench)
{
    ForestWorld world;
    if (!world.Build()) return bench.SkipWithError("world not built");
    HexMap& map = *world.map;
    int32_t blockCol = 0, blockRow = 0, phase = 0;
    for (auto _ : bench) {
        uint32_t sum = 0;
        for (int32_t i = 0; i < map.updateBudget; ++i) {
            const int32_t v = map.updateOrder[(phase + (blockCol / 8) * (map.height / 8) + blockRow / 8) % 64];
            if (const HexCell* c = map.GetCell(blockCol + v % 8, blockRow + v / 8)) sum += c->w0 ^ c->w1 ^ c->w2 ^ c->w3;
            blockCol += 8;
            if (blockCol >= map.width) {
                blockCol = 0;
                blockRow += 8;
                if (blockRow >= map.height) {
                    blockRow = 0;
                    phase = (phase + 1) % 64;
                }
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    bench.SetItemsProcessed(int64_t(bench.iterations()) * map.updateBudget);
}
BENCHMARK(BM_ReadScatterVisitedCells1024)->Unit(benchmark::kMicrosecond);

// A 1024 x 2048 bitmap of the sample kind in a temporary file.
struct HeightmapFile {
    std::filesystem::path path;
    HeightmapFile()
    {
        path = std::filesystem::temp_directory_path() / "emberfall_bench_heightmap.BMP";
        const std::vector<uint8_t> bytes = MakeHeightmapBitmap(1024, 2048, [](int32_t x, int32_t y) {
            return uint8_t((x * 7 + y * 3) & 0xff);
        });
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    ~HeightmapFile()
    {
        std::error_code error;
        std::filesystem::remove(path, error);
    }
};

void BM_ImportHeightmap1024(benchmark::State& bench)
{
    HeightmapFile file;
    SetHexMapHooks(HexMapHooks{});
    auto map = std::make_unique<HexMap>();
    if (!map->Create(kMapSizeCode)) return bench.SkipWithError("Create failed");
    for (auto _ : bench)
        if (!map->ImportHeightmapFile(file.path.string(), 0, 600)) return bench.SkipWithError("import refused");
    bench.SetBytesProcessed(int64_t(bench.iterations()) * int64_t(std::filesystem::file_size(file.path)));
    map.reset();
    delete GetTerrainTypeTable();
}
BENCHMARK(BM_ImportHeightmap1024)->Unit(benchmark::kMillisecond);

// The floor: the file read into memory.
void BM_ReadHeightmapFile1024(benchmark::State& bench)
{
    HeightmapFile file;
    const size_t size = size_t(std::filesystem::file_size(file.path));
    std::vector<char> bytes(size);
    for (auto _ : bench) {
        std::ifstream in(file.path, std::ios::binary);
        in.read(bytes.data(), std::streamsize(size));
        benchmark::DoNotOptimize(bytes.data());
    }
    bench.SetBytesProcessed(int64_t(bench.iterations()) * int64_t(size));
}
BENCHMARK(BM_ReadHeightmapFile1024)->Unit(benchmark::kMillisecond);

}  // namespace
