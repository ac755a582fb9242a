/*
 * Draws bar controls and image buttons into a fake art store and checks what it recorded: which
 * frames were drawn, where, with which clip and in which colours. The fixture places the parent
 * panel at (100, 100), so a control's expected screen position is its own rectangle moved by 100
 * both ways. The record keeps growing from draw to draw, so a test that draws again empties it
 * first.
 */
#include "fake_art.h"

#include "ui/toolkit/bar_control.h"
#include "ui/toolkit/image_button.h"
#include "ui/toolkit/text_drawing.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t kBarArt = 292;

// Fonts as in the text tests (font f: glyphs 1 + 2f wide, 6 + 2f high); font
// 3's metrics frame is 10 wide.
class BarAndImageTest : public ::testing::Test {
protected:
    // Fonts go in before a test can draw a caption. Font 3, the one the captions use, gets glyphs
    // 7 wide and 12 high.
    BarAndImageTest()
    {
        for (int32_t font = 0; font < kFontCount; ++font) art.AddFont(font, 1 + 2 * font, 6 + 2 * font, 10);
        parent.left = 100;
        parent.top = 100;
    }

    std::vector<FakeArt::Drawn> Of(int32_t sprite) const
    {
        return art.DrawnOf(sprite);
    }

    FakeArt art;
    UiPanel parent;
    int surfaceBytes = 0;
    // Just a non-null address to pass to Draw; there is no real surface behind it, so nothing may
    // read through it.
    DisplaySurface* surface = reinterpret_cast<DisplaySurface*>(&surfaceBytes);
};

}  // namespace

TEST_F(BarAndImageTest, BarFillsInProportionAndPutsTheCapJustPastTheFill)
{
    // The bar spans screen x 100..310; the cap is 10 wide, so 200 pixels of
    // track follow it.
    for (int32_t f = 0; f <= 5; ++f) art.AddFrame(kBarArt, f, f == 5 ? 10 : 220, 16);
    // The fill ends at 100 + 10 + 200 * value / 1024, rounded down: 512 gives 210, 1023 gives 309
    // (199 of the track), and 1 already gives 110, the cap's width alone. Only 0 draws nothing;
    // -1024 still issues both draws, with the end at 110 - 200 = -90.
    const struct {
        int32_t value;
        bool drawn;
        int32_t fillEnd;
    } cases[] = {{0, false, 0},      {1, true, 110},     {512, true, 210},
                 {1023, true, 309},  {1024, true, 310},  {-1024, true, -90}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        BarControl bar;
        const UiRect rect{0, 0, 210, 20};
        ASSERT_TRUE(bar.Create(&rect, &parent, 4));
        EXPECT_EQ(bar.artId, kBarArt);
        bar.fillValue = c.value;
        art.drawn.clear();
        bar.Draw(surface, 0, 0, 1);
        const auto frames = Of(kBarArt);
        if (!c.drawn) {
            EXPECT_TRUE(frames.empty());
            continue;
        }
        // Fill first, then cap; the size check must stop the test here because both entries are
        // indexed below.
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[0].frame, 4);
        EXPECT_EQ(frames[0].x, 100);
        EXPECT_EQ(frames[0].clip.left, 100);
        EXPECT_EQ(frames[0].clip.right, c.fillEnd);
        EXPECT_EQ(frames[0].clip.bottom, 120);
        EXPECT_EQ(frames[1].frame, 5);
        // The cap starts 7 pixels before the fill's end and reaches 3 past it: for 512 it covers x
        // 203 to 213.
        EXPECT_EQ(frames[1].x, c.fillEnd - 10 + 3);
        EXPECT_EQ(frames[1].clip.left, c.fillEnd - 7);
        EXPECT_EQ(frames[1].clip.right, c.fillEnd + 3);
    }
    EXPECT_FALSE(BarControl().Create(nullptr, &parent, 4));
}

TEST_F(BarAndImageTest, BarColouringFollowsTheThresholds)
{
    for (int32_t f = 0; f <= 5; ++f) art.AddFrame(kBarArt, f, 10, 16);
    // A value equal to a threshold belongs to the band above it: 511 takes row 512, 512 takes row
    // 513, 1023 takes row 514. With both thresholds at -1 every positive value listed is in the
    // top band.
    const struct {
        int32_t low, high, value, row;
    } cases[] = {
        {512, 1023, 1, 512},    {512, 1023, 511, 512},  {512, 1023, 512, 513}, {512, 1023, 1022, 513},
        {512, 1023, 1023, 514}, {512, 1023, 1024, 514}, {-1, -1, 1, 514},      {-1, -1, 1024, 514},
    };
    for (const auto& c : cases) {
        BarControl bar;
        const UiRect rect{0, 0, 210, 20};
        bar.Create(&rect, &parent, 4);
        bar.lowThreshold = c.low;
        bar.highThreshold = c.high;
        bar.fillValue = c.value;
        art.drawn.clear();
        bar.Draw(surface, 0, 0, 0);
        // Fill and cap must both be present and share one colour row.
        ASSERT_EQ(art.drawn.size(), 2u);
        for (const auto& d : art.drawn) EXPECT_EQ(d.builtRow, c.row) << c.value;
    }
}

TEST_F(BarAndImageTest, BarWithoutCapArtAndItsCaption)
{
    // Only five frames: the fill is cut at x0 + (width x value) >> 10 and no cap.
    for (int32_t f = 0; f <= 4; ++f) art.AddFrame(kBarArt, f, 300, 16);
    BarControl bar;
    const UiRect rect{0, 0, 256, 20};
    bar.Create(&rect, &parent, 4);
    bar.fillValue = 100;
    bar.SetText("ab");
    bar.Draw(surface, 0, 0, 0);
    const auto frames = Of(kBarArt);
    ASSERT_EQ(frames.size(), 1u);
    // 256 * 100 >> 10 is 25; without a cap the whole width is track and no cap width is added.
    EXPECT_EQ(frames[0].clip.right, 100 + 25);
    // The caption: font 3 (advance 8), centred on one line, half the metrics
    // width less 2 below the top.
    const auto glyphs = Of(kFontSpriteBase + 3);
    ASSERT_EQ(glyphs.size(), 2u);
    // Two glyphs at advance 8 are 16 wide, so the text starts 8 left of the centre 228, at 220.
    EXPECT_EQ(glyphs[0].x, (100 + 356) / 2 - 8);
    EXPECT_EQ(glyphs[0].y, 103);

    // An empty bar still shows its caption; a greyed or hidden one shows nothing.
    bar.fillValue = 0;
    art.drawn.clear();
    bar.Draw(surface, 0, 0, 0);
    EXPECT_EQ(Of(kFontSpriteBase + 3).size(), 2u);
    EXPECT_TRUE(Of(kBarArt).empty());
    for (int state = 0; state < 2; ++state) {
        // A half-full bar would draw, so the empty record is due to the greyed or hidden state
        // alone. The redraw mark must be cleared even then.
        bar.fillValue = 512;
        bar.greyed = state == 0;
        bar.hidden = state == 1;
        art.drawn.clear();
        bar.Draw(surface, 0, 0, 0);
        EXPECT_TRUE(art.drawn.empty());
        EXPECT_EQ(bar.needsRedraw, 0);
    }
}

TEST_F(BarAndImageTest, ImageStacksItsFramesAndCaptionsInBlack)
{
    constexpr int32_t kIcons = 308;
    // Frame 3 is left out on purpose, and frame 5 lies just past the run 2, 3, 4: a gap is skipped
    // without ending the run, and the count stops it before 5.
    art.AddFrame(kIcons, 2, 30, 30);
    art.AddFrame(kIcons, 4, 20, 20);
    art.AddFrame(kIcons, 5, 20, 20);
    ImageButton image;
    const UiRect rect{10, 20, 49, 59};
    ASSERT_TRUE(image.Create(&rect, &parent, 0));
    EXPECT_EQ(image.flags, kControlNoArt);
    EXPECT_EQ(image.right, 49);
    // Create leaves the button marked as having no art, so the sprite is set by hand afterwards.
    image.artId = kIcons;
    image.SetFrames(2);
    image.frameCount = 3;
    image.colourVariants = {1, -1, 3, -1, -1};
    image.SetText("ab");
    image.pressed = 1;  // never shows
    image.Draw(surface, 115, 125, 1);
    const auto frames = Of(kIcons);
    ASSERT_EQ(frames.size(), 2u);  // frame 3 is missing
    EXPECT_EQ(frames[0].frame, 2);
    EXPECT_EQ(frames[1].frame, 4);
    for (const auto& f : frames) {
        // The 30 and 20 pixel frames share the top left corner; smaller ones are not centred.
        EXPECT_EQ(f.x, 110);
        EXPECT_EQ(f.y, 120);
        EXPECT_FALSE(f.clipped);
        EXPECT_EQ(f.builtRow, kIcons);
        EXPECT_EQ(f.variants[0], 1);
        EXPECT_EQ(f.variants[2], 3);
    }
    auto glyphs = Of(kFontSpriteBase + 3);
    ASSERT_EQ(glyphs.size(), 2u);
    // The middle of 110 and 149 is 129 in whole numbers, less half the 16 pixel text: 121.
    EXPECT_EQ(glyphs[0].x, (110 + 149) / 2 - 8);
    EXPECT_EQ(glyphs[0].y, 130);
    EXPECT_EQ(glyphs[0].colours, FrameColours::Black);

    // No frames with a count of 0, the caption all the same; greyed: nothing.
    image.frameCount = 0;
    art.drawn.clear();
    image.Draw(surface, 0, 0, 0);
    EXPECT_TRUE(Of(kIcons).empty());
    EXPECT_EQ(Of(kFontSpriteBase + 3).size(), 2u);
    // Back to one frame, so that greying is what keeps the picture away, not the count.
    image.frameCount = 1;
    image.greyed = 1;
    art.drawn.clear();
    image.Draw(surface, 0, 0, 0);
    EXPECT_TRUE(art.drawn.empty());
    EXPECT_FALSE(ImageButton().Create(nullptr, &parent, 0));
}
