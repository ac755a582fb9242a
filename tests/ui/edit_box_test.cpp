/*
 * Drives an edit box with key presses, caret moves, clicks and draws, and checks its text, caret
 * and scroll position against fake art with known glyph sizes. Type sets the global Shift state
 * before each key, since the box reads modifiers from the keyboard state and not from the key
 * event. The pixel values all follow from the fixture: the panel at (100, 100) puts the box at
 * (110, 120) on screen, and each font 2 character advances 6 pixels.
 */
#include "fake_art.h"

#include "platform/input.h"
#include "ui/toolkit/edit_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// One key press: a virtual-key code and whether Shift is held.
struct Press {
    // For letters and digits the virtual-key code equals the upper-case ASCII code, so 'I' without
    // Shift types "i".
    int32_t vk;
    bool shift = false;
};
Press Shifted(int32_t vk)
{
    return Press{vk, true};
}

// Font 2 glyphs are 5 wide (advance 6) and 10 high; the button-back art is
// 100 x 30. The box stands at (10, 20)-(70, 50) in a panel at (100, 100),
// so 50 pixels of text fit.
class EditBoxTest : public ::testing::Test {
protected:
    EditBoxTest()
    {
        // Glyph sizes grow with the font number, so measuring with the wrong font would change the
        // expected pixels. For font 2 the first size is 1 + 2 * 2 = 5.
        for (int32_t font = 0; font < kFontCount; ++font) art.AddFont(font, 1 + 2 * font, 6 + 2 * font, 10);
        art.AddFrame(EditBox::kBackArt, 0, 100, 30);
        parent.left = 100;
        parent.top = 100;
    }
    ~EditBoxTest() override
    {
        // The key state is global and outlives the box, so it is reset here to keep one test from
        // affecting the next.
        SetKeyDown(VK_SHIFT, false);
        SetKeyToggled(VK_CAPITAL, false);
    }

    // The art is assigned only after Create. Tests that need a box without art call Create
    // themselves.
    void MakeBox(EditBox& box, const char* text, uint32_t flags = 0)
    {
        ASSERT_TRUE(box.Create(UiRect{10, 20, 70, 50}, text, &parent, flags));
        box.artId = EditBox::kBackArt;
    }

    // Returns whether the last key was taken, and false for an empty list. Shift is set again for
    // each press, so one shifted key does not affect the next.
    bool Type(EditBox& box, const std::vector<Press>& presses)
    {
        bool taken = false;
        for (const Press& p : presses) {
            SetKeyDown(VK_SHIFT, p.shift);
            taken = box.OnKey(p.vk);
        }
        SetKeyDown(VK_SHIFT, false);
        return taken;
    }

    FakeArt art;
    UiPanel parent;
    // Only the address is used. The fake art records the draws, so nothing may read or write
    // through this pointer.
    int surfaceBytes = 0;
    DisplaySurface* surface = reinterpret_cast<DisplaySurface*>(&surfaceBytes);
};

}  // namespace

TEST_F(EditBoxTest, KeySequencesEditTheTextAtTheCaret)
{
    const int32_t vkSlash = int32_t(VK_OEM_2), vkPeriod = int32_t(VK_OEM_PERIOD);
    const struct {
        const char* what;
        const char* initial;
        int32_t maxLength;
        // With digitKeys set, Shift+1 types "1" instead of "!". The filter refuses signs such as a
        // quote, colon, slash or bar but lets "*" and "?" through.
        uint8_t digitKeys, filter;
        std::vector<Press> presses;
        const char* text;
        int32_t caret, first;
        // A key can be taken without changing the text: a third digit at a limit of 2 and the
        // signs refused by the filter both still count as taken.
        bool lastTaken;
    } cases[] = {
        {"a new box", "abc", 259, 0, 0, {}, "abc", 3, 0, false},
        {"letters in their case", "", 259, 0, 0, {{'H', true}, {'I'}}, "Hi", 2, 0, true},
        {"length limit", "", 2, 0, 0, {{'1'}, {'2'}, {'3'}}, "12", 2, 0, true},
        {"shifted digit", "", 259, 0, 0, {Shifted('1')}, "!", 1, 0, true},
        {"digit keys", "", 2, 1, 0, {Shifted('1'), {'2'}}, "12", 2, 0, true},
        {"keypad digits", "", 259, 0, 0, {{int32_t(VK_NUMPAD0) + 4}, {int32_t(VK_DECIMAL)}}, "4.", 2, 0, true},
        {"period with shift", "", 259, 0, 0, {Shifted(vkPeriod)}, ".", 1, 0, true},
        {"backquote", "x", 259, 0, 0, {{int32_t(VK_OEM_3)}}, "x", 1, 0, false},
        {"enter", "x", 259, 0, 0, {{int32_t(VK_RETURN)}}, "x", 1, 0, false},
        {"escape", "x", 259, 0, 0, {{int32_t(VK_ESCAPE)}}, "x", 1, 0, false},
        {"function key", "x", 259, 0, 0, {{int32_t(VK_F1)}}, "x", 1, 0, false},
        {"file names: star and question mark", "", 259, 0, 1, {Shifted('8'), Shifted(vkSlash)}, "*?", 2, 0, true},
        {"file names: refused signs",
         "",
         259,
         0,
         1,
         {Shifted(int32_t(VK_OEM_7)), {vkPeriod}, {int32_t(VK_DECIMAL)}, {vkSlash}, Shifted(int32_t(VK_OEM_1)),
          Shifted(int32_t(VK_OEM_COMMA)), Shifted(vkPeriod), {int32_t(VK_OEM_5)}, Shifted(int32_t(VK_OEM_5))},
         "",
         0,
         0,
         true},
        {"backspace at the start", "ab", 259, 0, 0, {{int32_t(VK_HOME)}, {int32_t(VK_BACK)}}, "ab", 0, 0, true},
        {"backspace", "abc", 259, 0, 0, {{int32_t(VK_LEFT)}, {int32_t(VK_BACK)}}, "ac", 1, 0, true},
        {"delete at the end", "ab", 259, 0, 0, {{int32_t(VK_DELETE)}}, "ab", 2, 0, true},
        {"delete keeps the caret", "abc", 259, 0, 0, {{int32_t(VK_LEFT)}, {int32_t(VK_LEFT)}, {int32_t(VK_DELETE)}},
         "ac", 1, 0, true},
        {"insert in the middle", "ac", 259, 0, 0, {{int32_t(VK_LEFT)}, {'B'}}, "abc", 2, 0, true},
        {"arrows stop at the ends", "ab", 259, 0, 0, {{int32_t(VK_RIGHT)}, {int32_t(VK_HOME)}, {int32_t(VK_LEFT)}},
         "ab", 0, 0, true},
        {"end", "abc", 259, 0, 0, {{int32_t(VK_HOME)}, {int32_t(VK_END)}}, "abc", 3, 0, true},
        {"typing scrolls", "abcdefgh", 259, 0, 0, {{'I'}}, "abcdefghi", 9, 1, true},
        {"home scrolls back", "abcdefghijk", 259, 0, 0, {{int32_t(VK_HOME)}}, "abcdefghijk", 0, 0, true},
        {"ctrl characters are refused", "", 259, 0, 0, {{int32_t(VK_CONTROL)}}, "", 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EditBox box;
        MakeBox(box, "");
        box.maxLength = c.maxLength;
        box.digitKeys = c.digitKeys;
        box.fileNameFilter = c.filter;
        // Set after the limits, because SetText checks maxLength. SetCaret then clamps 1000 to the
        // text length, so each row starts with the caret at the end.
        box.SetText(c.initial);
        box.SetCaret(1000);
        EXPECT_EQ(Type(box, c.presses), c.lastTaken);
        EXPECT_STREQ(box.Text(), c.text);
        EXPECT_EQ(box.GetText(), c.text);
        EXPECT_EQ(box.caret, c.caret);
        EXPECT_EQ(box.firstVisible, c.first);
        // Whatever the scroll position, the caret stays within the 50 pixels that fit.
        EXPECT_LE(box.caretOffset, 50);
    }
}

TEST_F(EditBoxTest, ControlAndCapsLockReachTheBoxThroughTheKeyboardState)
{
    EditBox box;
    MakeBox(box, "");
    SetKeyToggled(VK_CAPITAL, true);
    // Shift is up, so the capital letter can come only from Caps Lock.
    box.OnKey('A');
    SetKeyDown(VK_CONTROL, true);
    EXPECT_TRUE(box.OnKey('C'));  // the letter key is taken, its control character refused
    // The fixture's destructor resets only Shift and Caps Lock, so Control has to be released
    // here.
    SetKeyDown(VK_CONTROL, false);
    EXPECT_STREQ(box.Text(), "A");
}

TEST_F(EditBoxTest, ScrollingKeepsTheCaretInsideTheBox)
{
    EditBox box;
    MakeBox(box, "abcdefghij");  // 10 characters, 60 pixels
    EXPECT_EQ(box.caret, 10);
    // The first visible character is the smallest index that lets the caret fit: from 1 the offset
    // would be 9 * 6 = 54, over 50, while from 2 it is 8 * 6 = 48.
    EXPECT_EQ(box.firstVisible, 2);
    EXPECT_EQ(box.caretOffset, 48);
    box.SetCaret(9);
    // The scroll position is worked out again and moves back as far as it can: (9 - 1) * 6 = 48
    // fits, but starting from 0 would give 54.
    EXPECT_EQ(box.firstVisible, 1);
    EXPECT_EQ(box.caretOffset, 48);
    box.SetCaret(-5);
    EXPECT_EQ(box.caret, 0);
    EXPECT_EQ(box.firstVisible, 0);
    box.SetCaret(1000);
    EXPECT_EQ(box.caret, 10);
    // Characters above 127 have no glyph and advance 1.
    box.SetText("\xe9\xe9");
    // The caret stood at 10 and is clamped to the new length of 2, with an offset of 1 + 1.
    EXPECT_EQ(box.caret, 2);
    EXPECT_EQ(box.caretOffset, 2);
}

TEST_F(EditBoxTest, SetTextRefusesTextsThatWouldNotFit)
{
    EditBox box;
    MakeBox(box, "abc");
    // Lowering the limit does not cut the text already there, so "abc" remains.
    box.maxLength = 2;
    box.SetText("ab");  // exactly the maximum: refused, as typing can reach it
    EXPECT_STREQ(box.Text(), "abc");
    box.SetText("a");
    EXPECT_STREQ(box.Text(), "a");
    EXPECT_EQ(box.caret, 1);  // clamped to the new length
    box.SetText(nullptr);
    EXPECT_STREQ(box.Text(), "a");

    // With a maximum of 0 only the buffer limits the text: 259 characters are accepted and 260 are
    // refused.
    box.maxLength = 0;
    const std::string longest(259, 'x'), tooLong(260, 'x');
    box.SetText(tooLong.c_str());
    EXPECT_STREQ(box.Text(), "a");
    box.SetText(longest.c_str());
    EXPECT_EQ(box.GetText(), longest);
    box.SetCaret(1000);
    box.InsertChar('y');  // the buffer is full
    EXPECT_EQ(box.Length(), 259);

    EditBox created;
    // A text that is too long does not make Create fail; the box just starts empty.
    ASSERT_TRUE(created.Create(UiRect{0, 0, 10, 10}, tooLong.c_str(), &parent, 0));
    EXPECT_STREQ(created.Text(), "");
}

TEST_F(EditBoxTest, HitTestAndClicksPlaceTheCaret)
{
    EditBox box;
    MakeBox(box, "abcdefghij");
    // The art's 100 x 30 frame bounds the box at (110, 120): left and top in,
    // right and bottom out; the hidden byte plays no part.
    box.hidden = 1;
    EXPECT_TRUE(box.HitTest(110, 120));
    // The last point inside is 110 + 100 - 1 = 209 across and 120 + 30 - 1 = 149 down. The
    // rectangle's own right edge, 170, does not count while the box has art.
    EXPECT_TRUE(box.HitTest(209, 149));
    EXPECT_FALSE(box.HitTest(210, 130));
    EXPECT_FALSE(box.HitTest(150, 150));
    EXPECT_FALSE(box.HitTest(109, 130));
    box.hidden = 0;

    box.SetCaret(0);
    // Text starts at 115; characters at 115, 121, 127, ...
    const struct {
        // The caret lands after each character that starts left of the click. At 121 only the one
        // at 115 does, giving 1; at 122 the one at 121 does too, giving 2. Past the text it stops
        // at the length, 10.
        int32_t x, caret;
    } clicks[] = {{110, 0}, {115, 0}, {116, 1}, {121, 1}, {122, 2}, {208, 10}};
    for (const auto& c : clicks) {
        box.SetCaret(0);
        box.SetCaretFromPoint(c.x, 130);
        EXPECT_EQ(box.caret, c.caret) << c.x;
    }
    // Scrolled: the clicks count from the first visible character.
    box.SetCaret(10);
    ASSERT_EQ(box.firstVisible, 2);
    box.SetCaretFromPoint(110, 130);
    // The click is left of the text, so it adds nothing to the first visible index, 2.
    EXPECT_EQ(box.caret, 2);
    box.SetCaretFromPoint(400, 130);  // outside: nothing
    EXPECT_EQ(box.caret, 2);

    // Without art the rectangle bounds the box and the text starts at its edge.
    EditBox chat;
    ASSERT_TRUE(chat.Create(UiRect{10, 20, 70, 50}, "abcdef", &parent, 0x31));
    EXPECT_TRUE(chat.HitTest(169, 149));
    EXPECT_FALSE(chat.HitTest(170, 149));
    // Characters start at 110 and 116 here, so 117 gives 2. With the 5 pixel inset used with art
    // it would give 1.
    chat.SetCaretFromPoint(117, 130);
    EXPECT_EQ(chat.caret, 2);
}

TEST_F(EditBoxTest, DrawShowsTheVisibleTextAndTheCaretWhileItHasTheKeyboard)
{
    EditBox box;
    MakeBox(box, "abcdefghij");
    box.greyed = 1;  // looks like any other box
    box.Draw(surface, 0, 0, 0);
    ASSERT_FALSE(art.drawn.empty());
    // The background is drawn first, then the text, and the caret last, which is why the checks
    // can rely on positions in the list.
    EXPECT_EQ(art.drawn[0].sprite, EditBox::kBackArt);
    EXPECT_EQ(art.drawn[0].frame, 0);
    EXPECT_EQ(art.drawn[0].x, 110);
    // The text from the first visible character ('c'), 5 right and 15 down.
    EXPECT_EQ(art.drawn[1].frame, 'c');
    EXPECT_EQ(art.drawn[1].x, 115);
    EXPECT_EQ(art.drawn[1].y, 135);
    EXPECT_EQ(art.DrawnFrames().find('_'), std::string::npos);

    art.drawn.clear();
    // The hover flag is what makes the box draw its caret.
    box.hover = 1;
    box.Draw(surface, 0, 0, 0);
    const FakeArt::Drawn caret = art.drawn.back();
    EXPECT_EQ(caret.frame, EditBox::kCaretGlyph);
    // The box's left edge, plus the caret offset of 8 * 6 = 48, plus the 5 pixel text inset.
    EXPECT_EQ(caret.x, 110 + 48 + 5);
    EXPECT_EQ(caret.y, 135);

    // Without art: no background, the text half a line below the top.
    EditBox chat;
    ASSERT_TRUE(chat.Create(UiRect{10, 20, 70, 50}, "ab", &parent, 0x31));
    chat.hover = 1;
    art.drawn.clear();
    chat.Draw(surface, 0, 0, 0);
    ASSERT_EQ(art.DrawnFrames(), "ab_");
    EXPECT_EQ(art.drawn[0].x, 110);
    EXPECT_EQ(art.drawn[0].y, 127);
    // Two characters of 6 pixels after the left edge, with no inset: 110 + 12 = 122. The caret
    // sits 2 pixels higher than the text.
    EXPECT_EQ(art.drawn[2].x, 122);
    EXPECT_EQ(art.drawn[2].y, 125);

    art.drawn.clear();
    // Hover is still set, so this shows that a hidden box draws no caret either, although HitTest
    // ignores the hidden flag.
    chat.hidden = 1;
    chat.Draw(surface, 0, 0, 0);
    EXPECT_TRUE(art.drawn.empty());
}
