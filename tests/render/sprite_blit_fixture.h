// Runs any of the eleven blitters on a guarded canvas, so tests can draw the
// same frame through every member and compare what each one writes.
#pragma once

#include "render/sprite_blitters.h"
#include "sprite_test_support.h"

#include <cstring>
#include <string>

namespace sprite_test {

enum class Depth { P555, P565, P8 };

struct Member {
    const char* name;
    Depth depth;
    bool dict;
    bool mirror;
    bool sse;
};

inline constexpr Member kMembers[] = {
    {"BlitSprite555", Depth::P555, false, false, false},
    {"BlitSprite565", Depth::P565, false, false, false},
    {"BlitSprite555Mmx", Depth::P555, false, false, true},
    {"BlitSprite565Mmx", Depth::P565, false, false, true},
    {"BlitSprite8", Depth::P8, false, false, false},
    {"BlitSpriteDict555", Depth::P555, true, false, false},
    {"BlitSpriteDict565", Depth::P565, true, false, false},
    {"BlitSpriteDict8", Depth::P8, true, false, false},
    {"BlitSpriteDictMirror555", Depth::P555, true, true, false},
    {"BlitSpriteDictMirror565", Depth::P565, true, true, false},
    {"BlitSpriteDictMirror8", Depth::P8, true, true, false},
};

// Colour and blend tables for a draw.
struct Tables {
    std::unique_ptr<uint16_t[], FreeDeleter> t16;
    std::unique_ptr<uint8_t[], FreeDeleter> t8, tr25, tr50, tr75;

    // Distinct colours whose channels are all at least half full, so any
    // blend over 0 stays non-zero in either 16-bit format.
    static Tables Distinct()
    {
        uint16_t c16[64];
        uint8_t c8[64];
        for (int c = 0; c < 64; ++c) {
            c16[c] = uint16_t((16 + (c & 15)) << 10 | (16 + (c >> 2)) << 5 | (16 + (c & 15)) | (c & 1) << 15);
            c8[c] = uint8_t(c + 1);
        }
        Tables t;
        t.t16 = Table16(c16);
        t.t8 = Table8(c8);
        t.tr25 = BlendTable([](int d, int s) { return (s + 3 * d) / 4 | 0x80; });
        t.tr50 = BlendTable([](int d, int s) { return (s + d) / 2 | 0x81; });
        t.tr75 = BlendTable([](int d, int s) { return (3 * s + d) / 4 | 0x82; });
        return t;
    }
};

// A width x height buffer (stride = width) with guard rows above and below.
class Canvas {
public:
    static constexpr int kGuardRows = 2;

    Canvas(Depth depth, int width, int height)
        : depth_(depth), width_(width), height_(height), bytes_(Bpp() * size_t(width) * size_t(height + 2 * kGuardRows))
    {
        for (size_t i = 0; i < bytes_.size(); ++i) bytes_[i] = uint8_t(0xA5 ^ (i * 7));
    }

    size_t Bpp() const { return depth_ == Depth::P8 ? 1 : 2; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    uint8_t* Origin() { return bytes_.data() + Bpp() * size_t(width_) * kGuardRows; }

    uint32_t Get(int col, int row) const
    {
        const size_t i = (size_t(row + kGuardRows) * size_t(width_) + size_t(col)) * Bpp();
        return Bpp() == 1 ? bytes_[i] : uint32_t(bytes_[i] | bytes_[i + 1] << 8);
    }
    void Set(int col, int row, uint32_t v)
    {
        const size_t i = (size_t(row + kGuardRows) * size_t(width_) + size_t(col)) * Bpp();
        bytes_[i] = uint8_t(v);
        if (Bpp() == 2) bytes_[i + 1] = uint8_t(v >> 8);
    }
    void Fill(uint32_t v)
    {
        for (int r = 0; r < height_; ++r)
            for (int c = 0; c < width_; ++c) Set(c, r, v);
    }
    // Fills the visible rows from a generator of (col, row).
    template <class F>
    void FillWith(F f)
    {
        for (int r = 0; r < height_; ++r)
            for (int c = 0; c < width_; ++c) Set(c, r, f(c, r));
    }
    // Whether the guard rows are as made.
    bool GuardsIntact() const
    {
        const size_t guard = Bpp() * size_t(width_) * kGuardRows;
        for (size_t i = 0; i < guard; ++i)
            if (bytes_[i] != uint8_t(0xA5 ^ (i * 7))) return false;
        for (size_t i = bytes_.size() - guard; i < bytes_.size(); ++i)
            if (bytes_[i] != uint8_t(0xA5 ^ (i * 7))) return false;
        return true;
    }
    bool operator==(const Canvas& o) const { return bytes_ == o.bytes_; }

    // The first differing pixel, for messages.
    std::string FirstDifference(const Canvas& o) const
    {
        for (int r = 0; r < height_; ++r)
            for (int c = 0; c < width_; ++c)
                if (Get(c, r) != o.Get(c, r))
                    return "(" + std::to_string(c) + "," + std::to_string(r) + "): " + std::to_string(Get(c, r)) +
                           " vs " + std::to_string(o.Get(c, r));
        return GuardsIntact() && o.GuardsIntact() ? "none" : "guard rows";
    }

private:
    Depth depth_;
    int width_, height_;
    std::vector<uint8_t> bytes_;
};

// One frame in both streams: the plain words and a dictionary coding of them.
struct Coded {
    std::vector<uint8_t> plain;
    std::vector<uint8_t> dict;
    std::vector<uint32_t> dictionary;
};

// Draws the frame through `m`: the plain frame for plain members, the
// dictionary-coded frame for the others.
inline void Draw(const Member& m, Canvas& canvas, const Coded& f, const Tables& t, const std::vector<uint32_t>& list,
                 int x, int y, const void* table16 = nullptr, const void* table8 = nullptr)
{
    const SpriteFrame* plain = AsSpriteFrame(f.plain.data());
    const SpriteFrame* coded = AsSpriteFrame(f.dict.data());
    const uint32_t* d = f.dictionary.data();
    const void* c16 = table16 ? table16 : t.t16.get();
    const void* c8 = table8 ? table8 : t.t8.get();
    uint16_t* p16 = reinterpret_cast<uint16_t*>(canvas.Origin());
    uint8_t* p8 = canvas.Origin();
    const int s = canvas.Width();
    const auto owned = AsClipList(list);
    const ClipSpanList* l = owned.get();
    const std::string n = m.name;
    if (n == "BlitSprite555") BlitSprite555(p16, plain, c16, s, l, x, y);
    if (n == "BlitSprite565") BlitSprite565(p16, plain, c16, s, l, x, y);
    if (n == "BlitSprite555Mmx") BlitSprite555Mmx(p16, plain, c16, s, l, x, y);
    if (n == "BlitSprite565Mmx") BlitSprite565Mmx(p16, plain, c16, s, l, x, y);
    if (n == "BlitSprite8") BlitSprite8(p8, plain, c8, t.tr25.get(), t.tr50.get(), t.tr75.get(), s, l, x, y);
    if (n == "BlitSpriteDict555") BlitSpriteDict555(p16, coded, c16, s, d, l, x, y);
    if (n == "BlitSpriteDict565") BlitSpriteDict565(p16, coded, c16, s, d, l, x, y);
    if (n == "BlitSpriteDict8") BlitSpriteDict8(p8, coded, c8, t.tr25.get(), t.tr50.get(), t.tr75.get(), s, d, l, x, y);
    if (n == "BlitSpriteDictMirror555") BlitSpriteDictMirror555(p16, coded, c16, s, d, l, x, y);
    if (n == "BlitSpriteDictMirror565") BlitSpriteDictMirror565(p16, coded, c16, s, d, l, x, y);
    if (n == "BlitSpriteDictMirror8")
        BlitSpriteDictMirror8(p8, coded, c8, t.tr25.get(), t.tr50.get(), t.tr75.get(), s, d, l, x, y);
}

}  // namespace sprite_test
