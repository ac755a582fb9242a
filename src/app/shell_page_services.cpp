// The side-bar pages' view of the game controller and the main window.
#include "app/game_controller.h"
#include "app/main_window.h"
#include "ui/side_bar/page_services.h"

namespace {

// Keeps no pointers: the controller and the window are looked up on each call. Without a
// controller no page is disabled and nothing is hidden, so a page that must know the difference
// asks ControllerExists.
class ShellPageServices : public SideBarPageServices {
public:
    bool ControllerExists() override { return GameController::Get() != nullptr; }
    bool IsQuest() override
    {
        const GameController* controller = GameController::Get();
        return controller && controller->IsQuest();
    }
    bool BuildPageDisabled() override
    {
        const GameController* controller = GameController::Get();
        // The build page follows researchUnavailableA and the research page researchUnavailableB;
        // the names do not show which is which, so take care not to swap them.
        return controller && controller->researchUnavailableA;
    }
    bool ResearchPageDisabled() override
    {
        const GameController* controller = GameController::Get();
        return controller && controller->researchUnavailableB;
    }
    bool RitualPageDisabled() override
    {
        const GameController* controller = GameController::Get();
        return controller && controller->ritualsUnavailable;
    }
    bool HidesFood() override
    {
        const GameController* controller = GameController::Get();
        return controller && controller->hideFood;
    }
    bool HidesMana() override
    {
        const GameController* controller = GameController::Get();
        return controller && controller->hideMana;
    }
    bool HidesResearch() override
    {
        const GameController* controller = GameController::Get();
        return controller && controller->hideResearch;
    }
    int32_t CampaignMission() override
    {
        const GameController* controller = GameController::Get();
        // A 0 here may simply mean that there is no controller; the same holds for the tribe
        // below.
        return controller ? controller->mission : 0;
    }
    int32_t CampaignTribe() override
    {
        const GameController* controller = GameController::Get();
        return controller ? controller->campaignTribe : 0;
    }
    bool PlacementMode() override
    {
        const MainWindow* window = MainWindow::Get();
        return window && window->placementMode;
    }
    void SetPlacementCursor(bool on) override
    {
        // Without a window the request is dropped, not remembered for later.
        if (MainWindow* window = MainWindow::Get()) window->SetPlacementCursor(on);
    }
    BaseObject* SelectedObject() override
    {
        MainWindow* window = MainWindow::Get();
        // Null when there is no window, so callers have to check before using the object.
        return window ? window->GetSelectedObject() : nullptr;
    }
    BaseObject* PickObject(int32_t x, int32_t y) override
    {
        MainWindow* window = MainWindow::Get();
        // Both flags are fixed here, so the pages all pick by the same rule; the point is passed
        // on unchanged.
        return window ? window->PickObject(x, y, true, false) : nullptr;
    }
};

ShellPageServices g_shellPageServices;

}  // namespace

// Called from InstallShellPanelServices together with the panel, screen and in-game services, and
// undone from RemoveShellPanelServices.
void InstallShellPageServices()
{
    SetPageServices(&g_shellPageServices);
}

void RemoveShellPageServices()
{
    SetPageServices(nullptr);
}
