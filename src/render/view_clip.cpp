#include "render/view_clip.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>

#include "render/row_segment_lists.h"

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// Most runs a row of the screen can hold, as x0, x1 pairs.
constexpr int32_t kMaxRowRuns = ViewClip::kScreenWidth / 2;

int32_t FloorDiv(int32_t a, int32_t b)
{
    const int32_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The part of a height step dy that lies at x (0..21) across a 21-pixel hex
// column, rising from the left for dy >= 0 and from the right for dy < 0: the
// slope table's values, for any step.
int64_t SlopeOffset(int32_t x, int64_t dy)
{
    return dy >= 0 ? dy * x / 21 : -dy * (21 - x) / 21;
}

// A set of screen columns 176 .. 815 (the range `limits` covers), one bit each.
struct ColumnSet {
    static constexpr int32_t kWords = ViewClip::kScreenWidth / 64;
    uint64_t words[kWords];

    void Clear() { std::memset(words, 0, sizeof words); }
    // Sets bits [from, to) (indices relative to column 176).
    void SetRange(int32_t from, int32_t to)
    {
        for (int32_t w = from >> 6; w <= (to - 1) >> 6 && from < to; ++w) {
            const int32_t lo = std::max(from - w * 64, 0);
            const int32_t hi = std::min(to - w * 64, 64);
            const uint64_t upTo = hi == 64 ? ~uint64_t(0) : (uint64_t(1) << hi) - 1;
            words[w] |= upTo & ~((uint64_t(1) << lo) - 1);
        }
    }
};

// The first set (or clear) bit at or after pos, below end.
int32_t NextBit(const uint64_t* bits, int32_t pos, int32_t end, bool set)
{
    while (pos < end) {
        const int32_t w = pos >> 6;
        const uint64_t word = (set ? bits[w] : ~bits[w]) >> (pos & 63);
        if (word) return std::min(end, pos + std::countr_zero(word));
        pos = (w + 1) * 64;
    }
    return end;
}

// The runs of set bits of `bits` in words first .. last, as screen x pairs.
int32_t ExtractRuns(const uint64_t* bits, int32_t first, int32_t last, uint16_t* runs)
{
    int32_t count = 0;
    const int32_t end = (last + 1) * 64;
    for (int32_t pos = NextBit(bits, first * 64, end, true); pos < end; pos = NextBit(bits, pos, end, true)) {
        const int32_t runEnd = NextBit(bits, pos, end, false);
        runs[count * 2] = uint16_t(ViewClip::kViewLeft + pos);
        runs[count * 2 + 1] = uint16_t(ViewClip::kViewLeft + runEnd);
        ++count;
        pos = runEnd;
    }
    return count;
}

}  // namespace

ViewClip::ViewClip()
{
    std::fill(std::begin(limits), std::end(limits), kNoLimit);
    scratchSpans.MakeEmpty();
    occlusionSpans.MakeEmpty();
    screenSpans.MakeEmpty();
}

void ViewClip::Init(int32_t width, int32_t height)
{
    Guard guard(lock_);
    queue.Reset();
    grid.Init(width, height);
    BuildScreenSpans();
    scratchSpans.MakeEmpty();
    occlusionSpans.MakeEmpty();
    useOcclusion = 0;
}

bool ViewClip::BuildScreenSpans()
{
    Guard guard(lock_);
    ClipSpanWriter writer(screenSpans, 0, kScreenHeight);
    const uint16_t span[] = {0, kScreenWidth};
    for (int32_t row = 0; row < kScreenHeight; ++row) writer.Spans(span, 1);
    writer.End();
    return true;
}

bool ViewClip::SetClipRect(const PixelRect* rect)
{
    Guard guard(lock_);
    PixelRect r = rect ? *rect : PixelRect{0, 0, kScreenWidth, kScreenHeight};
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, kScreenWidth);
    r.bottom = std::min(r.bottom, kScreenHeight);
    if (r.left >= r.right || r.top >= r.bottom) return false;
    ClipSpanWriter writer(scratchSpans, r.top, r.bottom - r.top);
    const uint16_t span[] = {uint16_t(r.left), uint16_t(r.right)};
    for (int32_t row = r.top; row < r.bottom; ++row) writer.Spans(span, 1);
    writer.End();
    useOcclusion = 0;
    return true;
}

bool ViewClip::BuildDirtySpans(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    Guard guard(lock_);
    const int32_t L = left + kViewLeft;
    const int32_t R = right + kViewLeft;
    const int32_t boxTop = top + kViewTop;
    const int32_t boxBottom = bottom + kViewTop;
    const int32_t gridRight = kViewLeft + grid.Columns() * 32;
    const int32_t gridBottom = kViewTop + grid.Rows() * 32;
    if (L >= R || boxTop >= boxBottom) return false;

    // The dirty runs of one grid band (row of cells) cut to [L, R).
    uint16_t runs[2 * 16];
    auto bandRuns = [&](int32_t band) {
        const int32_t lo = std::max(L, int32_t(kViewLeft));
        const int32_t hi = std::min(R, gridRight);
        if (lo >= hi) return 0;
        uint32_t mask = grid.UnionRow(band) & DirtyRectGrid::ColumnMask((lo - kViewLeft) >> 5, (hi - 1 - kViewLeft) >> 5);
        int32_t count = 0;
        while (mask) {
            const int32_t a = std::countr_zero(mask);
            const int32_t b = a + std::countr_one(mask >> a) - 1;
            mask &= ~DirtyRectGrid::ColumnMask(a, b);
            runs[count * 2] = uint16_t(std::max(kViewLeft + a * 32, L));
            runs[count * 2 + 1] = uint16_t(std::min(kViewLeft + (b + 1) * 32, R));
            ++count;
        }
        return count;
    };
    auto bandOf = [](int32_t row) { return (row - kViewTop) >> 5; };
    auto bandEnd = [&](int32_t row) { return kViewTop + (bandOf(row) + 1) * 32; };

    // Leading clean bands are skipped; rows above or below the grid are clean.
    int32_t row = std::max(boxTop, int32_t(kViewTop));
    int32_t count = 0;
    while (row < boxBottom && row < gridBottom) {
        count = bandRuns(bandOf(row));
        if (count > 0) break;
        row = bandEnd(row);
    }
    if (count == 0) return false;

    const int32_t lastRowEnd = std::min(bandEnd(std::min(boxBottom, gridBottom) - 1), gridBottom);
    spanTop = row;
    spanLeft = R;
    spanRight = L;
    ClipSpanWriter writer(scratchSpans, row, lastRowEnd - row);
    const bool touchesViewEdge = left <= 0 || right >= grid.Width();
    for (bool first = true; row < boxBottom && row < gridBottom; first = false) {
        if (!first) count = bandRuns(bandOf(row));
        if (count == 0) {
            writer.EmptyRow();
        } else if (count == 1 && runs[0] == L && runs[1] == R && !touchesViewEdge) {
            writer.WholeRow();
        } else {
            writer.Spans(runs, count);
        }
        if (count > 0) {
            spanLeft = std::min(spanLeft, int32_t(runs[0]));
            spanRight = std::max(spanRight, int32_t(runs[count * 2 - 1]));
        }
        // The band's other rows, to its end even when the box ends inside it.
        const int32_t end = std::min(bandEnd(row), gridBottom);
        for (++row; row < end; ++row) writer.RepeatRow();
    }
    writer.End();
    spanBottom = row + 1;
    return true;
}

bool ViewClip::BuildOcclusionLimits(const RowSegmentLists& edges, int32_t viewWorldLeft, int32_t viewWorldTop,
                                    int32_t objectRow, uint8_t objectSide, bool skipMarked)
{
    Guard guard(lock_);
    const int32_t offX = viewWorldLeft - kViewLeft;
    const int64_t offY = int64_t(viewWorldTop) - kViewTop;
    for (int32_t x = std::max(spanLeft, kViewLeft); x <= spanRight && x < kViewLeft + kScreenWidth; ++x)
        limits[x - kViewLeft] = kNoLimit;

    bool any = false;
    const int32_t firstColumn = FloorDiv(spanLeft + offX, 21);
    const int32_t lastColumn = FloorDiv(spanRight + offX, 21);
    for (int32_t c = firstColumn; c <= lastColumn; ++c) {
        // Edges at or behind the object's row never hide it.
        const std::span<const RowSegment> segments = edges.ColumnAfter(c, objectRow);
        if (segments.empty()) continue;
        const int32_t sx = c * 21 - offX;
        // The screen columns of this hex column inside the box and the array.
        const int32_t kFirst = std::max({0, spanLeft - sx, kViewLeft - sx});
        const int32_t kEnd = std::min({21, spanRight - sx, kViewLeft + kScreenWidth - sx});
        const int64_t rise = edges.MaxRise(c);
        int64_t bound = spanBottom;
        for (const RowSegment& s : segments) {
            // No edge from here on reaches above the bound: the rest of the
            // column would all be skipped.
            if (int64_t(s.rowKey) - rise - offY >= bound) break;
            if (skipMarked && s.marked) continue;
            // An edge just in front of the object hides it only from its own side.
            if (int64_t(s.rowKey) <= int64_t(objectRow) + 6 && int32_t(objectSide) == 1 - int32_t(s.side)) continue;
            const int64_t y1 = s.leftY - offY;
            const int64_t y2 = s.rightY - offY;
            if (y1 >= bound && y2 >= bound) continue;
            if (y1 < spanTop && y2 < spanTop) {
                for (int32_t k = kFirst; k < kEnd; ++k) limits[sx + k - kViewLeft] = uint32_t(spanTop);
                any = true;
                break;
            }
            const int64_t high = std::max(y1, y2);
            const int64_t dy = y1 - y2;
            for (int32_t k = kFirst; k < kEnd; ++k) {
                const int64_t edgeRow = std::clamp(high - SlopeOffset(k, dy), int64_t(spanTop), int64_t(spanBottom));
                uint32_t& limit = limits[sx + k - kViewLeft];
                if (uint32_t(edgeRow) <= limit) {
                    limit = uint32_t(edgeRow);
                    any = true;
                }
            }
            bound = std::min(bound, high);
        }
    }
    return any;
}

bool ViewClip::ApplyOcclusion()
{
    Guard guard(lock_);
    // Only the last dirty-span box's columns carry limits; the scratch list's
    // spans lie inside it.
    const int32_t boxLeft = std::clamp(spanLeft - kViewLeft, 0, kScreenWidth);
    const int32_t boxRight = std::clamp(spanRight - kViewLeft, 0, kScreenWidth);
    if (boxLeft >= boxRight) return false;
    const int32_t firstWord = boxLeft >> 6;
    const int32_t lastWord = (boxRight - 1) >> 6;
    const int32_t firstRow = scratchSpans.FirstRow();
    const int32_t rowCount = std::clamp(spanBottom - firstRow + 1, 0, kScreenHeight + 2);

    // Columns become hidden at the row of their limit: bucket them by it, so
    // each row removes only its own columns from the visible set.
    int16_t bucketHead[kScreenHeight + 2];
    int16_t nextInBucket[kScreenWidth];
    std::fill_n(bucketHead, rowCount, int16_t(-1));
    ColumnSet visible;
    visible.Clear();
    visible.SetRange(boxLeft, boxRight);
    for (int32_t i = boxLeft; i < boxRight; ++i) {
        const uint32_t limit = limits[i];
        if (limit <= uint32_t(std::max(firstRow, 0))) {
            visible.words[i >> 6] &= ~(uint64_t(1) << (i & 63));
        } else if (limit - uint32_t(firstRow) < uint32_t(rowCount)) {
            nextInBucket[i] = bucketHead[limit - firstRow];
            bucketHead[limit - firstRow] = int16_t(i);
        }
    }
    ColumnSet boxColumns;
    boxColumns.Clear();
    boxColumns.SetRange(boxLeft, boxRight);

    std::optional<ClipSpanWriter> writer;
    ClipSpanReader reader(scratchSpans);
    ClipSpanRow row;
    ClipSpanRow previous;
    bool havePrevious = false;
    ColumnSet rowColumns;  // the current scratch record's columns
    uint16_t runs[2 * kMaxRowRuns];
    while (reader.Next(row) && row.row <= spanBottom) {
        bool changed = !havePrevious;
        bool sameRecord = havePrevious && row.kind == previous.kind && row.spanCount == previous.spanCount;
        for (int32_t w = 0; sameRecord && w < row.spanCount * 2; ++w) sameRecord = row.spans[w] == previous.spans[w];
        if (!sameRecord) {
            changed = true;
            if (row.kind == ClipSpanList::KIND_WHOLE_ROW) {
                rowColumns = boxColumns;
            } else {
                rowColumns.Clear();
                for (int32_t s = 0; s < row.spanCount; ++s)
                    rowColumns.SetRange(std::clamp(row.spans[s * 2] - kViewLeft, boxLeft, boxRight),
                                        std::clamp(row.spans[s * 2 + 1] - kViewLeft, boxLeft, boxRight));
            }
        }
        previous = row;
        havePrevious = true;
        // Columns hidden from this row on; only those the record covers
        // change what the row shows.
        if (row.row - firstRow < rowCount) {
            for (int32_t i = bucketHead[row.row - firstRow]; i >= 0; i = nextInBucket[i]) {
                const uint64_t bit = uint64_t(1) << (i & 63);
                visible.words[i >> 6] &= ~bit;
                if (rowColumns.words[i >> 6] & bit) changed = true;
            }
        }
        if (row.kind == ClipSpanList::KIND_EMPTY_ROW) {
            if (writer) writer->EmptyRow();
            continue;
        }

        if (!changed) {
            // Neither the record nor the visible columns changed since the
            // row above: the same output again (or dropped again).
            if (writer) writer->RepeatRow();
            continue;
        }
        uint64_t shown[ColumnSet::kWords];  // words firstWord .. lastWord only
        uint64_t anyShown = 0;
        uint64_t anyHidden = 0;
        for (int32_t w = firstWord; w <= lastWord; ++w) {
            shown[w] = rowColumns.words[w] & visible.words[w];
            anyShown |= shown[w];
            anyHidden |= rowColumns.words[w] & ~visible.words[w];
        }
        if (anyShown == 0) {
            // Rows before the first visible one are dropped.
            if (writer) writer->EmptyRow();
            continue;
        }
        if (!writer) writer.emplace(occlusionSpans, row.row, spanBottom - row.row + 1);
        if (row.kind == ClipSpanList::KIND_WHOLE_ROW && anyHidden == 0) {
            writer->WholeRow();
        } else {
            writer->Spans(runs, ExtractRuns(shown, firstWord, lastWord, runs));
        }
    }
    if (!writer) {
        occlusionSpans.MakeEmpty();
        return false;
    }
    writer->End();
    return true;
}

bool ViewClip::CheckScratchSpans() const
{
    return CheckClipSpanList(scratchSpans, kScreenWidth, kScreenHeight);
}
