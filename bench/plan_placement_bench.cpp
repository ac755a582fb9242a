// Cost of the placement test a standing building plan repeats: a hut's site
// tested for its owner in a world of 2,000 objects on a 256 x 256 map, as a
// signpost and each of its marker posts test their site every 30 ticks.
// The test walks every object of the world; only the few near the site
// count. Run with stderr redirected: map creation logs its progress lines.
#include <benchmark/benchmark.h>

#include "objects/object_map_access.h"
#include "objects/object_type_id.h"
#include "sample_object_world.h"

namespace {

constexpr int kObjects = 2000;

void BM_PlanPlacementTest2000Objects(benchmark::State& bench)
{
    SampleObjectWorld world;
    if (!world.Build(kObjects, {0, 1, 3, 15, 16, 40, 0, 4})) {
        bench.SkipWithError("could not place the objects");
        return;
    }
    const HexMap& map = *world.map;
    const int32_t col = map.width / 2, row = map.height / 2;
    const int32_t level = map.GetCell(col, row)->Height();
    int32_t rating = 0;
    for (auto _ : bench) {
        rating = objmap::CanPlaceObject(map, col, row, level, ToUnderlying(ObjectTypeId::CroMagnonHut), -1, 0, 0);
        benchmark::DoNotOptimize(rating);
    }
    bench.counters["rating"] = double(rating);
}
BENCHMARK(BM_PlanPlacementTest2000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
