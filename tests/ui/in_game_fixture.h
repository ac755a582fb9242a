// The in-game panels (side bar, minimap, message log, hint dialog) over the
// side-bar pages' fixture world, with a map, a display on a fake screen and
// in-game services that record what the panels ask of the main window.
#pragma once

#include "side_bar_fixture.h"

#include "map/hex_map.h"
#include "map/map_hooks.h"
#include "map/terrain_type_table.h"
#include "render/display_fixture.h"
#include "ui/hint_panel.h"
#include "ui/in_game/in_game_services.h"
#include "ui/in_game/message_log_panel.h"
#include "ui/in_game/minimap_panel.h"
#include "ui/side_bar/side_bar.h"

#include <functional>
#include <string>
#include <vector>

// Questions are answered from the public fields, which a test sets directly, and requests are
// written to `log` in the order they arrive. The object installs itself as the global services
// while it lives, so only one should exist at a time.
class FakeInGameServices : public InGameServices {
public:
    FakeInGameServices() { SetInGameServices(this); }
    ~FakeInGameServices() override { SetInGameServices(nullptr); }

    bool MainWindowExists() override { return true; }
    bool CentreViewOnHexAt(int32_t column, int32_t row) override
    {
        log.push_back("centre " + std::to_string(column) + "," + std::to_string(row));
        return true;
    }
    void ClearPlacementMode() override { log.push_back("placement off"); }
    bool TimedHintsOn() override { return timedHints; }
    void SetTimedHints(bool on) override { timedHints = on; }
    bool ControllerExists() override { return controller; }
    MessageLogSettings MessageSettings() override { return settings; }
    int32_t GameSpeedIndex() override { return speedIndex; }
    bool SendMoveOrder(BaseObject* object, int32_t column, int32_t row) override
    {
        // The object is read here, so it must not be null. Object 7 sent to column 3, row 4 logs
        // "move 7 to 3,4".
        log.push_back("move " + std::to_string(object->Id) + " to " + std::to_string(column) + "," +
                      std::to_string(row));
        return true;
    }
    bool SingleMachine() override { return singleMachine; }
    bool WorldHeldAfterNetworkGame() override { return worldHeld; }
    uint32_t Now() override { return now; }

    bool controller = true, singleMachine = true, timedHints = true, worldHeld = false;
    MessageLogSettings settings;
    int32_t speedIndex = 1;
    // The clock stands still until a test moves it.
    uint32_t now = 1000;
    std::vector<std::string> log;
};

class InGameTest : public SideBarPageTest {
protected:
    InGameTest()
    {
        // Frame sizes are registered before any panel opens, since panels take their layout from
        // them.
        art.AddFrame(kSideBarArt, 0, 176, 480);
        art.AddFrame(kSideBarArt, 3, 440, 16);
        for (int32_t frame = 0; frame < 6; ++frame) art.AddFrame(MessageLogPanel::kArrowArt, frame, 8, 8);
        for (int32_t frame = 0; frame < 10; ++frame) art.AddFrame(MessageLogPanel::kPlayerIconArt, frame, 16, 16);
        for (int32_t frame = 0; frame < 5; ++frame) art.AddFrame(MessageLogPanel::kKindIconArt, frame, 16, 16);
        art.AddFrame(EditBox::kBackArt, 0, 300, 16);
        for (int32_t frame = 8; frame <= 10; ++frame) art.AddFrame(HintPanel::kButtonArt, frame, 80, 20);
        art.AddFrame(HintPanel::kDialogArt, 1, 200, 150);
        art.AddFrame(HintPanel::kDialogArt, 2, 180, 150);
        art.AddFrame(HintPanel::kDialogArt, 3, 200, 100);
        art.AddFrame(HintPanel::kDialogArt, 4, 180, 100);
        // The display keeps pointers to `screen` and `host`, which are declared before it and so
        // are destroyed after it.
        display.SetDevice(&screen);
        SetDisplayHost(&host);
    }
    ~InGameTest() override
    {
        // Panels go first, while the map, the art and the services they may use still exist. The
        // terrain table goes after the map; deleting it is harmless if none was made.
        panels.CloseAllExcept(-1000);
        map.reset();
        SetDisplayHost(nullptr);
        delete GetTerrainTypeTable();
    }

    // A map of `sizeCode` (2: 128 cells a side ... 5: 1024) of flat, seen
    // grass at height 40.
    void MakeMap(int sizeCode)
    {
        // The old map and the global terrain table are dropped before the new map is built, so a
        // test can call this again with another size.
        map.reset();
        delete GetTerrainTypeTable();
        SetHexMapHooks(HexMapHooks{});
        map = std::make_unique<HexMap>();
        // A failure here leaves only this function; the calling test runs on unless it checks for
        // it.
        ASSERT_TRUE(map->Create(sizeCode));
        for (int32_t r = 0; r < map->height; ++r)
            for (int32_t c = 0; c < map->width; ++c) {
                // Column first, then row.
                HexCell& cell = *map->GetCell(c, r);
                cell.SetGround(ToUnderlying(GroundType::Grass));
                cell.SetHeight(40);
                cell.SetLiquid(LiquidType::None);
                cell.SetLiquidLevel(0);
                cell.SetLocalFog(31);
                cell.SetExploredMask(0xFF);
            }
    }
    // Sets a 16-bit mode (565 or 555) or the 8-bit one (8); with a game
    // this opens the side bar with its pages and minimap.
    bool SetMode(int kind)
    {
        // The format is chosen before the mode is set, so that the new mode finds it. Any kind but
        // 555 and 8 gives 16-bit 5-6-5.
        screen.format16 = kind == 555 ? platform::PixelFormat::Rgb555 : platform::PixelFormat::Rgb565;
        return display.SetDisplayMode(false, kind == 8 ? 8 : 16);
    }
    // Looked up at each call and not kept, because a mode change can open a new bar.
    SideBar* Bar() { return FindSideBar(); }

    FakeInGameServices inGame;
    TerrainTextureChoiceGuard textures;
    TempDir paletteDir;
    ColourTables colours;
    FakeScreen screen;
    RecordingHost host;
    DisplayManager display{nullptr};
    std::unique_ptr<HexMap> map;
};
