// The one decoding engine behind every sprite blitter. A member is the engine
// built with a target (pixel size, colour look-up and blends), a word reader
// (plain stream, or dictionary-coded through the pending pair) and a direction
// (left to right, or mirrored about the draw position).
//
// Internal to the blitters: include it only from their sources.
#pragma once

#include "render/clip_span_list.h"
#include "render/sprite_frame.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace sprite_blit {

using namespace frame_word;

// Scalar run operations for 16-bit pixels. Format::Blend gives one pixel.
struct ScalarRuns16 {
    static void Fill(uint16_t* p, int32_t n, uint16_t s)
    {
        for (int32_t k = 0; k < n; ++k) p[k] = s;
    }
    template <class Format>
    static void Blend(uint16_t* p, int32_t n, uint32_t code, uint16_t s)
    {
        for (int32_t k = 0; k < n; ++k) p[k] = Format::Blend(code, s, p[k]);
    }
};

// A 16-bit pixel format by its green and red masks (blue is always 0x001F).
template <uint32_t GreenMask, uint32_t RedMask>
struct Format16 {
    static constexpr uint32_t kGreenMask = GreenMask;
    static constexpr uint32_t kRedMask = RedMask;
    static constexpr int kRedShift = RedMask == 0xF800 ? 11 : 10;
    // Green moves to the upper half, red and blue stay: every channel gets
    // enough room above it that 4 x channel never reaches the next one.
    static constexpr uint32_t kSpread = (GreenMask << 16) | RedMask | 0x001F;

    // Source s over destination d per channel, rounded down: code 1 a quarter
    // of s, 2 half and half, 3 three quarters of s.
    static uint16_t Blend(uint32_t code, uint32_t s, uint32_t d)
    {
        const uint32_t S = (s | (s << 16)) & kSpread;
        const uint32_t D = (d | (d << 16)) & kSpread;
        uint32_t r;
        if (code == 2)
            r = (S + D) >> 1;
        else if (code == 1)
            r = (S + 3 * D) >> 2;
        else
            r = (3 * S + D) >> 2;
        r &= kSpread;
        return uint16_t(r | (r >> 16));
    }
};

using Format555 = Format16<0x03E0, 0x7C00>;
using Format565 = Format16<0x07E0, 0xF800>;

// 16-bit target: 128 table entries in a 256-byte block; a colour field is
// taken with the bit above it (the upper half repeats the lower).
template <class Format, class Runs>
struct Target16 {
    using Pixel = uint16_t;
    const uint16_t* table;

    explicit Target16(const void* colourTable)
        : table(reinterpret_cast<const uint16_t*>(reinterpret_cast<uintptr_t>(colourTable) & ~uintptr_t(0xFF)))
    {
    }
    Pixel Colour(uint32_t w, int lowBit) const { return table[(w >> lowBit) & 0x7F]; }
    void Put(Pixel* p, uint32_t code, Pixel s) const { *p = code == 0 ? s : Format::Blend(code, s, *p); }
    void Fill(Pixel* p, int32_t n, Pixel s) const { Runs::Fill(p, n, s); }
    void BlendRun(Pixel* p, int32_t n, uint32_t code, Pixel s) const { Runs::template Blend<Format>(p, n, code, s); }
};

// 8-bit target: 256 one-byte entries in a 256-byte block (the 64 colours four
// times); blends are looked up at d x 256 + s in the 25, 50 and 75 % tables.
struct Target8 {
    using Pixel = uint8_t;
    const uint8_t* table;
    const uint8_t* blend[3];

    Target8(const void* colourTable, const void* tr25, const void* tr50, const void* tr75)
        : table(Align(colourTable, 0xFF)), blend{Align(tr25, 0xFFFF), Align(tr50, 0xFFFF), Align(tr75, 0xFFFF)}
    {
    }
    static const uint8_t* Align(const void* p, uintptr_t low)
    {
        return reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(p) & ~low);
    }
    Pixel Colour(uint32_t w, int lowBit) const { return table[(w >> lowBit) & 0xFF]; }
    void Put(Pixel* p, uint32_t code, Pixel s) const { *p = code == 0 ? s : blend[code - 1][(uint32_t(*p) << 8) | s]; }
    void Fill(Pixel* p, int32_t n, Pixel s) const { std::memset(p, s, size_t(n)); }
    void BlendRun(Pixel* p, int32_t n, uint32_t code, Pixel s) const
    {
        const uint8_t* b = blend[code - 1];
        for (int32_t k = 0; k < n; ++k) p[k] = b[(uint32_t(p[k]) << 8) | s];
    }
};

// Reads the plain stream word by word.
struct PlainReader {
    const uint8_t* p;

    explicit PlainReader(const SpriteFrame* frame) : p(FrameWordBytes(frame)) {}
    uint32_t Next()
    {
        const uint32_t w = LoadFrameWord(p);
        p += 4;
        return w;
    }
    void Jump(uint32_t words) { p += size_t(words) * 4; }
};

// Reads the dictionary-coded stream through the pending pair and hands out
// every word in the plain layout; references are resolved wherever a word is
// read, so drawing, passing over and skipping all stay in step.
struct DictReader {
    const uint8_t* p;
    const uint32_t* dict;
    uint32_t first = 0, second = 0;
    int pending = 0;  // 2 both words, 1 the second word, 0 none

    DictReader(const SpriteFrame* frame, const uint32_t* dictionary) : p(FrameWordBytes(frame)), dict(dictionary) {}
    uint32_t Next()
    {
        for (;;) {
            uint32_t w;
            if (pending == 0) {
                w = LoadFrameWord(p);
                p += 4;
            } else if (pending == 2) {
                w = first;
                pending = 1;
            } else {
                w = second;
                pending = 0;
            }
            if ((w & 3) != 2) return w;
            if ((w & 4) != 0) return DictToPlain(w);
            const uint32_t* pair = dict + (w >> kReferenceShift);
            first = pair[0];
            second = pair[1];
            pending = 2;
        }
    }
    // Moves the stream on; words still pending are read first.
    void Jump(uint32_t words) { p += size_t(words) * 4; }
};

// Visible columns of one row turned into ascending intervals of pixel index
// within the frame row (pixel i lies at column X0 + Dir x i).
template <int Dir>
struct Intervals {
    const uint8_t* span;
    int32_t left;
    int64_t x0;

    // `spans` points at `count` span words.
    Intervals(const uint8_t* spans, int32_t count, int64_t X0)
        : span(Dir > 0 ? spans : spans + 4 * (count - 1)), left(count), x0(X0)
    {
    }
    static int32_t Clamp(int64_t v) { return int32_t(std::clamp<int64_t>(v, -(int64_t(1) << 30), int64_t(1) << 30)); }
    // The next interval that is not empty and not wholly left of pixel 0.
    bool Next(int32_t& lo, int32_t& hi)
    {
        while (left > 0) {
            const uint32_t w = LoadFrameWord(span);
            span += 4 * Dir;
            --left;
            const int64_t s = w & 0xFFFF, e = w >> 16;
            const int64_t a = Dir > 0 ? s - x0 : x0 - e + 1;
            const int64_t b = Dir > 0 ? e - x0 : x0 - s + 1;
            if (a < b && b > 0) {
                lo = Clamp(a);
                hi = Clamp(b);
                return true;
            }
        }
        return false;
    }
};

// A clip span list read as 32-bit little-endian words.
struct ClipWords {
    const uint8_t* bytes;

    explicit ClipWords(const ClipSpanList* list) : bytes(reinterpret_cast<const uint8_t*>(list->words)) {}
    explicit ClipWords(const uint8_t* at) : bytes(at) {}
    uint32_t operator[](size_t k) const { return LoadFrameWord(bytes + 4 * k); }
    ClipWords operator+(size_t k) const { return ClipWords(bytes + 4 * k); }
};

#define SPRITE_BLIT_INLINE inline __attribute__((always_inline))

template <int Dir, class Target, class Reader>
class Engine {
public:
    using Pixel = typename Target::Pixel;

    Engine(const Target& t, const Reader& rd) : t_(t), rd_(rd) {}

    void Draw(Pixel* dst, const SpriteFrame* frame, int32_t stride, ClipWords clip, int32_t x, int32_t y)
    {
        const SpriteFrameHeader h = ReadFrameHeader(frame);
        width_ = h.width;
        x0_ = Dir > 0 ? int64_t(x) + h.xOffset : int64_t(x) - h.xOffset;
        const int64_t y0 = int64_t(y) + h.yOffset;
        const int64_t first = int32_t(clip[0]);
        if (first > y0 + h.height) return;

        ClipWords rec = clip + 1;
        int64_t row = y0;
        if (first > y0) {
            // Rows above the list: the first word by word, the rest by their
            // next-row lengths.
            for (int64_t toSkip = first - y0;;) {
                const uint32_t w = rd_.Next();
                if (!IsRowEnd(w)) continue;
                if (IsEndOfFrame(w)) return;
                if (--toSkip == 0) break;
                const uint32_t n = NextRowLength(w);
                if (n == 0) return;
                rd_.Jump(n - 1);
            }
            row = first;
        } else {
            // Walk the records by their lengths to row y0. Records of one
            // length in a row are counted with loads that do not wait for
            // each other: the k-th lies k lengths on as long as all before
            // it had that length, so this lands where the walk lands.
            for (int64_t k = y0 - first; k > 0;) {
                const uint32_t len = (rec[0] >> 16) & 0xFF;
                if (len == 0) return;
                auto lengthAt = [&](int64_t n) { return (rec[size_t(n) * len] >> 16) & 0xFF; };
                int64_t same = 1;
                while (same + 4 <= k && ((lengthAt(same) ^ len) | (lengthAt(same + 1) ^ len) |
                                         (lengthAt(same + 2) ^ len) | (lengthAt(same + 3) ^ len)) == 0)
                    same += 4;
                while (same < k && lengthAt(same) == len) ++same;
                rec = rec + size_t(same) * len;
                k -= same;
            }
        }

        // A whole-row record is the span from 0 to the buffer width, so no
        // frame row reaches outside the buffer's rows.
        const uint32_t wholeEnd = uint32_t(std::clamp<int64_t>(stride, 0, 0xFFFF));
        const uint8_t whole[4] = {0, 0, uint8_t(wholeEnd), uint8_t(wholeEnd >> 8)};
        for (;; ++row) {
            const uint32_t hdr = rec[0];
            const uint32_t type = hdr >> 24, len = (hdr >> 16) & 0xFF;
            if (type >= 4 || len == 0) return;
            Pixel* line = dst + row * int64_t(stride);
            uint32_t end;
            if (type == 3)
                end = PassRow();
            else if (type == 0)
                end = DrawRow(line, whole, 1);
            else
                end = DrawRow(line, (rec + 1).bytes, int32_t(len) - 1);
            if (IsEndOfFrame(end)) return;
            rec = rec + len;
        }
    }

private:
    uint32_t PassRow()
    {
        Reader rd = rd_;
        for (;;) {
            const uint32_t w = rd.Next();
            if (IsRowEnd(w)) {
                rd_ = rd;
                return w;
            }
        }
    }

    // Draws one frame row where the record shows the columns of `spans`.
    uint32_t DrawRow(Pixel* line, const uint8_t* spans, int32_t count)
    {
        Intervals<Dir> iv(spans, count, x0_);
        const int32_t width = int32_t(width_);
        int32_t lo, hi;
        if (!iv.Next(lo, hi) || lo >= width) return PassRow();
        if (lo <= 0 && hi >= width) return DrawUnclipped(line);

        // Locals, so that pixel stores cannot make the compiler reload them.
        Reader rd = rd_;
        const Target t = t_;
        Pixel* const origin = line + x0_;  // pixel 0 of the frame row
        int32_t i = 0;
        for (;;) {
            const uint32_t w = rd.Next();
            if (IsRowEnd(w)) {
                rd_ = rd;
                return w;
            }
            const int32_t end = i + int32_t(Columns(w));
            if (end <= lo) {
                i = end;
                continue;
            }
            if (i >= lo && end <= hi) {
                DrawWhole(t, origin, i, w);
            } else {
                // The word straddles an interval edge: draw its pixels inside
                // each interval it meets.
                bool more = true;
                for (;;) {
                    const int32_t a = std::max(i, lo), b = std::min(end, hi);
                    if (a < b) DrawPart(t, origin, i, w, a - i, b - i);
                    if (hi > end) break;
                    if (!iv.Next(lo, hi) || lo >= width) {
                        more = false;
                        break;
                    }
                    if (lo >= end) break;
                }
                if (!more) {
                    rd_ = rd;
                    return PassRow();
                }
            }
            i = end;
            if (i >= hi && (!iv.Next(lo, hi) || lo >= width)) {
                rd_ = rd;
                return PassRow();
            }
            if (i >= lo && hi >= width) {
                // The rest of the row lies in this interval.
                const uint32_t rowEnd = LayUnclipped(rd, t, origin + Dir * i);
                rd_ = rd;
                return rowEnd;
            }
        }
    }

    uint32_t DrawUnclipped(Pixel* line)
    {
        Reader rd = rd_;
        const uint32_t rowEnd = LayUnclipped(rd, t_, line + x0_);
        rd_ = rd;
        return rowEnd;
    }

    // Lays the rest of a row from pixel p on with no clip test; returns the
    // row end.
    static SPRITE_BLIT_INLINE uint32_t LayUnclipped(Reader& rd, const Target t, Pixel* p)
    {
        for (;;) {
            const uint32_t w = rd.Next();
            if ((w & 3) == 0) {
                // The most common word first: five opaque pixels.
                p[0] = t.Colour(w, 2);
                p[Dir] = t.Colour(w, 8);
                p[2 * Dir] = t.Colour(w, 14);
                p[3 * Dir] = t.Colour(w, 20);
                p[4 * Dir] = t.Colour(w, 26);
                p += 5 * Dir;
                continue;
            }
            if (IsRowEnd(w)) return w;
            p += Dir * DrawWhole(t, p, 0, w);
        }
    }

    // Draws pixels [0, n) of a run placed at pixel i of the row at `origin`
    // (half `shift` 2 is run A, 17 run B).
    static SPRITE_BLIT_INLINE void Run(const Target& t, Pixel* origin, int32_t i, int32_t n, uint32_t w, int shift)
    {
        if (n <= 0 || ((w >> (shift + 6)) & 1) == 0) return;
        const uint32_t code = (w >> (shift + 7)) & 3;
        const Pixel s = t.Colour(w, shift + 9);
        Pixel* at = origin + Dir * (Dir > 0 ? i : i + n - 1);  // the lowest address of the run
        if (code == 0)
            t.Fill(at, n, s);
        else
            t.BlendRun(at, n, code, s);
    }

    // Draws every pixel of a pixel word placed at pixel i; returns its columns.
    static SPRITE_BLIT_INLINE int32_t DrawWhole(const Target& t, Pixel* origin, int32_t i, uint32_t w)
    {
        Pixel* p = origin + Dir * i;
        switch (w & 3) {
        case 0:
            p[0] = t.Colour(w, 2);
            p[Dir] = t.Colour(w, 8);
            p[2 * Dir] = t.Colour(w, 14);
            p[3 * Dir] = t.Colour(w, 20);
            p[4 * Dir] = t.Colour(w, 26);
            return 5;
        case 1:
            for (int k = 0; k < 5; ++k)
                if (((w >> (2 + 6 * k)) & 0x3F) != 0) p[k * Dir] = t.Colour(w, 2 + 6 * k);
            return 5;
        case 2:
            for (int k = 0; k < 3; ++k)
                if (((w >> (3 + 9 * k)) & 1) != 0) t.Put(p + k * Dir, (w >> (4 + 9 * k)) & 3, t.Colour(w, 6 + 9 * k));
            return 3;
        default: {
            const int32_t a = (w >> 2) & 0x3F, b = (w >> 17) & 0x3F;
            Run(t, origin, i, a, w, 2);
            Run(t, origin, i + a, b, w, 17);
            return a + b;
        }
        }
    }

    // Draws the pixels [from, to) of a pixel word placed at pixel i.
    static void DrawPart(const Target& t, Pixel* origin, int32_t i, uint32_t w, int32_t from, int32_t to)
    {
        Pixel* p = origin + Dir * i;
        switch (w & 3) {
        case 0:
            for (int32_t k = from; k < to; ++k) p[k * Dir] = t.Colour(w, 2 + 6 * k);
            break;
        case 1:
            for (int32_t k = from; k < to; ++k)
                if (((w >> (2 + 6 * k)) & 0x3F) != 0) p[k * Dir] = t.Colour(w, 2 + 6 * k);
            break;
        case 2:
            for (int32_t k = from; k < to; ++k)
                if (((w >> (3 + 9 * k)) & 1) != 0) t.Put(p + k * Dir, (w >> (4 + 9 * k)) & 3, t.Colour(w, 6 + 9 * k));
            break;
        default: {
            const int32_t a = (w >> 2) & 0x3F, b = (w >> 17) & 0x3F;
            const int32_t a0 = std::max(from, 0), a1 = std::min(to, a);
            Run(t, origin, i + a0, a1 - a0, w, 2);
            const int32_t b0 = std::max(from, a), b1 = std::min(to, a + b);
            Run(t, origin, i + b0, b1 - b0, w, 17);
            break;
        }
        }
    }

    const Target t_;
    Reader rd_;
    int64_t x0_ = 0;
    uint32_t width_ = 0;
};

template <int Dir, class Target, class Reader>
inline void Blit(typename Target::Pixel* dst, const SpriteFrame* frame, const Target& t, Reader rd, int32_t stride,
                 ClipWords clip, int32_t x, int32_t y)
{
    Engine<Dir, Target, Reader>(t, rd).Draw(dst, frame, stride, clip, x, y);
}

}  // namespace sprite_blit
