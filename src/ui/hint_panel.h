// The hint dialog: a box docked at the foot of the world view that shows one
// timed hint, with a title, the hint text, a check box that keeps the timed
// hints switched on and a close button. Opened as panel type 39, it records
// itself as type 30.
//
// A hint opens on a timer, whatever the player is doing, and tells the player
// what to do next: it floats over the play rather than holding it, and leaves
// the middle of the view, where the camp opens, in sight and open to clicks.
// The game runs on, clicks beside the box and every key still reach the
// game, and a click begun before the box came into sight goes where it was
// aimed. The next hint waits until this one is closed or has been shown long
// enough to be read, and then takes this box's place in the same box.
#pragma once

#include "ui/toolkit/buttons.h"
#include "ui/toolkit/text_label.h"
#include "ui/toolkit/ui_panel.h"

#include <atomic>
#include <memory>
#include <string>

class HintPanel : public UiPanel {
public:
    static constexpr int32_t kDialogArt = 321;
    static constexpr int32_t kButtonArt = 320;
    static constexpr int32_t kButtonFrame = 8;
    // The world view on the 640 x 480 screen, and the box's largest size
    // within it: as wide as the view less a margin, and low enough to leave
    // its upper two thirds, with the camp at their centre, uncovered.
    static constexpr UiRect kWorldView{176, 16, 624, 464};
    static constexpr int32_t kMargin = 8, kFootMargin = 6;
    static constexpr int32_t kMaxWidth = 432, kMaxHeight = 136;

    // How long a hint of `characters` characters stays before the next may
    // take its place: time to notice it, then a slow reading pace.
    static uint32_t ReadingMs(size_t characters) { return 5000 + 100 * uint32_t(characters); }

    // Floating (not modal: no pause), type 30, at the foot of the world view,
    // with its four controls; false when a control cannot be made.
    bool Init();
    // The hint text; the panel keeps its own copy.
    void SetText(const std::string& text);
    // Whether the text now given has been on the screen for its reading time
    // at `nowMs` (the panels' clock): only then may the next hint replace it.
    bool ReadLongEnough(uint32_t nowMs) const;

    void Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force,
              uint8_t passOn) override;
    // A press on the box remembers the text it was made on.
    int32_t OnLButtonDown(int32_t x, int32_t y, uint8_t outside) override;
    // The close button closes the dialog (-2); the check box switches the
    // timed hints. A release that ends a press made on an earlier text does
    // nothing: the player has not seen the text it would close.
    int32_t OnLButtonUp(int32_t x, int32_t y, uint8_t outside) override;

    std::string hintText;
    std::unique_ptr<TextLabel> title;
    std::unique_ptr<TextLabel> text;
    std::unique_ptr<TextButton> closeButton;
    std::unique_ptr<RadioButton> hintsBox;

private:
    // The buttons under the pointer and the button held at the last draw.
    uint8_t drawnLook_ = 0;
    // Each text given has its own number; the number of the text last drawn,
    // when it was first drawn and its length; the number of the text a press
    // on the box was made on, 0 when the press was not on the box.
    std::atomic<uint32_t> textNumber_{0};
    std::atomic<uint32_t> drawnNumber_{0};
    std::atomic<uint32_t> drawnAtMs_{0};
    std::atomic<uint32_t> textLength_{0};
    uint32_t pressedNumber_ = 0;
};
