/*
 * Checks the sprite blitters in two ways: against a pixel rule written out here, and against each
 * other. Rows of words are coded as a plain and a dictionary stream, drawn by Draw onto guarded
 * canvases, and compared pixel by pixel or as whole buffers. Hand-made cases fix the meaning of
 * words and references, while random frames and clip lists cover clipping, mirroring, the 8-bit
 * siblings and the SSE2 members. The generators have fixed seeds, so a failing iteration comes
 * back on the next run. Members are often picked by their index in kMembers, so the order of that
 * table matters to these tests.
 */
#include "render/sprite_blitters.h"
#include "render/sprite_frame.h"
#include "sprite_blit_fixture.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace sprite_test;

namespace {

// The channel rule for a translucent 16-bit pixel, written out per channel.
uint16_t RuleBlend(Depth depth, int code, uint32_t s, uint32_t d)
{
    // Each channel is blended in place under its own mask. The sums stay in 32 bits, so even four
    // times the top channel does not overflow, and the bits shifted below a channel are masked
    // off, which rounds down. Blue 31 over 10 with code 3 gives (93 + 10) >> 2 = 25. In 5-5-5 no
    // mask covers bit 15, so a blended pixel has it clear.
    const uint32_t masks[3] = {0x001F, depth == Depth::P565 ? 0x07E0u : 0x03E0u, depth == Depth::P565 ? 0xF800u : 0x7C00u};
    uint32_t out = 0;
    for (uint32_t m : masks) {
        const uint32_t a = s & m, b = d & m;
        const uint32_t r = code == 1 ? (a + 3 * b) >> 2 : code == 2 ? (a + b) >> 1 : (3 * a + b) >> 2;
        out |= r & m;
    }
    return uint16_t(out);
}

// What one pixel position of a decoded word should become.
struct Px {
    // Keep is the default and means the background shows through; code has a meaning only for
    // Blend, where 1, 2 and 3 give the source a quarter, a half and three quarters.
    enum Kind { Keep, Colour, Blend } kind = Keep;
    int colour = 0;
    int code = 0;
};
Px K() { return {}; }
Px C(int c) { return {Px::Colour, c, 0}; }
Px B(int code, int c) { return {Px::Blend, c, code}; }

// bg must be the value the pixel had before the draw, since a kept pixel returns it and a blend
// reads it.
uint32_t Expected(const Member& m, const Tables& t, Px px, uint32_t bg)
{
    if (px.kind == Px::Keep) return bg;
    if (m.depth == Depth::P8) {
        const uint8_t s = t.t8[px.colour];
        if (px.kind == Px::Colour) return s;
        const uint8_t* tr = px.code == 1 ? t.tr25.get() : px.code == 2 ? t.tr50.get() : t.tr75.get();
        // The destination picks the row of 256 entries and the source the column, so background 2
        // under source 10 reads entry 522. This needs bg below 256, which Background ensures for
        // the 8-bit depth.
        return tr[bg * 256 + s];
    }
    const uint16_t s = t.t16[px.colour];
    return px.kind == Px::Colour ? s : RuleBlend(m.depth, px.code, s, bg);
}

uint32_t Background(const Member& m, int col, int row)
{
    // The value depends on the position alone, so a test can work out what was under a pixel after
    // the draw without keeping a copy. The unsigned factors make the products wrap instead of
    // overflowing a signed int.
    const uint32_t v = uint32_t(col * 2654435761u ^ row * 40503u) >> 7;
    return m.depth == Depth::P8 ? (v & 0xFF) : (v & 0xFFFF);
}

// Every member changes exactly the pixels the list shows, to exactly the
// values the word kinds define, and the dictionary members read the same row
// through references.
struct WordCase {
    const char* name;
    // The words of a single row, without a row end; the streams given to FrameBytes further down
    // carry their own.
    std::vector<uint32_t> words;
    // One entry per column, counted from the row's first pixel in drawing direction. Columns
    // beyond the last entry must keep the background.
    std::vector<Px> expect;
};

std::vector<Px> Repeat(Px p, int n) { return std::vector<Px>(size_t(n), p); }
std::vector<Px> Join(std::initializer_list<std::vector<Px>> parts)
{
    std::vector<Px> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(SpriteBlitters, EveryWordKindInEveryMember)
{
    // Many cases end with this word of five distinct colours. A word that draws nothing can still
    // be wrong about how far it advances, and the marker's position shows that: after uncoloured
    // runs of 63 and 2 it must start at pixel 65.
    const uint32_t marker = FiveWord({1, 2, 3, 4, 5});
    const std::vector<Px> markerPx = {C(1), C(2), C(3), C(4), C(5)};
    const WordCase cases[] = {
        {"five pixels of colour 0", {FiveWord({0, 0, 0, 0, 0}), marker}, Join({Repeat(C(0), 5), markerPx})},
        {"five pixels", {FiveWord({9, 63, 17, 40, 2})}, {C(9), C(63), C(17), C(40), C(2)}},
        {"transparent five of colour 0", {FiveWord({0, 0, 0, 0, 0}, true), marker}, Join({Repeat(K(), 5), markerPx})},
        {"transparent five mixed", {FiveWord({3, 0, 7, 0, 63}, true)}, {C(3), K(), C(7), K(), C(63)}},
        {"opaque run and half run", {RunsWord({2, true, 0, 5}, {3, true, 2, 9})}, Join({Repeat(C(5), 2), Repeat(B(2, 9), 3)})},
        {"quarter run and three-quarter run",
         {RunsWord({3, true, 1, 20}, {2, true, 3, 40})},
         Join({Repeat(B(1, 20), 3), Repeat(B(3, 40), 2)})},
        {"run A of count 0 draws run B alone",
         {RunsWord({0, true, 2, 7}, {3, true, 0, 11}), marker},
         Join({Repeat(C(11), 3), markerPx})},
        {"run B of count 0 ends the word after run A",
         {RunsWord({4, true, 0, 6}, {0, true, 3, 13}), marker},
         Join({Repeat(C(6), 4), markerPx})},
        {"uncoloured runs keep their columns whatever their bits",
         {RunsWord({63, false, 3, 63}, {2, false, 1, 5}), marker},
         Join({Repeat(K(), 65), markerPx})},
        {"empty two-run word", {RunsWord({0, false, 0, 0}, {0, true, 1, 1}), marker}, markerPx},
        {"three pixels", {ThreeWord({true, 0, 8}, {false, 3, 9}, {true, 1, 10})}, {C(8), K(), B(1, 10)}},
        {"three absent pixels still advance", {ThreeWord({}, {}, {}), marker}, Join({Repeat(K(), 3), markerPx})},
        {"three pixels of every blend", {ThreeWord({true, 2, 33}, {true, 3, 34}, {true, 0, 63})}, {B(2, 33), B(3, 34), C(63)}},
        {"long opaque run", {RunsWord({63, true, 0, 21}, {9, true, 0, 22})}, Join({Repeat(C(21), 63), Repeat(C(22), 9)})},
        {"long translucent runs",
         {RunsWord({17, true, 2, 30}, {20, true, 3, 31}), RunsWord({9, true, 1, 32}, {0, false, 0, 0})},
         Join({Repeat(B(2, 30), 17), Repeat(B(3, 31), 20), Repeat(B(1, 32), 9)})},
    };
    const Tables t = Tables::Distinct();
    std::mt19937 rng(7);
    // The longest case has 63 + 9 = 72 pixels, which reach column 74 from column 3, or column 21
    // going left from 92, so nothing is clipped. Three rows leave one untouched row on either side
    // of the drawn one.
    const int width = 100, height = 3;
    for (const WordCase& wc : cases) {
        Coded f;
        f.plain = PlainFrame({wc.words}, 2, 1);
        f.dictionary = {0, 0};
        f.dict = DictFrame({wc.words}, f.dictionary, rng, 0.6, 2, 1);
        // Both streams are validated before any draw, so a later pixel mismatch points at a
        // blitter and not at a malformed frame.
        ASSERT_EQ(ValidateSpriteFrame(f.plain.data(), f.plain.size(), FrameStream::Plain, nullptr, 0), FrameCheck::Ok);
        ASSERT_EQ(ValidateSpriteFrame(f.dict.data(), f.dict.size(), FrameStream::Dictionary, f.dictionary.data(),
                                      f.dictionary.size()),
                  FrameCheck::Ok);
        for (const Member& m : kMembers) {
            SCOPED_TRACE(std::string(wc.name) + " / " + m.name);
            Canvas canvas(m.depth, width, height);
            canvas.FillWith([&](int c, int r) { return Background(m, c, r); });
            const int x = m.mirror ? 94 : 1;  // the first pixel lands on column 3 or 92
            Draw(m, canvas, f, t, ScreenList(width, height), x, 0);
            // The frame's x offset of 2 is added for unmirrored members and subtracted for
            // mirrored ones.
            const int first = m.mirror ? x - 2 : x + 2;
            for (int r = 0; r < height; ++r)
                for (int c = 0; c < width; ++c) {
                    // Turns a column into a pixel index in drawing direction: for a mirrored
                    // member column 90 is pixel 92 - 90 = 2.
                    const int i = m.mirror ? first - c : c - first;
                    // The sprite is drawn at y 0 with a y offset of 1, so only row 1 may change.
                    const Px px = (r == 1 && i >= 0 && i < int(wc.expect.size())) ? wc.expect[size_t(i)] : K();
                    ASSERT_EQ(canvas.Get(c, r), Expected(m, t, px, Background(m, c, r))) << "column " << c << " row " << r;
                }
            // The loop above sees only the visible rows; writes above or below them show up here.
            ASSERT_TRUE(canvas.GuardsIntact());
        }
    }
}

// Streams of references drawn by a dictionary member equal their expansion
// drawn by the plain member.
TEST(SpriteBlitters, ReferencesDrawAsTheirExpansion)
{
    using frame_word::PlainToDict;
    const uint32_t f1 = FiveWord({1, 2, 3, 4, 5}), f2 = FiveWord({6, 7, 8, 9, 10}), f3 = FiveWord({11, 12, 13, 14, 15});
    const uint32_t three = ThreeWord({true, 2, 40}, {false, 0, 0}, {true, 0, 41});
    // Row ends and three-pixel words pass through PlainToDict before they enter a dictionary
    // stream or the dictionary, while five-pixel words are used as they are.
    const uint32_t endLast = PlainToDict(RowEndWord(true, 0));
    struct Case {
        const char* name;
        std::vector<uint32_t> stream;
        std::vector<uint32_t> dict;
        // The rows the stream must amount to, written without references or row ends.
        Rows expansion;
    };
    // ReferenceWord(n) stands for dictionary words n and n + 1. In the third case ReferenceWord(0)
    // gives f1 and then the reference at word 1, which leads on to words 2 and 3, so the row is
    // f1, f2, f3. In the fourth the reference comes first and replaces the rest of its pair, so f1
    // never appears.
    const Case cases[] = {
        {"a pair of two five-pixel words", {ReferenceWord(2), endLast}, {0, 0, f1, f2}, {{f1, f2}}},
        {"overlapping pairs share a word", {ReferenceWord(2), ReferenceWord(3), endLast}, {0, 0, f1, f2, f3}, {{f1, f2, f2, f3}}},
        {"a reference as second word is followed", {ReferenceWord(0), endLast}, {f1, ReferenceWord(2), f2, f3}, {{f1, f2, f3}}},
        {"a reference as first word drops the second", {ReferenceWord(0), endLast}, {ReferenceWord(2), f1, f2, f3}, {{f2, f3}}},
        {"three-pixel words in a pair", {ReferenceWord(0), endLast}, {PlainToDict(three), f1}, {{three, f1}}},
        {"a pair ending with a row end ends the row",
         {ReferenceWord(0), f3, endLast},
         {f1, PlainToDict(RowEndWord(false, 2))},
         {{f1}, {f3}}},
        {"a row end as first word starts the next row with the second",
         {f1, ReferenceWord(0), f3, endLast},
         {PlainToDict(RowEndWord(false, 2)), f2},
         {{f1}, {f2, f3}}},
    };
    const Tables t = Tables::Distinct();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Coded f;
        f.plain = PlainFrame(c.expansion);
        // The stream is packed by hand because its exact references are what is tested; the row
        // count and width come from the expansion, so they describe the same picture as the plain
        // frame.
        f.dict = FrameBytes(0, 0, uint16_t(c.expansion.size()), RowsWidth(c.expansion), c.stream);
        f.dictionary = c.dict;
        ASSERT_EQ(ValidateSpriteFrame(f.dict.data(), f.dict.size(), FrameStream::Dictionary, f.dictionary.data(),
                                      f.dictionary.size()),
                  FrameCheck::Ok);
        for (int firstRow : {0, 1}) {  // drawn, and with its first row skipped
            // With the list starting at row 1 and the frame at row 0, the first frame row must be
            // passed over without drawing. Its references still have to be followed to find where
            // the next row begins. A frame of one row then draws nothing in either member.
            ClipListBuilder b(firstRow);
            for (int r = firstRow; r < 4; ++r) b.Whole();
            const auto list = b.Done();
            for (int k = 0; k < 3; ++k) {
                // Pairs each unmirrored plain member with the dictionary member of the same depth:
                // 0 with 5, 1 with 6 and 4 with 7.
                const Member& plain = kMembers[k == 0 ? 0 : k == 1 ? 1 : 4];
                const Member& dict = kMembers[k == 0 ? 5 : k == 1 ? 6 : 7];
                // Both canvases start with the same byte pattern from the constructor, so they can
                // be compared whole, guard rows included.
                Canvas a(plain.depth, 40, 4), d(dict.depth, 40, 4);
                Draw(plain, a, f, t, list, 3, 0);
                Draw(dict, d, f, t, list, 3, 0);
                ASSERT_TRUE(a == d) << dict.name << " first row " << firstRow << ": " << a.FirstDifference(d);
            }
        }
    }
}

// Pixels of a draw outside the frame's own box must not change.
void ExpectOnlyInsideBox(const Canvas& before, const Canvas& after, int left, int top, int right, int bottom)
{
    // The box is half open: right and bottom are the first column and row outside it. A failed
    // ASSERT here leaves only this helper, and the calling test goes on.
    for (int r = 0; r < before.Height(); ++r)
        for (int c = 0; c < before.Width(); ++c)
            if (c < left || c >= right || r < top || r >= bottom) {
                ASSERT_EQ(after.Get(c, r), before.Get(c, r)) << "outside the frame at " << c << "," << r;
            }
    ASSERT_TRUE(after.GuardsIntact());
}

// The main property: for random frames, positions and clip lists, a clipped
// draw equals the unclipped draw where the list shows the screen and leaves
// every other pixel; dictionary members equal plain members; SSE2 members
// equal plain members; no draw writes outside the frame's box or the buffer.
TEST(SpriteBlitters, ClippedDrawEqualsUnclippedDrawMaskedByTheList)
{
    std::mt19937 rng(20);
    const Tables t = Tables::Distinct();
    const int width = 72, height = 24;
    std::vector<uint32_t> dictionary;
    for (int iter = 0; iter < 120; ++iter) {
        const uint32_t rowCount = 1 + rng() % 14, rowWidth = 1 + rng() % 60;
        const Rows rows = RandomRows(rng, rowCount, rowWidth);
        // The remainder is cast to int before the subtraction, as the generator's values are
        // unsigned and would wrap below zero. The offsets run from -10 to 10 and from -5 to 5.
        const int16_t xo = int16_t(int(rng() % 21) - 10), yo = int16_t(int(rng() % 11) - 5);
        Coded f;
        f.plain = PlainFrame(rows, xo, yo);
        f.dictionary = dictionary;  // frames share and extend one dictionary
        f.dict = DictFrame(rows, f.dictionary, rng, 0.4, xo, yo);
        dictionary = f.dictionary;
        ASSERT_EQ(ValidateSpriteFrame(f.plain.data(), f.plain.size(), FrameStream::Plain, nullptr, 0), FrameCheck::Ok);
        ASSERT_EQ(ValidateSpriteFrame(f.dict.data(), f.dict.size(), FrameStream::Dictionary, f.dictionary.data(),
                                      f.dictionary.size()),
                  FrameCheck::Ok);
        const uint16_t frameWidth = RowsWidth(rows);
        // x runs from -20 to 91 and y from -10 to 25 on a 72 by 24 canvas, so frames cross the
        // edges or miss the screen entirely.
        const int x = int(rng() % (width + 40)) - 20, y = int(rng() % (height + 12)) - 10;
        ClipListBuilder whole(0);
        for (int r = 0; r < height; ++r) whole.Whole();
        const auto full = whole.Done();
        // from lies in 0 to 11 and to in from to 24; the two may be equal.
        const int from = int(rng() % (height / 2)), to = from + int(rng() % (height - from + 1));
        const auto clipped = RandomList(rng, from, to, width);
        const auto mask = VisibleMask(clipped, width, height);

        // One seed serves all members of an iteration. Each restarts its own fill generator from
        // it, so members of equal depth begin with the same background, which the comparison
        // between members below relies on.
        const uint32_t seed = rng();
        std::vector<Canvas> drawn;
        for (const Member& m : kMembers) {
            SCOPED_TRACE(std::string(m.name) + " iteration " + std::to_string(iter));
            Canvas bg(m.depth, width, height);
            std::mt19937 fill(seed);
            bg.FillWith([&](int, int) { return m.depth == Depth::P8 ? fill() & 0xFF : fill() & 0xFFFF; });
            Canvas all = bg, part = bg;
            Draw(m, all, f, t, full, x, y);
            Draw(m, part, f, t, clipped, x, y);
            // A mirrored row starts at x - xo and runs left, so its left edge is frameWidth - 1
            // columns further down. With x 40, xo 3 and width 10 it covers columns 37 to 28, and
            // x0 is 28.
            const int x0 = m.mirror ? x - xo - frameWidth + 1 : x + xo;
            ExpectOnlyInsideBox(bg, all, x0, y + yo, x0 + frameWidth, y + yo + int(rows.size()));
            for (int r = 0; r < height; ++r)
                for (int c = 0; c < width; ++c) {
                    // Blends read only their own destination pixel, so a shown pixel must match
                    // the unclipped draw exactly, and a hidden one must still hold the background.
                    const bool shown = mask[size_t(r) * width + size_t(c)];
                    ASSERT_EQ(part.Get(c, r), shown ? all.Get(c, r) : bg.Get(c, r))
                        << "column " << c << " row " << r << (shown ? " (shown)" : " (hidden)");
                }
            ASSERT_TRUE(part.GuardsIntact());
            drawn.push_back(part);
        }
        // Same arguments, same pixels: SSE2 and plain, dictionary and plain.
        const auto byName = [&](const char* name) -> const Canvas& {
            // Canvases were pushed in kMembers order, so one index serves both.
            for (size_t k = 0; k < std::size(kMembers); ++k)
                if (std::string(kMembers[k].name) == name) return drawn[k];
            return drawn[0];
        };
        // The mirrored members are absent because they cover other columns for the same arguments;
        // the reflection test below checks them.
        const std::pair<const char*, const char*> same[] = {{"BlitSprite555Mmx", "BlitSprite555"},
                                                            {"BlitSprite565Mmx", "BlitSprite565"},
                                                            {"BlitSpriteDict555", "BlitSprite555"},
                                                            {"BlitSpriteDict565", "BlitSprite565"},
                                                            {"BlitSpriteDict8", "BlitSprite8"}};
        for (const auto& [a, b] : same)
            ASSERT_TRUE(byName(a) == byName(b)) << a << " vs " << b << " iteration " << iter << ": "
                                                << byName(a).FirstDifference(byName(b));
    }
}

// The mirrored members draw the reflection about column x of what the
// unmirrored members draw, clip list reflected with it.
TEST(SpriteBlitters, MirroredDrawIsTheReflectionAboutX)
{
    std::mt19937 rng(110);
    const Tables t = Tables::Distinct();
    // An odd width puts column x in the middle: column c reflects to 80 - c, which stays within 0
    // to 80.
    const int x = 40, width = 2 * x + 1, height = 16;
    auto reflectList = [&](const std::vector<uint32_t>& list) {
        // The first word, the list's first row, is copied unchanged because the reflection is
        // horizontal.
        std::vector<uint32_t> out = {list[0]};
        for (size_t at = 1;;) {
            // A record header holds its type in the top byte and its length in words, header
            // included, in the next one. A type of 4 or more, or a length of 0, ends the walk.
            const uint32_t h = list[at], type = h >> 24, len = (h >> 16) & 0xFF;
            out.push_back(h);
            if (type >= 4 || len == 0) break;
            for (uint32_t k = len - 1; k >= 1; --k) {  // spans reversed and reflected
                const uint32_t s = list[at + k] & 0xFFFF, e = list[at + k] >> 16;
                // Spans are half open, hence the + 1 on both ends. Columns 10 to 19, stored as 10
                // and 20, become 61 to 70, stored as 61 and 71. Walking the spans backwards keeps
                // the reflected ones in ascending order.
                out.push_back(SpanWord(2 * x - e + 1, 2 * x - s + 1));
            }
            at += len;
        }
        out.push_back(RecordHeader(4, 0));
        return out;
    };
    const std::pair<int, int> pairs[] = {{8, 5}, {9, 6}, {10, 7}};  // mirrored member, unmirrored sibling
    for (int iter = 0; iter < 60; ++iter) {
        const uint32_t rowCount = 1 + rng() % 10, rowWidth = 1 + rng() % 40;
        const Rows rows = RandomRows(rng, rowCount, rowWidth);
        const int16_t xo = int16_t(int(rng() % 31) - 15), yo = int16_t(int(rng() % 7) - 3);
        Coded f;
        f.plain = PlainFrame(rows, xo, yo);
        f.dict = DictFrame(rows, f.dictionary, rng, 0.5, xo, yo);
        const int entries = int(rng() % 4);
        const auto list = RandomList(rng, entries, height, width - 1, false);
        const auto mirrored = reflectList(list);
        for (const auto& [mi, ui] : pairs) {
            const Member& mm = kMembers[mi];
            const Member& um = kMembers[ui];
            SCOPED_TRACE(std::string(mm.name) + " iteration " + std::to_string(iter));
            Canvas plain(um.depth, width, height), mirror(mm.depth, width, height);
            std::mt19937 fill(rng());
            plain.FillWith([&](int, int) { return um.depth == Depth::P8 ? fill() & 0xFF : fill() & 0xFFFF; });
            // The mirror canvas starts as the reflection of the plain one, because blends depend
            // on what lies below and hidden pixels keep it. It has to be filled before plain is
            // drawn on.
            mirror.FillWith([&](int c, int r) { return plain.Get(2 * x - c, r); });
            Draw(um, plain, f, t, list, x, 2);
            Draw(mm, mirror, f, t, mirrored, x, 2);
            for (int r = 0; r < height; ++r)
                for (int c = 0; c < width; ++c) ASSERT_EQ(mirror.Get(2 * x - c, r), plain.Get(c, r)) << c << "," << r;
        }
    }
}

// 8-bit members change the same pixels as their 16-bit siblings.
TEST(SpriteBlitters, EightBitGeometryEqualsSixteenBitGeometry)
{
    std::mt19937 rng(8);
    const Tables t = Tables::Distinct();
    const int width = 64, height = 20;
    // Each 8-bit member is set beside the 5-6-5 member of its kind: plain, dictionary and mirrored
    // dictionary.
    const std::pair<int, int> pairs[] = {{4, 1}, {7, 6}, {10, 9}};
    for (int iter = 0; iter < 60; ++iter) {
        const uint32_t rowCount = 1 + rng() % 12, rowWidth = 1 + rng() % 50;
        const Rows rows = RandomRows(rng, rowCount, rowWidth);
        Coded f;
        const int16_t xo = int16_t(int(rng() % 9) - 4), yo = int16_t(int(rng() % 9) - 4);
        f.plain = PlainFrame(rows, xo, yo);
        // The offsets are read back from the plain frame's header, so both codings sit at the same
        // place.
        f.dict = DictFrame(rows, f.dictionary, rng, 0.4, ReadFrameHeader(AsSpriteFrame(f.plain.data())).xOffset,
                           ReadFrameHeader(AsSpriteFrame(f.plain.data())).yOffset);
        const int entries = int(rng() % 5);
        const auto list = RandomList(rng, entries, height, width);
        const int x = int(rng() % width), y = int(rng() % height) - 4;
        for (const auto& [i8, i16] : pairs) {
            Canvas a(kMembers[i8].depth, width, height), b(kMembers[i16].depth, width, height);
            // Zero marks an untouched pixel. That works because the Distinct tables give no zero
            // colour, and none of their blends over 0 is zero either.
            a.Fill(0);
            b.Fill(0);
            Draw(kMembers[i8], a, f, t, list, x, y);
            Draw(kMembers[i16], b, f, t, list, x, y);
            for (int r = 0; r < height; ++r)
                for (int c = 0; c < width; ++c)
                    ASSERT_EQ(a.Get(c, r) != 0, b.Get(c, r) != 0) << kMembers[i8].name << " at " << c << "," << r;
        }
    }
}

// The SSE2 members equal the plain ones over long translucent and solid runs
// of every length on random destinations, in every clip path.
TEST(SpriteBlitters, Sse2MembersEqualPlainOnRuns)
{
    std::mt19937 rng(2);
    const Tables t = Tables::Distinct();
    const int width = 160, height = 8;
    for (int iter = 0; iter < 80; ++iter) {
        // At most six rows drawn from y 1 fit the eight canvas rows, whereas the six runs of a row
        // can add up to 378 pixels and so run past the right edge.
        Rows rows(1 + rng() % 6);
        for (auto& row : rows)
            for (int k = 0; k < 3; ++k) {
                // The two runs are built in separate statements, and values in braces are
                // evaluated left to right, so the seed gives the same rows with every compiler. As
                // arguments of one call their order would be unspecified.
                const sprite_writer::Run first{int(rng() % 64), rng() % 5 != 0, int(rng() % 4), int(rng() % 64)};
                const sprite_writer::Run second{int(rng() % 64), rng() % 5 != 0, int(rng() % 4), int(rng() % 64)};
                row.push_back(RunsWord(first, second));
            }
        Coded f;
        f.plain = PlainFrame(rows);
        // Even iterations show the whole screen, odd ones use a random list, so runs are met both
        // uncut and cut by spans.
        const auto list = iter % 2 == 0 ? ScreenList(width, height) : RandomList(rng, 0, height, width);
        // An SSE2 register holds eight 16-bit pixels, so shifts of 0 to 7 move the runs through
        // every pixel position within one.
        const int x = int(rng() % 8);
        for (const auto& [fast, plain] : {std::pair<int, int>{2, 0}, std::pair<int, int>{3, 1}}) {
            Canvas a(kMembers[fast].depth, width, height);
            a.FillWith([&](int, int) { return rng() & 0xFFFF; });
            // The copy is taken before either draw, so both members blend over the same random
            // pixels.
            Canvas b = a;
            Draw(kMembers[fast], a, f, t, list, x, 1);
            Draw(kMembers[plain], b, f, t, list, x, 1);
            ASSERT_TRUE(a == b) << kMembers[fast].name << " iteration " << iter << ": " << a.FirstDifference(b);
        }
    }
}

}  // namespace

namespace {

// Pictures encoded by the test encoder draw back as themselves, through the
// plain stream and its dictionary coding alike.
TEST(SpriteBlitters, EncodedPicturesDrawAsThemselves)
{
    const Tables t = Tables::Distinct();
    std::mt19937 rng(9);
    for (int size : {5, 24, 63}) {
        for (bool translucent : {false, true}) {
            const Picture pic = SpritePicture(size, translucent, uint32_t(size));
            const Rows rows = EncodePicture(pic);
            Coded f;
            f.plain = PlainFrame(rows, 0, 0, uint16_t(size));
            f.dict = DictFrame(rows, f.dictionary, rng, 0.3, 0, 0, uint16_t(size));
            ASSERT_EQ(ValidateSpriteFrame(f.plain.data(), f.plain.size(), FrameStream::Plain, nullptr, 0), FrameCheck::Ok);
            // Index 1 reads the plain stream and index 6 the dictionary coding, both in 5-6-5.
            for (int mi : {1, 6}) {
                const Member& m = kMembers[mi];
                Canvas c(m.depth, size, size);
                c.FillWith([&](int x, int y) { return Background(m, x, y); });
                Draw(m, c, f, t, ScreenList(size, size), 0, 0);
                for (int y = 0; y < size; ++y)
                    for (int x = 0; x < size; ++x) {
                        const int v = pic.At(x, y);
                        // A negative value is a transparent pixel. Otherwise the bits from 8 up
                        // are the blend code, with 0 for solid, and the low six bits the colour:
                        // 517 is 2 x 256 + 5, colour 5 at a half.
                        const Px px = v < 0 ? K() : (v >> 8) == 0 ? C(v & 63) : B(v >> 8, v & 63);
                        ASSERT_EQ(c.Get(x, y), Expected(m, t, px, Background(m, x, y))) << size << " at " << x << "," << y;
                    }
            }
        }
    }
}

}  // namespace
