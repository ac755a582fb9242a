// The main menu, the quit dialog, the scenario chooser and the lobby drawn headless with the sample art into
// a 16-bit screen, compared pixel by pixel with the reference pictures in
// tests/data/screens. To renew them after a deliberate change of the screens
// or the sample art, run the test once with EMBERFALL_RENEW_SCREENS=1:
//   EMBERFALL_RENEW_SCREENS=1 build/test/tests/test_ui --gtest_filter='ScreenReference*'
// The pictures are 640 x 480 words of 5-6-5, stored as runs: (u16 count,
// u16 word) pairs, little-endian.
#include "fake_net_session.h"
#include "fake_screen_services.h"
#include "reference_pictures.h"

#include "platform/temp_dir.h"
#include "render/colour_tables.h"
#include "render/display_manager.h"
#include "render/display_surface.h"
#include "render/sprite_manager.h"
#include "sample_art.h"
#include "sample_scenarios.h"
#include "support/display_palette.h"
#include "ui/screens/confirm_dialog.h"
#include "ui/screens/internet_games_screen.h"
#include "ui/screens/lobby_screen.h"
#include "ui/screens/main_menu_screen.h"
#include "ui/screens/save_load_screen.h"
#include "ui/screens/screen_frame.h"
#include "ui/toolkit/panel_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace {

class ScreenReferenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WriteSampleArt(dir.Path()));
        sprites = std::make_unique<SpriteManager>();
        sprites->SetProgramDirectory(dir.Path());
        ASSERT_TRUE(display.SetDisplayMode(false, 16));
        ASSERT_TRUE(surface.Create(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT, DDSCAPS_OFFSCREENPLAIN,
                                   kPictureWidth, kPictureHeight, platform::PixelFormat::Rgb565));
        panels = std::make_unique<PanelManager>();
    }
    void TearDown() override { panels.reset(); }

    // Draws every open panel into a cleared screen and returns its words.
    std::vector<uint16_t> Render()
    {
        std::vector<uint16_t> words(size_t(kPictureWidth) * kPictureHeight);
        if (!surface.Lock()) return words;
        std::memset(surface.GetPixels(), 0, words.size() * 2);
        panels->DrawAll(&surface);
        for (int32_t y = 0; y < kPictureHeight; ++y)
            std::memcpy(&words[size_t(y) * kPictureWidth],
                        surface.GetPixels() + size_t(y) * size_t(surface.GetStride()) * 2, size_t(kPictureWidth) * 2);
        surface.Unlock();
        return words;
    }

    TerrainTextureChoiceGuard textures;
    TempDir dir;
    FakeScreenServices screens;
    ColourTables colours;
    DisplayManager display{nullptr};
    std::unique_ptr<SpriteManager> sprites;
    DisplaySurface surface;
    std::unique_ptr<PanelManager> panels;
};

}  // namespace

TEST_F(ScreenReferenceTest, TheMenuAndTheQuitDialogLookAsRecorded)
{
    ASSERT_NE(panels->OpenPanel(PANEL_MAIN_MENU), nullptr);
    const std::vector<uint16_t> menu = Render();
    // Something of the art was drawn.
    EXPECT_GT(std::count_if(menu.begin(), menu.end(), [](uint16_t w) { return w != 0; }), 10000);
    CompareWithReference(menu, "main_menu.runs");

    auto* dialog = dynamic_cast<ConfirmDialog*>(
        panels->OpenPanel(PANEL_CONFIRM, &kCentredDialogRect, screens.Text(472).c_str()));
    ASSERT_NE(dialog, nullptr);
    CompareWithReference(Render(), "quit_dialog.runs");
}

TEST_F(ScreenReferenceTest, TheChooserShowsASampleScenarioWithItsPreview)
{
    ASSERT_TRUE(WriteSampleScenarios(dir.Path() / "Scenario"));
    screens.programFolder = dir.Path().string() + "/";
    auto* chooser = dynamic_cast<SaveLoadScreen*>(panels->OpenPanel(PANEL_START_SCENARIO, &kCentredDialogRect));
    ASSERT_NE(chooser, nullptr);
    ASSERT_GE(chooser->list->GetCount(), 1);
    chooser->list->SetSelection(0);
    chooser->OnSelectionChanged();
    ASSERT_FALSE(chooser->preview->fileName.empty());
    // The thumbnail shows something of the sample map.
    EXPECT_GT(std::count_if(chooser->preview->picture.begin(), chooser->preview->picture.end(),
                            [](uint16_t w) { return w != 0; }),
              1000);
    CompareWithReference(Render(), "scenario_chooser.runs");
}

TEST_F(ScreenReferenceTest, TheInternetGameListShowsAGamesDetails)
{
    FakeNetSession net;
    net.kind = 0;
    net.listRunning = true;
    listserver::ServerEntry& server = net.servers.AddServer(4);
    std::snprintf(server.name, sizeof server.name, "Emberfall Cave Server");
    std::snprintf(server.message, sizeof server.message, "Welcome, hunters");
    net.servers.selectedKey = 4;
    const char* names[] = {"Mammoth Hunt", "Tar Pit Brawl", "Two Rivers"};
    for (uint32_t key = 1; key <= 3; ++key) {
        listserver::GameEntry& game = net.games.AddGame(key);
        std::snprintf(game.name, sizeof game.name, "%s", names[key - 1]);
        std::snprintf(game.scenarioName, sizeof game.scenarioName, "mplay2ab.scn");
        game.players = uint8_t(key);
        game.maxPlayers = 4;
        game.flags = uint8_t(0x3f & ~(1u << key));
    }
    screens.texts[423] = "%s: %u of %u players";
    auto* list = dynamic_cast<InternetGamesScreen*>(panels->OpenPanel(PANEL_INTERNET_GAMES));
    ASSERT_NE(list, nullptr);
    net.games.state = listserver::kIdle;
    net.listChanged = true;
    list->UpdateDetails();
    list->list.SetSelection(1);
    list->UpdateDetails();
    ASSERT_EQ(list->buttons[InternetGamesScreen::FIELD_GAME].GetText(), "Tar Pit Brawl");
    Render();
    CompareWithReference(Render(), "internet_games.runs");
}

TEST_F(ScreenReferenceTest, TheLobbyWithTwoPlayersAndAComputerPlayerLooksAsRecorded)
{
    FakeNetSession net;
    net.hosting = true;
    net.kind = 4;
    net.directConnection = 1;
    net.address = {127, 0, 0, 1};
    SessionSlotTable& table = net.slots;
    table.maxClients = 4;
    table.updated = 1;
    auto seat = [&](int slot, uint32_t id, const char* name, int32_t race, int32_t religion, const char* text) {
        PlayerSlot& s = table.slots[size_t(slot)];
        s.playerId = id;
        s.name = name;
        s.race = race;
        s.religion = religion;
        s.slotNumber = slot;
        s.text = text;
    };
    seat(1, 0x101, "Hostess", 2, 2, "Ready when you are");
    table.slots[1].host = 1;
    seat(2, 0x102, "Guest", 1, 0, "Ready");
    seat(3, kNoPlayer, "", 3, 1, "");
    table.slots[3].computer = 1;
    auto* lobby = dynamic_cast<LobbyScreen*>(panels->OpenPanel(PANEL_LOBBY));
    ASSERT_NE(lobby, nullptr);
    const std::vector<uint16_t> picture = Render();
    EXPECT_EQ(lobby->names[3].GetText(), "T450");
    EXPECT_FALSE(lobby->buttons[LobbyScreen::ACTION_START].greyed);
    EXPECT_GT(std::count_if(picture.begin(), picture.end(), [](uint16_t w) { return w != 0; }), 10000);
    CompareWithReference(picture, "lobby.runs");
}

TEST(ScreenReferenceRuns, RunsRoundTripAndRefuseOverlongFiles)
{
    std::vector<uint16_t> words(size_t(kPictureWidth) * kPictureHeight, 0x1234);
    words[5] = 7;
    EXPECT_EQ(DecodeRuns(EncodeRuns(words)), words);
    std::vector<uint8_t> bytes = EncodeRuns(words);
    bytes.insert(bytes.end(), {1, 0, 0, 0});
    EXPECT_TRUE(DecodeRuns(bytes).empty());
}
