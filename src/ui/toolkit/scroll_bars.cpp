/*
 * Turns pointer positions into a value and a value into a thumb position, for both kinds of bar.
 * BeginDrag stores the value at the press in dragStart, TrackDrag writes only dragValue, and
 * EndDrag copies the result into value and empties both drag fields. Until then GetValue answers
 * with the drag's value, so a redraw shows the thumb following the pointer. Each bar supplies its
 * own ThumbExtent, which BeginDrag uses to tell a press on the thumb from one on the track.
 */
#include "ui/toolkit/scroll_bars.h"

#include "ui/toolkit/ui_art.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int32_t kMargin = 5;  // dead pixels at each end of the track
constexpr int32_t kScreenWidth = 640;
constexpr int32_t kScreenHeight = 480;

// offset * length / span in 64 bits, truncated, as a screen coordinate.
int32_t Scale(int64_t offset, int64_t length, int64_t span)
{
    // The span must not be zero, so callers rule out an empty range first.
    return int32_t(offset * length / span);
}
}  // namespace

void DragBar::SetRange(int32_t a, int32_t b)
{
    // Keeps minimum <= maximum, which std::clamp in ClampedValue requires. The value may now lie
    // outside the range.
    minimum = std::min(a, b);
    maximum = std::max(a, b);
}

void DragBar::SetValue(int32_t newValue)
{
    // A value outside the range is ignored, not clamped: with 0..100, setting 120 leaves the old
    // value.
    if (newValue >= minimum && newValue <= maximum) value = newValue;
}

int32_t DragBar::GetValue() const
{
    if (dragStart == kNoDrag) return value;
    return dragValue != kNoDrag ? dragValue : dragStart;
}

int32_t DragBar::ClampedValue() const
{
    return std::clamp(GetValue(), minimum, maximum);
}

bool DragBar::TrackDrag(int32_t x, int32_t y)
{
    if (greyed) return false;
    if (EmptyRange()) return true;
    if (dragStart == kNoDrag) return false;
    const bool across = Horizontal();
    const int64_t p = across ? x : y;
    const int64_t origin = across ? originX : originY;
    const int64_t start = across ? left : top;
    const int64_t length = across ? int64_t(right) - left : int64_t(bottom) - top;
    // A bar no longer than its two margins has no track: it stays at the
    // minimum.
    const double f = length > 2 * kMargin ? double(p - origin - start - kMargin) / double(length - 2 * kMargin) : 0.0;
    // For a bar 110 pixels long with range 0..50, a pointer 30 pixels from its start gives f = (30
    // - 5) / 100 = 0.25 and v = 12.5, stored as 12. Doubles keep the width of a large range from
    // overflowing, and the limits are tested before the cast so that it always fits.
    const double v = double(minimum) + f * (double(maximum) - double(minimum));
    if (v > maximum) dragValue = maximum;
    else if (v < minimum) dragValue = minimum;
    else dragValue = int32_t(std::trunc(v));
    return true;
}

bool DragBar::BeginDrag(int32_t x, int32_t y)
{
    if (greyed || !HitTest(x, y)) return false;
    if (EmptyRange()) return true;
    if (Dragging()) RevertDrag();
    int32_t first = 0, last = 0;
    // Measured before TrackDrag, because ScrollBar's extent follows GetValue, which afterwards
    // would already answer for the pointer.
    ThumbExtent(first, last);
    dragStart = value;
    TrackDrag(x, y);
    const int32_t p = Horizontal() ? x : y;
    // False here still leaves a drag running, unlike the false for a press off the bar, which
    // starts none.
    return first <= p && p <= last;
}

int32_t DragBar::EndDrag(int32_t x, int32_t y)
{
    if (greyed || EmptyRange() || !Dragging()) return value;
    // Takes the release position into account even when the pointer moved since the last
    // TrackDrag.
    TrackDrag(x, y);
    value = dragValue != kNoDrag ? dragValue : dragStart;
    dragStart = dragValue = kNoDrag;
    return value;
}

int32_t DragBar::RevertDrag()
{
    if (Dragging()) value = dragStart;
    return value;
}

bool ScrollBar::Create(const UiRect& rect, UiPanel* parentPanel, bool isHorizontal)
{
    if (!UiControl::Create(CONTROL_SCROLL_BAR, rect, parentPanel, 4)) return false;
    horizontal = isHorizontal ? 1 : 0;
    minimum = 0;
    maximum = 100;
    value = 50;
    return true;
}

// A vertical bar starting at 100, 200 long, with range 0..10, value 5 and a 12 pixel thumb gives
// 100 + 5 * 200 / 10 - 12 / 3 = 196. At the minimum the thumb sits flush with the start, and the
// last test keeps it from passing the end.
int32_t ScrollBar::ThumbPosition(int32_t thumbSize) const
{
    const int32_t start = horizontal ? originX + left : originY + top;
    const int32_t length = horizontal ? right - left : bottom - top;
    int32_t v = GetValue();
    if (!horizontal && v > maximum - 1) v = maximum - 1;
    if (v > maximum) v = maximum;
    // Comes after the upper limits: with an empty vertical range, maximum - 1 is below the
    // minimum, and this brings v back to it so that the division by zero is skipped.
    if (v < minimum) v = minimum;
    int32_t position = start;
    if (v != minimum)
        position = start + Scale(int64_t(v) - minimum, length, int64_t(maximum) - minimum) - thumbSize / 3;
    if (position + thumbSize > start + length) position = start + length - thumbSize;
    return position;
}

void ScrollBar::ThumbExtent(int32_t& first, int32_t& last)
{
    const FrameRect thumb = GetUiArt().GetFrameRect(artId, horizontal ? kHorizontalThumb : kVerticalThumb);
    const int32_t size = horizontal ? thumb.width : thumb.height;
    first = ThumbPosition(size) + (horizontal ? thumb.x : thumb.y);
    last = first + size;
}

void ScrollBar::Draw(DisplaySurface* surface, int32_t, int32_t, uint8_t)
{
    needsRedraw = 0;
    if (hidden) return;
    UiArt& art = GetUiArt();
    const int32_t x0 = originX + left, y0 = originY + top;
    const int32_t tileFrame = horizontal ? kHorizontalTile : kVerticalTile;
    const int32_t thumbFrame = horizontal ? kHorizontalThumb : kVerticalThumb;
    const FrameRect tile = art.GetFrameRect(artId, tileFrame);
    const int32_t step = horizontal ? tile.width : tile.height;
    // A step of zero would keep the tile loop from ever ending.
    if (!art.HasFrame(artId, tileFrame) || step <= 0) return;
    const int32_t length = horizontal ? right - left : bottom - top;
    // The last tile is cut one pixel past the bar's end.
    const UiRect clip = horizontal ? UiRect{x0 - 1, 0, x0 + length + 1, kScreenHeight}
                                   : UiRect{0, y0 - 1, kScreenWidth, y0 + length + 1};
    // A 100 pixel bar with 16 pixel tiles takes seven, the last starting at 96 and cut by the
    // clip. The 64-bit counter cannot overflow on the final step.
    for (int64_t k = 0; k < length; k += step) {
        const int32_t x = horizontal ? x0 + int32_t(k) : x0;
        const int32_t y = horizontal ? y0 : y0 + int32_t(k);
        art.DrawFrameClipped(surface, artId, tileFrame, FrameColours::Own, x, y, &clip);
    }
    if (greyed || EmptyRange()) return;
    const FrameRect thumb = art.GetFrameRect(artId, thumbFrame);
    const int32_t position = ThumbPosition(horizontal ? thumb.width : thumb.height);
    art.DrawFrameClipped(surface, artId, thumbFrame, FrameColours::Own, horizontal ? position : x0,
                         horizontal ? y0 : position, nullptr);
}

bool SlideBar::Create(const UiRect& rect, UiPanel* parentPanel, uint32_t barFlags)
{
    if (!UiControl::Create(CONTROL_SLIDE_BAR, rect, parentPanel, barFlags)) return false;
    minimum = 0;
    maximum = 100;
    value = 50;
    return true;
}

void SlideBar::ThumbExtent(int32_t& first, int32_t& last)
{
    const FrameRect thumb = GetUiArt().GetFrameRect(artId, kThumbFrame);
    // A bar at screen x 100, 110 wide, with range 0..100 and value 50 has its centre at 100 + 5 +
    // 50 = 155. A 20 pixel thumb then starts at 145, plus its frame's offset.
    const int32_t centre = originX + left + kMargin +
                           Scale(int64_t(value) - minimum, int64_t(right) - left - 2 * kMargin,
                                 int64_t(maximum) - minimum);
    first = centre - thumb.width / 2 + thumb.x;
    last = first + thumb.width;
}

void SlideBar::Draw(DisplaySurface* surface, int32_t, int32_t, uint8_t)
{
    needsRedraw = 0;
    if (hidden) return;
    UiArt& art = GetUiArt();
    const int32_t x0 = originX + left, y0 = originY + top;
    art.DrawFrameClipped(surface, artId, kBackgroundFrame, FrameColours::Own, x0, y0, nullptr);
    if (greyed) return;
    const int32_t track = right - left - 2 * kMargin;
    // The clamped value keeps the thumb on the track when SetRange has left the value outside the
    // range.
    int32_t x = EmptyRange() ? x0 + track / 2
                             : x0 + Scale(int64_t(ClampedValue()) - minimum, track, int64_t(maximum) - minimum);
    const FrameRect thumb = art.GetFrameRect(artId, kThumbFrame);
    // The margin is added for both cases, so an empty range on a 110 pixel bar centres the thumb
    // at 50 + 5 = 55, the bar's middle.
    x += kMargin - thumb.width / 2;
    art.DrawFrameClipped(surface, artId, kThumbFrame, FrameColours::Own, x, y0 - thumb.height / 3, nullptr);
}
