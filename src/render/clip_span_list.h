// Clip span lists: for each screen row, the horizontal spans in which a sprite
// may put pixels. The view clip builds them (a whole-screen list, a list for a
// clip rectangle, an object's dirty spans and its spans left by terrain in
// front); the sprite blitters read them.
//
// Layout, as 16-bit words (little-endian in memory):
//   words 0, 1    the screen row of the first record: low half, high half
//                 (rows are 0..479, so the high half is 0)
//   per row       0xFFFF, a code word, then the code's span pairs x0, x1
//                 (columns x0 .. x1 - 1 are visible), rows in order from the
//                 first row down, one record per row
//   code 0x0001   kind 0: the whole row; the sprite's own extent in this row
//                 is drawn without horizontal clipping
//   code 0x0102   kind 1: one span follows
//   code 0x02nn   kind 2, nn >= 3: nn - 1 spans follow, left to right
//   code 0x0301   kind 3: nothing in this row is visible
//   code 0x0400   kind 4: end of the list; the end marker is written twice
//                 (0xFFFF, 0x0400, 0xFFFF, 0x0400), so a reader that stepped
//                 over one still meets the other
//
// Read as 32-bit little-endian words the same bytes give the blitters' view:
// word 0 the first row; each record header has 0xFFFF in bits 0-15, the record
// length in 32-bit words (header included, 0 for the end) in bits 16-23 and
// the row kind in bits 24-31; each span word has x0 in bits 0-15 and x1 in
// bits 16-31. The spans of a record ascend and do not overlap, and no span
// word holds 0xFFFF, so a reader may also find the next header by scanning.
//
// The builders check room on every write: a record that would leave too
// little room for the rows still to come is written as one span enclosing its
// runs. The capacity is large enough that any list of at most 2000 words is
// written exactly as described above.
#pragma once

#include <cstddef>
#include <cstdint>

struct alignas(8) ClipSpanList {
    // Room, in 16-bit words.
    static constexpr int32_t kCapacity = 4096;

    static constexpr uint16_t kMarker = 0xFFFF;
    static constexpr uint16_t kWholeRowCode = 0x0001;
    static constexpr uint16_t kOneSpanCode = 0x0102;
    static constexpr uint16_t kEmptyRowCode = 0x0301;
    static constexpr uint16_t kEndCode = 0x0400;

    // Row kinds: the high byte of a code word.
    enum Kind : uint8_t { KIND_WHOLE_ROW = 0, KIND_ONE_SPAN = 1, KIND_SPANS = 2, KIND_EMPTY_ROW = 3, KIND_END = 4 };

    // The code word of a row of `spanCount` (1 or more) spans.
    static constexpr uint16_t SpanCode(int32_t spanCount)
    {
        return spanCount == 1 ? kOneSpanCode : uint16_t(0x0201 + spanCount);
    }
    // The kind (high byte) and the length in 32-bit words (low byte) of a code.
    static constexpr uint8_t CodeKind(uint16_t code) { return uint8_t(code >> 8); }
    static constexpr uint8_t CodeLength(uint16_t code) { return uint8_t(code & 0xFF); }

    uint16_t words[kCapacity];

    // The screen row of the first record.
    int32_t FirstRow() const { return int32_t(uint32_t(words[0]) | uint32_t(words[1]) << 16); }
    // Makes this the empty list: first row 0 and the end marker.
    void MakeEmpty();
    // Words used, the end marker included (a list made by the builders).
    int32_t WordCount() const;
};

// One row record of a list as a reader sees it.
struct ClipSpanRow {
    int32_t row = 0;          // screen row
    uint8_t kind = 0;         // ClipSpanList::Kind (never KIND_END)
    int32_t spanCount = 0;    // spans of kind 1 and 2 rows, else 0
    const uint16_t* spans = nullptr;  // spanCount pairs x0, x1
};

// Walks a list record by record. Stops at the end marker, at the end of the
// list's room and at any word that is not a well-formed record.
class ClipSpanReader {
public:
    explicit ClipSpanReader(const ClipSpanList& list);
    // The next record; false at the end.
    bool Next(ClipSpanRow& row);
    // True once Next stopped at the end marker (rather than a bad word).
    bool ReachedEnd() const { return reachedEnd_; }
    // Word index of the next record.
    int32_t Position() const { return pos_; }

private:
    const ClipSpanList& list_;
    int32_t pos_ = 2;
    int32_t row_;
    bool reachedEnd_ = false;
};

// Writes a list from its first row down, never beyond its room.
// `rowLimit` is the number of rows the writer may be given in all; every
// record is written so that that many rows and the end marker still fit.
class ClipSpanWriter {
public:
    ClipSpanWriter(ClipSpanList& list, int32_t firstRow, int32_t rowLimit);
    // Row records. `spans` holds `count` pairs x0, x1, ascending; no pairs
    // means an empty row. Records beyond `rowLimit` rows are dropped.
    void WholeRow();
    void EmptyRow();
    void Spans(const uint16_t* spans, int32_t count);
    // Writes the previous record again for the next row (an empty row when
    // there is none).
    void RepeatRow();
    // Writes the end marker; returns the words used.
    int32_t End();
    int32_t RowsWritten() const { return rows_; }
    // True when some record had to be merged into one enclosing span.
    bool Merged() const { return merged_; }

private:
    bool Room(int32_t recordWords) const;
    void Put(uint16_t word);

    ClipSpanList& list_;
    int32_t pos_ = 2;
    int32_t rowLimit_;
    int32_t rows_ = 0;
    int32_t lastRecord_ = -1;
    bool merged_ = false;
};

// Tests a list's well-formedness: consecutive rows inside 0 .. height - 1,
// known codes with their counts, spans ascending, non-empty, non-overlapping
// and inside 0 .. width, and the end marker (twice) inside the list's room.
bool CheckClipSpanList(const ClipSpanList& list, int32_t width = 640, int32_t height = 480);

inline bool ClipSpanReader::Next(ClipSpanRow& row)
{
    if (pos_ + 2 > ClipSpanList::kCapacity || list_.words[pos_] != ClipSpanList::kMarker) return false;
    const uint16_t code = list_.words[pos_ + 1];
    const uint8_t kind = ClipSpanList::CodeKind(code);
    int32_t spans = 0;
    switch (kind) {
    case ClipSpanList::KIND_WHOLE_ROW:
        if (code != ClipSpanList::kWholeRowCode) return false;
        break;
    case ClipSpanList::KIND_ONE_SPAN:
        if (code != ClipSpanList::kOneSpanCode) return false;
        spans = 1;
        break;
    case ClipSpanList::KIND_SPANS:
        if (ClipSpanList::CodeLength(code) < 3) return false;
        spans = ClipSpanList::CodeLength(code) - 1;
        break;
    case ClipSpanList::KIND_EMPTY_ROW:
        if (code != ClipSpanList::kEmptyRowCode) return false;
        break;
    default:
        if (code == ClipSpanList::kEndCode) reachedEnd_ = true;
        return false;
    }
    if (pos_ + 2 + spans * 2 > ClipSpanList::kCapacity) return false;
    row.row = row_++;
    row.kind = kind;
    row.spanCount = spans;
    row.spans = spans ? &list_.words[pos_ + 2] : nullptr;
    pos_ += 2 + spans * 2;
    return true;
}
