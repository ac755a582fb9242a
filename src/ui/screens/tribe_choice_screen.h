// The tribe and religion choice (panel type 35): puts a computer player
// into an open slot of the lobby. The player picks a tribe and a religion
// among those the game allows; Accept asks the server to fill the slot. Both
// Accept and Back return to the lobby.
#pragma once

#include "ui/toolkit/buttons.h"
#include "ui/toolkit/text_label.h"
#include "ui/toolkit/ui_panel.h"

#include <array>
#include <cstdint>

class TribeChoiceScreen : public UiPanel {
public:
    enum Action : int32_t { ACTION_BACK = 0, ACTION_ACCEPT = 1, ACTION_TRIBE = 20, ACTION_RELIGION = 23 };

    bool Create();
    void Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force,
              uint8_t passOn) override;
    int32_t OnLButtonUp(int32_t x, int32_t y, uint8_t outside) override;
    void OnMouseMove(int32_t x, int32_t y) override;
    // The choices' arts and whether Accept may be pressed.
    void RefreshControls();
    int32_t DoAction(int32_t action);

    int32_t race = -1;
    int32_t religion = -1;
    int32_t targetSlot = -1;  // 1..8, set by the lobby

    TextLabel title;
    TextLabel tribeCaption;
    TextLabel religionCaption;
    std::array<TextButton, 2> buttons;  // Back, Accept
    std::array<OffsetButton, 3> tribes;
    std::array<OffsetButton, 3> religions;
};
