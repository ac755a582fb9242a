// The level bar (control kind 7): a horizontal bar filled from the left in
// proportion to a value between empty (0) and full (1024), coloured by which
// of two thresholds the value has reached, with an optional one-line caption.
// It takes no input; the owner writes the value and the thresholds.
#pragma once

#include "ui/toolkit/ui_control.h"

class BarControl : public UiControl {
public:
    // The fill frame and the end cap of the bar art.
    static constexpr int32_t kFillFrame = 4;
    static constexpr int32_t kCapFrame = 5;
    static constexpr int32_t kFull = 1024;

    // Kind 7 with its art 292. False only for a missing rectangle.
    bool Create(const UiRect* rect, UiPanel* parentPanel, uint32_t barFlags);
    // The fill cut at its length and the end cap just past it (nothing while
    // the value is 0), then the caption centred in font 3. A greyed or hidden
    // bar draws nothing at all. The pointer is not used.
    void Draw(DisplaySurface* surface, int32_t pointerX, int32_t pointerY, uint8_t testPointer) override;

    // 0 empty .. 1024 full; not clamped (owners keep it in range).
    int32_t fillValue = 0;
    int32_t lowThreshold = -1;
    int32_t highThreshold = -1;
};
