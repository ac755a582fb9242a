// The picture control (kind 8): one or more consecutive frames of a sprite
// its owner chooses, stacked at the control's top-left corner, with an
// optional one-line caption. It has no art of its own, shows no pressed or
// lit state and takes no input; owners test it with HitTest.
#pragma once

#include "ui/toolkit/ui_control.h"

#include <array>

class ImageButton : public UiControl {
public:
    // Kind 8 without art sizing (the rectangle is used as given). False only
    // for a missing rectangle.
    bool Create(const UiRect* rect, UiPanel* parentPanel, uint32_t imageFlags);
    // The frames from the normal frame on, later ones over earlier ones, in
    // the art's colours with the colour variants, then the caption centred in
    // black font 3. A greyed or hidden image draws nothing at all.
    void Draw(DisplaySurface* surface, int32_t pointerX, int32_t pointerY, uint8_t testPointer) override;

    int32_t frameCount = 1;
    // Colour-group variants 1 to 5; -1 for none.
    std::array<int32_t, 5> colourVariants{-1, -1, -1, -1, -1};
};
