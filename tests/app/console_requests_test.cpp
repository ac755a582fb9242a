// The console's requests for the next click on the map: the console sets
// them through the program's console host, and the click turns them into
// the console line that travels like a typed one.
#include "app/debug_window.h"
#include "app/main_window.h"
#include "app/shell_services.h"
#include "world/display_link.h"
#include "world/interface_link.h"
#include "world/session_link.h"
#include "world/shell_link.h"
#include "world/sound_link.h"

#include <gtest/gtest.h>

namespace {

class ConsoleRequests : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallShellLinks();
        debug.ready = 1;
    }
    void TearDown() override
    {
        DebugWindow::SetCommandHandler(nullptr);
        SetShellLink(nullptr);
        SetDisplayLink(nullptr);
        SetInterfaceLink(nullptr);
        SetSoundLink(nullptr);
        SetSessionLink(nullptr);
    }

    // The console refuses map commands without a map; requests are set
    // through the main window itself here.
    MainWindow window;
    DebugWindow debug;
};

}  // namespace

TEST_F(ConsoleRequests, ClickLinesNameTheHexTribeAndCaster)
{
    const HexPos hex(10, 20, 0);
    EXPECT_EQ(window.ConsoleRequestLine(hex, 2), "");
    window.RequestConsolePlacement("raptor", 4);
    EXPECT_EQ(window.ConsoleRequestLine(hex, 2), "add raptor 10 20 4");
    // A ritual request replaces the placement, and the other way round.
    window.RequestConsoleRitual(14, -3);
    EXPECT_EQ(window.ConsoleRequestLine(hex, 2), "ritual 14 -3 10 20 2");
    window.RequestConsolePlacement("hut", 1);
    EXPECT_EQ(window.ConsoleRequestLine(hex, 5), "add hut 10 20 1");

    // Carrying it out ends the request; the line goes to the console (which
    // has no map here and says so).
    EXPECT_TRUE(window.CarryOutConsoleRequest(hex, 1));
    EXPECT_EQ(window.ConsoleRequestLine(hex, 1), "");
    EXPECT_FALSE(window.CarryOutConsoleRequest(hex, 1));
    const auto lines = debug.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "LOCAL COMMAND: \"add hut 10 20 1\""), lines.end());

    // Every console line starts by ending a pending request.
    window.RequestConsoleRitual(7, 0);
    EXPECT_TRUE(debug.ExecuteCommand("help", false));
    EXPECT_EQ(window.ConsoleRequestLine(hex, 1), "");
}
