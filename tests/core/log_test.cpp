/*
 * Checks a log that keeps the newest 100 complete lines, and the free print functions that write
 * to it. A Log becomes the program's log when it is created while no other exists, and DebugPrint
 * and DebugPrintf go to that one. Each test therefore makes its own Log and lets it end with the
 * test.
 */
#include "core/log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

std::atomic<bool> g_quit{false};
// Handed to SetQuitTest as a plain function, so the flag it reads lives outside the test; it is
// atomic so that any thread may ask.
bool QuitSignalled()
{
    return g_quit.load();
}

}  // namespace

TEST(Log, KeepsTheNewestHundredWholeLines)
{
    Log window;
    ASSERT_EQ(GetLog(), &window);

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
    // The log was already full, so the three new lines push out the three oldest and take indexes
    // 97 to 99.
    EXPECT_EQ(tail[97], "part one, part two");
    EXPECT_EQ(tail[98], "second");
    EXPECT_EQ(tail[99], "third");
}

TEST(Log, OnlyTheFirstLogIsTheProgramLog)
{
    Log first;
    {
        Log second;
        EXPECT_EQ(GetLog(), &first);
        DebugPrint("to the first\n");
        EXPECT_TRUE(second.Lines().empty());
    }
    EXPECT_EQ(first.Lines(), std::vector<std::string>{"to the first"});
}

TEST(Log, PrintDoesNothingOnceQuitIsSignalled)
{
    Log window;
    window.SetQuitTest(QuitSignalled);
    g_quit = false;
    DebugPrint("before\n");
    g_quit = true;
    DebugPrint("after\n");
    window.Print("after, direct\n");
    // The flag outlives this test, so it is lowered again. Lines printed while it was up are
    // dropped, not held back.
    g_quit = false;
    EXPECT_EQ(window.Lines(), std::vector<std::string>{"before"});
}

TEST(Log, PrintsFromManyThreadsWithoutWaitingOnThem)
{
    Log window;
    // One thread prints while holding a lock that another thread is blocked
    // on: the print must still complete.
    std::mutex held;
    std::atomic<bool> printed{false};
    // Taken before the other thread starts, so that thread cannot get past its own lock until the
    // unlock below.
    std::unique_lock<std::mutex> hold(held);
    std::thread blocked([&] { std::lock_guard<std::mutex> wait(held); });
    std::thread printer([&] {
        DebugPrint("printed while another thread waits\n");
        printed = true;
    });
    // Joining before the unlock is the real check: a print that waited on the blocked thread would
    // never return.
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
    // 400 lines were printed and the last 100 remain. Which threads they come from varies, so only
    // the form of each line is tested.
    ASSERT_EQ(lines.size(), 100u);
    for (const auto& line : lines) {
        int t = -1, i = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "thread %d line %d of a whole line", &t, &i), 2) << line;
        // sscanf counts just the two numbers and would accept a line cut off after them, so the
        // ending is compared separately.
        EXPECT_TRUE(line.size() >= 30 && line.substr(line.size() - 12) == "a whole line") << line;
    }
}

