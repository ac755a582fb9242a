// Idle gatherers taking up their work: ResumeJob for 1,000 idle gatherers
// (wood and stone by turns) on a 256 x 256 map with scattered trees and
// stone, each tribe with a standing carver, against a plain spiral scan of
// the same radius that reads each cell's item (aim: within 3x). Run with
// stderr redirected: map creation logs its progress lines.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "map/hex_cell.h"
#include "map/hex_geometry.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "objects/animate_object.h"
#include "objects/object_category.h"
#include "sample_object_world.h"
#include "objects/object_type_id.h"
#include "world/object_list.h"

namespace {

constexpr int kGatherers = 1000;
constexpr int kTreeItem = ToUnderlying(HexItemId::DouglasFir);
constexpr int kStoneItem = ToUnderlying(HexItemId::Stone);
constexpr int kMinSearchRadius = 6;

struct World : SampleObjectWorld {
    std::vector<AnimateObject*> gatherers;

    bool Build()
    {
        if (!SampleObjectWorld::Build(kGatherers, {0})) return false;
        types->HexItem(kTreeItem).UseFlagA = 1;
        types->HexItem(kStoneItem).UseFlagB = 1;
        // Trees on one cell in 16, stone on one in 64, by a fixed generator.
        uint32_t seed = 777;
        for (int r = 1; r < map->height - 1; ++r)
            for (int c = 1; c < map->width - 1; ++c) {
                seed = seed * 1103515245u + 12345u;
                const uint32_t roll = (seed >> 16) % 64;
                HexCell* cell = map->GetCell(c, r);
                if (roll < 4) {
                    cell->SetItemBits(kTreeItem);
                    cell->SetItemAmount(2 + int32_t(roll));
                } else if (roll == 4) {
                    cell->SetItemBits(kStoneItem);
                }
            }
        // A standing carver heads each tribe's list.
        ObjectType& carver = types->Type(ObjectTypeId::NeanderthalCarver);
        carver.TypeName[0] = 'C';
        carver.Category = ToUnderlying(ObjectCategory::Carver);
        carver.MovementClass = 2;
        for (int player : {1, 2}) {
            BaseObject* c = nullptr;
            for (int col = 20 + 40 * player; !c && col < map->width - 20; col += 3)
                c = state->CreateObject(ToUnderlying(ObjectTypeId::NeanderthalCarver), player, HexToWorld(HexPos(col, 120, 0)), false);
            PlayerObjectList* list = state->GetPlayerList(player);
            if (!c || !list) return false;
            c->State = 22;
            list->Remove(c);
            list->PushFront(c);
        }
        for (BaseObject* o : objects) {
            auto* u = dynamic_cast<AnimateObject*>(o);
            if (!u) return false;
            u->Job = 15;
            gatherers.push_back(u);
        }
        return true;
    }

    // Idle at its own hex, its work kind wood or stone by turns.
    static void MakeIdle(AnimateObject& u, size_t i)
    {
        u.Destination = u.HexPosition;
        u.WorkKind = i % 2 == 0 ? 17 : 20;
        u.SetLastMaterial(0);
        u.AttackTarget = nullptr;
    }
};

void BM_ResumeJob1000Gatherers(benchmark::State& bench)
{
    World world;
    if (!world.Build()) {
        bench.SkipWithError("world not built");
        return;
    }
    for (auto _ : bench) {
        for (size_t i = 0; i < world.gatherers.size(); ++i) {
            AnimateObject& u = *world.gatherers[i];
            World::MakeIdle(u, i);
            u.ResumeJob();
            benchmark::DoNotOptimize(u.Destination);
        }
    }
}
BENCHMARK(BM_ResumeJob1000Gatherers)->Unit(benchmark::kMicrosecond);

// The reference: a spiral of the same radius round each gatherer, reading
// every cell's item.
void BM_SpiralItemScan1000(benchmark::State& bench)
{
    World world;
    if (!world.Build()) {
        bench.SkipWithError("world not built");
        return;
    }
    for (auto _ : bench) {
        int32_t sum = 0;
        for (AnimateObject* u : world.gatherers) {
            const int32_t radius = std::max<int32_t>(u->GetThrowRange(), kMinSearchRadius);
            const HexPos at = u->HexPosition;
            for (int32_t i = 0; i < HexesWithinRadius(radius); ++i) {
                const HexPos h = world.map->GetSpiralHex(at.col, at.row, at.level, i);
                if (const HexCell* cell = world.map->GetCell(h.col, h.row)) sum += cell->Item();
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SpiralItemScan1000)->Unit(benchmark::kMicrosecond);

}  // namespace
