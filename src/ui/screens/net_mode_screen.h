// The network mode choice (panel type 9): the first screen of every
// multiplayer game. The main menu has already said whether this machine
// hosts or joins; here the player picks the Internet road (games listed by a
// list server) or a direct TCP/IP connection. Opening it starts a fresh
// network session with the saved network settings as its session data.
#pragma once

#include "ui/screens/screen_frame.h"
#include "ui/toolkit/buttons.h"
#include "ui/toolkit/text_label.h"
#include "ui/toolkit/ui_panel.h"

#include <array>
#include <cstdint>

// The session name the session data carries when none is saved.
inline constexpr const char* kDefaultSessionName = "Emberfall";

class NetModeScreen : public UiPanel {
public:
    enum Mode : int32_t { MODE_INTERNET = 0, MODE_DIRECT = 1, MODE_BACK = 2 };

    // Resets and initialises the session (keeping the hosting flag), copies
    // the saved settings into the session data and builds the title and the
    // three buttons; false when the session or a control cannot be made.
    bool Create();
    void Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force,
              uint8_t passOn) override;
    int32_t OnLButtonUp(int32_t x, int32_t y, uint8_t outside) override;
    // Esc goes back to the main menu.
    int32_t OnKey(int32_t key, int32_t x, int32_t y, uint8_t passOn) override;
    // 0 Internet, 1 direct: opens create game when hosting, else the game
    // list (0) or the direct connection (1). False for any other mode.
    bool ChooseMode(int32_t mode);
    // The main menu on its multiplayer page. Always true.
    bool GoBack();

    TextLabel title;
    std::array<TextButton, 3> buttons;
};
