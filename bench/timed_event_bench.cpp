// Cost of a volcano's whole timeline (3,002 ticks from the cone to its
// release) on a 256 map, beside a plain loop that walks the rings the
// volcano reaches (0..21) and reads their cells once per tick. Run with
// stderr redirected: map creation logs its progress lines.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/game_random.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/map_hooks.h"
#include "map/terrain_type_table.h"
#include "objects/object_lifecycle.h"
#include "objects/object_type_table.h"
#include "world/gamestate.h"
#include "world/session_link.h"
#include "world/timed_event.h"

namespace {

constexpr int kMapSizeCode = 3;  // 256 x 256
constexpr int kCentre = 128;
constexpr int kTimelineTicks = 3002;
constexpr int kOuterRing = 21;

struct HostedGame final : SessionLink {
    bool NetworkGameOpen() override { return true; }
    bool IsHost() override { return true; }
};

// A flat 256 map at height 100 with its game state and the built-in types.
struct VolcanoWorld {
    HostedGame session;
    std::unique_ptr<ObjectTypeTable> types;
    std::unique_ptr<Gamestate> state;
    std::unique_ptr<HexMap> map;

    bool Build()
    {
        SetHexMapHooks(HexMapHooks{});
        SetSessionLink(&session);
        types = std::make_unique<ObjectTypeTable>();
        SetObjectTypeTable(types.get());
        state = std::make_unique<Gamestate>();
        SetGamestate(state.get());
        state->Create();
        map = std::make_unique<HexMap>();
        if (!map->Create(kMapSizeCode)) return false;
        ResetObjectIds();
        FreeGameRandomTable();
        BuildGameRandomTable();
        for (int32_t c = 0; c < map->width; ++c)
            for (int32_t r = 0; r < map->height; ++r) map->SetGroundHeight(c, r, 100, false, false, true, false);
        map->PrecomputeShading();
        return true;
    }
    ~VolcanoWorld()
    {
        state.reset();
        SetGamestate(nullptr);
        map.reset();
        SetObjectTypeTable(nullptr);
        SetSessionLink(nullptr);
        delete GetTerrainTypeTable();
    }
};

void BM_VolcanoTimeline256(benchmark::State& bench)
{
    for (auto _ : bench) {
        bench.PauseTiming();
        auto world = std::make_unique<VolcanoWorld>();
        if (!world->Build()) return bench.SkipWithError("world not built");
        Gamestate& gs = *world->state;
        if (!gs.NewTimedEvent(kEventVolcano, 1, HexPos(kCentre, kCentre), HexPos::None(), 0))
            return bench.SkipWithError("volcano refused");
        bench.ResumeTiming();
        for (int t = 0; t < kTimelineTicks; ++t) {
            gs.timedEvents->Update();
            ++gs.tick;
        }
        bench.PauseTiming();
        if (gs.timedEvents->Count() != 0) return bench.SkipWithError("volcano did not end");
        world.reset();
        bench.ResumeTiming();
    }
    bench.SetItemsProcessed(int64_t(bench.iterations()) * kTimelineTicks);
}
BENCHMARK(BM_VolcanoTimeline256)->Unit(benchmark::kMillisecond);

// The floor: every tick, the rings 0..21 walked as the volcano walks them,
// each cell read once.
void BM_WalkVolcanoRings256(benchmark::State& bench)
{
    VolcanoWorld world;
    if (!world.Build()) return bench.SkipWithError("world not built");
    const HexMap& map = *world.map;
    for (auto _ : bench) {
        uint32_t sum = 0;
        for (int t = 0; t < kTimelineTicks; ++t) {
            if (const HexCell* c = map.GetCell(kCentre, kCentre)) sum += c->w0 ^ c->w1;
            for (int32_t r = 1; r <= kOuterRing; ++r) {
                HexCoord h{kCentre, kCentre};
                for (int32_t s = 0; s < r; ++s) h = NeighbourOf(h.col, h.row, 4);
                for (int d = 0; d < 6; ++d) {
                    for (int32_t s = 0; s < r; ++s) {
                        h = NeighbourOf(h.col, h.row, d);
                        if (const HexCell* c = map.GetCell(h.col, h.row)) sum += c->w0 ^ c->w1;
                    }
                }
            }
            benchmark::DoNotOptimize(sum);
        }
    }
    bench.SetItemsProcessed(int64_t(bench.iterations()) * kTimelineTicks);
}
BENCHMARK(BM_WalkVolcanoRings256)->Unit(benchmark::kMillisecond);

}  // namespace
