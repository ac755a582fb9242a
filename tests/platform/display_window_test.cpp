/*
 * Checks that with EMBERFALL_HEADLESS set to 1 the window and message box work without a display:
 * the window only keeps its state, and the box returns the default it is given. Each test sets the
 * variable before its first call, so neither depends on the other.
 */
#include "platform/display_window.h"
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace platform;

TEST(DisplayWindow, HeadlessBackEndHasNoWindowAndNoEvents)
{
    setenv("EMBERFALL_HEADLESS", "1", 1);
    ASSERT_TRUE(HeadlessMode());
    auto window = DisplayWindow::Create("test", false);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsHeadless());
    std::vector<WindowMessage> messages;
    window->PollMessages(messages);
    EXPECT_TRUE(messages.empty());
    window->Present(nullptr);
    EXPECT_FALSE(window->IsFullScreen());
    EXPECT_TRUE(window->SetFullScreen(true));
    EXPECT_TRUE(window->IsFullScreen());
    // No pointer stands over a window that is not there.
    int x = -7, y = -7;
    // The -7 values show that a failed query leaves both outputs untouched.
    EXPECT_FALSE(window->PointerPosition(x, y));
    EXPECT_EQ(x, -7);
    EXPECT_EQ(y, -7);
}

TEST(MessageBox, HeadlessTakesTheDefaultAnswer)
{
    setenv("EMBERFALL_HEADLESS", "1", 1);
    EXPECT_EQ(ShowMessageBox("text", "caption", MessageBoxButtons::OkCancel, true, MessageBoxAnswer::Cancel),
              MessageBoxAnswer::Cancel);
    EXPECT_EQ(ShowMessageBox("text", "caption", MessageBoxButtons::Ok, false, MessageBoxAnswer::Ok),
              MessageBoxAnswer::Ok);
}
