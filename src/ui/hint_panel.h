// The hint dialog: a small modal box in the middle of the screen that shows
// one timed hint, with a title, the hint text, a check box that keeps the
// timed hints switched on and a close button. Opened as panel type 39, it
// records itself as type 30, so that the next hint (or the credits) closes it.
#pragma once

#include "ui/toolkit/buttons.h"
#include "ui/toolkit/text_label.h"
#include "ui/toolkit/ui_panel.h"

#include <memory>
#include <string>

class HintPanel : public UiPanel {
public:
    static constexpr int32_t kDialogArt = 321;
    static constexpr int32_t kButtonArt = 320;
    static constexpr int32_t kButtonFrame = 8;

    // Modal, type 30 with style 0x800, centred on the screen, with its four
    // controls; false when a control cannot be made.
    bool Init();
    // The hint text; the panel keeps its own copy.
    void SetText(const std::string& text);

    void Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force,
              uint8_t passOn) override;
    // The close button closes the dialog (-2); the check box switches the
    // timed hints.
    int32_t OnLButtonUp(int32_t x, int32_t y, uint8_t outside) override;

    std::string hintText;
    std::unique_ptr<TextLabel> title;
    std::unique_ptr<TextLabel> text;
    std::unique_ptr<TextButton> closeButton;
    std::unique_ptr<RadioButton> hintsBox;
};
