// A list box with its scroll controls at its right edge, as the choosers and
// the network screens show their lists: the up arrow at the list's top, the
// down arrow at its bottom and a vertical scroll bar between them, all as wide
// as frame 0 of art 296 and greyed when every row fits. A press on a row
// selects it; a press on an arrow shows it pressed and its release on the
// arrow moves the list a row; a press on the bar off its thumb moves the list
// at once, a press on the thumb drags it and the release sets the top row.
#pragma once

#include "ui/toolkit/list_box.h"
#include "ui/toolkit/scroll_bars.h"
#include "ui/toolkit/ui_control.h"

#include <cstdint>

class TextButton;

// The list window of the network screens' session and server lists: the
// list (frame 1 of art 320) centred in the four-piece window at the top
// `listTop`, and two buttons of frame 11 side by side 5 pixels below it,
// equal gaps around them, `left` first. False when a control cannot be made.
bool CreateListWindow(UiPanel* parent, ListBox& list, int32_t listTop, TextButton& left, int32_t leftText,
                      TextButton& right, int32_t rightText);

class ScrolledList {
public:
    // What a press or a release reached.
    enum class Hit { None, Row, UpArrow, DownArrow, Bar };

    // Places the three controls beside `list` (created, with its rows) in
    // `parent`; false when one cannot be made.
    bool Create(ListBox& list, UiPanel* parent);
    // Greys the controls when every row fits, else enables them with the
    // bar's range 0 .. rows - visible rows. Call after the rows change.
    void UpdateOverflow();
    // A left-button press at the screen point.
    Hit Press(int32_t x, int32_t y);
    // A left-button release: releases a pressed arrow (moving the list a row
    // when the release is on it) and ends a drag of the bar. Hit::None when
    // nothing moved.
    Hit Release(int32_t x, int32_t y);
    // The arrows and the bar; outside a drag the bar first follows the
    // list's top row, during one the pointer.
    void Draw(DisplaySurface* surface, int32_t pointerX, int32_t pointerY);
    // Whether the point lies on one of the three controls.
    bool OnControls(int32_t x, int32_t y);
    // The pointer moved: the list and the arrows take their hit tests; the
    // list also counts as under the pointer while it is over the bar.
    void UpdateHover(int32_t x, int32_t y);

    ListBox* list = nullptr;
    UiControl up;
    UiControl down;
    ScrollBar bar;
};
