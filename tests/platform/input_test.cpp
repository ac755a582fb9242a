/*
 * Checks how window-system keys and mouse buttons turn into Windows key codes, messages and typed
 * characters. Key state sits behind free functions with no object to reset, so the tests release
 * the keys they press. It exists in two forms: the keyboard as last seen, and the state as of the
 * messages handled so far, which is what TranslateKey is given when a character is worked out.
 */
#include "platform/input.h"

#include <gtest/gtest.h>

#include <string>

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
    // Two codes, '\r' and 0x40000058, share VK_RETURN. The function keys run in step: 0x45 - 0x3A
    // = 11 gives VK_F1 + 11. A code with no counterpart gives 0.
    for (auto [keycode, vk] : cases) EXPECT_EQ(VirtualKeyFromKeycode(keycode), vk) << keycode;
}

TEST(Input, ButtonsAndClickCountsGiveMouseMessages)
{
    EXPECT_EQ(MouseButtonMessage(1, true, 1), WM_LBUTTONDOWN);
    EXPECT_EQ(MouseButtonMessage(1, true, 2), WM_LBUTTONDBLCLK);
    // The third click starts over as a plain press, so four quick clicks make two double-clicks.
    // Releases ignore the count.
    EXPECT_EQ(MouseButtonMessage(1, true, 3), WM_LBUTTONDOWN);
    EXPECT_EQ(MouseButtonMessage(1, false, 2), WM_LBUTTONUP);
    EXPECT_EQ(MouseButtonMessage(3, true, 2), WM_RBUTTONDBLCLK);
    EXPECT_EQ(MouseButtonMessage(3, false, 1), WM_RBUTTONUP);
    EXPECT_EQ(MouseButtonMessage(2, false, 1), WM_MBUTTONUP);
    EXPECT_EQ(MouseButtonMessage(4, true, 1), 0u);
    // x fills the low 16 bits and y the next 16: 639 is 0x27F and 479 is 0x1DF, giving 0x01DF027F.
    EXPECT_EQ(MousePointParam(639, 479), int64_t((479 << 16) | 639));
    // A negative x is cut to 16 bits, so its sign does not spill into y.
    EXPECT_EQ(MousePointParam(-1, 0), int64_t(0xFFFF));
}

TEST(Input, KeyStateFollowsTheLastEvent)
{
    SetKeyDown(VK_RETURN, true);
    EXPECT_TRUE(IsKeyDown(VK_RETURN));
    SetKeyDown(VK_RETURN, false);
    EXPECT_FALSE(IsKeyDown(VK_RETURN));
    // A code beyond the virtual-key range reads as not held.
    EXPECT_FALSE(IsKeyDown(1000));
}

TEST(Input, KeysTypeTheCharactersOfTheUsLayout)
{
    enum : uint8_t { kShift = 1, kCaps = 2, kCtrl = 4, kAlt = 8 };
    // Shift and Caps Lock cancel out for letters, and Caps Lock leaves digits alone. Ctrl takes
    // 0x40 off the character: 'C' is 0x43 and gives 0x03, and '[' is 0x5B and gives 0x1B. Ctrl
    // with Alt types nothing.
    const struct {
        uint32_t vk;
        uint8_t held;
        const char* typed;  // "" for none
    } cases[] = {
        {'A', 0, "a"},           {'A', kShift, "A"},       {'A', kCaps, "A"},
        {'A', kShift | kCaps, "a"}, {'1', 0, "1"},        {'1', kShift, "!"},
        {'1', kCaps, "1"},       {'0', kShift, ")"},       {VK_OEM_PERIOD, 0, "."},
        {VK_OEM_PERIOD, kShift, ">"}, {VK_OEM_3, 0, "`"}, {VK_OEM_5, kShift, "|"},
        {VK_OEM_7, kShift, "\""}, {VK_SPACE, kShift, " "}, {VK_NUMPAD0 + 7, 0, "7"},
        {VK_DECIMAL, 0, "."},    {VK_RETURN, 0, "\r"},     {VK_BACK, 0, "\b"},
        {'A', kAlt, "a"},        {'C', kCtrl, "\x03"},     {VK_OEM_4, kCtrl, "\x1b"},
        {'1', kCtrl, ""},        {VK_OEM_PERIOD, kCtrl, ""}, {'A', kCtrl | kAlt, ""},
        {VK_F1, 0, ""},          {VK_LEFT, 0, ""},         {VK_SHIFT, kShift, ""},
        {VK_DELETE, 0, ""},      {300, 0, ""},
    };
    for (const auto& c : cases) {
        KeyboardState state{};
        if (c.held & kShift) state[VK_SHIFT] = kKeyStateDown;
        // Caps Lock counts by its toggled flag, not by being held, unlike the three modifier keys.
        if (c.held & kCaps) state[VK_CAPITAL] = kKeyStateToggled;
        if (c.held & kCtrl) state[VK_CONTROL] = kKeyStateDown;
        if (c.held & kAlt) state[VK_MENU] = kKeyStateDown;
        char out[2] = {};
        const int count = TranslateKey(c.vk, state, out);
        // The string is built from the returned count, so a count of 0 matches "" whatever out
        // holds.
        EXPECT_EQ(std::string(out, size_t(count)), c.typed) << "vk " << c.vk << " held " << int(c.held);
    }
}

TEST(Input, KeyboardStateHoldsHeldAndToggledKeys)
{
    SetKeyDown(VK_SHIFT, true);
    SetKeyToggled(VK_CAPITAL, true);
    KeyboardState state{};
    ASSERT_TRUE(GetKeyboardState(state));
    EXPECT_EQ(state[VK_SHIFT], kKeyStateDown);
    EXPECT_EQ(state[VK_CAPITAL], kKeyStateToggled);
    EXPECT_EQ(state['A'], 0);
    char out[2];
    // Shift and Caps Lock are both on here, so they cancel and the letter is lower-case.
    ASSERT_EQ(TranslateKey('Q', state, out), 1);
    EXPECT_EQ(out[0], 'q');
    SetKeyDown(VK_SHIFT, false);
    SetKeyToggled(VK_CAPITAL, false);
    ASSERT_TRUE(GetKeyboardState(state));
    EXPECT_EQ(state[VK_SHIFT], 0);
    EXPECT_EQ(state[VK_CAPITAL], 0);
}

// A quick Shift+C: the window translates the four events (Shift down, C
// down, C up, Shift up) before its thread handles the first message. The
// key handler of C must still see Shift held, as the message says, though
// the keyboard as last seen has it released.
TEST(Input, KeyboardStateFollowsTheMessagesHandledNotTheEventsAhead)
{
    const int64_t withShift = kKeyParamCarriesModifiers | kKeyParamShift;
    // Bit 31 marks a key-up, as in the Windows lparam. Without kKeyParamShift, the message says
    // that Shift is up.
    const int64_t released = kKeyParamCarriesModifiers | (int64_t(1) << 31);
    // The live state is set first, as if all four events had already passed when the first message
    // is handled.
    SetLiveKeyDown(VK_SHIFT, false);
    SetLiveKeyDown('C', false);
    NoteKeyMessage(WM_KEYDOWN, VK_SHIFT, withShift);
    NoteKeyMessage(WM_KEYDOWN, 'C', withShift);
    KeyboardState state{};
    ASSERT_TRUE(GetKeyboardState(state));
    // IsKeyDown answers from the live keyboard, so it says released while the state filled above
    // still has Shift down.
    EXPECT_FALSE(IsKeyDown(VK_SHIFT));
    char out[2];
    ASSERT_EQ(TranslateKey('C', state, out), 1);
    EXPECT_EQ(out[0], 'C');
    NoteKeyMessage(WM_KEYUP, 'C', withShift | (int64_t(1) << 31));
    NoteKeyMessage(WM_KEYUP, VK_SHIFT, released);
    // Caps Lock as the next key's message gives it.
    NoteKeyMessage(WM_KEYDOWN, 'D', kKeyParamCarriesModifiers | kKeyParamCapsLock);
    ASSERT_TRUE(GetKeyboardState(state));
    EXPECT_EQ(state[VK_SHIFT], 0);
    EXPECT_EQ(state['C'], 0);
    EXPECT_EQ(state['D'], kKeyStateDown);
    ASSERT_EQ(TranslateKey('D', state, out), 1);
    EXPECT_EQ(out[0], 'D');
    // This message carries no Caps Lock flag, which turns the toggle off again, so D types 'd'
    // below.
    NoteKeyMessage(WM_KEYUP, 'D', released);
    ASSERT_TRUE(GetKeyboardState(state));
    ASSERT_EQ(TranslateKey('D', state, out), 1);
    EXPECT_EQ(out[0], 'd');
    // A message of another kind leaves the state alone.
    NoteKeyMessage(WM_CHAR, 'E', withShift);
    ASSERT_TRUE(GetKeyboardState(state));
    EXPECT_EQ(state[VK_SHIFT], 0);
}

// The character a key typed tells whether Shift counted for it, whatever
// the modifiers tracked from the events say; a character that is not one of
// the key's own tells nothing.
TEST(Input, TheTypedCharacterTellsWhetherShiftCounted)
{
    // shifted is compared only where tells is true. Space types the same character with and
    // without Shift, so it can tell nothing.
    struct Case {
        uint32_t vk;
        char typed;
        bool tells, shifted;
    } const cases[] = {
        {'C', 'c', true, false}, {'D', 'D', true, true},  {'D', 'x', false, false},
        {'1', '!', true, true},  {'1', '1', true, false}, {VK_OEM_2, '?', true, true},
        {VK_SPACE, ' ', false, false}, {VK_F1, 'a', false, false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected answer, so a call that reports success without
        // storing a result fails.
        bool shifted = !c.shifted;
        EXPECT_EQ(ShiftFromTypedCharacter(c.vk, c.typed, shifted), c.tells) << c.vk << " " << c.typed;
        if (c.tells) { EXPECT_EQ(shifted, c.shifted) << c.vk << " " << c.typed; }
    }
}
