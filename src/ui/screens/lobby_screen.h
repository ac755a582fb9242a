// The lobby (panel type 13): where the players of a network game gather
// before it starts. Every machine shows the same four rows read from the
// slot table the server publishes: name, tribe and religion icons and a
// line of text each player can set. The lobby never changes the table: it
// asks the session, and redraws what the server publishes.
#pragma once

#include "ui/toolkit/buttons.h"
#include "ui/toolkit/edit_box.h"
#include "ui/toolkit/image_button.h"
#include "ui/toolkit/text_label.h"
#include "ui/toolkit/ui_panel.h"

#include <array>
#include <cstdint>

struct PlayerSlot;

class LobbyScreen : public UiPanel {
public:
    static constexpr int kRows = 4;  // player rows with controls (1..4)
    enum Action : int32_t {
        ACTION_SEND = 0,
        ACTION_REMOVE = 1,
        ACTION_ADD = 2,
        ACTION_START = 3,
        ACTION_LEAVE = 4,
        ACTION_FRAME = 5,
        ACTION_ROW = 100,  // 101..104 select a row
    };

    bool Create();
    void Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force,
              uint8_t passOn) override;
    int32_t OnLButtonUp(int32_t x, int32_t y, uint8_t outside) override;
    int32_t OnLButtonDown(int32_t x, int32_t y, uint8_t outside) override;
    // Keys go to the text field under the pointer; otherwise Enter sends it.
    int32_t OnKey(int32_t key, int32_t x, int32_t y, uint8_t passOn) override;
    void OnMouseMove(int32_t x, int32_t y) override;
    int32_t DoAction(int32_t action);
    // Keep-alive, rows when the table changed, row styles and Start.
    void Update();
    // The rows from the slot table: the host, the other humans, then open and
    // computer slots up to the maximum of players, then closed rows.
    void RefreshRows();

    // The art 308 frames of a slot's tribe and religion icons (normal;
    // highlight and greyed follow); -1 draws nothing.
    static int32_t TribeIconFrame(int32_t race);
    static int32_t ReligionIconFrame(int32_t religion);

    TextLabel title;
    std::array<TextLabel, kRows + 1> names;   // 0 the header
    TextLabel tribeHeader;
    std::array<ImageButton, kRows> tribeIcons;  // rows 1..4 at 0..3
    TextLabel religionHeader;
    std::array<ImageButton, kRows> religionIcons;
    std::array<TextLabel, kRows + 1> texts;   // 0 the header
    TextButton listFrame;
    EditBox textField;
    std::array<TextButton, 5> buttons;  // Send, Remove, Add, Start, Leave
    int32_t selectedRow = -1;
    // The slot 1..8 each row 1..4 shows (index 0 unused); -1 none.
    std::array<int32_t, kRows + 1> shownSlot{-1, -1, -1, -1, -1};

private:
    void ShowRow(int row, int32_t slot, const PlayerSlot* player, const char* name, bool icons, bool text);
};
