/*
 * Turns messages to the display window into work on the window thread and keeps the view's
 * pointer, selection, scroll and editor state. HandleMessage takes system input as well as
 * requests from the game thread, and passes them on to drawing, input, session, display and path
 * worker code; its result goes back to a sender that waits. ResetState brings the view state to
 * rest, and a full reset also drops the briefing with its movie and goes to the main menu. The
 * constructor makes no window: CreateDisplayWindow must succeed before the pointer can be read
 * from one.
 */
#include "app/main_window.h"

#include "app/debug_window.h"
#include "app/game_controller.h"
#include "core/game_random.h"
#include "app/game_thread.h"
#include "app/shell_services.h"
#include "core/text_id.h"
#include "core/text_table.h"
#include "core/world_lock.h"
#include "audio/movie_player.h"
#include "console/console_input_line.h"
#include "map/hex_map.h"
#include "net/net_session.h"
#include "platform/display_window.h"
#include "platform/input.h"
#include "render/display_manager.h"
#include "ui/toolkit/panel_manager.h"
#include "world/path_worker.h"

// HandleMessage switches on MSG_SOCKET_EVENT while the client has its own constant, so the build
// must stop if the two values drift apart.
static_assert(MSG_SOCKET_EVENT == listserver::kSocketMessage, "the list-server client's socket message");

uint8_t LobbyLaunchFailed = 0;
uint32_t BootTime = 0;

namespace {
MainWindow* g_mainWindow = nullptr;
}

MainWindow::MainWindow()
{
    g_mainWindow = this;
    ResetState();
    // Set after the reset, because a full reset ends in the main menu state.
    SetFlowState(FLOW_BOOT);
    fullRedraw = 1;
}

// The reset comes first because it drops the movie the pump thread works on, and the join follows
// with the movie lock released again. The window goes last, when the pump has ended.
MainWindow::~MainWindow()
{
    ResetState();
    // Without a movie the pump thread ends at its next step.
    if (moviePump_.Joinable()) moviePump_.Join();
    QuitEvent.Set();
    // A newer instance may have registered itself since; its pointer is left alone.
    if (g_mainWindow == this) g_mainWindow = nullptr;
    window.reset();
}

MainWindow* MainWindow::Get()
{
    return g_mainWindow;
}

bool MainWindow::CreateDisplayWindow(bool fullScreen)
{
    window = platform::DisplayWindow::Create("Emberfall -- Display Window", fullScreen);
    if (!window) return false;
    // A headless window still counts as success; false is returned just when Create gives no
    // window at all.
    if (window->IsHeadless())
        DebugPrint(platform::HeadlessRequested() ? "Headless (EMBERFALL_HEADLESS=1): running without a window.\n"
                                                 : "No display: running without a window.\n");
    ClearEditorModes();
    for (ViewHex& h : hexList) h = ViewHex{};
    SetFlowState(FLOW_BOOT);
    nextFlowState = FLOW_BOOT;
    return true;
}

void MainWindow::SetFullRedraw(uint8_t flag)
{
    // The map's own full-redraw request wins.
    HexMap* map = GetHexMap();
    // The condition groups as (map && redrawAll) ? 1 : flag. A caller passing 0 while the map's
    // request stands therefore stores 1, and cannot cancel the full redraw.
    fullRedraw = map && map->redrawAll ? 1 : flag;
}

uint8_t MainWindow::IsFullRedraw() const
{
    HexMap* map = GetHexMap();
    // The map is asked again here because its request may have been raised after the last
    // SetFullRedraw.
    return map && map->redrawAll ? 1 : fullRedraw;
}

void MainWindow::ClearEditorModes()
{
    terrainEditMode = selectMode = paintMode = liquidMode = alignValue = 0;
    lineStarted = viewFlagB = 0;
    deleteMode = 0;
    floodLevel = 0;
    // Rests at -1 and not 0, so that 0 stays usable as a move class.
    moveClass = -1;
}

// This setter and the ones below clear first and then set, so the modes exclude each other:
// SetPaintMode(2) after SetDeleteMode(1) leaves deleteMode 0 and paintMode 2. Clearing also zeroes
// floodLevel and lineStarted, so a value for those has to be set after the mode, not before.
void MainWindow::SetTerrainEditMode(uint8_t value)
{
    ClearEditorModes();
    terrainEditMode = value;
}

void MainWindow::SetSelectMode(uint8_t value)
{
    ClearEditorModes();
    selectMode = value;
}

void MainWindow::SetPaintMode(uint8_t value)
{
    ClearEditorModes();
    paintMode = value;
}

void MainWindow::SetLiquidMode(uint8_t value)
{
    ClearEditorModes();
    liquidMode = value;
}

void MainWindow::SetAlignValue(uint8_t value)
{
    ClearEditorModes();
    alignValue = value;
}

void MainWindow::SetDeleteMode(uint8_t value)
{
    ClearEditorModes();
    deleteMode = value;
}

void MainWindow::SetMoveClass(int32_t value)
{
    ClearEditorModes();
    moveClass = value;
}

// With keepBriefing the movie, the briefing texts, discardInput and the flow state stay as they
// are, so a briefing can play on while the rest of the view is reset.
void MainWindow::ResetState(bool keepBriefing)
{
    if (!keepBriefing) {
        // The movie goes first, under the movie lock: its captions read the
        // briefing texts.
        std::lock_guard<std::recursive_mutex> lock(lock_);
        moviePlayer_.reset();
        hasMoviePlayer_ = false;
        briefingOverLoad_ = false;
        discardInput = 0;
        briefingTitle.reset();
        briefingName.reset();
        briefingText.reset();
    }
    // The briefing reads the mission's help before the game thread ends the
    // game before it and loads the mission: that end keeps it, also when no
    // briefing movie plays over the load.
    if (!keepBriefing && !helpAwaitsLoad) DropMissionHelp();
    // Spent by one reset of either kind: the next full reset drops the help unless the flag has
    // been raised again.
    helpAwaitsLoad = 0;
    jumpTarget = ViewHex{};
    jumpPending = 0;
    // The event is manual-reset and would stay signalled, letting a tick readied before the reset
    // run after it.
    TickReadyEvent.Reset();
    pressX = pressY = press2X = press2Y = releaseX = releaseY = dragX = dragY = NO_POINT;
    // Where the pointer really stands, not the corner: the cursor made
    // after the reset is drawn there before the next move.
    pointerX = pointerY = 0;
    // On failure the zeros set above remain, as in the constructor, where no window exists yet.
    TakePointerPlace();
    lineStarted = viewFlagB = 0;
    placementMode = 0;
    selectMode = liquidMode = alignValue = deleteMode = paintMode = 0;
    moveClass = -1;
    dragOffsetX = dragOffsetY = 0;
    scrollDirX = scrollDirY = 0;
    keyScroll = 0;
    selectedId = -1;
    selectedCount = 0;
    scrollDX = scrollDY = 0;
    scrollPending = 0;
    if (keepBriefing) return;
    std::lock_guard<std::recursive_mutex> lock(lock_);
    SetFlowState(FLOW_MAIN_MENU);
    nextFlowState = FLOW_MAIN_MENU;
}

// Writes the members on success alone; without a window, or when it reports no position, they keep
// their old values.
bool MainWindow::TakePointerPlace()
{
    int x = 0, y = 0;
    if (!window || !window->PointerPosition(x, y)) return false;
    pointerX = x;
    pointerY = y;
    return true;
}

// Leaving handled false lets HandleMessage pass the key on to OnKeyUp. On a single machine the key
// is used up even when no box opens or closes; in a network game just the host's key sends a
// request, and another player's key falls through.
void MainWindow::HandlePauseKey(bool& handled)
{
    ShellServices& shell = Shell();
    handled = false;
    if (!shell.GamestateExists()) return;
    PanelManager* panels = PanelManager::Get();
    if (shell.SingleMachine() && panels) {
        handled = true;
        // The pause box asks the game for a pause level: the world's lock first.
        std::lock_guard<WorldLockType> world(WorldLock);
        // Mode 5 is the one MSG_RENDER_FRAME draws with RunPausedFrame, so there the key closes
        // the box. In mode 3 it opens one, unless another modal panel is already up.
        const int32_t mode = shell.GamestateMode();
        if (mode == 3 && panels->ModalCount() == 0) {
            const UiRect centred{-9001, -9001, -9000, -9000};
            panels->OpenPanel(PANEL_PAUSE, &centred, GetText(ToUnderlying(TextId::Paused)));
        } else if (mode == 5) {
            panels->ClosePanelsOfType(PANEL_PAUSE);
        }
        return;
    }
    if (!shell.SingleMachine() && shell.SessionExists() && panels && shell.IsHost()) {
        shell.SendPauseRequest();
        handled = true;
    }
}

// Some requests answer 1, which a sender can tell from the 0 that SendDisplayMessage gives when
// the window thread does not run. Messages with no case here answer 0.
int64_t MainWindow::HandleMessage(uint32_t message, uint64_t wparam, int64_t lparam)
{
    using namespace platform;
    ShellServices& shell = Shell();
    // While a briefing plays (the game thread may be loading its mission
    // meanwhile) keys and clicks are thrown away.
    const bool input = (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
                       (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
    // Tested before the switch, so the console line and the pause key get nothing either.
    // WM_MOUSELEAVE lies outside both ranges and still gets through.
    if (input && discardInput) return 0;
    switch (message) {
    case MSG_RENDER_FRAME:
        if (shell.GamestateExists() && shell.GamestateMode() == 5) return RunPausedFrame() ? 1 : 0;
        return RunFrame() ? 1 : 0;
    case MSG_FULL_SCREEN:
        if (GameController* controller = GameController::Get()) controller->SetFullScreen(int32_t(wparam & 0xFF));
        return 0;
    case MSG_START_PLAY:
        if (shell.SessionStarted()) OpenPlay();
        else shell.StartLocalPlay();
        return 0;
    case MSG_CREATE_PATH_WORKER:
        if (!GetPathWorker()) SetPathWorker(new PathWorker());
        return 0;
    case MSG_DELETE_PATH_WORKER:
        if (PathWorker* worker = GetPathWorker()) {
            // Stopped first, then unregistered, so that GetPathWorker no longer hands the worker
            // out when it is deleted.
            worker->Stop();
            SetPathWorker(nullptr);
            delete worker;
        }
        return 0;
    case MSG_COLOUR_16: {
        DisplayManager* display = DisplayManager::Get();
        GameController* controller = GameController::Get();
        // When SetColorDepth(1) fails, the body falls back to SetColorDepth(0). A display already
        // at 16 is left untouched.
        if (display && controller && display->GetDepth() != 16 && !controller->SetColorDepth(1))
            controller->SetColorDepth(0);
        return 0;
    }
    case MSG_SOCKET_EVENT:
        if (NetSession* session = TheNetSession(); session && session->listServer().Started())
            session->listServer().OnSocketEvent(uint32_t(lparam));
        return 0;
    case MSG_COLOUR_8: {
        if (HasMoviePlayer()) {
            // The depth must not change under a playing movie, so the request goes back into the
            // queue and is tried again until the movie is gone.
            PostDisplayMessage(MSG_COLOUR_8, wparam, lparam);
            return 0;
        }
        DisplayManager* display = DisplayManager::Get();
        GameController* controller = GameController::Get();
        if (display && controller && display->GetDepth() != 8) controller->SetColorDepth(0);
        return 0;
    }
    case MSG_SEND_SYNC: {
        const uint32_t tick = shell.GamestateTick();
        const int32_t draw = GameRandom(0, 1000);
        shell.SendSyncValue(tick, draw);
        return 0;
    }
    case MSG_PRESENT_PANEL:
        // The low 16 bits are read as a signed number: 0xFFFF arrives as -1, not 65535.
        HandlePanelPresentMessage(int16_t(uint16_t(wparam)));
        return 0;
    case MSG_STOP_SCROLL:
        StopScroll();
        return 0;
    case MSG_RESET_MOUSE:
        ResetMouseState();
        return 0;
    case MSG_LEAVE_NETWORK_GAME:
        if (NetSession* session = TheNetSession()) session->LeaveGame();
        return 1;
    case MSG_TURN_TIMER:
        RunTurnTimerHere(uint32_t(wparam));
        return 1;
    case MSG_STOP_TURN_TIMER:
        StopTurnTimerHere();
        return 1;
    case MSG_RESET_STATE:
        ResetState(wparam != 0);
        return 1;
    case MSG_SESSION_EFFECTS:
        ApplySessionEffectsLevel(uint32_t(wparam));
        return 1;
    case MSG_RECEIVE_NETWORK:
        shell.ReceiveMessages();
        return 0;
    case MSG_TRANSMIT: {
        // lparam is the address of the message and wparam that of a byte for the outcome, or 0 if
        // the sender does not want it. Both must stay valid until this runs, which the waiting
        // SendDisplayMessage ensures and PostDisplayMessage does not.
        if (!lparam) return 0;
        const bool sent = shell.TransmitGameMessage(reinterpret_cast<const uint8_t*>(lparam));
        if (wparam) *reinterpret_cast<uint8_t*>(wparam) = sent ? 1 : 0;
        return 0;
    }
    case WM_DESTROY:
    case WM_CLOSE:
        // The window is going: nothing may present into it any more.
        if (DisplayManager* display = DisplayManager::Get()) display->DetachWindow();
        window.reset();
        PostQuitToWindowThread();
        return 0;
    case WM_ACTIVATE:
        // The low word alone tells activation; the high word holds the minimised state and would
        // make a window being deactivated look active.
        if (DisplayManager* display = DisplayManager::Get()) display->OnActivate((wparam & 0xFFFF) != 0);
        return 0;
    case WM_PAINT:
        // Pictures are presented only when they change: an uncovered window
        // gets the last one again.
        if (DisplayManager* display = DisplayManager::Get()) display->RepaintWindow();
        return 0;
    case WM_ERASEBKGND:
        return 0;
    case WM_SETCURSOR:
        // The display window never shows the system cursor.
        return 0;
    case WM_SYSCOMMAND:
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        // The console line takes its keys first; while it is open no hotkey fires.
        std::string line;
        // True with an empty line means the console used the key but has nothing to run yet.
        if (TheConsoleInputLine().OnKeyDown(uint32_t(wparam), line)) {
            if (!line.empty())
                if (DebugWindow* debug = GetDebugWindow()) {
                    debug->SubmitInputLine(line);
                    debug->OnCommand(DebugWindow::kRunInputCommand);
                }
            return 0;
        }
        OnKeyDown(uint32_t(wparam), lparam);
        UpdateCursorAfterKey();
        return 0;
    }
    case WM_CHAR:
        TheConsoleInputLine().OnChar(uint32_t(wparam));
        return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        if (TheConsoleInputLine().OnKeyUp(uint32_t(wparam))) return 0;
        // Acts on release, because a held key repeats WM_KEYDOWN and would toggle the pause over
        // and over.
        if (wparam == VK_PAUSE) {
            bool handled = false;
            HandlePauseKey(handled);
            if (handled) return 0;
        }
        OnKeyUp(uint32_t(wparam), lparam);
        UpdateCursorAfterKey();
        return 0;
    }
    case WM_MOUSELEAVE:
        pointerInWindow = 0;
        UpdateEdgeScroll(false);
        return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONUP: {
        // The low word is x and the high word y: 0x01E00280 gives x = 0x0280 = 640 and y = 0x01E0
        // = 480.
        const int32_t x = int32_t(uint32_t(lparam) & 0xFFFF);
        const int32_t y = int32_t((uint32_t(lparam) >> 16) & 0xFFFF);
        const uint32_t keys = uint32_t(wparam);
        pointerInWindow = 1;
        switch (message) {
        case WM_MOUSEMOVE: OnMouseMove(x, y, keys); break;
        case WM_LBUTTONDOWN: OnLButtonDown(x, y, keys); break;
        case WM_LBUTTONUP: OnLButtonUp(x, y, keys); break;
        case WM_LBUTTONDBLCLK: OnLButtonDblClk(x, y, keys); break;
        case WM_RBUTTONDOWN: OnRButtonDown(x, y, keys); break;
        case WM_RBUTTONUP: OnRButtonUp(x, y, keys); break;
        case WM_RBUTTONDBLCLK: OnRButtonDblClk(x, y, keys); break;
        // WM_MBUTTONUP is the one outer case not named above, so it alone lands here.
        default: OnMButtonUp(x, y, keys); break;
        }
        return 0;
    }
    case WM_QUERYNEWPALETTE:
    case WM_PALETTECHANGED:
        if (DisplayManager* display = DisplayManager::Get()) display->RealizePalette();
        return 0;
    default:
        if (message >= MSG_GUID_PART_FIRST && message <= MSG_GUID_PART_LAST) {
            // The hosted session's identifier from the server process, two
            // parts a message (one in the last).
            if (NetSession* session = TheNetSession()) {
                // Parts count from 1: the second message has offset 1 and gives 1 * 2 + 1 = 3, so
                // its wparam is part 3 and its lparam part 4.
                const int first = int(message - MSG_GUID_PART_FIRST) * 2 + 1;
                // The first message carries its pair the other way round, with part 1 in lparam
                // and part 2 in wparam.
                if (message == MSG_GUID_PART_FIRST) {
                    session->ReceiveSessionGuidPart(uint32_t(lparam), 1);
                    session->ReceiveSessionGuidPart(uint32_t(wparam), 2);
                } else {
                    session->ReceiveSessionGuidPart(uint32_t(wparam), first);
                    if (message != MSG_GUID_PART_LAST) session->ReceiveSessionGuidPart(uint32_t(lparam), first + 1);
                }
            }
            return 0;
        }
        return 0;
    }
}
