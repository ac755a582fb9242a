#include "platform/input.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Input, KeysBecomeWindowsVirtualKeys)
{
    // Window-system key codes: letters and digits are their lower-case
    // characters; the others carry bit 30.
    const std::pair<int32_t, uint32_t> cases[] = {
        {'a', 'A'},          {'z', 'Z'},           {'7', '7'},         {'\r', VK_RETURN},
        {27, VK_ESCAPE},     {' ', VK_SPACE},      {0x40000048, VK_PAUSE}, {0x40000050, VK_LEFT},
        {0x4000004F, VK_RIGHT}, {0x40000052, VK_UP}, {0x40000051, VK_DOWN}, {0x4000003A, VK_F1},
        {0x40000045, VK_F1 + 11}, {0x40000062, VK_NUMPAD0}, {0x40000058, VK_RETURN}, {0x12345, 0},
    };
    for (auto [keycode, vk] : cases) EXPECT_EQ(VirtualKeyFromKeycode(keycode), vk) << keycode;
}

TEST(Input, ButtonsAndClickCountsGiveMouseMessages)
{
    EXPECT_EQ(MouseButtonMessage(1, true, 1), WM_LBUTTONDOWN);
    EXPECT_EQ(MouseButtonMessage(1, true, 2), WM_LBUTTONDBLCLK);
    EXPECT_EQ(MouseButtonMessage(1, true, 3), WM_LBUTTONDOWN);
    EXPECT_EQ(MouseButtonMessage(1, false, 2), WM_LBUTTONUP);
    EXPECT_EQ(MouseButtonMessage(3, true, 2), WM_RBUTTONDBLCLK);
    EXPECT_EQ(MouseButtonMessage(3, false, 1), WM_RBUTTONUP);
    EXPECT_EQ(MouseButtonMessage(2, false, 1), WM_MBUTTONUP);
    EXPECT_EQ(MouseButtonMessage(4, true, 1), 0u);
    EXPECT_EQ(MousePointParam(639, 479), int64_t((479 << 16) | 639));
    EXPECT_EQ(MousePointParam(-1, 0), int64_t(0xFFFF));
}

TEST(Input, KeyStateFollowsTheLastEvent)
{
    SetKeyDown(VK_RETURN, true);
    EXPECT_TRUE(IsKeyDown(VK_RETURN));
    SetKeyDown(VK_RETURN, false);
    EXPECT_FALSE(IsKeyDown(VK_RETURN));
    EXPECT_FALSE(IsKeyDown(1000));
}
