// The console's "stat" (map report) and "dump" (scenario summary file) on a
// 1024 x 1024 map, beside one plain pass over the same cells that reads what
// they read, so the two can be compared as a ratio (the aim is within 2x).
// Run with stderr redirected: map creation logs its progress lines.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "console/console_interpreter.h"
#include "console/console_reports.h"
#include "map/hex_map.h"
#include "map/terrain_type_table.h"
#include "objects/item_kind.h"
#include "objects/object_lifecycle.h"
#include "objects/object_type_table.h"
#include "support/world_neighbours.h"
#include "world/gamestate.h"

namespace {

namespace fs = std::filesystem;

class QuietHost final : public ConsoleHost {
public:
    std::string folder;
    size_t printed = 0;
    void Print(const std::string& text) override { printed += text.size(); }
    std::string ProgramFolder() override { return folder; }
    std::string ScenarioFileName() override { return "bench"; }
};

struct BigWorld {
    fs::path folder;
    std::unique_ptr<ObjectTypeTable> types;
    HexMap* map = nullptr;

    BigWorld()
    {
        folder = fs::temp_directory_path() / "emberfall_console_bench";
        fs::create_directories(folder);
        types = InstallBuiltInTypes(folder);
        InstallGamestateMapHooks();
        map = new HexMap();
        map->Create(5);
        // Items, liquids and marks spread over the map, so every count has work.
        HexCell* cells = map->GetCells();
        for (int32_t i = 0; i < map->GetHexCount(); i += 7) {
            cells[i].SetItemBits(13 + i % 18);
            cells[i].SetLiquid(LiquidType(i % 6));
            cells[i].SetHeight(i % 900);
        }
    }
    ~BigWorld()
    {
        delete GetHexMap();
        delete GetTerrainTypeTable();
        SetObjectTypeTable(nullptr);
        ResetObjectIds();
        fs::remove_all(folder);
    }
    static BigWorld& Get()
    {
        static BigWorld world;
        return world;
    }
};

// The floor: one pass reading each cell's height, ground, liquid, item and marks.
void BM_PlainCellPass(benchmark::State& bench)
{
    BigWorld& world = BigWorld::Get();
    const HexCell* cells = world.map->GetCells();
    const int32_t count = world.map->GetHexCount();
    for (auto _ : bench) {
        int32_t low = 1023, high = 0, items = 0, marks = 0;
        int32_t grounds[64] = {}, liquids[16] = {};
        for (int32_t i = 0; i < count; ++i) {
            const HexCell& c = cells[i];
            low = std::min(low, c.Height());
            high = std::max(high, c.Height());
            ++grounds[c.Ground()];
            ++liquids[IdIndex(c.Liquid())];
            items += IsWoodItem(c.Item()) ? 1 : 0;
            marks += (c.Storeys() != 0) + c.FootprintStoreys() + c.RaftHere();
        }
        benchmark::DoNotOptimize(low + high + items + marks + grounds[3] + liquids[1]);
    }
    bench.SetItemsProcessed(int64_t(bench.iterations()) * count);
}
BENCHMARK(BM_PlainCellPass)->Unit(benchmark::kMillisecond);

void BM_ConsoleStat(benchmark::State& bench)
{
    BigWorld& world = BigWorld::Get();
    QuietHost host;
    for (auto _ : bench) PrintMapInfo(host);
    benchmark::DoNotOptimize(host.printed);
    bench.SetItemsProcessed(int64_t(bench.iterations()) * world.map->GetHexCount());
}
BENCHMARK(BM_ConsoleStat)->Unit(benchmark::kMillisecond);

void BM_ConsoleDump(benchmark::State& bench)
{
    BigWorld& world = BigWorld::Get();
    QuietHost host;
    host.folder = world.folder.string();
    for (auto _ : bench) WriteScenarioInfo(host);
    bench.SetItemsProcessed(int64_t(bench.iterations()) * world.map->GetHexCount());
}
BENCHMARK(BM_ConsoleDump)->Unit(benchmark::kMillisecond);

}  // namespace
