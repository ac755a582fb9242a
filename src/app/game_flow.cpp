// Frames and the game-flow state machine (boot, logo, main menu, campaign
// movies, briefings), the movie player with its pump thread, and the deferred
// help messages of a campaign mission.
#include "app/debug_window.h"
#include "app/game_controller.h"
#include "app/game_thread.h"
#include "app/main_window.h"
#include "app/program_entry.h"
#include "app/shell_services.h"
#include "audio/movie_player.h"
#include "audio/sound_manager.h"
#include "files/globals_block.h"
#include "map/hex_map.h"
#include "platform/clock.h"
#include "core/settings_access.h"
#include "core/small_helpers.h"
#include "platform/thread.h"
#include "render/display_manager.h"
#include "ui/mouse_cursor.h"
#include "ui/hint_panel.h"
#include "ui/screens/screen_frame.h"
#include "ui/toolkit/panel_manager.h"
#include "ui/toolkit/panel_services.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace {

const char* TribeMoviePrefix(int32_t tribe)
{
    return tribe == 1 ? "neander" : tribe == 3 ? "saurian" : "cromag";
}

const char* TribeLetterEnding(int32_t tribe)
{
    return tribe == 1 ? "n.avi" : tribe == 3 ? "s.avi" : "c.avi";
}

std::string WithMissionNumber(const std::string& prefix, int32_t mission, const char* extension)
{
    char buffer[600];
    std::snprintf(buffer, sizeof buffer, mission > 9 ? "%s%i.%s" : "%s0%i.%s", prefix.c_str(), mission, extension);
    return buffer;
}

void HideCursor()
{
    if (MouseCursor* cursor = MouseCursor::Get()) cursor->hidden = 1;
}

// The cursor's image to where the pointer stands now: a movie or a load
// came between, over which its moves were dropped.
void PlaceCursorAtPointer(MainWindow& w)
{
    if (!w.TakePointerPlace()) return;
    if (MouseCursor* cursor = MouseCursor::Get()) cursor->FollowPointer();
}

void StopMusic()
{
    if (SoundManager* sound = SoundManager::Get()) sound->StopMusic(true);
}

// Opens and starts a plain movie; on failure the player is destroyed.
bool StartPlainMovie(MainWindow& w, const std::string& file, uint32_t flags)
{
    w.CreateMoviePlayer(false);
    return w.OpenAndStartMovie(file, flags);
}

}  // namespace

void MainWindow::CreateMoviePlayer(bool captioned)
{
    StopMusic();
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (captioned) moviePlayer_ = std::make_unique<CaptionedMoviePlayer>();
    else moviePlayer_ = std::make_unique<MoviePlayer>();
    hasMoviePlayer_ = true;
}

void MainWindow::DestroyMoviePlayer()
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    moviePlayer_.reset();
    hasMoviePlayer_ = false;
}

bool MainWindow::HasMoviePlayer() const
{
    // Without the movie lock: the music asks this holding its own lock,
    // which the flow takes holding the movie lock.
    return hasMoviePlayer_.load();
}

bool MainWindow::OpenAndStartMovie(const std::string& file, uint32_t flags)
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    return moviePlayer_ && moviePlayer_->Open(file, flags) && moviePlayer_->PlayFrame(0);
}

bool MainWindow::OpenAndStartCaptionedMovie(const std::string& movie, const std::string& narration)
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    auto* captioned = dynamic_cast<CaptionedMoviePlayer*>(moviePlayer_.get());
    return captioned && captioned->Open(movie, narration) && captioned->PlayFrame(0);
}

void MainWindow::MovieStep(uint32_t now)
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (moviePlayer_ && now - movieStepTime < 10) return;
    bool finished = true;
    if (moviePlayer_) {
        finished = !moviePlayer_->PlayFrame(now - movieStepTime);
        movieStepTime = now;
    }
    if (finished) {
        moviePlayer_.reset();
        hasMoviePlayer_ = false;
        SetFlowState(nextFlowState);
    }
    if (discardInput) DiscardWaitingInput();
}

void MainWindow::MissionLoaded()
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (briefingOverLoad_.exchange(false) && moviePlayer_) {
        // The movie's end requests the start of play.
        nextFlowState = FLOW_START_GAME;
        return;
    }
    SetFlowState(FLOW_START_GAME);
}

bool MainWindow::StepPlayingMovie(uint32_t now)
{
    // A movie the window thread has ended already moved the flow on: a step
    // now would ask for the same state again, after the flow had acted on it.
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (!moviePlayer_) return false;
    MovieStep(now);
    return moviePlayer_ != nullptr;
}

void MainWindow::StartMoviePump()
{
    // A pump still running steps the new movie too.
    if (pumpRunning_) return;
    if (moviePump_.Joinable()) moviePump_.Join();
    pumpRunning_ = true;
    moviePump_ = platform::StartThread([this] {
        struct Done {
            std::atomic<bool>& flag;
            ~Done() { flag = false; }
        } done{pumpRunning_};
        for (;;) {
            if (QuitEvent.IsSet()) break;
            MainWindow* w = MainWindow::Get();
            if (!w || !w->StepPlayingMovie(platform::TimeMs())) break;
            platform::Sleep(45);
        }
    });
}

void MainWindow::RedrawEverything(DisplayManager& display)
{
    // The window thread runs this while the game thread waits for its frame,
    // so the map's edge flags hold still while the lists are rebuilt.
    if (HexMap* map = GetHexMap()) {
        map->redrawAll = 1;
        map->RebuildTerrainEdges();
    }
    display.viewClip.grid.MarkLayerAll(DirtyRectGrid::kCurrentLayerAlias);
    display.fullRedraw = 1;
    display.PaintViewFrame();
    if (PanelManager* panels = PanelManager::Get()) {
        panels->RefreshFixedPanels();
        panels->RedrawFixedPanels(true);
    }
    RedrawAll = 0;
}

bool MainWindow::RunFrame()
{
    ShellServices& shell = Shell();
    if (shell.GamestateExists()) shell.SetRerenderCount(0);
    do {
        DisplayManager* display = DisplayManager::Get();
        if (!display) continue;
        const int32_t mode = shell.GamestateExists() ? shell.GamestateMode() : -1;
        GameController* controller = GameController::Get();
        const bool scrolling = scroll.scrollStepTime != 0 && (scroll.appliedDirX != 0 || scroll.appliedDirY != 0);
        if (mode == 3 && controller && controller->smoothScroll && scrolling) {
            shell.SetScrollingFrame(true);
            shell.SetRerenderCount(shell.RerenderCount() + 1);
            if (!PumpWindowMessages()) {
                QuitEvent.Set();
                return true;
            }
            if (QuitEvent.IsSet()) return true;
        }
        if (mode != 3 && mode != 5) return StepGameFlow();
        if (RedrawAll) RedrawEverything(*display);
        if (jumpPending) {
            jumpPending = 0;
            display->ScrollToHexAtHeight(jumpTarget.col, jumpTarget.row, jumpTarget.level);
        }
        if (scrollPending) {
            scrollPending = 0;
            display->SetViewOrigin(display->viewWorldRect.left + scrollDX, display->viewWorldRect.top + scrollDY);
            scrollDX = scrollDY = 0;
        }
        // The cursor for what now lies under the pointer, after a jump or a
        // scroll as after a foe's death under a still pointer (the game
        // thread waits for this frame).
        UpdateFrameCursor();
        display->ComputeVisibleHexes();
        display->Update();
        display->RenderFrame();
    } while (shell.GamestateExists() && shell.RerenderCount() != 0 && !QuitEvent.IsSet());
    return true;
}

bool MainWindow::RunPausedFrame()
{
    ShellServices& shell = Shell();
    if (!(shell.GamestateExists() && shell.GamestateMode() == 5)) return false;
    DisplayManager* display = DisplayManager::Get();
    if (!display) return true;
    if (RedrawAll) RedrawEverything(*display);
    display->ComputeVisibleHexes();
    display->Update();
    display->RenderFrame();
    return true;
}

bool MainWindow::StepGameFlow()
{
    DisplayManager* display = DisplayManager::Get();
    if (!display || !SoundManager::Get()) return false;
    if (display->changingMode) return true;
    display->modeChanged = 0;

    PanelManager* panels = PanelManager::Get();
    if (panels && (panels->ModalCount() != 0 || panels->inputBlocked)) {
        display->RenderFrame();
        SetFlowState(FLOW_IDLE);
        if (interruptReturn == 1) {
            panels->CloseAllExcept(-1000);
            SetFlowState(FLOW_LOGO);
        } else if (interruptReturn == 2) {
            panels->CloseAllExcept(-1000);
            SetFlowState(FLOW_MAIN_MENU);
        } else {
            return true;
        }
    }

    // The flow fields are read and changed under the movie lock, which the
    // pump thread holds while it steps the movie and requests the next state.
    std::unique_lock<std::recursive_mutex> flowLock(lock_);
    if (!flowStateChanged && HasMoviePlayer()) {
        MovieStep(platform::TimeMs());
        return true;
    }

    GameController* controller = GameController::Get();
    const int32_t tribe = controller ? controller->campaignTribe : 2;
    const uint32_t now = platform::TimeMs();
    switch (flowState) {
    case FLOW_BOOT:
        discardInput = 0;
        if (Shell().DetectLobbyLaunch()) {
            flowStateChanged = 0;
            interruptReturn = 0;
            DestroyMoviePlayer();
            if (panels) {
                panels->CloseAllExcept(-1000);
                panels->OpenPanel(PANEL_LOGO);
            }
            if (MouseCursor* cursor = MouseCursor::Get()) cursor->hidden = 0;
            display->RenderFrame();
            if (!Shell().JoinFromLobby()) {
                PostQuitToWindowThread();
                LobbyLaunchFailed = 1;
                return false;
            }
            break;
        }
        if (BootTime == 0) BootTime = now ? now : 1;
        if (now - BootTime < 3000 || !flowStateChanged) break;
        flowStateChanged = 0;
        HideCursor();
        // The boot movie leads straight to the main menu, which then takes
        // the player's first click; the logos show only where a step asks
        // for them (a lobby launch, a logo dismissed).
        if (StartPlainMovie(*this, AviDir + "boot.avi", 1)) {
            nextFlowState = FLOW_MAIN_MENU;
            movieStepTime = now;
        } else {
            SetFlowState(FLOW_MAIN_MENU);
            DestroyMoviePlayer();
        }
        break;
    case FLOW_MAIN_MENU:
    case FLOW_SPLASH:
    case FLOW_LOGO:
        discardInput = 0;
        flowStateChanged = 0;
        interruptReturn = 0;
        DestroyMoviePlayer();
        PlaceCursorAtPointer(*this);
        if (panels) {
            panels->CloseAllExcept(-1000);
            const int16_t type = flowState == FLOW_MAIN_MENU ? PANEL_MAIN_MENU
                                 : flowState == FLOW_SPLASH  ? PANEL_SPLASH
                                                             : PANEL_LOGO;
            // A logo that cannot be shown leads straight to the menu; the
            // failed attempt's input block must not hold the flow idle.
            if (!panels->OpenPanel(type) && flowState != FLOW_MAIN_MENU) {
                panels->CloseAllExcept(-1000);
                SetFlowState(FLOW_MAIN_MENU);
            }
            // A saved game that failed to load after the game ended comes
            // back to the menu with the reason on top of it.
            if (flowState == FLOW_MAIN_MENU && controller) {
                const std::string why = controller->TakeLoadFailure();
                if (!why.empty()) panels->OpenPanel(PANEL_MESSAGE_BOX, &kCentredDialogRect, why.c_str());
            }
        }
        break;
    case FLOW_INTRO_MOVIE:
        discardInput = 0;
        if (!flowStateChanged) break;
        flowStateChanged = 0;
        HideCursor();
        if (StartPlainMovie(*this, AviDir + "intro" + TribeLetterEnding(tribe), 0)) {
            nextFlowState = FLOW_BRIEFING;
            movieStepTime = now;
        } else {
            SetFlowState(FLOW_BRIEFING);
            DestroyMoviePlayer();
        }
        break;
    case FLOW_BRIEFING:
        discardInput = 0;
        if (!flowStateChanged) break;
        if (const std::string scenario = StartBriefing(now); !scenario.empty()) {
            // The game thread loads the mission while the briefing plays on,
            // stepped by the pump thread; play starts when the movie ends.
            briefingOverLoad_ = HasMoviePlayer();
            flowLock.unlock();
            if (!Shell().StartSinglePlayerGame(scenario)) briefingOverLoad_ = false;
            flowLock.lock();
        }
        break;
    case FLOW_VICTORY_MOVIE:
    case FLOW_DEFEAT_MOVIE: {
        discardInput = 0;
        if (!flowStateChanged) break;
        if (controller && display->GetDepth() != 16 && !controller->SetColorDepth(1)) controller->SetColorDepth(0);
        if (controller) controller->mission = 1;
        HideCursor();
        flowStateChanged = 0;
        const std::string file =
            AviDir + (flowState == FLOW_VICTORY_MOVIE ? "Victory " : "Defeat ") + TribeLetterEnding(tribe);
        if (StartPlainMovie(*this, file, 0)) {
            nextFlowState = FLOW_MAIN_MENU;
            movieStepTime = now;
        } else {
            SetFlowState(FLOW_MAIN_MENU);
            DestroyMoviePlayer();
        }
        break;
    }
    case FLOW_SAVED_GAME_LOADED:
        discardInput = 0;
        StopMusic();
        HideCursor();
        display->FreeLogoBitmap();
        break;
    case FLOW_START_GAME: {
        // A briefing that ended before its mission was loaded: play starts
        // once the load is done, and what is typed meanwhile goes.
        if (briefingOverLoad_) {
            DiscardWaitingInput();
            break;
        }
        discardInput = 0;
        StopMusic();
        flowStateChanged = 0;
        DestroyMoviePlayer();
        if (panels) panels->ClosePanelsOfType(PANEL_LOADING);
        DiscardWaitingInput();
        if (!Shell().GamestateExists()) {
            SetFlowState(FLOW_MAIN_MENU);
            break;
        }
        if (controller && display->GetDepth() != ArtDepth) controller->SetColorDepth(ArtDepth == 16 ? 1 : 0);
        DiscardWaitingInput();
        Shell().StartLocalPlay();
        display->FreeLogoBitmap();
        // A new game shows the pointer at its second tick; a loaded one has
        // passed it and would never show it again.
        if (Shell().GamestateTick() > kStartViewTick)
            if (MouseCursor* cursor = MouseCursor::Get()) cursor->hidden = 0;
        PlaceCursorAtPointer(*this);
        break;
    }
    default:
        discardInput = 0;
        break;
    }
    flowStarted = 1;
    return true;
}

std::string MainWindow::StartBriefing(uint32_t now)
{
    flowStateChanged = 0;
    HideCursor();
    GameController* controller = GameController::Get();
    const int32_t mission = controller ? controller->mission : 0;
    const int32_t tribe = controller ? controller->campaignTribe : 2;
    if (mission < 1 || mission > 10) {
        SetFlowState(FLOW_MAIN_MENU);
        return std::string();
    }
    const char* section = tribe == 1 ? "NEANDERTHAL" : tribe == 3 ? "SAURIAN" : "CROMAGNON";
    auto readText = [&](const char* keyFormat) -> std::unique_ptr<std::string> {
        char key[32];
        std::snprintf(key, sizeof key, keyFormat, mission);
        std::optional<std::string> text = IniReadString("objectives.ini", section, key);
        if (!text) return nullptr;
        return std::make_unique<std::string>(std::move(*text));
    };
    briefingTitle = readText("Title%i");
    briefingName = readText("Name%i");
    briefingText = readText("Text%i");

    const std::string prefix = TribeMoviePrefix(tribe);
    const std::string movie = WithMissionNumber(AviDir + prefix, mission, "avi");
    const std::string narration = WithMissionNumber(AviDir + "wav\\" + prefix, mission, "wav");
    CreateMoviePlayer(true);
    if (OpenAndStartCaptionedMovie(movie, narration)) {
        discardInput = 1;
        nextFlowState = FLOW_START_GAME;
        movieStepTime = now;
        StartMoviePump();
    } else {
        discardInput = 0;
        if (PanelManager* panels = PanelManager::Get()) {
            panels->OpenPanel(PANEL_LOADING);
            panels->SetLoadingProgress(0.01f);
        }
        SetFlowState(FLOW_START_GAME);
        DestroyMoviePlayer();
    }

    const std::string scenario = WithMissionNumber(prefix, mission, "scn");
    if (controller) controller->scenarioChosen = false;
    // Hints the player switched off in this campaign stay off when the
    // mission is tried again or restarted.
    if (EqualsIgnoringCase(scenario, "cromag01.scn") && !hintsDeclined) {
        LoadMissionHelp();
        helpAwaitsLoad = helpActive;
    }
    return scenario;
}

void MainWindow::LoadMissionHelp()
{
    bool any = false;
    for (int i = 0; i < HELP_SLOTS; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "Text%i", i);
        std::optional<std::string> text = IniReadString("missionhelp.ini", "Help", key);
        std::snprintf(key, sizeof key, "Turn%i", i);
        helpDueTick[i] = uint32_t(IniReadInt("missionhelp.ini", "Help", key));
        if (helpDueTick[i] == 0 || !text || text->empty()) {
            helpDueTick[i] = 0;
            helpText[i].reset();
        } else {
            helpText[i] = std::make_unique<std::string>(std::move(*text));
            any = true;
        }
    }
    helpActive = any ? 1 : 0;
}

void MainWindow::DropMissionHelp()
{
    helpActive = 0;
    for (int i = 0; i < HELP_SLOTS; ++i) {
        helpText[i].reset();
        helpDueTick[i] = 0;
    }
}

void MainWindow::SetHelpMessage(int slot, uint32_t dueTick, const std::string& text)
{
    if (slot < 0 || slot >= HELP_SLOTS) return;
    helpDueTick[slot] = dueTick;
    helpText[slot] = std::make_unique<std::string>(text);
    if (dueTick) helpActive = 1;
}

int MainWindow::TakeDueHelp(uint32_t tick)
{
    for (int i = 0; i < HELP_SLOTS; ++i) {
        if (helpDueTick[i] == 0) continue;
        if (helpDueTick[i] < tick) {
            helpDueTick[i] = 0;
            return helpText[i] ? i : -1;
        }
        if (helpDueTick[i] > tick) return -1;
    }
    // A message due exactly now waits for the next test; only when none is
    // left are the help messages done.
    EndHelpWhenNoneLeft();
    return -1;
}

void MainWindow::EndHelpWhenNoneLeft()
{
    bool pending = false;
    for (uint32_t due : helpDueTick) pending = pending || due != 0;
    if (!pending) helpActive = 0;
}

bool MainWindow::ShowDueMessage(uint32_t tick)
{
    PanelManager* panels = PanelManager::Get();
    if (!helpActive || !panels) return false;
    // Under the manager lock: the window thread draws the box and takes its
    // clicks meanwhile.
    std::lock_guard<RankedMutex> lock(panels->Lock());
    // A hint still open and not yet read whole keeps the next one waiting in
    // its slot; one read whole gives its box to the next, which stays where
    // the player sees it and may be aiming at it.
    auto* hint = dynamic_cast<HintPanel*>(panels->FindPanel(PANEL_CREDITS));
    if (hint && !hint->ReadLongEnough(GetPanelServices().NowMs())) {
        EndHelpWhenNoneLeft();
        return false;
    }
    const int taken = TakeDueHelp(tick);
    if (taken < 0) return false;
    if (!hint) hint = dynamic_cast<HintPanel*>(panels->OpenPanel(PANEL_HINT));
    if (!hint) return false;
    hint->SetText(*helpText[taken]);
    helpText[taken].reset();
    return true;
}

void MainWindow::ResumeMissionHelp(const std::string& scenario, uint32_t tick, uint8_t savedHelp)
{
    // A load ends the game it replaces, and with it the help its briefing
    // read: the saved mission reads its own again, when it had help running.
    // Hints the player switched off stay off, and a copy of the mission
    // started as a plain scenario (no briefing, no help) gets none.
    if (savedHelp == kSavedHelpOff || !EqualsIgnoringCase(scenario, "cromag01.scn")) {
        DropMissionHelp();
        return;
    }
    LoadMissionHelp();
    // Replays the tests (every 32 ticks) that ran before the save, leaping
    // over those that could take nothing: each message is taken at most two
    // tests after the first one at or after its tick.
    uint64_t test = 32;
    while (helpActive) {
        uint32_t first = 0;
        for (uint32_t due : helpDueTick)
            if (due != 0) {
                first = due;
                break;
            }
        if (first == 0) break;
        test = std::max<uint64_t>(test, (uint64_t(first) + 31) / 32 * 32);
        if (test > tick) break;
        const int taken = TakeDueHelp(uint32_t(test));
        if (taken >= 0) helpText[taken].reset();
        test += 32;
    }
}
