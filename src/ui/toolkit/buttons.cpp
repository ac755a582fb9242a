/*
 * Draws four kinds of button from shared sprite art and places their captions and icons. Creation
 * sets up the base control first and then the caption; after that each Draw reads the state fields
 * afresh, so a state change needs no call of its own. Sizes are taken from the normal frame even
 * when the lit one is shown, so captions and icons do not shift with the state. Each Draw leaves
 * needsRedraw at 1 for a shown button and at 0 for a hidden one.
 */
#include "ui/toolkit/buttons.h"

#include "ui/toolkit/text_drawing.h"
#include "ui/toolkit/ui_art.h"

namespace {
void DrawArt(DisplaySurface* surface, int32_t sprite, int32_t frame, int32_t x, int32_t y)
{
    GetUiArt().DrawFrameClipped(surface, sprite, frame, FrameColours::Own, x, y, nullptr);
}
}  // namespace

bool RadioButton::Create(const UiRect& rect, const char* text, UiPanel* parentPanel, uint32_t buttonFlags)
{
    if (!UiControl::Create(CONTROL_RADIO, rect, parentPanel, buttonFlags)) return false;
    SetText(text);
    return true;
}

void RadioButton::Draw(DisplaySurface* surface, int32_t, int32_t, uint8_t)
{
    needsRedraw = 0;
    if (hidden) return;
    const int32_t x = originX + left, y = originY + top;
    // A ticked choice shows its mark also while it cannot be changed: the
    // player sees the current setting either way.
    DrawArt(surface, artId, (pressed && !greyed) || ticked ? highlightFrame : normalFrame, x, y);
    // Measured on the normal frame whichever frame was drawn. With x at 100 and a box 20 wide the
    // caption starts at 123.
    const int32_t boxWidth = GetUiArt().GetFrameRect(artId, normalFrame).width;
    const UiRect caption{x + boxWidth + 3, y + 10, originX + right, originY + bottom};
    DrawText(surface, GetText().c_str(), caption, 1, TextAlignLeft, nullptr);
    needsRedraw = 1;
}

IconButton::IconButton()
{
    normalFrame = 0;
    highlightFrame = 1;
    artId = 303;
}

void IconButton::SetIcon(int32_t sprite, int32_t frame, int32_t highlight)
{
    iconSprite = sprite;
    iconFrame = frame;
    iconHighlightFrame = highlight < 0 ? frame + 1 : highlight;
}

void IconButton::Draw(DisplaySurface* surface, int32_t pointerX, int32_t pointerY, uint8_t testPointer)
{
    needsRedraw = 0;
    if (hidden) return;
    // The pointer lights only the face. The icon has its own switch, iconHighlight, and shares
    // just the pressed state with the face.
    const bool hot = testPointer && HitTest(pointerX, pointerY);
    const int32_t x = originX + left, y = originY + top;
    if (!greyed) DrawArt(surface, artId, pressed || hot ? highlightFrame : normalFrame, x, y);
    UiArt& art = GetUiArt();
    const FrameRect icon = art.GetFrameRect(iconSprite, iconFrame);
    const FrameRect face = art.GetFrameRect(artId, normalFrame);
    // Centres by half the difference in size, then moves one pixel left: a face 40 wide with an
    // icon 25 wide gives 15 >> 1 = 7, so the icon starts at x + 6. An icon wider than the face
    // gives a negative difference and sticks out on both sides.
    const int32_t iconX = x + ((face.width - icon.width) >> 1) - 1;
    const int32_t iconY = y + ((face.height - icon.height) >> 1);
    DrawArt(surface, iconSprite, iconHighlight || pressed ? iconHighlightFrame : iconFrame, iconX, iconY);
    needsRedraw = 1;
}

OffsetButton::OffsetButton()
{
    normalFrame = 0;
    highlightFrame = 1;
}

void OffsetButton::Draw(DisplaySurface* surface, int32_t pointerX, int32_t pointerY, uint8_t)
{
    needsRedraw = 0;
    if (hidden) return;
    // The pointer goes to HitTest unshifted; the offsets move only the picture.
    const bool hot = !greyed && HitTest(pointerX, pointerY);
    DrawArt(surface, artId, pressed || hot ? highlightFrame : normalFrame, originX + left + xOffset,
            originY + top + yOffset);
    needsRedraw = 1;
}

bool TextButton::Create(const UiRect& rect, const char* text, UiPanel* parentPanel, uint32_t buttonFlags)
{
    if (!UiControl::Create(CONTROL_TEXT_BUTTON, rect, parentPanel, buttonFlags)) return false;
    SetText(text);
    return true;
}

void TextButton::Draw(DisplaySurface* surface, int32_t, int32_t, uint8_t)
{
    needsRedraw = 0;
    if (hidden) return;
    if (!greyed) DrawArt(surface, artId, normalFrame, originX + left, originY + top);
    DrawText(surface, GetText().c_str(), CaptionRect(), kCaptionFont, kCaptionFlags, nullptr);
    needsRedraw = 1;
}

UiRect TextButton::CaptionRect() const
{
    const int32_t x = originX + left, y = originY + top;
    const FrameRect face = GetUiArt().GetFrameRect(artId, normalFrame);
    // For a face 30 high the rectangle runs from y + 15 to y + 60, which is 45 pixels.
    return UiRect{x, y + 15, x + face.width, y + 15 + face.height + 15};
}
