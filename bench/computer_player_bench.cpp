// Cost of the computer players in a world tick: eight computer tribes of 250
// units each on a 256 x 256 map, the tick with their turns against the same
// tick with their turns left out. Their commands go nowhere (no session), so
// only their decisions are measured. Run with stderr redirected: map
// creation logs its progress lines.
#include <benchmark/benchmark.h>

#include <memory>
#include <utility>

#include "ai/ai_player.h"
#include "core/game_random.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/map_hooks.h"
#include "objects/object_lifecycle.h"
#include "objects/object_type_id.h"
#include "objects/object_type_table.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/race_id.h"
#include "world/religion_id.h"
#include "world/session_link.h"
#include "world/tribe.h"
#include "world/world_tick.h"

namespace {

constexpr int kPlayers = 8;
constexpr int kUnitsPerPlayer = 250;
constexpr int kMapSizeCode = 3;  // 256 x 256

struct SingleMachine final : SessionLink {};

struct World {
    SingleMachine session;
    std::unique_ptr<ObjectTypeTable> types;
    std::unique_ptr<Gamestate> state;
    std::unique_ptr<HexMap> map;

    bool Build()
    {
        SetHexMapHooks(HexMapHooks{});
        SetSessionLink(&session);
        GetWorldTickHooks() = WorldTickHooks{};
        types = std::make_unique<ObjectTypeTable>();
        types->Reset();
        SetObjectTypeTable(types.get());
        state = std::make_unique<Gamestate>();
        SetGamestate(state.get());
        state->Create();
        map = std::make_unique<HexMap>();
        if (!map->Create(kMapSizeCode)) return false;
        ResetObjectIds();
        SeedLocalRandom(99);

        // Each tribe in its own 64 x 128 block: carver and campfire near the
        // middle, members of its race and a few animals around them.
        uint32_t seed = 4242;
        for (int p = 1; p <= kPlayers; ++p) {
            const int race = p % 2 == 0 ? IdIndex(RaceId::Neanderthal) : IdIndex(RaceId::Cromagnon);
            const int baseCol = ((p - 1) % 4) * 64 + 32, baseRow = ((p - 1) / 4) * 128 + 64;
            state->humanPlayer[p] = 0;
            state->GetTribe(p)->SetRace(race);
            state->GetTribe(p)->SetReligion(ToUnderlying(ReligionId::Earth));
            state->GetTribe(p)->AddWood(50);
            state->GetTribe(p)->AddStone(50);
            for (auto [type, col] : {std::pair{RaceCarverType(race), baseCol}, std::pair{IdIndex(ObjectTypeId::Campfire), baseCol + 5}}) {
                const WorldPos at = HexToWorld(HexPos(col, baseRow, 0));
                if (!state->NewObject(type, p, at.x, at.y, at.z, false, true)) return false;
            }
            const bool neanderthal = race == RaceId::Neanderthal;
            const int kinds[] = {neanderthal ? IdIndex(ObjectTypeId::NeanderthalMale) : IdIndex(ObjectTypeId::CromagnonMale),
                                 neanderthal ? IdIndex(ObjectTypeId::NeanderthalFemale) : IdIndex(ObjectTypeId::CromagnonFemale), IdIndex(ObjectTypeId::Raptor)};
            int made = 0;
            for (int attempt = 0; made < kUnitsPerPlayer && attempt < kUnitsPerPlayer * 8; ++attempt) {
                seed = seed * 1103515245u + 12345u;
                const int col = baseCol - 28 + int((seed >> 8) % 56u);
                const int row = baseRow - 60 + int((seed >> 20) % 120u);
                if (state->CreateObject(kinds[attempt % 3], p, HexToWorld(HexPos(col, row, 0)), false)) ++made;
            }
            if (made < kUnitsPerPlayer) return false;
            state->aiPlayers[p]->SetPersonality(60, 50, 60, 50);
        }
        return true;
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

// Each iteration builds the same world afresh (not timed) and times the same
// 200 ticks of it, so the runs with and without the computer players see the
// same world at every tick; the time shown is that of 200 ticks.
constexpr int kTicks = 200;

void RunTicks(benchmark::State& bench, bool computerPlayers)
{
    for (auto _ : bench) {
        bench.PauseTiming();
        auto world = std::make_unique<World>();
        if (!world->Build()) {
            bench.SkipWithError("could not place the objects");
            return;
        }
        if (!computerPlayers) GetWorldTickHooks().UpdateComputerPlayer = [](int32_t) {};
        Gamestate& gs = *world->state;
        bench.ResumeTiming();
        for (int t = 0; t < kTicks; ++t) {
            gs.objectList->UpdateAll(true);
            gs.tick += 1;
        }
        bench.PauseTiming();
        world.reset();
        bench.ResumeTiming();
    }
}

void BM_WorldTickEightComputerPlayers(benchmark::State& bench) { RunTicks(bench, true); }
void BM_WorldTickComputerPlayersOff(benchmark::State& bench) { RunTicks(bench, false); }
BENCHMARK(BM_WorldTickEightComputerPlayers)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_WorldTickComputerPlayersOff)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace
