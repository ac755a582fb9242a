// The drag selection beside the least work of its kind: a box over the world
// view that catches a quarter of the local player's 2,000 units, against a
// plain loop that only tests each unit's screen box against the same box.
// Run with stderr redirected: map creation logs its progress lines.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "app/main_window.h"
#include "map/hex_map.h"
#include "map/map_hooks.h"
#include "map/terrain_type_table.h"
#include "objects/object_type_table.h"
#include "render/display_manager.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/test_objects.h"

namespace {

constexpr int kUnits = 2000;
constexpr int32_t kViewLeft = 176, kViewTop = 16, kViewSize = 448;

// A unit whose selected flag is a plain field.
class Unit : public ListedObject {
public:
    bool IsSelected() override { return selected; }
    void SetSelected(bool on, bool) override { selected = on; }
    bool selected = false;
};

// 2,000 own units spread evenly over the world view, on explored ground.
struct SelectionWorld {
    ObjectTypeTable types;
    std::unique_ptr<Gamestate> gs;
    std::unique_ptr<HexMap> map;
    std::unique_ptr<DisplayManager> display;
    std::unique_ptr<MainWindow> window;
    std::vector<Unit*> units;

    SelectionWorld()
    {
        SetHexMapHooks(HexMapHooks{});
        SetObjectTypeTable(&types);
        gs = std::make_unique<Gamestate>();
        SetGamestate(gs.get());
        gs->Create();
        gs->localPlayer = 1;
        map = std::make_unique<HexMap>();
        map->Create(2);
        for (int i = 0; i < map->GetHexCount(); ++i) map->GetCells()[i].SetExploredMask(0xff);
        display = std::make_unique<DisplayManager>(nullptr);
        window = std::make_unique<MainWindow>();
        // 50 columns 9 pixels apart, 40 rows 11 apart.
        const int32_t perRow = 50;
        for (int i = 0; i < kUnits; ++i) {
            auto* o = new Unit;
            o->Id = i + 1;
            o->DrawKey = i;
            o->owner = o->lastOwner = 1;
            o->commandable = true;
            o->HexPosition = HexPos(10 + i % 40, 10 + i / 40, 0);
            o->ScreenPos[0] = (i % perRow) * 9;
            o->ScreenPos[1] = (i / perRow) * 11;
            const int32_t box[4] = {0, 0, 6, 6};
            std::memcpy(o->SpriteBox, box, sizeof box);
            gs->drawList->Insert(o, true);
            gs->objectList->InsertSorted(o, 0);
            gs->GetPlayerList(1)->PushBack(o);
            units.push_back(o);
        }
        // The box covers the view's top-left quarter.
        window->pressX = kViewLeft;
        window->pressY = kViewTop;
    }
    ~SelectionWorld()
    {
        window.reset();
        display.reset();
        gs.reset();
        SetGamestate(nullptr);
        map.reset();
        SetObjectTypeTable(nullptr);
        delete GetTerrainTypeTable();
    }
};

constexpr int32_t kBoxRight = kViewLeft + kViewSize / 2, kBoxBottom = kViewTop + kViewSize / 2;

void BM_SelectInBox(benchmark::State& state)
{
    SelectionWorld world;
    for (auto _ : state) world.window->SelectInBox(kBoxRight, kBoxBottom, false);
    int caught = 0;
    for (Unit* u : world.units) caught += u->selected;
    state.counters["caught"] = caught;
}
BENCHMARK(BM_SelectInBox);

void BM_ScreenBoxLoop(benchmark::State& state)
{
    SelectionWorld world;
    const PlayerObjectList* list = world.gs->GetPlayerList(1);
    int caught = 0;
    for (auto _ : state) {
        caught = 0;
        for (BaseObject* o = list->Next(nullptr); o; o = list->Next(o))
            caught += world.window->ObjectInScreenRect(kViewLeft, kViewTop, kBoxRight, kBoxBottom, o);
        benchmark::DoNotOptimize(caught);
    }
    state.counters["caught"] = caught;
}
BENCHMARK(BM_ScreenBoxLoop);

}  // namespace
