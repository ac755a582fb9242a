#include "render/clip_span_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

std::vector<uint16_t> Words(const ClipSpanList& list)
{
    const int32_t n = list.WordCount();
    return std::vector<uint16_t>(list.words, list.words + n);
}

TEST(ClipSpanList, WriterLaysOutEveryRowKindWordByWord)
{
    auto list = std::make_unique<ClipSpanList>();
    ClipSpanWriter writer(*list, 37, 480);
    const uint16_t one[] = {180, 200};
    const uint16_t three[] = {176, 180, 190, 200, 300, 310};
    writer.WholeRow();
    writer.Spans(one, 1);
    writer.RepeatRow();
    writer.Spans(three, 3);
    writer.EmptyRow();
    writer.Spans(nullptr, 0);
    EXPECT_EQ(writer.End(), 28);
    const std::vector<uint16_t> expect = {
        37, 0,                                          // first row
        0xFFFF, 0x0001,                                 // row 37: whole row
        0xFFFF, 0x0102, 180, 200,                       // row 38: one span
        0xFFFF, 0x0102, 180, 200,                       // row 39: copy
        0xFFFF, 0x0204, 176, 180, 190, 200, 300, 310,   // row 40: three spans
        0xFFFF, 0x0301,                                 // row 41: empty
        0xFFFF, 0x0301,                                 // row 42: no spans given
        0xFFFF, 0x0400, 0xFFFF, 0x0400};                // end, twice
    EXPECT_EQ(Words(*list), expect);
    EXPECT_TRUE(CheckClipSpanList(*list));
    EXPECT_FALSE(writer.Merged());

    ClipSpanReader reader(*list);
    ClipSpanRow row;
    std::vector<std::pair<int32_t, int32_t>> kinds;
    while (reader.Next(row)) kinds.emplace_back(row.row, row.kind * 100 + row.spanCount);
    EXPECT_TRUE(reader.ReachedEnd());
    const std::vector<std::pair<int32_t, int32_t>> expectKinds = {{37, 0},   {38, 101}, {39, 101},
                                                                  {40, 203}, {41, 300}, {42, 300}};
    EXPECT_EQ(kinds, expectKinds);
}

TEST(ClipSpanList, EmptyListAndTheBlittersThirtyTwoBitView)
{
    auto list = std::make_unique<ClipSpanList>();
    list->MakeEmpty();
    EXPECT_EQ(Words(*list), (std::vector<uint16_t>{0, 0, 0xFFFF, 0x0400, 0xFFFF, 0x0400}));
    EXPECT_TRUE(CheckClipSpanList(*list));

    // The same bytes read as little-endian 32-bit words: first row, then a
    // header with the record length in bits 16-23 and the kind in bits 24-31,
    // then spans with x0 low and x1 high.
    ClipSpanWriter writer(*list, 5, 480);
    const uint16_t two[] = {10, 20, 30, 40};
    writer.Spans(two, 2);
    writer.End();
    uint8_t bytes[24];
    std::memcpy(bytes, list->words, sizeof bytes);
    auto word32 = [&](int i) {
        return uint32_t(bytes[i * 4]) | uint32_t(bytes[i * 4 + 1]) << 8 | uint32_t(bytes[i * 4 + 2]) << 16 |
               uint32_t(bytes[i * 4 + 3]) << 24;
    };
    EXPECT_EQ(word32(0), 5u);
    EXPECT_EQ(word32(1), 0xFFFFu | 3u << 16 | 2u << 24);
    EXPECT_EQ(word32(2), 10u | 20u << 16);
    EXPECT_EQ(word32(3), 30u | 40u << 16);
    EXPECT_EQ(word32(4), 0xFFFFu | 0u << 16 | 4u << 24);
    EXPECT_EQ(word32(5), word32(4));
}

// Rows of seven runs over the whole screen height need far more room than a
// list has: the writer merges rows once room runs short, never writes past
// the list, and keeps every row that a 2000-word list would have held.
TEST(ClipSpanList, RowsMergeIntoOneSpanOnlyWhenRoomRunsShort)
{
    auto list = std::make_unique<ClipSpanList>();
    std::memset(list->words, 0xAB, sizeof list->words);
    const uint16_t seven[] = {176, 180, 240, 250, 300, 310, 350, 360, 400, 410, 450, 460, 500, 624};
    ClipSpanWriter writer(*list, 0, 480);
    int32_t rowsWithin2000 = 0;
    for (int32_t r = 0; r < 480; ++r) {
        writer.Spans(seven, 7);
        if (!writer.Merged()) ++rowsWithin2000;
    }
    const int32_t used = writer.End();
    EXPECT_LE(used, ClipSpanList::kCapacity);
    EXPECT_TRUE(writer.Merged());
    EXPECT_TRUE(CheckClipSpanList(*list));
    // (2000 - 2 first-row words - 4 end words) / 16 words per row.
    EXPECT_GE(rowsWithin2000, (2000 - 6) / 16);

    ClipSpanReader reader(*list);
    ClipSpanRow row;
    int32_t rows = 0;
    bool sawMerged = false;
    while (reader.Next(row)) {
        ++rows;
        if (row.spanCount == 1) {
            sawMerged = true;
            EXPECT_EQ(row.spans[0], 176);
            EXPECT_EQ(row.spans[1], 624);
        } else {
            EXPECT_FALSE(sawMerged) << "a full row after a merged one, row " << row.row;
            EXPECT_EQ(row.spanCount, 7);
        }
    }
    EXPECT_EQ(rows, 480);
}

TEST(ClipSpanList, CheckerRefusesMalformedLists)
{
    struct Case {
        const char* what;
        std::vector<uint16_t> words;
    };
    const Case cases[] = {
        {"no end marker", {0, 0, 0xFFFF, 0x0001}},
        {"single end marker", {0, 0, 0xFFFF, 0x0400, 0, 0}},
        {"unknown code", {0, 0, 0xFFFF, 0x0502, 0xFFFF, 0x0400, 0xFFFF, 0x0400}},
        {"several-span code counting one", {0, 0, 0xFFFF, 0x0202, 1, 2, 0xFFFF, 0x0400, 0xFFFF, 0x0400}},
        {"empty span", {0, 0, 0xFFFF, 0x0102, 5, 5, 0xFFFF, 0x0400, 0xFFFF, 0x0400}},
        {"span beyond the width", {0, 0, 0xFFFF, 0x0102, 5, 641, 0xFFFF, 0x0400, 0xFFFF, 0x0400}},
        {"overlapping spans", {0, 0, 0xFFFF, 0x0203, 5, 20, 10, 30, 0xFFFF, 0x0400, 0xFFFF, 0x0400}},
        {"row below the screen", {223, 1, 0xFFFF, 0x0001, 0xFFFF, 0x0400, 0xFFFF, 0x0400}},
        {"missing marker", {0, 0, 0x0001, 0xFFFF, 0x0400, 0xFFFF, 0x0400}},
    };
    auto list = std::make_unique<ClipSpanList>();
    for (const Case& c : cases) {
        std::memset(list->words, 0, sizeof list->words);
        std::copy(c.words.begin(), c.words.end(), list->words);
        EXPECT_FALSE(CheckClipSpanList(*list)) << c.what;
    }
    // A list that fills its room to the last word with no end marker stops
    // the reader at the room's end.
    std::fill(std::begin(list->words), std::end(list->words), uint16_t(0xFFFF));
    list->words[0] = 0;
    list->words[1] = 0;
    for (int32_t i = 2; i + 1 < ClipSpanList::kCapacity; i += 2) list->words[i + 1] = 0x0001;
    EXPECT_FALSE(CheckClipSpanList(*list, 640, 4000));
}

}  // namespace
