// Flight: one tick of 2,000 projectiles in ballistic flight over hilly
// ground, against a plain loop that moves the same points by velocity and
// gravity and samples the same terrain heights (aim: within 4x). Run with
// stderr redirected: map creation logs its progress lines.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/lookup_tables.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/map_hooks.h"
#include "objects/animate_object.h"
#include "objects/object_lifecycle.h"
#include "objects/object_type_id.h"
#include "objects/object_type_table.h"
#include "world/gamestate.h"

namespace {

constexpr int kShots = 2000;

// Where a shot begins and which way it heads, kept so that every relaunch repeats the same throw.
struct Start {
    WorldPos at;
    int32_t heading;
};

// The hilly world both benchmarks build. starts[i] belongs to shots[i], so the two vectors must
// grow together. The seed is fixed, so each build draws the same cells and headings.
struct FlightWorld {
    std::unique_ptr<ObjectTypeTable> types;
    std::unique_ptr<Gamestate> state;
    std::unique_ptr<HexMap> map;
    std::vector<AnimateObject*> shots;
    std::vector<Start> starts;
    uint32_t seed = 4321;

    // A linear congruential step modulo 2^32. The shift drops the low eight bits, which repeat
    // with short periods in such a generator.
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
        map = std::make_unique<HexMap>();
        if (!map->Create(3)) return false;
        ResetObjectIds();
        // Rolling hills.
        for (int row = 0; row < map->height; ++row)
            for (int col = 0; col < map->width; ++col)
                map->GetCell(col, row)->SetHeight(60 + ((col * 7 + row * 3) % 40) + ((col / 9 + row / 7) % 5) * 12);
        for (int i = 0; i < kShots; ++i) {
            // Columns and rows run from 20 to 235, which keeps the starting points off the map's
            // edges.
            const int col = 20 + int(Next() % 216u), row = 20 + int(Next() % 216u);
            WorldPos at = HexToWorld(HexPos(col, row, 0));
            // Each shot starts 150 height units above its own cell. Cell (20, 20) has height 60 +
            // 0 + 48 = 108, so z is 258 * 1024 = 264192.
            at.z = (map->GetCell(col, row)->Height() + 150) * 1024;
            auto* o = static_cast<AnimateObject*>(state->CreateObject(ToUnderlying(ObjectTypeId::ThrownAxe), -1, at, false));
            if (!o) return false;
            shots.push_back(o);
            starts.push_back(Start{at, int32_t(Next() % 360u)});
            // Relaunch indexes both vectors, so it has to follow both pushes.
            Relaunch(shots.size() - 1);
        }
        return true;
    }

    void Relaunch(size_t i)
    {
        AnimateObject* o = shots[i];
        o->FlightFlags = 0;
        o->SetWorldPosition(starts[i].at.x, starts[i].at.y, starts[i].at.z);
        o->LaunchWithAngles(60, starts[i].heading, 300, nullptr);
    }

    // The landing test comes before the update, so a shot that lands in one tick is relaunched in
    // the next, and that tick does not move it.
    void Tick()
    {
        ++state->tick;
        for (size_t i = 0; i < shots.size(); ++i) {
            AnimateObject* o = shots[i];
            if (o->IsLandingPending() || !o->IsInFlight()) Relaunch(i);
            else o->UpdateFlight(false);
        }
    }

    ~FlightWorld()
    {
        // The state goes while the map and the type table are still there; the table itself is
        // freed after this body, once its global pointer is cleared.
        state.reset();
        SetGamestate(nullptr);
        map.reset();
        SetObjectTypeTable(nullptr);
    }
};

void BM_Flight2000(benchmark::State& bench)
{
    FlightWorld world;
    if (!world.Build()) {
        bench.SkipWithError("world not built");
        return;
    }
    for (auto _ : bench) world.Tick();
}

// The same points moved by velocity and gravity, sampling the ground under
// the same sixteen sub-steps, with no flight rules.
void BM_PlainPoints2000(benchmark::State& bench)
{
    FlightWorld world;
    if (!world.Build()) {
        bench.SkipWithError("world not built");
        return;
    }
    struct Point {
        WorldPos p;
        int32_t vx, vy, vz;
    };
    std::vector<Point> points;
    for (AnimateObject* o : world.shots)
        points.push_back(Point{o->WorldPosition, o->GetVelocityX(), o->GetVelocityY(), o->GetVelocityZ()});
    // Taken after Build has launched the shots, so a restarted point regains its launch velocity
    // too.
    const std::vector<Point> initial = points;
    int64_t sum = 0;
    for (auto _ : bench) {
        for (size_t i = 0; i < points.size(); ++i) {
            Point& q = points[i];
            // A whole tick's movement in one step, then gravity for sixteen sub-steps: a vz of
            // 1000 raises z by 16000 and drops to 680.
            q.p.x += 16 * q.vx;
            q.p.y += 16 * q.vy;
            q.p.z += 16 * q.vz;
            q.vz -= 16 * 20;
            // The ground under the sixteen sub-steps of the next tick.
            WorldPos s = q.p;
            bool down = false;
            // Sampling stops at the first sub-step below ground, so a point that comes down costs
            // fewer than sixteen lookups.
            for (int k = 0; k < 16 && !down; ++k) {
                s.x += q.vx;
                s.y += q.vy;
                s.z += q.vz;
                const int32_t ground = world.map->GetGroundPointAt(s.x, s.y, s.z).z;
                down = ground > s.z;
                sum += ground;
            }
            if (down) q = initial[i];
        }
    }
    // Using the sum keeps the compiler from discarding the ground lookups.
    benchmark::DoNotOptimize(sum);
}

}  // namespace

BENCHMARK(BM_Flight2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainPoints2000)->Unit(benchmark::kMicrosecond);
