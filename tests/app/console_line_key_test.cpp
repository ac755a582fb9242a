// The main window's console line: the open key, typing, Enter running the
// line through the debug window, hotkeys held back, and the box on screen.
#include "app/debug_window.h"
#include "app/main_window.h"
#include "app/program_entry.h"
#include "console/console_input_line.h"
#include "fake_shell.h"
#include "platform/input.h"
#include "platform/temp_dir.h"
#include "render/colour_tables.h"
#include "render/display_host.h"
#include "render/display_manager.h"
#include "render/sprite_manager.h"
#include "ui/toolkit/panel_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_lines;

bool Record(DebugWindow&, const std::string& line, bool fromNetwork, bool inPlace)
{
    EXPECT_FALSE(fromNetwork);
    EXPECT_FALSE(inPlace);
    g_lines.push_back(line);
    return true;
}

class ConsoleLineKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("EMBERFALL_CONFIG_DIR", dir.Path().c_str(), 1);
        ProgramDir = dir.Path().string() + "/";
        ASSERT_TRUE(display.SetDisplayMode(false, 16));
        DebugWindow::SetCommandHandler(Record);
        InstallShellDisplayHost();
        g_lines.clear();
    }
    void TearDown() override
    {
        DebugWindow::SetCommandHandler(nullptr);
        RemoveShellDisplayHost();
        std::string ignored;
        if (TheConsoleInputLine().IsOpen()) TheConsoleInputLine().OnKeyDown(platform::VK_ESCAPE, ignored);
    }

    void Press(uint32_t key, uint32_t character)
    {
        window.HandleMessage(platform::WM_KEYDOWN, key, 0);
        if (character) window.HandleMessage(platform::WM_CHAR, character, 0);
        window.HandleMessage(platform::WM_KEYUP, key, 0);
    }

    TempDir dir;
    FakeShell fake;
    DisplayManager display{nullptr};
    ColourTables colours;
    SpriteManager sprites;
    PanelManager panels;
    MainWindow window;
    DebugWindow debug;
};

}  // namespace

TEST_F(ConsoleLineKeys, EnterRunsTheTypedLineAndNoHotkeyFiresMeanwhile)
{
    fake.worldExists = true;
    fake.mode = 3;
    Press(platform::VK_OEM_3, '`');
    ASSERT_TRUE(TheConsoleInputLine().IsOpen());
    for (char c : std::string("kep 1")) Press(uint32_t(std::toupper(uint8_t(c))), uint32_t(uint8_t(c)));
    Press(platform::VK_PAUSE, 0);
    EXPECT_EQ(panels.FindPanel(PANEL_PAUSE), nullptr);  // the pause key belongs to the box
    EXPECT_TRUE(g_lines.empty());

    // On screen at the foot of the frame while open, and gone when closed.
    display.RenderFrame();
    EXPECT_FALSE(display.consoleLineSaved.empty());

    Press(platform::VK_RETURN, '\r');
    EXPECT_EQ(g_lines, std::vector<std::string>{"kep 1"});
    // The box stays for the answer: the console's lines show in the window.
    EXPECT_TRUE(TheConsoleInputLine().IsOpen());
    debug.Print("An answer of the console.\n");
    EXPECT_EQ(GetDisplayHost().ConsoleAnswers().back(), "An answer of the console.");
    Press(platform::VK_RETURN, '\r');  // an empty line closes it
    EXPECT_FALSE(TheConsoleInputLine().IsOpen());
    display.RenderFrame();
    EXPECT_TRUE(display.consoleLineSaved.empty());

    // Esc closes without running anything; the keys are the game's again.
    Press(platform::VK_OEM_3, '`');
    Press('Q', 'q');
    Press(platform::VK_ESCAPE, 0x1B);
    EXPECT_EQ(g_lines.size(), 1u);
    Press(platform::VK_PAUSE, 0);
    EXPECT_NE(panels.FindPanel(PANEL_PAUSE), nullptr);
}
