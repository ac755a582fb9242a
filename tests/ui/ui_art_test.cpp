// The controls and the text drawing through the real sprites: fonts and art
// read from sprite files, drawn with the colour tables into a surface.
#include "platform/temp_dir.h"
#include "render/colour_tables.h"
#include "render/display_manager.h"
#include "render/display_surface.h"
#include "render/sprite_manager.h"
#include "render/sprite_test_support.h"
#include "support/display_palette.h"
#include "ui/mouse_cursor.h"
#include "ui/toolkit/text_drawing.h"
#include "ui/toolkit/text_label.h"
#include "ui/toolkit/ui_art.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr int32_t kFont2 = kFontSpriteBase + 2;
constexpr int32_t kWidth = 640, kHeight = 480;
constexpr int32_t kShown = 40;  // the columns the row pictures show
constexpr uint16_t kBackground = 0x0841;

// Font 2 with a 5 x 10 metrics frame and the glyph 'A': one row of five
// pixels of colour 1, which is yellow (red and green full, no blue).
SpriteFileContents FontFile()
{
    SpriteFileContents c;
    c.bounds = {0, 0, 9, 9};
    c.colours[4] = 31;
    c.colours[5] = 31;
    c.frames.resize(96);
    // The metrics frame: ten clear rows.
    c.frames[0] = sprite_test::PlainFrame(sprite_test::Rows(10, {sprite_test::FiveWord({0, 0, 0, 0, 0}, true)}));
    c.frames['A'] = sprite_test::PlainFrame({{sprite_test::FiveWord({1, 1, 1, 1, 1})}});
    return c;
}

class UiArtTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sprites.SetProgramDirectory(dir.Path());
        colours.SetDataFolder(dir.Path());
        ASSERT_TRUE(display.SetDisplayMode(false, 16));
        ASSERT_EQ(display.GetRedMask(), 0xF800u);
        std::filesystem::path path;
        ASSERT_TRUE(sprites.GetSpriteFileName(path, kFont2));
        const std::vector<uint8_t> bytes = EncodeSpriteFile(FontFile());
        dir.Write(std::filesystem::relative(path, dir.Path()).string(), std::string(bytes.begin(), bytes.end()));
        ASSERT_TRUE(surface.Create(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT, DDSCAPS_OFFSCREENPLAIN,
                                   kWidth, kHeight, platform::PixelFormat::Rgb565));
        ASSERT_TRUE(surface.Lock());
        for (int32_t i = 0; i < kWidth * kHeight; ++i) Pixels()[i] = kBackground;
    }
    void TearDown() override
    {
        surface.Unlock();
        delete MouseCursor::Get();
    }

    uint16_t* Pixels() { return reinterpret_cast<uint16_t*>(surface.GetPixels()); }
    uint16_t At(int32_t x, int32_t y) { return Pixels()[y * kWidth + x]; }
    // The columns from `first` of row y that are no longer the background.
    std::string Row(int32_t y, int32_t first = 0)
    {
        std::string out;
        for (int32_t x = first; x < first + kShown; ++x) out += At(x, y) == kBackground ? '.' : '#';
        return out;
    }

    TerrainTextureChoiceGuard textures;  // a mode set chooses the texture set
    TempDir dir;
    ColourTables colours;
    DisplayManager display{nullptr};
    SpriteManager sprites;
    DisplaySurface surface;
};

}  // namespace

TEST_F(UiArtTest, FramesMeasureFromTheSpriteFiles)
{
    UiArt& art = GetUiArt();
    const FrameRect glyph = art.GetFrameRect(kFont2, 'A');
    EXPECT_EQ(glyph.width, 5);
    EXPECT_EQ(glyph.height, 1);
    EXPECT_EQ(art.GetFrameRect(kFont2, 0).height, 10);
    EXPECT_TRUE(art.HasFrame(kFont2, 'A'));
    EXPECT_FALSE(art.HasFrame(kFont2, 'B'));   // an empty frame
    EXPECT_FALSE(art.HasFrame(kFont2, 200));   // beyond the frames
    EXPECT_FALSE(art.HasFrame(kFont2, -1));
    EXPECT_FALSE(art.HasFrame(kFontSpriteBase + 1, 0));  // no file
    EXPECT_EQ(art.GetFrameRect(kFontSpriteBase + 1, 0).width, 0);
    EXPECT_EQ(art.GetFrameRect(9999, 0).width, 0);
    EXPECT_TRUE(art.HasColours(kFont2, FrameColours::Red));
}

TEST_F(UiArtTest, FramesDrawInTheirColoursInsideTheClip)
{
    UiArt& art = GetUiArt();
    art.DrawFrameClipped(&surface, kFont2, 'A', FrameColours::Own, 3, 2, nullptr);
    EXPECT_EQ(Row(2), "...#####................................");
    EXPECT_EQ(Row(1), std::string(kShown, '.'));
    const uint16_t yellow = At(3, 2);
    EXPECT_NE(yellow & 0xF800, 0);
    EXPECT_NE(yellow & 0x07E0, 0);
    EXPECT_EQ(yellow & 0x001F, 0);

    // Colour sets keep one component; black clears every glyph colour.
    const struct {
        FrameColours colours;
        uint16_t keptMask;
    } sets[] = {{FrameColours::Red, 0xF800}, {FrameColours::Green, 0x07E0}, {FrameColours::Black, 0}};
    for (const auto& s : sets) {
        art.DrawFrameClipped(&surface, kFont2, 'A', s.colours, 3, 4, nullptr);
        EXPECT_EQ(Row(4), "...#####................................");
        EXPECT_EQ(At(5, 4), yellow & s.keptMask) << int(s.colours);
    }

    // A clip rectangle: right and bottom are outside it.
    const UiRect clip{5, 0, 7, 20};
    art.DrawFrameClipped(&surface, kFont2, 'A', FrameColours::Own, 3, 6, &clip);
    EXPECT_EQ(Row(6), ".....##.................................");
    const UiRect below{0, 9, 40, 20};
    art.DrawFrameClipped(&surface, kFont2, 'A', FrameColours::Own, 3, 8, &below);
    EXPECT_EQ(Row(8), std::string(kShown, '.'));
    const UiRect wholeScreen{-100, -100, -100, -100};
    art.DrawFrameClipped(&surface, kFont2, 'A', FrameColours::Own, 3, 10, &wholeScreen);
    EXPECT_EQ(Row(10), "...#####................................");

    // The screen's edges clip as well.
    art.DrawFrameClipped(&surface, kFont2, 'A', FrameColours::Own, 637, 479, nullptr);
    EXPECT_EQ(Row(479, 600), ".....................................###");
    art.DrawFrameClipped(&surface, kFont2, 'A', FrameColours::Own, -2, 12, nullptr);
    EXPECT_EQ(Row(12), "###.....................................");
    art.DrawFrameClipped(&surface, kFont2, 'A', FrameColours::Own, 3, 480, nullptr);

    // Nothing while the display suspends drawing, or without a display.
    display.suspended = 1;
    art.DrawFrameClipped(&surface, kFont2, 'A', FrameColours::Own, 3, 16, nullptr);
    display.suspended = 0;
    EXPECT_EQ(Row(16), std::string(kShown, '.'));

    // Nothing into a surface that is not locked.
    surface.Unlock();
    art.DrawFrameClipped(&surface, kFont2, 'A', FrameColours::Own, 3, 14, nullptr);
    ASSERT_TRUE(surface.Lock());
    EXPECT_EQ(Row(14), std::string(kShown, '.'));
}

TEST_F(UiArtTest, TextAndLabelsDrawWithTheRealFont)
{
    DrawText(&surface, "AA", UiRect{1, 1, 39, 19}, 2, TextAlignLeft | TextKeepFont, nullptr);
    EXPECT_EQ(Row(1), ".#####.#####............................");

    UiPanel parent;
    TextLabel label;
    UiRect rect{2, 5, 38, 18};
    ASSERT_TRUE(label.Create(&rect, "A", &parent, TextAlignLeft | TextColourRed));
    label.Draw(&surface, 0, 0, 0);  // no font 3: the text is not dropped
    EXPECT_EQ(Row(5), "..#####.................................");
    EXPECT_EQ(At(2, 5) & 0x07E0, 0);
}
