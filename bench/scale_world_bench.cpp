// Cost of one world tick as the world grows: the largest map (1,024 x 1,024)
// with eight computer tribes whose commands go through the single machine's
// loop-back session, and N objects spread over their camps (of every 8: 5
// tribe members, 2 wild animals, 1 hut) at the same density whatever N, so a
// tick that grows linearly with the objects costs ten times as much at 10,000
// as at 1,000. One benchmark iteration is one pass of the game thread (the
// granted turn's commands, the world update, the tick), timed after 20
// warm-up ticks; the p99 tick is a counter. The time is the processor time
// of the process (the game thread and the path worker it waits for, both on
// the one core the benchmark is given), so a busy machine does not inflate
// it; the wall-clock mean and p99 are counters beside it. Building the world
// is not timed by BM_ScaleWorld; BM_ScaleWorldBuild times placing its
// objects. Run with stderr redirected: map creation logs its progress lines.
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <memory>
#include <vector>

#include "core/game_random.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/map_hooks.h"
#include "net/command_sender.h"
#include "net/net_session.h"
#include "objects/object_lifecycle.h"
#include "objects/object_type_table.h"
#include "ai/ai_player.h"
#include "sample_world.h"
#include "support/fake_links.h"
#include "support/world_host.h"
#include "support/world_neighbours.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/path_worker.h"
#include "world/tribe.h"
#include "world/world_tick.h"

namespace {

constexpr int kPlayers = 8;
constexpr int kMapSizeCode = 5;  // 1,024 x 1,024, the largest map
constexpr int kWarmUpTicks = 20;
constexpr int kTimedTicks = 200;
// Hexes of its camp's square per object, whatever the object count.
constexpr int kHexesPerObject = 8;

// Member types (male, female) and hut of the two races the camps use.
struct RaceKit {
    int32_t male, female, hut;
};
constexpr RaceKit kKits[3] = {{}, {0, 1, 40}, {3, 4, 41}};
constexpr int32_t kWildAnimals[2] = {15, 16};

// The processor time of the whole process: the route searches of a tick run
// on the path worker's thread while the game thread waits for them.
double ProcessSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

class ScaleWorld {
public:
    ScaleWorld()
    {
        // The clock advances with the game, 100 ms a tick, and route searches
        // run to the end of their queue each tick, so the same N plays the
        // same game on any machine at any load.
        links.shell.now = [this] { return state ? state->tick * 100u : 0u; };
        links.shell.gameSpeedMs = [] { return 100; };
        links.session.singleMachine = [] { return true; };
        InstallPathWorkerLinks(links.shell);
        RunRouteSearchesToTheEndOfEachTick();
        SetHexMapHooks(HexMapHooks{});
        FreeGameRandomTable();
        BuildGameRandomTable();
        SeedLocalRandom(1234);
        ResetObjectIds();
        // The game writes its definitions file back when a game starts: into
        // a folder of the benchmark's own, and none is ever applied.
        folder = std::filesystem::temp_directory_path() / ("emberfall_scale_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        types = InstallBuiltInTypes(folder);
    }

    ~ScaleWorld()
    {
        SetCommandSender(nullptr);
        SetTheNetSession(nullptr);
        state.reset();
        SetGamestate(nullptr);
        map.reset();
        links.shell.destroyPathWorker();
        GetWorldTickHooks() = WorldTickHooks{};
        SetObjectTypeTable(nullptr);
        ResetObjectIds();
        FreeGameRandomTable();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    ScaleWorld(const ScaleWorld&) = delete;
    ScaleWorld& operator=(const ScaleWorld&) = delete;

    // The map and the eight camps with their tribes and computer players.
    bool BuildCamps(int objects)
    {
        state = std::make_unique<Gamestate>();
        SetGamestate(state.get());
        state->Create();
        map = std::make_unique<HexMap>();
        if (!map->Create(kMapSizeCode)) return false;
        side_ = std::max(16, int(std::lround(std::sqrt(double(objects) / kPlayers * kHexesPerObject))));
        SampleWorld world{kMapSizeCode, {}, {0, 0, 0, 0}, {}, 4 * kPlayers, 0};
        for (int p = 1; p <= kPlayers; ++p) world.camps.push_back({p, Race(p), CampCol(p), CampRow(p), 1});
        if (!BuildSampleWorld(*state, *map, world)) return false;
        for (int p = 1; p <= kPlayers; ++p) {
            state->humanPlayer[p] = 0;
            state->aiPlayers[p]->SetPersonality(kSampleIntelligence, kSampleMilitarism, kSampleAggressiveness,
                                                kSampleCreativity);
        }
        return true;
    }

    // Objects of the mix around the camps, in turn, until the world holds
    // `objects`; false when they do not all fit.
    bool PlaceObjects(int objects)
    {
        uint32_t seed = 4242;
        int64_t made = 0;
        for (int64_t attempt = 0; state->objectList->Count() < objects && attempt < int64_t(objects) * 8; ++attempt) {
            const int p = 1 + int(made % kPlayers);
            const int kind = int((made / kPlayers) % 8);
            const RaceKit& kit = kKits[Race(p)];
            int32_t type = 0, owner = p;
            if (kind < 5) type = kind % 2 ? kit.female : kit.male;
            else if (kind < 7) type = kWildAnimals[kind - 5], owner = 0;
            else type = kit.hut;
            seed = seed * 1103515245u + 12345u;
            const int col = CampCol(p) - side_ / 2 + int((seed >> 8) % uint32_t(side_));
            const int row = CampRow(p) - side_ / 2 + int((seed >> 20) % uint32_t(side_));
            const HexCell* cell = map->GetCell(col, row);
            if (!cell) continue;
            if (state->CreateObject(type, owner, HexToWorld(HexPos(col, row, cell->Height())), false)) ++made;
            // Each placement marks the hexes around it for a redraw; nothing
            // reads the recording display's notes, so they go as they come
            // instead of piling up to megabytes over the build.
            if (made % 256 == 0) ForgetDisplayNotes();
        }
        ForgetDisplayNotes();
        return state->objectList->Count() >= objects;
    }

    bool StartSession()
    {
        SetTheNetSession(&session);
        SetCommandSender(&sender);
        return session.StartLocalPlay();
    }

    // One pass of the game thread on a machine that keeps up: the turns due
    // are granted, their commands run, then the world update and the tick.
    void Pass()
    {
        Gamestate& gs = *state;
        for (int grants = 0; grants < 4 && uint32_t(session.turn()) < gs.tick + 2; ++grants) {
            session.OnLocalTurnTimer();
            session.ReceiveMessages();
        }
        session.ReceiveMessages();
        session.ExecuteTurnCommands();
        gs.objectList->UpdateAll(uint32_t(session.turn()) - gs.tick > 1);
        gs.tick = gs.tick + 1 == 0 ? 1 : gs.tick + 1;
    }

    int32_t Count() const { return state->objectList->Count(); }

    // The fake display keeps every dirty rectangle and hex it is told of, for
    // the tests that read them; here nothing reads them, so they are dropped
    // between ticks, outside the timing, and do not pile up over the run.
    void ForgetDisplayNotes()
    {
        links.display.dirtyRects.clear();
        links.display.dirtyHexes.clear();
    }

private:
    static int Race(int p) { return 1 + p % 2; }
    static int CampCol(int p) { return 128 + 256 * ((p - 1) % 4); }
    static int CampRow(int p) { return 256 + 512 * ((p - 1) / 4); }

    FakeLinks links;
    std::filesystem::path folder;
    std::unique_ptr<ObjectTypeTable> types;
    std::unique_ptr<Gamestate> state;
    std::unique_ptr<HexMap> map;
    WorldHost host;
    NetSession session{&host};
    CommandSender sender;
    int side_ = 16;
};

void BM_ScaleWorld(benchmark::State& bench)
{
    const int objects = int(bench.range(0));
    ScaleWorld world;
    if (!world.BuildCamps(objects) || !world.PlaceObjects(objects) || !world.StartSession()) {
        bench.SkipWithError("could not build the world");
        return;
    }
    const int32_t placed = world.Count();
    for (int t = 0; t < kWarmUpTicks; ++t) {
        world.Pass();
        world.ForgetDisplayNotes();
    }
    std::vector<double> cpu, real;
    cpu.reserve(size_t(bench.max_iterations));
    real.reserve(size_t(bench.max_iterations));
    for (auto _ : bench) {
        const double c0 = ProcessSeconds();
        const auto r0 = std::chrono::steady_clock::now();
        world.Pass();
        real.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - r0).count());
        cpu.push_back(ProcessSeconds() - c0);
        bench.SetIterationTime(cpu.back());
        world.ForgetDisplayNotes();
    }
    double realSum = 0;
    for (double r : real) realSum += r;
    auto p99 = [](std::vector<double>& v) {
        if (v.empty()) return 0.0;
        std::sort(v.begin(), v.end());
        const size_t at = size_t(std::ceil(0.99 * double(v.size()))) - 1;
        return v[std::min(at, v.size() - 1)] * 1e3;
    };
    bench.counters["p99_ms"] = p99(cpu);
    bench.counters["mean_real_ms"] = real.empty() ? 0.0 : realSum / double(real.size()) * 1e3;
    bench.counters["p99_real_ms"] = p99(real);
    bench.counters["objects"] = placed;
    bench.counters["objects_after"] = world.Count();
}
BENCHMARK(BM_ScaleWorld)
    ->Arg(1000)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Iterations(kTimedTicks)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Placing the objects of the world above, its map and camps made beforehand:
// each object joins the draw, update, player and sector lists.
void BM_ScaleWorldBuild(benchmark::State& bench)
{
    const int objects = int(bench.range(0));
    for (auto _ : bench) {
        bench.PauseTiming();
        {
            ScaleWorld world;
            if (!world.BuildCamps(objects)) {
                bench.SkipWithError("could not build the camps");
                return;
            }
            bench.ResumeTiming();
            const bool placed = world.PlaceObjects(objects);
            bench.PauseTiming();
            if (!placed) {
                bench.SkipWithError("could not place the objects");
                return;
            }
        }
        bench.ResumeTiming();
    }
}
BENCHMARK(BM_ScaleWorldBuild)->Arg(1000)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
