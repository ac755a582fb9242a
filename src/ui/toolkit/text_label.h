// The static text of the interface (control kind 6): a string in a rectangle
// of its panel, in one of the five fonts, with an alignment and a colour
// style. It has no art; created with open edges it sizes itself from its text.
#pragma once

#include "ui/toolkit/ui_control.h"

class TextLabel : public UiControl {
public:
    // Measures `text` to fill the open edges of `rect` (as the fit of the
    // alignment does), takes the first colour flag as the style, and creates
    // the control without art. False, changing nothing, when the rectangle or
    // the text is missing.
    bool Create(UiRect* rect, const char* text, UiPanel* parentPanel, uint32_t labelFlags);
    // Draws the text moved down by half the width of font 3's metrics frame,
    // in the label's font, with the style added to the flags.
    void Draw(DisplaySurface* surface, int32_t pointerX, int32_t pointerY, uint8_t testPointer) override;
    // Where Draw lays the text out, in screen pixels: the label's rectangle
    // moved down by that drop.
    UiRect TextRect() const;
    // That drop, in pixels.
    static int32_t TextDrop();

    // 0 or one text colour flag, added to the flags when the label draws.
    int32_t style = 0;
};
