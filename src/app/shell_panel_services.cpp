#include "app/game_thread.h"
#include "app/main_window.h"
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

}  // namespace

void InstallShellPanelServices()
{
    SetPanelServices(&g_shellPanelServices);
}

void RemoveShellPanelServices()
{
    SetPanelServices(nullptr);
}

void HandlePanelPresentMessage(int16_t type)
{
    g_shellPanelServices.PresentTaken();
    if (PanelManager* panels = PanelManager::Get()) panels->PresentPanel(type);
}
