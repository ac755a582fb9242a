/*
 * Owns a column of text rows and shows a window of them starting at topIndex. Keys and callers
 * change the selection through SetSelection, which clamps it and scrolls through EnsureVisible to
 * SetTopIndex, where the top index is limited. Draw and ShownText share one rectangle and one set
 * of flags for a row, so a text is cut to the space it is drawn in. Removing rows leaves the
 * selection and top index alone, so both can point past the end until they are set again.
 */
#include "ui/toolkit/list_box.h"

#include "platform/input.h"
#include "ui/toolkit/panel_services.h"
#include "ui/toolkit/text_drawing.h"
#include "ui/toolkit/ui_art.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {
constexpr uint32_t kListFlags = TextAlignLeft | kControlNoArt;
constexpr int32_t kRowsTop = 5;
}  // namespace

void ListBoxItem::SetText(const char* text)
{
    if (text) std::strncpy(text_, text, kTextLength);
    // strncpy adds no terminator when the source has 200 characters or more, so the last byte is
    // written in every case.
    text_[kTextLength] = '\0';
}

ListBox::ListBox() = default;

ListBox::~ListBox()
{
    Clear();
}

bool ListBox::Create(const UiRect& rect, UiPanel* parentPanel)
{
    if (!UiControl::Create(CONTROL_LIST, rect, parentPanel, kListFlags)) return false;
    rowWidth = rect.right - rect.left - 10;
    rowHeight = kRowHeight;
    // Boxes lower than the two margins show no row.
    visibleRows = std::max(0, (bottom - top - 10) / kRowHeight);
    return true;
}

bool ListBox::AddItem(std::unique_ptr<ListBoxItem> item)
{
    // The row limit keeps GetCount, which narrows the size to 16 bits, from wrapping to 0.
    if (!item || items_.size() >= kMaxRows) return false;
    // The row table grows by 5 rows as far as the list reports it; the
    // storage beneath grows geometrically so that long lists fill in linear
    // time.
    try {
        items_.push_back(std::move(item));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The sixth row raises the reported capacity from 5 to 10. Removing or clearing rows does not
    // lower it.
    if (items_.size() > capacity_) capacity_ += kGrowth;
    return true;
}

ListBoxItem* ListBox::GetItem(int32_t index) const
{
    if (index < 0 || size_t(index) >= items_.size()) return nullptr;
    ListBoxItem* item = items_[size_t(index)].get();
    return item && !item->locked ? item : nullptr;
}

const ListBoxItem* ListBox::Row(int32_t index) const
{
    return index >= 0 && size_t(index) < items_.size() ? items_[size_t(index)].get() : nullptr;
}

const char* ListBox::GetItemText(int32_t index) const
{
    const ListBoxItem* item = GetItem(index);
    return item ? item->Text() : nullptr;
}

void ListBox::SetSelection(int32_t index)
{
    // In an empty list a negative index gives 0 and any other gives -1; GetItem answers null for
    // both.
    const int32_t count = GetCount();
    if (index < 0) selection = 0;
    else if (index >= count) selection = count - 1;
    else selection = index;
    EnsureVisible(selection);
}

void ListBox::SetTopIndex(int32_t index)
{
    // With 50 rows and 6 visible the last top index is 44, which puts row 49 on the bottom line.
    const int32_t last = std::max(0, int32_t(GetCount()) - visibleRows);
    topIndex = std::clamp(index, 0, last);
}

void ListBox::EnsureVisible(int32_t index)
{
    // With the top at 0 and 6 rows visible, row 10 moves the top to 5 and so becomes the bottom
    // line, while row 3 moves nothing.
    if (index < 0) SetTopIndex(0);
    else if (index < topIndex) SetTopIndex(index);
    else if (index < topIndex + visibleRows) return;
    else SetTopIndex(index + 1 - visibleRows);
}

void ListBox::ScrollPage(int32_t direction)
{
    if (direction > 0) SetTopIndex(topIndex + visibleRows);
    else if (direction < 0) SetTopIndex(topIndex - visibleRows);
}

int32_t ListBox::RowAtPoint(int32_t x, int32_t y)
{
    if (!UiControl::HitTest(x, y) || rowHeight <= 0) return -1;
    // Division truncates towards zero, so the 5 pixels above the first row give 0 as well. A point
    // 50 pixels below the top gives 45 / 20 = 2, the third visible row.
    return (y - originY - top - kRowsTop) / rowHeight + topIndex;
}

std::unique_ptr<ListBoxItem> ListBox::RemoveAt(int32_t index)
{
    if (index < 0 || size_t(index) >= items_.size()) return nullptr;
    // Ownership passes to the caller before the empty slot is erased. Later rows move down by one,
    // so an unchanged selection index may now name a different row.
    std::unique_ptr<ListBoxItem> item = std::move(items_[size_t(index)]);
    items_.erase(items_.begin() + index);
    return item;
}

void ListBox::Clear()
{
    items_.clear();
}

bool ListBox::OnKey(int32_t key)
{
    using namespace platform;
    const auto moved = [this] {
        // Remembers where the pointer rests so that Draw stops lighting the row beneath it until
        // the pointer moves.
        GetPanelServices().PointerPosition(parkedX_, parkedY_);
        pointerParked_ = true;
        return true;
    };
    switch (uint32_t(key)) {
    case VK_PRIOR: ScrollPage(-1); return moved();
    case VK_NEXT: ScrollPage(1); return moved();
    case VK_END: SetSelection(int32_t(GetCount()) - 1); return moved();
    case VK_HOME: SetSelection(0); return moved();
    case VK_UP: SetSelection(selection - 1); return moved();
    case VK_DOWN: SetSelection(selection + 1); return moved();
    default: break;
    }
    const bool digit = key >= '0' && key <= '9', letter = key >= 'A' && key <= 'Z';
    if (!digit && !letter) return false;
    // The search starts at row 0 each time, so repeating a letter selects the same row again.
    // Locked rows give a null text and are passed over.
    for (int32_t i = 0; i < int32_t(GetCount()); ++i) {
        const char* text = GetItemText(i);
        if (!text) continue;
        char first = text[0];
        if (first >= 'a' && first <= 'z') first = char(first - 'a' + 'A');
        if (first == char(key)) {
            SetSelection(i);
            return moved();
        }
    }
    return false;
}

void ListBox::Draw(DisplaySurface* surface, int32_t, int32_t, uint8_t)
{
    needsRedraw = 0;
    if (hidden) return;
    const int32_t x0 = originX + left, y0 = originY + top;
    GetUiArt().DrawFrameClipped(surface, artId, normalFrame, FrameColours::Own, x0, y0, nullptr);
    int32_t pointerX = 0, pointerY = 0;
    // Asks the same source that OnKey used when it parked the pointer, so the two positions can be
    // compared directly.
    GetPanelServices().PointerPosition(pointerX, pointerY);
    if (pointerParked_ && (pointerX != parkedX_ || pointerY != parkedY_)) pointerParked_ = false;
    const int32_t hotRow = hotTrack && !pointerParked_ ? RowAtPoint(pointerX, pointerY) : -1;
    for (int32_t i = topIndex; i < topIndex + visibleRows; ++i) {
        // The top index may be out of date after rows were removed, so each index is checked
        // before its row is used.
        if (i < 0 || i >= int32_t(GetCount()) || !items_[size_t(i)]) continue;
        const bool lit = i == selection || (hotTrack && i == hotRow);
        DrawText(surface, ShownText(i).c_str(), RowTextRect(i), kFont, RowTextFlags() | (lit ? TextColourRed : 0),
                 nullptr);
    }
}

UiRect ListBox::RowTextRect(int32_t index) const
{
    // With the box top at 100 and the top index at 3, row 5 starts at 100 + 5 + 40 = 145 and its
    // text area runs from 155 to 180.
    const int32_t x0 = originX + left, rowY = originY + top + kRowsTop + (index - topIndex) * rowHeight;
    return UiRect{x0 + 10, rowY + 10, x0 + rowWidth, rowY + rowHeight + 15};
}

uint32_t ListBox::RowTextFlags() const
{
    return flags | TextSingleLine;
}

std::string ListBox::ShownText(int32_t index) const
{
    // Uses Row and not GetItem, because a locked row must still be shown.
    const ListBoxItem* row = Row(index);
    if (!row) return std::string();
    const UiRect rect = RowTextRect(index);
    return CutToShow(row->Text(), rect, kFont, RowTextFlags(), rect.bottom);
}
