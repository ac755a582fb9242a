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
    ASSERT_EQ(kill(getpid(), SIGTERM), 0);
    EXPECT_TRUE(closed.Wait(5000));
    closed.Reset();
    ASSERT_EQ(kill(getpid(), SIGINT), 0);
    EXPECT_TRUE(closed.Wait(5000));
    platform::StopQuitSignalWatch();
    EXPECT_EQ(calls, 2);
}
