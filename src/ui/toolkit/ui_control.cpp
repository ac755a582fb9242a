/*
 * Keeps a control's rectangle, state and text, and turns them into a drawn frame or a hit-test
 * answer. Positions are stored relative to a cached origin, which drawing adds and hit testing
 * subtracts. Creation sets the art and parent that the rectangle step reads, so it comes before
 * the other setup calls. The text is guarded by one lock shared by all controls.
 */
#include "ui/toolkit/ui_control.h"

#include "ui/toolkit/ui_art.h"

#include <mutex>

namespace {
// Serialises every replacement and reading of a control text, across all
// controls and both threads. Innermost: nothing else is taken while held.
std::mutex& ControlTextLock()
{
    static std::mutex lock;
    return lock;
}
}  // namespace

UiControl::UiControl() = default;

UiControl::~UiControl()
{
    std::lock_guard<std::mutex> lock(ControlTextLock());
    text_.reset();
}

bool UiControl::Create(int32_t controlKind, const UiRect& rect, UiPanel* parentPanel, uint32_t controlFlags)
{
    // Flags, art id, normal frame and parent are set before SetRect, which reads all four.
    flags = controlFlags;
    kind = controlKind;
    normalFrame = 0;
    greyedFrame = 2;
    highlightFrame = 1;
    artId = (kControlArtBase + controlKind) & 0xFFFF;
    parent = parentPanel;
    SetRect(rect.left, rect.top, rect.right, rect.bottom);
    SetText("");
    return true;
}

bool UiControl::CreatePlain(const UiRect& rect, UiPanel* parentPanel, uint32_t controlFlags)
{
    return Create(CONTROL_PLAIN, rect, parentPanel, controlFlags);
}

void UiControl::SetRect(int32_t l, int32_t t, int32_t r, int32_t b)
{
    if (!(flags & kControlNoArt)) {
        const FrameRect frame = GetUiArt().GetFrameRect(artId, normalFrame);
        // With left 40 and a frame 24 wide, right becomes 64; a missing frame has width 0, so
        // right equals left.
        if (r == kOpenEdge) r = l + frame.width;
        if (b == kOpenEdge) b = t + frame.height;
    }
    left = l;
    top = t;
    right = r;
    bottom = b;
    UpdateParentOrigin();
}

void UiControl::UpdateParentOrigin()
{
    // A snapshot: if the parent moves later, the control stays behind until this or SetOrigin runs
    // again.
    originX = parent ? parent->left : 0;
    originY = parent ? parent->top : 0;
}

void UiControl::SetOrigin(int32_t x, int32_t y)
{
    originX = x;
    originY = y;
}

void UiControl::SetFrames(int32_t normal, int32_t highlight, int32_t greyedIndex)
{
    normalFrame = normal;
    // SetFrames(6) gives 6, 7 and 8. The rectangle is not resized to the new normal frame.
    highlightFrame = highlight < 0 ? normal + 1 : highlight;
    greyedFrame = greyedIndex < 0 ? normal + 2 : greyedIndex;
}

int32_t UiControl::StateFrame(bool hot) const
{
    if (greyed) return greyedFrame;
    if (pressed || hot) return highlightFrame;
    return normalFrame;
}

void UiControl::Draw(DisplaySurface* surface, int32_t pointerX, int32_t pointerY, uint8_t testPointer)
{
    needsRedraw = 0;
    if (hidden) return;
    const bool hot = testPointer && HitTest(pointerX, pointerY);
    GetUiArt().DrawFrameClipped(surface, artId, StateFrame(hot), FrameColours::Own, originX + left, originY + top,
                                nullptr);
    // A drawn control stays marked for redraw, while a hidden one returned above with the mark
    // cleared.
    needsRedraw = 1;
}

bool UiControl::OnKey(int32_t)
{
    return false;
}

bool UiControl::HitTest(int32_t x, int32_t y)
{
    if (hidden) return false;
    const int32_t dx = x - originX, dy = y - originY;
    return left <= dx && dx <= right && top <= dy && dy <= bottom;
}

void UiControl::SetText(const char* text)
{
    if (!text) return;
    // Copied before locking, so the caller's string is read and its copy allocated outside the
    // shared lock.
    std::string copy(text);
    std::lock_guard<std::mutex> lock(ControlTextLock());
    text_ = std::move(copy);
}

std::string UiControl::GetText() const
{
    std::lock_guard<std::mutex> lock(ControlTextLock());
    // The returned copy is made before the guard releases the lock.
    return text_ ? *text_ : std::string();
}
