/*
 * Times one platform::TimeMs() call per iteration, keeping its result alive.
 */
#include "platform/clock.h"

#include <benchmark/benchmark.h>

static void BM_TimeMs(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(platform::TimeMs());
}
BENCHMARK(BM_TimeMs);
