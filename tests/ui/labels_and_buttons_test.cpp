/*
 * Checks how labels and the button types size themselves and what they draw, by reading back the
 * sprite, frame, position and colours that FakeArt records in art.drawn. Controls are created
 * under a panel at (100, 100) with coordinates relative to it, so a child at (10, 20) is expected
 * on the screen at (110, 120). Fonts and art frames are registered before the controls that
 * measure or draw them. A test that draws more than once clears art.drawn in between, so that
 * counts and indices refer to the latest draw.
 */
#include "fake_art.h"

#include "ui/toolkit/buttons.h"
#include "ui/toolkit/text_drawing.h"
#include "ui/toolkit/text_label.h"

#include <gtest/gtest.h>

namespace {

// Fonts as in the text tests (font f: glyphs 1 + 2f wide, 6 + 2f high); font
// 3's metrics frame is 10 wide, so labels drop their text by 5.
class LabelsAndButtonsTest : public ::testing::Test {
protected:
    LabelsAndButtonsTest()
    {
        for (int32_t font = 0; font < kFontCount; ++font) art.AddFont(font, 1 + 2 * font, 6 + 2 * font, 10);
        parent.left = 100;
        parent.top = 100;
    }

    // Drawn glyphs of font `font` only.
    std::vector<FakeArt::Drawn> Glyphs(int32_t font) const
    {
        std::vector<FakeArt::Drawn> out;
        for (const FakeArt::Drawn& d : art.drawn)
            if (d.sprite == kFontSpriteBase + font) out.push_back(d);
        return out;
    }
    std::vector<FakeArt::Drawn> Art(int32_t sprite) const
    {
        return art.DrawnOf(sprite);
    }

    FakeArt art;
    UiPanel parent;
    int surfaceBytes = 0;
    // This points at an int, not at a real DisplaySurface: the code under test may pass it along
    // but must not read through it. What was drawn is judged from art.drawn instead.
    DisplaySurface* surface = reinterpret_cast<DisplaySurface*>(&surfaceBytes);
};

}  // namespace

TEST_F(LabelsAndButtonsTest, LabelsSizeThemselvesFromTheirText)
{
    // Four glyphs at advance 6 make 24, so the left label runs from 100 to 124 and the centred one
    // from 320 - 12 to 320 + 12. In the third case the box is 12 wide, room for two glyphs, so
    // "abc" breaks and the text takes three lines, 30 in height.
    const struct {
        const char* what;
        UiRect rect;
        const char* text;
        uint32_t flags;
        UiRect sized;
        int32_t style;
    } cases[] = {
        // font 2: advance 6, line height 10
        {"left, one line", {100, 50, kOpenEdge, kOpenEdge}, "abcd", 0x11, {100, 50, 124, 60}, 0},
        {"centred on the left, one line", {320, 50, kOpenEdge, kOpenEdge}, "abcd", 0x14, {308, 50, 332, 60}, 0},
        {"centred, several lines", {10, 10, 22, kOpenEdge}, "abc\nd", 4, {10, 10, 22, 40}, 0},
        {"left, several lines, open right", {10, 10, kOpenEdge, kOpenEdge}, "ab", 1, {10, 10, kOpenEdge, kOpenEdge}, 0},
        {"red", {0, 0, 50, 50}, "a", 0x80, {0, 0, 50, 50}, 0x80},
        {"red before green", {0, 0, 50, 50}, "a", 0x180, {0, 0, 50, 50}, 0x80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TextLabel label;
        UiRect rect = c.rect;
        ASSERT_TRUE(label.Create(&rect, c.text, &parent, c.flags));
        EXPECT_EQ(label.left, c.sized.left);
        EXPECT_EQ(label.top, c.sized.top);
        EXPECT_EQ(label.right, c.sized.right);
        EXPECT_EQ(label.bottom, c.sized.bottom);
        EXPECT_EQ(rect.right, c.sized.right);  // filled in place
        EXPECT_EQ(label.flags, c.flags | kControlNoArt);
        EXPECT_EQ(label.style, c.style);
        EXPECT_EQ(label.GetText(), c.text);
    }
    TextLabel label;
    UiRect rect{1, 2, kOpenEdge, kOpenEdge};
    // A refused Create must leave the caller's rectangle alone: its right edge is still open
    // afterwards.
    EXPECT_FALSE(label.Create(&rect, nullptr, &parent, 0x11));
    EXPECT_EQ(rect.right, kOpenEdge);
    EXPECT_FALSE(label.Create(nullptr, "a", &parent, 0x11));
}

TEST_F(LabelsAndButtonsTest, LabelsDrawTheirTextDroppedWithTheirStyle)
{
    TextLabel label;
    // The font is chosen before Create, and TextKeepFont makes it survive; the glyphs looked up
    // below are those of font 0.
    label.font = 0;
    UiRect rect{10, 20, 200, 60};
    ASSERT_TRUE(label.Create(&rect, "ab", &parent, TextAlignLeft | TextKeepFont));
    label.style = TextColourGreen;
    label.Draw(surface, 0, 0, 0);
    const auto glyphs = Glyphs(0);
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0].x, 110);
    EXPECT_EQ(glyphs[0].y, 125);  // half of font 3's metrics width lower, whatever the font
    EXPECT_EQ(glyphs[0].colours, FrameColours::Green);

    art.drawn.clear();
    label.hidden = 1;
    label.Draw(surface, 0, 0, 0);
    EXPECT_TRUE(art.drawn.empty());
    // A hidden label draws nothing but still counts as redrawn, so it does not keep asking for a
    // repaint.
    EXPECT_EQ(label.needsRedraw, 0);
}

TEST_F(LabelsAndButtonsTest, RadioButtonsShowTheirTickEvenGreyedAndCaptionBesideTheBox)
{
    art.AddFrame(289, 0, 16, 16);
    art.AddFrame(289, 1, 16, 16);
    // A greyed choice that is the current one still shows its tick; a press
    // on a greyed one shows nothing.
    const struct {
        // The box shows frame 1 when ticked, or when pressed and not greyed. So {1, 0, 1} gives 1,
        // while {0, 1, 1} gives 0.
        uint8_t ticked, pressed, greyed;
        int32_t frame;
    } cases[] = {{0, 0, 0, 0}, {1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 1, 1}, {1, 0, 1, 1}, {0, 1, 1, 0}};
    for (const auto& c : cases) {
        RadioButton button;
        button.Create(UiRect{10, 20, 200, 40}, "ab", &parent, 4);
        EXPECT_EQ(button.artId, 289);
        button.SetTicked(c.ticked);
        button.pressed = c.pressed;
        button.greyed = c.greyed;
        art.drawn.clear();
        button.Draw(surface, 0, 0, 1);
        const auto box = Art(289);
        ASSERT_EQ(box.size(), 1u);
        EXPECT_EQ(box[0].frame, c.frame);
        EXPECT_EQ(button.IsTicked(), c.ticked != 0);
        // Caption rectangle (129, 130, 300, 140) in font 1.
        const auto glyphs = Glyphs(1);
        ASSERT_EQ(glyphs.size(), 2u);
        // The box starts at 110 on the screen and is 16 wide; the caption begins 3 further on, at
        // 129.
        EXPECT_EQ(glyphs[0].x, 129);
        EXPECT_EQ(glyphs[0].y, 130);
    }
}

TEST_F(LabelsAndButtonsTest, IconButtonsCentreTheirIconOnTheFace)
{
    art.AddFrame(303, 0, 40, 40);
    art.AddFrame(303, 1, 40, 40);
    art.AddFrame(307, 4, 31, 20);
    art.AddFrame(307, 5, 32, 20);
    IconButton button;
    button.Create(CONTROL_ICON, UiRect{0, 0, 39, 39}, &parent, 4);
    button.artId = 303;
    button.SetIcon(307, 4);
    // SetIcon takes the frame after the given one as the highlighted picture: 4 gives 5.
    EXPECT_EQ(button.iconHighlightFrame, 5);
    button.Draw(surface, 0, 0, 0);
    ASSERT_EQ(Art(307).size(), 1u);
    EXPECT_EQ(Art(307)[0].x, 100 + 3);
    EXPECT_EQ(Art(307)[0].y, 100 + 10);
    EXPECT_EQ(Art(303)[0].frame, 0);

    // Under the pointer only when the pointer is tested; greyed: no face.
    art.drawn.clear();
    button.Draw(surface, 110, 110, 0);
    EXPECT_EQ(Art(303)[0].frame, 0);
    art.drawn.clear();
    button.Draw(surface, 110, 110, 1);
    EXPECT_EQ(Art(303)[0].frame, 1);
    art.drawn.clear();
    button.greyed = 1;
    // Greying drops the face even with the pointer on it, but the icon stays, and iconHighlight
    // still selects its second frame.
    button.iconHighlight = 1;
    button.Draw(surface, 110, 110, 1);
    EXPECT_TRUE(Art(303).empty());
    ASSERT_EQ(Art(307).size(), 1u);
    EXPECT_EQ(Art(307)[0].frame, 5);
}

TEST_F(LabelsAndButtonsTest, OffsetButtonsMoveOnlyTheirPicture)
{
    art.AddFrame(322, 0, 50, 50);
    art.AddFrame(322, 1, 50, 50);
    OffsetButton button;
    button.CreatePlain(UiRect{0, 0, 20, 20}, &parent, 4);
    button.artId = 322;
    // The button's own rectangle stays at (100, 100)-(120, 120) on the screen while the picture
    // moves to 100 + 30. The pointer at 110 therefore lights it, and (140, 140), which lies on the
    // picture, is no hit.
    button.xOffset = button.yOffset = 30;
    button.Draw(surface, 110, 110, 0);  // the pointer counts whatever the argument
    ASSERT_EQ(Art(322).size(), 1u);
    EXPECT_EQ(Art(322)[0].x, 130);
    EXPECT_EQ(Art(322)[0].frame, 1);
    EXPECT_FALSE(button.HitTest(140, 140));
    art.drawn.clear();
    button.greyed = 1;
    button.Draw(surface, 110, 110, 0);
    EXPECT_EQ(Art(322)[0].frame, 0);
}

TEST_F(LabelsAndButtonsTest, TextButtonsCentreTheirCaptionAndDropTheFaceWhenGreyed)
{
    art.AddFrame(320, 0, 60, 20);
    TextButton button;
    // Both open edges are filled from the face art, so frame 0 must be registered first; its width
    // of 60 becomes the right edge.
    button.Create(UiRect{0, 0, kOpenEdge, kOpenEdge}, "ok", &parent, 4);
    EXPECT_EQ(button.right, 60);
    // A press does not change the face: frame 0 is still the one drawn.
    button.pressed = 1;
    button.Draw(surface, 0, 0, 1);
    ASSERT_EQ(Art(320).size(), 1u);
    EXPECT_EQ(Art(320)[0].frame, 0);
    const auto glyphs = Glyphs(2);
    ASSERT_EQ(glyphs.size(), 2u);
    // The face's middle is at 100 + 30, and "ok" is two advances of 6, so it starts half of 12 to
    // the left.
    EXPECT_EQ(glyphs[0].x, 100 + 30 - 6);
    EXPECT_EQ(glyphs[0].y, 115);
    art.drawn.clear();
    button.greyed = 1;
    button.Draw(surface, 0, 0, 1);
    EXPECT_TRUE(Art(320).empty());
    EXPECT_EQ(Glyphs(2).size(), 2u);
}
