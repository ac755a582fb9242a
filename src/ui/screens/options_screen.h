// The options screen (panel type 24): the modal dialog in which the player
// edits the user settings: the music and game volumes, scroll speed and step,
// the normal game speed, the colour depth, the effects level, the unit icon
// and pop-up states and three message switches. It edits working values;
// OK applies them and writes every user setting, Cancel drops them. The two
// volumes take effect as soon as their slider moves.
#pragma once

#include "ui/screens/screen_services.h"
#include "ui/toolkit/buttons.h"
#include "ui/toolkit/scroll_bars.h"
#include "ui/toolkit/text_label.h"
#include "ui/toolkit/ui_panel.h"

#include <array>
#include <cstdint>
#include <memory>

class OptionsScreen : public UiPanel {
public:
    static constexpr int kLabels = 15, kToggles = 22, kSliders = 7, kButtons = 3;
    // Slider indexes.
    enum Slider { SLIDER_CD_VOLUME = 0, SLIDER_GAME_VOLUME = 1, SLIDER_GAME_SPEED = 3, SLIDER_SCROLL_SPEED = 4,
                  SLIDER_SCROLL_STEP = 5 };

    // Builds the screen centred with the four-piece window's size; false when
    // a control cannot be made.
    bool Create();
    void Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force,
              uint8_t passOn) override;
    // Toggles, slider releases, then OK (apply) or Cancel; both return -3.
    int32_t OnLButtonUp(int32_t x, int32_t y, uint8_t outside) override;
    // A press on a slider starts its drag, or moves it there at once.
    int32_t OnLButtonDown(int32_t x, int32_t y, uint8_t outside) override;
    // Labels, toggles and sliders only.
    void SetNeedsRedraw(uint8_t value) override;

    // Copies the settings into the working values.
    void LoadWorkingValues();
    // Shows the working values; false without settings to show.
    bool RefreshControls();
    // Sets the working value toggle `index` stands for.
    void SelectToggle(int32_t index);
    // Takes slider `index`'s value into its working value (the volumes at once).
    void OnSliderChanged(int32_t index);
    // Applies the working values that differ and writes every setting.
    void Apply();

    std::array<std::unique_ptr<TextLabel>, kLabels> labels;
    std::array<std::unique_ptr<RadioButton>, kToggles> toggles;
    std::array<std::unique_ptr<SlideBar>, kSliders> sliders;
    std::array<std::unique_ptr<TextButton>, kButtons> buttons;  // OK, none, Cancel
    ScreenServices::UserOptions working;

private:
    // Without a game the main menu shows again (it hid itself for this screen).
    void ShowMenuAgain();
};
