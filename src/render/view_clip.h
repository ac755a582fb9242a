// The view clip: builds the clip span lists every sprite is drawn through (the
// whole screen, one clip rectangle, or an object's box on the dirty cells of
// the world view, optionally cut where terrain in front of the object hides
// it), and holds the dirty-rectangle grid and the draw queue of the world view.
//
// Screen coordinates are those of the 640 x 480 screen; the world view's
// top-left corner is screen (176, 16). The list builders take the clip's own
// lock; they run on the window thread inside the display lock, and the
// blitters read the lists afterwards without a lock.
#pragma once

#include <cstdint>
#include <mutex>

#include "render/clip_span_list.h"
#include "render/dirty_rect_grid.h"
#include "render/draw_queue.h"
#include "render/pixel_rect.h"

class RowSegmentLists;

class ViewClip {
public:
    static constexpr int32_t kScreenWidth = 640;
    static constexpr int32_t kScreenHeight = 480;
    // The world view's top-left corner on screen.
    static constexpr int32_t kViewLeft = 176;
    static constexpr int32_t kViewTop = 16;
    // Limit of a screen column that nothing hides.
    static constexpr uint32_t kNoLimit = 0xFFFFFFFF;

    // An empty queue; the lists are empty until Init.
    ViewClip();
    ViewClip(const ViewClip&) = delete;
    ViewClip& operator=(const ViewClip&) = delete;

    // For a new display mode: frees the queue's nodes, sizes the grid to the
    // world view (448 x 448), builds the whole-screen list and empties the
    // scratch and occlusion lists.
    void Init(int32_t width, int32_t height);

    // screenSpans = rows 0..479, each one span 0..640. True.
    bool BuildScreenSpans();
    // scratchSpans = the rectangle (null: the whole screen) clamped to the
    // screen, one span per row; useOcclusion = 0. False, leaving the list as
    // it was, when nothing of the rectangle lies on screen.
    bool SetClipRect(const PixelRect* rect);
    // scratchSpans = the parts of the box (world-view pixels) on dirty cells
    // of the grid's union, computed per 32-row band and copied to the band's
    // other rows; sets spanLeft .. spanBottom. False when no pixel of the box
    // is dirty.
    bool BuildDirtySpans(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // limits over the last dirty-span box: for each screen column, the first
    // row that terrain edges in front of the object (row key above
    // objectRow, in world pixels) hide. viewWorldLeft/Top is the world pixel
    // shown at the view's top-left corner. With skipMarked, edges the map
    // marked are ignored. True when any limit was set.
    bool BuildOcclusionLimits(const RowSegmentLists& edges, int32_t viewWorldLeft, int32_t viewWorldTop,
                              int32_t objectRow, uint8_t objectSide, bool skipMarked);
    // occlusionSpans = scratchSpans without the pixels at or below their
    // column's limit; rows before the first visible one are dropped. False
    // when nothing stays visible.
    bool ApplyOcclusion();
    // Well-formedness of scratchSpans (CheckClipSpanList).
    bool CheckScratchSpans() const;

    DirtyRectGrid grid;
    DrawQueue queue{grid};
    ClipSpanList scratchSpans;
    ClipSpanList occlusionSpans;
    ClipSpanList screenSpans;
    // 1: the next world-view draw clips to occlusionSpans, not scratchSpans.
    uint8_t useOcclusion = 0;
    // Bounding box of the last dirty-span list: smallest x0, first row,
    // largest x1, and the row after the last written row plus 1.
    int32_t spanLeft = 0;
    int32_t spanTop = 0;
    int32_t spanRight = 0;
    int32_t spanBottom = 0;
    // Per screen column x (index x - 176): the first hidden row.
    uint32_t limits[kScreenWidth];

private:
    std::recursive_mutex lock_;
};
