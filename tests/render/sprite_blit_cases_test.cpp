// Fixed cases of the blitters: exact blend values, colour look-ups, vertical
// alignment with the clip list, mirrored geometry and whole-row records.
#include "render/sprite_blitters.h"
#include "sprite_blit_fixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace sprite_test;

namespace {

// One pixel of colour 1 with blend code `code`, drawn over `dest`.
uint16_t BlendOnePixel(bool is565, int code, uint16_t source, uint16_t dest)
{
    uint16_t colours[64] = {};
    colours[1] = source;
    const auto table = Table16(colours);
    uint16_t buffer[4] = {dest, dest, dest, dest};
    const auto frame = PlainFrame({{RunsWord({1, true, code, 1}, {})}});
    const auto list = ScreenList(4, 1);
    (is565 ? BlitSprite565 : BlitSprite555)(buffer, AsSpriteFrame(frame.data()), table.get(), 4, AsClipList(list).get(), 1, 0);
    uint16_t viaSse = dest;
    uint16_t other[4] = {dest, dest, dest, dest};
    (is565 ? BlitSprite565Mmx : BlitSprite555Mmx)(other, AsSpriteFrame(frame.data()), table.get(), 4, AsClipList(list).get(), 1, 0);
    viaSse = other[1];
    EXPECT_EQ(viaSse, buffer[1]);
    EXPECT_EQ(buffer[0], dest);
    EXPECT_EQ(buffer[2], dest);
    return buffer[1];
}

TEST(SpriteBlitCases, ExactBlendValues)
{
    struct Case {
        bool is565;
        int code;
        uint16_t s, d, expect;
    };
    const Case cases[] = {
        // White over black: 15 per 5-bit channel at a half (31 in 5-6-5 green),
        // 7 at a quarter (15), 23 at three quarters (47).
        {true, 2, 0xFFFF, 0x0000, 15 << 11 | 31 << 5 | 15},
        {true, 1, 0xFFFF, 0x0000, 7 << 11 | 15 << 5 | 7},
        {true, 3, 0xFFFF, 0x0000, 23 << 11 | 47 << 5 | 23},
        {false, 2, 0x7FFF, 0x0000, 15 << 10 | 15 << 5 | 15},
        {false, 1, 0x7FFF, 0x0000, 7 << 10 | 7 << 5 | 7},
        {false, 3, 0x7FFF, 0x0000, 23 << 10 | 23 << 5 | 23},
        // Bit 15 of 5-5-5 is not a colour: a blend clears it.
        {false, 2, 0xFFFF, 0xFFFF, 0x7FFF},
        {false, 2, 0x7C00, 0x7C00, 0x7C00},
        // A colour over itself stays itself in 5-6-5.
        {true, 1, 0xA5C3, 0xA5C3, 0xA5C3},
        {true, 3, 0x1234, 0x1234, 0x1234},
        // Rounded down per channel, no carry between channels: red 1 over 0
        // at a half is 0, green 63 over 0 at three quarters is 47.
        {true, 2, 0x0800, 0x0000, 0x0000},
        {true, 3, 0x07E0, 0x0000, 47 << 5},
        {true, 1, 0x001F, 0xF800, 7 | (3 * 31 / 4) << 11},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BlendOnePixel(c.is565, c.code, c.s, c.d), c.expect)
            << (c.is565 ? "565" : "555") << " code " << c.code << " " << c.s << " over " << c.d;
}

TEST(SpriteBlitCases, OpaquePixelKeepsBit15AndTableAddressIgnoresLowByte)
{
    uint16_t colours[64] = {};
    colours[4] = 0xFFFF;
    const auto table = Table16(colours);
    const auto frame = PlainFrame({{FiveWord({4, 4, 4, 4, 4})}});
    const auto list = ScreenList(8, 1);
    uint16_t a[8] = {}, b[8] = {};
    BlitSprite555(a, AsSpriteFrame(frame.data()), table.get(), 8, AsClipList(list).get(), 0, 0);
    BlitSprite555(b, AsSpriteFrame(frame.data()), reinterpret_cast<const uint8_t*>(table.get()) + 0x40, 8, AsClipList(list).get(), 0, 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a[i], 0xFFFF);
    EXPECT_EQ(std::vector<uint16_t>(a, a + 8), std::vector<uint16_t>(b, b + 8));
}

// A colour field is looked up together with the bits above it: 7 bits into a
// 16-bit table, 8 bits into an 8-bit table, whose repeated copies give the
// same colour.
TEST(SpriteBlitCases, ColourIndexTakesTheBitsAboveTheField)
{
    const uint32_t word = FiveWord({5, 3, 0, 0, 0});  // the next field begins with two set bits
    const auto frame = PlainFrame({{word}});
    const auto list = ScreenList(8, 1);

    auto t16 = AlignedBlock<uint16_t>(128, 256);
    for (int i = 0; i < 128; ++i) t16[i] = uint16_t(1000 + i);
    uint16_t p16[8] = {};
    BlitSprite565(p16, AsSpriteFrame(frame.data()), t16.get(), 8, AsClipList(list).get(), 0, 0);
    EXPECT_EQ(p16[0], 1000 + 69);  // 5 + 64

    auto t8 = AlignedBlock<uint8_t>(256, 256);
    for (int i = 0; i < 256; ++i) t8[i] = uint8_t(i);
    const Tables t = Tables::Distinct();
    uint8_t p8[8] = {};
    BlitSprite8(p8, AsSpriteFrame(frame.data()), t8.get(), t.tr25.get(), t.tr50.get(), t.tr75.get(), 8, AsClipList(list).get(), 0, 0);
    EXPECT_EQ(p8[0], 197);  // 5 + 3 x 64

    // With the table's copies the pixel shows colour 5.
    uint8_t p8b[8] = {};
    BlitSprite8(p8b, AsSpriteFrame(frame.data()), t.t8.get(), t.tr25.get(), t.tr50.get(), t.tr75.get(), 8, AsClipList(list).get(), 0, 0);
    EXPECT_EQ(p8b[0], t.t8[5]);
}

TEST(SpriteBlitCases, EightBitBlendsLookUpTheirTables)
{
    const Tables t = Tables::Distinct();
    auto t8 = AlignedBlock<uint8_t>(256, 256);
    for (int i = 0; i < 256; ++i) t8[i] = uint8_t(7);
    auto mark = [](uint8_t tag) {
        return BlendTable([tag](int d, int s) { return d == 200 && s == 7 ? tag : 0; });
    };
    const auto tr25 = mark(25), tr50 = mark(50), tr75 = mark(75);
    for (int code = 1; code <= 3; ++code) {
        const auto frame = PlainFrame({{ThreeWord({true, code, 1}, {}, {})}});
        const auto list = ScreenList(4, 1);
        uint8_t p[4] = {200, 200, 200, 200};
        BlitSprite8(p, AsSpriteFrame(frame.data()), t8.get(), tr25.get(), tr50.get(), tr75.get(), 4, AsClipList(list).get(), 0, 0);
        EXPECT_EQ(p[0], code == 1 ? 25 : code == 2 ? 50 : 75);
        EXPECT_EQ(p[1], 200);
    }
}

// Frame rows and list records are paired by screen row: rows above the list
// are skipped (the first word by word, the rest by their lengths), rows below
// its end are not drawn.
TEST(SpriteBlitCases, FrameAndListAlignVertically)
{
    Rows rows;
    for (int r = 0; r < 6; ++r) rows.push_back({FiveWord({r + 1, r + 1, r + 1, r + 1, r + 1}), RunsWord({2, true, 0, r + 10}, {})});
    const Tables t = Tables::Distinct();
    std::mt19937 rng(3);
    Coded f;
    f.plain = PlainFrame(rows);
    f.dict = DictFrame(rows, f.dictionary, rng, 0.7);
    for (const Member& m : kMembers) {
        SCOPED_TRACE(m.name);
        const int x = m.mirror ? 10 : 0;
        auto rowOf = [&](const Canvas& c, int r) {  // the colour drawn at the row's first pixel
            for (int k = 1; k <= 64; ++k)
                if (c.Get(x, r) == (m.depth == Depth::P8 ? t.t8[k] : t.t16[k])) return k;
            return 0;
        };
        // The frame's top lies three rows above the list's first row (5).
        ClipListBuilder below(5);
        for (int r = 5; r < 12; ++r) below.Whole();
        Canvas c(m.depth, 12, 12);
        c.Fill(0);
        Draw(m, c, f, t, below.Done(), x, 2);
        for (int r = 0; r < 12; ++r) EXPECT_EQ(rowOf(c, r), r >= 5 && r < 8 ? r - 2 + 1 : 0) << "row " << r;

        // The list starts above the frame and ends inside it.
        ClipListBuilder shortList(0);
        for (int r = 0; r < 4; ++r) shortList.Whole();
        Canvas d(m.depth, 12, 12);
        d.Fill(0);
        Draw(m, d, f, t, shortList.Done(), x, 2);
        for (int r = 0; r < 12; ++r) EXPECT_EQ(rowOf(d, r), r >= 2 && r < 4 ? r - 2 + 1 : 0) << "row " << r;

        // Wholly above the list's first row, wholly below its last: nothing.
        for (int y : {-7, 9}) {
            ClipListBuilder part(y < 0 ? 0 : 2);
            for (int r = y < 0 ? 0 : 2; r < 5; ++r) part.Whole();
            Canvas e(m.depth, 12, 12);
            e.Fill(0);
            Draw(m, e, f, t, part.Done(), x, y);
            for (int r = 0; r < 12; ++r) EXPECT_EQ(rowOf(e, r), 0) << "y " << y << " row " << r;
        }

        // A list whose first record is the end record shows nothing.
        Canvas g(m.depth, 12, 12);
        g.Fill(0);
        Draw(m, g, f, t, ClipListBuilder(0).Done(), x, 0);
        for (int r = 0; r < 12; ++r) EXPECT_EQ(rowOf(g, r), 0);
    }
}

// While rows are skipped a next-row length of 0 ends the draw; the same
// value is never read when the rows are drawn.
TEST(SpriteBlitCases, ZeroRowLengthEndsOnlyASkip)
{
    const uint32_t five = FiveWord({1, 1, 1, 1, 1});
    const std::vector<uint32_t> words = {five, RowEndWord(false, 0), five, RowEndWord(false, 2), five, RowEndWord(true, 0)};
    const auto frame = FrameBytes(0, 0, 3, 5, words);
    EXPECT_EQ(ValidateSpriteFrame(frame.data(), frame.size(), FrameStream::Plain, nullptr, 0), FrameCheck::WrongRowLength);
    const Tables t = Tables::Distinct();
    auto draw = [&](int first) {
        ClipListBuilder b(first);
        for (int r = first; r < 4; ++r) b.Whole();
        const auto list = b.Done();
        std::vector<uint16_t> buffer(5 * 4, 0);
        BlitSprite565(buffer.data(), AsSpriteFrame(frame.data()), t.t16.get(), 5, AsClipList(list).get(), 0, 0);
        int drawn = 0;
        for (uint16_t p : buffer) drawn += p != 0;
        return drawn;
    };
    EXPECT_EQ(draw(0), 15);  // every row drawn
    EXPECT_EQ(draw(1), 10);  // one row skipped, by reading it word by word
    EXPECT_EQ(draw(2), 0);   // the second skip meets the length 0
}

// A whole-row record is the span from 0 to the buffer width: a frame reaching
// past either side of the buffer changes only its own row's columns.
TEST(SpriteBlitCases, WholeRowRecordStaysInsideTheBuffer)
{
    const Tables t = Tables::Distinct();
    const Rows rows = {{RunsWord({40, true, 0, 3}, {20, true, 2, 4})}};
    Coded f;
    f.plain = PlainFrame(rows);
    std::mt19937 rng(1);
    f.dict = DictFrame(rows, f.dictionary, rng, 0.0);
    ClipListBuilder b(0);
    for (int r = 0; r < 3; ++r) b.Whole();
    const auto list = b.Done();
    for (const Member& m : kMembers)
        for (int x : {-30, 25, 40}) {
            SCOPED_TRACE(std::string(m.name) + " x " + std::to_string(x));
            Canvas c(m.depth, 50, 3);
            c.Fill(0);
            Draw(m, c, f, t, list, m.mirror ? x + 59 : x, 1);
            for (int col = 0; col < 50; ++col) {
                EXPECT_EQ(c.Get(col, 0), 0u);
                EXPECT_EQ(c.Get(col, 2), 0u);
                const bool inFrame = col >= x && col < x + 60;
                EXPECT_EQ(c.Get(col, 1) != 0, inFrame) << "column " << col;
            }
            EXPECT_TRUE(c.GuardsIntact());
        }
}

// Mirrored rows are laid leftwards from X0 = x - x offset and clipped by the
// same spans.
TEST(SpriteBlitCases, MirroredGeometry)
{
    const Tables t = Tables::Distinct();
    // Seven pixels of colours 1 to 7 at x = 100, x offset -3, y = 50, y offset -10.
    {
        const Rows rows = {{FiveWord({1, 2, 3, 4, 5}), ThreeWord({true, 0, 6}, {true, 0, 7}, {})}};
        std::mt19937 rng(4);
        Coded f;
        f.plain = PlainFrame(rows, -3, -10);
        f.dict = DictFrame(rows, f.dictionary, rng, 0.5, -3, -10);
        for (int mi : {9, 6}) {
            Canvas c(Depth::P565, 128, 48);
            c.Fill(0);
            Draw(kMembers[mi], c, f, t, ScreenList(128, 48), 100, 50);
            for (int k = 1; k <= 7; ++k) EXPECT_EQ(c.Get(mi == 9 ? 104 - k : 96 + k, 40), t.t16[k]) << kMembers[mi].name;
            EXPECT_EQ(c.Get(mi == 9 ? 96 : 104, 40), 0u);
        }
    }
    // Thirty opaque pixels with X0 = 36 against one or several spans.
    struct Case {
        std::vector<Span> spans;
        std::vector<std::pair<int, int>> written;  // inclusive ranges, high to low
    };
    const Case cases[] = {
        {{{0, 64}}, {{36, 7}}},
        {{{20, 40}}, {{36, 20}}},
        {{{27, 37}}, {{36, 27}}},
        {{{27, 36}}, {{35, 27}}},
        {{{27, 30}}, {{29, 27}}},
        {{{10, 20}}, {{19, 10}}},
        {{{40, 64}}, {}},
        {{{0, 30}, {33, 64}}, {{36, 33}, {29, 7}}},
        {{{0, 10}, {20, 64}}, {{36, 20}, {9, 7}}},
        {{{0, 5}, {10, 25}, {30, 64}}, {{36, 30}, {24, 10}}},
        {{{30, 34}, {40, 64}}, {{33, 30}}},
        {{{0, 8}, {9, 64}}, {{36, 9}, {7, 7}}},
    };
    Rows rows = {{}};
    for (int k = 0; k < 6; ++k) rows[0].push_back(FiveWord({k + 1, k + 1, k + 1, k + 1, k + 1}));
    std::mt19937 rng(5);
    Coded f;
    f.plain = PlainFrame(rows);
    f.dict = DictFrame(rows, f.dictionary, rng, 0.5);
    for (const Case& c : cases)
        for (int mi : {8, 9, 10}) {
            const Member& m = kMembers[mi];
            Canvas canvas(m.depth, 64, 1);
            canvas.Fill(0);
            Draw(m, canvas, f, t, ClipListBuilder(0).Spans(c.spans).Done(), 36, 0);
            std::set<int> expect;
            for (auto [hi, lo] : c.written)
                for (int col = lo; col <= hi; ++col) expect.insert(col);
            for (int col = 0; col < 64; ++col) {
                const bool written = canvas.Get(col, 0) != 0;
                EXPECT_EQ(written, expect.count(col) == 1) << m.name << " span case " << &c - cases << " column " << col;
                if (written) {
                    const int colour = (36 - col) / 5 + 1;  // pixel i = 36 - col
                    EXPECT_EQ(canvas.Get(col, 0), m.depth == Depth::P8 ? t.t8[colour] : t.t16[colour]);
                }
            }
        }
}

// Rows of type 3 are passed over word by word, also when a dictionary pair
// straddles the row end; the next row begins with the right word.
TEST(SpriteBlitCases, HiddenRowKeepsTheStreamInStep)
{
    using frame_word::PlainToDict;
    const uint32_t f1 = FiveWord({1, 1, 1, 1, 1}), f2 = FiveWord({2, 2, 2, 2, 2}), f3 = FiveWord({3, 3, 3, 3, 3});
    // Row 0: f1, end (first word of a pair whose second word, f2, opens row 1).
    const std::vector<uint32_t> stream = {f1, ReferenceWord(0), f3, PlainToDict(RowEndWord(true, 0))};
    const std::vector<uint32_t> dict = {PlainToDict(RowEndWord(false, 2)), f2};
    const auto frame = FrameBytes(0, 0, 2, 10, stream);
    ASSERT_EQ(ValidateSpriteFrame(frame.data(), frame.size(), FrameStream::Dictionary, dict.data(), dict.size()), FrameCheck::Ok);
    const Tables t = Tables::Distinct();
    const auto list = ClipListBuilder(0).Hidden().Whole().Done();
    std::vector<uint16_t> buffer(20, 0);
    BlitSpriteDict565(buffer.data(), AsSpriteFrame(frame.data()), t.t16.get(), 10, dict.data(), AsClipList(list).get(), 0, 0);
    for (int c = 0; c < 10; ++c) EXPECT_EQ(buffer[size_t(c)], 0) << c;
    for (int c = 0; c < 10; ++c) EXPECT_EQ(buffer[size_t(10 + c)], t.t16[c < 5 ? 2 : 3]) << c;
}

}  // namespace

namespace {

// The lists the view clip writes read the same as the words of the layout.
TEST(SpriteBlitCases, ListsFromTheClipWriterDrawAsTheirWords)
{
    const Tables t = Tables::Distinct();
    Rows rows;
    for (int r = 0; r < 5; ++r) rows.push_back({RunsWord({30, true, r % 4, r + 1}, {10, true, 0, 9})});
    Coded f;
    f.plain = PlainFrame(rows);
    ClipSpanList written;
    ClipSpanWriter writer(written, 1, 8);
    const uint16_t one[] = {3, 20}, two[] = {0, 5, 12, 33};
    writer.WholeRow();
    writer.Spans(one, 1);
    writer.EmptyRow();
    writer.Spans(two, 2);
    writer.End();
    const auto words = ClipListBuilder(1).Whole().Spans({{3, 20}}).Hidden().Spans({{0, 5}, {12, 33}}).Done();
    for (const Member& m : {kMembers[1], kMembers[3]}) {
        Canvas a(m.depth, 48, 8), b(m.depth, 48, 8);
        BlitSprite565(reinterpret_cast<uint16_t*>(a.Origin()), AsSpriteFrame(f.plain.data()), t.t16.get(), 48, &written, 2, 0);
        Draw(m, b, f, t, words, 2, 0);
        EXPECT_TRUE(a == b) << m.name << ": " << a.FirstDifference(b);
        EXPECT_FALSE(a == Canvas(m.depth, 48, 8));
    }
}

}  // namespace
