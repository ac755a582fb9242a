#include "app/shell_services.h"

#include "app/debug_window.h"
#include "app/game_controller.h"
#include "app/game_thread.h"
#include "core/text_id.h"
#include "core/world_lock.h"
#include "app/main_window.h"
#include "app/program_entry.h"
#include "ai/ai_player.h"
#include "map/hex_map.h"
#include "net/command_execution.h"
#include "net/game_messages.h"
#include "net/net_session.h"
#include "net/world_slots.h"
#include "audio/sound_manager.h"
#include "core/game_random.h"
#include "console/console_switches.h"
#include "core/text_table.h"
#include "files/file_check.h"
#include "objects/object_type_id.h"
#include "platform/child_process.h"
#include "platform/clock.h"
#include "platform/message_queue.h"
#include "platform/thread.h"
#include "world/gamestate.h"
#include "world/tribe.h"
#include "world/object_list.h"
#include "render/display_manager.h"
#include "render/display_surface.h"
#include "render/sprite_hit_test.h"
#include "render/sprite_manager.h"
#include "ui/in_game/message_log_panel.h"
#include "ui/in_game/minimap_panel.h"
#include "ui/side_bar/side_bar_page.h"
#include "ui/mouse_cursor.h"
#include "ui/screens/confirm_dialog.h"
#include "ui/screens/main_menu_screen.h"
#include "ui/screens/net_message_box.h"
#include "ui/screens/screen_frame.h"
#include "ui/side_bar/ritual_page.h"
#include "ui/toolkit/panel_manager.h"
#include "world/display_link.h"
#include "world/interface_link.h"
#include "world/session_link.h"
#include "world/shell_link.h"
#include "world/sound_link.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

namespace {

// The notice shown when this machine has lost step with the others.
// The message log's lines about players: one left (with the tribe's name),
// an alliance begun or ended (three wordings each: the local player's own,
// with the local player, between two others).

class ProgramServices final : public ShellServices {
public:
    bool GamestateExists() override { return GetGamestate() != nullptr; }
    int32_t GamestateMode() override { return GetGamestate() ? GetGamestate()->GetMode() : -1; }
    void GamestateSetMode(int32_t mode, bool forced) override
    {
        if (Gamestate* state = GetGamestate()) state->SetMode(uint8_t(mode), forced);
    }
    uint32_t GamestateTick() override { return GetGamestate() ? GetGamestate()->tick : 0; }
    void SetGamestateTick(uint32_t tick) override
    {
        if (Gamestate* state = GetGamestate()) state->tick = tick;
    }
    bool EndHandled() override { return GetGamestate() && GetGamestate()->endHandled; }
    void SetEndHandled() override
    {
        if (Gamestate* state = GetGamestate()) state->endHandled = 1;
    }
    void DestroyWorld() override
    {
        // The map takes its game state with it.
        delete GetHexMap();
        if (Gamestate* state = GetGamestate()) {
            SetGamestate(nullptr);
            delete state;
        }
    }
    void UpdateAll(bool catchUp) override
    {
        Gamestate* state = GetGamestate();
        if (state && state->objectList) state->objectList->UpdateAll(catchUp);
    }
    int32_t CheckVictory() override { return GetGamestate() ? GetGamestate()->CheckVictory() : 0; }
    void SelectStartCampfire() override
    {
        // The view starts on the local campfire, with nothing left selected.
        if (MainWindow* window = MainWindow::Get()) {
            window->SelectOwnObjectsOfType(ToUnderlying(ObjectTypeId::Campfire), 1, true, true);
            window->ClearSelection();
        }
    }
    int32_t RerenderCount() override { return GetGamestate() ? GetGamestate()->rerenderCount : 0; }
    void SetRerenderCount(int32_t count) override
    {
        if (Gamestate* state = GetGamestate()) state->rerenderCount = count;
    }
    void SetScrollingFrame(bool flag) override
    {
        if (Gamestate* state = GetGamestate()) state->scrollingFrame = flag ? 1 : 0;
    }

    bool SessionExists() override { return TheNetSession() != nullptr; }
    int32_t GrantedTurn() override { return TheNetSession() ? TheNetSession()->turn() : -1; }
    bool SingleMachine() override { return TheNetSession() && TheNetSession()->singleMachine(); }
    bool IsHost() override { return TheNetSession() && TheNetSession()->hosting(); }
    void ExecuteTurnCommands() override
    {
        if (NetSession* session = TheNetSession()) session->ExecuteTurnCommands();
    }
    void ReceiveMessages() override
    {
        if (NetSession* session = TheNetSession()) session->ReceiveMessages();
    }
    bool MessagesWaiting() override
    {
        const NetSession* session = TheNetSession();
        if (!session) return false;
        if (session->open() && !session->singleMachine()) return true;
        // The hosting game waits for its server to tell it the session.
        if (!session->open() && session->serverProcess() >= 0) return true;
        return session->loopbackBytes() > 0;
    }
    bool StartLocalPlay() override { return TheNetSession() && TheNetSession()->StartLocalPlay(); }
    bool StartSinglePlayerGame(const std::string& scenario) override
    {
        GameController* controller = GameController::Get();
        if (!controller || !IsBareFileName(scenario)) return false;
        // As the session's game start does: this machine's own random stream
        // starts from 0, and the game thread loads the scenario when it ends
        // the (absent) running game, keeping the mode for the start of play.
        SeedLocalRandom(0);
        controller->pendingName = scenario;
        controller->pendingFlag = 1;
        GameController::RequestEndGame(PENDING_LOAD_SCENARIO);
        return true;
    }
    bool SessionStarted() override { return TheNetSession() && TheNetSession()->started(); }
    bool DetectLobbyLaunch() override { return TheNetSession() && TheNetSession()->DetectLobbyLaunch(); }
    bool JoinFromLobby() override { return TheNetSession() && TheNetSession()->JoinFromLobby(); }
    void RestartLocalTurnTimer() override
    {
        if (NetSession* session = TheNetSession()) session->RestartLocalTurnTimer();
    }
    void DisconnectSession() override
    {
        if (NetSession* session = TheNetSession()) session->Disconnect(false);
    }
    void ResetSession() override
    {
        if (NetSession* session = TheNetSession()) session->Reset(false);
    }
    bool SendSyncValue(uint32_t tick, int32_t value) override
    {
        return TheNetSession() && TheNetSession()->SendSyncValue(tick, value);
    }
    bool SendPauseRequest() override
    {
        return TheNetSession() && TheNetSession()->SendGameMessage(BuildGameMessage(PauseToggleMessage{}));
    }
    bool TransmitGameMessage(const uint8_t* message) override
    {
        NetSession* session = TheNetSession();
        GameMessageHeader header;
        // The header is read from the message itself; the length it gives is
        // all that is sent.
        if (!session || !message || !ReadGameMessageHeader(message, 0xFFFF, header)) return false;
        return session->TransmitGameMessage(message, header.length);
    }
};

ProgramServices g_programServices;
ShellServices* g_services = nullptr;

// What the network session asks of the game, answered from the shell.
class SessionHost final : public NetSessionHost {
public:
    bool WorldExists() const override { return Shell().GamestateExists(); }
    uint32_t WorldTick() const override { return Shell().GamestateTick(); }
    bool WorldHoldsTurns() const override
    {
        return Shell().GamestateExists() && Shell().GamestateMode() == 5;
    }
    bool TerrainEditMode() const override
    {
        MainWindow* w = MainWindow::Get();
        return w && w->GetTerrainEditMode();
    }
    uint32_t GameSpeedMs() const override
    {
        GameController* controller = GameController::Get();
        return uint32_t(controller ? controller->GetGameSpeed() : 100);
    }
    int PresentMachines() const override { return PresentWorldMachines(); }
    int32_t LocalPlayer() const override { return GetGamestate() ? GetGamestate()->localPlayer : 0; }
    void ClearCursorBusy() override
    {
        if (MouseCursor* cursor = MouseCursor::Get()) cursor->busy = 0;
    }
    bool ExecuteCommand(const uint8_t* message, const GameMessageHeader& header) override
    {
        return ExecuteGameCommand(message, header) != CommandOutcome::Refused;
    }
    void SetTickReady() override { TickReadyEvent.Set(); }
    void TurnGrantWaiting() override { TurnWaitingEvent.Set(); }
    void ResetTickReady() override { TickReadyEvent.Reset(); }
    void ResumePlay(int32_t) override { OpenPlay(); }
    void StoreLag(int32_t) override {}
    // The timer runs on the window thread, which handles the session's
    // messages, whichever thread starts or stops it: a timer belongs to the
    // thread that set it, so one stopped from another thread (the game
    // thread's end of a game) would run on and grant turns into whatever
    // session opens next.
    uint32_t StartTurnTimer(uint32_t periodMs) override
    {
        if (!MainWindow::Get() || OnWindowThread() || !SendDisplayMessage(MSG_TURN_TIMER, periodMs, 0))
            RunTurnTimerHere(periodMs);
        return kShellTurnTimerId;
    }
    void KillTurnTimer(uint32_t) override
    {
        if (!MainWindow::Get() || OnWindowThread() || !SendDisplayMessage(MSG_STOP_TURN_TIMER, 0, 0)) StopTurnTimerHere();
    }
    void LeaveNetworkGame() override
    {
        // Leaving touches the transport and the screens: on the window
        // thread, with the game thread waiting for it.
        if (MainWindow::Get() && !OnWindowThread() && SendDisplayMessage(MSG_LEAVE_NETWORK_GAME, 0, 0)) return;
        if (NetSession* session = TheNetSession()) session->LeaveGame();
    }
    bool TransmitOnWindowThread(NetSession& session, const uint8_t* message, size_t size) override
    {
        if (!MainWindow::Get() || OnWindowThread()) return session.TransmitGameMessage(message, size);
        uint8_t sent = 1;
        SendDisplayMessage(MSG_TRANSMIT, reinterpret_cast<uint64_t>(&sent), reinterpret_cast<int64_t>(message));
        return sent != 0;
    }
    // The options screen reads and sets the levels on the window thread,
    // and the renderer reads the terrain detail they set: they change there,
    // whichever thread the session runs on (the game thread resets it).
    void AdoptEffectsLevel(uint8_t level) override { EffectsLevelOnWindowThread(level); }
    void RestoreOwnEffectsLevel() override { EffectsLevelOnWindowThread(0); }
    static void EffectsLevelOnWindowThread(uint32_t level)
    {
        if (!MainWindow::Get() || OnWindowThread() || SendDisplayMessage(MSG_SESSION_EFFECTS, level, 0) != 1)
            ApplySessionEffectsLevel(level);
    }
    // The world takes the request at its first tick, as every other
    // machine's world does.
    void SetRevealMapRequest(bool on) override
    {
        if (GameController* controller = GameController::Get()) controller->revealMap = on ? 1 : 0;
    }
    int LocalPlayerSlot() const override
    {
        const Gamestate* state = GetGamestate();
        return state ? state->localPlayer : 1;
    }
    // Runs on the window thread while the game thread waits in its receive.
    // A slot a person plays runs no computer player; the slot's tribe takes
    // the player's name.
    void SetSlotPlayer(int slot, bool present, const std::string& tribeName) override
    {
        SetWorldSlotPlayer(slot, present, tribeName);
    }
    void SetLocalPlayerSlot(int slot) override
    {
        if (Gamestate* state = GetGamestate()) state->localPlayer = slot;
    }
    void ShowNetworkNotice(const std::string& text, bool dialog) override
    {
        DebugPrintf("%s\n", text.c_str());
        {
            PageRefreshLock lock;
            if (MessageLogPanel* log = FindMessageLog()) log->AddSystemMessage(text);
        }
        // A notice with a dialog says the network game has ended here: it
        // shows whatever box stood open.
        PanelManager* panels = PanelManager::Get();
        if (dialog && panels) OpenGameEndedNotice(*panels, text.c_str());
    }
    void ReturnToMultiplayerMenu() override
    {
        // A game still running ends and its end leads to the menus.
        if (Shell().GamestateExists()) {
            GameController::RequestEndGame(PENDING_MAIN_MENU);
            return;
        }
        PanelManager* panels = PanelManager::Get();
        if (!panels) return;
        // Whichever set-up screen the session was lost from goes with it: one
        // left open behind the menu would take its clicks.
        for (int16_t type : {PANEL_NET_MODE, PANEL_CONNECT, PANEL_CREATE_GAME, PANEL_LOBBY, PANEL_DIRECT_CONNECT,
                             PANEL_NET_SCENARIO, PANEL_SERVER_BROWSER, PANEL_INTERNET_GAMES, PANEL_TRIBE_CHOICE,
                             PANEL_LAN_SESSIONS, PANEL_MAIN_MENU})
            panels->ClosePanelsOfType(type);
        if (auto* menu = dynamic_cast<MainMenuScreen*>(panels->OpenPanel(PANEL_MAIN_MENU)))
            menu->SetPage(MENU_REQUEST_MULTIPLAYER);
    }
    void OpenLobby() override
    {
        // The hosting machine looks for its own session (seconds, with the
        // window thread held) before it joins; the clicks and keys given
        // meanwhile were meant for the connect screen that has gone, and the
        // lobby has other buttons in the same places (a religion's is its Leave).
        DiscardWaitingInput();
        if (PanelManager* panels = PanelManager::Get()) panels->OpenPanel(PANEL_LOBBY);
    }
    void CloseConnectScreen() override
    {
        if (PanelManager* panels = PanelManager::Get()) panels->ClosePanelsOfType(PANEL_CONNECT);
    }
    void ListServerRegistrationTimedOut() override { NetMessageBox::Show(1, NET_MESSAGE_LIST_SERVER); }

    // ---- the start of a network game (window thread) ----
    void SetCursorBusy() override
    {
        if (MouseCursor* cursor = MouseCursor::Get()) cursor->busy = 1;
    }
    void CloseLobby() override
    {
        if (PanelManager* panels = PanelManager::Get()) panels->ClosePanelsOfType(PANEL_LOBBY);
    }
    void ShowLoadingProgress(float progress) override
    {
        PanelManager* panels = PanelManager::Get();
        if (!panels) return;
        if (progress < 1.0f) panels->OpenPanel(PANEL_LOADING);
        panels->SetLoadingProgress(progress);
    }
    bool LoadScenario(const std::string& name, bool network) override
    {
        GameController* controller = GameController::Get();
        return controller && controller->LoadScenario(name.c_str(), 1, network ? 1 : 0, 0);
    }
    void EndGameToMenus() override
    {
        if (PanelManager* panels = PanelManager::Get()) panels->CloseAllExcept(-1000);
        GameController::RequestEndGame(PENDING_MAIN_MENU);
    }
    void PrepareWorld(bool network) override
    {
        if (Gamestate* state = GetGamestate()) {
            state->SetMode(1, false);
            state->startedAsNetworkGame = network ? 1 : 0;
            if (network) state->MarkBeganAsNetworkGame();
        }
    }
    void FinishWorldForPlay() override
    {
        if (HexMap* map = GetHexMap()) map->RefreshLocalFog();
        DisplayManager* display = DisplayManager::Get();
        if (display && display->GetDepth() != ArtDepth) SendDisplayMessage(MSG_COLOUR_8, 0, 0);
    }
    void OpenGamePanels() override
    {
        PanelManager* panels = PanelManager::Get();
        if (!panels) return;
        panels->inputBlocked = 0;
        panels->ClosePanelsOfType(PANEL_LOADING);
        if (panels->GetSideBar()) return;
        // The side bar places itself at (0, 0)-(176, 480).
        panels->OpenPanel(PANEL_SIDE_BAR);
        for (int16_t type : {PANEL_RESOURCES, PANEL_MESSAGE_LOG, PANEL_TRIBE_LIST}) panels->OpenPanel(type);
    }
    int32_t WorldMode() const override { return Shell().GamestateMode(); }
    void PauseWithDialog() override
    {
        if (PanelManager* panels = PanelManager::Get()) {
            const UiRect centred{-9001, -9001, -9000, -9000};
            panels->OpenPanel(PANEL_PAUSE, &centred, GetText(ToUnderlying(TextId::Paused)));
        }
        Shell().GamestateSetMode(5, true);
    }
    void ClosePauseDialog() override
    {
        // Closing the dialog lets the world run again.
        if (PanelManager* panels = PanelManager::Get()) panels->ClosePanelsOfType(PANEL_PAUSE);
    }
    void ShowChat(int32_t senderSlot, const std::string& text) override
    {
        PageRefreshLock lock;
        if (MessageLogPanel* log = FindMessageLog()) log->AddChatMessage(text, senderSlot);
    }
    // Window thread, the game thread waiting in its receive.
    void TakeOverComputerPlayers() override
    {
        if (Gamestate* state = GetGamestate())
            for (auto& ai : state->aiPlayers)
                if (ai) ai->ResolveIds(*state);
    }
    bool SlotPlayedByPerson(int slot) const override
    {
        const Gamestate* state = GetGamestate();
        return state && slot >= 1 && slot < kPlayerSlots && state->humanPlayer[slot] != 0;
    }
    // Runs on the window thread while the game thread waits for it.
    void HoldWorldAfterNetworkGame(const std::string& notice) override
    {
        if (Gamestate* state = GetGamestate()) {
            // Played on this machine alone from here: the menu offers to save it.
            state->startedAsNetworkGame = 0;
            state->SetMode(5, true);
        }
        // A pause the host had asked for ends with the game; the world stays held.
        if (PanelManager* panels = PanelManager::Get()) panels->ClosePanelsOfType(PANEL_PAUSE);
        ShowNetworkNotice(notice, true);
    }
};

SessionHost g_sessionHost;

// The links through which the simulation reaches the shell and the views.

class ProgramShellLink final : public ShellLink {
public:
    int32_t GameSpeedMs() override
    {
        GameController* controller = GameController::Get();
        return controller ? controller->GetGameSpeed() : 100;
    }
    int32_t EffectsLevelSetting() override
    {
        // A network game keeps the level it started with.
        const NetSession* session = TheNetSession();
        if (session && session->frozenEffectsLevel() >= 0) return session->frozenEffectsLevel();
        GameController* controller = GameController::Get();
        return controller ? controller->GetEffectsLevel() : 2;
    }
    bool BloodEnabled() override { return ::BloodEnabled != 0; }
    int32_t UnitIconSetting() override
    {
        GameController* controller = GameController::Get();
        return controller ? controller->unitIconState : 1;
    }
    bool DisplayWindowExists() override { return MainWindow::Get() != nullptr && WindowReadyEvent.IsSet(); }
    void RequestFrame() override { SendDisplayMessage(MSG_RENDER_FRAME, 0, 0); }
    void WaitForSubStep(uint32_t ms) override
    {
        if (ms == 0) return;
        // The window thread may need the world meanwhile.
        const int holds = WorldLock.ReleaseAll();
        QuitEvent.Wait(ms);
        WorldLock.Restore(holds);
    }
    void CreatePathWorker() override { SendDisplayMessage(MSG_CREATE_PATH_WORKER, 0, 0); }
    void DestroyPathWorker() override { SendDisplayMessage(MSG_DELETE_PATH_WORKER, 0, 0); }
    bool TerrainEditMode() override
    {
        const MainWindow* window = MainWindow::Get();
        return window && window->GetTerrainEditMode() != 0;
    }
    int32_t EditorFloodLevel() override
    {
        MainWindow* w = MainWindow::Get();
        return w ? w->GetFloodLevel() : 0;
    }
    LiquidType EditorLiquidType() override
    {
        MainWindow* w = MainWindow::Get();
        return w ? LiquidType(w->GetLiquidMode()) : LiquidType::None;
    }
    bool EdgeScrolling() override
    {
        const MainWindow* window = MainWindow::Get();
        return window && (window->scrollDX != 0 || window->scrollDY != 0);
    }
    bool QuitRequested() override { return QuitEvent.IsSet(); }
    bool TakeRevealMapRequest() override
    {
        GameController* controller = GameController::Get();
        if (!controller || !controller->revealMap) return false;
        controller->revealMap = 0;
        return true;
    }
    std::string ProgramFolder() override { return ProgramDir.empty() ? std::string(".") : ProgramDir; }
    void MarkScenarioModified() override
    {
        if (GameController* controller = GameController::Get()) controller->scenarioModified = 1;
    }
    int32_t ConsoleDebugLevel() override { return int32_t(DebugDisplayLevel.load()); }
    void CentreViewOnHex(int32_t col, int32_t row, int32_t level) override
    {
        if (MainWindow* window = MainWindow::Get()) window->CentreViewOnHex(col, row, level);
    }
    int32_t CampaignTribe() override
    {
        GameController* controller = GameController::Get();
        return controller ? controller->campaignTribe : 0;
    }
    int32_t CampaignMission() override
    {
        GameController* controller = GameController::Get();
        return controller ? controller->mission : 0;
    }
    std::string GetText(int32_t id) override { return std::string(::GetText(id)); }
    bool ExecuteConsoleLine(const std::string& line, bool fromNetwork) override
    {
        DebugWindow* debug = GetDebugWindow();
        if (!debug) return ShellLink::ExecuteConsoleLine(line, fromNetwork);
        // On a single machine every console-line message is a line typed
        // here that waited for its turn: it runs as typed, in place.
        const NetSession* session = TheNetSession();
        if (fromNetwork && session && session->singleMachine()) return debug->ExecuteCommand(line, false, true);
        return debug->ExecuteCommand(line, fromNetwork);
    }
};

class ProgramDisplayLink final : public DisplayLink {
public:
    void FullRedraw() override
    {
        if (MainWindow* window = MainWindow::Get()) window->SetFullRedraw(1);
        if (DisplayManager* display = DisplayManager::Get()) {
            // What changed (the local fog, a reveal) marked no hex: the
            // terrain buffer is drawn whole again, not only where marked.
            std::lock_guard<std::recursive_mutex> lock(display->Lock());
            display->fullRedraw = 1;
            display->redrawAllTerrain = 1;
        }
        RedrawAll = 1;
    }
    bool MarkDirtyRect(int32_t left, int32_t top, int32_t right, int32_t bottom, bool overlay) override
    {
        DisplayManager* display = DisplayManager::Get();
        return display != nullptr && display->viewClip.grid.MarkDirty(left, top, right, bottom, overlay);
    }
    void ResetDisplay(bool newMap) override
    {
        DisplayManager* display = DisplayManager::Get();
        if (!display) return;
        std::lock_guard<std::recursive_mutex> lock(display->Lock());
        display->suspended = 0;
        display->ResetScrollLimits();
        // A loaded map may differ in size from the last one and its terrain
        // is not the last one's: the buffer is made for it in either case.
        display->CreateTerrainBuffer();
        if (!newMap) return;
        display->SetViewOrigin(0, 0);
    }
    void NoteDirtyHex(int32_t col, int32_t row, int32_t) override
    {
        if (DisplayManager* display = DisplayManager::Get()) display->MarkColumnDirty(col, row);
    }
    DisplayView GetView() override
    {
        DisplayView view;
        DisplayManager* display = DisplayManager::Get();
        if (!display) return view;
        std::lock_guard<std::recursive_mutex> lock(display->Lock());
        view.originX = display->viewWorldRect.left;
        view.originY = display->viewWorldRect.top;
        view.width = display->viewRect.right - display->viewRect.left;
        view.height = display->viewRect.bottom - display->viewRect.top;
        // The first row of the visible hex range; before the first frame
        // has worked it out, the row at the view's top edge.
        view.firstRow = display->visibleHexes[1] >= 0 ? display->visibleHexes[1] : display->GetVisibleHexRect().top;
        view.scrollX = display->scrollDelta[0];
        view.scrollY = display->scrollDelta[1];
        return view;
    }
    bool GetSpriteBox(int32_t sprite, int32_t box[4]) override { return SpriteBounds(sprite, box, false); }
    bool GetSpriteExtraBox(int32_t sprite, int32_t box[4]) override { return SpriteBounds(sprite, box, true); }
    bool GetSpriteImageRect(int32_t sprite, int32_t image, int32_t rect[4]) override
    {
        SpriteManager* sprites = SpriteManager::Get();
        const SpriteSlot* slot = sprites && sprite >= 0 && sprite < kSpriteCount ? sprites->GetSpriteSet(sprite) : nullptr;
        const SpriteFrameRect r = slot && image >= 0 ? slot->GetFrameRect(uint32_t(image)) : SpriteFrameRect{};
        rect[0] = r.x, rect[1] = r.y, rect[2] = r.width, rect[3] = r.height;
        return slot && image >= 0 && slot->GetFrame(uint32_t(image)) != nullptr;
    }
    bool IsOpaqueSpritePoint(int32_t sprite, int32_t image, int32_t x, int32_t y) override
    {
        SpriteManager* sprites = SpriteManager::Get();
        if (!sprites) return false;
        // Slots are cleared under the display lock; hold it while reading one.
        DisplayManager* display = DisplayManager::Get();
        std::unique_lock<std::recursive_mutex> lock;
        if (display) lock = std::unique_lock<std::recursive_mutex>(display->Lock());
        return SpritePointDrawn(*sprites, sprite, image, x, y);
    }
    bool InsertTerrainEdge(int32_t column, int32_t rowKey, int32_t leftY, int32_t rightY, uint8_t side,
                           uint8_t marked) override
    {
        DisplayManager* display = DisplayManager::Get();
        if (display == nullptr) return true;
        std::lock_guard<std::recursive_mutex> lock(display->Lock());
        return display->rowSegments.Insert(column, rowKey, leftY, rightY, side, marked);
    }
    void RemoveTerrainEdge(int32_t column, int32_t rowKey) override
    {
        DisplayManager* display = DisplayManager::Get();
        if (display == nullptr) return;
        std::lock_guard<std::recursive_mutex> lock(display->Lock());
        display->rowSegments.Remove(column, rowKey);
    }
    void ResetTerrainEdges(int32_t columns) override
    {
        DisplayManager* display = DisplayManager::Get();
        if (display == nullptr) return;
        std::lock_guard<std::recursive_mutex> lock(display->Lock());
        display->rowSegments.Reset(columns);
    }

private:
    static bool SpriteBounds(int32_t sprite, int32_t box[4], bool extraSet)
    {
        SpriteManager* sprites = SpriteManager::Get();
        if (!sprites || sprite < 0 || sprite >= kSpriteCount) return false;
        const SpriteSlot* slot = sprites->GetSpriteSet(sprite);
        if (!slot->IsLoaded() || slot->IsFailed()) return false;
        const auto& bounds = extraSet ? slot->secondBounds : slot->bounds;
        for (int k = 0; k < 4; ++k) box[k] = bounds[size_t(k)];
        return true;
    }
};

class ProgramInterfaceLink final : public InterfaceLink {
public:
    void OpenLoadScreen() override
    {
        if (PanelManager* panels = PanelManager::Get()) {
            const UiRect centred{-9001, -9001, -9000, -9000};
            panels->OpenPanel(PANEL_LOAD_GAME, &centred);
        }
    }
    void PostResearchMessage(const std::string& text, int32_t col, int32_t row) override
    {
        AddMapMessage(text, col, row);
        if (PanelManager* panels = PanelManager::Get()) panels->RedrawFixedPanels(false);
    }
    void PostAllianceChange(int32_t tribe, int32_t other, bool allied) override
    {
        const Gamestate* state = GetGamestate();
        AddMapMessage(AllianceChangeText(tribe, other, allied, state ? state->localPlayer : -1), -1, -1);
    }
    void PostPlayerLeft(const std::string& tribeName) override
    {
        PageRefreshLock lock;
        if (MessageLogPanel* log = FindMessageLog()) log->AddSystemMessage(FormatTextChecked(ToUnderlying(TextId::PlayerLeft), {tribeName}));
    }
    void AddMapMessage(const std::string& text, int32_t col, int32_t row) override { AddMapLine(text, col, row, false); }
    void PostAttackAlert(const std::string& text, int32_t col, int32_t row) override { AddMapLine(text, col, row, true); }
    void RefreshFixedPanels() override
    {
        if (PanelManager* panels = PanelManager::Get()) panels->RefreshFixedPanels();
    }
    void RedrawPanelsAfterReveal() override
    {
        if (PanelManager* panels = PanelManager::Get()) panels->RedrawFixedPanels(true);
    }
    void SetResearchUnavailable() override
    {
        if (GameController* controller = GameController::Get()) {
            controller->researchUnavailableA = 1;
            controller->researchUnavailableB = 1;
        }
    }
    void SetRitualsUnavailable() override
    {
        if (GameController* controller = GameController::Get()) controller->ritualsUnavailable = 1;
    }
    void ClearPlacementMode() override
    {
        if (MainWindow* window = MainWindow::Get()) window->ClearPlacementMode();
    }
    void DeselectRitualButtons() override { ReleaseRitualPageButtons(); }
    void MarkMinimapHex(int32_t col, int32_t row) override { ::MarkMinimapHex(col, row); }
    void MarkMinimapHexArea(int32_t col, int32_t row) override { ::MarkMinimapHexArea(col, row); }
    bool MinimapShifts(int32_t& columnShift, int32_t& rowShift) override
    {
        return GetMinimapShifts(columnShift, rowShift);
    }
    void SetMinimapOwner(int32_t x, int32_t y, int32_t owner) override { ::SetMinimapOwner(x, y, owner); }
    void ClearMinimapOwner(int32_t x, int32_t y) override { ::ClearMinimapOwner(x, y); }
    int32_t SelectionCount() override
    {
        const MainWindow* window = MainWindow::Get();
        return window ? window->selectedCount : 0;
    }
    void SetSelectionCount(int32_t count, BaseObject* object, bool sound) override
    {
        if (MainWindow* window = MainWindow::Get()) window->SetSelectionCount(count, object, sound);
    }

private:
    // A map line of the log, when it is open (an attack warning with
    // `alert`); the fixed panels redraw.
    static void AddMapLine(const std::string& text, int32_t col, int32_t row, bool alert)
    {
        PageRefreshLock lock;
        if (MessageLogPanel* log = FindMessageLog()) {
            if (alert) log->AddAlertMessage(text, col, row);
            else log->AddMapMessage(text, col, row);
        }
        if (PanelManager* panels = PanelManager::Get()) panels->RedrawFixedPanels(false);
    }
};

class ProgramSoundLink final : public SoundLink {
public:
    void PauseAllSounds() override
    {
        if (SoundManager* sound = SoundManager::Get()) sound->PauseAll();
    }
    void ResumeAllSounds() override
    {
        if (SoundManager* sound = SoundManager::Get()) sound->ResumeAll();
    }
    void PlaySound(int32_t id) override
    {
        if (SoundManager* sound = SoundManager::Get()) sound->PlaySound(id, 0, 0);
    }
    void PlayVoice(int32_t id, const BaseObject* object) override
    {
        if (SoundManager* sound = SoundManager::Get()) sound->PlayVoice(id, object);
    }
    int32_t PlayLoopedSound(int32_t id) override
    {
        SoundManager* sound = SoundManager::Get();
        return sound ? sound->PlayLoopedSound(id, 0, 0) : -1;
    }
    void StopSound(int32_t handle) override
    {
        if (SoundManager* sound = SoundManager::Get()) sound->StopSound(handle, false);
    }
    void PlayImpactSound(BaseObject* attacker, BaseObject* target, int32_t column, int32_t row,
                         int32_t strength) override
    {
        if (SoundManager* sound = SoundManager::Get()) sound->PlayImpactSound(attacker, target, column, row, strength);
    }
};

class ProgramSessionLink final : public SessionLink {
public:
    bool NetworkGameOpen() override
    {
        const NetSession* session = TheNetSession();
        return session && session->open() && !session->singleMachine();
    }
    bool SingleMachine() override { return TheNetSession() && TheNetSession()->singleMachine(); }
    bool IsHost() override { return Shell().IsHost(); }
    bool WorldHeld() override { return TheNetSession() && TheNetSession()->worldHeld(); }
    void CopyPlayerNamesToTribes() override
    {
        if (NetSession* session = TheNetSession()) session->CopyPlayerNamesToTribes();
    }
    bool GetPlayerSlots(SessionPlayerSlots& out) override
    {
        NetSession* session = TheNetSession();
        if (!session || session->singleMachine()) return false;
        DescribePlayerSlots(session->slotTable(), session->ownPlayer(), out);
        return true;
    }
};

}  // namespace

void ApplySessionEffectsLevel(uint32_t level)
{
    GameController* controller = GameController::Get();
    if (!controller) return;
    if (level == 0) controller->RestoreOwnEffectsLevel();
    else controller->AdoptSessionEffectsLevel(int32_t(level));
}

int32_t ShellServices::RunServerProcess()
{
    NetSession* session = TheNetSession();
    std::unique_ptr<NetSession> own;
    if (!session) {
        own = std::make_unique<NetSession>(ShellSessionHost());
        session = own.get();
        SetTheNetSession(session);
    }
    const int32_t code = NetSession::RunServerProcess(*session, [] { return QuitEvent.IsSet(); });
    if (own) SetTheNetSession(nullptr);
    return code;
}

ShellServices& Shell()
{
    return g_services ? *g_services : g_programServices;
}

void SetShellServices(ShellServices* services)
{
    g_services = services;
}

void OpenPlay()
{
    ShellServices& shell = Shell();
    shell.GamestateSetMode(3, false);
    const MainWindow* window = MainWindow::Get();
    if (!shell.GamestateExists() || shell.GamestateTick() > kStartViewTick || (window && window->GetTerrainEditMode()))
        return;
    // The selection is the world's: the game thread may be running outside
    // a request to this thread.
    std::lock_guard<WorldLockType> world(WorldLock);
    shell.SelectStartCampfire();
}

void RunTurnTimerHere(uint32_t periodMs)
{
    // The session grants turns by its own schedule; the timer only looks
    // often enough that a turn is granted soon after it is due, however late
    // a single pass comes.
    platform::SetTimer(kShellTurnTimerId, std::max(periodMs / kTurnTimerPassesPerTurn, 10u), [](uint32_t) {
        if (NetSession* session = TheNetSession()) session->GrantDueTurns(platform::TimeMs());
    });
}

void StopTurnTimerHere()
{
    platform::KillTimer(kShellTurnTimerId);
}

NetSessionHost* ShellSessionHost()
{
    return &g_sessionHost;
}

void InstallShellDisplayLink()
{
    static ProgramDisplayLink display;
    SetDisplayLink(&display);
}

void InstallShellLinks()
{
    static ProgramShellLink shell;
    static ProgramInterfaceLink ui;
    static ProgramSoundLink sound;
    static ProgramSessionLink session;
    SetShellLink(&shell);
    InstallShellDisplayLink();
    SetInterfaceLink(&ui);
    SetSoundLink(&sound);
    SetSessionLink(&session);
    InstallConsole();
    // A display surface that had to be restored lost its pixels.
    SetRedrawAllHandler([] { RedrawAll = 1; });
}
