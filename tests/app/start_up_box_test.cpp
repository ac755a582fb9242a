// A close request while a start-up box waits for its answer ends the program
// with that box's exit code.
#include "app/program_entry.h"

#include "platform/event.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

namespace {

void SignalDuringBox(int signal, int exitCode)
{
    StartQuitSignalHandling();
    ShowStartUpBox(
        [signal] {
            // The user has not answered yet when the signal comes.
            kill(getpid(), signal);
            platform::Event never;
            never.Wait();
            return platform::MessageBoxAnswer::Ok;
        },
        exitCode);
}

}  // namespace

TEST(StartUpBoxDeathTest, ASignalDuringAStartUpBoxEndsTheProgramWithTheBoxesCode)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(SignalDuringBox(SIGTERM, -1), ::testing::ExitedWithCode(255), "");
    EXPECT_EXIT(SignalDuringBox(SIGINT, 1), ::testing::ExitedWithCode(1), "");
}

TEST(StartUpBox, TheAnswerComesBackWhenNoCloseIsAsked)
{
    EXPECT_EQ(ShowStartUpBox([] { return platform::MessageBoxAnswer::Cancel; }, 3), platform::MessageBoxAnswer::Cancel);
}
