#include "app/debug_window.h"
#include "app/game_controller.h"
#include "app/game_thread.h"
#include "app/main_window.h"
#include "app/shell_services.h"
#include "core/world_lock.h"
#include "audio/sound_manager.h"
#include "briefing_files.h"
#include "fake_shell.h"
#include "map/map_hooks.h"
#include "world/gamestate.h"
#include "map/terrain_type_table.h"
#include "net/command_sender.h"
#include "net/net_session.h"
#include "objects/object_type_table.h"
#include "platform/message_queue.h"
#include "platform/temp_dir.h"
#include "app/program_entry.h"
#include "sample_objectives.h"
#include "sample_scenarios.h"
#include "platform/thread.h"
#include "render/colour_tables.h"
#include "render/display_manager.h"
#include "render/sprite_manager.h"
#include "ui/mouse_cursor.h"
#include "ui/toolkit/panel_manager.h"

#include <gtest/gtest.h>

#include "core/game_random.h"

#include <atomic>
#include <cstdlib>
#include <future>
#include <map>
#include <thread>

namespace {

// Runs GameThreadMain on a thread of its own, as the process's main thread
// would, and ends it the orderly way.
class ShellThreadsTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("EMBERFALL_CONFIG_DIR", dir.Path().c_str(), 1); }

    void Start()
    {
        GameReadyEvent.Reset();  // still set from an earlier run
        result = std::async(std::launch::async, [] { return GameThreadMain("", ShellOptions{}); });
        ASSERT_TRUE(GameReadyEvent.Wait(120000)) << "the game thread never became ready";
    }

    int32_t Finish()
    {
        if (result.wait_for(std::chrono::seconds(120)) != std::future_status::ready) {
            ADD_FAILURE() << "the program did not shut down";
            std::abort();
        }
        return result.get();
    }

    TempDir dir;
    FakeShell fake;
    std::future<int32_t> result;
};

}  // namespace

TEST_F(ShellThreadsTest, HandshakeThenOrderlyShutdownDestroysEverythingInOrder)
{
    std::map<std::string, bool> aliveAtControllerEnd;
    fake.onDestroyWorld = [&] {
        if (GameController::Get() == nullptr || !QuitEvent.IsSet()) return;
        aliveAtControllerEnd = {
            {"SoundManager", SoundManager::Get() != nullptr},   {"ColourTables", ColourTables::Get() != nullptr},
            {"DisplayManager", DisplayManager::Get() != nullptr}, {"MouseCursor", MouseCursor::Get() != nullptr},
            {"SpriteManager", SpriteManager::Get() != nullptr}, {"PanelManager", PanelManager::Get() != nullptr},
            {"ObjectTypeTable", GetObjectTypeTable() != nullptr}, {"DebugWindow", GetDebugWindow() != nullptr},
            {"MainWindow", MainWindow::Get() != nullptr},
        };
    };
    Start();
    EXPECT_TRUE(WindowReadyEvent.IsSet());
    EXPECT_FALSE(QuitEvent.IsSet());
    ASSERT_NE(GameController::Get(), nullptr);
    ASSERT_NE(MainWindow::Get(), nullptr);
    EXPECT_NE(GetTerrainTypeTable(), nullptr);
    EXPECT_NE(GetCommandSender(), nullptr);
    ASSERT_NE(GetDebugWindow(), nullptr);
    EXPECT_EQ(GetDebugWindow()->ready.load(), 1);
    EXPECT_TRUE(MainWindow::Get()->GetWindow()->IsHeadless());

    RequestProgramClose();
    EXPECT_EQ(Finish(), 0);
    EXPECT_TRUE(QuitEvent.IsSet());
    EXPECT_TRUE(WindowEndedEvent.IsSet());
    EXPECT_EQ(GameController::Get(), nullptr);
    EXPECT_EQ(MainWindow::Get(), nullptr);
    EXPECT_EQ(DisplayManager::Get(), nullptr);
    EXPECT_EQ(PanelManager::Get(), nullptr);
    EXPECT_EQ(GetObjectTypeTable(), nullptr);
    EXPECT_EQ(GetDebugWindow(), nullptr);
    EXPECT_EQ(GetTerrainTypeTable(), nullptr);
    EXPECT_EQ(GetCommandSender(), nullptr);

    // The controller is destroyed after the sound, colour, display and cursor
    // objects and before the sprites, panels, type table, log and main window.
    const std::map<std::string, bool> expected = {
        {"SoundManager", false}, {"ColourTables", false},   {"DisplayManager", false},
        {"MouseCursor", false},  {"SpriteManager", true},   {"PanelManager", true},
        {"ObjectTypeTable", true}, {"DebugWindow", true},   {"MainWindow", true},
    };
    EXPECT_EQ(aliveAtControllerEnd, expected);
}

TEST_F(ShellThreadsTest, SendBlocksUntilTheWindowThreadHasHandledIt)
{
    Start();
    const int before = fake.receives;
    SendDisplayMessage(MSG_RECEIVE_NETWORK, 0, 0);
    // Handled, on the window thread, by the time the send returns.
    EXPECT_GT(fake.receives, before);
    EXPECT_NE(fake.receiveThread, std::this_thread::get_id());
    EXPECT_FALSE(OnWindowThread());

    RequestProgramClose();
    EXPECT_EQ(Finish(), 0);
    // After the window thread has ended a send returns at once.
    EXPECT_EQ(SendDisplayMessage(MSG_RECEIVE_NETWORK, 0, 0), 0);
}

TEST_F(ShellThreadsTest, TheWorldUpdateHoldsWorldLockAndLetsGoWhileItWaitsForAFrame)
{
    fake.worldExists = true;
    fake.mode = 3;
    fake.tick = 5;
    fake.grantedTurn = 5;
    bool heldDuringUpdate = false;
    bool windowThreadCouldTakeIt = false;
    std::atomic<bool> inUpdateSend{false};
    fake.onReceive = [&] {
        if (inUpdateSend && WorldLock.try_lock()) {
            windowThreadCouldTakeIt = true;
            WorldLock.unlock();
        }
    };
    fake.onUpdate = [&] {
        heldDuringUpdate = WorldLock.HeldByThisThread();
        inUpdateSend = true;
        SendDisplayMessage(MSG_RECEIVE_NETWORK, 0, 0);  // as a frame request from the update does
        inUpdateSend = false;
        heldDuringUpdate = heldDuringUpdate && WorldLock.HeldByThisThread();
        RequestProgramClose();
    };
    Start();
    TickReadyEvent.Set();
    EXPECT_EQ(Finish(), 0);
    EXPECT_TRUE(heldDuringUpdate);
    EXPECT_TRUE(windowThreadCouldTakeIt);
    EXPECT_FALSE(WorldLock.HeldByThisThread());
}

TEST_F(ShellThreadsTest, TicksRunUpToTheGrantedTurnWithCatchUp)
{
    struct Case {
        uint32_t firstTick;
        int32_t grantedTurn;
        std::vector<std::pair<uint32_t, bool>> updates;
        uint32_t tickAfter;
    };
    const Case cases[] = {
        {8, 10, {{8, true}, {9, false}, {10, false}}, 11},
        // A tick that wraps to 0 continues at 1.
        {0xFFFFFFFFu, -1, {{0xFFFFFFFFu, false}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstTick);
        fake.worldExists = true;
        fake.mode = 3;
        fake.tick = c.firstTick;
        fake.grantedTurn = c.grantedTurn;
        fake.updates.clear();
        const int commandsBefore = fake.turnCommandRuns;
        const size_t wanted = c.updates.size();
        fake.onUpdate = [&] {
            if (fake.updates.size() != wanted) return;
            // The close reaches the game thread through the window thread; no
            // further turn is granted meanwhile, so a slow close runs no
            // extra tick.
            fake.grantedTurn = 0;
            RequestProgramClose();
        };
        Start();
        TickReadyEvent.Set();
        EXPECT_EQ(Finish(), 0);
        ASSERT_EQ(fake.updates.size(), wanted);
        for (size_t i = 0; i < wanted; ++i) {
            EXPECT_EQ(fake.updates[i].tick, c.updates[i].first);
            EXPECT_EQ(fake.updates[i].catchUp, c.updates[i].second);
        }
        EXPECT_EQ(fake.tick, c.tickAfter);
        EXPECT_EQ(fake.turnCommandRuns - commandsBefore, int(wanted));
    }
}

TEST_F(ShellThreadsTest, AWonCampaignMissionSetsProgressAndOpensTheWonScreen)
{
    fake.worldExists = true;
    fake.mode = 3;
    fake.tick = 31;
    fake.grantedTurn = 31;
    fake.victoryResult = 1;
    uint8_t progress[10] = {};
    bool wonScreenOpen = false;
    fake.onUpdate = [&] {
        if (GameController* controller = GameController::Get()) {
            controller->campaignTribe = 3;
            controller->mission = 4;
            controller->campaignProgress[2][7] = 1;  // a later mission: cleared
        }
    };
    fake.onDestroyWorld = [&] {
        if (!QuitEvent.IsSet()) return;
        std::copy(GameController::Get()->campaignProgress[2], GameController::Get()->campaignProgress[2] + 10, progress);
        wonScreenOpen = PanelManager::Get() && PanelManager::Get()->FindPanel(PANEL_WON);
    };
    Start();
    TickReadyEvent.Set();
    for (int i = 0; i < 2000 && !fake.endHandled; ++i) platform::Sleep(5);
    RequestProgramClose();
    EXPECT_EQ(Finish(), 0);
    EXPECT_TRUE(fake.endHandled);
    EXPECT_EQ(fake.victoryChecks, 1);
    EXPECT_TRUE(fake.victoryUnderWorldLock);  // the test can eliminate tribes
    EXPECT_EQ(fake.syncSends, 0);  // single-machine play sends no synchronisation value
    const uint8_t expected[10] = {1, 1, 1, 1, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(std::equal(progress, progress + 10, expected));
    EXPECT_TRUE(wonScreenOpen);
}

TEST(ShutdownApplication, DestroysNothingWhenTheGameThreadNeverBecameReady)
{
    GameReadyEvent.Reset();
    WindowReadyEvent.Set();
    auto* panels = new PanelManager();
    ShutdownApplication();
    EXPECT_EQ(PanelManager::Get(), panels);
    EXPECT_TRUE(QuitEvent.IsSet());
    delete panels;
}

TEST_F(ShellThreadsTest, ACloseAskedForBeforeStartUpEndsItWithoutAGame)
{
    // As a SIGTERM during the start-up checks does.
    RequestProgramClose();
    EXPECT_EQ(GameThreadMain("", ShellOptions{}), 0);
    EXPECT_FALSE(GameReadyEvent.IsSet());
    EXPECT_EQ(GameController::Get(), nullptr);
    EXPECT_TRUE(WindowEndedEvent.IsSet());
}

TEST_F(ShellThreadsTest, TheGameThreadBuildsTheRandomTableSeedingItsOwnGeneratorWithTen)
{
    FreeGameRandomTable();
    // What the game thread's generator gives next after the table is built.
    SeedLocalRandom(10);
    for (int i = 0; i < kGameRandomTableSize; ++i) LocalRandom(0, 255);
    const int32_t expected = NextLocalRandom();
    int32_t seen = -1;
    fake.worldExists = true;
    fake.mode = 3;
    fake.tick = 5;
    fake.grantedTurn = 5;
    fake.onUpdate = [&] {
        seen = NextLocalRandom();
        RequestProgramClose();
    };
    Start();
    TickReadyEvent.Set();
    EXPECT_EQ(Finish(), 0);
    EXPECT_EQ(seen, expected);
}

// A new game's view is put on the local campfire once, as play opens. The
// pass of the second tick shows the pointer and leaves the view and the
// selection as the player has them by then.
TEST_F(ShellThreadsTest, TheSecondTicksPassShowsThePointerAndLeavesTheView)
{
    fake.worldExists = true;
    fake.mode = 3;
    fake.tick = 0;
    fake.grantedTurn = 3;
    std::vector<int> hiddenAt;  // the pointer's hidden byte at each tick's update
    fake.onUpdate = [&] {
        const MouseCursor* cursor = MouseCursor::Get();
        hiddenAt.push_back(cursor ? int(cursor->hidden.load()) : -1);
        if (fake.updates.size() == 4) RequestProgramClose();
    };
    Start();
    TickReadyEvent.Set();
    EXPECT_EQ(Finish(), 0);
    EXPECT_EQ(hiddenAt, (std::vector<int>{1, 1, 0, 0}));
    EXPECT_EQ(fake.startCampfireSelections.load(), 0) << "the second tick's pass put the view on the campfire again";
}

TEST_F(ShellThreadsTest, TerrainEditingHoldsTheTick)
{
    fake.worldExists = true;
    fake.mode = 3;
    fake.tick = 7;
    fake.grantedTurn = 100;
    fake.onUpdate = [&] {
        if (fake.updates.size() == 3) RequestProgramClose();
    };
    Start();
    MainWindow::Get()->SetTerrainEditMode(1);
    TickReadyEvent.Set();
    EXPECT_EQ(Finish(), 0);
    ASSERT_GE(fake.updates.size(), 3u);
    for (const auto& update : fake.updates) EXPECT_EQ(update.tick, 7u);
    EXPECT_EQ(fake.tick, 7u);
}

TEST_F(ShellThreadsTest, ADueHelpMessageTakesThePlaceOfTheVictoryScreen)
{
    fake.worldExists = true;
    fake.mode = 3;
    fake.tick = 31;
    fake.grantedTurn = 31;
    fake.victoryResult = 1;
    bool hintOpen = false, wonOpen = true;
    fake.onDestroyWorld = [&] {
        if (!QuitEvent.IsSet()) return;
        hintOpen = PanelManager::Get()->FindPanel(PANEL_CREDITS) != nullptr;  // the hint registers as type 30
        wonOpen = PanelManager::Get()->FindPanel(PANEL_WON) != nullptr;
    };
    Start();
    MainWindow::Get()->SetHelpMessage(0, 3, "A hint");
    TickReadyEvent.Set();
    for (int i = 0; i < 2000 && fake.victoryChecks == 0; ++i) platform::Sleep(5);
    RequestProgramClose();
    EXPECT_EQ(Finish(), 0);
    EXPECT_EQ(fake.victoryChecks, 1);
    EXPECT_FALSE(fake.endHandled);
    EXPECT_TRUE(hintOpen);
    EXPECT_FALSE(wonOpen);
}

TEST_F(ShellThreadsTest, WhilePausedOnlyANetworkGameReceives)
{
    for (bool network : {false, true}) {
        SCOPED_TRACE(network);
        fake.worldExists = true;
        fake.mode = 5;
        fake.singleMachine = !network;
        fake.receives = 0;
        Start();
        // Paused frames come every 25 ms; wait for a few of them.
        DisplayManager* display = DisplayManager::Get();
        for (int i = 0; i < 2000 && display->FramesPresented() < 4; ++i) platform::Sleep(5);
        RequestProgramClose();
        EXPECT_EQ(Finish(), 0);
        EXPECT_EQ(fake.receives > 0, network);
    }
}

TEST_F(ShellThreadsTest, EndingForACampaignMovieSwitchesToSixteenBitColour)
{
    fake.worldExists = true;
    fake.mode = 3;
    int32_t depthAtTeardown = -1;
    fake.onDestroyWorld = [&] {
        if (QuitEvent.IsSet() || !GameController::Get()) return;
        depthAtTeardown = GameController::Get()->colorDepth;
    };
    Start();
    DisplayManager::Get()->SetDisplayMode(false, 8);
    GameController::Get()->colorDepth = 0;
    GameController::Get()->mission = 3;
    GameController::RequestEndGame(PENDING_NEXT_MISSION);
    for (int i = 0; i < 2000 && fake.worldDestroyed == 0; ++i) platform::Sleep(5);
    RequestProgramClose();
    EXPECT_EQ(Finish(), 0);
    EXPECT_EQ(depthAtTeardown, 1);  // 16-bit colour, asked before the world goes
}

TEST_F(ShellThreadsTest, LeavingANetworkGameFromTheGameThreadRunsOnTheWindowThread)
{
    // The session leaves through its transport and the screens: a failed
    // synchronisation test found on another thread must not do that there.
    struct Recorder : NetSessionHost {
        std::atomic<int> notices{0};
        std::thread::id noticeThread;
        void ShowNetworkNotice(const std::string&, bool) override
        {
            noticeThread = std::this_thread::get_id();
            ++notices;
        }
    } recorder;
    Start();
    SetTheNetSession(new NetSession(&recorder));  // the shutdown deletes it
    ShellSessionHost()->LeaveNetworkGame();
    EXPECT_EQ(recorder.notices, 1);
    EXPECT_NE(recorder.noticeThread, std::this_thread::get_id());
    RequestProgramClose();
    EXPECT_EQ(Finish(), 0);
    EXPECT_EQ(TheNetSession(), nullptr);
}

// The options screen reads the effects levels on the window thread while the
// game thread's end of a network game resets the session, which brings the
// player's own level back: the levels change on the window thread only, so
// the two never meet (ThreadSanitizer checks it).
TEST_F(ShellThreadsTest, TheSessionsEffectsLevelChangesOnTheWindowThreadWhereTheOptionsAreRead)
{
    fake.messagesWaiting = false;
    Start();
    GameController* controller = GameController::Get();
    ASSERT_NE(controller, nullptr);
    NetSessionHost* host = ShellSessionHost();
    // As the options screen reads them while it is open: the level in play
    // and the player's own. Each read is posted, as a frame's would be, and
    // waited for (at most a minute) before the levels change again.
    std::vector<std::pair<int32_t, int32_t>> seen;
    std::promise<void> read;
    fake.onReceive = [&] {
        seen.emplace_back(controller->GetEffectsLevel(), controller->OwnEffectsLevel());
        read.set_value();
    };
    auto readOnWindowThread = [&] {
        read = std::promise<void>();
        std::future<void> done = read.get_future();
        PostDisplayMessage(MSG_RECEIVE_NETWORK, 0, 0);
        return done.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    };
    host->AdoptEffectsLevel(1);  // the first table of a session
    controller->ChooseEffectsLevel(3);
    host->AdoptEffectsLevel(1);
    const bool firstRead = readOnWindowThread();
    host->RestoreOwnEffectsLevel();  // the session's reset at the game's end
    const bool secondRead = readOnWindowThread();
    fake.onReceive = nullptr;
    EXPECT_TRUE(firstRead && secondRead) << "the window thread did not read the levels";
    // During the session its level is in force with the player's own kept;
    // after the reset the player's own is back.
    const std::vector<std::pair<int32_t, int32_t>> expected{{1, 3}, {3, 3}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(controller->GetEffectsLevel(), 3);
    EXPECT_EQ(controller->OwnEffectsLevel(), 3);
    RequestProgramClose();
    EXPECT_EQ(Finish(), 0);
}

// The session's turn timer is the window thread's, whichever thread starts or
// stops it. The game thread ends a game and resets the session: a timer it
// could not stop there would run on, and grant turns into the session the
// program opens next (a join, which it then left as failed).
TEST_F(ShellThreadsTest, TheTurnTimerRunsAndStopsOnTheWindowThreadWhoeverAsks)
{
    // The window thread runs the hook below only when this test asks it to.
    fake.messagesWaiting = false;
    Start();
    auto* session = new NetSession(ShellSessionHost());
    SetTheNetSession(session);  // the shutdown deletes it
    // Whether the window thread runs the timer: stopping it there tells.
    auto stopOnWindowThread = [&] {
        std::atomic<bool> stopped{false};
        fake.onReceive = [&] { stopped = platform::KillTimer(kShellTurnTimerId); };
        SendDisplayMessage(MSG_RECEIVE_NETWORK, 0, 0);
        fake.onReceive = nullptr;
        return stopped.load();
    };
    const struct {
        const char* what;
        bool startOnWindowThread, resetOnWindowThread;
    } cases[] = {
        {"started by the menus, stopped by the game's end", true, false},
        {"started and stopped by the game thread", false, false},
        {"started and stopped on the window thread", true, true},
    };
    for (const auto& c : cases) {
        auto onWindowThread = [&](bool there, const std::function<void()>& call) {
            if (!there) return call();
            fake.onReceive = call;
            SendDisplayMessage(MSG_RECEIVE_NETWORK, 0, 0);
            fake.onReceive = nullptr;
        };
        onWindowThread(c.startOnWindowThread, [&] { session->StartLocalPlay(); });
        EXPECT_TRUE(session->singleMachine()) << c.what;
        onWindowThread(c.resetOnWindowThread, [&] { session->Reset(false); });
        EXPECT_FALSE(stopOnWindowThread()) << c.what << ": the timer runs on after the reset";
        // Started again, it runs where the session's messages are handled.
        session->StartLocalPlay();
        EXPECT_TRUE(stopOnWindowThread()) << c.what;
        session->Reset(false);
    }
    RequestProgramClose();
    EXPECT_EQ(Finish(), 0);
}

// The campaign's Next Mission and Restart as the program runs them: the end
// of a game sets the pending action for the game thread, whose end of the
// game hands the next mission to the window thread's briefing, which hands
// its load back to the game thread. Each hand-over goes between threads (so
// ThreadSanitizer checks it), and each action leaves the mission loaded and
// its play started, never a return to the menu.
TEST_F(ShellThreadsTest, NextMissionAndRestartBriefAndLoadTheMissionAcrossTheThreads)
{
    // What the test changes for the program, put back however it ends.
    struct Restore {
        HexMapHooks hooks = GetHexMapHooks();
        std::string programDir = ProgramDir, aviDir = AviDir;
        ShellServices* services;
        ~Restore()
        {
            SetHexMapHooks(hooks);
            ProgramDir = programDir, AviDir = aviDir;
            SetShellServices(services);
        }
    } restore{.services = &fake};
    SetShellServices(nullptr);  // the program's own services
    InstallGamestateMapHooks();
    ProgramDir = dir.Path().string() + "/";
    AviDir = ProgramDir + "avi/";
    ASSERT_TRUE(WriteCampaignScenarios(dir.Path() / "scenario"));
    delete GetTerrainTypeTable();  // the window thread makes its own
    dir.Write("objectives.ini", ObjectivesIni());
    WriteBriefingFiles(dir, "cromag02", 0.3);
    Start();
    GameController* controller = GameController::Get();
    MainWindow* window = MainWindow::Get();
    ASSERT_TRUE(controller && window);
    struct Step {
        const char* how;
        int32_t action;
    };
    for (const Step& step : {Step{"next mission", PENDING_NEXT_MISSION}, Step{"restart", PENDING_RESTART}}) {
        SCOPED_TRACE(step.how);
        // As the end-of-game screen's button does.
        GameController::RequestEndGame(step.action);
        bool started = false, briefed = false, menu = false;
        for (int i = 0; i < 6000 && !started && !menu; ++i) {
            platform::Sleep(5);
            briefed = briefed || window->HasMoviePlayer();
            started = EndGameRequested == 0 && GameController::PendingAction() == PENDING_MAIN_MENU &&
                      window->FlowSettledIn(FLOW_START_GAME);
            // Back at the menu after the briefing (the program may have
            // stood there before the action), the mission is never started:
            // no need to wait for it.
            menu = briefed && window->FlowSettledIn(FLOW_MAIN_MENU);
        }
        EXPECT_TRUE(briefed) << "no briefing movie played";
        EXPECT_FALSE(menu) << "the action led back to the main menu";
        EXPECT_TRUE(started) << "the mission was not loaded and started";
    }
    RequestProgramClose();
    EXPECT_EQ(Finish(), 0);
}
