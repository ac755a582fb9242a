// Test support for sprite frames: the game itself never encodes frames (they
// come ready-made in sprite files), so tests, the fuzz target and the
// benchmarks build theirs here: word encoders, a frame builder, a dictionary
// coder, a clip span list builder, random frames and lists, and aligned
// colour and blend tables.
#pragma once

#include "render/clip_span_list.h"
#include "render/sprite_frame.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace sprite_test {

// ---- Command words (plain layout) ----

inline uint32_t FiveWord(const int (&c)[5], bool transparent = false)
{
    uint32_t w = transparent ? 1u : 0u;
    for (int k = 0; k < 5; ++k) w |= uint32_t(c[k] & 0x3F) << (2 + 6 * k);
    return w;
}

struct Run {
    int count = 0;
    bool coloured = false;
    int blend = 0;
    int colour = 0;
};

inline uint32_t RunsWord(Run a, Run b)
{
    auto part = [](Run r) {
        return uint32_t(r.count & 0x3F) | uint32_t(r.coloured) << 6 | uint32_t(r.blend & 3) << 7 |
               uint32_t(r.colour & 0x3F) << 9;
    };
    return 3u | part(a) << 2 | part(b) << 17;
}

struct Dot {
    bool present = false;
    int blend = 0;
    int colour = 0;
};

inline uint32_t ThreeWord(Dot a, Dot b, Dot c)
{
    uint32_t w = frame_word::kThreePixels;
    const Dot d[3] = {a, b, c};
    for (int k = 0; k < 3; ++k)
        w |= uint32_t(d[k].present) << (3 + 9 * k) | uint32_t(d[k].blend & 3) << (4 + 9 * k) |
             uint32_t(d[k].colour & 0x3F) << (6 + 9 * k);
    return w;
}

inline uint32_t RowEndWord(bool endOfFrame, uint32_t nextRowLength)
{
    return frame_word::kRowEnd | (endOfFrame ? frame_word::kEndOfFrame : 0u) |
           (nextRowLength & 0xFFF) << frame_word::kNextRowShift;
}

inline uint32_t ReferenceWord(uint32_t index) { return index << frame_word::kReferenceShift | frame_word::kReference; }

// ---- Frames ----

// A frame's picture as rows of plain pixel words (row ends left out).
using Rows = std::vector<std::vector<uint32_t>>;

inline std::vector<uint8_t> FrameBytes(int16_t xOffset, int16_t yOffset, uint16_t height, uint16_t width,
                                       const std::vector<uint32_t>& words)
{
    std::vector<uint8_t> b;
    auto u16 = [&](uint16_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    u16(uint16_t(xOffset));
    u16(uint16_t(yOffset));
    u16(height);
    u16(width);
    for (uint32_t w : words)
        for (int k = 0; k < 4; ++k) b.push_back(uint8_t(w >> (8 * k)));
    return b;
}

inline uint32_t RowColumns(const std::vector<uint32_t>& row)
{
    uint32_t n = 0;
    for (uint32_t w : row) n += frame_word::Columns(w);
    return n;
}

inline uint16_t RowsWidth(const Rows& rows)
{
    uint32_t width = 1;
    for (const auto& r : rows) width = std::max(width, RowColumns(r));
    return uint16_t(width);
}

// A valid plain-stream frame of the rows: row ends with the next row's length
// and the end-of-frame bit on the last. Width 0 takes the widest row.
inline std::vector<uint8_t> PlainFrame(const Rows& rows, int16_t xOffset = 0, int16_t yOffset = 0, uint16_t width = 0)
{
    std::vector<uint32_t> words;
    for (size_t r = 0; r < rows.size(); ++r) {
        words.insert(words.end(), rows[r].begin(), rows[r].end());
        const bool last = r + 1 == rows.size();
        words.push_back(RowEndWord(last, last ? 0 : uint32_t(rows[r + 1].size() + 1)));
    }
    return FrameBytes(xOffset, yOffset, uint16_t(rows.size()), width ? width : RowsWidth(rows), words);
}

// Dictionary coding of the same rows. Random runs of consecutive words
// (a row end among them at most once) become one reference: a pair, a chain
// of pairs through their second words, or a pair reached through the first
// word of another pair (whose second word is never read). Pairs already in
// the dictionary, at any index, are shared. `share` is the chance that a word
// starts such a group.
inline std::vector<uint8_t> DictFrame(const Rows& rows, std::vector<uint32_t>& dict, std::mt19937& rng,
                                      double share = 0.4, int16_t xOffset = 0, int16_t yOffset = 0,
                                      uint16_t width = 0)
{
    using frame_word::PlainToDict;
    struct Item {
        uint32_t word;
        size_t row;
        bool rowEnd;
    };
    std::vector<Item> seq;
    for (size_t r = 0; r < rows.size(); ++r) {
        for (uint32_t w : rows[r]) seq.push_back({PlainToDict(w), r, false});
        seq.push_back({0, r, true});
    }
    // Groups: [start, start + length) with a shape.
    struct Group {
        size_t start, length;
        int shape;  // 0 pair, 1 chain, 2 through a first word
    };
    std::vector<Group> groups;
    std::uniform_real_distribution<double> chance(0, 1);
    for (size_t j = 0; j < seq.size();) {
        if (chance(rng) < share) {
            const int shape = int(rng() % 3);
            size_t length = shape == 1 ? 3 + rng() % 3 : 2;
            length = std::min(length, seq.size() - j);
            int ends = 0;
            size_t fit = 0;
            for (; fit < length; ++fit) {
                if (seq[j + fit].rowEnd && ++ends > 1) break;
            }
            if (fit >= 2) {
                groups.push_back({j, fit, fit == 2 && shape == 1 ? 0 : shape});
                j += fit;
                continue;
            }
        }
        groups.push_back({j, 1, -1});
        ++j;
    }
    // Stream words per row: each group is one stream word of the row of its
    // first word.
    std::vector<uint32_t> streamWords(rows.size(), 0);
    for (const Group& g : groups) ++streamWords[seq[g.start].row];
    for (Item& it : seq) {
        if (!it.rowEnd) continue;
        const bool last = it.row + 1 == rows.size();
        it.word = PlainToDict(RowEndWord(last, last ? 0 : streamWords[it.row + 1]));
    }
    auto addPair = [&](uint32_t a, uint32_t b) -> uint32_t {
        for (size_t i = 0; i + 1 < dict.size(); ++i)
            if (dict[i] == a && dict[i + 1] == b) return uint32_t(i);
        dict.push_back(a);
        dict.push_back(b);
        return uint32_t(dict.size() - 2);
    };
    std::vector<uint32_t> words;
    for (const Group& g : groups) {
        const uint32_t* w = nullptr;
        std::vector<uint32_t> part;
        for (size_t k = 0; k < g.length; ++k) part.push_back(seq[g.start + k].word);
        w = part.data();
        if (g.shape < 0) {
            words.push_back(w[0]);
        } else if (g.shape == 0) {
            words.push_back(ReferenceWord(addPair(w[0], w[1])));
        } else if (g.shape == 1) {
            uint32_t inner = addPair(w[g.length - 2], w[g.length - 1]);
            for (size_t m = g.length - 2; m-- > 0;) inner = addPair(w[m], ReferenceWord(inner));
            words.push_back(ReferenceWord(inner));
        } else {
            const uint32_t inner = addPair(w[0], w[1]);
            const uint32_t unread = FiveWord({int(rng() % 64), 1, 2, 3, 4});
            words.push_back(ReferenceWord(addPair(ReferenceWord(inner), unread)));
        }
    }
    return FrameBytes(xOffset, yOffset, uint16_t(rows.size()), width ? width : RowsWidth(rows), words);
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

// A picture to encode: per pixel -1 for transparent, else colour (0..63)
// plus 256 x blend code.
struct Picture {
    int width = 0, height = 0;
    std::vector<int> pixels;
    int At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Encodes a picture as rows of plain words the way an art tool would: long
// runs of one colour and blend (and transparent gaps) as run halves paired
// into two-run words, stretches of short runs as five-pixel words (with
// transparency where a gap falls inside them), and what is left as
// three-pixel words. Trailing transparent pixels end the row early.
inline Rows EncodePicture(const Picture& pic)
{
    Rows rows(size_t(pic.height));
    for (int y = 0; y < pic.height; ++y) {
        int end = pic.width;
        while (end > 0 && pic.At(end - 1, y) < 0) --end;
        auto runAt = [&](int x) {
            int n = 1;
            while (x + n < end && n < 63 && pic.At(x + n, y) == pic.At(x, y)) ++n;
            return n;
        };
        std::vector<uint32_t>& row = rows[size_t(y)];
        bool halfPending = false;
        Run pending;
        auto half = [&](Run r) {
            if (!halfPending) {
                pending = r;
                halfPending = true;
            } else {
                row.push_back(RunsWord(pending, r));
                halfPending = false;
            }
        };
        auto flush = [&] {
            if (halfPending) row.push_back(RunsWord(pending, {}));
            halfPending = false;
        };
        for (int x = 0; x < end;) {
            const int n = runAt(x);
            if (n >= 4 || pic.At(x, y) < 0) {
                const int v = pic.At(x, y);
                half(v < 0 ? Run{n, false, 0, 0} : Run{n, true, v >> 8, v & 63});
                x += n;
                continue;
            }
            // Five pixels of short runs: opaque, or with gaps but no colour 0.
            bool fits = x + 5 <= end, opaque = true, zeroColour = false, blended = false;
            for (int k = 0; fits && k < 5; ++k) {
                const int v = pic.At(x + k, y);
                if (v < 0) opaque = false;
                else if ((v >> 8) != 0) blended = true;
                else if ((v & 63) == 0) zeroColour = true;
            }
            if (fits && !blended && (opaque || !zeroColour)) {
                flush();
                int c[5];
                for (int k = 0; k < 5; ++k) c[k] = std::max(pic.At(x + k, y), 0) & 63;
                row.push_back(FiveWord(c, !opaque));
                x += 5;
                continue;
            }
            if (x + 3 > end) {  // the row's last pixels
                const int v = pic.At(x, y);
                half(Run{n, true, v >> 8, v & 63});
                x += n;
                continue;
            }
            flush();
            Dot d[3];
            for (int k = 0; k < 3; ++k) {
                const int v = pic.At(x + k, y);
                if (v >= 0) d[k] = Dot{true, v >> 8, v & 63};
            }
            row.push_back(ThreeWord(d[0], d[1], d[2]));
            x += 3;
        }
        flush();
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
