// Writing sprite frames, for the tools that make art and for tests: the game
// itself only reads frames (they come ready-made in sprite files). Word
// encoders of the plain layout, a frame builder, a coder of pictures into
// rows of words, and a dictionary coder that shares word pairs between all
// the frames it codes.
#pragma once

#include "render/sprite_frame.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <utility>
#include <vector>

namespace sprite_writer {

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

// The shared frame dictionary being written: a list of words in which every
// pair of neighbouring words (at any index) can be named by a reference.
class FrameDictionaryBuilder {
public:
    explicit FrameDictionaryBuilder(std::vector<uint32_t> words = {}) : words_(std::move(words))
    {
        for (size_t i = 0; i + 1 < words_.size(); ++i) index_.emplace(Key(words_[i], words_[i + 1]), uint32_t(i));
    }
    // The first index at which the pair (a, b) stands, appended when absent.
    uint32_t AddPair(uint32_t a, uint32_t b)
    {
        if (auto it = index_.find(Key(a, b)); it != index_.end()) return it->second;
        if (!words_.empty()) index_.emplace(Key(words_.back(), a), uint32_t(words_.size() - 1));
        words_.push_back(a);
        words_.push_back(b);
        const uint32_t at = uint32_t(words_.size() - 2);
        index_.emplace(Key(a, b), at);
        return at;
    }
    const std::vector<uint32_t>& Words() const { return words_; }

private:
    static uint64_t Key(uint32_t a, uint32_t b) { return uint64_t(a) << 32 | b; }
    std::vector<uint32_t> words_;
    std::map<uint64_t, uint32_t> index_;
};

// Dictionary coding of the same rows. Random runs of consecutive words
// (a row end among them at most once) become one reference: a pair, a chain
// of pairs through their second words, or a pair reached through the first
// word of another pair (whose second word is never read). Pairs already in
// the dictionary, at any index, are shared. `share` is the chance that a word
// starts such a group.
inline std::vector<uint8_t> DictFrame(const Rows& rows, FrameDictionaryBuilder& dict, std::mt19937& rng,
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
    auto addPair = [&](uint32_t a, uint32_t b) { return dict.AddPair(a, b); };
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

}  // namespace sprite_writer
