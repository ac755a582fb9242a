// The stat-bearing objects' tick and their footprints. One tick of 2,000
// objects on a 256 x 256 map (some burning, poisoned, carrying the plague,
// a tornado among them) against a plain loop that walks each object's 3 x 3
// sectors once; and placing and removing a radius-3 footprint against
// writing the same cell bits and item-bitmap marks directly (aim: within
// 2x). Run with stderr redirected: map creation logs its progress lines.
#include <benchmark/benchmark.h>

#include <vector>

#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/map_hooks.h"
#include "objects/object_type_id.h"
#include "objects/static_object.h"
#include "sample_object_world.h"

namespace {

constexpr int kObjects = 2000;

// A tornado first, then members, animals and huts; some burning, poisoned or
// carrying the plague.
struct World : SampleObjectWorld {
    bool Build()
    {
        return SampleObjectWorld::Build(kObjects, {0, 1, 3, 15, 40, 0, 4, 5}, ToUnderlying(ObjectTypeId::Tornado), [](BaseObject* o, size_t i) {
            if (i % 10 == 1) o->SetBurning(true);
            if (i % 10 == 2) o->AddPoison(8);
            if (i % 10 == 3) o->SetPoisoned(true);  // carries the plague
            o->SetStrength(250);
        });
    }
};

void BM_StatBearingTick2000(benchmark::State& bench)
{
    World world;
    if (!world.Build()) {
        bench.SkipWithError("world not built");
        return;
    }
    for (auto _ : bench) {
        ++world.state->tick;
        for (BaseObject* o : world.objects) {
            o->SetDamage(0);
            benchmark::DoNotOptimize(o->Update(true));
        }
    }
}
BENCHMARK(BM_StatBearingTick2000)->Unit(benchmark::kMicrosecond);

// The reference: each object's 3 x 3 sectors walked once.
void BM_SectorWalk2000(benchmark::State& bench)
{
    World world;
    if (!world.Build()) {
        bench.SkipWithError("world not built");
        return;
    }
    for (auto _ : bench) {
        int64_t seen = 0;
        for (BaseObject* o : world.objects)
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    for (BaseObject* n = world.map->NextObjectInSector(nullptr, o->HexPosition.col, o->HexPosition.row, dx, dy);
                         n; n = world.map->NextObjectInSector(n, o->HexPosition.col, o->HexPosition.row, dx, dy))
                        seen += n->Id;
        benchmark::DoNotOptimize(seen);
    }
}
BENCHMARK(BM_SectorWalk2000)->Unit(benchmark::kMicrosecond);

// A radius-3 structure footprint placed and removed.
void BM_PlaceFootprintRadius3(benchmark::State& bench)
{
    World world;
    if (!world.Build()) {
        bench.SkipWithError("world not built");
        return;
    }
    ObjectType& big = world.types->Type(40);
    big.FootprintRadius = 3;
    big.HeightStoreys = 2;
    BaseObject* hut = world.state->CreateObject(40, 1, HexToWorld(HexPos(128, 128, 0)), false);
    if (!hut) {
        bench.SkipWithError("no structure");
        return;
    }
    for (auto _ : bench) {
        hut->PlaceFootprint(true, false);
        hut->PlaceFootprint(false, true);
    }
}
BENCHMARK(BM_PlaceFootprintRadius3);

// The reference: the same cell bits written directly, from a list of the 19
// cells made beforehand: storeys, the blocker bit, the structure item and its
// item-bitmap mark when placed; storeys, blocker bit, item, its amount,
// variant and mark when removed.
void BM_FootprintBitsDirect(benchmark::State& bench)
{
    HexMap map;
    SetHexMapHooks(HexMapHooks{});
    if (!map.Create(3)) {
        bench.SkipWithError("no map");
        return;
    }
    struct Spot {
        HexCell* cell;
        HexPos at;
    };
    std::vector<Spot> cells;
    for (int i = 0; i < 19; ++i) {
        const HexPos at = map.GetSpiralHex(128, 128, 0, i);
        cells.push_back({map.GetCell(at.col, at.row), at});
    }
    for (auto _ : bench) {
        for (const Spot& s : cells) {
            s.cell->SetStoreys(s.cell->Storeys() | 0b11u);
            s.cell->SetFootprintStoreys(true);
            s.cell->SetItemBits(63);
            map.SetColumnMark(s.at.col, s.at.row, true);
        }
        for (const Spot& s : cells) {
            s.cell->SetStoreys(s.cell->Storeys() & ~0b11u);
            s.cell->SetFootprintStoreys(false);
            s.cell->SetItemBits(0);
            map.SetColumnMark(s.at.col, s.at.row, false);
            s.cell->SetItemAmount(0);
            s.cell->SetItemVariant(0);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FootprintBitsDirect);

}  // namespace
