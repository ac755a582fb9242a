// One world frame of the sample world while the view scrolls by 8 pixels:
// the scroll's copies, the terrain strip redraw, the composition of the
// dirty cells with the queued sprites, the overlays and the present (the
// picture converted for the window included), beside a bare memcpy of one
// 640 x 480 16-bit frame in the same run.
#include <benchmark/benchmark.h>

#include "sample_art.h"
#include "sample_terrain.h"
#include "sample_world.h"

#include "app/game_controller.h"
#include "app/shell_services.h"
#include "map/hex_map.h"
#include "map/terrain_type_table.h"
#include "objects/base_object.h"
#include "objects/object_lifecycle.h"
#include "world/object_factory.h"
#include "objects/object_type_table.h"
#include "platform/temp_dir.h"
#include "render/colour_tables.h"
#include "render/display_manager.h"
#include "render/sprite_manager.h"
#include "world/gamestate.h"
#include "world/display_link.h"
#include "world/object_list.h"
#include "world/world_tick.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

// The screen: presents go nowhere.
class NullScreen final : public DisplayDevice {
public:
    bool SetMode(bool, int32_t depth, platform::PixelFormat& format) override
    {
        format = depth == 8 ? platform::PixelFormat::Indexed8 : platform::PixelFormat::Rgb565;
        return true;
    }
    void Present(const uint32_t*) override {}
};

// Asks for the terrain redraw whenever the view moves, as the main window does.
class ScrollingHost final : public DisplayHost {
public:
    bool WindowExists() override { return true; }
    void SetFullRedraw() override { redraw = true; }
    bool IsFullRedraw() override { return redraw; }
    void ClearFullRedraw() override { redraw = false; }
    bool redraw = true;
};

struct WorldScene {
    TempDir dir;
    std::unique_ptr<ObjectTypeTable> types = std::make_unique<ObjectTypeTable>();
    std::unique_ptr<Gamestate> gs = std::make_unique<Gamestate>();
    HexMap map;
    ColourTables colours;
    SpriteManager sprites;
    NullScreen screen;
    ScrollingHost host;
    std::unique_ptr<DisplayManager> display;
    bool ok = false;

    WorldScene()
    {
        SetObjectTypeTable(types.get());
        SetGamestate(gs.get());
        gs->Create();
        // A game on a 16-bit display uses the 16-bit art set's records.
        types->SetDefaults();
        types->RunSetups(false, false);
        GetObjectFactoryHooks() = ObjectFactoryHooks{};
        GetWorldTickHooks() = WorldTickHooks{};
        if (!WriteSampleTerrain(dir.Path()) || !WriteSampleArt(dir.Path()) || !map.Create(2)) return;
        // Camps big enough, and animals enough, for some 500 objects.
        const SampleWorld world{2,
                                {{40, 40, 18, 60}, {90, 30, 14, 90}, {100, 100, 20, 40}},
                                {64, 80, 9, 0},
                                {{1, 2, 30, 96, 20}, {2, 1, 96, 60, 20}, {3, 3, 50, 20, 20}},
                                14,
                                355};
        if (!BuildSampleWorld(*gs, map, world)) return;
        gs->localPlayer = 1;
        for (int32_t r = 0; r < map.height; ++r)
            for (int32_t c = 0; c < map.width; ++c) map.GetCell(c, r)->SetExploredMask(0xFF);
        map.RefreshLocalFog();
        colours.SetDataFolder(dir.Path());
        sprites.SetProgramDirectory(dir.Path());
        SetDisplayHost(&host);
        // The objects take their place on screen and their boxes from the
        // display, as in the game.
        InstallShellDisplayLink();
        for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o)) o->UpdateBoundingBox();
        gs->animStep = gs->stillAnimStep = 1;
        display = std::make_unique<DisplayManager>(nullptr);
        display->Terrain().SetDataFolder(dir.Path());
        display->SetDevice(&screen);
        if (!display->SetDisplayMode(false, 16)) return;
        display->ResetScrollLimits();
        display->SetViewOrigin(30 * 21 - 160, 96 * 12 - 200);
        Frame();
        ok = true;
    }
    ~WorldScene()
    {
        display.reset();
        SetDisplayHost(nullptr);
        SetDisplayLink(nullptr);
        RedrawAll = 0;
        gs.reset();
        SetGamestate(nullptr);
        SetObjectTypeTable(nullptr);
        delete GetTerrainTypeTable();
    }
    void Frame()
    {
        display->ComputeVisibleHexes();
        display->Update();
        display->RenderFrame();
    }
};

void BM_WorldFrameScrolling8(benchmark::State& st)
{
    WorldScene scene;
    if (!scene.ok) {
        st.SkipWithError("the sample world could not be set up");
        return;
    }
    int32_t step = 8;
    for (auto _ : st) {
        // A smooth-scroll frame between two ticks: the objects move with the
        // view and keep their pictures.
        scene.display->ScrollBy(step, 0);
        scene.gs->scrollingFrame = 1;
        ++scene.gs->rerenderCount;
        scene.Frame();
        scene.gs->scrollingFrame = 0;
        step = -step;
    }
    st.counters["objects"] = double(scene.gs->drawList->Count());
    int32_t shown = 0;
    for (BaseObject* o = scene.gs->objectList->Next(nullptr); o; o = scene.gs->objectList->Next(o))
        shown += o->ScreenRect[2] > 0 && o->ScreenRect[0] < 448 && o->ScreenRect[3] > 0 && o->ScreenRect[1] < 448;
    st.counters["in_view"] = double(shown);
}
BENCHMARK(BM_WorldFrameScrolling8)->Unit(benchmark::kMicrosecond);

void BM_MemcpyFrame640x480(benchmark::State& st)
{
    std::vector<uint16_t> from(640 * 480, 3), to(640 * 480, 0);
    for (auto _ : st) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(uint16_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyFrame640x480)->Unit(benchmark::kMicrosecond);

}  // namespace
