// The console's view of the running program: the debug window prints and
// alerts, the session carries lines between machines, and the main window's
// placement mode ends with every line.
#include "ui/in_game/message_log_panel.h"
#include "ui/side_bar/side_bar_page.h"
#include "app/debug_window.h"
#include "app/game_controller.h"
#include "app/game_thread.h"
#include "app/main_window.h"
#include "app/program_entry.h"
#include "app/shell_services.h"
#include "audio/sound_manager.h"
#include "console/console_interpreter.h"
#include "map/hex_map.h"
#include "net/net_session.h"
#include "render/display_manager.h"
#include "render/sprite_manager.h"
#include "ui/toolkit/panel_factory.h"
#include "ui/toolkit/panel_manager.h"
#include "world/gamestate.h"
#include "world/interface_link.h"

namespace {

// Answers the console interpreter by looking up the program's parts at each call and keeping none
// of them. Where a part is absent, such as the sound manager or the game controller, a command
// does nothing and a question gets false, 0, an empty string or default values, so lines can be
// run before a map or a game exists. A new override has to make the same null test.
class DebugWindowConsoleHost final : public ConsoleHost {
public:
    explicit DebugWindowConsoleHost(DebugWindow& window) : m_window(window) {}

    bool Ready() override { return m_window.ready.load() != 0; }
    void Print(const std::string& text) override { m_window.Print(text.c_str()); }
    void ErrorAlert() override { m_window.ErrorAlert(); }
    // Also drops the requests the console has left with the main window, such as those of
    // RequestPlacement and RequestRitual, so it belongs before a line's own work and not after it.
    void ClearPlacementMode() override
    {
        if (MainWindow* main = MainWindow::Get()) {
            main->placementMode = 0;
            main->ClearConsoleRequests();
        }
    }
    bool HasMap() override { return GetHexMap() != nullptr; }
    bool HasGamestate() override { return GetGamestate() != nullptr; }
    // Tick 0 is also the answer without a game state; HasGamestate tells the two cases apart.
    int32_t CurrentTick() override
    {
        const Gamestate* state = GetGamestate();
        return state ? int32_t(state->tick) : 0;
    }
    // An open session on a single machine is not a network game. TurnClockRunning does count such
    // a session, provided there is a game state.
    bool NetworkGame() override
    {
        const NetSession* session = TheNetSession();
        return session && session->open() && !session->singleMachine();
    }
    bool HostsNetworkGame() override
    {
        const NetSession* session = TheNetSession();
        return session && session->hosting();
    }
    // False both when there is no session and when the session reports that the line was not sent.
    bool SendConsoleLine(const std::string& line) override
    {
        NetSession* session = TheNetSession();
        return session && session->SendConsoleLine(line.c_str());
    }
    void AddSystemMessage(const std::string& text) override
    {
        // Taken before the log is looked up and held to the end of the method, so finding the
        // panel and adding to it happen under one lock.
        PageRefreshLock lock;
        if (MessageLogPanel* log = FindMessageLog()) log->AddSystemMessage(text);
    }
    void ClearRedrawAll() override { RedrawAll = 0; }
    void RequestRedrawAll() override { RedrawAll = 1; }

    bool TurnClockRunning() override
    {
        const NetSession* session = TheNetSession();
        return session && session->open() && GetGamestate();
    }

    std::string ScenarioTitle() override { return Controller() ? Controller()->title : std::string(); }
    void SetScenarioTitle(const std::string& title) override
    {
        if (GameController* c = Controller()) c->SetTitle(title.c_str());
    }
    std::string ScenarioFileName() override { return Controller() ? Controller()->scenarioFile : std::string(); }
    void MarkScenarioModified() override
    {
        if (GameController* c = Controller()) c->MarkScenarioModified();
    }
    // The controller's setting has the opposite sense: 0 makes rituals available, and
    // ForbidRituals passes 1.
    void AllowRituals() override
    {
        if (GameController* c = Controller()) c->SetRitualsUnavailable(0);
    }
    bool LoadScenario(const std::string& name, uint8_t flags, int32_t rowShift) override
    {
        GameController* c = Controller();
        // Without a controller the load fails and nothing is printed; only a load that was tried
        // can leave a reason to take.
        if (!c) return false;
        if (c->LoadScenario(name.c_str(), flags, 0, rowShift)) return true;
        // The reason goes to the console, where the line was typed, and is
        // not kept for a menu to show later.
        if (const std::string why = c->TakeLoadFailure(); !why.empty()) m_window.Print((why + "\n").c_str());
        return false;
    }
    bool LoadSavedGame(const std::string& name) override
    {
        GameController* c = Controller();
        return c && c->LoadSavedGame(name.c_str(), 0, 1, 1);
    }
    bool SaveScenario(const std::string& name) override
    {
        GameController* c = Controller();
        return c && c->WriteScenario(name.c_str());
    }
    bool SaveGame(const std::string& name) override
    {
        GameController* c = Controller();
        return c && c->WriteSavedGame(name.c_str());
    }
    std::string ProgramFolder() override { return ProgramDir; }

    void PrepareNewMap() override
    {
        if (PanelManager* panels = PanelManager::Get())
            for (int16_t type : {int16_t(28), int16_t(17), int16_t(19)}) panels->ClosePanelsOfType(type);
        // Reset whether or not there is a panel manager, as the condition above governs the loop
        // alone.
        PathStopEvent.Reset();
    }
    void NewMapCreated() override
    {
        if (DisplayManager* display = DisplayManager::Get()) {
            // The old scroll position may lie outside the new map, so the view first goes to hex
            // (0, 0). The terrain tables are rebuilt next, and only then is the terrain marked to
            // be drawn again.
            display->ScrollToHex(0, 0);
            display->RebuildTerrainTables();
            display->redrawAllTerrain = 1;
            display->viewClip.grid.MarkLayerAll(DirtyRectGrid::kOverlayLayerAlias);
        }
        // The main window has a redraw flag of its own beside the display's, so both are set, here
        // and in RedrawWorldView.
        if (MainWindow* main = MainWindow::Get()) main->SetFullRedraw(1);
    }
    void ShowMainWindow() override
    {
        // The window is shown from start-up on and stays on top of its own
        // desktop; it is drawn anew with the next frame.
        RedrawAll = 1;
    }
    void CloseFrontEnd() override
    {
        PanelManager* panels = PanelManager::Get();
        // Without a panel manager nothing below runs, neither the end of the movie nor the change
        // of flow state.
        if (!panels) return;
        // Every screen the console can be opened over; the game's own panels,
        // opened with the new world, stay.
        for (int16_t type : {PANEL_MAIN_MENU, PANEL_LOAD_GAME, PANEL_START_SCENARIO, PANEL_SAVE_GAME,
                             PANEL_SAVE_WITH_SCENARIOS, PANEL_OPTIONS, PANEL_CREDITS, PANEL_NET_MODE, PANEL_CONNECT,
                             PANEL_CREATE_GAME, PANEL_LOBBY, PANEL_DIRECT_CONNECT, PANEL_NET_SCENARIO,
                             PANEL_SERVER_BROWSER, PANEL_INTERNET_GAMES, PANEL_TRIBE_CHOICE, PANEL_LAN_SESSIONS,
                             PANEL_SPLASH, PANEL_LOGO, PANEL_MESSAGE_BOX})
            panels->ClosePanelsOfType(type);
        // Comes after the loop has closed PANEL_SPLASH and PANEL_LOGO, so those screens are gone
        // before the logo bitmap is freed.
        if (DisplayManager* display = DisplayManager::Get()) display->FreeLogoBitmap();
        if (MainWindow* main = MainWindow::Get()) {
            // Typed during the boot movie: the movie ends here and the logos
            // and the menu it would lead to do not follow.
            main->DestroyMoviePlayer();
            main->SetFlowState(FLOW_IDLE);
            main->SetFullRedraw(1);
        }
    }
    void RebuildTerrainRenderer() override
    {
        if (DisplayManager* display = DisplayManager::Get()) display->RebuildTerrainTables();
    }
    void ClimateChanged() override
    {
        // Sprites loaded under the old climate are dropped before the terrain tables are rebuilt,
        // so the rebuild does not start from them.
        if (SpriteManager* sprites = SpriteManager::Get()) sprites->UnloadAllSprites();
        RebuildTerrainRenderer();
    }
    void EnterTerrainEditor() override
    {
        if (MainWindow* main = MainWindow::Get()) main->SetTerrainEditMode(1);
    }
    // An open session counts as started play even when the game state is absent or in another
    // mode. Without one, only a running or paused game will do.
    bool PlayStarted() override
    {
        const Gamestate* gs = GetGamestate();
        if (gs && (gs->GetMode() == kModeRunning || gs->GetMode() == kModePaused)) return true;
        const NetSession* session = TheNetSession();
        return session && session->open();
    }
    // Passed on as a display message, as EnterFullScreen is, and not as a call on the main window.
    void StartPlay() override { SendDisplayMessage(MSG_START_PLAY, 0, 0); }
    void Quit() override { RequestProgramClose(); }
    // The pair is left, then top, which matches the column and row order of ScrollToHex. It is (0,
    // 0) when there is no display.
    std::pair<int32_t, int32_t> ViewOrigin() override
    {
        const DisplayManager* display = DisplayManager::Get();
        if (!display) return {0, 0};
        const PixelRect r = display->GetVisibleHexRect();
        return {r.left, r.top};
    }

    void ForbidRituals() override
    {
        if (GameController* c = Controller()) c->SetRitualsUnavailable(1);
    }

    // Returns a copy, so changing it has no effect until it is given to SetEditorModes. Some names
    // differ between the two sides: ground is paintMode, remove is deleteMode and sampleType is
    // moveClass. Without a main window the struct's defaults come back.
    ConsoleEditorModes EditorModes() override
    {
        ConsoleEditorModes modes;
        if (const MainWindow* main = MainWindow::Get()) {
            modes.terrainEdit = main->terrainEditMode;
            modes.select = main->selectMode;
            modes.ground = main->paintMode;
            modes.liquid = main->liquidMode;
            modes.floodLevel = main->floodLevel;
            modes.align = main->alignValue;
            modes.remove = main->deleteMode;
            modes.sampleType = main->moveClass;
            modes.brushOn = main->brushOn;
            modes.brushItem = main->brushItem;
            modes.brushDead = main->brushDead;
        }
        return modes;
    }
    // Writes the same eleven fields that EditorModes reads, all of them each time. To change one
    // mode, start from EditorModes() and alter that field, or the others are overwritten with
    // whatever the struct holds. A field added to one method must be added to the other, or
    // reading and writing back would lose it. The terrain edit mode is stored directly here,
    // without the SetTerrainEditMode call that EnterTerrainEditor makes.
    void SetEditorModes(const ConsoleEditorModes& modes) override
    {
        MainWindow* main = MainWindow::Get();
        if (!main) return;
        main->terrainEditMode = modes.terrainEdit;
        main->selectMode = modes.select;
        main->paintMode = modes.ground;
        main->liquidMode = modes.liquid;
        main->floodLevel = modes.floodLevel;
        main->alignValue = modes.align;
        main->deleteMode = modes.remove;
        main->moveClass = modes.sampleType;
        main->brushOn = modes.brushOn;
        main->brushItem = modes.brushItem;
        main->brushDead = modes.brushDead;
    }
    void PaintHexItem(int32_t column, int32_t row) override
    {
        if (MainWindow* main = MainWindow::Get()) main->PaintHexItem(column, row, 0, true);
    }
    void RequestPlacement(const std::string& keyword, uint8_t tribe) override
    {
        if (MainWindow* main = MainWindow::Get()) main->RequestConsolePlacement(keyword, tribe);
    }
    void RequestRitual(int32_t number, int32_t value) override
    {
        if (MainWindow* main = MainWindow::Get()) main->RequestConsoleRitual(number, value);
    }
    void RedrawWorldView() override
    {
        if (MainWindow* main = MainWindow::Get()) main->SetFullRedraw(1);
        if (DisplayManager* display = DisplayManager::Get()) display->redrawAllTerrain = 1;
    }
    void RedrawFixedPanels() override
    {
        GetInterfaceLink().RefreshFixedPanels();
    }
    void ScrollToHex(int32_t column, int32_t row) override
    {
        if (DisplayManager* display = DisplayManager::Get()) display->ScrollToHex(column, row);
    }
    void EnterFullScreen() override { SendDisplayMessage(MSG_FULL_SCREEN, 1, 0); }

    bool HasSound() override { return SoundManager::Get() != nullptr; }
    void LoadAllSounds() override
    {
        if (SoundManager* sound = SoundManager::Get()) sound->LoadAllSounds();
    }
    // A missing sound manager reads as level 0; HasSound tells that case from a real 0.
    int32_t SoundLevel(int32_t id) override
    {
        const SoundManager* sound = SoundManager::Get();
        return sound ? sound->GetSoundLevel(id) : 0;
    }
    void SetSoundLevel(int32_t id, int32_t level) override
    {
        if (SoundManager* sound = SoundManager::Get()) sound->SetSoundLevel(id, level);
    }
    void SyncSoundLevels(bool readFirst) override
    {
        if (SoundManager* sound = SoundManager::Get()) sound->ReadWriteSoundLevels(true, readFirst);
    }
    void PlaySound(int32_t id) override
    {
        if (SoundManager* sound = SoundManager::Get()) sound->PlaySound(id, 0, 0);
    }
    void StartMusic(int32_t track) override
    {
        if (SoundManager* sound = SoundManager::Get()) sound->StartMusic(track);
    }
    // The track number is cast to unsigned, so a negative one would come out as a very large
    // number. 0 is also the answer without a sound manager.
    uint32_t MusicTrack() override
    {
        SoundManager* sound = SoundManager::Get();
        return sound ? uint32_t(sound->GetMusicTrack()) : 0;
    }
    void PreloadSprites() override
    {
        if (SpriteManager* sprites = SpriteManager::Get()) sprites->PreloadAll();
    }
    bool HasDisplay() override { return DisplayManager::Get() != nullptr; }
    void ClearTextureCache() override
    {
        if (DisplayManager* display = DisplayManager::Get()) display->ClearTextureCache();
    }
    uint32_t TextureCacheCount() override
    {
        DisplayManager* display = DisplayManager::Get();
        return display ? display->Terrain().cacheCount : 0;
    }

private:
    // Can be null, so each caller in this class tests the result before using it.
    static GameController* Controller() { return GameController::Get(); }

    // Held by reference, so the window must outlive the host. RunConsoleLine keeps to this by
    // making a host for one line only.
    DebugWindow& m_window;
};

// Has the signature DebugWindow::CommandHandler asks for. Each line gets a new host, so nothing
// stored in the host lasts from one line to the next; what must last belongs in the program's own
// objects. The interpreter's result goes back through DebugWindow::ExecuteCommand to its caller.
bool RunConsoleLine(DebugWindow& window, const std::string& line, bool fromNetwork, bool inPlace)
{
    DebugWindowConsoleHost host(window);
    return ExecuteConsoleCommand(host, line, fromNetwork, inPlace);
}

}  // namespace

// Until this has run, DebugWindow::ExecuteCommand answers each line as an invalid command, so it
// must come before the first line meant for the console. Running it again only stores the same
// function.
void InstallConsole()
{
    DebugWindow::SetCommandHandler(&RunConsoleLine);
}
