// The "Mmx" members: the plain 16-bit blitters with their runs filled and
// blended eight pixels at a time in SSE2 registers. Each channel is computed
// in its own 16-bit lane with the same sums, shifts and masks as the scalar
// blend, so every pixel is bit for bit what the plain members write. Without
// SSE2 the members are the plain code.
#include "render/sprite_blitters.h"

#include "render/sprite_blit_engine.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace sprite_blit;

namespace {

#if defined(__SSE2__)
struct Sse2Runs16 {
    static void Fill(uint16_t* p, int32_t n, uint16_t s)
    {
        const __m128i v = _mm_set1_epi16(int16_t(s));
        int32_t k = 0;
        for (; k + 8 <= n; k += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + k), v);
        for (; k < n; ++k) p[k] = s;
    }

    template <class Format>
    static void Blend(uint16_t* p, int32_t n, uint32_t code, uint16_t s)
    {
        if (code == 1)
            BlendRun<Format, 1>(p, n, s);
        else if (code == 2)
            BlendRun<Format, 2>(p, n, s);
        else
            BlendRun<Format, 3>(p, n, s);
    }

    template <class Format, int Code>
    static void BlendRun(uint16_t* p, int32_t n, uint16_t s)
    {
        constexpr int kGreenBits = Format::kGreenMask == 0x07E0 ? 0x3F : 0x1F;
        constexpr int kRed = Format::kRedShift;
        constexpr int kShift = Code == 2 ? 1 : 2;
        // The source's channels, weighted once for the whole run.
        const int sw = Code == 3 ? 3 : 1;
        const __m128i sb = _mm_set1_epi16(int16_t(sw * (s & 0x1F)));
        const __m128i sg = _mm_set1_epi16(int16_t(sw * ((s >> 5) & kGreenBits)));
        const __m128i sr = _mm_set1_epi16(int16_t(sw * ((s >> kRed) & 0x1F)));
        const __m128i maskB = _mm_set1_epi16(0x1F);
        const __m128i maskG = _mm_set1_epi16(kGreenBits);
        int32_t k = 0;
        for (; k + 8 <= n; k += 8) {
            __m128i* at = reinterpret_cast<__m128i*>(p + k);
            const __m128i d = _mm_loadu_si128(at);
            __m128i db = _mm_and_si128(d, maskB);
            __m128i dg = _mm_and_si128(_mm_srli_epi16(d, 5), maskG);
            __m128i dr = _mm_and_si128(_mm_srli_epi16(d, kRed), maskB);
            if (Code == 1) {
                db = _mm_add_epi16(db, _mm_add_epi16(db, db));
                dg = _mm_add_epi16(dg, _mm_add_epi16(dg, dg));
                dr = _mm_add_epi16(dr, _mm_add_epi16(dr, dr));
            }
            const __m128i rb = _mm_srli_epi16(_mm_add_epi16(sb, db), kShift);
            const __m128i rg = _mm_srli_epi16(_mm_add_epi16(sg, dg), kShift);
            const __m128i rr = _mm_srli_epi16(_mm_add_epi16(sr, dr), kShift);
            const __m128i out = _mm_or_si128(_mm_or_si128(rb, _mm_slli_epi16(rg, 5)), _mm_slli_epi16(rr, kRed));
            _mm_storeu_si128(at, out);
        }
        for (; k < n; ++k) p[k] = Format::Blend(Code, s, p[k]);
    }
};
using Runs = Sse2Runs16;
#else
using Runs = ScalarRuns16;
#endif

using T555 = Target16<Format555, Runs>;
using T565 = Target16<Format565, Runs>;

}  // namespace

bool SpriteBlittersUseSse2()
{
#if defined(__SSE2__)
    return true;
#else
    return false;
#endif
}

void BlitSprite555Mmx(uint16_t* dst, const SpriteFrame* frame, const void* colourTable, int32_t stride,
                      const ClipSpanList* clip, int32_t x, int32_t y)
{
    Blit<1>(dst, frame, T555(colourTable), PlainReader(frame), stride, ClipWords(clip), x, y);
}

void BlitSprite565Mmx(uint16_t* dst, const SpriteFrame* frame, const void* colourTable, int32_t stride,
                      const ClipSpanList* clip, int32_t x, int32_t y)
{
    Blit<1>(dst, frame, T565(colourTable), PlainReader(frame), stride, ClipWords(clip), x, y);
}
