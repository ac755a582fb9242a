// Cost of one world tick: 2,000 objects (tribe members, animals and
// buildings of two tribes) on a 256 x 256 map, timed over the first ticks of
// the world as built; and of making those objects,
// each joining the draw, update, player and sector lists. The tick runs as a catch-up
// tick, so it does not wait for the clock between its passes and measures
// the work alone. Run with stderr redirected: map creation logs its
// progress lines.
#include <benchmark/benchmark.h>

#include "hosted_session.h"
#include "sample_object_world.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/session_link.h"
#include "world/world_tick.h"

#include <memory>

namespace {

constexpr int kObjects = 2000;

struct World {
    HostedGame session;
    SessionInstalled installed{&session};
    SampleObjectWorld sample;
    std::unique_ptr<Gamestate>& state = sample.state;

    bool Build(int objects) { return sample.Build(objects, {0, 1, 3, 15, 16, 40, 0, 4}); }
};

// The same ticks of the same world whatever the run length: the world is
// built afresh (not timed) every kTicksPerWorld ticks, so the time is that
// of its first kTicksPerWorld ticks, never of a world the run has thinned.
constexpr int kTicksPerWorld = 50;

void BM_WorldTick2000Objects(benchmark::State& bench)
{
    std::unique_ptr<World> world;
    int ticked = kTicksPerWorld;
    int32_t objects = 0;
    for (auto _ : bench) {
        if (ticked == kTicksPerWorld) {
            bench.PauseTiming();
            world.reset();
            world = std::make_unique<World>();
            if (!world->Build(kObjects)) {
                bench.SkipWithError("could not place the objects");
                return;
            }
            objects = world->state->objectList->Count();
            ticked = 0;
            bench.ResumeTiming();
        }
        Gamestate& gs = *world->state;
        gs.objectList->UpdateAll(true);
        gs.tick += 1;
        ++ticked;
    }
    bench.counters["objects"] = double(objects);
}
BENCHMARK(BM_WorldTick2000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace

// Making 2,000 objects of the tick's world's kinds, scattered over an
// empty map as the sample world scatters them.
void BM_Create2000Objects(benchmark::State& bench)
{
    const int kinds[] = {0, 1, 3, 15, 16, 40, 0, 4};
    for (auto _ : bench) {
        bench.PauseTiming();
        {
            World world;
            if (!world.sample.Build(0, {0})) {
                bench.SkipWithError("could not make the map");
                return;
            }
            Gamestate& gs = *world.state;
            const uint32_t spread = uint32_t(world.sample.map->width - 4);
            uint32_t seed = 12345;
            int made = 0;
            bench.ResumeTiming();
            for (int attempt = 0; made < kObjects && attempt < kObjects * 4; ++attempt) {
                seed = seed * 1103515245u + 12345u;
                const int col = 2 + int((seed >> 8) % spread);
                const int row = 2 + int((seed >> 20) % spread);
                if (gs.CreateObject(kinds[attempt % 8], 1 + attempt % 2, HexToWorld(HexPos(col, row, 0)), false))
                    ++made;
            }
            bench.PauseTiming();
            if (made < kObjects) {
                bench.SkipWithError("could not place the objects");
                return;
            }
        }
        bench.ResumeTiming();
    }
}
BENCHMARK(BM_Create2000Objects)->Unit(benchmark::kMillisecond);
