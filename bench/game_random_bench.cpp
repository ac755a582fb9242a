/*
 * Times single random draws: GameRandom over a narrow and a wide range, and LocalRandom over the
 * wide one. BuildGameRandomTable runs before the timed loops, so its cost stays out.
 */
#include "core/game_random.h"

#include <benchmark/benchmark.h>

// One-byte draws (ranges of at most 256 values).
static void BM_GameRandomNarrow(benchmark::State& state)
{
    BuildGameRandomTable();
    for (auto _ : state) benchmark::DoNotOptimize(GameRandom(0, 255));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GameRandomNarrow);

// Two-byte draws (wider ranges).
static void BM_GameRandomWide(benchmark::State& state)
{
    BuildGameRandomTable();
    for (auto _ : state) benchmark::DoNotOptimize(GameRandom(0, 999));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GameRandomWide);

// Same range as BM_GameRandomWide, so the two compare directly.
static void BM_LocalRandom(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(LocalRandom(0, 999));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LocalRandom);
