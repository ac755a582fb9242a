// The console's view of the running program: the debug window prints and
// alerts, the session carries lines between machines, and the main window's
// placement mode ends with every line.
#include "app/debug_window.h"
#include "app/game_controller.h"
#include "app/main_window.h"
#include "app/shell_services.h"
#include "console/console_interpreter.h"
#include "map/hex_map.h"
#include "net/net_session.h"
#include "world/gamestate.h"

namespace {

class DebugWindowConsoleHost final : public ConsoleHost {
public:
    explicit DebugWindowConsoleHost(DebugWindow& window) : m_window(window) {}

    bool Ready() override { return m_window.ready.load() != 0; }
    void Print(const std::string& text) override { m_window.Print(text.c_str()); }
    void ErrorAlert() override { m_window.ErrorAlert(); }
    void ClearPlacementMode() override
    {
        if (MainWindow* main = MainWindow::Get()) {
            main->placementMode = 0;
            main->placementName.clear();
        }
    }
    bool HasMap() override { return GetHexMap() != nullptr; }
    bool HasGamestate() override { return GetGamestate() != nullptr; }
    int32_t CurrentTick() override
    {
        const Gamestate* state = GetGamestate();
        return state ? int32_t(state->tick) : 0;
    }
    bool NetworkGame() override
    {
        const NetSession* session = TheNetSession();
        return session && session->open() && !session->singleMachine();
    }
    bool SendConsoleLine(const std::string& line) override
    {
        NetSession* session = TheNetSession();
        return session && session->SendConsoleLine(line.c_str());
    }
    void ClearRedrawAll() override { RedrawAll = 0; }

private:
    DebugWindow& m_window;
};

bool RunConsoleLine(DebugWindow& window, const std::string& line, bool fromNetwork)
{
    DebugWindowConsoleHost host(window);
    return ExecuteConsoleCommand(host, line, fromNetwork);
}

}  // namespace

void InstallConsole()
{
    DebugWindow::SetCommandHandler(&RunConsoleLine);
}
