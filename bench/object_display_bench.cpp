// The display update of 2,000 objects in view over 100 frames (four frames
// a tick), against a plain loop in the same run that computes only their
// screen positions. The ratio is ObjectDisplay/UpdateDisplay over
// ObjectDisplay/ScreenPositionsOnly. Run with stderr redirected: map
// creation logs its progress lines.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/map_hooks.h"
#include "objects/base_object.h"
#include "objects/object_lifecycle.h"
#include "objects/object_type_table.h"
#include "world/display_link.h"
#include "world/gamestate.h"
#include "world/object_list.h"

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

struct World {
    WholeMapView view;
    std::unique_ptr<ObjectTypeTable> types;
    std::unique_ptr<Gamestate> state;
    std::unique_ptr<HexMap> map;
    std::vector<BaseObject*> objects;

    bool Build()
    {
        SetHexMapHooks(HexMapHooks{});
        SetDisplayLink(&view);
        types = std::make_unique<ObjectTypeTable>();
        SetObjectTypeTable(types.get());
        state = std::make_unique<Gamestate>();
        SetGamestate(state.get());
        state->Create();
        map = std::make_unique<HexMap>();
        if (!map->Create(3)) return false;
        ResetObjectIds();
        const int kinds[] = {0, 1, 3, 15, 16, 40, 0, 4};
        uint32_t seed = 12345;
        for (int attempt = 0; int(objects.size()) < kObjects && attempt < kObjects * 4; ++attempt) {
            seed = seed * 1103515245u + 12345u;
            const int col = 2 + int((seed >> 8) % 252u), row = 2 + int((seed >> 20) % 252u);
            if (BaseObject* o = state->CreateObject(kinds[attempt % 8], 1 + attempt % 2,
                                                    HexToWorld(HexPos(col, row, 0)), false))
                objects.push_back(o);
        }
        return int(objects.size()) == kObjects;
    }

    ~World()
    {
        state.reset();
        SetGamestate(nullptr);
        map.reset();
        SetObjectTypeTable(nullptr);
        SetDisplayLink(nullptr);
    }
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
