// The create-game screen (panel type 12): the hosting player sets up a
// network game before its session exists: the session name, the maximum of
// players, the scenario, the list server of an Internet game, the tribes and
// religions the players may take, the game option and the revealed map.
// Everything lives in the session's network settings; every click changes
// them and Refresh brings the controls back in line, after every draw too.
#pragma once

#include "ui/screens/scenario_preview.h"
#include "ui/toolkit/buttons.h"
#include "ui/toolkit/edit_box.h"
#include "ui/toolkit/text_label.h"
#include "ui/toolkit/ui_panel.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CreateGameScreen : public UiPanel {
public:
    // Buttons by the action they trigger.
    enum Action : int32_t {
        ACTION_SCENARIO = 0,
        ACTION_SERVER = 1,
        ACTION_BACK = 2,
        ACTION_CONTINUE = 3,
        ACTION_LEAVE = 4,
        ACTION_ICON = 20,    // 20..25: Cromagnon, Neanderthal, Saurian, Sky, Earth, Death
        ACTION_OPTION = 100  // 100..102 game option 1..3; 103, 104 reveal on, off
    };

    bool Create();
    void Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force,
              uint8_t passOn) override;
    int32_t OnLButtonUp(int32_t x, int32_t y, uint8_t outside) override;
    int32_t OnLButtonDown(int32_t x, int32_t y, uint8_t outside) override;
    // Keys go to the name box, else the maximum-players box (one digit, the
    // value clamped); Esc and Enter mean nothing here.
    int32_t OnKey(int32_t key, int32_t x, int32_t y, uint8_t passOn) override;
    void OnMouseMove(int32_t x, int32_t y) override;
    // -1 stay, -2 another screen opened.
    int32_t DoAction(int32_t action);
    // The controls from the settings.
    void RefreshControls();

    std::array<TextLabel, 8> labels;
    std::array<RadioButton, 5> options;
    std::array<EditBox, 3> edits;
    // Button 1 (the list server) exists only for Internet and serial games.
    std::array<std::unique_ptr<TextButton>, 5> buttons;
    std::array<OffsetButton, 6> icons;
    ScenarioPreview preview;
    std::string scenarioFile;
};
