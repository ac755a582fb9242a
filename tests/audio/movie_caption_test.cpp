// Movie captions drawn with the large font's copy and its direct colours.
#include "audio/movie_caption.h"

#include "platform/temp_dir.h"
#include "render/colour_tables.h"
#include "render/display_manager.h"
#include "render/display_surface.h"
#include "render/sprite_manager.h"
#include "render/sprite_test_support.h"
#include "support/display_palette.h"
#include "ui/mouse_cursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

constexpr uint32_t kMovie = 0x123456;

// The large font: a 5 x 10 metrics frame and the glyph 'A', one row of five
// pixels of colour 1, pure red.
std::string LargeFont()
{
    SpriteFileContents c;
    c.bounds = {0, 0, 9, 9};
    c.colours[4] = 31;
    c.frames.resize(96);
    c.frames[0] = sprite_test::PlainFrame(sprite_test::Rows(10, {sprite_test::FiveWord({0, 0, 0, 0, 0}, true)}));
    c.frames['A'] = sprite_test::PlainFrame({{sprite_test::FiveWord({1, 1, 1, 1, 1})}});
    const std::vector<uint8_t> bytes = EncodeSpriteFile(c);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST(MovieCaption, CaptionsAreDrawnCentredInTheLargeFontsOwnColours)
{
    TerrainTextureChoiceGuard textures;  // a mode set chooses the texture set
    TempDir dir;
    ColourTables colours;
    DisplayManager display{nullptr};
    ASSERT_TRUE(display.SetDisplayMode(false, 16));
    ASSERT_EQ(display.GetRedMask(), 0xF800u);
    SpriteManager sprites;
    sprites.SetProgramDirectory(dir.Path());
    DisplaySurface scratch;
    std::vector<uint32_t> picture(640 * 480, kMovie);

    // No font yet: nothing.
    DrawCaptionText(scratch, picture, "A", UiRect{85, 50, 555, 470});
    EXPECT_EQ(std::count(picture.begin(), picture.end(), kMovie), 640 * 480);

    dir.Write("Art/Fonts/Font-Large.sprt", LargeFont());
    SpriteManager fresh;  // the failed load is never retried by the first
    fresh.SetProgramDirectory(dir.Path());
    DrawCaptionText(scratch, picture, "AA", UiRect{85, 50, 555, 470});
    // Two glyphs of 6 pixels' advance centred on 320, on the top row.
    for (int32_t x = 300; x < 340; ++x) {
        const bool glyph = (x >= 314 && x < 319) || (x >= 320 && x < 325);
        EXPECT_EQ(picture[50 * 640 + size_t(x)], glyph ? 0xFF0000u : kMovie) << x;
    }
    EXPECT_EQ(std::count(picture.begin(), picture.end(), kMovie), 640 * 480 - 10);
    delete MouseCursor::Get();
}
