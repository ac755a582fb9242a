/*
 * Turns a rectangle and a string into a text control and draws it through the font routines.
 * Creation measures the text for open edges, passes the finished rectangle to the base control and
 * stores the string there. Drawing, which relies on the flags and rectangle set then, takes a copy
 * of the string and a lowered rectangle.
 */
#include "ui/toolkit/text_label.h"

#include "ui/toolkit/text_drawing.h"
#include "ui/toolkit/ui_art.h"

namespace {
constexpr uint32_t kColourFlags[] = {TextColourRed, TextColourGreen, TextColourBlack, TextColourBlue,
                                     TextColourMagenta};
}  // namespace

bool TextLabel::Create(UiRect* rect, const char* text, UiPanel* parentPanel, uint32_t labelFlags)
{
    if (!rect || !text) return false;
    // Must precede the base Create, whose SetRect would otherwise fill an edge left at -9000 from
    // art.
    labelFlags |= kControlNoArt;
    const bool open = rect->left <= kOpenEdge || rect->top <= kOpenEdge || rect->right <= kOpenEdge ||
                      rect->bottom <= kOpenEdge;
    if (open) {
        // Only the open edges are taken; the label keeps its font even when
        // the text does not fit in it.
        if (labelFlags & TextAlignCentre) FitTextCentred(text, *rect, font, labelFlags);
        else if (labelFlags & TextAlignRight) FitTextRight(text, *rect, font, labelFlags);
        else if (labelFlags & TextAlignLeft) FitTextLeft(text, *rect, font, labelFlags);
    }
    // Table order decides: red and blue together give red; with no colour flag the style keeps its
    // value.
    for (uint32_t colour : kColourFlags) {
        if (labelFlags & colour) {
            style = int32_t(colour);
            break;
        }
    }
    UiControl::Create(CONTROL_LABEL, *rect, parentPanel, labelFlags);
    // Follows the base Create, which empties the text.
    SetText(text);
    return true;
}

void TextLabel::Draw(DisplaySurface* surface, int32_t, int32_t, uint8_t)
{
    needsRedraw = 0;
    if (hidden) return;
    const std::string text = GetText();
    DrawText(surface, text.c_str(), TextRect(), font, flags | uint32_t(style), nullptr);
}

UiRect TextLabel::TextRect() const
{
    const int32_t drop = TextDrop();
    // Top and bottom drop together, keeping the height: origin 100, top 10 and drop 6 give 116.
    return UiRect{originX + left, originY + top + drop, originX + right, originY + bottom + drop};
}

int32_t TextLabel::TextDrop()
{
    // Every label's text sits half the large font's metrics width lower.
    return GetUiArt().GetFrameRect(kFontSpriteBase + 3, 0).width / 2;
}
