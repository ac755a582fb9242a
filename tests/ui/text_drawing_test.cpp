#include "fake_art.h"

#include "ui/toolkit/text_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Fonts of known widths: advance = width + 1.
//   font 0: 1 x 6 (advance 2), font 1: 3 x 8 (4), font 2: 5 x 10 (6),
//   font 3: 7 x 12 (8), font 4: 9 x 14 (10).
class TextDrawingTest : public ::testing::Test {
protected:
    TextDrawingTest()
    {
        for (int32_t font = 0; font < kFontCount; ++font) art.AddFont(font, 1 + 2 * font, 6 + 2 * font);
    }

    // The pen positions of the glyphs drawn.
    std::vector<std::pair<int32_t, int32_t>> Positions() const
    {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (const FakeArt::Drawn& d : art.drawn) out.emplace_back(d.x, d.y);
        return out;
    }

    FakeArt art;
    int surfaceBytes = 0;
    DisplaySurface* surface = reinterpret_cast<DisplaySurface*>(&surfaceBytes);
};

using PenPositions = std::vector<std::pair<int32_t, int32_t>>;

}  // namespace

TEST_F(TextDrawingTest, FittingChoosesTheFontAndFillsTheOpenEdges)
{
    enum Op { Left, Right, Centre };
    const struct {
        const char* what;
        Op op;
        const char* text;
        UiRect rect;
        int32_t font;
        uint32_t flags;
        int32_t result;
        UiRect filled;
    } cases[] = {
        {"empty single line", Left, "", {10, 20, kOpenEdge, kOpenEdge}, 2, TextSingleLine, 2, {10, 20, 10, 30}},
        {"exact width fits", Left, "ab", {0, 0, 12, 100}, 2, 0, 2, {0, 0, 12, 100}},
        {"one pixel less: the next font", Left, "ab", {0, 0, 11, 100}, 2, 0, 1, {0, 0, 11, 100}},
        {"not even font 0", Left, "ab", {0, 0, 3, 100}, 2, 0, -1, {0, 0, 3, 100}},
        {"font 4 falls back to 0", Left, "abc", {0, 0, 10, 100}, 4, 0, 0, {0, 0, 10, 100}},
        {"keep font skips the test", Left, "abc", {0, 0, 10, 100}, 4, TextKeepFont, 4, {0, 0, 10, 100}},
        {"negative bottom takes the lines", Left, "abcdef", {0, 5, 12, -1}, 2, 0, 2, {0, 5, 12, 35}},
        {"line feeds add lines", Left, "a\nb", {0, 0, 100, -1}, 2, 0, 2, {0, 0, 100, 20}},
        {"too low: the next font", Left, "a\nb", {0, 0, 100, 19}, 2, 0, 1, {0, 0, 100, 19}},
        {"open left edge", Left, "ab", {kOpenEdge, 0, 100, 100}, 2, 0, -1, {kOpenEdge, 0, 100, 100}},
        {"open right without single line", Left, "ab", {0, 0, kOpenEdge, 100}, 2, 0, -1, {0, 0, kOpenEdge, 100}},
        {"right: open left filled", Right, "ab", {kOpenEdge, 4, 100, kOpenEdge}, 2, TextSingleLine, 2, {88, 4, 100, 14}},
        {"centred on the given left", Centre, "abcd", {320, 0, kOpenEdge, kOpenEdge}, 2, TextSingleLine, 2,
         {308, 0, 332, 10}},
        {"centred width test", Centre, "abcd", {0, 0, 23, 100}, 2, TextSingleLine, 1, {0, 0, 23, 100}},
        {"a font outside 0..4 is taken as the nearest", Left, "ab", {0, 0, 12, 100}, 9, 0, 2, {0, 0, 12, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UiRect rect = c.rect;
        const int32_t result = c.op == Left    ? FitTextLeft(c.text, rect, c.font, c.flags)
                               : c.op == Right ? FitTextRight(c.text, rect, c.font, c.flags)
                                               : FitTextCentred(c.text, rect, c.font, c.flags);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(rect.left, c.filled.left);
        EXPECT_EQ(rect.top, c.filled.top);
        EXPECT_EQ(rect.right, c.filled.right);
        EXPECT_EQ(rect.bottom, c.filled.bottom);
    }
    UiRect rect{0, 0, 10, 10};
    EXPECT_EQ(FitTextLeft(nullptr, rect, 2, 0), -1);
}

TEST_F(TextDrawingTest, DrawTextRejectsRectanglesOffTheScreenOrEmpty)
{
    const UiRect clip{100, 100, 200, 200};
    const struct {
        UiRect rect;
        const UiRect* clip;
        bool drawn;
    } cases[] = {
        {{640, 480, 700, 500}, nullptr, false},  // accepted, but every glyph is off screen
        {{0, 0, 100, 100}, nullptr, true},       {{641, 0, 700, 100}, nullptr, false},
        {{0, 481, 100, 500}, nullptr, false},    {{-50, 0, -1, 100}, nullptr, false},
        {{0, -50, 100, -1}, nullptr, false},     {{10, 0, 10, 100}, nullptr, false},
        {{0, 10, 100, 10}, nullptr, false},      {{0, 0, 100, 0}, nullptr, true},  // bottom 0: one line
        {{0, 0, 99, 100}, &clip, false},         {{150, 150, 250, 250}, &clip, true},
    };
    for (const auto& c : cases) {
        art.drawn.clear();
        DrawText(surface, "ab", c.rect, 2, TextKeepFont, c.clip);
        EXPECT_EQ(!art.drawn.empty(), c.drawn) << c.rect.left << "," << c.rect.top << "," << c.rect.right << ","
                                               << c.rect.bottom;
    }
    art.drawn.clear();
    DrawText(nullptr, "ab", UiRect{0, 0, 100, 100}, 2, 0, nullptr);
    DrawText(surface, nullptr, UiRect{0, 0, 100, 100}, 2, 0, nullptr);
    DrawText(surface, "", UiRect{0, 0, 100, 100}, 2, 0, nullptr);
    EXPECT_TRUE(art.drawn.empty());
}

TEST_F(TextDrawingTest, LeftLinesBreakAtAnyCharacterAndLoseNone)
{
    DrawText(surface, "abc", UiRect{10, 20, 22, 100}, 2, TextKeepFont, nullptr);
    EXPECT_EQ(art.DrawnFrames(), "abc");
    EXPECT_EQ(Positions(), (PenPositions{{10, 20}, {16, 20}, {10, 30}}));

    // One line: the glyph that crosses the edge and all after it are dropped;
    // line feeds are skipped.
    art.drawn.clear();
    DrawText(surface, "ab\ncde", UiRect{0, 0, 24, 100}, 2, TextKeepFont | TextSingleLine, nullptr);
    EXPECT_EQ(art.DrawnFrames(), "abcd");

    // Bottom 0 ends after the first line.
    art.drawn.clear();
    DrawText(surface, "abc", UiRect{0, 0, 12, 0}, 2, TextKeepFont, nullptr);
    EXPECT_EQ(art.DrawnFrames(), "ab");
}

TEST_F(TextDrawingTest, LeftLinesBreakAtWordBoundariesAndFitCountsTheSameLines)
{
    // Font 2 advances 6: the rectangle holds five glyphs a line.
    struct Case {
        const char* text;
        const char* lines;  // the glyphs of each line, lines parted by '|'
    } cases[] = {
        {"abc de", "abc |de"},         // after the space before the word that crosses the edge
        {"ab cd ef", "ab cd|ef"},      // a space at the edge is swallowed, not carried over
        {"ab-cdef", "ab-|cdef"},       // after a hyphen
        {"to:cdef", "to:|cdef"},       // after a colon
        {"abcdefgh", "abcde|fgh"},     // a word longer than a line breaks inside it
        {"a b\ncd ef", "a b|cd ef"},  // a line feed still starts a line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        art.drawn.clear();
        DrawText(surface, c.text, UiRect{10, 0, 40, 100}, 2, TextKeepFont, nullptr);
        // Each line starts at the left edge, one line height below the last.
        std::string drawn;
        int32_t lineTop = 0;
        for (size_t i = 0; i < art.drawn.size(); ++i) {
            const FakeArt::Drawn& d = art.drawn[i];
            if (i > 0 && d.y != lineTop) {
                drawn += '|';
                EXPECT_EQ(d.y, lineTop + 10);
                EXPECT_EQ(d.x, 10);
            }
            lineTop = d.y;
            drawn += char(d.frame);
        }
        EXPECT_EQ(drawn, c.lines);
        // The fit measures as many lines as are drawn.
        UiRect open{10, 0, 40, -1};
        FitTextLeft(c.text, open, 2, 0);
        EXPECT_EQ(open.bottom, 10 * int32_t(std::count(drawn.begin(), drawn.end(), '|') + 1));
    }
}

TEST_F(TextDrawingTest, CentredLinesBreakAfterTheLastSpaceHyphenOrColon)
{
    // "one two " is 48 wide and "one two t" 54; the rectangle is 50 wide.
    DrawText(surface, "one two three", UiRect{100, 0, 150, 100}, 2, TextAlignCentre | TextKeepFont, nullptr);
    EXPECT_EQ(art.DrawnFrames(), "one two three");
    ASSERT_EQ(art.drawn.size(), 13u);
    EXPECT_EQ(art.drawn[0].x, 125 - 54 / 2);  // centred on a width that includes the t
    EXPECT_EQ(art.drawn[8].x, 125 - 30 / 2);
    EXPECT_EQ(art.drawn[8].y, 12);  // line height + 2

    art.drawn.clear();
    DrawText(surface, "pre-war:time", UiRect{0, 0, 60, 100}, 2, TextAlignCentre | TextKeepFont, nullptr);
    EXPECT_EQ(art.DrawnFrames(), "pre-war:time");
    EXPECT_EQ(art.drawn[8].y, 12);  // "time" starts the second line

    // A word wider than the rectangle draws nothing; on one line it is drawn
    // whole, and nothing after a line feed.
    art.drawn.clear();
    DrawText(surface, "abcdefgh", UiRect{100, 0, 120, 100}, 2, TextAlignCentre | TextKeepFont, nullptr);
    EXPECT_TRUE(art.drawn.empty());
    DrawText(surface, "abcdefgh\nij", UiRect{100, 0, 120, 100}, 2, TextAlignCentre | TextKeepFont | TextSingleLine,
             nullptr);
    EXPECT_EQ(art.DrawnFrames(), "abcdefgh");
    EXPECT_EQ(art.drawn[0].x, 110 - 48 / 2);
}

TEST_F(TextDrawingTest, TheUnderscoreGoesUnderTheFirstGlyphOnScreenOnce)
{
    DrawText(surface, "abcd", UiRect{-12, 0, 100, 100}, 2, TextKeepFont | TextUnderlineFirst | TextSingleLine,
             nullptr);
    EXPECT_EQ(art.DrawnFrames(), "_cd");
    EXPECT_EQ(art.drawn[0].x, 0);
}

TEST_F(TextDrawingTest, ColoursTakeTheFirstMatchAndFallBackToTheFontsOwn)
{
    const struct {
        uint32_t flags;
        FrameColours colours;
    } cases[] = {
        {TextColourRed | TextColourGreen, FrameColours::Red},
        {TextColourGreen | TextColourBlue, FrameColours::Green},
        {TextColourMagenta | TextColourBlack, FrameColours::Magenta},
        {TextColourBlack, FrameColours::Black},
        {0, FrameColours::Own},
    };
    for (const auto& c : cases) {
        art.drawn.clear();
        DrawText(surface, "a", UiRect{0, 0, 100, 100}, 2, TextKeepFont | c.flags, nullptr);
        ASSERT_EQ(art.drawn.size(), 1u);
        EXPECT_EQ(art.drawn[0].colours, c.colours) << c.flags;
        EXPECT_EQ(art.drawn[0].sprite, kFontSpriteBase + 2);
    }
    art.missingColours[{kFontSpriteBase + 2, int(FrameColours::Black)}] = true;
    art.drawn.clear();
    DrawText(surface, "a", UiRect{0, 0, 100, 100}, 2, TextKeepFont | TextColourBlack, nullptr);
    ASSERT_EQ(art.drawn.size(), 1u);
    EXPECT_EQ(art.drawn[0].colours, FrameColours::Own);

    // Captions take the spare font slot; before font 3 loaded it is empty.
    art.drawn.clear();
    DrawText(surface, "a", UiRect{0, 0, 100, 100}, 2, TextAlignCentre | TextKeepFont | TextCaptionFont, nullptr);
    EXPECT_TRUE(art.drawn.empty());
    art.AddFont(kSpareFontSprite - kFontSpriteBase, 7, 12);
    DrawText(surface, "a", UiRect{0, 0, 100, 100}, 2, TextAlignCentre | TextKeepFont | TextCaptionFont, nullptr);
    ASSERT_EQ(art.drawn.size(), 1u);
    EXPECT_EQ(art.drawn[0].sprite, kSpareFontSprite);
    EXPECT_EQ(art.drawn[0].colours, FrameColours::DirectFont);
}

TEST_F(TextDrawingTest, AccentedLettersDrawThroughTheCharacterMap)
{
    EXPECT_EQ(GlyphOf(233), 129);
    EXPECT_EQ(GlyphOf(223), 159);
    EXPECT_EQ(GlyphOf(222), 159);
    EXPECT_EQ(GlyphOf(216), 216);
    EXPECT_EQ(GlyphOf(192), 132);
    EXPECT_EQ(GlyphOf(255), 150);
    EXPECT_EQ(GlyphOf('a'), 'a');
    for (int code = 1; code < 256; ++code) {
        EXPECT_NE(GlyphOf(uint8_t(code)), 0);
        if (code != 10) {
            EXPECT_NE(GlyphOf(uint8_t(code)), 10);
        }
    }
    // A glyph missing from the font still moves the pen by 1.
    art.frames.erase({kFontSpriteBase + 2, 129});
    DrawText(surface, "\xe9z", UiRect{0, 0, 100, 100}, 2, TextKeepFont, nullptr);
    ASSERT_EQ(art.drawn.size(), 1u);
    EXPECT_EQ(art.drawn[0].x, 1);

    // A clip rectangle is handed on; one whose left is below -99 means the whole screen.
    art.drawn.clear();
    const UiRect clip{0, 0, 50, 50}, whole{-100, -100, -100, -100};
    DrawText(surface, "a", UiRect{0, 0, 40, 40}, 2, TextKeepFont, &clip);
    DrawText(surface, "a", UiRect{-200, -200, 40, 40}, 2, TextKeepFont, &whole);
    ASSERT_EQ(art.drawn.size(), 1u);  // the second is rejected against the clip's edges
    EXPECT_TRUE(art.drawn[0].clipped);
}

TEST_F(TextDrawingTest, RightAlignedLinesEndAtTheRightEdge)
{
    DrawText(surface, "abc", UiRect{0, 0, 100, 100}, 2, TextAlignRight | TextKeepFont, nullptr);
    EXPECT_EQ(Positions(), (PenPositions{{82, 0}, {88, 0}, {94, 0}}));
    art.drawn.clear();
    DrawText(surface, "abc\nd", UiRect{0, 0, 12, 100}, 2, TextAlignRight | TextKeepFont, nullptr);
    EXPECT_EQ(art.DrawnFrames(), "abcd");
    EXPECT_EQ(Positions(), (PenPositions{{0, 0}, {6, 0}, {6, 10}, {6, 20}}));
}

namespace {

// Glyphs of three widths in font 2 (line height 10): w advances 10, i 2, m 8
// and every other glyph 6, so a slip of one pixel at a line's end shows.
class WrapWidthTest : public TextDrawingTest {
protected:
    WrapWidthTest()
    {
        art.AddFrame(kFontSpriteBase + 2, 'w', 9, 10);
        art.AddFrame(kFontSpriteBase + 2, 'i', 1, 10);
        art.AddFrame(kFontSpriteBase + 2, 'm', 7, 10);
    }
};

}  // namespace

// A line takes every glyph whose advance ends at or before the rectangle's
// right edge; the next pixel's worth of glyph goes to the next line, and a
// glyph wider than a whole line ends the text.
TEST_F(WrapWidthTest, LeftLinesBreakOnlyWhenAGlyphCrossesTheRightEdge)
{
    const struct {
        const char* what;
        const char* text;
        int32_t width;
        std::string drawn;
        PenPositions at;
    } cases[] = {
        {"exactly the width", "wim", 20, "wim", {{100, 40}, {110, 40}, {112, 40}}},
        {"one pixel more", "wim", 21, "wim", {{100, 40}, {110, 40}, {112, 40}}},
        {"one pixel less", "wim", 19, "wim", {{100, 40}, {110, 40}, {100, 50}}},
        {"a glyph exactly a line wide", "iwi", 10, "iwi", {{100, 40}, {100, 50}, {100, 60}}},
        {"a glyph wider than a line", "iwi", 9, "i", {{100, 40}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        art.drawn.clear();
        DrawText(surface, c.text, UiRect{100, 40, 100 + c.width, 400}, 2, TextKeepFont, nullptr);
        EXPECT_EQ(art.DrawnFrames(), c.drawn);
        EXPECT_EQ(Positions(), c.at);
    }
}

// Centred lines break after the last space before the first glyph that
// overflows; a line that exactly fills the width stays whole, and a word
// wider than the line ends the text there.
TEST_F(WrapWidthTest, CentredLinesBreakOnlyWhenAWordCrossesTheWidth)
{
    // "wim im" is 36 wide, "wim " 26, "wimwim" 40; the centre is 200 for
    // every width.
    const struct {
        const char* what;
        const char* text;
        int32_t width;
        std::string drawn;
        PenPositions at;
    } cases[] = {
        {"exactly the width", "wim im", 36, "wim im",
         {{182, 40}, {192, 40}, {194, 40}, {202, 40}, {208, 40}, {210, 40}}},
        // The first line is centred on its width and the overflowing m: 34.
        {"one pixel less", "wim im", 35, "wim im",
         {{183, 40}, {193, 40}, {195, 40}, {203, 40}, {195, 52}, {197, 52}}},
        {"a word exactly the width", "wimwim", 40, "wimwim",
         {{180, 40}, {190, 40}, {192, 40}, {200, 40}, {210, 40}, {212, 40}}},
        {"a word one pixel wider than the line", "wimwim", 39, "", {}},
        // "i " is centred on its width and the overflowing w: 18.
        {"a short word before a word too wide", "i wimwim", 35, "i ", {{191, 40}, {193, 40}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        art.drawn.clear();
        const int32_t left = 200 - c.width / 2;
        DrawText(surface, c.text, UiRect{left, 40, left + c.width, 400}, 2, TextAlignCentre | TextKeepFont, nullptr);
        EXPECT_EQ(art.DrawnFrames(), c.drawn);
        EXPECT_EQ(Positions(), c.at);
    }
}

// The fit counts a line for each glyph that overflows the width, not one that
// ends on it; the left fit starts the next line with the overflowing glyph,
// the centred fit with nothing. A text exactly as wide and as high as the
// rectangle keeps its font.
TEST_F(WrapWidthTest, FittingCountsLinesAndTestsTheRectangleAtItsExactSize)
{
    enum Op { Left, Right, Centre };
    const struct {
        const char* what;
        Op op;
        const char* text;
        UiRect rect;
        uint32_t flags;
        int32_t font;
        int32_t bottom;  // the bottom filled in, or the one given
    } cases[] = {
        {"one line exactly the width", Left, "wim", {0, 40, 20, -1}, 0, 2, 50},
        {"one pixel less: two lines", Left, "wim", {0, 40, 19, -1}, 0, 2, 60},
        // w i m | w i m | w: the left fit carries the overflowing w over.
        {"left carries the overflowing glyph", Left, "wimwimw", {0, 40, 20, -1}, 0, 2, 70},
        {"centred starts the next line empty", Centre, "wimwimw", {0, 40, 20, -1}, 0, 2, 60},
        {"exactly as high", Left, "wi\nm", {0, 40, 20, 60}, 0, 2, 60},
        {"one pixel lower than needed", Left, "wi\nm", {0, 40, 20, 59}, 0, 1, 59},
        {"right: exactly the width", Right, "wim", {7, 40, 27, 100}, 0, 2, 100},
        {"right: one pixel less", Right, "wim", {8, 40, 27, 100}, 0, 1, 100},
        {"centred: exactly the width", Centre, "wim", {7, 40, 27, 100}, TextSingleLine, 2, 100},
        {"centred: one pixel less", Centre, "wim", {8, 40, 27, 100}, TextSingleLine, 1, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UiRect rect = c.rect;
        const int32_t font = c.op == Left    ? FitTextLeft(c.text, rect, 2, c.flags)
                             : c.op == Right ? FitTextRight(c.text, rect, 2, c.flags)
                                             : FitTextCentred(c.text, rect, 2, c.flags);
        EXPECT_EQ(font, c.font);
        EXPECT_EQ(rect.bottom, c.bottom);
    }
}
