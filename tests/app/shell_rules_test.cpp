// Rules of the shell that need no threads: the flow's mode-change mark and
// modal interruptions, the window's close, windowed mode, the order of a
// game's end, and the start-up choices of folders and art.
#include "app/game_controller.h"
#include "app/game_thread.h"
#include "app/main_window.h"
#include "app/program_entry.h"
#include "audio/sound_manager.h"
#include "core/settings_access.h"
#include "fake_shell.h"
#include "ui/fake_screen_services.h"
#include "objects/object_type_table.h"
#include "platform/temp_dir.h"
#include "render/colour_tables.h"
#include "render/display_manager.h"
#include "render/sprite_manager.h"
#include "ui/toolkit/panel_manager.h"

#include <gtest/gtest.h>

#include "support/display_palette.h"

#include <cstdlib>

namespace {

class ShellRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("EMBERFALL_CONFIG_DIR", dir.Path().c_str(), 1);
        ProgramDir = dir.Path().string() + "/";
        ProductKey = "Software\\Veldmark\\Emberfall";
        AviDir = ProgramDir + "avi/";
    }
    void TearDown() override
    {
        delete GetObjectTypeTable();
        SetObjectTypeTable(nullptr);
        EndGameRequested = 0;
        DesktopDepth = 16;
    }

    TempDir dir;
    FakeShell fake;
    FakeScreenServices screens;
};

}  // namespace

TEST_F(ShellRulesTest, TheFlowClearsTheModeChangeMarkButWaitsWhileTheDisplaySwitches)
{
    DisplayManager display{nullptr};
    SoundManager sound;
    PanelManager panels;
    MainWindow window;
    window.SetFlowState(FLOW_MAIN_MENU);
    display.modeChanged = 1;
    display.changingMode = 1;
    EXPECT_TRUE(window.StepGameFlow());
    EXPECT_EQ(display.changingMode, 1);  // switching: the flow waits
    EXPECT_EQ(display.modeChanged, 1);
    EXPECT_EQ(panels.FindPanel(PANEL_MAIN_MENU), nullptr);
    display.changingMode = 0;
    EXPECT_TRUE(window.StepGameFlow());
    EXPECT_EQ(display.modeChanged, 0);
    EXPECT_NE(panels.FindPanel(PANEL_MAIN_MENU), nullptr);
}

TEST_F(ShellRulesTest, AModalInterruptionGoesOnAsTheLogoScreensAsked)
{
    DisplayManager display{nullptr};
    SoundManager sound;
    PanelManager panels;
    MainWindow window;
    // 0: the modal screen stays and the flow idles; 1: every panel closes
    // and the next logo opens; 2: every panel closes and the main menu opens.
    const struct {
        int32_t interruptReturn;
        uint8_t flowAfter;
        int32_t openPanel;
    } cases[] = {{0, FLOW_IDLE, PANEL_PAUSE}, {1, FLOW_LOGO, PANEL_LOGO}, {2, FLOW_MAIN_MENU, PANEL_MAIN_MENU}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interruptReturn);
        panels.CloseAllExcept(-1000);
        ASSERT_NE(panels.OpenPanel(PANEL_PAUSE), nullptr);  // modal
        ASSERT_NE(panels.OpenPanel(PANEL_HINT), nullptr);   // registers as type 30
        window.interruptReturn = uint8_t(c.interruptReturn);
        window.SetFlowState(FLOW_BOOT);
        EXPECT_TRUE(window.StepGameFlow());
        EXPECT_EQ(window.flowState, c.flowAfter);
        EXPECT_NE(panels.FindPanel(c.openPanel), nullptr);
        EXPECT_EQ(panels.FindPanel(PANEL_PAUSE) != nullptr, c.interruptReturn == 0);
        EXPECT_EQ(panels.FindPanel(PANEL_CREDITS) != nullptr, c.interruptReturn == 0);
        EXPECT_EQ(window.interruptReturn, 0);  // taken
    }
}

TEST_F(ShellRulesTest, ClosingTheDisplayWindowLetsGoOfIt)
{
    MainWindow window;
    ASSERT_TRUE(window.CreateDisplayWindow(false));
    DisplayManager display(window.GetWindow());
    EXPECT_EQ(window.HandleMessage(platform::WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(window.GetWindow(), nullptr);
    display.RenderFrame();  // nothing is presented into the closed window
}

TEST_F(ShellRulesTest, WindowedModeTakesTheDesktopDepth)
{
    TerrainTextureChoiceGuard textures;
    DisplayManager display{nullptr};
    ColourTables colours;
    WriteTestPalette(dir);
    colours.SetDataFolder(dir.Path());
    SpriteManager sprites;
    GameController controller;
    DesktopDepth = 8;
    ASSERT_TRUE(display.SetDisplayMode(true, 16));
    EXPECT_TRUE(controller.SetFullScreen(0));
    EXPECT_FALSE(display.IsFullScreen());
    EXPECT_EQ(display.GetDepth(), 8);
}

// The action is taken before it runs: what it hands over (here a restart's
// start of its scenario) may set the next action at once, which must stay.
TEST_F(ShellRulesTest, EndingAGameLeavesTheSessionBeforeResettingItAndTakesTheActionBeforeItRuns)
{
    PanelManager panels;
    MainWindow window;
    GameController controller;
    GameController::RequestEndGame(PENDING_RESTART);
    controller.mission = -1;
    controller.startScenario = "again.scn";
    int32_t actionDuringRestart = -1;
    fake.onStartGame = [&] { actionDuringRestart = GameController::PendingAction(); };
    EXPECT_TRUE(controller.EndGame());
    EXPECT_EQ(fake.sessionCalls, (std::vector<std::string>{"disconnect", "reset"}));
    EXPECT_EQ(actionDuringRestart, PENDING_MAIN_MENU);
    EXPECT_EQ(GameController::PendingAction(), PENDING_MAIN_MENU);
}

TEST_F(ShellRulesTest, DataFoldersComeFromTheSettingsAndFallBackToTheDisc)
{
    // Nothing stored: music in "16Bit\", movies in the program's "avi\".
    ReadDataFolders();
    EXPECT_EQ(MusicDir, "16Bit\\");
    EXPECT_EQ(AviDir, ProgramDir + "avi\\");
    // Neither "amb01.wav" nor "Boot.avi" there: the disc's folders.
    FallBackToDiscFolders('D');
    EXPECT_EQ(MusicDir, "D:\\EFL\\sound\\music\\16bit\\");
    EXPECT_EQ(AviDir, "D:\\EFL\\avi\\");

    // Stored folders that hold the files are kept.
    const std::string music = dir.Path().string() + "/tunes/";
    dir.Write("tunes/16Bit/amb01.wav", "");
    dir.Write("movies/Boot.avi", "");
    ASSERT_TRUE(RegWriteString("", "MusicDir", music.c_str(), uint32_t(music.size())));
    const std::string movies = dir.Path().string() + "/movies/";
    ASSERT_TRUE(RegWriteString("", "AVIDir", movies.c_str(), uint32_t(movies.size())));
    ReadDataFolders();
    FallBackToDiscFolders('D');
    EXPECT_EQ(MusicDir, music + "16Bit\\");
    EXPECT_EQ(AviDir, movies);
}

TEST(StartUpChoices, TheArtDepthFallsBackToTheInstalledSet)
{
    const struct {
        uint8_t preferred;
        bool art8, art16;
        uint8_t chosen;
    } cases[] = {{16, true, true, 16}, {16, true, false, 8}, {8, false, true, 16}, {8, true, false, 8}};
    for (const auto& c : cases) EXPECT_EQ(ChooseArtDepth(c.preferred, c.art8, c.art16), c.chosen);
}
