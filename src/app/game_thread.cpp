#include "app/game_thread.h"

#include "app/debug_window.h"
#include "app/game_controller.h"
#include "app/main_window.h"
#include "app/shell_sound_environment.h"
#include "app/program_entry.h"
#include "app/shell_services.h"
#include "core/text_id.h"
#include "core/text_table.h"
#include "core/world_lock.h"
#include "audio/movie_player.h"
#include "audio/sound_manager.h"
#include "map/terrain_type_table.h"
#include "net/command_sender.h"
#include "net/net_session.h"
#include "objects/object_type_table.h"
#include "platform/clock.h"
#include "platform/display_window.h"
#include "platform/input.h"
#include "platform/message_box.h"
#include "platform/message_queue.h"
#include "platform/thread.h"
#include "render/colour_tables.h"
#include "render/display_manager.h"
#include "render/sprite_manager.h"
#include "ui/mouse_cursor.h"
#include "ui/toolkit/panel_manager.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

platform::Event TickReadyEvent;
platform::Event TurnWaitingEvent;
platform::Event QuitEvent;
platform::Event PathStopEvent;
platform::Event GameReadyEvent;
platform::Event WindowReadyEvent;
platform::Event WindowEndedEvent;

std::atomic<uint8_t> EndGameRequested{0};

namespace {

// The window thread: its id (0 while it does not run) and its handle.
std::atomic<uint32_t> g_windowThreadId{0};
platform::Thread g_windowThread;

void ResetSharedState()
{
    for (platform::Event* e : {&TickReadyEvent, &TurnWaitingEvent, &QuitEvent, &PathStopEvent, &GameReadyEvent,
                               &WindowReadyEvent, &WindowEndedEvent})
        e->Reset();
    EndGameRequested = 0;
}

bool DebugWindowReady()
{
    DebugWindow* debug = GetDebugWindow();
    return debug && debug->ready.load() == 1;
}

// The window thread's handler: every message goes to the main window.
intptr_t DispatchToMainWindow(const platform::Message& m)
{
    // A key handler reads the keyboard as it stood for this key.
    platform::NoteKeyMessage(m.id, m.wparam, m.lparam);
    MainWindow* mainWindow = MainWindow::Get();
    return mainWindow ? intptr_t(mainWindow->HandleMessage(m.id, m.wparam, m.lparam)) : 0;
}

// Moves the display window's waiting events into the window thread's queue,
// so that they are handled in order with the messages of other threads and
// can be discarded like them. Window thread only.
void CollectWindowEvents()
{
    MainWindow* mainWindow = MainWindow::Get();
    if (!mainWindow || !mainWindow->GetWindow()) return;
    std::vector<platform::WindowMessage> events;
    mainWindow->GetWindow()->PollMessages(events);
    const uint32_t self = platform::CurrentThreadId();
    for (const auto& e : events)
        platform::PostMessage(self, {e.message, uintptr_t(e.wparam), intptr_t(e.lparam)});
}

bool SendToWindowThread(uint32_t message, uint64_t wparam, int64_t lparam)
{
    return SendDisplayMessage(message, wparam, lparam) != 0;
}

// The tick at which the main loop ends the program (-1: never).
int64_t g_playTicks = -1;
// Whether a won or lost game ends the program: a run the command line
// drives, which no one is there to lead past the end screen.
bool g_playEndsWithGame = false;
// How the driven run ended: 1 won, 2 lost, 0 not decided.
int32_t g_playOutcome = 0;

bool PlayLimitReached()
{
    if (g_playEndsWithGame && g_playOutcome != 0) {
        DebugPrintf("The game was %s at tick %u: ending.\n", g_playOutcome == 1 ? "won" : "lost",
                    Shell().GamestateTick());
        return true;
    }
    if (g_playTicks < 0 || !Shell().GamestateExists() || int64_t(Shell().GamestateTick()) < g_playTicks) return false;
    DebugPrintf("Played %lld ticks: ending.\n", static_cast<long long>(g_playTicks));
    return true;
}

// The exit status of a driven run: how it ended.
int32_t PlayExitStatus()
{
    if (!g_playEndsWithGame) return 0;
    return g_playOutcome == 1 ? kExitPlayWon : g_playOutcome == 2 ? kExitPlayLost : 0;
}

bool QuitSignalled()
{
    return QuitEvent.IsSet();
}

// One pass of the tick work: the commands of the granted turn, the world
// update, the every-32-ticks work. False when QuitEvent ended the pass.
bool RunTickPass()
{
    ShellServices& shell = Shell();
    if (!TickReadyEvent.IsSet()) return true;
    if (QuitSignalled()) return false;
    MainWindow* mainWindow = MainWindow::Get();
    // The view was put on the campfire as play opened (OpenPlay); by now
    // the player may have moved it or chosen someone.
    if (shell.GamestateTick() == kStartViewTick && mainWindow)
        if (MouseCursor* cursor = MouseCursor::Get()) cursor->hidden = 0;
    if (uint32_t(shell.GrantedTurn()) >= shell.GamestateTick()) {
        std::lock_guard<WorldLockType> world(WorldLock);
        shell.ExecuteTurnCommands();
        const bool catchUp = uint32_t(shell.GrantedTurn()) - shell.GamestateTick() > 1;
        shell.UpdateAll(catchUp);
        if (!(mainWindow && mainWindow->GetTerrainEditMode())) {
            uint32_t tick = shell.GamestateTick() + 1;
            if (tick == 0) tick = 1;
            shell.SetGamestateTick(tick);
        }
    }
    if (QuitSignalled()) return false;
    const uint32_t tick = shell.GamestateTick();
    if (tick % 32 == 0) {
        if (!shell.SingleMachine()) SendToWindowThread(MSG_SEND_SYNC, 0, 0);
        SoundManager* sound = SoundManager::Get();
        if (sound && !sound->IsMusicPlaying()) sound->StartMusicIfIdle(false, false);
        SyncTracePoint("WinLoseStart %u");
        // The test can eliminate tribes: it changes the world.
        int32_t result = 0;
        {
            std::lock_guard<WorldLockType> world(WorldLock);
            result = shell.CheckVictory();
        }
        if ((result == 1 || result == 2) && g_playOutcome == 0) g_playOutcome = result;
        const bool messageShown = mainWindow && mainWindow->ShowDueMessage(tick);
        if (!messageShown && !shell.EndHandled()) {
            GameController* controller = GameController::Get();
            if (result == 1) {
                if (controller && controller->campaignTribe >= 1 && controller->campaignTribe <= 3 &&
                    controller->mission >= 1 && controller->mission <= 10) {
                    uint8_t* progress = controller->campaignProgress[controller->campaignTribe - 1];
                    for (int m = 1; m <= 10; ++m) progress[m - 1] = m <= controller->mission ? 1 : 0;
                }
                shell.SetEndHandled();
                if (PanelManager* panels = PanelManager::Get()) panels->OpenPanel(PANEL_WON);
            } else if (result == 2) {
                shell.SetEndHandled();
                if (PanelManager* panels = PanelManager::Get()) panels->OpenPanel(PANEL_LOST);
            }
        }
        SyncTracePoint("WinLoseEnd %u");
    }
    if (uint32_t(shell.GrantedTurn()) < shell.GamestateTick()) TickReadyEvent.Reset();
    return true;
}

}  // namespace

namespace {

// Handles what the game thread's own queue holds (timers, posted requests);
// false when it delivered WM_QUIT.
bool DrainGameQueue()
{
    platform::Message m;
    while (platform::PeekMessage(m, 0, 0, true)) {
        if (m.id == platform::WM_QUIT) return false;
        platform::DispatchMessage(m);
    }
    return true;
}

// Frames outside play come when more than this many milliseconds have
// passed since the last one.
constexpr uint32_t kFramePeriodMs = 25;
// The longest the loop sleeps with nothing due, so that a request it was not
// woken for is still seen soon (ShellOptions::longestIdleWaitMs).
uint32_t g_longestWaitMs = 100;

// Sends a frame request when more than 25 ms have passed since the last one.
void RequestFrameIfDue(uint32_t& lastFrame)
{
    const uint32_t now = platform::TimeMs();
    if (now - lastFrame > kFramePeriodMs) {
        SendToWindowThread(MSG_RENDER_FRAME, 0, 0);
        lastFrame = now;
    }
}

// Milliseconds until the next frame is due after `lastFrame`.
uint32_t UntilNextFrame(uint32_t lastFrame)
{
    const uint32_t since = platform::TimeMs() - lastFrame;
    return since > kFramePeriodMs ? 0 : kFramePeriodMs + 1 - since;
}

// Sleeps until a message comes, the program is closing, a tick is ready or a
// granted turn waits to be received (when `tickWakes`) or `timeoutMs`
// passes: the loop wakes only when it has something to do.
void WaitForWork(uint32_t timeoutMs, bool tickWakes)
{
    if (timeoutMs > g_longestWaitMs) timeoutMs = g_longestWaitMs;
    if (tickWakes)
        platform::WaitMessageOrEvent({&QuitEvent, &TickReadyEvent, &TurnWaitingEvent}, timeoutMs);
    else
        platform::WaitMessageOrEvent({&QuitEvent}, timeoutMs);
}

// The turn timer runs on the window thread and reads the world only as this
// thread tells it, after each tick and at each pass.
void PublishWorldToTurnTimer()
{
    if (NetSession* session = TheNetSession()) session->PublishWorld();
}

// The player has ended a network game whose end box is still waiting for the
// machines behind to come as far (NetSession::HoldsEndOfGame): the game is
// not torn down yet, and the world runs on as though nothing were asked.
bool EndOfGameHeld()
{
    NetSession* session = TheNetSession();
    return session && session->HoldsEndOfGame(platform::TimeMs());
}

void StartPlayIfLoaded()
{
    if (Shell().GamestateExists() && Shell().GamestateMode() == 2 && DebugWindowReady())
        SendToWindowThread(MSG_START_PLAY, 0, 0);
}

}  // namespace


void RunMainLoop()
{
    ShellServices& shell = Shell();
    uint32_t lastFrame = 0;
    for (;;) {
        // Cleared before this pass looks at the loop-back, so that a turn
        // granted after the look wakes the wait at the end of the pass.
        TurnWaitingEvent.Reset();
        PublishWorldToTurnTimer();
        if (!DrainGameQueue()) break;
        if (QuitEvent.IsSet()) break;
        if (PlayLimitReached()) break;

        if (shell.GamestateExists() && shell.GamestateMode() == 5) {
            const uint32_t now = platform::TimeMs();
            if (now - lastFrame > 25) {
                if (!shell.SingleMachine()) SendToWindowThread(MSG_RECEIVE_NETWORK, 0, 0);
                SendToWindowThread(MSG_RENDER_FRAME, 0, 0);
                lastFrame = now;
            }
            // Forced: a world held where its network game ended lets go only here.
            if (EndGameRequested && GameController::Get()) shell.GamestateSetMode(3, true);
            WaitForWork(UntilNextFrame(lastFrame), false);
            continue;
        }

        const bool ending = EndGameRequested && !EndOfGameHeld();
        const bool framesDue = !ending && !(shell.GamestateExists() && shell.GamestateMode() == 3);
        if (framesDue) {
            RequestFrameIfDue(lastFrame);
            StartPlayIfLoaded();
        }

        if (!ending) {
            // Nothing to receive costs the window thread no wake-up.
            if (shell.MessagesWaiting()) SendToWindowThread(MSG_RECEIVE_NETWORK, 0, 0);
            if (!RunTickPass()) break;
            PublishWorldToTurnTimer();
        }

        if (ending && GameController::Get()) {
            GameController::Get()->EndGame();
            StartPlayIfLoaded();
        }
        // A ready tick with more turns granted runs again at once.
        if (TickReadyEvent.IsSet() && !ending) continue;
        WaitForWork(framesDue ? UntilNextFrame(lastFrame) : g_longestWaitMs, true);
    }
}

namespace {

// The shell's objects, in the order of their destruction; each only if it
// exists. Only once the window thread has ended: destroying them under a
// running handler would pull them from under it.
void DestroyShellObjects()
{
    if (MainWindow* mainWindow = MainWindow::Get()) mainWindow->DestroyMoviePlayer();
    if (NetSession* session = TheNetSession()) {
        SetTheNetSession(nullptr);
        delete session;
    }
    delete SoundManager::Get();
    delete ColourTables::Get();
    delete DisplayManager::Get();
    RemoveShellDisplayHost();
    delete MouseCursor::Get();
    delete GameController::Get();
    delete SpriteManager::Get();
    delete PanelManager::Get();
    RemoveShellPanelServices();
    delete GetObjectTypeTable();
    SetObjectTypeTable(nullptr);
    if (DebugWindow* debug = GetDebugWindow()) {
        debug->StopInputReader();
        delete debug;
    }
    delete MainWindow::Get();
    if (CommandSender* sender = GetCommandSender()) {
        SetCommandSender(nullptr);
        delete sender;
    }
    delete GetTerrainTypeTable();
    FreeTextTable();
}

}  // namespace

void ShutdownApplication()
{
    // The lobby belongs to the network session, which has no lobby here.
    QuitEvent.Set();
    if (!platform::WaitAll({&GameReadyEvent, &WindowReadyEvent}, 500)) return;
    if (!WindowEndedEvent.Wait(1000)) return;
    DestroyShellObjects();
}

bool OnWindowThread()
{
    const uint32_t id = g_windowThreadId.load();
    return id != 0 && id == platform::CurrentThreadId();
}

int64_t SendDisplayMessage(uint32_t message, uint64_t wparam, int64_t lparam)
{
    if (OnWindowThread()) return DispatchToMainWindow({message, uintptr_t(wparam), intptr_t(lparam)});
    const uint32_t id = g_windowThreadId.load();
    if (!id) return 0;
    // The window thread may need the world while this thread waits.
    const int holds = WorldLock.ReleaseAll();
    const intptr_t result = platform::SendMessage(id, {message, uintptr_t(wparam), intptr_t(lparam)});
    WorldLock.Restore(holds);
    return result;
}

bool PostDisplayMessage(uint32_t message, uint64_t wparam, int64_t lparam)
{
    const uint32_t id = g_windowThreadId.load();
    return id && platform::PostMessage(id, {message, uintptr_t(wparam), intptr_t(lparam)});
}

void PostQuitToWindowThread()
{
    if (OnWindowThread()) {
        platform::PostQuitMessage(0);
        return;
    }
    const uint32_t id = g_windowThreadId.load();
    if (id) platform::PostMessage(id, {platform::WM_QUIT, 0, 0});
}

bool PumpWindowMessages()
{
    if (OnWindowThread()) CollectWindowEvents();
    platform::Message m;
    while (platform::PeekMessage(m, 0, 0, true)) {
        if (m.id == platform::WM_QUIT) return false;
        platform::DispatchMessage(m);
    }
    return true;
}

void DiscardWaitingInput()
{
    if (OnWindowThread()) CollectWindowEvents();
    platform::Message m;
    while (platform::PeekMessage(m, platform::WM_KEYFIRST, platform::WM_KEYLAST, true)) {}
    while (platform::PeekMessage(m, platform::WM_MOUSEFIRST, platform::WM_MOUSELAST, true)) {}
}

void WindowThreadMain(ShellOptions options)
{
    // Every way out sets QuitEvent and WindowEndedEvent and lets go of the
    // display window, which belongs to this thread.
    struct EndGuard {
        ~EndGuard()
        {
            if (MainWindow* mainWindow = MainWindow::Get()) {
                if (DisplayManager* display = DisplayManager::Get()) display->DetachWindow();
                mainWindow->window.reset();
            }
            QuitEvent.Set();
            g_windowThreadId = 0;
            platform::CloseMessageQueue();
            WindowEndedEvent.Set();
        }
    } endGuard;

    platform::SetMessageHandler(DispatchToMainWindow);
    SetCommandSender(new CommandSender());
    auto* debug = new DebugWindow();
    if (!debug->Create(nullptr)) return;
    debug->SetQuitTest([] { return QuitEvent.IsSet(); });
    auto* mainWindow = new MainWindow();
    if (!mainWindow->CreateDisplayWindow(options.fullScreen)) {
        DebugPrint("Unable to create the display window.\n");
        return;
    }
    auto* colours = new ColourTables();
    if (!ProgramDir.empty()) colours->SetDataFolder(ProgramDir);
    auto* sprites = new SpriteManager();
    if (!ProgramDir.empty()) sprites->SetProgramDirectory(ProgramDir);
    sprites->SetQuitTest([] { return QuitEvent.IsSet(); });
    new DisplayManager(mainWindow->GetWindow());
    InstallShellDisplayHost();
    InstallShellSoundEnvironment();
    new SoundManager();
    new PanelManager();
    InstallShellPanelServices();
    new TerrainTypeTable(false);

    if (QuitEvent.IsSet()) return;
    DebugPrint("Creating Direct Sound Objects.\n");
    if (!SoundManager::Get()->Initialize()) return;
    if (QuitEvent.IsSet()) return;
    if (!SpriteManager::Get()->LoadSpanTable()) return;
    if (QuitEvent.IsSet()) return;

    DisplayManager* display = DisplayManager::Get();
    display->SetWindowPlacement(0, 0);
    DebugPrint("Creating Direct Draw Objects.\n");
    // Windowed unless full screen was asked for.
    if (!display->SetDisplayMode(options.fullScreen, 16) &&
        !(ArtDepth == 8 && display->SetDisplayMode(options.fullScreen, 8)))
        return;
    if (QuitEvent.IsSet()) return;
    WindowReadyEvent.Set();

    debug->StartInputReader();

    // Frames come every 25 ms and collect the window's events; without them
    // the window is still looked at this often. Headless there is no window.
    const uint32_t windowPollMs = mainWindow->GetWindow() && !platform::HeadlessMode() ? 50 : platform::kInfinite;
    for (;;) {
        if (QuitEvent.IsSet()) break;
        if (debug->HasPendingInput()) debug->OnCommand(DebugWindow::kRunInputCommand);
        CollectWindowEvents();
        // A briefing's pump thread draws while the game thread loads and asks
        // for no frames: its pictures are shown from here.
        display->ShowPendingPixels();
        // Sent messages are handled while waiting.
        if (!platform::WaitMessageOrEvent({&QuitEvent, &debug->InputWaiting()}, windowPollMs)) continue;
        if (QuitEvent.IsSet()) break;
        if (debug->HasPendingInput()) continue;
        platform::Message m;
        if (!platform::GetMessage(m)) break;
        platform::DispatchMessage(m);
    }
}

namespace {
// A close asked for before the window thread ran; it must survive the reset
// of the events at the start of GameThreadMain.
std::atomic<bool> g_closeBeforeStart{false};
}  // namespace

void RequestProgramClose()
{
    if (PostDisplayMessage(platform::WM_CLOSE, 0, 0)) return;
    g_closeBeforeStart = true;
    QuitEvent.Set();
}

int32_t GameThreadMain(const char* scenarioName, const ShellOptions& options)
{
    (void)scenarioName;
    // The shared random table; building it seeds this thread's own generator
    // with 10, so local random numbers start alike in every run.
    BuildGameRandomTable();
    ResetSharedState();
    if (g_closeBeforeStart.exchange(false)) QuitEvent.Set();
    platform::EnsureMessageQueue();

    // The thread's id is stored before it runs, so that an early end of the
    // thread (which clears it) cannot be overwritten by a late store.
    platform::Event idStored;
    g_windowThread = platform::StartThread([options, &idStored] {
        idStored.Wait();
        WindowThreadMain(options);
    });
    g_windowThreadId = g_windowThread.Id();
    idStored.Set();

    bool quit = platform::WaitAny({&WindowReadyEvent, &QuitEvent}, platform::kInfinite) < 0 || QuitEvent.IsSet();
    if (!quit) {
        new MouseCursor();
        MouseCursor::Get()->SetShape(0);
        quit = QuitEvent.IsSet();
    }
    if (!quit) {
        auto* controller = new GameController();
        controller->Init();
        quit = QuitEvent.IsSet();
    }
    int32_t status = 0;
    if (!quit && !options.playScenario.empty()) {
        // The scenario the command line names is read before the loop, which
        // then starts its play as for any loaded game.
        GameController* controller = GameController::Get();
        bool loaded = false;
        {
            std::lock_guard<WorldLockType> world(WorldLock);
            loaded = controller && controller->LoadScenario(options.playScenario.c_str(), 0, 0, 0);
        }
        if (loaded) {
            DebugPrintf("Playing scenario %s.\n", options.playScenario.c_str());
            g_playTicks = options.playTicks;
            g_playEndsWithGame = options.playTicks >= 0 || platform::HeadlessMode();
            g_playOutcome = 0;
        } else {
            DebugPrintf("The scenario %s could not be loaded: ending.\n", options.playScenario.c_str());
            status = 1;
            quit = true;
        }
    }
    if (!quit) {
        if (DebugWindow* debug = GetDebugWindow()) debug->ready = 1;
        DebugPrint("Game ready to go.\n");
        g_longestWaitMs = options.longestIdleWaitMs;
        GameReadyEvent.Set();
        RunMainLoop();
        g_longestWaitMs = ShellOptions{}.longestIdleWaitMs;
        status = PlayExitStatus();
    }
    g_playTicks = -1;
    g_playEndsWithGame = false;
    g_playOutcome = 0;

    // Shutdown. The sound manager is the window thread's: it is complete
    // only once that thread has reported ready (a close during start-up can
    // come while it is still being built).
    if (WindowReadyEvent.IsSet()) {
        if (SoundManager* sound = SoundManager::Get()) sound->StopMusic(true);
    }
    QuitEvent.Set();
    PostQuitToWindowThread();
    if (LobbyLaunchFailed) {
        platform::ShowMessageBox(GetText(ToUnderlying(TextId::ConnectionFailed)), GetText(ToUnderlying(TextId::NetworkMessageTitle)), platform::MessageBoxButtons::Ok, false,
                                 platform::MessageBoxAnswer::Ok);
    }
    ShutdownApplication();
    // A window thread that does not end in time is left to the process's end,
    // with everything it might still use. One that ended during start-up
    // leaves objects that the shutdown above skipped: they go now.
    if (WindowEndedEvent.Wait(1000)) {
        g_windowThread.Join();
        DestroyShellObjects();
    } else {
        g_windowThread = platform::Thread();
    }
    return status;
}
