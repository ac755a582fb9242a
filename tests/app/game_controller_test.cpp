#include "app/game_controller.h"
#include "app/game_thread.h"
#include "app/program_entry.h"
#include "app/main_window.h"
#include "app/shell_services.h"
#include "audio/sound_environment.h"
#include "audio/sound_manager.h"
#include "fake_shell.h"
#include "objects/object_lifecycle.h"
#include "objects/object_type_table.h"
#include "platform/temp_dir.h"
#include "render/display_manager.h"
#include "ui/toolkit/panel_manager.h"

#include "console/console_switches.h"
#include "core/game_random.h"
#include "files/globals_block.h"
#include "files/saved_game.h"
#include "files/scenario_file.h"
#include "files/scenario_rules.h"
#include "map/hex_map.h"
#include "map/map_hooks.h"
#include "net/net_session.h"
#include "platform/file_io.h"
#include "sample_scenarios.h"
#include "world/gamestate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Sound on, so the volumes reach the sound manager; no device.
struct SoundOn : SoundEnvironment {
    int32_t GetSoundMode() const override { return 0; }
    platform::MixerOutput MixerOutputKind() const override { return platform::MixerOutput::Manual; }
};

class GameControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("EMBERFALL_CONFIG_DIR", dir.Path().c_str(), 1);
        SetSoundEnvironment(&soundOn);
        // The controller's type table keeps its definitions file in the
        // program folder: this test's own, not the one the tests run in.
        programDirBefore = ProgramDir;
        ProgramDir = dir.Path().string() + "/";
    }
    void TearDown() override
    {
        ProgramDir = programDirBefore;
        SetSoundEnvironment(nullptr);
        delete GetObjectTypeTable();
        SetObjectTypeTable(nullptr);
        EndGameRequested = 0;
    }

    TempDir dir;
    FakeShell shell;
    SoundOn soundOn;
    std::string programDirBefore;
};

}  // namespace

TEST_F(GameControllerTest, InitAppliesTheStoredSettingsAndCreatesTheTypeTable)
{
    SoundManager sound;
    GameController controller;
    ASSERT_EQ(GameController::Get(), &controller);
    EXPECT_TRUE(controller.Init());
    EXPECT_EQ(controller.speedIndex, 1);
    EXPECT_EQ(controller.GetGameSpeed(), 100);
    EXPECT_EQ(controller.smoothScroll, 1);
    EXPECT_EQ(controller.campaignTribe, 2);
    EXPECT_EQ(sound.GetMasterAttenuation(), 0);  // volume 90
    EXPECT_EQ(sound.GetMusicAttenuation(), 0);
    EXPECT_NE(GetObjectTypeTable(), nullptr);
}

TEST_F(GameControllerTest, GameSpeedIsClampedAndPicksTheIndex)
{
    GameController controller;
    controller.gameSpeeds[0] = 200;
    controller.gameSpeeds[1] = 30;
    controller.gameSpeeds[2] = 500;
    controller.SetGameSpeed(0, false);
    EXPECT_EQ(controller.GetGameSpeed(), 200);
    controller.SetGameSpeed(1, false);
    EXPECT_EQ(controller.GetGameSpeed(), 50);
    EXPECT_EQ(controller.speedIndex, 1);
    controller.SetGameSpeed(2, false);
    EXPECT_EQ(controller.GetGameSpeed(), 200);

    controller.SetScrollSpeed(100);
    EXPECT_EQ(controller.GetScrollSpeed(), 250);
    controller.SetScrollSpeed(5000);
    EXPECT_EQ(controller.GetScrollSpeed(), 1000);
    controller.SetPixelsPerScroll(1);
    EXPECT_EQ(controller.GetPixelsPerScroll(), 2);
    controller.SetPixelsPerScroll(51);
    EXPECT_EQ(controller.GetPixelsPerScroll(), 50);
}

TEST_F(GameControllerTest, VolumeMapsToTheAttenuationTable)
{
    const std::pair<int, int> table[] = {{0, 100}, {4, 100},  {5, 50},  {6, 45},  {7, 45},  {8, 40},
                                         {10, 40}, {11, 35},  {14, 35}, {15, 30}, {19, 30}, {20, 25},
                                         {26, 25}, {27, 20},  {35, 20}, {36, 15}, {47, 15}, {48, 10},
                                         {63, 10}, {64, 5},   {85, 5},  {86, 0},  {100, 0}};
    for (auto [volume, attenuation] : table) EXPECT_EQ(GameController::VolumeToAttenuation(volume), attenuation) << volume;

    SoundManager sound;
    GameController controller;
    controller.SetGameVolume(4);
    EXPECT_EQ(sound.GetMasterAttenuation(), 100);
    controller.SetGameVolume(101);  // out of range: nothing changes
    EXPECT_EQ(controller.GetGameVolume(), 4);
    EXPECT_EQ(sound.GetMasterAttenuation(), 100);
    controller.SetCdVolume(50, 1);
    EXPECT_EQ(sound.GetMusicAttenuation(), 10);
    EXPECT_EQ(controller.GetCdVolume(), 50);
}

TEST_F(GameControllerTest, EffectsLevelSetsTerrainDetailAndClearsTheCacheWithADisplay)
{
    GameController controller;
    controller.SetEffectsLevel(1, false);
    EXPECT_EQ(TerrainDetailThreshold, 40000);
    EXPECT_EQ(TerrainDetailMode, 0);
    controller.SetEffectsLevel(3, false);
    EXPECT_EQ(TerrainDetailThreshold, 0);
    EXPECT_EQ(TerrainDetailMode, 2);

    DisplayManager display(nullptr);
    controller.SetEffectsLevel(2, false);
    EXPECT_EQ(TerrainDetailThreshold, 2500);
    // A texture request leaves a cache entry behind, even with no tables.
    TempDir noTerrainData;
    display.Terrain().SetDataFolder(noTerrainData.Path());
    display.RebuildTerrainTables();
    TileTextureKey key;
    (void)display.Terrain().GetTileTexture(key, 0, display.Terrain().OffsetRow(0, 0), display.Terrain().HeightRow(0, 0));
    ASSERT_EQ(display.Terrain().CachedEntries(), 1);
    RedrawAll = 0;
    controller.SetEffectsLevel(2, false);  // unchanged, not forced: nothing
    EXPECT_EQ(display.Terrain().CachedEntries(), 1);
    EXPECT_EQ(RedrawAll, 0);
    controller.SetEffectsLevel(2, true);
    EXPECT_EQ(display.Terrain().CachedEntries(), 0);
    EXPECT_EQ(RedrawAll, 1);
    EXPECT_EQ(controller.GetEffectsLevel(), 2);
}

TEST_F(GameControllerTest, EndGameCarriesOutThePendingAction)
{
    struct Case {
        int32_t action;
        int32_t mission;
        uint8_t flow;
        int32_t missionAfter;
        bool endRequestedAfter;
        size_t startedGames;
        // The game was started from the scenario chooser.
        bool chosen = false;
    };
    const Case cases[] = {
        {PENDING_MAIN_MENU, 3, FLOW_MAIN_MENU, 3, false, 0},
        {PENDING_NEXT_MISSION, 3, FLOW_BRIEFING, 4, false, 0},
        {PENDING_NEXT_MISSION, 10, FLOW_VICTORY_MOVIE, 11, false, 0},
        {PENDING_DEFEAT_MOVIE, 3, FLOW_DEFEAT_MOVIE, 3, false, 0},
        {PENDING_RESTART, 2, FLOW_BRIEFING, 2, false, 0},
        {PENDING_RESTART, -1, FLOW_START_GAME, -1, false, 1},
        // A campaign mission's file started from the chooser restarts as it
        // started: no briefing (and so no help).
        {PENDING_RESTART, 1, FLOW_START_GAME, 1, false, 1, true},
        // Loading fails until scenario files exist: the next pass returns to the menu.
        {PENDING_LOAD_SCENARIO, 3, FLOW_START_GAME, 3, true, 0},
        {PENDING_LOAD_SAVED_GAME, 3, FLOW_START_GAME, 3, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        FakeShell fake;
        fake.worldExists = true;
        MainWindow mainWindow;
        PanelManager panels;
        GameController controller;
        GameController::RequestEndGame(c.action);
        controller.mission = c.mission;
        controller.scenarioChosen = c.chosen;
        controller.startScenario = "myscenario.scn";
        controller.pendingName = "saved.sav";
        controller.researchUnavailableA = 1;
        DebugDisplayLevel = 7;
        TakeNextObjectId();
        TakeNextObjectId();
        EXPECT_TRUE(controller.EndGame());
        EXPECT_EQ(GameController::PendingAction(), PENDING_MAIN_MENU);
        EXPECT_EQ(mainWindow.flowState, c.flow);
        EXPECT_EQ(mainWindow.flowStateChanged, 1);
        EXPECT_EQ(controller.mission, c.missionAfter);
        EXPECT_EQ(EndGameRequested != 0, c.endRequestedAfter);
        EXPECT_EQ(controller.researchUnavailableA, 0);
        EXPECT_EQ(DebugDisplayLevel, 0u);  // the debug overlay is switched off
        EXPECT_EQ(PeekNextObjectId(), 1);
        EXPECT_EQ(fake.worldDestroyed, 1);
        EXPECT_EQ(fake.disconnects, 1);
        ASSERT_EQ(fake.startedScenarios.size(), c.startedGames);
        if (c.startedGames) {
            EXPECT_EQ(fake.startedScenarios[0], "myscenario.scn");
            EXPECT_NE(panels.FindPanel(PANEL_LOADING), nullptr);
        }
        EndGameRequested = 0;
    }
}

// One value carries an end-of-game request with its action: a request made
// while another end of game runs is carried out once and whole, by this end
// when it came before the request was taken, by the next pass's end when it
// came after; never carried out here and then undone by a second end of
// game to the main menu.
TEST_F(GameControllerTest, ARequestMadeDuringAnEndOfGameIsCarriedOutOnceAndWhole)
{
    const struct {
        const char* when;
        bool duringTeardown;
        int32_t flowNow;
        bool leftForNextPass;
    } cases[] = {
        {"while the world is torn down", true, FLOW_DEFEAT_MOVIE, false},
        {"while the restart starts its scenario", false, FLOW_START_GAME, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        FakeShell fake;
        fake.worldExists = true;
        MainWindow mainWindow;
        PanelManager panels;
        GameController controller;
        controller.mission = -1;
        controller.startScenario = "again.scn";
        auto request = [] { GameController::RequestEndGame(PENDING_DEFEAT_MOVIE); };
        if (c.duringTeardown) fake.onDestroyWorld = request;
        else fake.onStartGame = request;
        GameController::RequestEndGame(PENDING_RESTART);
        EXPECT_TRUE(controller.EndGame());
        EXPECT_EQ(mainWindow.flowState, c.flowNow);
        EXPECT_EQ(fake.startedScenarios.size(), c.duringTeardown ? 0u : 1u);
        EXPECT_EQ(EndGameRequested != 0, c.leftForNextPass);
        fake.onDestroyWorld = fake.onStartGame = nullptr;
        if (c.leftForNextPass) {
            EXPECT_EQ(GameController::PendingAction(), PENDING_DEFEAT_MOVIE);
            EXPECT_TRUE(controller.EndGame());
            EXPECT_EQ(mainWindow.flowState, FLOW_DEFEAT_MOVIE);
        }
        EXPECT_EQ(EndGameRequested, 0) << "a second end of game would undo the first";
        EXPECT_EQ(fake.startedScenarios.size(), c.duringTeardown ? 0u : 1u);
    }
}

// Restarting a single scenario goes through the program's own start of a
// single-machine game, which queues the scenario as the next pending load:
// the end of this game must leave that load in place, not send the player
// to the main menu.
TEST_F(GameControllerTest, RestartOfAScenarioLeavesItsLoadPending)
{
    SetShellServices(nullptr);  // the program's services, not the recording fake
    MainWindow mainWindow;
    PanelManager panels;
    GameController controller;
    GameController::RequestEndGame(PENDING_RESTART);
    controller.mission = -1;
    controller.startScenario = "small_valley";
    EXPECT_TRUE(controller.EndGame());
    EXPECT_EQ(GameController::PendingAction(), PENDING_LOAD_SCENARIO);
    EXPECT_EQ(controller.pendingName, "small_valley");
    EXPECT_NE(EndGameRequested, 0) << "the next pass of the main loop loads it";
    EXPECT_EQ(mainWindow.flowState, FLOW_START_GAME);
    EXPECT_NE(panels.FindPanel(PANEL_LOADING), nullptr);

    // A campaign mission is briefed again, and the briefing starts it.
    GameController::RequestEndGame(PENDING_RESTART);
    controller.mission = 2;
    EXPECT_TRUE(controller.EndGame());
    EXPECT_EQ(mainWindow.flowState, FLOW_BRIEFING);
    EXPECT_EQ(GameController::PendingAction(), PENDING_MAIN_MENU);
    EXPECT_EQ(EndGameRequested, 0);
    SetShellServices(&shell);
}

TEST_F(GameControllerTest, ConsoleAccessorsKeepTitleLengthAndRulesBits)
{
    GameController controller;

    const std::string longTitle(600, 't');
    const struct { const char* text; size_t length; } titles[] = {
        {"Valley", 6}, {longTitle.c_str(), 520}, {longTitle.c_str() + 79, 520}, {longTitle.c_str() + 81, 519},
        {"", 0}, {nullptr, 0},
    };
    for (auto t : titles) {
        controller.SetTitle(t.text);
        EXPECT_EQ(controller.title.size(), t.length);
    }

    // Each switch touches its own bit of the rules flags only.
    controller.rules.victory.flags = 0xf0;
    const struct { void (GameController::*set)(bool); bool on; uint32_t flags; bool quest, magicOnly; } steps[] = {
        {&GameController::SetQuest, true, 0xf1, true, false},
        {&GameController::SetMagicOnly, true, 0xf3, true, true},
        {&GameController::SetQuest, false, 0xf2, false, true},
        {&GameController::SetMagicOnly, false, 0xf0, false, false},
    };
    for (auto s : steps) {
        (controller.*s.set)(s.on);
        EXPECT_EQ(controller.rules.victory.flags, s.flags);
        EXPECT_EQ(controller.IsQuest(), s.quest);
        EXPECT_EQ(controller.IsMagicOnly(), s.magicOnly);
    }
}

// A saved game cut short (as a copy that stopped part way): the box that says
// so names the file by its name alone and gives the reader's reason, without
// the lines the reader logs as it builds and takes down the world, so that it
// stays a few lines long.
TEST_F(GameControllerTest, ACutSavedGameIsRefusedWithTheReadersReasonAlone)
{
    GameController controller;
    ASSERT_TRUE(controller.Init());
    const HexMapHooks hooksBefore = GetHexMapHooks();
    InstallGamestateMapHooks();
    BuildGameRandomTable();
    const std::filesystem::path scenarios = dir.Path() / "scenario";
    ASSERT_TRUE(WriteSampleScenarios(scenarios));
    std::string scenario;
    ASSERT_TRUE(platform::ReadWholeFile(scenarios / SampleScenarioNames().front(), scenario));
    GameFileState state;
    ASSERT_TRUE(ReadScenarioBytes(reinterpret_cast<const uint8_t*>(scenario.data()), scenario.size(),
                                  SampleScenarioNames().front(), ScenarioReadOptions{}, state));
    std::vector<uint8_t> saved;
    ASSERT_TRUE(BuildSavedGameBytes(state, GlobalsBlock{}, saved));
    DiscardLoadedWorld();

    const std::filesystem::path cut = dir.Path() / "Cut2.sav";
    dir.Write("Cut2.sav", std::string(saved.begin(), saved.begin() + std::ptrdiff_t(saved.size() / 2)));
    EXPECT_FALSE(controller.ReadSavedGame(cut.string().c_str(), 0));
    EXPECT_EQ(GetHexMap(), nullptr);
    const std::string& text = controller.loadFailure;
    EXPECT_EQ(text.rfind("The saved game Cut2.sav cannot be loaded.\n", 0), 0u) << text;
    EXPECT_EQ(text.find(dir.Path().string()), std::string::npos) << text;
    EXPECT_EQ(text.find("..."), std::string::npos) << text;
    EXPECT_EQ(text.find("Loading"), std::string::npos) << text;
    const auto lines = std::count(text.begin(), text.end(), '\n') + 1;
    EXPECT_GE(lines, 2) << text;
    EXPECT_LE(lines, 4) << text;
    // What the scenario's read left for the tests after this one.
    DiscardLoadedWorld();
    ResetObjectIds();
    GetScenarioRules().Reset();
    GetScenarioRules().victory = VictoryRule{};
    SetHexMapHooks(hooksBefore);
}

// A network game plays at the level its session gives, but the player's own
// level is what the settings keep and what comes back once the session ends;
// a level the player chooses meanwhile stands.
TEST_F(GameControllerTest, ASessionsEffectsLevelLeavesThePlayersOwnLevel)
{
    GameController controller;
    controller.ChooseEffectsLevel(3);
    NetSessionHost* host = ShellSessionHost();
    ASSERT_NE(host, nullptr);
    NetSession session(host);

    host->AdoptEffectsLevel(1);
    host->AdoptEffectsLevel(1);  // every update of the table adopts it again
    EXPECT_EQ(controller.GetEffectsLevel(), 1);
    EXPECT_EQ(TerrainDetailMode, 0);
    controller.WriteUserSettings();
    session.Reset(false);
    EXPECT_EQ(controller.GetEffectsLevel(), 3);
    EXPECT_EQ(TerrainDetailMode, 2);
    controller.ChooseEffectsLevel(2);
    controller.ReadUserSettings(false);
    EXPECT_EQ(controller.GetEffectsLevel(), 3) << "the settings kept the session's level";

    host->AdoptEffectsLevel(1);
    controller.ChooseEffectsLevel(2);
    session.Reset(false);
    EXPECT_EQ(controller.GetEffectsLevel(), 2);
}
