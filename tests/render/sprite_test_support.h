// Test support for sprite frames: the frame writer's encoders under their
// short names, random frames and lists, a clip span list builder, and
// aligned colour and blend tables for tests, the fuzz targets and the
// benchmarks.
#pragma once

#include "render/clip_span_list.h"
#include "render/sprite_frame.h"
#include "render/sprite_frame_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace sprite_test {

using sprite_writer::Dot;
using sprite_writer::FiveWord;
using sprite_writer::FrameBytes;
using sprite_writer::FrameDictionaryBuilder;
using sprite_writer::Picture;
using sprite_writer::PlainFrame;
using sprite_writer::ReferenceWord;
using sprite_writer::RowColumns;
using sprite_writer::RowEndWord;
using sprite_writer::Rows;
using sprite_writer::RowsWidth;
using sprite_writer::Run;
using sprite_writer::RunsWord;
using sprite_writer::ThreeWord;
using sprite_writer::EncodePicture;

// Dictionary coding into a plain word list (sprite_writer::DictFrame).
inline std::vector<uint8_t> DictFrame(const Rows& rows, std::vector<uint32_t>& dict, std::mt19937& rng,
                                      double share = 0.4, int16_t xOffset = 0, int16_t yOffset = 0,
                                      uint16_t width = 0)
{
    FrameDictionaryBuilder builder(std::move(dict));
    auto frame = sprite_writer::DictFrame(rows, builder, rng, share, xOffset, yOffset, width);
    dict = builder.Words();
    return frame;
}

// A random pixel word of at most `room` columns (none when room < 3 and no
// run fits: an empty two-run word).
inline uint32_t RandomWord(std::mt19937& rng, uint32_t room)
{
    auto colour = [&] { return int(rng() % 64); };
    const int kind = int(rng() % 8);
    if (kind <= 1 && room >= 5) {
        int c[5];
        for (int& v : c) v = (kind == 1 && rng() % 3 == 0) ? 0 : colour();
        return FiveWord(c, kind == 1);
    }
    if (kind == 2 && room >= 3) {
        auto dot = [&] { return Dot{rng() % 4 != 0, int(rng() % 4), colour()}; };
        const Dot a = dot(), b = dot(), c = dot();
        return ThreeWord(a, b, c);
    }
    const uint32_t most = std::min<uint32_t>(room, 63);
    Run a{int(rng() % (most + 1)), rng() % 4 != 0, int(rng() % 4), colour()};
    const uint32_t left = std::min<uint32_t>(room - uint32_t(a.count), 63);
    Run b{int(rng() % (left + 1)), rng() % 4 != 0, int(rng() % 4), colour()};
    if (rng() % 8 == 0) b.count = 0;
    if (rng() % 8 == 0) a.count = 0;
    return RunsWord(a, b);
}

// Random rows no wider than `width`; rows may end early or be empty.
inline Rows RandomRows(std::mt19937& rng, uint32_t height, uint32_t width)
{
    Rows rows(height);
    for (auto& row : rows) {
        const uint32_t target = rng() % 6 == 0 ? uint32_t(rng() % (width + 1)) : width;
        uint32_t used = 0;
        while (used < target && row.size() < 200) {
            const uint32_t w = RandomWord(rng, target - used);
            row.push_back(w);
            used += frame_word::Columns(w);
        }
    }
    return rows;
}

// A sprite-like picture: a blob of bands of colour with some speckle, a
// transparent surround and, when `translucent`, a band of blended pixels.
inline Picture SpritePicture(int size, bool translucent, uint32_t seed)
{
    std::mt19937 rng(seed);
    Picture pic;
    pic.width = pic.height = size;
    pic.pixels.assign(size_t(size) * size_t(size), -1);
    const double r = size / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double dx = (x + 0.5 - r) / r, dy = (y + 0.5 - r) / (r * 0.9);
            if (dx * dx + dy * dy > 1.0) continue;
            if ((x / 7 + y / 5) % 9 == 0) continue;  // holes inside the figure
            int v = 1 + (x / 8 + y / 3) % 40;
            if (rng() % 6 == 0) v = 1 + int(rng() % 63);
            if (translucent && y > size / 2 && y < size / 2 + size / 4) v |= (1 + (x / 11) % 3) << 8;
            pic.pixels[size_t(y) * size_t(size) + size_t(x)] = v;
        }
    return pic;
}

// ---- Clip span lists ----

inline uint32_t RecordHeader(uint32_t type, uint32_t length) { return 0xFFFFu | length << 16 | type << 24; }
inline uint32_t SpanWord(uint32_t start, uint32_t end) { return start | end << 16; }

struct Span {
    int start, end;
};

// Builds a clip span list one screen row after another from `first` down.
class ClipListBuilder {
public:
    explicit ClipListBuilder(int32_t first) { words_.push_back(uint32_t(first)); }
    ClipListBuilder& Whole()
    {
        words_.push_back(RecordHeader(0, 1));
        return *this;
    }
    ClipListBuilder& Hidden()
    {
        words_.push_back(RecordHeader(3, 1));
        return *this;
    }
    ClipListBuilder& Spans(const std::vector<Span>& spans)
    {
        words_.push_back(RecordHeader(spans.size() == 1 ? 1 : 2, uint32_t(spans.size() + 1)));
        for (const Span& s : spans) words_.push_back(SpanWord(uint32_t(s.start), uint32_t(s.end)));
        return *this;
    }
    // The end record, written twice as the list builders do.
    std::vector<uint32_t> Done()
    {
        words_.push_back(RecordHeader(4, 0));
        words_.push_back(RecordHeader(4, 0));
        return words_;
    }

private:
    std::vector<uint32_t> words_;
};

// The list of the given 32-bit words in a ClipSpanList.
inline std::unique_ptr<ClipSpanList> AsClipList(const std::vector<uint32_t>& words)
{
    auto list = std::make_unique<ClipSpanList>();
    std::memcpy(list->words, words.data(), std::min(sizeof list->words, words.size() * 4));
    return list;
}

// Rows 0..height-1, each one span 0..width: the whole-screen list.
inline std::vector<uint32_t> ScreenList(int width, int height)
{
    ClipListBuilder b(0);
    for (int r = 0; r < height; ++r) b.Spans({{0, width}});
    return b.Done();
}

// Rows from..to-1 of random records whose spans lie inside 0..width.
inline std::vector<uint32_t> RandomList(std::mt19937& rng, int from, int to, int width, bool wholeRows = true)
{
    ClipListBuilder b(from);
    for (int r = from; r < to; ++r) {
        const int kind = int(rng() % (wholeRows ? 4 : 3));
        if (kind == 3) {
            b.Whole();
        } else if (kind == 2) {
            b.Hidden();
        } else {
            std::vector<Span> spans;
            int at = int(rng() % 8);
            const int count = kind == 0 ? 1 : 2 + int(rng() % 5);
            for (int k = 0; k < count && at < width; ++k) {
                const int end = std::min(width, at + 1 + int(rng() % 40));
                spans.push_back({at, end});
                at = end + int(rng() % 10);
            }
            if (spans.empty())
                b.Hidden();
            else
                b.Spans(spans);
        }
    }
    return b.Done();
}

// Which pixels of a width x height buffer (stride = width) the list shows.
inline std::vector<bool> VisibleMask(const std::vector<uint32_t>& list, int width, int height)
{
    std::vector<bool> mask(size_t(width) * size_t(height), false);
    size_t at = 1;
    for (int64_t row = int32_t(list[0]);; ++row) {
        const uint32_t h = list[at];
        const uint32_t type = h >> 24, len = (h >> 16) & 0xFF;
        if (type >= 4 || len == 0) break;
        if (row >= 0 && row < height) {
            auto show = [&](int s, int e) {
                for (int c = std::max(s, 0); c < std::min(e, width); ++c) mask[size_t(row) * size_t(width) + size_t(c)] = true;
            };
            if (type == 0) show(0, width);
            if (type == 1 || type == 2)
                for (uint32_t k = 1; k < len; ++k) show(int(list[at + k] & 0xFFFF), int(list[at + k] >> 16));
        }
        at += len;
    }
    return mask;
}

// ---- Tables ----

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// A block of `bytes` bytes starting on an `align` boundary.
template <class T>
std::unique_ptr<T[], FreeDeleter> AlignedBlock(size_t count, size_t align)
{
    const size_t bytes = (count * sizeof(T) + align - 1) / align * align;
    return std::unique_ptr<T[], FreeDeleter>(static_cast<T*>(std::aligned_alloc(align, bytes)));
}

// A 16-bit colour table: entry c and c + 64 hold colours[c].
inline std::unique_ptr<uint16_t[], FreeDeleter> Table16(const uint16_t (&colours)[64])
{
    auto t = AlignedBlock<uint16_t>(128, 256);
    for (int c = 0; c < 128; ++c) t[c] = colours[c & 63];
    return t;
}

// An 8-bit colour table: entries c, c + 64, c + 128 and c + 192 hold colours[c].
inline std::unique_ptr<uint8_t[], FreeDeleter> Table8(const uint8_t (&colours)[64])
{
    auto t = AlignedBlock<uint8_t>(256, 256);
    for (int c = 0; c < 256; ++c) t[c] = colours[c & 63];
    return t;
}

// A blend table whose entry d x 256 + s is f(d, s).
template <class F>
std::unique_ptr<uint8_t[], FreeDeleter> BlendTable(F f)
{
    auto t = AlignedBlock<uint8_t>(65536, 65536);
    for (int d = 0; d < 256; ++d)
        for (int s = 0; s < 256; ++s) t[d * 256 + s] = uint8_t(f(d, s));
    return t;
}

}  // namespace sprite_test
