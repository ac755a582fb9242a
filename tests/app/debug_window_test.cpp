/*
 * Checks the debug window's command input and the random draws made by sync trace points.
 * Submitted lines wait in a queue until the run-input command passes them, in order, to a handler
 * shared by all windows; here that handler records them in file-level vectors. The handler and the
 * random table outlive a single test, so the tests set them up first.
 */
#include "app/debug_window.h"
#include "core/game_random.h"

#include "platform/terminal_input.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> g_executed;
std::vector<bool> g_executedFromNetwork;

bool RecordingHandler(DebugWindow&, const std::string& line, bool fromNetwork, bool)
{
    g_executed.push_back(line);
    g_executedFromNetwork.push_back(fromNetwork);
    return true;
}

}  // namespace

TEST(DebugWindow, InputLinesRunThroughTheConsoleOnCommand)
{
    DebugWindow window;
    DebugWindow::SetCommandHandler(RecordingHandler);
    g_executed.clear();
    g_executedFromNetwork.clear();

    EXPECT_FALSE(window.HasPendingInput());
    window.SubmitInputLine("first");
    // Each line break becomes a space, so one submission stays one command.
    window.SubmitInputLine("pasted\rline\nbreaks");
    window.SubmitInputLine(std::string(2500, 'x'));
    EXPECT_TRUE(window.HasPendingInput());
    // Other command ids are handed back and run nothing.
    EXPECT_EQ(window.OnCommand(1028), 1028);
    // Submitting only queues; the handler has not been called yet.
    EXPECT_TRUE(g_executed.empty());

    EXPECT_EQ(window.OnCommand(DebugWindow::kRunInputCommand), 0);
    EXPECT_FALSE(window.HasPendingInput());
    ASSERT_EQ(g_executed.size(), 3u);
    EXPECT_EQ(g_executed[0], "first");
    EXPECT_EQ(g_executed[1], "pasted line breaks");
    // Of the 2500 characters submitted, the first 2000 are kept.
    EXPECT_EQ(g_executed[2], std::string(2000, 'x'));
    EXPECT_EQ(g_executedFromNetwork, (std::vector<bool>{false, false, false}));

    // The waiting queue is bounded.
    for (size_t i = 0; i < DebugWindow::kMaxPendingInput + 20; ++i) window.SubmitInputLine("again");
    g_executed.clear();
    window.OnCommand(DebugWindow::kRunInputCommand);
    // The 20 lines beyond the limit were dropped.
    EXPECT_EQ(g_executed.size(), DebugWindow::kMaxPendingInput);
    DebugWindow::SetCommandHandler(nullptr);
}

TEST(DebugWindow, WithoutAConsoleEveryLineIsAnInvalidCommand)
{
    DebugWindow window;
    DebugWindow::SetCommandHandler(nullptr);
    window.SubmitInputLine("build hut");
    window.OnCommand(DebugWindow::kRunInputCommand);
    const auto lines = window.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Invalid command:\"build hut\" type '?' or 'help' to get a list of commands.");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "Alert.");
    EXPECT_FALSE(window.ExecuteCommand("x", true));
}

TEST(DebugWindow, InputReaderStartsOnlyOnATerminal)
{
    DebugWindow window;
    const bool terminal = platform::IsTerminal(platform::kStandardInput);
    // The expected result depends on how the tests are run, so it is read from standard input.
    EXPECT_EQ(window.StartInputReader(), terminal);
    window.StopInputReader();
    // A repeated stop must be harmless, even if no reader was started.
    window.StopInputReader();
}

TEST(SyncTrace, TracePointsDrawOnlyWhileEnabled)
{
    // Rebuilding restarts the draws at the first byte, which the checks below count from.
    FreeGameRandomTable();
    BuildGameRandomTable();
    SyncTraceEnabled = false;
    SyncTracePoint("UPDATEALL START (%i) Rand %u", 7);
    SyncTracePoint("WinLoseStart %u");
    EXPECT_EQ(GameRandom(0, 255), 0);  // nothing was drawn

    SyncTraceEnabled = true;
    SyncTracePoint("OB UpdateStart {%i} %i, Rand %u", 1, 2);  // draws GameRandom(0, 1000): two bytes
    SyncTraceEnabled = false;
    // One byte went to the check above and two to the enabled trace point, so this draw reads the
    // fourth.
    EXPECT_EQ(GameRandom(0, 255), 106);  // the fourth table byte
    SyncTrace("discarded");
    CloseTraceFile(true);
    FreeGameRandomTable();
}
