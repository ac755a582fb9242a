// The screens' buttons: a radio button or check box with its caption to the
// right of its box, a blank face with an icon centred on it, a picture drawn
// shifted inside its rectangle, and a face with a centred caption. Each only
// draws; the owning screen tests them, decides what a click means and sets
// their state.
#pragma once

#include "ui/toolkit/text_drawing.h"
#include "ui/toolkit/ui_control.h"

class RadioButton : public UiControl {
public:
    // Kind 4 with its caption. Always true.
    bool Create(const UiRect& rect, const char* text, UiPanel* parentPanel, uint32_t buttonFlags);
    virtual bool IsTicked() const { return ticked != 0; }
    void SetTicked(bool value) { ticked = value ? 1 : 0; }
    // The box (highlight frame when ticked, or pressed and not greyed), then
    // the caption in font 1 beside it.
    void Draw(DisplaySurface* surface, int32_t pointerX, int32_t pointerY, uint8_t testPointer) override;

    uint8_t ticked = 0;
};

class IconButton : public UiControl {
public:
    IconButton();
    // A negative highlight frame means icon frame + 1.
    void SetIcon(int32_t sprite, int32_t frame, int32_t highlightFrame = -1);
    // The face unless greyed (lit when pressed or under the pointer), then the
    // icon centred on it (lit when highlighted or pressed).
    void Draw(DisplaySurface* surface, int32_t pointerX, int32_t pointerY, uint8_t testPointer) override;

    int32_t iconSprite = 0;
    int32_t iconFrame = 0;
    int32_t iconHighlightFrame = 0;
    uint8_t iconHighlight = 0;
};

class OffsetButton : public UiControl {
public:
    OffsetButton();
    // The picture moved by the offsets, lit when pressed or under the pointer
    // (never while greyed); the pointer is always tested.
    void Draw(DisplaySurface* surface, int32_t pointerX, int32_t pointerY, uint8_t testPointer) override;

    int32_t xOffset = 0;
    int32_t yOffset = 0;
};

class TextButton : public UiControl {
public:
    // Kind 35 with its caption. Always true.
    bool Create(const UiRect& rect, const char* text, UiPanel* parentPanel, uint32_t buttonFlags);
    // The face's normal frame unless greyed, then the caption centred in font 2.
    void Draw(DisplaySurface* surface, int32_t pointerX, int32_t pointerY, uint8_t testPointer) override;
    // Where Draw writes the caption, in screen pixels: from 15 pixels below
    // the button's top, as wide as its face and 15 pixels deeper than it.
    UiRect CaptionRect() const;
    static constexpr int32_t kCaptionFont = 2;
    static constexpr uint32_t kCaptionFlags = TextAlignCentre;
};
