/*
 * Tests how a sprite frame reaches the pixels of a surface, from the choice of blitter up to the
 * display's draw calls. The first test pins the chooser with a table of inputs and expected
 * blitters, and the second draws straight into plain arrays through a clip list. The remaining
 * tests share a fixture that sets a display mode, creates a surface and reads back its non-zero
 * pixels, so a draw shows up as a list of points. The surface has to be locked before the display
 * will draw on it.
 */
#include "render/sprite_draw.h"

#include "render/colour_tables.h"
#include "render/display_manager.h"
#include "render/display_surface.h"
#include "render/sprite_test_support.h"
#include "support/display_palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Depth picks the family, then the red mask splits 16-bit into 565 and 555. Mirroring matters for
// dictionary frames and mmx for plain 16-bit ones: the plain 8-bit row sets both and still expects
// Sprite8. Mask 0x1234 expects a 555 blitter, so 555 is the fallback when the mask is not 0xF800.
TEST(SpriteDraw, BlitterChoiceTable)
{
    // One byte is enough because the expected choice depends on whether the blend pointers are
    // set, not on what they point at.
    static const uint8_t table[1] = {};
    using B = SpriteBlitter;
    struct Case {
        int depth;
        uint32_t redMask;
        bool blendTables, dict, mirror, mmx;
        B expect;
    } cases[] = {
        {16, 0xF800, false, true, true, false, B::DictMirror565},
        {16, 0xF800, false, true, false, true, B::Dict565},
        {16, 0xF800, false, false, true, true, B::Sprite565Mmx},
        {16, 0xF800, false, false, false, false, B::Sprite565},
        {16, 0x7C00, false, true, true, true, B::DictMirror555},
        {16, 0x7C00, false, true, false, false, B::Dict555},
        {16, 0x1234, false, false, true, true, B::Sprite555Mmx},
        {16, 0x7C00, false, false, false, false, B::Sprite555},
        {8, 0, true, true, true, false, B::DictMirror8},
        {8, 0, true, true, false, true, B::Dict8},
        {8, 0, true, false, true, true, B::Sprite8},
        {8, 0, false, false, false, false, B::None},
        {8, 0, false, true, true, true, B::None},
        {24, 0xF800, true, false, false, true, B::None},
    };
    for (const Case& c : cases) {
        SpriteDrawTarget t;
        t.depth = c.depth;
        t.redMask = c.redMask;
        t.mmx = c.mmx;
        if (c.blendTables) t.tr25 = t.tr50 = t.tr75 = table;
        EXPECT_EQ(ChooseSpriteBlitter(t, c.dict, c.mirror), c.expect)
            << c.depth << " " << std::hex << c.redMask << " dict " << c.dict << " mirror " << c.mirror;
    }
    // One blend table missing is as bad as all three.
    SpriteDrawTarget t;
    t.depth = 8;
    t.tr25 = t.tr50 = table;
    EXPECT_EQ(ChooseSpriteBlitter(t, false, false), B::None);
}

// A frame drawn in every depth changes pixels only inside its rectangle.
TEST(SpriteDraw, DrawsOnlyInsideTheFrameRectangle)
{
    using namespace sprite_test;
    // Offsets of -2 and -1 move the frame's corner from the draw point (10, 10) to (8, 9), so its
    // 5 x 3 pixels should cover x 8 to 12 and y 9 to 11.
    const auto bytes = PlainFrame(Rows(3, std::vector<uint32_t>{FiveWord({1, 2, 3, 4, 5})}), -2, -1);
    const SpriteFrame* frame = AsSpriteFrame(bytes.data());
    constexpr int kSide = 32;
    ClipListBuilder builder(0);
    // One whole row for each of the 32 surface rows, so the clip list cuts nothing off and the
    // frame's own extent decides what is drawn.
    for (int r = 0; r < kSide; ++r) builder.Whole();
    const auto clip = AsClipList(builder.Done());
    alignas(256) static uint8_t table[256];
    // Setting the top bit keeps each byte non-zero, also when two bytes are read together as a
    // 16-bit colour, so a drawn pixel can't be mistaken for the cleared background.
    for (int i = 0; i < 256; ++i) table[i] = uint8_t(i | 0x80);
    const auto blend = BlendTable([](int d, int s) { return (s + d) / 2; });
    for (int depth : {16, 8}) {
        for (uint32_t mask : {0xF800u, 0x7C00u}) {
            std::vector<uint16_t> wide(kSide * kSide, 0);
            std::vector<uint8_t> narrow(kSide * kSide, 0);
            SpriteDrawTarget t;
            t.depth = depth;
            t.redMask = mask;
            t.stride = kSide;
            // Without these three tables the 8-bit passes would get no blitter and draw nothing.
            t.tr25 = t.tr50 = t.tr75 = blend.get();
            t.pixels = depth == 16 ? static_cast<void*>(wide.data()) : narrow.data();
            DrawSpriteFrame(t, frame, table, nullptr, clip.get(), 10, 10, false);
            int changed = 0;
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x) {
                    const bool set = depth == 16 ? wide[y * kSide + x] != 0 : narrow[y * kSide + x] != 0;
                    const bool inside = x >= 8 && x < 13 && y >= 9 && y < 12;
                    if (set) ++changed;
                    EXPECT_FALSE(set && !inside) << x << "," << y;
                }
            // Five columns by three rows. The count catches pixels left undrawn, which the check
            // in the loop lets through.
            EXPECT_EQ(changed, 15);
        }
    }
}

// The display's draw entry: a 640 x 480 surface of the display's format, a
// 4 x 3 frame of colour 7 drawn at (x, y).
struct DrawEntryTest : ::testing::Test {
    DrawEntryTest() : display(nullptr)
    {
        EXPECT_TRUE(display.SetDisplayMode(false, 16));
        EXPECT_TRUE(surface.Create(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT,
                                   DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY, 640, 480,
                                   platform::PixelFormat::Rgb565));
        for (int i = 0; i < 128; ++i) table[i] = 0x1234;
    }
    // The points drawn since the surface was cleared.
    std::vector<std::pair<int, int>> Drawn()
    {
        // Reads the pixel memory directly, so it also works while the surface is unlocked, and
        // takes rows as 640 pixels with no padding.
        std::vector<std::pair<int, int>> points;
        const auto* p = reinterpret_cast<const uint16_t*>(surface.surface->Pixels());
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (p[y * 640 + x] != 0) points.push_back({x, y});
        return points;
    }
    void Clear() { std::memset(surface.GetPixels(), 0, 640 * 480 * 2); }  // surface locked

    // Members are built in this order and destroyed in reverse, so the guard and the colour tables
    // exist before the display and outlive it.
    TerrainTextureChoiceGuard textures;  // a mode set chooses the texture set
    ColourTables colours;                // a mode set needs them
    DisplayManager display;
    DisplaySurface surface;
    alignas(256) uint16_t table[128];
    std::vector<uint8_t> frame = sprite_test::PlainFrame(
        sprite_test::Rows(3, std::vector<uint32_t>{sprite_test::RunsWord({4, true, 0, 7}, {})}));
    const SpriteFrame* Frame() const { return AsSpriteFrame(frame.data()); }
};

TEST_F(DrawEntryTest, RefusedDrawsLeaveTheSurfaceAlone)
{
    display.DrawFrame(&surface, Frame(), table, nullptr, 10, 10, true, false);
    EXPECT_TRUE(Drawn().empty()) << "a surface that is not locked";
    ASSERT_TRUE(surface.Lock());
    display.suspended = 1;
    display.DrawFrame(&surface, Frame(), table, nullptr, 10, 10, true, false);
    display.DrawFrameClipped(&surface, Frame(), table, nullptr, 10, 10, -100, -100, -100, -100);
    EXPECT_TRUE(Drawn().empty()) << "drawing suspended";
    display.suspended = 0;
    display.DrawFrame(&surface, nullptr, table, nullptr, 10, 10, true, false);
    display.DrawFrame(&surface, Frame(), nullptr, nullptr, 10, 10, true, false);
    EXPECT_TRUE(Drawn().empty());
    // The same call with nothing wrong draws 4 x 3 = 12 pixels, which shows that the earlier draws
    // were refused for the condition under test and not for some shared argument.
    display.DrawFrame(&surface, Frame(), table, nullptr, 10, 10, true, false);
    EXPECT_EQ(Drawn().size(), 12u);
    surface.Unlock();

    // 8-bit without the blend tables draws nothing. A mode set refuses 8 bits
    // without them, so the display is put in that state by hand.
    display.bitsPerPixel = 8;
    display.blend25 = display.blend50 = display.blend75 = nullptr;
    DisplaySurface narrow;
    ASSERT_TRUE(narrow.Create(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT,
                              DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY, 640, 480, platform::PixelFormat::Indexed8));
    ASSERT_TRUE(narrow.Lock());
    display.DrawFrame(&narrow, Frame(), table, nullptr, 10, 10, true, false);
    const uint8_t* p = narrow.surface->Pixels();
    EXPECT_TRUE(std::all_of(p, p + 640 * 480, [](uint8_t v) { return v == 0; }));
    narrow.Unlock();
}

TEST_F(DrawEntryTest, ClippedDrawsKeepToTheirRectangle)
{
    ASSERT_TRUE(surface.Lock());
    // Right and bottom are exclusive. The frame covers x 100 to 103 and y 50 to 52, so a rectangle
    // from (101, 51) leaves 3 x 2 = 6 points and one ending at (102, 52) leaves 2 x 2 = 4.
    struct Case {
        int32_t left, top, right, bottom;
        size_t points;  // of the 4 x 3 frame at (100, 50)
    } cases[] = {
        {-100, -100, -100, -100, 12},  // no rectangle: the whole screen
        {0, 0, 640, 480, 12},
        {101, 51, 640, 480, 6},         // the frame's last 3 columns, last 2 rows
        {-99, -99, 102, 52, 4},         // -99 is a real edge
        {700, 10, 800, 50, 0},          // off the screen
        {100, 50, 100, 60, 0},          // empty
    };
    for (const Case& c : cases) {
        Clear();
        display.viewClip.SetClipRect(nullptr);
        const ClipSpanList before = display.viewClip.scratchSpans;
        display.DrawFrameClipped(&surface, Frame(), table, nullptr, 100, 50, c.left, c.top, c.right, c.bottom);
        const auto points = Drawn();
        EXPECT_EQ(points.size(), c.points) << c.left << "," << c.top;
        for (auto [x, y] : points)
            EXPECT_TRUE(x >= std::max(c.left, 100) && y >= std::max(c.top, 50) && x < 104 && y < 53) << x << "," << y;
        if (c.left == -100) {
            EXPECT_EQ(std::memcmp(&before, &display.viewClip.scratchSpans, sizeof before), 0)
                << "no rectangle leaves the scratch list alone";
        }
    }
    // A later view draw keeps to the last real rectangle.
    display.DrawFrameClipped(&surface, Frame(), table, nullptr, 100, 50, 0, 0, 102, 480);
    Clear();
    display.DrawFrame(&surface, Frame(), table, nullptr, 100, 60, false, false);
    EXPECT_EQ(Drawn().size(), 6u);
    surface.Unlock();
}

}  // namespace
