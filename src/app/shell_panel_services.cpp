#include "app/game_controller.h"
#include "app/game_thread.h"
#include "app/main_window.h"
#include "ui/screens/screen_services.h"
#include "ui/toolkit/panel_manager.h"
#include "ui/toolkit/panel_services.h"

#include <atomic>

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
        if (MainWindow* window = MainWindow::Get()) window->SetFlowState(FLOW_INTRO_MOVIE);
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
        if (GameController* controller = GameController::Get()) {
            controller->pendingAction = pendingAction;
            controller->pendingFlag = 1;
        }
        EndGameRequested = 1;
    }
    void ClearRevealMap() override
    {
        if (GameController* controller = GameController::Get()) controller->revealMap = 0;
    }
    void QuitProgram() override { PostQuitToWindowThread(); }
};

ShellScreenServices g_shellScreenServices;

}  // namespace

void InstallShellPanelServices()
{
    SetPanelServices(&g_shellPanelServices);
    SetScreenServices(&g_shellScreenServices);
}

void RemoveShellPanelServices()
{
    SetPanelServices(nullptr);
    SetScreenServices(nullptr);
}

void HandlePanelPresentMessage(int16_t type)
{
    g_shellPanelServices.PresentTaken();
    if (PanelManager* panels = PanelManager::Get()) panels->PresentPanel(type);
}
