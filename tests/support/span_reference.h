// Plain per-pixel builders of the view clip's lists: every pixel of a box is
// tested on its own, every screen column walks its terrain edges on its own.
// The tests compare the view clip against them, and the benchmarks time them
// as the reference.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

#include "render/clip_span_list.h"
#include "render/dirty_rect_grid.h"
#include "render/row_segment_lists.h"
#include "render/view_clip.h"

namespace span_reference {

// Right edges are exclusive. The box handed to BuildDirtySpans is in world-view pixels, while the
// boxes it returns and the later functions take are in screen pixels.
struct Box {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// The grid's cells are 32 pixels square and each row is a bit mask: a pixel 70 to the right of
// kViewLeft lies in column 2 and tests bit 2. Pixels outside the grid count as not dirty.
inline bool DirtyPixel(const DirtyRectGrid& grid, int32_t x, int32_t y)
{
    if (x < ViewClip::kViewLeft || y < ViewClip::kViewTop) return false;
    const int32_t c = (x - ViewClip::kViewLeft) >> 5;
    const int32_t r = (y - ViewClip::kViewTop) >> 5;
    if (c >= grid.Columns() || r >= grid.Rows()) return false;
    return (grid.UnionRow(r) >> c) & 1;
}

// The dirty spans of a box (world-view pixels): the same list, and the same
// bounding box in `out`, as ViewClip::BuildDirtySpans.
inline bool BuildDirtySpans(const DirtyRectGrid& grid, Box box, ClipSpanList& list, Box& out)
{
    const int32_t L = box.left + ViewClip::kViewLeft;
    const int32_t R = box.right + ViewClip::kViewLeft;
    const int32_t gridBottom = ViewClip::kViewTop + grid.Rows() * 32;
    const int32_t rowEnd = std::min(box.bottom + ViewClip::kViewTop, gridBottom);
    // The list has to start at the first row with a dirty pixel, so that row is found before the
    // writer exists. A box without one returns false with `list` and `out` untouched.
    int32_t first = -1;
    for (int32_t y = std::max(box.top + ViewClip::kViewTop, int32_t(ViewClip::kViewTop)); y < rowEnd && first < 0; ++y)
        for (int32_t x = L; x < R; ++x)
            if (DirtyPixel(grid, x, y)) {
                first = y;
                break;
            }
    if (first < 0) return false;
    // To the end of the band of the box's last row.
    const int32_t last = std::min(ViewClip::kViewTop + (((rowEnd - 1 - ViewClip::kViewTop) >> 5) + 1) * 32, gridBottom);
    // A box that reaches either side of the grid gets explicit spans even where a row is dirty
    // across its full width.
    const bool touchesEdge = box.left <= 0 || box.right >= grid.Width();
    ClipSpanWriter writer(list, first, last - first);
    // The sides start swapped so that the first dirty row replaces both; later rows can only widen
    // them.
    out = {R, first, L, 0};
    uint16_t runs[2 * ViewClip::kScreenWidth];
    for (int32_t y = first; y < last; ++y) {
        int32_t count = 0;
        for (int32_t x = L; x < R; ++x) {
            if (!DirtyPixel(grid, x, y)) continue;
            // A pixel that starts where the last run ends extends it: dirty pixels 40, 41 and 42
            // become the single run 40, 43.
            if (count > 0 && runs[count * 2 - 1] == x) {
                runs[count * 2 - 1] = uint16_t(x + 1);
            } else {
                runs[count * 2] = uint16_t(x);
                runs[count * 2 + 1] = uint16_t(x + 1);
                ++count;
            }
        }
        if (count == 0) {
            writer.EmptyRow();
            continue;
        }
        if (count == 1 && runs[0] == L && runs[1] == R && !touchesEdge) {
            writer.WholeRow();
        } else {
            writer.Spans(runs, count);
        }
        out.left = std::min(out.left, int32_t(runs[0]));
        out.right = std::max(out.right, int32_t(runs[count * 2 - 1]));
    }
    writer.End();
    // One more than the row after the last one written: a box from 10 to 40 on a grid of two or
    // more rows is written up to view row 64, and its bottom is 65.
    out.bottom = last + 1;
    return true;
}

// Plain division rounds towards zero and would put -1 into column 0; here -1 and -21 give -1, and
// -22 gives -2.
inline int32_t FloorDiv21(int32_t a)
{
    return a >= 0 ? a / 21 : -((-a + 20) / 21);
}

// The occlusion limits over the box (spanLeft .. spanRight of `span`), each
// screen column walking its hex column's edges from the first.
inline void BuildOcclusionLimits(const RowSegmentLists& edges, Box span, int32_t viewWorldLeft,
                                 int32_t viewWorldTop, int32_t objectRow, uint8_t objectSide, bool skipMarked,
                                 uint32_t* limits)
{
    const int32_t offX = viewWorldLeft - ViewClip::kViewLeft;
    const int64_t offY = int64_t(viewWorldTop) - ViewClip::kViewTop;
    // Runs through span.right inclusive, so `limits` needs room for one entry past the last column
    // examined.
    for (int32_t x = span.left; x <= span.right; ++x) limits[x - ViewClip::kViewLeft] = ViewClip::kNoLimit;
    for (int32_t x = span.left; x < span.right; ++x) {
        const int32_t c = FloorDiv21(x + offX);
        // The pixel's place within its hex column, 0 to 20: world x 50 is column 2, place 8.
        const int32_t k = x - (c * 21 - offX);
        uint32_t& limit = limits[x - ViewClip::kViewLeft];
        // Falls to the lower end of each edge accepted so far; an edge with both ends at or below
        // it is skipped, so the order of the column's edges matters.
        int64_t bound = span.bottom;
        for (const RowSegment& s : edges.Column(c)) {
            if (s.rowKey <= objectRow) continue;
            if (skipMarked && s.marked) continue;
            // Up to six row keys past the object, an edge counts only if its side is not the
            // opposite of the object's.
            if (int64_t(s.rowKey) <= int64_t(objectRow) + 6 && objectSide == 1 - s.side) continue;
            const int64_t y1 = s.leftY - offY;
            const int64_t y2 = s.rightY - offY;
            if (y1 >= bound && y2 >= bound) continue;
            // An edge wholly above the box hides the entire column, and no later edge could lower
            // the limit further.
            if (y1 < span.top && y2 < span.top) {
                limit = uint32_t(span.top);
                break;
            }
            const int64_t dy = y1 - y2;
            // Measured up from the lower end. With ends at 100 and 79 and k = 7 the offset is 7,
            // giving row 93; with the ends exchanged it is 14, giving row 86.
            const int64_t offset = dy >= 0 ? dy * k / 21 : -dy * (21 - k) / 21;
            const int64_t row = std::clamp(std::max(y1, y2) - offset, int64_t(span.top), int64_t(span.bottom));
            if (uint32_t(row) <= limit) limit = uint32_t(row);
            bound = std::min(bound, std::max(y1, y2));
        }
    }
}

// `scratch` without the pixels at or below their column's limit.
inline bool ApplyOcclusion(const ClipSpanList& scratch, Box span, const uint32_t* limits, ClipSpanList& out)
{
    ClipSpanReader reader(scratch);
    ClipSpanRow row;
    std::optional<ClipSpanWriter> writer;
    uint16_t runs[2 * ViewClip::kScreenWidth];
    auto visible = [&](int32_t x, int32_t y) { return uint32_t(y) < limits[x - ViewClip::kViewLeft]; };
    while (reader.Next(row) && row.row <= span.bottom) {
        int32_t count = 0;
        bool whole = row.kind == ClipSpanList::KIND_WHOLE_ROW;
        auto scan = [&](int32_t from, int32_t to) {
            // Starts afresh for each input span, so two spans that touch stay two runs.
            bool inRun = false;
            for (int32_t x = from; x < to; ++x) {
                if (!visible(x, row.row)) {
                    whole = false;
                    inRun = false;
                    continue;
                }
                if (inRun) {
                    runs[count * 2 - 1] = uint16_t(x + 1);
                } else {
                    runs[count * 2] = uint16_t(x);
                    runs[count * 2 + 1] = uint16_t(x + 1);
                    ++count;
                    inRun = true;
                }
            }
        };
        if (row.kind == ClipSpanList::KIND_WHOLE_ROW) scan(span.left, span.right);
        for (int32_t s = 0; s < row.spanCount; ++s) scan(row.spans[s * 2], row.spans[s * 2 + 1]);
        if (count == 0) {
            // Hidden rows are recorded only once the output has begun; those before the first
            // visible row are left out, as the list starts at that row.
            if (writer) writer->EmptyRow();
            continue;
        }
        if (!writer) writer.emplace(out, row.row, span.bottom - row.row + 1);
        // Still set only if the row came in whole and no pixel of it was hidden.
        if (whole) {
            writer->WholeRow();
        } else {
            writer->Spans(runs, count);
        }
    }
    if (!writer) return false;
    writer->End();
    return true;
}

}  // namespace span_reference
