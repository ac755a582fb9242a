// Costs of the hex map's life cycle, geometry and saved chunk. Run with
// stderr redirected: map creation logs its progress lines.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "core/byte_io.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/map_hooks.h"
#include "map/terrain_type_table.h"

namespace {

// The floor for creating a 1024 map: allocate its 16 MiB of cells and write
// each byte once.
void BM_Touch16MiB(benchmark::State& state)
{
    constexpr size_t kBytes = size_t(1024) * 1024 * 16;
    for (auto _ : state) {
        // Allocated anew in each pass, because the cost of fresh memory belongs to the floor. This
        // new leaves the bytes unset, so memset is the only write.
        std::unique_ptr<uint8_t[]> block(new uint8_t[kBytes]);
        std::memset(block.get(), 0x5a, kBytes);
        benchmark::DoNotOptimize(block.get());
        // Makes the compiler assume the block is read, so it cannot drop the memset.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_Touch16MiB)->Unit(benchmark::kMillisecond);

void BM_CreateDestroyMap(benchmark::State& state)
{
    SetHexMapHooks(HexMapHooks{});
    const int code = int(state.range(0));
    for (auto _ : state) {
        auto map = std::make_unique<HexMap>();
        if (!map->Create(code)) state.SkipWithError("Create failed");
        benchmark::DoNotOptimize(map->cells.get());
        // Destroyed inside the loop, so the time covers both creation and destruction.
        map.reset();
    }
    delete GetTerrainTypeTable();
    // A size code gives 2^(code + 5) hexes a side: code 2 is 128 x 128 and code 5 is 1024 x 1024.
    const int64_t side = int64_t(1) << (code + 5);
    state.SetBytesProcessed(int64_t(state.iterations()) * side * side * int64_t(sizeof(HexCell)));
}
BENCHMARK(BM_CreateDestroyMap)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_HexDistance(benchmark::State& state)
{
    int32_t sum = 0;
    int32_t c = 3;
    for (auto _ : state) {
        // As r goes from 0 to 1023 the target runs from (517, 1023) to (6, 0), so both coordinates
        // stay within a 1024 map.
        for (int32_t r = 0; r < 1024; ++r) sum += HexDistance(c, r, 517 - r / 2, 1023 - r);
        // Moves the start column on, back to 0 after 1023, so that successive passes do not repeat
        // the same distances.
        c = (c + 1) & 1023;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1024);
}
BENCHMARK(BM_HexDistance);

// A full spiral search through the tables: radius 36, 3997 hexes.
void BM_SpiralWalkTables(benchmark::State& state)
{
    HexMap map;
    int32_t sum = 0;
    for (auto _ : state) {
        for (int32_t i = 0; i < HexesWithinRadius(36); ++i) {
            const HexPos p = map.GetSpiralHex(301, 500, 0, i);
            sum += p.col ^ p.row;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * HexesWithinRadius(36));
}
BENCHMARK(BM_SpiralWalkTables);

// Spiral hexes past the tables are stepped one by one (ring 37 on).
void BM_SpiralStepBeyondTables(benchmark::State& state)
{
    HexMap map;
    int32_t sum = 0;
    for (auto _ : state) {
        // Radius 36 ends at index 3996 and ring 37 holds 6 x 37 = 222 hexes, so 4000 to 4063 all
        // lie in ring 37.
        for (int32_t i = 4000; i < 4064; ++i) {
            const HexPos p = map.GetSpiralHex(301, 500, 0, i);
            sum += p.col ^ p.row;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 64);
}
BENCHMARK(BM_SpiralStepBeyondTables);

void BM_WriteMap512(benchmark::State& state)
{
    SetHexMapHooks(HexMapHooks{});
    HexMap map;
    map.Create(4);
    size_t bytes = 0;
    for (auto _ : state) {
        // A new writer for each pass, so the growth of its buffer is timed too.
        ByteWriter out;
        map.WriteMap(out);
        bytes = out.Size();
        benchmark::DoNotOptimize(out.Data().data());
    }
    delete GetTerrainTypeTable();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_WriteMap512)->Unit(benchmark::kMillisecond);

void BM_ReadMap512(benchmark::State& state)
{
    SetHexMapHooks(HexMapHooks{});
    std::vector<uint8_t> chunk;
    {
        // The source map lives only in this block; the timed loop needs just the bytes it wrote.
        HexMap source;
        source.Create(4);
        ByteWriter out;
        source.WriteMap(out);
        chunk = out.Take();
    }
    for (auto _ : state) {
        // Each pass reads the chunk from its start into a new map, whose destruction is timed as
        // well.
        HexMap map;
        ByteReader in(chunk);
        if (!map.ReadMap(in)) state.SkipWithError("ReadMap failed");
        benchmark::DoNotOptimize(map.cells.get());
    }
    delete GetTerrainTypeTable();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(chunk.size()));
}
BENCHMARK(BM_ReadMap512)->Unit(benchmark::kMillisecond);

} // namespace
