// The end-of-game screen (panel 14 won, 15 lost): the outcome, eight figures
// of the local player counting up from 0 over five seconds with a tick, the
// winning or losing music, and the ways on: the next campaign mission or the
// campaign's end, a restart, loading a saved game, the menus, or back to the
// game.
#pragma once

#include "ui/toolkit/buttons.h"
#include "ui/toolkit/text_label.h"
#include "ui/toolkit/ui_panel.h"

#include <array>
#include <cstdint>
#include <memory>

class EndGameScreen : public UiPanel {
public:
    static constexpr int kRows = 8;
    // Control slots of the value labels, as SetStatValue numbers them.
    static constexpr int32_t kFirstValueSlot = 9;

    // Forgets a game-ended notice kept behind the screen.
    ~EndGameScreen() override;

    // False without a running game. Sends the lobby's end notice, leaves a
    // network game, lays out the title, rows and buttons by outcome.
    bool Create(bool won);
    // Counts up, keeps the outcome's music going, then the window and controls.
    void Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force,
              uint8_t passOn) override;
    int32_t OnLButtonUp(int32_t x, int32_t y, uint8_t outside) override;

    // Advances the count-up by the clock and shows the eight values.
    void UpdateStatistics();
    // Shows `value` in value label `slot` (9..16); other slots are ignored.
    void SetStatValue(uint32_t value, int32_t slot);

    std::unique_ptr<TextLabel> title;
    std::array<std::unique_ptr<TextLabel>, kRows> rowNames;
    std::array<std::unique_ptr<TextLabel>, kRows> rowValues;
    std::unique_ptr<TextButton> rightButton;
    std::unique_ptr<TextButton> middleButton;
    std::unique_ptr<TextButton> upperMiddleButton;
    std::unique_ptr<TextButton> leftButton;
    uint32_t elapsed = 0;
    uint32_t lastUpdate = 0;
    uint32_t lastTick = 0;
    uint8_t won = 1;
    uint8_t singleMachine = 1;
};
