// The two controls that choose an integer in a range by dragging a thumb
// along a track: the scroll bar (kind 11) beside the list boxes, vertical or
// horizontal, its track a repeated tile; and the slide bar (kind 5) of the
// options screen, horizontal, its track one picture. Both keep a range, a
// value and a drag state, and follow the same drag protocol that their
// panels drive: BeginDrag on a press (EndDrag at once when the press missed
// the thumb), TrackDrag from the panel's Draw while dragging, EndDrag on the
// release. Neither takes keys. Window thread only.
#pragma once

#include "ui/toolkit/ui_control.h"

// The range, value and drag state the two bars share.
class DragBar : public UiControl {
public:
    // Marks both drag fields as empty.
    static constexpr int32_t kNoDrag = -9999;

    // Minimum = the smaller, maximum = the larger; the value stays.
    void SetRange(int32_t a, int32_t b);
    // Stored only inside the range.
    void SetValue(int32_t newValue);
    // The value; while dragging, the value under the pointer (or the value at
    // the press until one was computed).
    int32_t GetValue() const;
    // Starts a drag on a press on the bar (not greyed, range not empty) and
    // answers whether the press was on the thumb. A drag in progress is
    // reverted first. An empty range starts none and answers true.
    bool BeginDrag(int32_t x, int32_t y);
    // While dragging, the drag value follows the pointer (5 dead pixels at
    // each end of the track), clamped to the range.
    bool TrackDrag(int32_t x, int32_t y);
    // Ends the drag at the pointer and keeps its value; returns the value.
    int32_t EndDrag(int32_t x, int32_t y);
    // Puts the value back to the one at the press; the drag goes on.
    int32_t RevertDrag();
    bool Dragging() const { return dragStart != kNoDrag; }

    int32_t minimum = 0;
    int32_t maximum = 100;
    int32_t value = 50;
    int32_t dragStart = kNoDrag;
    int32_t dragValue = kNoDrag;

protected:
    virtual bool Horizontal() const = 0;
    // The thumb's first and last pixel along the axis, in screen pixels.
    virtual void ThumbExtent(int32_t& first, int32_t& last) = 0;
    // The value clamped to the range.
    int32_t ClampedValue() const;
    bool EmptyRange() const { return maximum == minimum; }
};

class ScrollBar : public DragBar {
public:
    static constexpr int32_t kArt = 296;
    // Frames 0..5 of the art are the arrow buttons the screens place beside
    // the bar as plain controls.
    static constexpr int32_t kVerticalTile = 6, kVerticalThumb = 7;
    static constexpr int32_t kHorizontalTile = 14, kHorizontalThumb = 15;

    // Kind 11, flags 4, range 0..100 and value 50.
    bool Create(const UiRect& rect, UiPanel* parentPanel, bool isHorizontal);
    // The track tile repeated along the bar, then the thumb (not while
    // greyed or with an empty range). Nothing without a track tile.
    void Draw(DisplaySurface* surface, int32_t pointerX, int32_t pointerY, uint8_t testPointer) override;

    uint8_t horizontal = 0;

protected:
    bool Horizontal() const override { return horizontal != 0; }
    void ThumbExtent(int32_t& first, int32_t& last) override;

private:
    // Where Draw puts the thumb along the axis (its frame's offset not added).
    int32_t ThumbPosition(int32_t thumbSize) const;
};

class SlideBar : public DragBar {
public:
    static constexpr int32_t kBackgroundFrame = 0, kThumbFrame = 1;

    // Kind 5 (art 290) with the caller's flags, range 0..100 and value 50.
    bool Create(const UiRect& rect, UiPanel* parentPanel, uint32_t barFlags);
    // The background, then the thumb (not while greyed; in the middle with an
    // empty range), a third of its height above the bar.
    void Draw(DisplaySurface* surface, int32_t pointerX, int32_t pointerY, uint8_t testPointer) override;

protected:
    bool Horizontal() const override { return true; }
    void ThumbExtent(int32_t& first, int32_t& last) override;
};
