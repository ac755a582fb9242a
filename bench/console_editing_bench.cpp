// The console's whole-map editing commands on a 1024 x 1024 map: "sea"
// (draining one sea and flooding another), "randomweight" (a new ground
// variant for every cell) and the percentage "grnd" (one draw per cell),
// each run as a line at its turn, beside one plain pass that writes every
// cell once, so they can be compared as a ratio (the aim is within 3x).
// Run with stderr redirected: map creation logs its progress lines.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "console/console_interpreter.h"
#include "core/game_random.h"
#include "map/hex_map.h"
#include "map/terrain_type_table.h"
#include "objects/object_lifecycle.h"
#include "objects/object_type_table.h"
#include "world/gamestate.h"

namespace {

class QuietHost final : public ConsoleHost {
public:
    void Print(const std::string&) override {}
    bool HasMap() override { return GetHexMap() != nullptr; }
};

struct EditingWorld {
    std::unique_ptr<ObjectTypeTable> types;
    HexMap* map = nullptr;

    EditingWorld()
    {
        types = std::make_unique<ObjectTypeTable>();
        types->Reset();
        SetObjectTypeTable(types.get());
        InstallGamestateMapHooks();
        BuildGameRandomTable();
        map = new HexMap();
        map->Create(5);
        // Rolling ground: the sea covers the valleys and leaves the hills.
        HexCell* cells = map->GetCells();
        for (int32_t i = 0; i < map->GetHexCount(); ++i) cells[i].SetHeight(100 + (i * 37) % 400);
    }
    ~EditingWorld()
    {
        delete GetHexMap();
        delete GetTerrainTypeTable();
        SetObjectTypeTable(nullptr);
        ResetObjectIds();
    }
    static EditingWorld& Get()
    {
        static EditingWorld world;
        return world;
    }
};

void RunLine(const char* line)
{
    QuietHost host;
    ExecuteConsoleCommand(host, line, false, true);
}

// The floor: one pass reading each cell's height and ground and writing its variant.
void BM_PlainCellWritePass(benchmark::State& bench)
{
    EditingWorld& world = EditingWorld::Get();
    HexCell* cells = world.map->GetCells();
    const int32_t count = world.map->GetHexCount();
    for (auto _ : bench) {
        for (int32_t i = 0; i < count; ++i) {
            HexCell& c = cells[i];
            c.SetGroundVariant((c.Height() + c.Ground() + i) & 3);
        }
        benchmark::ClobberMemory();
    }
    bench.SetItemsProcessed(int64_t(bench.iterations()) * count);
}
BENCHMARK(BM_PlainCellWritePass)->Unit(benchmark::kMillisecond);

// The same pass with one synchronised draw per cell: the floor of every
// command that must draw once per cell.
void BM_PlainCellDrawPass(benchmark::State& bench)
{
    EditingWorld& world = EditingWorld::Get();
    HexCell* cells = world.map->GetCells();
    const int32_t count = world.map->GetHexCount();
    for (auto _ : bench) {
        for (int32_t i = 0; i < count; ++i) cells[i].SetGroundVariant(GameRandom(1, 12) & 3);
        benchmark::ClobberMemory();
    }
    bench.SetItemsProcessed(int64_t(bench.iterations()) * count);
}
BENCHMARK(BM_PlainCellDrawPass)->Unit(benchmark::kMillisecond);

void BM_ConsoleSea(benchmark::State& bench)
{
    EditingWorld& world = EditingWorld::Get();
    bool high = false;
    for (auto _ : bench) {
        RunLine(high ? "sea 300" : "sea 200");
        high = !high;
    }
    RunLine("sea 0");
    bench.SetItemsProcessed(int64_t(bench.iterations()) * world.map->GetHexCount());
}
BENCHMARK(BM_ConsoleSea)->Unit(benchmark::kMillisecond);

void BM_ConsoleRandomWeight(benchmark::State& bench)
{
    EditingWorld& world = EditingWorld::Get();
    for (auto _ : bench) RunLine("randomweight");
    bench.SetItemsProcessed(int64_t(bench.iterations()) * world.map->GetHexCount());
}
BENCHMARK(BM_ConsoleRandomWeight)->Unit(benchmark::kMillisecond);

void BM_ConsoleGroundPercent(benchmark::State& bench)
{
    EditingWorld& world = EditingWorld::Get();
    bool sand = false;
    for (auto _ : bench) {
        RunLine(sand ? "grnd SAND 50" : "grnd DIRT 50");
        sand = !sand;
    }
    bench.SetItemsProcessed(int64_t(bench.iterations()) * world.map->GetHexCount());
}
BENCHMARK(BM_ConsoleGroundPercent)->Unit(benchmark::kMillisecond);

}  // namespace
