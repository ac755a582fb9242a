#include "render/sprite_draw.h"

#include "render/sprite_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(SpriteDraw, BlitterChoiceTable)
{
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
    const auto bytes = PlainFrame(Rows(3, std::vector<uint32_t>{FiveWord({1, 2, 3, 4, 5})}), -2, -1);
    const SpriteFrame* frame = AsSpriteFrame(bytes.data());
    constexpr int kSide = 32;
    ClipListBuilder builder(0);
    for (int r = 0; r < kSide; ++r) builder.Whole();
    const auto clip = AsClipList(builder.Done());
    alignas(256) static uint8_t table[256];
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
            EXPECT_EQ(changed, 15);
        }
    }
}

}  // namespace
