// Cost of a world tick with one sentry whose post lies thousands of rows off
// the 128-row map, beside the same world with the sentry's post on the map.
// Every tick the sentry searches a route to its post, as its movement
// decision does when it heads there, and the search moves an unreachable
// goal to the nearest hex it can stand on; off the map, that walk looks only
// at the rings round the goal that can touch the map, so both worlds tick
// alike. Run with stderr redirected: map creation logs its
// progress lines.
#include <benchmark/benchmark.h>

#include "hosted_session.h"
#include "sample_object_world.h"
#include "objects/animate_object.h"
#include "objects/job_id.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/path_finder.h"
#include "world/session_link.h"
#include "world/world_tick.h"

#include <memory>

namespace {

// 200 objects of one tribe on a 128 x 128 map, and the sentry.
struct SentryWorld {
    HostedGame session;
    SessionInstalled installed{&session};
    SampleObjectWorld sample;
    BaseObject* sentry = nullptr;

    bool Build(int32_t postRow)
    {
        if (!sample.Build(0, {0}, -1, {}, 2)) return false;
        // One tribe alone, so that nothing draws the sentry from its post.
        Gamestate& gs = *sample.state;
        uint32_t seed = 12345;
        for (int made = 0, attempt = 0; made < 200 && attempt < 800; ++attempt) {
            seed = seed * 1103515245u + 12345u;
            const int col = 2 + int((seed >> 8) % 124), row = 2 + int((seed >> 20) % 124);
            const int kinds[] = {0, 1, 3, 15, 16, 40, 0, 4};
            if (gs.CreateObject(kinds[attempt % 8], 1, HexToWorld(HexPos(col, row, 0)), false)) ++made;
        }
        sentry = gs.CreateObject(0, 1, HexToWorld(HexPos(64, 64, 0)), false);
        if (!sentry) return false;
        sentry->SetJob(ToUnderlying(JobId::Sentry));
        sentry->SetPostPosition(64, postRow, 0);
        return true;
    }
};

constexpr int kTicksPerWorld = 50;

// Argument: the post's row (70 on the map, 4143 far below it).
void BM_WorldTickSentryPost(benchmark::State& bench)
{
    const int32_t postRow = int32_t(bench.range(0));
    std::unique_ptr<SentryWorld> world;
    int ticked = kTicksPerWorld;
    for (auto _ : bench) {
        if (ticked == kTicksPerWorld) {
            bench.PauseTiming();
            world.reset();
            world = std::make_unique<SentryWorld>();
            if (!world->Build(postRow)) {
                bench.SkipWithError("could not build the world");
                return;
            }
            ticked = 0;
            bench.ResumeTiming();
        }
        Gamestate& gs = *world->sample.state;
        gs.objectList->UpdateAll(true);
        // As in the saved game where the cost was found, the sentry searches
        // a route to its post every tick, as its movement decision does.
        auto& sentry = static_cast<AnimateObject&>(*world->sentry);
        sentry.Destination = sentry.PostPosition;
        gs.pathFinder->FindPath(&sentry, sentry.GetMovementClass(), 2, 120, false, 0, kNoTimeBudget);
        gs.tick += 1;
        ++ticked;
    }
    // The sentry keeps to its post: it stands there, or is heading there.
    if (world) {
        const HexPos at = world->sentry->HexPosition, goal = world->sentry->GetDestination();
        bench.counters["sentry_row"] = at.row;
        bench.counters["goal_row"] = goal.row;
    }
}
BENCHMARK(BM_WorldTickSentryPost)->Arg(70)->Arg(4143)->Unit(benchmark::kMicrosecond);

}  // namespace
