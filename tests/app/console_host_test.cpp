// The console as the program installs it: lines from the debug window's
// input and from the network reach the interpreter.
#include "app/debug_window.h"
#include "app/shell_services.h"
#include "world/display_link.h"
#include "world/interface_link.h"
#include "world/session_link.h"
#include "world/shell_link.h"
#include "world/sound_link.h"

#include <gtest/gtest.h>

namespace {

class ConsoleHostTest : public ::testing::Test {
protected:
    void SetUp() override { InstallShellLinks(); }
    void TearDown() override
    {
        DebugWindow::SetCommandHandler(nullptr);
        SetShellLink(nullptr);
        SetDisplayLink(nullptr);
        SetInterfaceLink(nullptr);
        SetSoundLink(nullptr);
        SetSessionLink(nullptr);
    }
};

}  // namespace

TEST_F(ConsoleHostTest, TypedAndNetworkLinesReachTheInterpreter)
{
    DebugWindow window;
    ASSERT_EQ(GetDebugWindow(), &window);

    window.SubmitInputLine("help");
    window.OnCommand(DebugWindow::kRunInputCommand);
    auto lines = window.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Game still loading. Please wait...");

    window.ready = 1;
    window.SubmitInputLine("HELP");
    window.OnCommand(DebugWindow::kRunInputCommand);
    lines = window.Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], "LOCAL COMMAND: \"HELP\"");
    EXPECT_EQ(lines[2], "COMMAND\t\t\t\tACTION");

    // A peer's line that would write a file is refused, and says so once.
    const size_t before = window.Lines().size();
    EXPECT_FALSE(GetShellLink().ExecuteConsoleLine("save stolen", true));
    lines = window.Lines();
    ASSERT_EQ(lines.size(), before + 2);
    EXPECT_EQ(lines[before], "NET COMMAND: \"save stolen\"");
    EXPECT_EQ(lines[before + 1], "Refused from the network: \"save\"");
}
