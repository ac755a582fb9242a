#include "app/game_controller.h"
#include "app/game_thread.h"
#include "app/main_window.h"
#include "app/program_entry.h"
#include "app/shell_services.h"
#include "audio/sound_manager.h"
#include "core/game_random.h"
#include "briefing_files.h"
#include "fake_shell.h"
#include "files/globals_block.h"
#include "files/scenario_file.h"
#include "files/scenario_rules.h"
#include "map/map_hooks.h"
#include "map/terrain_type_table.h"
#include "net/game_messages.h"
#include "net/net_session.h"
#include "ui/screens/save_load_screen.h"
#include "ui/screens/screen_frame.h"
#include "ui/screens/screen_services.h"
#include "files/file_link.h"
#include "objects/object_lifecycle.h"
#include "objects/object_type_table.h"
#include "objects/base_object.h"
#include "world/display_link.h"
#include "objects/object_type_id.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/message_queue.h"
#include "audio/sound_environment.h"
#include "platform/riff_writer.h"
#include "platform/temp_dir.h"
#include "render/colour_tables.h"
#include "render/display_manager.h"
#include "render/sprite_manager.h"
#include "sample_objectives.h"
#include "sample_scenarios.h"
#include "ui/hint_panel.h"
#include "ui/mouse_cursor.h"
#include "platform/display_window.h"
#include "ui/fake_screen_services.h"
#include "ui/panel_fixture.h"
#include "ui/toolkit/panel_manager.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/path_worker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The objects the flow needs, with no window thread: the flow runs on the
// test's thread as it would inside a frame request.
class GameFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("EMBERFALL_CONFIG_DIR", dir.Path().c_str(), 1);
        ProgramDir = dir.Path().string() + "/";
        AviDir = ProgramDir + "avi/";
        BootTime = 0;
        ASSERT_TRUE(display.SetDisplayMode(false, 16));
    }

    // The first hint shown, and its "Hints on" unticked by a click on it.
    void UntickHintsOnTheFirstHint()
    {
        ASSERT_TRUE(window.ShowDueMessage(64));
        auto* hint = dynamic_cast<HintPanel*>(panels.FindPanel(PANEL_CREDITS));
        ASSERT_NE(hint, nullptr);
        const RadioButton& box = *hint->hintsBox;
        InstallShellInGameServices();  // the box switches the main window's hints
        EXPECT_EQ(hint->OnLButtonUp(box.originX + box.left + 4, box.originY + box.top, 0), kNotHandled);
        RemoveShellInGameServices();
    }

    TempDir dir;
    FakeShell fake;
    DisplayManager display{nullptr};
    ColourTables colours;
    SpriteManager sprites;
    SoundManager sound;
    PanelManager panels;
    MainWindow window;
    GameController controller;
    FakeScreenServices screens;
};

}  // namespace

TEST_F(GameFlowTest, BootWaitsThreeSecondsThenShowsTheMenu)
{
    screens.splashTarget = &window.interruptReturn;
    window.SetFlowState(FLOW_BOOT);
    EXPECT_TRUE(window.StepGameFlow());
    EXPECT_NE(BootTime, 0u);
    EXPECT_EQ(window.flowState, FLOW_BOOT);  // still waiting

    // No movie can be played: the menu comes at once, with no logo before it.
    BootTime = platform::TimeMs() - 3001;
    EXPECT_TRUE(window.StepGameFlow());
    EXPECT_EQ(window.flowState, FLOW_MAIN_MENU);
    EXPECT_FALSE(window.HasMoviePlayer());
    EXPECT_TRUE(window.StepGameFlow());
    EXPECT_NE(panels.FindPanel(PANEL_MAIN_MENU), nullptr);
    EXPECT_EQ(panels.FindPanel(PANEL_SPLASH), nullptr);
    EXPECT_EQ(window.flowStarted, 1);

    // The menu on the screen: the flow goes idle behind it, drawing frames,
    // and the menu stays however long it is left.
    const uint32_t frames = display.FramesPresented();
    EXPECT_TRUE(window.StepGameFlow());
    EXPECT_EQ(window.flowState, FLOW_IDLE);
    EXPECT_EQ(display.FramesPresented(), frames + 1);
    screens.now += 60000;
    EXPECT_TRUE(window.StepGameFlow());
    EXPECT_EQ(window.flowState, FLOW_IDLE);
    EXPECT_NE(panels.FindPanel(PANEL_MAIN_MENU), nullptr);
    EXPECT_EQ(panels.FindPanel(PANEL_LOGO), nullptr);
}

TEST_F(GameFlowTest, APublishersLogoLeadsToTheMakersLogoAndThenToTheMenu)
{
    screens.splashTarget = &window.interruptReturn;
    window.SetFlowState(FLOW_SPLASH);
    EXPECT_TRUE(window.StepGameFlow());
    EXPECT_NE(panels.FindPanel(PANEL_SPLASH), nullptr);
    EXPECT_EQ(screens.logo, 0);

    // A key ends the publisher's logo at once; the maker's logo follows.
    panels.DrawAll(nullptr);
    panels.OnKey(0, 0, 'A');
    EXPECT_EQ(panels.FindPanel(PANEL_SPLASH), nullptr);
    EXPECT_TRUE(window.StepGameFlow());
    EXPECT_EQ(window.flowState, FLOW_LOGO);
    EXPECT_TRUE(window.StepGameFlow());
    EXPECT_NE(panels.FindPanel(PANEL_LOGO), nullptr);
    EXPECT_EQ(screens.logo, 1);

    // Left alone, the maker's logo gives way to the menu after 5000 ms.
    screens.now += 5001;
    EXPECT_TRUE(window.StepGameFlow());
    EXPECT_EQ(window.flowState, FLOW_MAIN_MENU);
    EXPECT_EQ(panels.FindPanel(PANEL_LOGO), nullptr);
    EXPECT_TRUE(window.StepGameFlow());
    EXPECT_NE(panels.FindPanel(PANEL_MAIN_MENU), nullptr);
}

TEST_F(GameFlowTest, LogosThatCannotBeShownLeadStraightToTheMenu)
{
    screens.logoLoads = false;
    for (uint8_t state : {FLOW_SPLASH, FLOW_LOGO}) {
        window.SetFlowState(state);
        EXPECT_TRUE(window.StepGameFlow());
        EXPECT_EQ(window.flowState, FLOW_MAIN_MENU) << int(state);
    }
    EXPECT_TRUE(window.StepGameFlow());
    EXPECT_NE(panels.FindPanel(PANEL_MAIN_MENU), nullptr);
}

TEST_F(GameFlowTest, BriefingWithoutMovieShowsTheLoadingScreenAndStartsTheMission)
{
    dir.Write("missionhelp.ini",
              "[Help]\nText0=First hint\nTurn0=40\nText1=Second hint\nTurn1=64\nText2=\nTurn2=70\nText3=No tick\n");
    dir.Write("objectives.ini", "[CROMAGNON]\nTitle1=The first hunt\nName1=Hunt\n");
    controller.campaignTribe = 2;
    controller.mission = 1;
    window.SetFlowState(FLOW_BRIEFING);
    EXPECT_TRUE(window.StepGameFlow());
    ASSERT_EQ(fake.startedScenarios.size(), 1u);
    EXPECT_EQ(fake.startedScenarios[0], "cromag01.scn");
    EXPECT_EQ(window.flowState, FLOW_START_GAME);
    EXPECT_NE(panels.FindPanel(PANEL_LOADING), nullptr);
    EXPECT_EQ(window.discardInput.load(), 0);
    ASSERT_TRUE(window.briefingTitle);
    EXPECT_EQ(*window.briefingTitle, "The first hunt");
    EXPECT_FALSE(window.briefingText);
    EXPECT_EQ(window.helpActive, 1);
    EXPECT_EQ(window.helpDueTick[0], 40u);
    EXPECT_EQ(window.helpDueTick[2], 0u);  // empty text: slot emptied
    EXPECT_EQ(window.helpDueTick[3], 0u);  // no tick: slot emptied

    // No world was loaded (scenario files do not exist yet): back to the menu.
    EXPECT_TRUE(window.StepGameFlow());
    EXPECT_EQ(window.flowState, FLOW_MAIN_MENU);
    EXPECT_EQ(panels.FindPanel(PANEL_LOADING), nullptr);
}

TEST_F(GameFlowTest, OtherMissionsHaveNoHelpAndMissionElevenReturnsToTheMenu)
{
    dir.Write("missionhelp.ini", "[Help]\nText0=Hint\nTurn0=40\n");
    controller.campaignTribe = 1;
    controller.mission = 2;
    window.SetFlowState(FLOW_BRIEFING);
    window.StepGameFlow();
    ASSERT_EQ(fake.startedScenarios.size(), 1u);
    EXPECT_EQ(fake.startedScenarios[0], "neander02.scn");
    EXPECT_EQ(window.helpActive, 0);

    controller.mission = 11;
    window.SetFlowState(FLOW_BRIEFING);
    window.StepGameFlow();
    EXPECT_EQ(window.flowState, FLOW_MAIN_MENU);
    EXPECT_EQ(fake.startedScenarios.size(), 1u);
}

TEST_F(GameFlowTest, StartingALoadedGameStartsLocalPlay)
{
    fake.worldExists = true;
    fake.mode = 2;
    window.SetFlowState(FLOW_START_GAME);
    EXPECT_TRUE(window.StepGameFlow());
    EXPECT_EQ(fake.localPlayStarts, 1);
    EXPECT_EQ(window.flowStateChanged, 0);
}

// A window whose pointer stands where the test puts it (nowhere: outside).
class PointerWindow final : public platform::DisplayWindow {
public:
    bool IsHeadless() const override { return true; }
    void PollMessages(std::vector<platform::WindowMessage>&) override {}
    void WaitForEvent(int) override {}
    void Present(const uint32_t*) override {}
    bool SetFullScreen(bool) override { return true; }
    bool IsFullScreen() const override { return false; }
    bool PointerPosition(int& x, int& y) const override
    {
        if (at.x < 0) return false;
        x = at.x, y = at.y;
        return true;
    }
    DisplayPoint at{-1, -1};
};

// The view comes back after a load, a briefing or the end of a game, and no
// move has told the window where the pointer is: play starts with the
// pointer's real place, and the cursor is drawn there rather than in the
// corner. A new game shows its pointer at its second tick; a loaded game,
// past that tick, shows it as play starts.
TEST_F(GameFlowTest, PlayStartsWithThePointerWhereItStandsAndALoadedGameShowsIt)
{
    InstallShellDisplayHost();
    MouseCursor cursor;
    cursor.SetShape(MouseCursor::kNormal);
    auto owned = std::make_unique<PointerWindow>();
    PointerWindow& pointer = *owned;
    window.window = std::move(owned);
    const auto place = [&] { return DisplayPoint{window.pointerX, window.pointerY}; };
    pointer.at = {300, 200};
    window.ResetState(true);
    EXPECT_EQ(place(), (DisplayPoint{300, 200})) << "the reset kept the corner";

    struct Case {
        uint32_t tick;
        DisplayPoint at;
        uint8_t hidden;  // after play starts
    } const cases[] = {{0, {410, 95}, 1}, {2, {20, 460}, 1}, {480, {639, 0}, 0}};
    for (const Case& c : cases) {
        cursor.hidden = 1;
        fake.worldExists = true;
        fake.mode = 2;
        fake.tick = c.tick;
        pointer.at = c.at;
        window.SetFlowState(FLOW_START_GAME);
        EXPECT_TRUE(window.StepGameFlow());
        EXPECT_EQ(cursor.hidden.load(), c.hidden) << "tick " << c.tick;
        EXPECT_EQ(place(), c.at) << "tick " << c.tick;
        EXPECT_EQ((DisplayPoint{cursor.x, cursor.y}), c.at) << "tick " << c.tick;
    }
    // A pointer outside the window leaves the place the last move gave.
    pointer.at = {-1, -1};
    window.SetFlowState(FLOW_START_GAME);
    EXPECT_TRUE(window.StepGameFlow());
    EXPECT_EQ(place(), (DisplayPoint{639, 0}));
    RemoveShellDisplayHost();
}

TEST_F(GameFlowTest, VictoryMovieResetsTheMissionAndEndsInTheMenu)
{
    controller.mission = 11;
    window.SetFlowState(FLOW_VICTORY_MOVIE);
    EXPECT_TRUE(window.StepGameFlow());
    EXPECT_EQ(controller.mission, 1);
    EXPECT_EQ(window.flowState, FLOW_MAIN_MENU);
}

TEST_F(GameFlowTest, HelpMessagesShowAtTheFirstTestAfterTheirTick)
{
    window.SetHelpMessage(0, 40, "first");
    window.SetHelpMessage(1, 64, "second");
    EXPECT_FALSE(window.ShowDueMessage(32));
    // The hint panel registers as type 30.
    auto hintText = [&] {
        auto* hint = dynamic_cast<HintPanel*>(panels.FindPanel(PANEL_CREDITS));
        return hint ? hint->hintText : std::string("(none)");
    };
    EXPECT_TRUE(window.ShowDueMessage(64));
    EXPECT_EQ(hintText(), "first");
    panels.ClosePanelsOfType(PANEL_CREDITS);
    EXPECT_FALSE(window.ShowDueMessage(64));  // due exactly now: waits
    EXPECT_EQ(window.helpActive, 1);
    EXPECT_TRUE(window.ShowDueMessage(96));
    EXPECT_EQ(hintText(), "second");
    EXPECT_FALSE(window.ShowDueMessage(128));
    EXPECT_EQ(window.helpActive, 0);
}

// A hint is read whole before the next takes its place: a message that
// falls due while the box shows a text not yet on the screen for its reading
// time waits in its slot, then takes that box's place in the same box (which
// stays in sight, where the player may be aiming); once the box is closed
// the next message opens a box at its test.
TEST_F(GameFlowTest, AHintStillBeingReadKeepsTheNextWaitingThenGivesItItsBox)
{
    FakePanelServices clock;
    window.SetHelpMessage(0, 40, "first");
    window.SetHelpMessage(1, 64, "second");
    window.SetHelpMessage(2, 100, "third");
    auto hint = [&] { return dynamic_cast<HintPanel*>(panels.FindPanel(PANEL_CREDITS)); };
    ASSERT_TRUE(window.ShowDueMessage(64));
    HintPanel* box = hint();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(window.ShowDueMessage(96)) << "the next message took the box before its text was drawn";
    panels.DrawAll(nullptr);
    clock.now += HintPanel::ReadingMs(5) - 1;
    EXPECT_FALSE(window.ShowDueMessage(128)) << "the next message took the box before its text was read";
    EXPECT_EQ(box->hintText, "first");
    EXPECT_EQ(window.helpDueTick[1], 64u) << "the waiting message left its slot";
    clock.now += 1;
    ASSERT_TRUE(window.ShowDueMessage(160));
    EXPECT_EQ(hint(), box) << "the next message opened a new box";
    EXPECT_EQ(box->hintText, "second");
    panels.DrawAll(nullptr);
    EXPECT_FALSE(window.ShowDueMessage(192));
    panels.ClosePanelsOfType(PANEL_CREDITS);
    ASSERT_TRUE(window.ShowDueMessage(224));
    ASSERT_NE(hint(), nullptr);
    EXPECT_EQ(hint()->hintText, "third");
    // The last message shown: the help is done, with its box still open.
    EXPECT_FALSE(window.ShowDueMessage(256));
    EXPECT_EQ(window.helpActive, 0);
}

// The sample data's help for the first Cromagnon mission, read as the
// briefing reads it: every message is shown, once, in the order of the file,
// and together they take a new player through the loop with the game's own
// controls.
TEST_F(GameFlowTest, TheSampleMissionHelpShowsEachMessageInTurnDuringTheFirstCromagnonMission)
{
    dir.Write("missionhelp.ini", MissionHelpIni());
    controller.campaignTribe = 2;
    controller.mission = 1;
    window.SetFlowState(FLOW_BRIEFING);
    EXPECT_TRUE(window.StepGameFlow());
    ASSERT_EQ(window.helpActive, 1);
    std::vector<std::string> expected;
    std::vector<uint32_t> dueAt;
    for (int i = 0; i < 20; ++i)
        if (window.helpText[i]) {
            expected.push_back(*window.helpText[i]);
            dueAt.push_back(window.helpDueTick[i]);
        }
    ASSERT_GE(expected.size(), 4u);

    std::vector<std::string> shown;
    std::vector<uint32_t> shownAt;
    for (uint32_t tick = 32; tick <= 6000 && window.helpActive; tick += 32)
        if (window.ShowDueMessage(tick)) {
            auto* hint = dynamic_cast<HintPanel*>(panels.FindPanel(PANEL_CREDITS));
            ASSERT_NE(hint, nullptr);
            shown.push_back(hint->hintText);
            shownAt.push_back(tick);
            panels.ClosePanelsOfType(PANEL_CREDITS);
        }
    EXPECT_EQ(shown, expected);
    ASSERT_EQ(shownAt.size(), dueAt.size());
    for (size_t i = 0; i < dueAt.size(); ++i) EXPECT_EQ(shownAt[i], (dueAt[i] / 32 + 1) * 32) << i;

    // Selecting, the gather and build jobs, the build tab, the objectives.
    std::string all;
    for (const std::string& text : shown) all += text + "\n";
    for (const char* words : {"drag a box", "gather", "Ctrl+R", "build job", "Ctrl+B", "second tab", "Tab key",
                              "Info", "Objectives", "A right click on one of your people selects that one alone"})
        EXPECT_NE(all.find(words), std::string::npos) << words;
    // With people selected a left click on a person orders them there: it
    // selects nobody alone.
    EXPECT_EQ(all.find("left click on one person selects"), std::string::npos);
}

TEST_F(GameFlowTest, PauseKeyOpensAndClosesThePauseBoxInSingleMachinePlay)
{
    fake.worldExists = true;
    fake.mode = 3;
    window.HandleMessage(platform::WM_KEYUP, platform::VK_PAUSE, 0);
    EXPECT_NE(panels.FindPanel(PANEL_PAUSE), nullptr);
    window.HandleMessage(platform::WM_KEYUP, platform::VK_PAUSE, 0);  // modal box open: no second box
    fake.mode = 5;
    window.HandleMessage(platform::WM_KEYUP, platform::VK_PAUSE, 0);
    EXPECT_EQ(panels.FindPanel(PANEL_PAUSE), nullptr);
    fake.mode = 2;
    window.HandleMessage(platform::WM_KEYUP, platform::VK_PAUSE, 0);
    EXPECT_EQ(panels.FindPanel(PANEL_PAUSE), nullptr);
}

TEST_F(GameFlowTest, MouseMessagesCarryUnsignedSixteenBitPoints)
{
    window.HandleMessage(platform::WM_MOUSEMOVE, 0, platform::MousePointParam(639, 479));
    EXPECT_EQ(window.pointerX, 639);
    EXPECT_EQ(window.pointerY, 479);
    window.HandleMessage(platform::WM_MOUSEMOVE, 0, int64_t(0xFFFF0001));
    EXPECT_EQ(window.pointerX, 1);
    EXPECT_EQ(window.pointerY, 65535);
}

TEST_F(GameFlowTest, ColourSwitchWaitsForTheMovieToEnd)
{
    // Until the window thread runs, a re-posted switch goes nowhere; with no
    // movie the switch is made at once (the display starts at 16 bits).
    window.HandleMessage(MSG_COLOUR_8, 0, 0);
    EXPECT_EQ(controller.colorDepth, 0);
    SetSoundEnvironment(nullptr);
}

TEST_F(GameFlowTest, PathWorkerIsMadeOnceAndDeletedByMessage)
{
    window.HandleMessage(MSG_CREATE_PATH_WORKER, 0, 0);
    PathWorker* worker = GetPathWorker();
    ASSERT_NE(worker, nullptr);
    window.HandleMessage(MSG_CREATE_PATH_WORKER, 0, 0);
    EXPECT_EQ(GetPathWorker(), worker);
    window.HandleMessage(MSG_DELETE_PATH_WORKER, 0, 0);
    EXPECT_EQ(GetPathWorker(), nullptr);
    window.HandleMessage(MSG_DELETE_PATH_WORKER, 0, 0);
}

TEST_F(GameFlowTest, EachEditorModeSetterClearsTheOtherModes)
{
    struct Modes {
        int32_t terrain, select, paint, liquid, align, del, move, flood;
        bool operator==(const Modes&) const = default;
    };
    auto read = [this] {
        return Modes{window.GetTerrainEditMode(), window.GetSelectMode(), window.GetPaintMode(),
                     window.GetLiquidMode(),     window.GetAlignValue(),  window.GetDeleteMode(),
                     window.GetMoveClass(),      window.GetFloodLevel()};
    };
    const struct { const char* name; std::function<void()> set; Modes after; } rows[] = {
        {"terrain", [this] { window.SetTerrainEditMode(1); }, {1, 0, 0, 0, 0, 0, -1, 0}},
        {"select", [this] { window.SetSelectMode(1); }, {0, 1, 0, 0, 0, 0, -1, 0}},
        {"paint", [this] { window.SetPaintMode(2); }, {0, 0, 2, 0, 0, 0, -1, 0}},
        {"liquid", [this] { window.SetLiquidMode(1); }, {0, 0, 0, 1, 0, 0, -1, 0}},
        {"align", [this] { window.SetAlignValue(3); }, {0, 0, 0, 0, 3, 0, -1, 0}},
        {"delete", [this] { window.SetDeleteMode(1); }, {0, 0, 0, 0, 0, 1, -1, 0}},
        {"move", [this] { window.SetMoveClass(9); }, {0, 0, 0, 0, 0, 0, 9, 0}},
        {"flood", [this] { window.SetFloodLevel(40); }, {7, 7, 7, 7, 7, 7, 7, 40}},  // the others stay
    };
    for (const auto& r : rows) {
        window.terrainEditMode = window.selectMode = window.paintMode = window.liquidMode = 7;
        window.alignValue = window.deleteMode = 7;
        window.moveClass = window.floodLevel = 7;
        window.lineStarted = window.viewFlagB = 1;
        r.set();
        EXPECT_TRUE(read() == r.after) << r.name;
        EXPECT_EQ(window.lineStarted, std::string(r.name) == "flood" ? 1 : 0) << r.name;
    }
}

namespace {

// Sound and movies on (the neutral environment has neither).
struct MoviesOn final : SoundEnvironment {
    int32_t GetSoundMode() const override { return 0; }
};

// A silent movie of `frames` frames at 10 per second in the test's folder.
std::string WriteSilentMovie(const TempDir& dir, int frames)
{
    platform::AviSpec spec;
    spec.width = 4;
    spec.height = 2;
    spec.rate = 10;
    spec.videoFormat = platform::BitmapInfo(4, 2, 8, 0, std::vector<uint32_t>(256, 0), 8);
    for (int k = 0; k < frames; ++k) spec.frames.push_back(std::vector<uint8_t>(8, uint8_t(k)));
    const std::vector<uint8_t> bytes = platform::WriteAvi(spec);
    return dir.Write("avi/test.avi", std::string(bytes.begin(), bytes.end())).string();
}

}  // namespace

TEST_F(GameFlowTest, MovieStepsComeAtMostEveryTenMilliseconds)
{
    MoviesOn movies;
    SetSoundEnvironment(&movies);
    const std::string file = WriteSilentMovie(dir, 50);
    window.CreateMoviePlayer(false);
    ASSERT_TRUE(window.OpenAndStartMovie(file, 0));
    window.SetNextFlowState(FLOW_MAIN_MENU);
    window.movieStepTime = 1000;
    window.MovieStep(1009);  // too soon: nothing is stepped
    EXPECT_EQ(window.movieStepTime, 1000u);
    window.MovieStep(1010);
    EXPECT_EQ(window.movieStepTime, 1010u);
    EXPECT_TRUE(window.HasMoviePlayer());
    window.DestroyMoviePlayer();
    SetSoundEnvironment(nullptr);
}

TEST_F(GameFlowTest, TheEightBitSwitchWaitsWhileAMoviePlays)
{
    MoviesOn movies;
    SetSoundEnvironment(&movies);
    const std::string file = WriteSilentMovie(dir, 50);
    controller.colorDepth = 1;
    window.CreateMoviePlayer(false);
    ASSERT_TRUE(window.OpenAndStartMovie(file, 0));
    window.HandleMessage(MSG_COLOUR_8, 0, 0);  // put back in the queue, not made
    EXPECT_EQ(controller.colorDepth, 1);
    window.DestroyMoviePlayer();
    window.HandleMessage(MSG_COLOUR_8, 0, 0);
    EXPECT_EQ(controller.colorDepth, 0);
    SetSoundEnvironment(nullptr);
}

namespace {

// The program's own shell services in place of the recording fake, with what
// loading a scenario needs (the object types, the world's map hooks, the
// random table), for the length of a test; the loaded world and its tables
// are let go afterwards.
class ProgramShell {
public:
    ProgramShell(GameController& controller, FakeShell& fake) : fake_(fake), hooks_(GetHexMapHooks())
    {
        SetShellServices(nullptr);
        controller.CreateObjectTypeTable();
        InstallGamestateMapHooks();
        BuildGameRandomTable();
    }
    ~ProgramShell()
    {
        DiscardLoadedWorld();
        ResetObjectIds();
        GetScenarioRules().Reset();
        GetScenarioRules().victory = VictoryRule{};
        delete GetObjectTypeTable();
        SetObjectTypeTable(nullptr);
        delete GetTerrainTypeTable();
        FreeGameRandomTable();
        SetHexMapHooks(hooks_);
        EndGameRequested = 0;
        SetShellServices(&fake_);
    }

private:
    FakeShell& fake_;
    HexMapHooks hooks_;
};

// What the end-of-game screen's Next Mission does after a won mission, and
// the game thread's end of that game.
void NextMission(GameController& controller)
{
    GameController::RequestEndGame(PENDING_NEXT_MISSION);
    controller.EndGame();
}

}  // namespace

// Next Mission after each won mission of a tribe's campaign briefs and loads
// the mission after it, from the sample campaign's own files; after the last
// one the campaign's victory movie follows (none here: straight to the menu).
TEST_F(GameFlowTest, NextMissionLoadsEachMissionOfTheSampleCampaignInTurnThenTheVictoryMovie)
{
    ProgramShell program(controller, fake);
    ASSERT_TRUE(WriteCampaignScenarios(dir.Path() / "scenario"));
    dir.Write("objectives.ini", ObjectivesIni());
    controller.campaignTribe = 3;
    controller.mission = 1;
    for (int32_t won = 1; won < 10; ++won) {
        SCOPED_TRACE(won);
        NextMission(controller);
        EXPECT_EQ(window.flowState, FLOW_BRIEFING);
        EXPECT_EQ(controller.mission, won + 1);
        // The briefing asks for the mission; the game thread's next pass loads it.
        EXPECT_TRUE(window.StepGameFlow());
        ASSERT_TRUE(window.briefingTitle);
        EXPECT_EQ(window.briefingTitle->rfind("Mission " + std::to_string(won + 1) + ":", 0), 0u);
        ASSERT_EQ(GameController::PendingAction(), PENDING_LOAD_SCENARIO);
        controller.EndGame();
        char expected[32];
        std::snprintf(expected, sizeof expected, "saurian%02d.scn", int(won + 1));
        ASSERT_NE(GetGamestate(), nullptr) << controller.TakeLoadFailure();
        EXPECT_EQ(std::filesystem::path(controller.scenarioFile).filename(), expected);
        EXPECT_EQ(controller.mission, won + 1);
        EXPECT_EQ(controller.campaignTribe, 3);
        EXPECT_EQ(EndGameRequested, 0);
        EXPECT_EQ(window.flowState, FLOW_START_GAME);
        EXPECT_TRUE(window.StepGameFlow());
        EXPECT_EQ(panels.FindPanel(PANEL_LOADING), nullptr);
        EXPECT_NE(window.flowState, FLOW_MAIN_MENU);
    }
    NextMission(controller);
    EXPECT_EQ(GetGamestate(), nullptr);
    EXPECT_EQ(window.flowState, FLOW_VICTORY_MOVIE);
    EXPECT_TRUE(window.StepGameFlow());
    EXPECT_EQ(controller.mission, 1);
    EXPECT_EQ(window.flowState, FLOW_MAIN_MENU);
}

// The help of the first Cromagnon mission is read by its briefing, before the
// game thread ends the game before it and loads the mission: it is still
// there when the mission starts, and the end of that mission clears it.
TEST_F(GameFlowTest, TheFirstCromagnonMissionStartsWithItsHelpAndItsEndClearsIt)
{
    ProgramShell program(controller, fake);
    ASSERT_TRUE(WriteCampaignScenarios(dir.Path() / "scenario", 1, 1));
    dir.Write("missionhelp.ini", "[Help]\nText0=First hint\nTurn0=40\nText1=Second hint\nTurn1=300\n");
    controller.campaignTribe = 2;
    controller.mission = 1;
    window.SetFlowState(FLOW_BRIEFING);
    EXPECT_TRUE(window.StepGameFlow());
    ASSERT_EQ(GameController::PendingAction(), PENDING_LOAD_SCENARIO);
    controller.EndGame();
    ASSERT_NE(GetGamestate(), nullptr) << controller.TakeLoadFailure();
    EXPECT_EQ(std::filesystem::path(controller.scenarioFile).filename(), "cromag01.scn");
    EXPECT_EQ(window.helpActive, 1);
    EXPECT_EQ(window.helpDueTick[0], 40u);
    EXPECT_EQ(window.helpDueTick[1], 300u);
    ASSERT_TRUE(window.helpText[1]);
    EXPECT_EQ(*window.helpText[1], "Second hint");

    // End Game: back to the menu with no help left waiting.
    EndGameRequested = 1;
    controller.EndGame();
    EXPECT_EQ(window.helpActive, 0);
    for (uint32_t due : window.helpDueTick) EXPECT_EQ(due, 0u);
    EXPECT_FALSE(window.helpText[1]);
}

// A game of the first Cromagnon mission saved and loaded again goes on with
// its help from the loaded tick: what the help tests before the save showed
// is not shown again, and every later message comes at its own test, as in
// a game that was never saved. Saved before, between and on those tests.
TEST_F(GameFlowTest, TheFirstCromagnonMissionsHelpGoesOnAfterALoad)
{
    ProgramShell program(controller, fake);
    ASSERT_TRUE(WriteCampaignScenarios(dir.Path() / "scenario", 1, 1));
    dir.Write("missionhelp.ini", MissionHelpIni());
    auto runTests = [&](uint32_t from, uint32_t to, std::vector<std::pair<uint32_t, std::string>>& shown) {
        for (uint32_t tick = from; tick <= to; ++tick) {
            if (tick % 32 != 0 || !window.ShowDueMessage(tick)) continue;
            auto* hint = dynamic_cast<HintPanel*>(panels.FindPanel(PANEL_CREDITS));
            shown.emplace_back(tick, hint ? hint->hintText : std::string("(none)"));
            panels.ClosePanelsOfType(PANEL_CREDITS);
        }
    };
    auto startMission = [&] {
        controller.campaignTribe = 2;
        controller.mission = 1;
        window.SetFlowState(FLOW_BRIEFING);
        EXPECT_TRUE(window.StepGameFlow());
        controller.EndGame();
        return GetGamestate() != nullptr;
    };

    // The messages and their tests in a game that is never saved.
    ASSERT_TRUE(startMission()) << controller.TakeLoadFailure();
    std::vector<std::pair<uint32_t, std::string>> unsaved;
    runTests(1, 2000, unsaved);
    ASSERT_EQ(unsaved.size(), 7u);
    const uint32_t sixthDue = 900;
    ASSERT_EQ(unsaved[5].first, (sixthDue / 32 + 1) * 32);

    // Before the first message, before the sixth (the fifth's test done),
    // on the fifth's test, and between the fifth's tick and its test.
    for (uint32_t savedAt : {20u, 880u, unsaved[4].first, unsaved[4].first - 10}) {
        SCOPED_TRACE(savedAt);
        EndGameRequested = 1;
        controller.EndGame();
        ASSERT_TRUE(startMission()) << controller.TakeLoadFailure();
        std::vector<std::pair<uint32_t, std::string>> shown;
        runTests(1, savedAt, shown);
        GetGamestate()->tick = savedAt;
        ASSERT_TRUE(controller.WriteSavedGame("help.sav"));
        ASSERT_TRUE(controller.LoadSavedGame("help.sav", 0, 1, 0));
        ASSERT_EQ(GameController::PendingAction(), PENDING_LOAD_SAVED_GAME);
        controller.EndGame();
        ASSERT_NE(GetGamestate(), nullptr) << controller.TakeLoadFailure();
        ASSERT_EQ(GetGamestate()->tick, savedAt);
        runTests(savedAt + 1, 2000, shown);
        EXPECT_EQ(shown, unsaved);
    }
}

// A load gives help only to a game that had it running when it was saved:
// the first mission with its hints switched off in the hint box, and a copy
// of the first mission started as a plain scenario (no briefing, no help),
// both saved and loaded, show no help; a file written before the help was
// kept in it (that byte 0) goes on with the first mission's help, as such a
// file always did.
TEST_F(GameFlowTest, ALoadGivesHelpOnlyToAGameThatHadItRunning)
{
    ProgramShell program(controller, fake);
    ASSERT_TRUE(WriteCampaignScenarios(dir.Path() / "scenario", 1, 1));
    dir.Write("missionhelp.ini", MissionHelpIni());
    // Every message the help tests would show from `from` on.
    auto shownFrom = [&](uint32_t from) {
        std::vector<std::string> shown;
        for (uint32_t tick = from; tick <= 2000; ++tick) {
            if (tick % 32 != 0 || !window.ShowDueMessage(tick)) continue;
            auto* hint = dynamic_cast<HintPanel*>(panels.FindPanel(PANEL_CREDITS));
            shown.push_back(hint ? hint->hintText : std::string("(none)"));
            panels.ClosePanelsOfType(PANEL_CREDITS);
        }
        return shown;
    };
    auto startMission = [&] {
        controller.campaignTribe = 2;
        controller.mission = 1;
        window.SetFlowState(FLOW_BRIEFING);
        EXPECT_TRUE(window.StepGameFlow());
        controller.EndGame();
        return GetGamestate() != nullptr;
    };
    auto saveAndLoad = [&](uint32_t tick) {
        GetGamestate()->tick = tick;
        EXPECT_TRUE(controller.WriteSavedGame("help.sav"));
        EXPECT_TRUE(controller.LoadSavedGame("help.sav", 0, 1, 0));
        controller.EndGame();
        EXPECT_NE(GetGamestate(), nullptr) << controller.TakeLoadFailure();
    };
    auto endGame = [&] {
        EndGameRequested = 1;
        controller.EndGame();
    };

    // The campaign's first mission, its first hint shown and the box's
    // "Hints on" unticked by a click on it.
    ASSERT_TRUE(startMission()) << controller.TakeLoadFailure();
    ASSERT_NO_FATAL_FAILURE(UntickHintsOnTheFirstHint());
    EXPECT_EQ(window.helpActive, 0);
    panels.ClosePanelsOfType(PANEL_CREDITS);
    saveAndLoad(100);
    EXPECT_EQ(window.helpActive, 0) << "the hints the player switched off came back";
    EXPECT_EQ(shownFrom(101), std::vector<std::string>());
    endGame();

    // The same mission's file started from the scenario chooser.
    ASSERT_TRUE(controller.LoadScenario("cromag01.scn", 0, 0, 0)) << controller.TakeLoadFailure();
    ASSERT_NE(GetGamestate(), nullptr);
    EXPECT_EQ(window.helpActive, 0);
    saveAndLoad(20);
    EXPECT_EQ(window.helpActive, 0) << "a game that had no help got it from its load";
    EXPECT_EQ(shownFrom(21), std::vector<std::string>());
    endGame();

    // The campaign's mission with its help running, saved before the first
    // message: the load goes on with every message. The campaign is started
    // anew from the menu, which offers the help switched off above again.
    window.hintsDeclined = 0;
    ASSERT_TRUE(startMission()) << controller.TakeLoadFailure();
    const std::vector<std::string> all = shownFrom(1);
    ASSERT_GE(all.size(), 4u);
    endGame();
    ASSERT_TRUE(startMission()) << controller.TakeLoadFailure();
    saveAndLoad(20);
    EXPECT_EQ(shownFrom(21), all);

    // The same game with its help switched off, written as a file before
    // the help was kept: the byte left 0 means what such a file always
    // meant, the first mission's help from the saved tick.
    window.helpActive = 0;
    GetGamestate()->tick = 20;
    ASSERT_TRUE(controller.WriteSavedGame("older.sav"));
    std::filesystem::path older;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path()))
        if (entry.path().filename() == "older.sav") older = entry.path();
    ASSERT_FALSE(older.empty());
    std::string bytes;
    {
        std::ifstream in(older, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const size_t glob = bytes.find("GLOB", 268);
    ASSERT_NE(glob, std::string::npos);
    // The tail's first byte: 672 bytes of settings before the view, the
    // tail's four bytes last among them.
    const size_t tail = glob + 4 + 672 - 4;
    ASSERT_LT(tail, bytes.size());
    EXPECT_EQ(uint8_t(bytes[tail]), kSavedHelpOff);
    bytes[tail] = char(kSavedHelpNotKept);
    {
        std::ofstream out(older, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
    ASSERT_TRUE(controller.LoadSavedGame("older.sav", 0, 1, 0));
    controller.EndGame();
    ASSERT_NE(GetGamestate(), nullptr) << controller.TakeLoadFailure();
    EXPECT_EQ(shownFrom(21), all);
    endGame();
}

// A next mission whose scenario is missing or cannot be read leaves the
// player on the main menu with a box that names the file.
TEST_F(GameFlowTest, ANextMissionThatCannotBeReadIsReportedOnTheMainMenu)
{
    ProgramShell program(controller, fake);
    std::filesystem::create_directories(dir.Path() / "scenario");
    for (const char* content : {static_cast<const char*>(nullptr), "not a scenario at all"}) {
        SCOPED_TRACE(content ? "unreadable" : "missing");
        if (content) dir.Write("scenario/cromag02.scn", content);
        controller.campaignTribe = 2;
        controller.mission = 1;
        NextMission(controller);
        EXPECT_TRUE(window.StepGameFlow());
        ASSERT_EQ(GameController::PendingAction(), PENDING_LOAD_SCENARIO);
        controller.EndGame();
        EXPECT_EQ(GetGamestate(), nullptr);
        // The failed load asks for one more pass, which returns to the menu.
        ASSERT_EQ(EndGameRequested, 1);
        controller.EndGame();
        EXPECT_EQ(EndGameRequested, 0);
        EXPECT_TRUE(window.StepGameFlow());
        EXPECT_NE(panels.FindPanel(PANEL_MAIN_MENU), nullptr);
        UiPanel* box = panels.FindPanel(PANEL_MESSAGE_BOX);
        ASSERT_NE(box, nullptr);
        EXPECT_NE(std::string(box->Text()).find("cromag02.scn"), std::string::npos) << box->Text();
        panels.CloseAllExcept(-1000);
    }
}

// The program's own start of a game from the session's start (what every
// machine runs when the host's Start arrives): a network game's world is
// marked as begun in one, so that its menus and its end offer no Restart or
// Try Again, and a save of it, loaded and played on alone, is still one. A
// game the session starts on this machine alone is not.
TEST_F(GameFlowTest, TheProgramsStartOfANetworkGameMarksItsWorldAsBegunInOne)
{
    ProgramShell program(controller, fake);
    ASSERT_TRUE(WriteMultiplayerScenarios(dir.Path() / "scenario"));
    for (const bool network : {true, false}) {
        SCOPED_TRACE(network ? "a network game" : "a game alone");
        NetSession session(ShellSessionHost());
        session.slotTable().scenario = "mplay4_00.scn";
        StartGameMessage start;
        start.seed = 7;
        ASSERT_TRUE(session.StartNetGame(start, network)) << controller.TakeLoadFailure();
        ASSERT_NE(GetGamestate(), nullptr);
        EXPECT_EQ(GetGamestate()->startedAsNetworkGame, network ? 1 : 0);
        EXPECT_EQ(GetGamestate()->BeganAsNetworkGame(), network);

        ASSERT_TRUE(controller.WriteSavedGame("started.sav"));
        ASSERT_TRUE(controller.LoadSavedGame("started.sav", 0, 1, 0));
        controller.EndGame();
        ASSERT_NE(GetGamestate(), nullptr) << controller.TakeLoadFailure();
        EXPECT_EQ(GetGamestate()->startedAsNetworkGame, 0) << "a loaded game is played on this machine alone";
        EXPECT_EQ(GetGamestate()->BeganAsNetworkGame(), network);
        EndGameRequested = 1;
        controller.EndGame();
        panels.CloseAllExcept(-1000);
    }
}

namespace {

// A thread of its own in the window thread's place: it runs each step given
// to it while the caller waits, as the window thread runs what the game
// thread sends it. Its own random numbers stay its own, as the window
// thread's do.
class WindowRole {
public:
    WindowRole() : thread_([this] { Serve(); }) {}
    ~WindowRole()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            closing_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    void Run(std::function<void()> step) { Post(std::move(step)).get(); }
    // The step runs while the caller goes on; the future says when it ran.
    std::future<void> Post(std::function<void()> step)
    {
        std::packaged_task<void()> task(std::move(step));
        std::future<void> done = task.get_future();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            steps_.push_back(std::move(task));
        }
        wake_.notify_one();
        return done;
    }

private:
    void Serve()
    {
        for (;;) {
            std::packaged_task<void()> task;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return closing_ || !steps_.empty(); });
                if (steps_.empty()) return;
                task = std::move(steps_.front());
                steps_.pop_front();
            }
            task();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<void()>> steps_;
    bool closing_ = false;
    std::thread thread_;
};

}  // namespace

// A mission begins from one random stream on the game thread, whichever way
// it was started and whatever was played before it in the same program: the
// computer players draw from the game thread's numbers, so a mission that
// began from numbers left by an earlier game would play as the length of
// that game decided. Here the test's thread is the game thread (it ends
// games, loads and ticks, as the main loop does), and a thread of its own
// is the window thread (the flow, the briefing, the chooser). Each start is
// measured in a new program, after a short game and after a longer one,
// from the campaign's briefing and from the scenario chooser.
namespace {

// The program's own shell services for the chooser's start, with a network
// session that plays on one machine; the test's fake screen services and no
// session come back at the end of the scope.
class ChooserStart {
public:
    explicit ChooserStart(FakeScreenServices& screens) : screens_(screens)
    {
        InstallShellPanelServices();
        session_.emplace(ShellSessionHost());
        SetTheNetSession(&*session_);
    }
    ~ChooserStart()
    {
        SetTheNetSession(nullptr);
        RemoveShellPanelServices();
        SetScreenServices(&screens_);
    }
    ChooserStart(const ChooserStart&) = delete;
    ChooserStart& operator=(const ChooserStart&) = delete;
    NetSession& Session() { return *session_; }

private:
    FakeScreenServices& screens_;
    std::optional<NetSession> session_;
};

}  // namespace

TEST_F(GameFlowTest, EveryStartOfAMissionTicksFromTheSameRandomNumbers)
{
    ProgramShell program(controller, fake);
    ASSERT_TRUE(WriteCampaignScenarios(dir.Path() / "scenario", 1, 1));
    ChooserStart start(screens);  // the chooser's start is the program's own

    struct Path {
        const char* name;
        std::function<void(WindowRole&)> start;
    };
    const Path paths[] = {
        {"the campaign's briefing",
         [&](WindowRole& windowThread) {
             controller.campaignTribe = 2;
             controller.mission = 1;
             windowThread.Run([&] {
                 window.SetFlowState(FLOW_BRIEFING);
                 window.StepGameFlow();
             });
         }},
        {"the scenario chooser",
         [&](WindowRole& windowThread) {
             windowThread.Run([&] {
                 // As the chooser's file action does.
                 ASSERT_TRUE(GetScreenServices().StartScenarioGame("cromag01"));
                 window.SetFlowState(FLOW_START_GAME);
             });
         }},
    };
    constexpr int kDraws = 16;
    std::vector<int32_t> first;
    for (const Path& path : paths) {
        for (const uint32_t earlierTicks : {0u, 8u, 96u}) {
            SCOPED_TRACE(std::string(path.name) + " after a game of " + std::to_string(earlierTicks) + " ticks");
            // A new program: its game thread builds the table at start-up.
            FreeGameRandomTable();
            BuildGameRandomTable();
            WindowRole windowThread;
            auto startMission = [&] {
                path.start(windowThread);
                // The game thread's next pass ends the game before (none)
                // and takes the load when the start asked for one.
                if (EndGameRequested) controller.EndGame();
                ASSERT_NE(GetGamestate(), nullptr) << controller.TakeLoadFailure();
                windowThread.Run([&] { window.StepGameFlow(); });
                EXPECT_NE(window.flowState, FLOW_MAIN_MENU);
            };
            if (earlierTicks > 0) {
                startMission();
                if (HasFatalFailure()) return;
                Gamestate* gs = GetGamestate();
                while (gs->tick < earlierTicks) {
                    gs->objectList->UpdateAll(false);
                    gs->tick += 1;
                }
                // Back to the main menu.
                GameController::RequestEndGame(PENDING_MAIN_MENU);
                controller.EndGame();
                ASSERT_EQ(GetGamestate(), nullptr);
            }
            startMission();
            if (HasFatalFailure()) return;
            // What the first tick draws from.
            std::vector<int32_t> drawn;
            for (int i = 0; i < kDraws; ++i) drawn.push_back(NextLocalRandom());
            if (first.empty()) first = drawn;
            EXPECT_EQ(drawn, first);
            GameController::RequestEndGame(PENDING_MAIN_MENU);
            controller.EndGame();
            panels.CloseAllExcept(-1000);
        }
    }
}

namespace {

// The program's report of a load's progress to the loading screen, noting
// at each report whether the loading screen stands to show it.
class LoadingWatch final : public FileLink {
public:
    explicit LoadingWatch(PanelManager& panels) : panels_(panels) {}
    void SetLoadingProgress(float progress) override
    {
        shown.push_back(panels_.FindPanel(PANEL_LOADING) != nullptr);
        panels_.SetLoadingProgress(progress);
    }
    std::vector<bool> shown;

private:
    PanelManager& panels_;
};

}  // namespace

// A scenario started from the chooser is read by the game thread and named
// there after its scenario, and play starts over it. The chooser runs on a
// thread of its own, in the window thread's place, and the game thread takes
// the start as soon as it sees the request, as the main loop does, while the
// chooser's thread may still be at work: the chooser touches nothing the
// game thread changes then (the thread checker sees it when it does).
TEST_F(GameFlowTest, AScenarioFromTheChooserIsReadAndNamedOnTheGameThreadAlone)
{
    ProgramShell program(controller, fake);
    ASSERT_TRUE(WriteCampaignScenarios(dir.Path() / "scenario", 1, 1));
    dir.Write("objectives.ini", ObjectivesIni());
    ChooserStart start(screens);  // the chooser's start is the program's own
    LoadingWatch watch(panels);
    FileLink* fileLinkBefore = &GetFileLink();
    SetFileLink(&watch);
    struct Restore {
        FileLink* fileLink;
        ~Restore() { SetFileLink(fileLink); }
    } restore{fileLinkBefore};

    WindowRole windowThread;
    SaveLoadScreen* chooser = nullptr;
    windowThread.Run([&] {
        chooser = dynamic_cast<SaveLoadScreen*>(panels.OpenPanel(PANEL_START_SCENARIO, &kCentredDialogRect));
        if (!chooser || !chooser->list) return;
        for (int32_t i = 0; i < int32_t(chooser->list->GetCount()); ++i)
            if (auto* row = dynamic_cast<FileListRow*>(chooser->list->GetItem(i)); row && row->path == "cromag01")
                chooser->list->SetSelection(i);
    });
    ASSERT_NE(chooser, nullptr);
    ASSERT_NE(chooser->list->GetSelectedItem(), nullptr) << "the mission is not offered";

    bool started = false;
    std::future<void> chosen = windowThread.Post([&] { started = chooser->PerformFileAction(false); });
    // The game thread's next pass: it ends the game before (none) and reads
    // the scenario. A chooser done without asking for the start fails here
    // at once; the deadline only cuts off a chooser that never gets there.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool chooserDone = false;
    while (!EndGameRequested && !chooserDone && std::chrono::steady_clock::now() < deadline) {
        chooserDone = chosen.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        std::this_thread::yield();
    }
    ASSERT_NE(int(EndGameRequested.load()), 0) << (chooserDone ? "the chooser's start asked the game thread for nothing"
                                                         : "the chooser's start asked nothing of the game thread "
                                                           "within a minute");
    controller.EndGame();
    chosen.get();
    EXPECT_TRUE(started);
    ASSERT_NE(GetGamestate(), nullptr) << controller.TakeLoadFailure();
    ASSERT_FALSE(watch.shown.empty()) << "the read reported no progress";
    // The chooser leaves the loading screen up for the read to show its
    // progress on.
    EXPECT_TRUE(watch.shown.front()) << "the read began with no loading screen";
    EXPECT_EQ(controller.title, "First Fire");

    // The game thread has play start over the world it read; the flow's
    // start of play, asked for by the read, takes the loading screen away.
    windowThread.Run([&] {
        window.HandleMessage(MSG_START_PLAY, 0, 0);
        window.StepGameFlow();
    });
    EXPECT_EQ(panels.FindPanel(PANEL_LOADING), nullptr);
    EXPECT_TRUE(start.Session().open()) << "play did not start";
    GameController::RequestEndGame(PENDING_MAIN_MENU);
    controller.EndGame();
    panels.CloseAllExcept(-1000);
}

// The first frame of a new mission shows its camp. The reader leaves the view
// at the map's corner, where nothing is explored, and the game thread puts
// it on the local campfire at the pass of its second tick; the frames drawn
// before that pass would show the black corner, for as long as a busy
// machine takes to get there. Play opens with the view on the campfire
// already. A game that has passed its
// start (a loaded one) keeps the view it has, and so does the terrain
// editor, whose world stays at tick 0.
TEST_F(GameFlowTest, TheFirstFrameOfAMissionShowsItsCamp)
{
    ProgramShell program(controller, fake);
    ASSERT_TRUE(WriteCampaignScenarios(dir.Path() / "scenario", 1, 1));
    ChooserStart start(screens);  // the chooser's start is the program's own
    // The program's answers to the reader (the view put at the corner) and
    // to the new map (the view's limits).
    InstallProgramFileLink();
    InstallShellDisplayLink();
    struct Restore {
        ~Restore()
        {
            SetFileLink(nullptr);
            SetDisplayLink(nullptr);
            MainWindow::Get()->SetTerrainEditMode(0);
            // The reader's unloading makes the cursor; the program keeps it.
            delete MouseCursor::Get();
        }
    } restore;

    const struct {
        const char* name;
        uint32_t tick;      // the world's tick when play opens
        bool editor;        // the terrain editor is on
        bool camp;          // the first frame shows the camp; otherwise the view stays
    } cases[] = {
        {"a new mission", 0, false, true},
        {"a world one tick short of the step", kStartViewTick - 1, false, true},
        {"a game past its start", kStartViewTick + 94, false, false},
        {"the terrain editor", 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(GetScreenServices().StartScenarioGame("cromag01"));
        window.SetFlowState(FLOW_START_GAME);
        controller.EndGame();  // the game thread reads the mission
        Gamestate* gs = GetGamestate();
        ASSERT_NE(gs, nullptr) << controller.TakeLoadFailure();
        EXPECT_EQ(display.viewWorldRect.left, 0);
        EXPECT_EQ(display.viewWorldRect.top, 0) << "the reader left the view elsewhere than the map's corner";
        const BaseObject* campfire = nullptr;
        const PlayerObjectList* own = gs->GetPlayerList(gs->localPlayer);
        ASSERT_NE(own, nullptr);
        for (BaseObject* o = own->Next(nullptr); o && !campfire; o = own->Next(o))
            if (o->Type == ToUnderlying(ObjectTypeId::Campfire)) campfire = o;
        ASSERT_NE(campfire, nullptr) << "the mission has no campfire of the player's";
        gs->tick = c.tick;
        window.SetTerrainEditMode(c.editor ? 1 : 0);
        // Somewhere away from the camp, as a loaded game may stand.
        if (!c.camp) display.SetViewOrigin(640, 480);
        const PixelRect before = display.viewWorldRect;

        // The flow starts play; the session's start comes back through the
        // loop-back, as the window thread takes it, and play opens.
        window.StepGameFlow();
        start.Session().ReceiveMessages();
        ASSERT_EQ(gs->GetMode(), kModeRunning);
        ASSERT_TRUE(window.RunFrame());
        const PixelRect first = display.viewWorldRect;
        const PixelRect hexes = display.GetVisibleHexRect();
        const int32_t col = campfire->HexPosition.col, row = campfire->HexPosition.row;
        const bool campShown = col >= hexes.left && col < hexes.right && row >= hexes.top && row < hexes.bottom;
        if (c.camp) {
            EXPECT_TRUE(campShown) << "the first frame shows hexes (" << hexes.left << "," << hexes.top << ")-("
                                   << hexes.right << "," << hexes.bottom << "), the campfire stands at (" << col
                                   << "," << row << ")";
        } else {
            EXPECT_EQ(first.left, before.left);
            EXPECT_EQ(first.top, before.top) << "play opened with the view moved";
        }
        GameController::RequestEndGame(PENDING_MAIN_MENU);
        controller.EndGame();
        panels.CloseAllExcept(-1000);
    }
}

// A scenario started from the chooser is named by its file: a campaign
// mission's file ("neander07.scn") is that mission of that tribe's campaign,
// so Next Mission on its won screen briefs and loads the tribe's next
// mission, as it does in the campaign; after any other scenario (a mission
// number of -1) it leads back to the main menu.
TEST_F(GameFlowTest, NextMissionAfterAChosenScenarioGoesOnInItsCampaignOrBackToTheMenu)
{
    ProgramShell program(controller, fake);
    ASSERT_TRUE(WriteCampaignScenarios(dir.Path() / "scenario", 7, 8));
    ASSERT_TRUE(WriteSampleScenarios(dir.Path() / "scenario"));
    dir.Write("objectives.ini", ObjectivesIni());
    ChooserStart start(screens);  // the chooser's start is the program's own

    const struct {
        const char* chosen;
        int32_t mission, tribe;
        const char* next;  // null: the main menu
    } cases[] = {{"neander07", 7, 1, "neander08.scn"}, {"small_valley", -1, 0, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        controller.campaignTribe = 2;
        controller.mission = 1;
        // What the chooser's start does, then the game thread's next pass.
        ASSERT_TRUE(GetScreenServices().StartScenarioGame(c.chosen));
        controller.EndGame();
        ASSERT_NE(GetGamestate(), nullptr) << controller.TakeLoadFailure();
        EXPECT_EQ(controller.mission, c.mission);
        if (c.tribe > 0) {
            EXPECT_EQ(controller.campaignTribe, c.tribe);
        }

        NextMission(controller);
        EXPECT_EQ(GetGamestate(), nullptr);
        EXPECT_TRUE(window.StepGameFlow());
        if (!c.next) {
            EXPECT_EQ(window.flowState, FLOW_MAIN_MENU);
            EXPECT_EQ(EndGameRequested, 0) << "a mission is loaded after a scenario outside the campaign";
            panels.CloseAllExcept(-1000);
            continue;
        }
        ASSERT_TRUE(window.briefingTitle);
        EXPECT_EQ(window.briefingTitle->rfind("Mission 8:", 0), 0u) << *window.briefingTitle;
        ASSERT_EQ(GameController::PendingAction(), PENDING_LOAD_SCENARIO);
        controller.EndGame();
        ASSERT_NE(GetGamestate(), nullptr) << controller.TakeLoadFailure();
        EXPECT_EQ(std::filesystem::path(controller.scenarioFile).filename(), c.next);
        GameController::RequestEndGame(PENDING_MAIN_MENU);
        controller.EndGame();
        panels.CloseAllExcept(-1000);
    }
}

namespace {

// Movies and narration on, with a mixer the test advances itself.
struct BriefingSound final : SoundEnvironment {
    int32_t GetSoundMode() const override { return 0; }
    platform::MixerOutput MixerOutputKind() const override { return platform::MixerOutput::Manual; }
};

bool InputWaiting()
{
    platform::Message m;
    return platform::PeekMessage(m, platform::WM_KEYFIRST, platform::WM_KEYLAST, false) ||
           platform::PeekMessage(m, platform::WM_MOUSEFIRST, platform::WM_MOUSELAST, false);
}

}  // namespace

// A campaign mission's briefing plays over the game thread's load of the
// mission: the load leaves its movie, texts, help messages and the throwing
// away of input alone, frames step the movie, and play starts only when the
// narration ends. So it is for a campaign chosen from the menu, for Next
// Mission and for a restart of the mission.
TEST_F(GameFlowTest, TheBriefingPlaysOverTheMissionsLoadUntilItsNarrationEnds)
{
    ProgramShell program(controller, fake);
    BriefingSound movies;
    SetSoundEnvironment(&movies);
    struct Restore {
        MainWindow& window;
        ~Restore()
        {
            window.DestroyMoviePlayer();
            SetSoundEnvironment(nullptr);
        }
    } restore{window};
    ASSERT_TRUE(sound.Initialize());
    platform::EnsureMessageQueue();
    ASSERT_TRUE(WriteCampaignScenarios(dir.Path() / "scenario"));
    dir.Write("objectives.ini", ObjectivesIni());
    dir.Write("missionhelp.ini", "[Help]\nText0=Select your people\nTurn0=40\n");
    WriteBriefingFiles(dir, "cromag01", 1.0);
    WriteBriefingFiles(dir, "cromag02", 1.0);
    controller.campaignTribe = 2;
    controller.mission = 1;

    struct Step {
        const char* how;
        int32_t action;  // what ends the game before (none: the intro movie's end)
        int32_t mission;
    };
    const Step steps[] = {
        {"campaign chosen", -1, 1},
        {"next mission", PENDING_NEXT_MISSION, 2},
        {"restart", PENDING_RESTART, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.how);
        if (step.action < 0) {
            window.SetFlowState(FLOW_BRIEFING);
        } else {
            GameController::RequestEndGame(step.action);
            controller.EndGame();
            ASSERT_EQ(window.flowState, FLOW_BRIEFING);
        }
        // The briefing starts and hands the load to the game thread.
        ASSERT_TRUE(window.StepGameFlow());
        ASSERT_TRUE(window.HasMoviePlayer()) << "the briefing movie did not start";
        ASSERT_EQ(GameController::PendingAction(), PENDING_LOAD_SCENARIO);
        controller.EndGame();
        ASSERT_NE(GetGamestate(), nullptr) << controller.TakeLoadFailure();
        EXPECT_EQ(controller.mission, step.mission);

        // Loaded, and the briefing goes on with its texts.
        EXPECT_TRUE(window.HasMoviePlayer()) << "the load ended the briefing";
        ASSERT_TRUE(window.briefingTitle);
        EXPECT_EQ(window.briefingTitle->rfind("Mission " + std::to_string(step.mission) + ":", 0), 0u);
        EXPECT_TRUE(window.briefingName && window.briefingText);
        EXPECT_EQ(window.helpActive, step.mission == 1 ? 1 : 0);
        EXPECT_EQ(window.discardInput.load(), 1);
        window.HandleMessage(platform::WM_MOUSEMOVE, 0, platform::MousePointParam(300, 200));
        EXPECT_EQ(window.pointerX, 0) << "a mouse move during the briefing was taken";
        EXPECT_TRUE(window.StepGameFlow());
        EXPECT_TRUE(window.HasMoviePlayer());
        EXPECT_EQ(window.flowState, FLOW_BRIEFING) << "play started before the briefing ended";

        // The narration ends: the movie with it, and play starts; keys and
        // clicks still waiting are thrown away.
        sound.Mixer()->Advance(2 * 22050);
        window.MovieStep(platform::TimeMs() + 1000);
        EXPECT_FALSE(window.HasMoviePlayer());
        platform::PostMessage(platform::CurrentThreadId(), {platform::WM_KEYDOWN, 'A', 0});
        platform::PostMessage(platform::CurrentThreadId(), {platform::WM_LBUTTONDOWN, 0, 0});
        EXPECT_TRUE(window.StepGameFlow());
        EXPECT_FALSE(InputWaiting());
        EXPECT_EQ(window.flowState, FLOW_START_GAME);
        EXPECT_EQ(window.flowStateChanged, 0);
        EXPECT_EQ(window.discardInput.load(), 0);
        EXPECT_EQ(window.helpActive, step.mission == 1 ? 1 : 0) << "the mission's help messages were lost";
    }
}

// Restart (the game menu) and Try Again (a lost mission's screen) both end
// the game with a restart. Hints the player switched off in the first
// mission's box stay off through its briefing again, however often, until a
// new campaign starts from the menu; the same mission's file started from
// the scenario chooser starts again as it started, with no briefing and no
// help.
TEST_F(GameFlowTest, ARestartKeepsTheHintsSwitchedOffAndAChosenMissionWithoutBriefingOrHelp)
{
    ProgramShell program(controller, fake);
    ASSERT_TRUE(WriteCampaignScenarios(dir.Path() / "scenario", 1, 1));
    dir.Write("missionhelp.ini", MissionHelpIni());
    ChooserStart start(screens);  // the chooser's and the menu's starts are the program's own
    // The restart, then the game thread's passes: the end of the game, the
    // briefing when one comes, the load of the mission. True when briefed.
    auto restart = [&] {
        GameController::RequestEndGame(PENDING_RESTART);
        controller.EndGame();
        const bool briefed = window.flowState == FLOW_BRIEFING;
        if (briefed) {
            EXPECT_TRUE(window.StepGameFlow());
        }
        EXPECT_EQ(GameController::PendingAction(), PENDING_LOAD_SCENARIO);
        controller.EndGame();
        EXPECT_NE(GetGamestate(), nullptr) << controller.TakeLoadFailure();
        return briefed;
    };
    // A campaign from the menu: its first mission briefed and loaded.
    auto newCampaign = [&] {
        GameController::RequestEndGame(PENDING_MAIN_MENU);
        controller.EndGame();
        GetScreenServices().SetCampaignMission(1);
        GetScreenServices().StartCampaign(2);
        window.SetFlowState(FLOW_BRIEFING);
        EXPECT_TRUE(window.StepGameFlow());
        controller.EndGame();
        return GetGamestate() != nullptr;
    };

    ASSERT_TRUE(newCampaign()) << controller.TakeLoadFailure();
    ASSERT_EQ(window.helpActive, 1);
    ASSERT_NO_FATAL_FAILURE(UntickHintsOnTheFirstHint());
    ASSERT_EQ(window.helpActive, 0);
    for (int round = 1; round <= 2; ++round) {
        EXPECT_TRUE(restart()) << "the campaign's mission restarted without its briefing, restart " << round;
        EXPECT_EQ(window.helpActive, 0) << "the hints the player switched off came back, restart " << round;
    }
    ASSERT_TRUE(newCampaign()) << controller.TakeLoadFailure();
    EXPECT_EQ(window.helpActive, 1) << "a new campaign did not offer its help again";

    GameController::RequestEndGame(PENDING_MAIN_MENU);
    controller.EndGame();
    ASSERT_TRUE(GetScreenServices().StartScenarioGame("cromag01"));
    controller.EndGame();
    ASSERT_NE(GetGamestate(), nullptr) << controller.TakeLoadFailure();
    EXPECT_EQ(controller.mission, 1);
    EXPECT_EQ(window.helpActive, 0);
    for (int round = 1; round <= 2; ++round) {
        EXPECT_FALSE(restart()) << "the chosen mission restarted with its briefing, restart " << round;
        EXPECT_FALSE(window.briefingTitle) << round;
        EXPECT_EQ(window.helpActive, 0) << "the chosen mission got help on restart " << round;
    }
    GameController::RequestEndGame(PENDING_MAIN_MENU);
    controller.EndGame();
}
