/*
 * Applies the player's settings to the display and sound, and takes a running game down so that
 * the next one can start. RequestEndGame stores the wanted action in EndGameRequested,
 * PendingAction reads it without clearing it, and EndGame tears the game down, takes the value and
 * carries the action out by loading a file or setting the main window's flow state. A load that
 * fails there posts a new request for the main menu. Full-screen mode changes take the panel
 * manager's lock before the display's and leave RedrawAll set.
 */
#include "app/game_controller.h"

#include "app/debug_window.h"
#include "app/game_thread.h"
#include "app/main_window.h"
#include "app/shell_services.h"
#include "core/lock_guard.h"
#include "core/lock_order.h"
#include "core/text_table.h"
#include "core/world_lock.h"
#include "app/program_entry.h"
#include "audio/sound_manager.h"
#include "map/hex_map.h"
#include "net/net_session.h"
#include "objects/object_lifecycle.h"
#include "objects/object_texts.h"
#include "objects/object_type_table.h"
#include "render/colour_tables.h"
#include "render/display_manager.h"
#include "render/sprite_manager.h"
#include "ui/in_game/minimap_panel.h"
#include "ui/mouse_cursor.h"
#include "console/console_switches.h"
#include "ui/side_bar/side_bar.h"
#include "ui/side_bar/side_bar_page.h"
#include "ui/toolkit/panel_manager.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

uint8_t RedrawAll = 0;

namespace {

// The pending action an end-game request carries (0: none, the main menu).
int32_t ActionOfRequest(uint8_t request) { return request ? int32_t(request) - 1 : PENDING_MAIN_MENU; }
GameController* g_gameController = nullptr;

// The display objects a mode change needs.
bool DisplayObjectsExist()
{
    return DisplayManager::Get() && ColourTables::Get() && SpriteManager::Get();
}

// After a successful mode change: the minimap image and the terrain tables
// follow the new pixel format; the minimap is drawn anew.
void AfterModeChange()
{
    if (DisplayManager* display = DisplayManager::Get()) display->RebuildTerrainTables();
    PageRefreshLock lock;
    if (MinimapPanel* minimap = FindMinimap()) {
        minimap->Rebuild();
        minimap->SetNeedsRedraw(1);
    }
}
}  // namespace

GameController::GameController()
{
    g_gameController = this;
}

GameController::~GameController()
{
    // Runs while Get() still returns this controller, so that code reached during the teardown can
    // find it.
    EndGame();
    // Only the registered instance clears the pointer; if a later controller has replaced it, that
    // one stays reachable.
    if (g_gameController == this) g_gameController = nullptr;
}

GameController* GameController::Get()
{
    return g_gameController;
}

bool GameController::Init()
{
    ReadUserSettings(false);
    // Starts at entry 1 of gameSpeeds, so the settings must be read first for a table they change
    // to count.
    SetGameSpeed(1, true);
    SetGameVolume(gameVolume);
    SetCdVolume(cdVolume, 1);
    smoothScroll = 1;
    campaignTribe = 2;
    CreateObjectTypeTable();
    rules.Reset();
    return true;
}

void GameController::CreateObjectTypeTable()
{
    // The services capture nothing and look up the controller, map and session on each call, so
    // the table follows later changes and keeps no pointer to them. Without a map or session the
    // answer is false, and without a controller the type setting is -1.
    ObjectTypeServices services;
    services.UseArt16 = [] { return ArtDepth == 16; };
    services.ShowTypeSetting = [] {
        GameController* controller = GameController::Get();
        return controller ? int32_t(controller->showType[3]) : -1;
    };
    services.DefinitionsDir = [] { return ProgramDir; };
    services.IsSnowMap = [] {
        const HexMap* map = GetHexMap();
        return map && map->climate == 3;
    };
    services.RitualText = [](int ritual) { return std::string(GetRitualText(ritual)); };
    services.IsNetworkGame = [] {
        const NetSession* session = TheNetSession();
        return session && session->open() && !session->singleMachine();
    };
    delete GetObjectTypeTable();
    SetObjectTypeTable(new ObjectTypeTable(std::move(services)));
}

void GameController::SetGameSpeed(int32_t index, bool notify)
{
    // An index outside the three entries leaves the current speed as it is.
    if (index < 0 || index > 2) return;
    speedIndex = index;
    // The entry is held to 50..200 here, while the table keeps its own value: an entry of 500
    // plays at 200.
    gameSpeed = std::clamp(gameSpeeds[index], 50, 200);
    {
        // The block ends the page lock before the turn timer is restarted below.
        PageRefreshLock lock;
        if (SideBar* bar = FindSideBar()) bar->RefreshActivePage();
    }
    if (notify && Shell().SingleMachine()) Shell().RestartLocalTurnTimer();
}

void GameController::SetScrollSpeed(int32_t value)
{
    scrollSpeed = std::clamp(value, 250, 1000);
}

void GameController::SetPixelsPerScroll(int32_t value)
{
    pixelsPerScroll = std::clamp(value, 2, 50);
}

// Each step takes 5 off an attenuation of 70 and cuts the volume to three quarters, rounded down,
// until one of them reaches 0. Volume 50 takes 12 steps (37, 27, 20, 15, 11, 8, 6, 4, 3, 2, 1, 0)
// and gives 10; volume 90 takes 14 and gives 0. Volume 5 gives 50, while anything below 5 jumps to
// 100.
int32_t GameController::VolumeToAttenuation(int32_t volume)
{
    if (volume < 5) return 100;
    int32_t n = 70;
    while (volume > 0 && n > 0) {
        n -= 5;
        volume = volume * 3 / 4;
    }
    return std::max(n, 0);
}

void GameController::SetGameVolume(int32_t volume)
{
    if (volume < 0 || volume > 100) return;
    // Kept even when there is no sound manager yet; EndGame passes the stored volume on again
    // after it resets the mixer.
    gameVolume = volume;
    if (SoundManager* sound = SoundManager::Get()) sound->SetMasterAttenuation(VolumeToAttenuation(volume));
}

// The flag has no effect: the calls with 1 and with 0 in EndGame do the same.
void GameController::SetCdVolume(int32_t volume, int32_t flag)
{
    (void)flag;
    if (volume < 0 || volume > 100) return;
    cdVolume = volume;
    if (SoundManager* sound = SoundManager::Get()) sound->SetMusicAttenuation(VolumeToAttenuation(volume));
}

// Depth 0 stands for 8 bits and 1 for 16. In a window only the setting is stored, and the next
// switch to full screen uses it; in full screen the mode is changed at once, and the setting
// follows only if that succeeds.
bool GameController::SetColorDepth(int32_t depth)
{
    if (depth == colorDepth) return true;
    if (depth != 0 && depth != 1) return false;
    if (!DisplayObjectsExist()) return false;
    DisplayManager* display = DisplayManager::Get();
    if (display->IsFullScreen()) {
        // The mode set reopens the side bar: the panel manager's lock first.
        PanelManager* panels = PanelManager::Get();
        LockGuard<RankedMutex> panelLock(panels ? &panels->Lock() : nullptr);
        RankedLockGuard lock(LockRank::Display, &display->Lock());
        // Stays 1 until the tables and minimap have been rebuilt. Every way out of this block must
        // put it back to 0, the failing one included.
        display->changingMode = 1;
        if (!display->SetDisplayMode(true, depth == 1 ? 16 : 8)) {
            display->changingMode = 0;
            RedrawAll = 1;
            return false;
        }
        AfterModeChange();
        display->changingMode = 0;
        RedrawAll = 1;
    }
    colorDepth = depth;
    return true;
}

bool GameController::SetFullScreen(int32_t flag)
{
    if (!DisplayObjectsExist()) return false;
    DisplayManager* display = DisplayManager::Get();
    if (display->IsFullScreen() == (flag != 0)) return true;
    // A window takes DesktopDepth, not colorDepth, which stays stored for the next time full
    // screen is entered.
    if (!flag) return display->SetDisplayMode(false, DesktopDepth);
    PanelManager* panels = PanelManager::Get();
    LockGuard<RankedMutex> panelLock(panels ? &panels->Lock() : nullptr);
    RankedLockGuard lock(LockRank::Display, &display->Lock());
    display->changingMode = 1;
    const int depth = colorDepth == 1 ? 16 : 8;
    // Compared with the depth the display has now, not with the setting: colorDepth may have
    // changed while the game ran in a window.
    const bool depthChanges = depth != display->GetDepth();
    if (depthChanges) ColourTables::Get()->LoadPaletteFile();
    if (!display->SetDisplayMode(true, depth)) {
        if (depthChanges) ColourTables::Get()->LoadPaletteFile();
        display->changingMode = 0;
        RedrawAll = 1;
        return false;
    }
    AfterModeChange();
    display->changingMode = 0;
    RedrawAll = 1;
    return true;
}

int32_t GameController::GetColorDepth() const
{
    DisplayManager* display = DisplayManager::Get();
    if (display && display->IsFullScreen()) return colorDepth;
    // In a window the display's real depth decides, not the setting; anything but 8 bits, or no
    // display at all, counts as 1.
    return display && display->GetDepth() == 8 ? 0 : 1;
}

void GameController::SetEffectsLevel(int32_t level, bool force)
{
    // With force the same level is applied again, which also clears the texture cache and asks for
    // a full redraw.
    if (!force && level == effectsLevel) return;
    effectsLevel = level;
    switch (level) {
    case 1: TerrainDetailThreshold = 40000, TerrainDetailMode = 0; break;
    case 2: TerrainDetailThreshold = 2500, TerrainDetailMode = 1; break;
    case 3: TerrainDetailThreshold = 0, TerrainDetailMode = 2; break;
    default: break;
    }
    if (DisplayManager* display = DisplayManager::Get()) {
        display->ClearTextureCache();
        display->fullRedraw = 1;
        RedrawAll = 1;
    }
}

void GameController::AdoptSessionEffectsLevel(int32_t level)
{
    // Only the first adoption saves the player's level. With an own level of 3, adopting 1 and
    // then 2 still leaves 3 to come back to.
    if (ownEffectsLevel < 0) ownEffectsLevel = effectsLevel;
    SetEffectsLevel(level, true);
}

void GameController::RestoreOwnEffectsLevel()
{
    if (ownEffectsLevel < 0) return;
    // Back to -1 before the level is applied, so a second restore does nothing.
    const int32_t own = std::exchange(ownEffectsLevel, -1);
    SetEffectsLevel(own, true);
}

void GameController::ChooseEffectsLevel(int32_t level)
{
    // Dropping the saved level keeps a later restore from undoing the player's choice.
    ownEffectsLevel = -1;
    SetEffectsLevel(level, false);
}

bool GameController::EndGame()
{
    if (SpriteManager* sprites = SpriteManager::Get()) sprites->SignalStop();
    if (SoundManager* sound = SoundManager::Get()) sound->StopMusic(true);
    Shell().DisconnectSession();
    Shell().ResetSession();
    // What the teardown must suit; the request itself is taken below, at the
    // point in the teardown where it is cleared.
    const int32_t requested = PendingAction();
    if (requested == PENDING_NEXT_MISSION || requested == PENDING_DEFEAT_MOVIE || requested == PENDING_RESTART) {
        SendDisplayMessage(MSG_COLOUR_16, 0, 0);
    }
    MainWindow* mainWindow = MainWindow::Get();
    // A briefing plays over the load of its mission, where no game runs: the
    // briefing goes on, and the colours, sprites and sound it shows and
    // plays with stay as they are (a new mixer would silence its narration,
    // whose end ends it).
    const bool briefing = mainWindow && mainWindow->BriefingOverLoad() &&
                          requested == PENDING_LOAD_SCENARIO && !Shell().GamestateExists();
    // On the window thread, whose input handlers use what it resets; there
    // is none before start-up and after shutdown.
    if (mainWindow && SendDisplayMessage(MSG_RESET_STATE, briefing ? 1 : 0, 0) != 1)
        mainWindow->ResetState(briefing);
    {
        // The world lock covers just the destruction; it is free again before the colours, sprites
        // and panels are reset.
        std::lock_guard<WorldLockType> world(WorldLock);
        Shell().DestroyWorld();
    }

    if (!briefing) {
        if (ColourTables* colours = ColourTables::Get()) colours->Init(GetColorDepth() == 1 ? 1 : 0);
        if (SpriteManager* sprites = SpriteManager::Get()) {
            sprites->Reset();
            sprites->LoadSpanTable();
        }
        if (SoundManager* sound = SoundManager::Get()) {
            sound->Reset();
            // Both volumes are passed on again after the reset, from the stored settings.
            SetGameVolume(gameVolume);
            SetCdVolume(cdVolume, 1);
            sound->Initialize();
        }
    }
    if (PanelManager* panels = PanelManager::Get()) panels->CloseAllExcept(PANEL_LOADING);
    if (MouseCursor* cursor = MouseCursor::Get()) {
        cursor->SetShape(1);
        cursor->SetShape(0);
    }
    researchUnavailableA = researchUnavailableB = ritualsUnavailable = 0;
    hideFood = hideResearch = hideMana = 0;
    ResetObjectIds();
    DebugDisplayLevel = 0;
    RedrawAll = 0;
    // The request is cleared and its action taken in one step: a request
    // made from here on, from this thread or the window thread (a briefing
    // that asks for its mission's load, a restart that sets a load of its
    // own), stays whole for the next pass of the main loop.
    const int32_t action = ActionOfRequest(EndGameRequested.exchange(0));
    // Taken together with the action, so that the mark of one local game cannot pass to a later
    // load.
    const bool localGame = pendingLocalGame.exchange(false);

    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (SoundManager* sound = SoundManager::Get()) sound->StopMusic(true);
    SetCdVolume(cdVolume, 0);

    switch (action) {
    case PENDING_LOAD_SCENARIO:
        if (localGame) scenarioChosen = true;
        if (localGame) {
            NetSession* session = TheNetSession();
            if (session && session->LoadLocalGame(pendingName)) UpdateGameTitle();
            else RequestEndGame(PENDING_MAIN_MENU);
        } else if (!LoadScenario(pendingName.c_str(), pendingFlag, 0, 0)) {
            // The old request was cleared above, so this one stands until the next EndGame, which
            // then goes to the main menu.
            RequestEndGame(PENDING_MAIN_MENU);
        }
        if (mainWindow) mainWindow->MissionLoaded();
        break;
    case PENDING_LOAD_SAVED_GAME:
        scenarioChosen = false;
        // The reader takes the display lock itself around the swap of the
        // world; holding it here across its frame requests would deadlock.
        if (!ReadSavedGame(pendingName.c_str(), pendingFlag)) RequestEndGame(PENDING_MAIN_MENU);
        if (mainWindow) mainWindow->SetFlowState(FLOW_START_GAME);
        break;
    case PENDING_NEXT_MISSION:
        mission += 1;
        // Mission 9 leads to the briefing of mission 10; after mission 10 the count is 11 and the
        // victory movie follows.
        if (mainWindow) mainWindow->SetFlowState(mission > 10 ? FLOW_VICTORY_MOVIE : FLOW_BRIEFING);
        break;
    case PENDING_DEFEAT_MOVIE:
        if (mainWindow) mainWindow->SetFlowState(FLOW_DEFEAT_MOVIE);
        break;
    case PENDING_RESTART:
        // A campaign mission starts again from its briefing. A game from the scenario chooser, or
        // one with a negative mission number, starts startScenario directly behind the loading
        // panel.
        if (mission >= 0 && !scenarioChosen) {
            if (mainWindow) mainWindow->SetFlowState(FLOW_BRIEFING);
        } else {
            if (MouseCursor* cursor = MouseCursor::Get()) cursor->hidden = 1;
            if (PanelManager* panels = PanelManager::Get()) {
                panels->OpenPanel(PANEL_LOADING);
                panels->SetLoadingProgress(0.01f);
            }
            Shell().StartSinglePlayerGame(startScenario);
            if (mainWindow) mainWindow->SetFlowState(FLOW_START_GAME);
        }
        break;
    default: {
        DisplayManager* display = DisplayManager::Get();
        // The main menu, and any action without a case of its own, asks for 16 bits; this returns
        // at once when colorDepth is already 1.
        if (display && display->GetDepth() != 16) SetColorDepth(1);
        if (mainWindow) mainWindow->SetFlowState(FLOW_MAIN_MENU);
        break;
    }
    }
    return true;
}

// Stored one higher, because 0 means no request: the main menu (0) becomes 1 and a restart (7)
// becomes 8. A second request before EndGame takes the first replaces it.
void GameController::RequestEndGame(int32_t action) { EndGameRequested = uint8_t(action + 1); }

// Gives the main menu both when it was asked for and when nothing was; only EndGameRequested
// itself tells the two apart.
int32_t GameController::PendingAction() { return ActionOfRequest(EndGameRequested.load()); }

void GameController::SetTitle(const char* text)
{
    // The length search stops at kMaxTitleLength, so longer text is cut there and no character
    // beyond it is read.
    title.assign(text ? text : "", text ? strnlen(text, kMaxTitleLength) : 0);
}
