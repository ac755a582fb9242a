// The sample control art is sprite files the sprite manager reads, with the
// frames and proportions the controls draw from.
#include "sample_interface_art.h"

#include "sample_font.h"

#include "platform/temp_dir.h"
#include "render/sprite_manager.h"
#include "ui/mouse_cursor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A sprite manager that reads the sample control art from a folder of its
// own.
struct ControlArtFolder {
    ControlArtFolder() { sprites.SetProgramDirectory(dir.Path()); }
    // Loading sprites makes the mouse cursor.
    ~ControlArtFolder() { delete MouseCursor::Get(); }
    ControlArtFolder(const ControlArtFolder&) = delete;
    ControlArtFolder& operator=(const ControlArtFolder&) = delete;

    // Writes sample control art `id` where the sprite manager looks for it
    // and returns the loaded sprite; null when there is no such art.
    const SpriteSlot* Load(int id)
    {
        SpriteFileContents contents;
        if (!SampleControlArt(id, contents)) return nullptr;
        std::filesystem::path path;
        if (!sprites.GetSpriteFileName(path, id)) return nullptr;
        const std::vector<uint8_t> bytes = EncodeSpriteFile(contents);
        dir.Write(std::filesystem::relative(path, dir.Path()).string(), std::string(bytes.begin(), bytes.end()));
        return sprites.GetSpriteSet(id);
    }

    TempDir dir;
    SpriteManager sprites;
};

}  // namespace

TEST(SampleControlArt, ControlArtLoadsWithTheFramesTheControlsDraw)
{
    ControlArtFolder folder;
    const struct {
        int id;
        uint32_t frames;
    } art[] = {{286, 8},  {289, 3},  {290, 2},  {292, 6},  {294, 1},  {296, 16}, {301, 7},
                   {303, 8},  {304, 16}, {305, 80}, {307, 80}, {308, 13},  {310, 20}, {312, 30},
                   {315, 12}, {320, 18}, {321, 7},  {322, 3},  {327, 3}};
    for (const auto& a : art) {
        const SpriteSlot* slot = folder.Load(a.id);
        ASSERT_TRUE(slot && slot->IsLoaded()) << a.id;
        EXPECT_EQ(slot->frameCount, a.frames) << a.id;
        for (uint32_t f = 0; f < a.frames; ++f) EXPECT_GT(slot->GetFrameRect(f).width, 0) << a.id << " frame " << f;
    }
    // The bar's cap is narrower than its fill; the scroll bar's thumbs are
    // longer than their track tiles along the bar; the button backs come in
    // three sizes.
    const auto rect = [&](int id, uint32_t f) { return folder.sprites.GetSpriteSet(id)->GetFrameRect(f); };
    EXPECT_LT(rect(292, 5).width, rect(292, 4).width);
    EXPECT_GT(rect(296, 7).height, rect(296, 6).height);
    EXPECT_GT(rect(296, 15).width, rect(296, 14).width);
    EXPECT_LT(rect(320, 0).width, rect(320, 3).width);
    EXPECT_LT(rect(320, 3).height, rect(320, 6).height);
    // The screens fit 640 x 480: the menu's band, its three picture buttons
    // and the window of four pieces; the preview frame holds its picture.
    EXPECT_LE(rect(321, 5).width + rect(321, 6).width, 640);
    EXPECT_LE(3 * rect(315, 2).width, rect(321, 5).width + rect(321, 6).width);
    EXPECT_LE(rect(321, 1).width + rect(321, 2).width, 640);
    EXPECT_LE(rect(321, 1).height + rect(321, 3).height, 480);
    EXPECT_GE(rect(320, 17).width, 128 + 12);
    // The side bar's pages: every page as large as the first; the build
    // page's five rows of buttons end above the tab icons, and four buttons
    // fit across.
    for (uint32_t f = 5; f <= 7; ++f) EXPECT_EQ(rect(286, f).height, rect(286, 4).height);
    const int32_t step = rect(303, 3).width;
    EXPECT_LE(67 + 5 * (step - 4), 282);
    EXPECT_LE(4 * (step - 3), rect(286, 4).width - 10);
    EXPECT_EQ(rect(286, 0).width, 176);
    // The resource strip's back covers (176, -1)-(641, 16) and the tribe
    // list's (624, 16)-(641, 480): no text drawn there earlier shows through.
    EXPECT_GE(rect(286, 1).width, 465);
    EXPECT_GE(rect(286, 1).height, 17);
    EXPECT_GE(rect(286, 2).width, 17);
    EXPECT_GE(rect(286, 2).height, 480);

    SpriteFileContents none;
    EXPECT_FALSE(SampleControlArt(285, none));  // the cursor is not control art
    EXPECT_FALSE(SampleControlArt(330, none));
}

// The network screens draw a tribe or religion icon 30 pixels right of and
// below its button's corner, the button a square as high as the icon: the
// picture must fill that square, and so end above the Continue button the
// create-game screen places at 410 less a button's height (its icons' tops
// at 320).
TEST(SampleControlArt, TheChoiceIconsFillTheSquareOfTheirButtons)
{
    ControlArtFolder folder;
    const SpriteSlot* buttons = folder.Load(320);
    ASSERT_TRUE(buttons && buttons->IsLoaded());
    const int32_t continueTop = 410 - buttons->GetFrameRect(8).height;
    for (int id = 322; id <= 327; ++id) {
        const SpriteSlot* icons = folder.Load(id);
        ASSERT_TRUE(icons && icons->IsLoaded()) << id;
        const int32_t side = icons->GetFrameRect(2).height;
        for (uint32_t f = 0; f < icons->frameCount; ++f) {
            const SpriteFrameRect r = icons->GetFrameRect(f);
            const int32_t left = 30 + r.x, top = 30 + r.y;
            EXPECT_EQ(left, 0) << id << " frame " << f;
            EXPECT_EQ(top, 0) << id << " frame " << f;
            EXPECT_LE(left + r.width, side) << id << " frame " << f;
            EXPECT_LE(top + r.height, side) << id << " frame " << f;
            EXPECT_LE(320 + top + r.height, continueTop) << id << " frame " << f;
        }
    }
}

// The lobby's text column runs from 255 pixels into its list frame to 5
// before the frame's right edge; it shows a player's line as the text field
// takes it, 25 characters of the widest letter.
TEST(SampleControlArt, TheLobbysTextColumnHoldsAFullLine)
{
    ControlArtFolder folder;
    const SpriteSlot* buttons = folder.Load(320);
    ASSERT_TRUE(buttons && buttons->IsLoaded());
    const int32_t column = buttons->GetFrameRect(2).width - 5 - 255;
    // Each letter advances one column past its face.
    EXPECT_GE(column, SampleTextWidth(std::string(25, 'W'), 1) + 1);
}
