// The hint dialog: a box in the middle of the screen that shows one timed
// hint, with a title, the hint text, a check box that keeps the timed hints
// switched on and a close button. Opened as panel type 39, it records itself
// as type 30, so that the next hint (or the objectives) closes it.
//
// A hint opens on a timer, whatever the player is doing, and tells the player
// what to do next: it floats over the play rather than holding it. The game
// runs on, clicks beside the box and every key still reach the game, and a
// click begun before the box came into sight goes where it was aimed.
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

    // Floating (not modal: no pause), type 30, centred on the screen, with
    // its four controls; false when a control cannot be made.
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

private:
    // The buttons under the pointer and the button held at the last draw.
    uint8_t drawnLook_ = 0;
};
