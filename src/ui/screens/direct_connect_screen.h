// The direct connection (panel type 25): a joining player of a direct
// TCP/IP game types the host's address and connects, or searches the local
// network for sessions. The address lives in the session's screen state, so
// it survives leaving and coming back. A failed attempt says why in the
// network message box over this screen.
#pragma once

#include "ui/toolkit/buttons.h"
#include "ui/toolkit/edit_box.h"
#include "ui/toolkit/text_label.h"
#include "ui/toolkit/ui_panel.h"

#include <array>
#include <cstdint>

// The longest address the field takes.
inline constexpr int32_t kAddressLength = 100;

// After a failed join or search: disconnects and resets the session
// (keeping the slot table when `keepSlots`), starts it again and shows the
// failure (kind 5 for a session of another version, else kind 1) over the
// screen that asked, which stays: kNotHandled. When the session cannot start
// again the way back opens instead: kClosePanel.
int32_t RunJoinFailure(bool keepSlots);

class DirectConnectScreen : public UiPanel {
public:
    enum Button : size_t { BUTTON_LAN_SEARCH = 0, BUTTON_BACK = 1, BUTTON_CONNECT = 2, BUTTON_MAIN_MENU = 3 };

    // False when a control cannot be made.
    bool Create();
    void Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force,
              uint8_t passOn) override;
    int32_t OnLButtonUp(int32_t x, int32_t y, uint8_t outside) override;
    int32_t OnLButtonDown(int32_t x, int32_t y, uint8_t outside) override;
    // Keys reach the address field only while the pointer is over it; the
    // screen itself acts on none, Esc included.
    int32_t OnKey(int32_t key, int32_t x, int32_t y, uint8_t passOn) override;
    void OnMouseMove(int32_t x, int32_t y) override;
    // Greys connect while no address is typed.
    void UpdateConnectButton();

    std::array<TextLabel, 2> labels;  // title, prompt
    std::array<TextButton, 4> buttons;
    EditBox address;
};
