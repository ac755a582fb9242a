/*
 * Writes, measures and checks clip span lists. A ClipSpanWriter appends one record per row at
 * pos_, and End has to be its last call, because a reader finds the end of the list only by the
 * marker. Before a long record is written, room is kept for one span in each row still allowed and
 * for the marker, so a crowded list loses detail rather than rows. WordCount and CheckClipSpanList
 * walk the records with ClipSpanReader.
 */
#include "render/clip_span_list.h"

#include <algorithm>
#include <cassert>

namespace {

// Words of the end marker, and the most a row needs once merged.
constexpr int32_t kEndWords = 4;
// Marker, code word and one x0, x1 pair.
constexpr int32_t kMergedRowWords = 4;
// The most spans a code word can count.
constexpr int32_t kMaxSpans = 254;

}  // namespace

void ClipSpanList::MakeEmpty()
{
    words[0] = 0;
    words[1] = 0;
    words[2] = kMarker;
    words[3] = kEndCode;
    words[4] = kMarker;
    words[5] = kEndCode;
}

int32_t ClipSpanList::WordCount() const
{
    ClipSpanReader reader(*this);
    ClipSpanRow row;
    while (reader.Next(row)) {
    }
    // Next stays on the first end marker, so its four words are added: the empty list gives 2 + 4
    // = 6. A malformed list gives 0.
    return reader.ReachedEnd() ? reader.Position() + kEndWords : 0;
}

ClipSpanReader::ClipSpanReader(const ClipSpanList& list) : list_(list), row_(list.FirstRow()) {}

// The limit is capped at (4096 - 2 - 4) / 4 = 1022 rows, the number that fits even if each row
// needs a full span record.
ClipSpanWriter::ClipSpanWriter(ClipSpanList& list, int32_t firstRow, int32_t rowLimit)
    : list_(list), rowLimit_(std::clamp(rowLimit, 0, (ClipSpanList::kCapacity - 2 - kEndWords) / kMergedRowWords))
{
    list_.words[0] = uint16_t(uint32_t(firstRow) & 0xFFFF);
    list_.words[1] = uint16_t(uint32_t(firstRow) >> 16);
}

bool ClipSpanWriter::Room(int32_t recordWords) const
{
    // With 480 rows allowed, the first record may take up to 4096 - 2 - 479 * 4 - 4 = 2174 words.
    const int32_t rowsAfter = rowLimit_ - rows_ - 1;
    return pos_ + recordWords + rowsAfter * kMergedRowWords + kEndWords <= ClipSpanList::kCapacity;
}

void ClipSpanWriter::Put(uint16_t word)
{
    assert(pos_ < ClipSpanList::kCapacity - kEndWords);
    if (pos_ < ClipSpanList::kCapacity - kEndWords) list_.words[pos_++] = word;
}

void ClipSpanWriter::WholeRow()
{
    if (rows_ >= rowLimit_) return;
    lastRecord_ = pos_;
    Put(ClipSpanList::kMarker);
    Put(ClipSpanList::kWholeRowCode);
    ++rows_;
}

void ClipSpanWriter::EmptyRow()
{
    if (rows_ >= rowLimit_) return;
    lastRecord_ = pos_;
    Put(ClipSpanList::kMarker);
    Put(ClipSpanList::kEmptyRowCode);
    ++rows_;
}

void ClipSpanWriter::Spans(const uint16_t* spans, int32_t count)
{
    if (count <= 0) {
        EmptyRow();
        return;
    }
    if (rows_ >= rowLimit_) return;
    lastRecord_ = pos_;
    Put(ClipSpanList::kMarker);
    // One span needs no room test, as its four words are already reserved. The low byte of the
    // code holds count + 1, so 254 spans give 0x02FF, the largest code of this kind.
    if (count > 1 && (count > kMaxSpans || !Room(2 + count * 2))) {
        // Too little room left for this row's runs and the rows to come: one
        // span from the first run's start to the last run's end.
        merged_ = true;
        Put(ClipSpanList::kOneSpanCode);
        Put(spans[0]);
        Put(spans[count * 2 - 1]);
    } else {
        Put(ClipSpanList::SpanCode(count));
        for (int32_t i = 0; i < count * 2; ++i) Put(spans[i]);
    }
    ++rows_;
}

void ClipSpanWriter::RepeatRow()
{
    if (lastRecord_ < 0) {
        EmptyRow();
        return;
    }
    const uint16_t code = list_.words[lastRecord_ + 1];
    const uint8_t kind = ClipSpanList::CodeKind(code);
    if (kind == ClipSpanList::KIND_WHOLE_ROW) {
        WholeRow();
    } else if (kind == ClipSpanList::KIND_EMPTY_ROW) {
        EmptyRow();
    } else {
        const int32_t count = kind == ClipSpanList::KIND_ONE_SPAN ? 1 : ClipSpanList::CodeLength(code) - 1;
        const int32_t words = 2 + count * 2;
        if (rows_ < rowLimit_ && (count == 1 || Room(words))) {
            // The record again, word for word.
            std::copy_n(&list_.words[lastRecord_], words, &list_.words[pos_]);
            lastRecord_ = pos_;
            pos_ += words;
            ++rows_;
            return;
        }
        // Reached when the limit is used up or the full record no longer fits. Spans then drops
        // the row or merges it.
        uint16_t copy[2 * kMaxSpans];
        std::copy_n(&list_.words[lastRecord_ + 2], count * 2, copy);
        Spans(copy, count);
    }
}

int32_t ClipSpanWriter::End()
{
    // Room for the end marker is always kept back by Put.
    for (int32_t i = 0; i < 2; ++i) {
        list_.words[pos_++] = ClipSpanList::kMarker;
        list_.words[pos_++] = ClipSpanList::kEndCode;
    }
    return pos_;
}

bool CheckClipSpanList(const ClipSpanList& list, int32_t width, int32_t height)
{
    const int32_t first = list.FirstRow();
    // A first row equal to height passes only if no record follows, since the loop refuses that
    // row.
    if (first < 0 || first > height) return false;
    ClipSpanReader reader(list);
    ClipSpanRow row;
    while (reader.Next(row)) {
        if (row.row >= height) return false;
        int32_t previousEnd = 0;
        for (int32_t i = 0; i < row.spanCount; ++i) {
            const int32_t x0 = row.spans[i * 2];
            const int32_t x1 = row.spans[i * 2 + 1];
            // Touching spans are allowed: 10, 20 may be followed by 20, 30.
            if (x0 >= x1 || x1 > width || x0 < previousEnd) return false;
            previousEnd = x1;
        }
    }
    if (!reader.ReachedEnd()) return false;
    const int32_t end = reader.Position();
    return end + 4 <= ClipSpanList::kCapacity && list.words[end + 2] == ClipSpanList::kMarker &&
           list.words[end + 3] == ClipSpanList::kEndCode;
}
