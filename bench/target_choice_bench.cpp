// Target choice in a dense battle: 1,000 club-armed hunters of a human
// player face 1,000 of a computer player, one to a hex, in two blocks on a
// 128 x 128 map; every unit chooses its next target once per iteration,
// against a plain loop that visits the same map sectors and reads each
// object's owner and position (aim: within 3x). Run with stderr
// redirected: map creation logs its progress lines.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/map_hooks.h"
#include "objects/animate_object.h"
#include "objects/item_kind.h"
#include "objects/job_id.h"
#include "objects/object_lifecycle.h"
#include "objects/object_type_table.h"
#include "world/gamestate.h"

namespace {

constexpr int kSide = 1000;
constexpr int kBlockColumns = 50;
constexpr uint8_t kClub = ToUnderlying(ItemKind::Club);

struct BattleWorld {
    std::unique_ptr<ObjectTypeTable> types;
    std::unique_ptr<Gamestate> state;
    std::unique_ptr<HexMap> map;
    std::vector<BaseObject*> units;

    bool Build()
    {
        SetHexMapHooks(HexMapHooks{});
        types = std::make_unique<ObjectTypeTable>();
        types->Reset();
        ItemKindRecord& club = types->Type(0).ItemKinds[kClub];
        club.MinDamage = 4;
        club.MaxDamage = 8;
        SetObjectTypeTable(types.get());
        state = std::make_unique<Gamestate>();
        SetGamestate(state.get());
        state->Create();
        state->humanPlayer[1] = 1;
        map = std::make_unique<HexMap>();
        if (!map->Create(2)) return false;
        ResetObjectIds();
        // Two blocks of 50 x 20 hexes, three rows apart.
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < kSide; ++i) {
                const int col = 20 + i % kBlockColumns;
                const int row = (side == 0 ? 30 : 53) + i / kBlockColumns;
                BaseObject* o = state->CreateObject(0, 1 + side, HexToWorld(HexPos(col, row, 0)), false);
                if (!o) return false;
                auto* u = static_cast<StaticObject*>(o);
                u->CarriedItem = kClub;
                u->Job = ToUnderlying(JobId::Hunt);
                u->UpdateCombatRatings();
                units.push_back(o);
            }
        return int(units.size()) == 2 * kSide;
    }

    ~BattleWorld()
    {
        state.reset();
        SetGamestate(nullptr);
        map.reset();
        SetObjectTypeTable(nullptr);
    }
};

void BM_ChooseNextTaskDenseBattle(benchmark::State& bench)
{
    BattleWorld world;
    if (!world.Build()) {
        bench.SkipWithError("world not built");
        return;
    }
    for (auto _ : bench)
        for (BaseObject* u : world.units) u->ChooseNextTask();
}

void BM_SectorWalkDenseBattle(benchmark::State& bench)
{
    BattleWorld world;
    if (!world.Build()) {
        bench.SkipWithError("world not built");
        return;
    }
    int64_t sum = 0;
    for (auto _ : bench)
        for (BaseObject* u : world.units) {
            const int32_t radius = u->GetThrowRange() / 4 + 1;
            const int32_t col = u->HexPosition.col;
            const int32_t row = u->HexPosition.row;
            for (int32_t dx = -radius; dx <= radius; ++dx)
                for (int32_t dy = -radius; dy <= radius; ++dy)
                    for (BaseObject* c = world.map->NextObjectInSector(nullptr, col, row, dx, dy); c;
                         c = world.map->NextObjectInSector(c, col, row, dx, dy))
                        sum += c->GetOwner() + c->HexPosition.col + c->HexPosition.row;
            benchmark::DoNotOptimize(sum);
        }
}

}  // namespace

BENCHMARK(BM_ChooseNextTaskDenseBattle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SectorWalkDenseBattle)->Unit(benchmark::kMillisecond);
