// Walking: one tick of 2,000 units on a 256 x 256 map strewn with
// obstacles, each unit walking to a destination 20 to 40 hexes away and
// given a new one when it arrives, against the same world standing still
// (aim: at most 3x; goal: under 1 ms per tick). Run with stderr redirected:
// map creation logs its progress lines.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/map_hooks.h"
#include "objects/activity_id.h"
#include "objects/animate_object.h"
#include "objects/object_lifecycle.h"
#include "objects/object_type_table.h"
#include "world/gamestate.h"

namespace {

constexpr int kUnits = 2000;

struct WalkingWorld {
    std::unique_ptr<ObjectTypeTable> types;
    std::unique_ptr<Gamestate> state;
    std::unique_ptr<HexMap> map;
    std::vector<BaseObject*> units;
    uint32_t seed = 12345;

    uint32_t Next()
    {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    }

    bool Build()
    {
        SetHexMapHooks(HexMapHooks{});
        types = std::make_unique<ObjectTypeTable>();
        types->Reset();
        SetObjectTypeTable(types.get());
        state = std::make_unique<Gamestate>();
        SetGamestate(state.get());
        state->Create();
        state->humanPlayer[1] = 1;
        map = std::make_unique<HexMap>();
        if (!map->Create(3)) return false;
        ResetObjectIds();
        // Short walls of four cells here and there.
        for (int i = 0; i < 1200; ++i) {
            HexCoord at{2 + int(Next() % 252u), 2 + int(Next() % 252u)};
            const int dir = int(Next() % 6u);
            for (int k = 0; k < 4; ++k) {
                if (HexCell* cell = map->GetCell(at.col, at.row)) cell->SetMoveLimit(7);
                at.Step(dir);
            }
        }
        for (int attempt = 0; int(units.size()) < kUnits && attempt < kUnits * 4; ++attempt) {
            const int col = 2 + int(Next() % 252u);
            const int row = 2 + int(Next() % 252u);
            const HexCell* cell = map->GetCell(col, row);
            if (!cell || cell->MoveLimit() > 5) continue;
            BaseObject* o = state->CreateObject(0, 1, HexToWorld(HexPos(col, row, cell->Height())), false);
            if (o) units.push_back(o);
        }
        return int(units.size()) == kUnits;
    }

    void SendSomewhere(BaseObject* u)
    {
        const int dist = 20 + int(Next() % 21u);
        const int col = std::clamp(u->HexPosition.col + (int(Next() % 3u) - 1) * dist, 1, 254);
        const int row = std::clamp(u->HexPosition.row + (int(Next() % 3u) - 1) * dist, 1, 254);
        const HexCell* cell = map->GetCell(col, row);
        u->OrderMoveTo(HexPos(col, row, cell ? cell->Height() : 0), 0, false);
    }

    void Tick(bool walking)
    {
        const uint32_t tick = ++state->tick;
        for (BaseObject* u : units) {
            if (walking && u->GetActivity() == ActivityId::None && u->IsBetweenSteps()) SendSomewhere(u);
            u->Update(((uint32_t(u->Id) + tick) & 7u) == 0);
        }
    }

    ~WalkingWorld()
    {
        state.reset();
        SetGamestate(nullptr);
        map.reset();
        SetObjectTypeTable(nullptr);
    }
};

void RunTicks(benchmark::State& bench, bool walking)
{
    WalkingWorld world;
    if (!world.Build()) {
        bench.SkipWithError("world not built");
        return;
    }
    // Settle into walking first, so the timed ticks see units under way.
    for (int i = 0; i < 50; ++i) world.Tick(walking);
    for (auto _ : bench) world.Tick(walking);
}

void BM_Walking2000(benchmark::State& bench) { RunTicks(bench, true); }
void BM_Standing2000(benchmark::State& bench) { RunTicks(bench, false); }

}  // namespace

BENCHMARK(BM_Walking2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Standing2000)->Unit(benchmark::kMicrosecond);
