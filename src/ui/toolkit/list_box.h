// The scrolling list of text rows (control kind 9) of the choosers and the
// multiplayer screens: rows of fixed height shown from a top index, the
// selected row and the row under the pointer highlighted, selection by
// index, by the navigation keys and by first character, scrolling by rows
// and pages. A locked row is shown but counts as absent for every accessor
// (the screens' status lines). The list owns its rows. Window thread only.
#pragma once

#include "ui/toolkit/ui_control.h"

#include <memory>
#include <string>
#include <vector>

class ListBoxItem {
public:
    static constexpr size_t kTextLength = 200;

    explicit ListBoxItem(const char* text = nullptr) { SetText(text); }
    virtual ~ListBoxItem() = default;
    ListBoxItem(const ListBoxItem&) = delete;
    ListBoxItem& operator=(const ListBoxItem&) = delete;

    // Copies at most 200 characters, always terminated; a null text keeps
    // the old one.
    void SetText(const char* text);
    const char* Text() const { return text_; }

    uint8_t locked = 0;

private:
    char text_[kTextLength + 1] = {};
};

class ListBox : public UiControl {
public:
    static constexpr int32_t kRowHeight = 20;
    static constexpr int32_t kFont = 2;
    // The counts are 16-bit: a list never holds more rows than this.
    static constexpr uint32_t kMaxRows = 65535;
    static constexpr uint32_t kGrowth = 5;

    ListBox();
    ~ListBox() override;

    // Kind 9 with flags 0x21 (left-aligned rows, no art sizing); the row
    // width and the visible rows come from the rectangle.
    bool Create(const UiRect& rect, UiPanel* parentPanel);

    // Appends a row; false (the row destroyed) for a null row, a full list or
    // when the row table cannot grow. The table grows by 5 rows at a time.
    bool AddItem(std::unique_ptr<ListBoxItem> item);
    uint16_t GetCount() const { return uint16_t(items_.size()); }
    uint32_t Capacity() const { return capacity_; }
    // Null for an index out of range or a locked row.
    ListBoxItem* GetItem(int32_t index) const;
    // Row `index` as it stands, locked or not; null outside the rows.
    const ListBoxItem* Row(int32_t index) const;
    const char* GetItemText(int32_t index) const;
    ListBoxItem* GetSelectedItem() const { return GetItem(selection); }

    // Selects the row (clamped to the rows; 0 below them, even in an empty
    // list) and scrolls it into view. A locked row can be selected.
    void SetSelection(int32_t index);
    // Top index limited to 0 .. count - visible rows (0 when all fit).
    void SetTopIndex(int32_t index);
    // Scrolls the least that shows the row.
    void EnsureVisible(int32_t index);
    // A page down (> 0) or up (< 0); the selection stays.
    void ScrollPage(int32_t direction);
    // The row index at a screen point (may lie beyond the last row), or -1
    // outside the box. The band above the first row counts as the top row.
    int32_t RowAtPoint(int32_t x, int32_t y);
    // Takes the row out without destroying it; null for an index out of
    // range. The selection and top index stay as they are.
    std::unique_ptr<ListBoxItem> RemoveAt(int32_t index);
    // Destroys every row, locked or not; the selection and top index stay.
    void Clear();

    // Page Up/Down, Home, End, Up, Down; a digit or letter selects the first
    // unlocked row beginning with it (letters in either case).
    bool OnKey(int32_t key) override;
    // The art's normal frame, then the visible rows in font 2, highlighted
    // rows in red: the selected row, and with hot-track the row under the
    // pointer, unless a key has moved the list since the pointer last moved.
    void Draw(DisplaySurface* surface, int32_t pointerX, int32_t pointerY, uint8_t testPointer) override;
    // Where row `index` writes its text, in screen pixels, were it in view.
    UiRect RowTextRect(int32_t index) const;
    // The text flags of the rows (red is added for a lit row).
    uint32_t RowTextFlags() const;
    // What row `index` shows: its text, or when that is too long for its
    // line, as much of its beginning as fits with the cut mark after it, so
    // that no part of it goes unseen without a sign. "" outside the rows.
    std::string ShownText(int32_t index) const;

    uint8_t hotTrack = 1;
    int32_t rowWidth = 0;
    int32_t rowHeight = kRowHeight;
    int32_t visibleRows = 0;
    int32_t topIndex = 0;
    int32_t selection = -1;

private:
    // Where the pointer stood when a key last moved the list; while it stays
    // there, the row that scrolled under it is not the one being chosen.
    bool pointerParked_ = false;
    int32_t parkedX_ = 0, parkedY_ = 0;
    std::vector<std::unique_ptr<ListBoxItem>> items_;
    uint32_t capacity_ = kGrowth;
};
