// The display update of 2,000 objects in view over 100 frames (four frames
// a tick), against a plain loop in the same run that computes only their
// screen positions. The ratio is ObjectDisplay/UpdateDisplay over
// ObjectDisplay/ScreenPositionsOnly. Run with stderr redirected: map
// creation logs its progress lines.
#include <benchmark/benchmark.h>

#include <vector>

#include "objects/base_object.h"
#include "sample_object_world.h"
#include "world/display_link.h"
#include "world/gamestate.h"

namespace {

constexpr int kObjects = 2000;
constexpr int kFrames = 100;

// A view over the whole map and one box for every sprite.
struct WholeMapView final : DisplayLink {
    DisplayView GetView() override { return DisplayView{0, 0, 256 * 21, 256 * 12, 0}; }
    bool GetSpriteBox(int32_t, int32_t box[4]) override
    {
        box[0] = -12, box[1] = -40, box[2] = 12, box[3] = 2;
        return true;
    }
    bool MarkDirtyRect(int32_t, int32_t, int32_t, int32_t, bool) override { return true; }
};

// Installs the view for as long as the world lives (declared before it, so
// the world goes first).
struct ViewInstalled {
    explicit ViewInstalled(DisplayLink* view) { SetDisplayLink(view); }
    ~ViewInstalled() { SetDisplayLink(nullptr); }
};

struct World {
    WholeMapView view;
    ViewInstalled installed{&view};
    SampleObjectWorld sample;
    std::vector<BaseObject*>& objects = sample.objects;
    std::unique_ptr<Gamestate>& state = sample.state;

    bool Build() { return sample.Build(kObjects, {0, 1, 3, 15, 16, 40, 0, 4}); }
};

void UpdateDisplay(benchmark::State& bench)
{
    World world;
    if (!world.Build()) return bench.SkipWithError("world not built");
    for (auto _ : bench) {
        for (int f = 0; f < kFrames; ++f) {
            world.state->animStep += 4;
            world.state->stillAnimStep = world.state->animStep;
            for (BaseObject* o : world.objects) benchmark::DoNotOptimize(o->UpdateDisplay());
        }
    }
}
BENCHMARK(UpdateDisplay)->Name("ObjectDisplay/UpdateDisplay")->Unit(benchmark::kMillisecond);

void ScreenPositionsOnly(benchmark::State& bench)
{
    World world;
    if (!world.Build()) return bench.SkipWithError("world not built");
    for (auto _ : bench) {
        for (int f = 0; f < kFrames; ++f) {
            const DisplayView view = GetDisplayLink().GetView();
            for (BaseObject* o : world.objects) {
                const WorldPos& p = o->Anchor;
                o->ScreenPos[0] = (p.x >> 10) - view.originX;
                o->ScreenPos[1] = (p.y >> 11) - (p.z >> 10) - view.originY;
                benchmark::DoNotOptimize(o->ScreenPos);
            }
        }
    }
}
BENCHMARK(ScreenPositionsOnly)->Name("ObjectDisplay/ScreenPositionsOnly")->Unit(benchmark::kMillisecond);

}  // namespace
