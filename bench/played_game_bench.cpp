// Ticks per second of a whole played game: the sample valley with two
// computer players and the scripted player, played as the end-to-end play
// test plays it (its machine, its session and its scripted player), for
// 5,000 and 20,000 ticks from the scenario's start. Only the game's passes and
// the scripted player's turns are timed: the play test's digest of the world
// after every tick is taken outside the timing. The label carries the
// fingerprint of what was played (the hash of the final save and of the
// world's digests at every tick and its synchronisation values), so a change
// meant to make the game faster can show it plays exactly the same game. Run
// with stderr redirected: map creation logs its progress lines.
#include <benchmark/benchmark.h>

#include "play/play_world.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>

namespace {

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
    using Clock = std::chrono::steady_clock;
    const uint32_t ticks = uint32_t(state.range(0));
    play::GameFingerprint fingerprint;
    double seconds = 0;
    for (auto _ : state) {
        PlayedGameWorld world;
        if (!world.Begin()) {
            state.SkipWithError("the sample scenario did not load");
            break;
        }
        play::GameRecord record;
        Clock::duration played{};
        {
            play::Game game;
            if (!game.Start()) {
                state.SkipWithError("the session did not start");
                break;
            }
            while (GetGamestate()->tick < ticks) {
                const Clock::time_point passBegan = Clock::now();
                game.PlayPass(record, nullptr);
                played += Clock::now() - passBegan;
                const uint32_t tick = GetGamestate()->tick;
                record.digests[tick] = play::Digest(play::TakeFields());
                const Clock::time_point scriptBegan = Clock::now();
                game.ScriptActs();
                played += Clock::now() - scriptBegan;
            }
            game.Finish(record);
        }
        fingerprint = play::FingerprintOf(record);
        world.End();
        state.SetIterationTime(std::chrono::duration<double>(played).count());
        seconds += std::chrono::duration<double>(played).count();
    }
    state.counters["ticks_per_second"] = seconds > 0 ? double(ticks) * double(state.iterations()) / seconds : 0.0;
    char label[96];
    std::snprintf(label, sizeof label, "save %016" PRIx64 " states %016" PRIx64, fingerprint.save, fingerprint.states);
    state.SetLabel(label);
}
BENCHMARK(BM_PlayedGame)->Arg(5000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
