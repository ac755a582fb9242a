// The cursor choice beside what every pointer move costs anyway: 200 own
// units selected among 2,000 objects, the pointer over open ground in the
// world view, against picking the object and the hex at the same point.
// Then the cursor of a frame with the pointer held still over the crowd,
// which every frame chooses.
// Run with stderr redirected: map creation logs its progress lines.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "app/main_window.h"
#include "audio/sound_manager.h"
#include "map/hex_map.h"
#include "map/map_hooks.h"
#include "map/terrain_type_table.h"
#include "net/command_sender.h"
#include "objects/object_type_table.h"
#include "render/display_manager.h"
#include "ui/mouse_cursor.h"
#include "ui/toolkit/panel_manager.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/test_objects.h"

namespace {

constexpr int kObjects = 2000, kSelectedEvery = 10;
constexpr int32_t kPointerX = 400, kPointerY = 300;

class Unit : public ListedObject {
public:
    bool IsSelected() override { return selected; }
    bool CanBeSelected(bool, bool) override { return true; }
    bool selected = false;
};

// 2,000 objects of players 1 and 2 spread over the world view on explored
// ground; every tenth, all of player 1, selected.
struct CursorWorld {
    ObjectTypeTable types;
    std::unique_ptr<Gamestate> gs;
    std::unique_ptr<HexMap> map;
    std::unique_ptr<DisplayManager> display;
    std::unique_ptr<SoundManager> sound;
    std::unique_ptr<PanelManager> panels;
    std::unique_ptr<MouseCursor> cursor;
    std::unique_ptr<MainWindow> window;
    CommandSender sender;

    CursorWorld()
    {
        SetHexMapHooks(HexMapHooks{});
        SetObjectTypeTable(&types);
        gs = std::make_unique<Gamestate>();
        SetGamestate(gs.get());
        gs->Create();
        gs->localPlayer = 1;
        gs->mode = kModeRunning;
        map = std::make_unique<HexMap>();
        map->Create(2);
        map->LoadTerrainTypes(0);
        for (int i = 0; i < map->GetHexCount(); ++i) map->GetCells()[i].SetExploredMask(0xff);
        display = std::make_unique<DisplayManager>(nullptr);
        sound = std::make_unique<SoundManager>();
        panels = std::make_unique<PanelManager>();
        cursor = std::make_unique<MouseCursor>();
        window = std::make_unique<MainWindow>();
        SetCommandSender(&sender);
        const int32_t perRow = 50;
        for (int i = 0; i < kObjects; ++i) {
            auto* o = new Unit;
            const int player = i % kSelectedEvery == 0 ? 1 : 2;
            o->Id = i + 1;
            o->DrawKey = i;
            o->owner = o->lastOwner = int8_t(player);
            o->commandable = true;
            o->selected = player == 1;
            o->HexPosition = HexPos(10 + i % 40, 10 + i / 40, 0);
            o->ScreenPos[0] = (i % perRow) * 9;
            o->ScreenPos[1] = (i / perRow) * 11;
            const int32_t box[4] = {0, 0, 6, 6};
            std::memcpy(o->SpriteBox, box, sizeof box);
            gs->drawList->Insert(o, true);
            gs->objectList->InsertSorted(o, 0);
            gs->GetPlayerList(player)->PushBack(o);
        }
        window->selectedCount = kObjects / kSelectedEvery;
        window->pointerX = kPointerX;
        window->pointerY = kPointerY;
    }
    ~CursorWorld()
    {
        SetCommandSender(nullptr);
        window.reset();
        cursor.reset();
        panels.reset();
        sound.reset();
        display.reset();
        gs.reset();
        SetGamestate(nullptr);
        map.reset();
        SetObjectTypeTable(nullptr);
        delete GetTerrainTypeTable();
    }
};

void BM_ChooseCursor(benchmark::State& state)
{
    CursorWorld world;
    const HexPos hex = world.window->ScreenToHex(kPointerX, kPointerY);
    BaseObject* under = world.window->PickObject(-1, -1, true, false);
    for (auto _ : state) world.window->ChooseCursor(hex, under);
    state.counters["shape"] = world.cursor->shape();
}
BENCHMARK(BM_ChooseCursor);

void BM_PickObjectAndHex(benchmark::State& state)
{
    CursorWorld world;
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.window->ScreenToHex(kPointerX, kPointerY));
        benchmark::DoNotOptimize(world.window->PickObject(-1, -1, true, false));
    }
}
BENCHMARK(BM_PickObjectAndHex);

// The cursor of one frame: the panel test, the picking and the choice.
void BM_FrameCursor(benchmark::State& state)
{
    CursorWorld world;
    for (auto _ : state) world.window->UpdateFrameCursor();
    state.counters["shape"] = world.cursor->shape();
}
BENCHMARK(BM_FrameCursor);

}  // namespace
