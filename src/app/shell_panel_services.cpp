#include "app/game_controller.h"
#include "app/game_thread.h"
#include "app/main_window.h"
#include "app/program_entry.h"
#include "app/shell_services.h"
#include "core/world_lock.h"
#include "net/game_messages.h"
#include "net/net_session.h"
#include "render/display_manager.h"
#include "world/gamestate.h"
#include "world/tribe.h"
#include "ui/screens/screen_services.h"
#include "ui/toolkit/panel_manager.h"
#include "ui/toolkit/panel_services.h"

#include <atomic>
#include <mutex>

namespace {

// The panels' view of the main window. Requests from other threads are posted
// to the window thread, never waited for: the caller may hold the panel lock.
class ShellPanelServices : public PanelServices {
public:
    void PointerPosition(int32_t& x, int32_t& y) override
    {
        MainWindow* window = MainWindow::Get();
        x = window ? window->pointerX : 0;
        y = window ? window->pointerY : 0;
    }

    void StopScroll() override
    {
        if (!OnWindowThread() && PostDisplayMessage(MSG_STOP_SCROLL, 0, 0)) return;
        if (MainWindow* window = MainWindow::Get()) window->StopScroll();
    }

    void ResetMouseState() override
    {
        if (!OnWindowThread() && PostDisplayMessage(MSG_RESET_MOUSE, 0, 0)) return;
        if (MainWindow* window = MainWindow::Get()) window->ResetMouseState();
    }

    void RequestPresent(int16_t type) override
    {
        // One present waiting is enough: a later one shows the newer progress.
        if (presentPending_.exchange(true)) return;
        if (!PostDisplayMessage(MSG_PRESENT_PANEL, uint64_t(uint16_t(type)), 0)) presentPending_ = false;
    }

    // The window thread takes the present request.
    void PresentTaken() { presentPending_ = false; }

private:
    std::atomic<bool> presentPending_{false};
};

ShellPanelServices g_shellPanelServices;

// The screens' view of the game controller and the main window. The screens
// run on the window thread, inside the panel manager's dispatch and drawing.
class ShellScreenServices : public ScreenServices {
public:
    void SetCampaignMission(int32_t mission) override
    {
        if (GameController* controller = GameController::Get()) controller->mission = mission;
    }
    void StartCampaign(int32_t tribe) override
    {
        if (GameController* controller = GameController::Get()) controller->campaignTribe = tribe;
        if (MainWindow* window = MainWindow::Get()) {
            // A new campaign offers its help again.
            window->hintsDeclined = 0;
            window->SetFlowState(FLOW_INTRO_MOVIE);
        }
    }
    void SetSplashResult(uint8_t result) override
    {
        if (MainWindow* window = MainWindow::Get()) window->interruptReturn = result;
    }
    bool HasStartingScenario() override
    {
        GameController* controller = GameController::Get();
        return controller && !controller->startScenario.empty();
    }
    void EndGame(int32_t pendingAction) override
    {
        if (GameController* controller = GameController::Get()) controller->pendingFlag = 1;
        GameController::RequestEndGame(pendingAction);
    }
    void ClearRevealMap() override
    {
        if (GameController* controller = GameController::Get()) controller->revealMap = 0;
    }
    bool RevealMapFlag() override
    {
        const GameController* controller = GameController::Get();
        return controller && controller->revealMap != 0;
    }
    void SetRevealMapFlag(bool on) override
    {
        if (GameController* controller = GameController::Get()) controller->revealMap = on ? 1 : 0;
    }
    void QuitProgram() override { PostQuitToWindowThread(); }

    // Whether a game exists, as the shell knows it.
    bool GameRunning() override { return Shell().GamestateExists(); }

    // ---- the choosers ----
    std::string ProgramFolder() override { return ProgramDir; }
    void SetGameTitle(const std::string& text) override
    {
        if (GameController* controller = GameController::Get()) controller->SetTitle(text.c_str());
    }
    void UpdateGameTitle() override
    {
        if (GameController* controller = GameController::Get()) controller->UpdateGameTitle();
    }
    bool WriteSavedGame(const std::string& path) override
    {
        GameController* controller = GameController::Get();
        if (!controller) return false;
        // The world is read while it is written: the game thread must not
        // change it meanwhile.
        std::lock_guard<WorldLockType> world(WorldLock);
        return controller->WriteSavedGame(path.c_str());
    }
    bool LoadSavedGame(const std::string& path) override
    {
        GameController* controller = GameController::Get();
        return controller && controller->LoadSavedGame(path.c_str(), 0, 1, 0);
    }
    std::string TakeLoadFailure() override
    {
        GameController* controller = GameController::Get();
        return controller ? controller->TakeLoadFailure() : std::string();
    }
    bool StartScenarioGame(const std::string& name) override
    {
        GameController* controller = GameController::Get();
        NetSession* session = TheNetSession();
        if (!controller || !session) return false;
        controller->scenarioFile = name;
        // The world is the game thread's: it reads the scenario when it ends
        // the running game (or none), as it reads a campaign mission. The
        // read seeds the reading thread's numbers, which the computer
        // players then draw from; read here, the game would tick from
        // numbers left as the games before it left them. Once the world is
        // read the flow starts its play.
        StartGameMessage start;
        session->BeginLocalGame(start);
        controller->pendingName = name;
        controller->pendingLocalGame = true;
        GameController::RequestEndGame(PENDING_LOAD_SCENARIO);
        return true;
    }
    void SetFlowState(int32_t state) override
    {
        if (MainWindow* window = MainWindow::Get()) window->SetFlowState(uint8_t(state));
    }

    // ---- the pop-up menu ----
    void SetGameSpeed(int32_t index) override
    {
        if (GameController* controller = GameController::Get()) controller->SetGameSpeed(index, true);
    }
    int32_t GameSpeedIndex() override
    {
        GameController* controller = GameController::Get();
        return controller ? controller->speedIndex : 1;
    }
    bool ObjectivesMission(int32_t& race, int32_t& mission, std::string& gameTitle) override
    {
        GameController* controller = GameController::Get();
        const Gamestate* state = GetGamestate();
        if (!controller || !state) return false;
        const Tribe* tribe = state->GetTribe(state->localPlayer);
        race = tribe ? tribe->GetRace() : 0;
        mission = controller->mission;
        gameTitle = controller->title;
        return true;
    }

    // ---- the options ----
    bool ReadOptions(UserOptions& out) override
    {
        GameController* controller = GameController::Get();
        if (!controller) return false;
        out.colorDepth = controller->GetColorDepth();
        out.effectsLevel = controller->GetEffectsLevel();
        out.unitIconState = controller->unitIconState;
        out.popupState = controller->popupState;
        for (int i = 0; i < 4; ++i) out.showType[i] = controller->showType[i];
        out.cdVolume = controller->GetCdVolume();
        out.gameVolume = controller->GetGameVolume();
        out.normalSpeed = controller->gameSpeeds[1];
        out.pixelsPerScroll = controller->GetPixelsPerScroll();
        out.scrollSpeed = controller->GetScrollSpeed();
        return true;
    }
    void StoreOption(Option option, int32_t value, int32_t index) override
    {
        GameController* controller = GameController::Get();
        if (!controller) return;
        switch (option) {
        case Option::EffectsLevel: controller->ChooseEffectsLevel(value); break;
        case Option::UnitIconState: controller->unitIconState = value; break;
        case Option::PopupState: controller->popupState = value; break;
        case Option::ShowType:
            if (index >= 0 && index < 4) controller->showType[index] = value;
            break;
        case Option::CdVolume: controller->SetCdVolume(value, 0); break;
        case Option::GameVolume: controller->SetGameVolume(value); break;
        // A running game keeps its speed until the speed is next chosen.
        case Option::NormalSpeed: controller->gameSpeeds[1] = value; break;
        case Option::ScrollSpeed: controller->SetScrollSpeed(value); break;
        case Option::PixelsPerScroll: controller->SetPixelsPerScroll(value); break;
        }
    }
    bool SetColorDepth(int32_t depth) override
    {
        GameController* controller = GameController::Get();
        return controller && controller->SetColorDepth(depth);
    }
    int32_t ArtSetDepth() override { return ArtDepth; }
    void SetArtSetDepth(int32_t bits) override { ArtDepth = uint8_t(bits == 8 ? 8 : 16); }
    bool HasArtSet(int32_t bits) override { return (bits == 8 ? HasArt8 : HasArt16) != 0; }
    bool DisplayFullScreen() override
    {
        const DisplayManager* display = DisplayManager::Get();
        return display && display->IsFullScreen();
    }
    void WriteUserSettings() override
    {
        if (GameController* controller = GameController::Get()) controller->WriteUserSettings();
    }
};

ShellScreenServices g_shellScreenServices;

}  // namespace

void InstallShellPanelServices()
{
    SetPanelServices(&g_shellPanelServices);
    SetScreenServices(&g_shellScreenServices);
    InstallShellPageServices();
    InstallShellInGameServices();
}

void RemoveShellPanelServices()
{
    SetPanelServices(nullptr);
    SetScreenServices(nullptr);
    RemoveShellPageServices();
    RemoveShellInGameServices();
}

void HandlePanelPresentMessage(int16_t type)
{
    g_shellPanelServices.PresentTaken();
    if (PanelManager* panels = PanelManager::Get()) panels->PresentPanel(type);
}
