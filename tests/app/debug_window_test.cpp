#include "app/debug_window.h"
#include "app/game_random.h"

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

bool RecordingHandler(DebugWindow&, const std::string& line, bool fromNetwork)
{
    g_executed.push_back(line);
    g_executedFromNetwork.push_back(fromNetwork);
    return true;
}

std::atomic<bool> g_quit{false};
bool QuitSignalled()
{
    return g_quit.load();
}

}  // namespace

TEST(DebugWindow, KeepsTheNewestHundredWholeLines)
{
    DebugWindow window;
    ASSERT_EQ(GetDebugWindow(), &window);
    EXPECT_TRUE(window.Create(nullptr));

    for (int i = 1; i <= 100; ++i) DebugPrintf("line %d\n", i);
    ASSERT_EQ(window.Lines().size(), 100u);
    EXPECT_EQ(window.Lines().front(), "line 1");
    DebugPrint("line 101\n");
    EXPECT_EQ(window.Lines().front(), "line 2");
    EXPECT_EQ(window.Lines().back(), "line 101");

    for (int i = 102; i <= 1000; ++i) DebugPrintf("line %d\n", i);
    const auto lines = window.Lines();
    ASSERT_EQ(lines.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(lines[i], "line " + std::to_string(901 + i));

    // A line printed in pieces is one line; several lines in one print are
    // several; a line break pair counts as one line end.
    window.Print("part one, ");
    window.Print("part two\nsecond\r\nthird\n");
    const auto tail = window.Lines();
    EXPECT_EQ(tail[97], "part one, part two");
    EXPECT_EQ(tail[98], "second");
    EXPECT_EQ(tail[99], "third");
}

TEST(DebugWindow, OnlyTheFirstWindowIsTheLog)
{
    DebugWindow first;
    {
        DebugWindow second;
        EXPECT_EQ(GetDebugWindow(), &first);
        DebugPrint("to the first\n");
        EXPECT_TRUE(second.Lines().empty());
    }
    EXPECT_EQ(first.Lines(), std::vector<std::string>{"to the first"});
}

TEST(DebugWindow, PrintDoesNothingOnceQuitIsSignalled)
{
    DebugWindow window;
    window.SetQuitTest(QuitSignalled);
    g_quit = false;
    DebugPrint("before\n");
    g_quit = true;
    DebugPrint("after\n");
    window.Print("after, direct\n");
    g_quit = false;
    EXPECT_EQ(window.Lines(), std::vector<std::string>{"before"});
}

TEST(DebugWindow, PrintsFromManyThreadsWithoutWaitingOnThem)
{
    DebugWindow window;
    // One thread prints while holding a lock that another thread is blocked
    // on: the print must still complete.
    std::mutex held;
    std::atomic<bool> printed{false};
    std::unique_lock<std::mutex> hold(held);
    std::thread blocked([&] { std::lock_guard<std::mutex> wait(held); });
    std::thread printer([&] {
        DebugPrint("printed while another thread waits\n");
        printed = true;
    });
    printer.join();
    EXPECT_TRUE(printed);
    hold.unlock();
    blocked.join();

    constexpr int kThreads = 8;
    constexpr int kLinesEach = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kLinesEach; ++i) DebugPrintf("thread %d line %d of a whole line\n", t, i);
        });
    for (auto& th : threads) th.join();
    const auto lines = window.Lines();
    ASSERT_EQ(lines.size(), 100u);
    for (const auto& line : lines) {
        int t = -1, i = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "thread %d line %d of a whole line", &t, &i), 2) << line;
        EXPECT_TRUE(line.size() >= 30 && line.substr(line.size() - 12) == "a whole line") << line;
    }
}

TEST(DebugWindow, InputLinesRunThroughTheConsoleOnCommand)
{
    DebugWindow window;
    DebugWindow::SetCommandHandler(RecordingHandler);
    g_executed.clear();
    g_executedFromNetwork.clear();

    EXPECT_FALSE(window.HasPendingInput());
    window.SubmitInputLine("first");
    window.SubmitInputLine("pasted\rline\nbreaks");
    window.SubmitInputLine(std::string(2500, 'x'));
    EXPECT_TRUE(window.HasPendingInput());
    // Other command ids are handed back and run nothing.
    EXPECT_EQ(window.OnCommand(1028), 1028);
    EXPECT_TRUE(g_executed.empty());

    EXPECT_EQ(window.OnCommand(DebugWindow::kRunInputCommand), 0);
    EXPECT_FALSE(window.HasPendingInput());
    ASSERT_EQ(g_executed.size(), 3u);
    EXPECT_EQ(g_executed[0], "first");
    EXPECT_EQ(g_executed[1], "pasted line breaks");
    EXPECT_EQ(g_executed[2], std::string(2000, 'x'));
    EXPECT_EQ(g_executedFromNetwork, (std::vector<bool>{false, false, false}));

    // The waiting queue is bounded.
    for (size_t i = 0; i < DebugWindow::kMaxPendingInput + 20; ++i) window.SubmitInputLine("again");
    g_executed.clear();
    window.OnCommand(DebugWindow::kRunInputCommand);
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
    EXPECT_EQ(window.StartInputReader(), terminal);
    window.StopInputReader();
    window.StopInputReader();
}

TEST(SyncTrace, TracePointsDrawOnlyWhileEnabled)
{
    FreeGameRandomTable();
    BuildGameRandomTable();
    SyncTraceEnabled = false;
    SyncTracePoint("UPDATEALL START (%i) Rand %u", 7);
    SyncTracePoint("WinLoseStart %u");
    EXPECT_EQ(GameRandom(0, 255), 0);  // nothing was drawn

    SyncTraceEnabled = true;
    SyncTracePoint("OB UpdateStart {%i} %i, Rand %u", 1, 2);  // draws GameRandom(0, 1000): two bytes
    SyncTraceEnabled = false;
    EXPECT_EQ(GameRandom(0, 255), 106);  // the fourth table byte
    SyncTrace("discarded");
    CloseTraceFile(true);
    FreeGameRandomTable();
}
