// Ticks per second of a whole played game: the sample valley with two
// computer players and the scripted player, played as the end-to-end play
// test plays it (its machine, its session and its per-tick records), for
// 5,000 and 20,000 ticks from the scenario's start. The label carries the
// fingerprint of what was played (the hash of the final save and of the
// world's digests at every tick), so a change meant to make the game faster
// can show it plays exactly the same game. Run with stderr redirected: map
// creation logs its progress lines.
#include <benchmark/benchmark.h>

#include "play/play_world.h"

#include <cinttypes>
#include <cstdio>

namespace {

uint64_t Fnv(uint64_t h, const uint8_t* bytes, size_t n)
{
    for (size_t i = 0; i < n; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

// The play test's program around one game, set up and taken down by hand.
class PlayedGameWorld final : public play::PlayWorldTest {
public:
    void TestBody() override {}
    bool Begin()
    {
        SetUp();
        return LoadScenario();
    }
    void End()
    {
        DiscardLoadedWorld();
        TearDown();
    }
};

void BM_PlayedGame(benchmark::State& state)
{
    const uint32_t ticks = uint32_t(state.range(0));
    uint64_t saveHash = 0, stateHash = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PlayedGameWorld world;
        if (!world.Begin()) {
            state.SkipWithError("the sample scenario did not load");
            break;
        }
        play::GameRecord record;
        {
            play::Game game;
            if (!game.Start()) {
                state.SkipWithError("the session did not start");
                break;
            }
            state.ResumeTiming();
            game.PlayTo(ticks, record, nullptr);
            state.PauseTiming();
        }
        saveHash = Fnv(1469598103934665603ull, record.finalSave.data(), record.finalSave.size());
        stateHash = 1469598103934665603ull;
        for (const auto& [tick, digest] : record.digests) {
            stateHash = Fnv(stateHash, reinterpret_cast<const uint8_t*>(&tick), sizeof tick);
            stateHash = Fnv(stateHash, reinterpret_cast<const uint8_t*>(&digest), sizeof digest);
        }
        for (const auto& [tick, value] : record.syncValues)
            stateHash = Fnv(stateHash, reinterpret_cast<const uint8_t*>(&value), sizeof value);
        world.End();
        state.ResumeTiming();
    }
    state.counters["ticks_per_second"] =
        benchmark::Counter(double(ticks) * double(state.iterations()), benchmark::Counter::kIsRate);
    char label[96];
    std::snprintf(label, sizeof label, "save %016" PRIx64 " states %016" PRIx64, saveHash, stateHash);
    state.SetLabel(label);
}
BENCHMARK(BM_PlayedGame)->Arg(5000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
