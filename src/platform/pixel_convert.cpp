/*
 * Picks a conversion by pixel format: a palette lookup for 8-bit pixels, or a template on the
 * green width for 16-bit ones. With SSE2 the 16-bit path handles blocks of eight and leaves the
 * rest to the scalar loop, so both must give identical results.
 */
#include "platform/pixel_convert.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

#if defined(__SSE2__)
// Eight 16-bit pixels widened channel by channel in 16-bit lanes; the
// result's green-blue halves and red halves are then interleaved into
// 0x00RRGGBB words. GreenBits is 6 for 5-6-5 and 5 for 5-5-5.
template <int GreenBits>
inline void Widen8(__m128i p, uint32_t* out)
{
    const __m128i five = _mm_set1_epi16(31);
    const __m128i greenMask = _mm_set1_epi16((1 << GreenBits) - 1);
    // The mask matters for 5-5-5, where bit 15 is unused and would otherwise leak into red.
    const __m128i r = _mm_and_si128(_mm_srli_epi16(p, 5 + GreenBits), five);
    const __m128i g = _mm_and_si128(_mm_srli_epi16(p, 5), greenMask);
    const __m128i b = _mm_and_si128(p, five);
    // Red 16 becomes 128 | 4 = 132, and 31 becomes 248 | 7 = 255.
    const __m128i r8 = _mm_or_si128(_mm_slli_epi16(r, 3), _mm_srli_epi16(r, 2));
    const __m128i g8 = GreenBits == 6 ? _mm_or_si128(_mm_slli_epi16(g, 2), _mm_srli_epi16(g, 4))
                                      : _mm_or_si128(_mm_slli_epi16(g, 3), _mm_srli_epi16(g, 2));
    const __m128i b8 = _mm_or_si128(_mm_slli_epi16(b, 3), _mm_srli_epi16(b, 2));
    const __m128i gb = _mm_or_si128(_mm_slli_epi16(g8, 8), b8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(gb, r8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_unpackhi_epi16(gb, r8));
}
#endif

template <int GreenBits>
void Convert16(const uint8_t* pixels, int32_t count, uint32_t* out)
{
    int32_t i = 0;
#if defined(__SSE2__)
    // For 19 pixels this runs twice and leaves 3 to the loop below. The loads and stores accept
    // unaligned addresses.
    for (; i + 8 <= count; i += 8)
        Widen8<GreenBits>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + size_t(i) * 2)), out + i);
#endif
    for (; i < count; ++i) {
        uint16_t p;
        // Copied bytewise because `pixels` need not be aligned for 16-bit reads.
        std::memcpy(&p, pixels + size_t(i) * 2, 2);
        out[i] = GreenBits == 6 ? Rgb32From565(p) : Rgb32From555(p);
    }
}

}  // namespace

void ConvertToRgb32(PixelFormat format, const uint8_t* pixels, int32_t count, const uint32_t* palette,
                    uint32_t* out)
{
    if (pixels == nullptr || out == nullptr || count <= 0) return;
    switch (format) {
    case PixelFormat::Indexed8:
        // Without a palette the indices have no colours, so the output is black.
        if (palette == nullptr) {
            std::memset(out, 0, size_t(count) * 4);
            return;
        }
        for (int32_t i = 0; i < count; ++i) out[i] = palette[pixels[i]];
        return;
    case PixelFormat::Rgb565:
        Convert16<6>(pixels, count, out);
        return;
    case PixelFormat::Rgb555:
        Convert16<5>(pixels, count, out);
        return;
    }
}

}  // namespace platform
