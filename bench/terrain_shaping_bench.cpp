// Costs of the whole-map shading pass and of a large flood, each beside the
// plain loop that does only the reading or filling it cannot avoid. Run with
// stderr redirected: map creation logs its progress lines.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/map_hooks.h"
#include "map/terrain_type_table.h"

namespace {

// A 1024 map of rolling hills: heights 0..300 with steps that give every
// slope class and plenty of edges.
std::unique_ptr<HexMap> HillyMap()
{
    SetHexMapHooks(HexMapHooks{});
    auto map = std::make_unique<HexMap>();
    if (!map->Create(5)) return nullptr;
    for (int32_t r = 0; r < map->height; ++r) {
        for (int32_t c = 0; c < map->width; ++c) {
            // The top five bits of a mixed 32-bit product, so 0 to 31, and the same for a given
            // cell on every run.
            const uint32_t noise = (uint32_t(c) * 2654435761u ^ uint32_t(r) * 40503u) >> 27;
            // Terraces 7 columns wide and 5 rows deep at 30, 150 or 270, plus the noise: 30 to 301
            // in all. Stepping from the third level back to the first drops about 240.
            map->GetCell(c, r)->SetHeight(int32_t(150 + 120 * ((c / 7 + r / 5) % 3 - 1) + int32_t(noise)));
        }
    }
    return map;
}

void BM_PrecomputeShading1024(benchmark::State& state)
{
    auto map = HillyMap();
    if (!map) return state.SkipWithError("Create failed");
    for (auto _ : state) {
        // The heights stay as they are between iterations, so each pass shades the same ground.
        map->PrecomputeShading();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * map->GetHexCount());
    // Reset by hand because the pointer would otherwise destroy the map at the end of the scope,
    // after the terrain type table had been deleted.
    map.reset();
    delete GetTerrainTypeTable();
}
BENCHMARK(BM_PrecomputeShading1024)->Unit(benchmark::kMillisecond);

// The floor: every hex reads its six neighbours' heights once.
void BM_ReadSixNeighbourHeights1024(benchmark::State& state)
{
    auto map = HillyMap();
    if (!map) return state.SkipWithError("Create failed");
    for (auto _ : state) {
        int64_t sum = 0;
        for (int32_t c = 0; c < map->width; ++c) {
            for (int32_t r = 0; r < map->height; ++r) {
                for (int dir = 0; dir < 6; ++dir) {
                    const HexCoord n = NeighbourOf(c, r, dir);
                    // Hexes on the border have neighbours off the map; GetCell gives null for
                    // those and they add nothing.
                    if (const HexCell* cell = map->GetCell(n.col, n.row)) sum += cell->Height();
                }
            }
        }
        // Without a use of the sum the compiler could drop the whole walk.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * map->GetHexCount());
    map.reset();
    delete GetTerrainTypeTable();
}
BENCHMARK(BM_ReadSixNeighbourHeights1024)->Unit(benchmark::kMillisecond);

// A 512 map at 80 with a round basin of radius 60 whose floor lies at 20.
constexpr int32_t kBasinCol = 256, kBasinRow = 256, kBasinRadius = 60;

std::unique_ptr<HexMap> BasinMap()
{
    SetHexMapHooks(HexMapHooks{});
    auto map = std::make_unique<HexMap>();
    if (!map->Create(4)) return nullptr;
    for (int32_t i = 0; i < map->GetHexCount(); ++i) map->GetCells()[i].SetHeight(80);
    for (int32_t i = 0; i < HexesWithinRadius(kBasinRadius); ++i) {
        const HexPos h = map->GetSpiralHex(kBasinCol, kBasinRow, 0, i);
        // Floor heights cycle through 20 to 24, all below the flood level of 40, while the
        // untouched ground at 80 forms the rim. The basin reaches 60 hexes from the centre at 256,
        // well inside the map, so the cell needs no null check.
        map->GetCell(h.col, h.row)->SetHeight(20 + (i % 5));
    }
    return map;
}

// Returns the basin to dry ground before each timed fill, or the next one would start on flooded
// hexes. The square covers 194 to 318 both ways, two hexes past the radius, because a fill can
// also wet the rim.
void DryBasin(HexMap& map)
{
    for (int32_t r = kBasinRow - kBasinRadius - 2; r <= kBasinRow + kBasinRadius + 2; ++r) {
        for (int32_t c = kBasinCol - kBasinRadius - 2; c <= kBasinCol + kBasinRadius + 2; ++c) {
            HexCell* cell = map.GetCell(c, r);
            cell->SetLiquid(LiquidType::None);
            cell->SetLiquidLevel(0);
        }
    }
}

void BM_FloodLargeBasin(benchmark::State& state)
{
    auto map = BasinMap();
    if (!map) return state.SkipWithError("Create failed");
    for (auto _ : state) {
        // Drying is kept out of the measured time.
        state.PauseTiming();
        DryBasin(*map);
        state.ResumeTiming();
        map->FloodFromConsole(kBasinCol, kBasinRow, LiquidType::Sea, 40);
        benchmark::ClobberMemory();
    }
    // Counted in basin hexes, as in the breadth-first fill, so the two rates compare directly.
    state.SetItemsProcessed(int64_t(state.iterations()) * HexesWithinRadius(kBasinRadius));
    map.reset();
    delete GetTerrainTypeTable();
}
BENCHMARK(BM_FloodLargeBasin)->Unit(benchmark::kMicrosecond);

// The floor: a breadth-first fill of the same hexes, writing the liquid.
void BM_BreadthFirstFillLargeBasin(benchmark::State& state)
{
    auto map = BasinMap();
    if (!map) return state.SkipWithError("Create failed");
    std::vector<uint8_t> seen(size_t(map->GetHexCount()));
    std::vector<HexCoord> queue;
    // A hex enters the queue at most once, so this capacity suffices and no reallocation falls
    // into the timed part.
    queue.reserve(size_t(map->GetHexCount()));
    for (auto _ : state) {
        state.PauseTiming();
        DryBasin(*map);
        std::fill(seen.begin(), seen.end(), 0);
        queue.clear();
        state.ResumeTiming();
        queue.push_back({kBasinCol, kBasinRow});
        seen[size_t(kBasinCol + kBasinRow * map->width)] = 1;
        for (size_t next = 0; next < queue.size(); ++next) {
            // A copy, not a reference: the queue grows while this hex is being expanded.
            const HexCoord at = queue[next];
            HexCell* c = map->GetCell(at.col, at.row);
            c->SetLiquid(LiquidType::Sea);
            c->SetLiquidLevel(40);
            // Tested after the liquid is written, so the first ring of rim hexes at 80 is wetted
            // too but not expanded; this is what stops the fill.
            if (c->Height() >= 40) continue;
            for (int dir = 0; dir < 6; ++dir) {
                const HexCoord n = NeighbourOf(at.col, at.row, dir);
                // Must come before the index into seen, which holds only hexes of the map.
                if (!map->GetCell(n.col, n.row)) continue;
                uint8_t& mark = seen[size_t(n.col + n.row * map->width)];
                if (!mark) {
                    // Marked on entering the queue, not on leaving it; otherwise several
                    // neighbours could queue the same hex.
                    mark = 1;
                    queue.push_back(n);
                }
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * HexesWithinRadius(kBasinRadius));
    map.reset();
    delete GetTerrainTypeTable();
}
BENCHMARK(BM_BreadthFirstFillLargeBasin)->Unit(benchmark::kMicrosecond);

} // namespace
