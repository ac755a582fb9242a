// The side bar's, minimap's, message log's and hint dialog's view of the
// main window and the game controller.
#include "app/game_controller.h"
#include "app/main_window.h"
#include "ui/in_game/in_game_services.h"

namespace {

// Holds no state: each call looks up the window or the controller again and has an answer ready
// for when it is absent, so neither is kept by pointer.
class ShellInGameServices : public InGameServices {
public:
    bool MainWindowExists() override { return MainWindow::Get() != nullptr; }
    bool CentreViewOnHexAt(int32_t column, int32_t row) override
    {
        MainWindow* window = MainWindow::Get();
        return window && window->CentreViewOnHexAt(column, row);
    }
    void ClearPlacementMode() override
    {
        if (MainWindow* window = MainWindow::Get()) window->ClearPlacementMode();
    }
    bool TimedHintsOn() override
    {
        const MainWindow* window = MainWindow::Get();
        return window && window->helpActive;
    }
    // The two flags are set as opposites, so switching hints off also marks them declined, until
    // they are switched on again or a new campaign clears the mark.
    void SetTimedHints(bool on) override
    {
        if (MainWindow* window = MainWindow::Get()) {
            window->helpActive = on ? 1 : 0;
            window->hintsDeclined = on ? 0 : 1;
        }
    }
    bool ControllerExists() override { return GameController::Get() != nullptr; }
    MessageLogSettings MessageSettings() override
    {
        // Without a controller the defaults of MessageLogSettings go back unchanged.
        MessageLogSettings settings;
        if (const GameController* controller = GameController::Get()) {
            for (int i = 0; i < 4; ++i) settings.showType[i] = controller->showType[i];
            settings.maxMessages = controller->maxMessages;
            settings.autoHelp = controller->autoHelp;
        }
        return settings;
    }
    int32_t GameSpeedIndex() override
    {
        const GameController* controller = GameController::Get();
        // The fallback 1 is the index of the normal speed among the three game speeds.
        return controller ? controller->speedIndex : 1;
    }
};

ShellInGameServices g_shellInGameServices;

}  // namespace

void InstallShellInGameServices()
{
    SetInGameServices(&g_shellInGameServices);
}

void RemoveShellInGameServices()
{
    // Only detaches the object, which is static and is not freed here.
    SetInGameServices(nullptr);
}
