// Cost of one world tick: 2,000 objects (tribe members, animals and
// buildings of two tribes) on a 256 x 256 map. The tick runs as a catch-up
// tick, so it does not wait for the clock between its passes and measures
// the work alone. Run with stderr redirected: map creation logs its
// progress lines.
#include <benchmark/benchmark.h>

#include <memory>

#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/map_hooks.h"
#include "objects/object_lifecycle.h"
#include "objects/object_type_table.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/session_link.h"
#include "world/world_tick.h"

namespace {

constexpr int kObjects = 2000;
constexpr int kMapSizeCode = 3;  // 256 x 256

// A network-style game that this machine hosts: creation resets the type
// table without reading or writing a definitions file, and the host's phases
// run.
struct HostedGame final : SessionLink {
    bool NetworkGameOpen() override { return true; }
    bool IsHost() override { return true; }
};

struct World {
    HostedGame session;
    std::unique_ptr<ObjectTypeTable> types;
    std::unique_ptr<Gamestate> state;
    std::unique_ptr<HexMap> map;

    bool Build(int objects)
    {
        SetHexMapHooks(HexMapHooks{});
        SetSessionLink(&session);
        GetWorldTickHooks() = WorldTickHooks{};
        types = std::make_unique<ObjectTypeTable>();
        SetObjectTypeTable(types.get());
        state = std::make_unique<Gamestate>();
        SetGamestate(state.get());
        state->Create();
        map = std::make_unique<HexMap>();
        if (!map->Create(kMapSizeCode)) return false;
        ResetObjectIds();

        const int kinds[] = {0, 1, 3, 15, 16, 40, 0, 4};
        uint32_t seed = 12345;
        int made = 0;
        for (int attempt = 0; made < objects && attempt < objects * 4; ++attempt) {
            seed = seed * 1103515245u + 12345u;
            const int col = 2 + int((seed >> 8) % 252u);
            const int row = 2 + int((seed >> 20) % 252u);
            const int type = kinds[attempt % 8];
            const int owner = 1 + attempt % 2;
            if (state->CreateObject(type, owner, HexToWorld(HexPos(col, row, 0)), false)) ++made;
        }
        return made == objects;
    }

    ~World()
    {
        state.reset();
        SetGamestate(nullptr);
        map.reset();
        SetObjectTypeTable(nullptr);
        GetWorldTickHooks() = WorldTickHooks{};
        SetSessionLink(nullptr);
    }
};

void BM_WorldTick2000Objects(benchmark::State& bench)
{
    World world;
    if (!world.Build(kObjects)) {
        bench.SkipWithError("could not place the objects");
        return;
    }
    Gamestate& gs = *world.state;
    for (auto _ : bench) {
        gs.objectList->UpdateAll(true);
        gs.tick += 1;
    }
    bench.counters["objects"] = double(gs.objectList->Count());
}
BENCHMARK(BM_WorldTick2000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
