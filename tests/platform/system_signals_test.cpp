/*
 * Sends real signals to the test process and checks that the quit watch turns them into calls of
 * its callback. The watch has to be running before the first SIGTERM, whose default action would
 * end the process. The call count is compared only after the watch has stopped.
 */
#include "platform/event.h"
#include "platform/system_signals.h"

#include <gtest/gtest.h>

#include <signal.h>

TEST(QuitSignals, SigtermAndSigintCallTheCloseRequest)
{
    platform::Event closed;
    int calls = 0;
    platform::StartQuitSignalWatch([&] {
        ++calls;
        closed.Set();
    });
    EXPECT_TRUE(platform::QuitWatchIncludesInterrupt());
    ASSERT_EQ(kill(getpid(), SIGTERM), 0);
    EXPECT_TRUE(closed.Wait(60000));
    // Without the reset the second wait would return at once on the event left by SIGTERM.
    closed.Reset();
    ASSERT_EQ(kill(getpid(), SIGINT), 0);
    EXPECT_TRUE(closed.Wait(60000));
    platform::StopQuitSignalWatch();
    EXPECT_EQ(calls, 2);
}

TEST(QuitSignals, AnInterruptIgnoredByTheParentStaysIgnored)
{
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(sigaction(SIGINT, &ignore, &previous), 0);
    platform::Event closed;
    int calls = 0;
    platform::StartQuitSignalWatch([&] {
        ++calls;
        closed.Set();
    });
    EXPECT_FALSE(platform::QuitWatchIncludesInterrupt());
    ASSERT_EQ(kill(getpid(), SIGINT), 0);  // discarded: ignored
    // Its arrival proves that the watch works, so a count of 1 means SIGINT caused no call.
    ASSERT_EQ(kill(getpid(), SIGTERM), 0);
    EXPECT_TRUE(closed.Wait(60000));
    platform::StopQuitSignalWatch();
    EXPECT_EQ(calls, 1);
    sigaction(SIGINT, &previous, nullptr);
}
