// The main menu (panel type 28): the full-screen menu every game begins
// from. Its top page offers campaign, load and multiplayer picture buttons
// and the options and quit text buttons; each picture button opens a
// sub-page of two or three picture buttons, on which quit becomes back. The
// status label under the row names the button under the pointer, or shows
// the version text.
#pragma once

#include "ui/screens/screen_frame.h"
#include "ui/toolkit/buttons.h"
#include "ui/toolkit/text_label.h"
#include "ui/toolkit/ui_panel.h"

#include <array>
#include <cstdint>
#include <memory>

// Pages of the menu.
enum MenuPage : int32_t { MENU_TOP = 0, MENU_CAMPAIGN = 1, MENU_MULTIPLAYER = 2, MENU_LOAD = 3 };
// Requests of MainMenuScreen::SetPage.
enum MenuRequest : int32_t {
    MENU_REQUEST_CAMPAIGN = 1,
    MENU_REQUEST_LOAD = 2,
    MENU_REQUEST_MULTIPLAYER = 3,
    MENU_REQUEST_TOP = 11,
};

// The version the status label shows when the pointer is over no button.
inline constexpr const char* kReleaseText = "Release 1.2";

class MainMenuScreen : public UiPanel {
public:
    static constexpr int kPictureButtons = 10;

    // Builds the screen, laid out from the frame boxes of arts 315, 320 and
    // 321 (missing art counts as 0 by 0); false when a control cannot be made.
    bool Create();
    void Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force,
              uint8_t passOn) override;
    // The button under the point acts (see the table in the source).
    int32_t OnLButtonUp(int32_t x, int32_t y, uint8_t outside) override;
    // No key does anything here, Esc included.
    int32_t OnKey(int32_t key, int32_t x, int32_t y, uint8_t passOn) override;
    // Shows the page of `request`; any other request changes nothing.
    void SetPage(int32_t request);

    TextLabel status;
    // Buttons 1 to 10 at index 0 to 9.
    std::array<OffsetButton, kPictureButtons> pictures;
    TextButton quitOrBack;  // button 11
    TextButton options;     // button 12
    int32_t page = MENU_TOP;

private:
    // Runs button `number` (1..12); the panel manager's result.
    int32_t Act(int number);
    // Opens the network mode choice for hosting or joining.
    int32_t OpenNetworkMode(bool hosting);

    int32_t windowLeft_ = 0;
    FrameSize frame6_{};
};
