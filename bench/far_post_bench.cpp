// Cost of a world tick with one sentry whose post lies thousands of rows off
// the 128-row map, beside the same world with the sentry's post on the map.
// Every tick the sentry heads for its post and its route search moves the
// unreachable goal to the nearest hex it can stand on; off the map, that
// walk looks only at the rings round the goal that touch the map, so both
// worlds tick alike. Run with stderr redirected: map creation logs its
// progress lines.
#include <benchmark/benchmark.h>

#include "sample_object_world.h"
#include "objects/job_id.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/session_link.h"
#include "world/world_tick.h"

#include <memory>

namespace {

struct HostedGame final : SessionLink {
    bool NetworkGameOpen() override { return true; }
    bool IsHost() override { return true; }
};

struct SessionInstalled {
    explicit SessionInstalled(SessionLink* session)
    {
        SetSessionLink(session);
        GetWorldTickHooks() = WorldTickHooks{};
    }
    ~SessionInstalled()
    {
        GetWorldTickHooks() = WorldTickHooks{};
        SetSessionLink(nullptr);
    }
};

// 200 objects of two tribes on a 128 x 128 map, and the sentry.
struct SentryWorld {
    HostedGame session;
    SessionInstalled installed{&session};
    SampleObjectWorld sample;
    BaseObject* sentry = nullptr;

    bool Build(int32_t postRow)
    {
        if (!sample.Build(200, {0, 1, 3, 15, 16, 40, 0, 4}, -1, {}, 2)) return false;
        sentry = sample.state->CreateObject(0, 1, HexToWorld(HexPos(64, 64, 0)), false);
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
        gs.tick += 1;
        ++ticked;
    }
    // The sentry did head for its post: the case measures what it says.
    if (world && world->sentry->GetDestination().row != postRow)
        bench.SkipWithError("the sentry never headed for its post");
}
BENCHMARK(BM_WorldTickSentryPost)->Arg(70)->Arg(4143)->Unit(benchmark::kMicrosecond);

}  // namespace
