/*
 * Ties a list box to two arrows and a scroll bar so that all of them show and move the same top
 * row. Create places the controls from the box's edges, and UpdateOverflow sets their greying and
 * the bar's range from the row count. Press marks what is held or selects a row, Release carries
 * out the move, and Draw copies the top row into the bar unless a drag is running.
 * CreateListWindow is a separate helper that lays out a list with two buttons below it.
 */
#include "ui/screens/scrolled_list.h"

#include "ui/screens/screen_frame.h"

bool ScrolledList::Create(ListBox& box, UiPanel* parent)
{
    // Only the pointer is kept, so the box must outlive this object. Its edges must already be
    // set, since all three controls are placed from them.
    list = &box;
    const FrameSize arrow = ArtFrameSize(kScrollArt, 0);
    const int32_t x = box.right;
    if (!up.Create(CONTROL_SCROLL_BAR, UiRect{x, box.top, x + arrow.width, box.top + arrow.height}, parent, 4))
        return false;
    up.SetFrames(0, 1, 2);
    if (!down.Create(CONTROL_SCROLL_BAR,
                     UiRect{x, box.bottom - arrow.height, x + arrow.width, box.bottom}, parent, 4))
        return false;
    down.SetFrames(3, 4, 5);
    // The track fills what the arrows leave: a box from 100 to 300 with arrows 20 high gives a
    // track from 120 to 280.
    const UiRect track{x, box.top + arrow.height, x + arrow.width, box.bottom - arrow.height};
    if (!bar.Create(track, parent, false)) return false;
    UpdateOverflow();
    return true;
}

void ScrolledList::UpdateOverflow()
{
    if (!list) return;
    // Rows that do not fit, which is also the highest top row: 12 rows with 8 visible give a range
    // of 0..4. With 5 rows the result is -3, so the controls are greyed and the range becomes
    // 0..0.
    const int32_t hidden = int32_t(list->GetCount()) - list->visibleRows;
    const uint8_t greyed = hidden > 0 ? 0 : 1;
    up.greyed = down.greyed = bar.greyed = greyed;
    bar.SetRange(0, hidden > 0 ? hidden : 0);
    bar.value = list->topIndex;
}

ScrolledList::Hit ScrolledList::Press(int32_t x, int32_t y)
{
    if (!list) return Hit::None;
    if (ControlHit(&up, x, y)) {
        up.SetPressed(true);
        return Hit::UpArrow;
    }
    if (ControlHit(&down, x, y)) {
        down.SetPressed(true);
        return Hit::DownArrow;
    }
    if (!bar.greyed && bar.HitTest(x, y)) {
        // Off the thumb the list moves at once; on it the drag goes on.
        if (!bar.BeginDrag(x, y)) list->SetTopIndex(bar.EndDrag(x, y));
        return Hit::Bar;
    }
    const int32_t row = list->RowAtPoint(x, y);
    // A point below the last row can still fall inside the box, so the row is checked against the
    // count before it is selected.
    if (row < 0 || row >= int32_t(list->GetCount())) return Hit::None;
    list->SetSelection(row);
    return Hit::Row;
}

ScrolledList::Hit ScrolledList::Release(int32_t x, int32_t y)
{
    if (!list) return Hit::None;
    Hit hit = Hit::None;
    for (UiControl* arrow : {&up, &down}) {
        if (!arrow->pressed) continue;
        // The arrow comes up before the hit test, so a release elsewhere frees it without moving
        // the list.
        arrow->SetPressed(false);
        if (!ControlHit(arrow, x, y)) continue;
        list->SetTopIndex(list->topIndex + (arrow == &up ? -1 : 1));
        hit = arrow == &up ? Hit::UpArrow : Hit::DownArrow;
    }
    if (bar.Dragging()) {
        list->SetTopIndex(bar.EndDrag(x, y));
        hit = Hit::Bar;
    }
    return hit;
}

void ScrolledList::Draw(DisplaySurface* surface, int32_t pointerX, int32_t pointerY)
{
    if (!list) return;
    // During a drag the bar must not be set from topIndex, or the thumb would jump back on every
    // draw. The list itself follows only at Release.
    if (bar.Dragging()) bar.TrackDrag(pointerX, pointerY);
    else bar.SetValue(list->topIndex);
    up.Draw(surface, pointerX, pointerY, 1);
    down.Draw(surface, pointerX, pointerY, 1);
    bar.Draw(surface, pointerX, pointerY, 1);
}

bool ScrolledList::OnControls(int32_t x, int32_t y)
{
    return up.HitTest(x, y) || down.HitTest(x, y) || bar.HitTest(x, y);
}

void ScrolledList::UpdateHover(int32_t x, int32_t y)
{
    if (!list) return;
    list->hover = list->HitTest(x, y) ? 1 : 0;
    up.hover = up.HitTest(x, y) ? 1 : 0;
    down.hover = down.HitTest(x, y) ? 1 : 0;
    if (!list->hover) list->hover = bar.HitTest(x, y) ? 1 : 0;
}

bool CreateListWindow(UiPanel* parent, ListBox& list, int32_t listTop, TextButton& left, int32_t leftText,
                      TextButton& right, int32_t rightText)
{
    const int32_t windowWidth = ArtFrameSize(kWindowArt, 1).width + ArtFrameSize(kWindowArt, 2).width;
    const int32_t windowLeft = (kScreenWidth - windowWidth) / 2;
    const FrameSize f1 = ArtFrameSize(kButtonArt, 1), f11 = ArtFrameSize(kButtonArt, 11);
    const int32_t listLeft = windowLeft + (windowWidth - f1.width) / 2;
    if (!list.Create({listLeft, listTop, listLeft + f1.width, listTop + f1.height}, parent)) return false;
    list.artId = kButtonArt;
    list.SetFrames(1, 2, 3);
    // Three equal gaps: a window 400 wide with buttons 140 wide gives (400 - 280) / 3 = 40, so the
    // buttons start 40 and 220 from its left edge. A remainder of the division widens the right
    // gap.
    const int32_t gap = (windowWidth - 2 * f11.width) / 3;
    const int32_t top = list.bottom + 5;
    const int32_t leftLeft = windowLeft + gap;
    const int32_t rightLeft = leftLeft + f11.width + gap;
    return CreateArtTextButton(left, parent, {leftLeft, top, leftLeft + f11.width, top + f11.height}, leftText, 11,
                               4) &&
           CreateArtTextButton(right, parent, {rightLeft, top, rightLeft + f11.width, top + f11.height}, rightText,
                               11, 4);
}
