// Sprite frames and the frame dictionary come from sprite files: any bytes go
// through the validator, which must end without reading outside them, and
// every frame it accepts goes through every blitter of its stream into a
// guarded buffer, clipped by a list that lies inside the buffer. No pixel
// the list hides may change.
//
// Input: byte 0 flags (bit 0 dictionary-coded, bit 1 whole-row list), bytes
// 1 and 2 the draw position (x - 32, y - 16 as signed bytes), byte 3 the
// dictionary's word count, byte 4 the clip list's seed, then the dictionary
// words, then the frame.
#include "fuzz_harness.h"

#include "render/sprite_blitters.h"
#include "render/sprite_test_support.h"

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

using namespace sprite_test;

constexpr int kWidth = 96, kHeight = 48, kGuard = 2;

struct FuzzTables {
    std::unique_ptr<uint16_t[], FreeDeleter> t16;
    std::unique_ptr<uint8_t[], FreeDeleter> t8, tr25, tr50, tr75;
    FuzzTables()
    {
        uint16_t c16[64];
        uint8_t c8[64];
        for (int c = 0; c < 64; ++c) {
            c16[c] = uint16_t(0x8421 ^ (c * 0x0843));
            c8[c] = uint8_t(c * 3 + 1);
        }
        t16 = Table16(c16);
        t8 = Table8(c8);
        tr25 = BlendTable([](int d, int s) { return (s + 3 * d) / 4; });
        tr50 = BlendTable([](int d, int s) { return (s + d) / 2; });
        tr75 = BlendTable([](int d, int s) { return (3 * s + d) / 4; });
    }
};

// A buffer with guard rows; checks after each draw that only shown pixels
// changed.
template <class Pixel>
class Guarded {
public:
    Guarded() : pixels_(size_t(kWidth) * (kHeight + 2 * kGuard))
    {
        for (size_t i = 0; i < pixels_.size(); ++i) pixels_[i] = Pixel(i * 2654435761u >> 9);
        before_ = pixels_;
    }
    Pixel* Origin() { return pixels_.data() + size_t(kWidth) * kGuard; }
    void Check(const std::vector<bool>& shown) const
    {
        for (size_t i = 0; i < pixels_.size(); ++i) {
            const long at = long(i) - long(kWidth) * kGuard;
            const bool visible = at >= 0 && at < long(shown.size()) && shown[size_t(at)];
            if (!visible && pixels_[i] != before_[i]) std::abort();
        }
    }

private:
    std::vector<Pixel> pixels_, before_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzTables tables;
    if (size < 5) return 0;
    const bool dictionaryCoded = (data[0] & 1) != 0;
    const int x = int8_t(data[1]) + 32, y = int8_t(data[2]) + 16;
    const size_t dictWords = data[3];
    if (size < 5 + 4 * dictWords) return 0;
    std::vector<uint32_t> dict(dictWords);
    for (size_t k = 0; k < dictWords; ++k) {
        const uint8_t* p = data + 5 + 4 * k;
        dict[k] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    // The frame in a block of its own size, so any read past it is caught.
    const size_t frameSize = size - 5 - 4 * dictWords;
    std::vector<uint8_t> frame(data + 5 + 4 * dictWords, data + size);
    const FrameStream stream = dictionaryCoded ? FrameStream::Dictionary : FrameStream::Plain;
    if (ValidateSpriteFrame(frame.data(), frameSize, stream, dict.empty() ? nullptr : dict.data(), dict.size()) !=
        FrameCheck::Ok)
        return 0;

    std::mt19937 rng(data[4]);
    std::vector<uint32_t> words;
    if ((data[0] & 2) != 0) {
        const int first = int(rng() % 8);
        ClipListBuilder b(first);
        for (int r = first; r < kHeight; ++r) b.Whole();
        words = b.Done();
    } else {
        const int from = int(rng() % kHeight);
        words = RandomList(rng, from, from + int(rng() % (kHeight - from + 1)), kWidth);
    }
    const auto list = AsClipList(words);
    const auto shown = VisibleMask(words, kWidth, kHeight);
    const SpriteFrame* f = AsSpriteFrame(frame.data());
    const void* t16 = tables.t16.get();
    const void* t8 = tables.t8.get();
    const void* a = tables.tr25.get();
    const void* b = tables.tr50.get();
    const void* c = tables.tr75.get();
    const ClipSpanList* l = list.get();

    if (!dictionaryCoded) {
        using Blit16 = void (*)(uint16_t*, const SpriteFrame*, const void*, int32_t, const ClipSpanList*, int32_t, int32_t);
        for (Blit16 blit : {&BlitSprite555, &BlitSprite565, &BlitSprite555Mmx, &BlitSprite565Mmx}) {
            Guarded<uint16_t> g;
            blit(g.Origin(), f, t16, kWidth, l, x, y);
            g.Check(shown);
        }
        Guarded<uint8_t> g8;
        BlitSprite8(g8.Origin(), f, t8, a, b, c, kWidth, l, x, y);
        g8.Check(shown);
    } else {
        using Blit16 = void (*)(uint16_t*, const SpriteFrame*, const void*, int32_t, const uint32_t*,
                                const ClipSpanList*, int32_t, int32_t);
        for (Blit16 blit : {&BlitSpriteDict555, &BlitSpriteDict565, &BlitSpriteDictMirror555, &BlitSpriteDictMirror565}) {
            Guarded<uint16_t> g;
            blit(g.Origin(), f, t16, kWidth, dict.data(), l, x, y);
            g.Check(shown);
        }
        Guarded<uint8_t> g8;
        BlitSpriteDict8(g8.Origin(), f, t8, a, b, c, kWidth, dict.data(), l, x, y);
        g8.Check(shown);
        Guarded<uint8_t> m8;
        BlitSpriteDictMirror8(m8.Origin(), f, t8, a, b, c, kWidth, dict.data(), l, x, y);
        m8.Check(shown);
    }
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    std::vector<std::vector<uint8_t>> seeds;
    std::mt19937 rng(5);
    for (int k = 0; k < 8; ++k) {
        const uint32_t rowCount = 1 + rng() % 10, rowWidth = 1 + rng() % 50;
        const Rows rows = RandomRows(rng, rowCount, rowWidth);
        const bool coded = k % 2 == 1;
        std::vector<uint32_t> dict;
        const auto frame = coded ? DictFrame(rows, dict, rng, 0.4, int16_t(k - 4), int16_t(2 - k)) : PlainFrame(rows, int16_t(k), 0);
        if (dict.size() > 255) continue;
        std::vector<uint8_t> in = {uint8_t((coded ? 1 : 0) | (k % 4 >= 2 ? 2 : 0)), uint8_t(rng() % 64), uint8_t(rng() % 32),
                                   uint8_t(dict.size()), uint8_t(rng())};
        for (uint32_t w : dict)
            for (int b = 0; b < 4; ++b) in.push_back(uint8_t(w >> (8 * b)));
        in.insert(in.end(), frame.begin(), frame.end());
        seeds.push_back(in);
    }
    return seeds;
}
