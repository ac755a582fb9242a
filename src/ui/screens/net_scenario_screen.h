// The host's map choice (panel type 32): the multiplayer scenarios of the
// scenario folder (mplay*.scn) with their thumbnail, display name and player
// count. Confirming stores the file name, the player limit and maximum, the
// file size and the map code every joining machine rebuilds the name from.
// Every way out reopens the create-game screen.
#pragma once

#include "ui/screens/scenario_preview.h"
#include "ui/screens/scrolled_list.h"
#include "ui/toolkit/buttons.h"
#include "ui/toolkit/list_box.h"
#include "ui/toolkit/text_label.h"
#include "ui/toolkit/ui_panel.h"

#include <cstdint>
#include <string>

// One multiplayer scenario of the list.
class ScenarioListRow : public ListBoxItem {
public:
    ScenarioListRow(const char* text, uint32_t size, uint8_t players, std::string name)
        : ListBoxItem(text), fileSize(size), playerCount(players), fileName(std::move(name))
    {
    }
    uint32_t fileSize = 0;
    uint8_t playerCount = 4;  // 2..4
    std::string fileName;     // without folder
};

// The player count a multiplayer scenario's name gives: the number after
// "mplay" when it is 2..4, else 4.
uint8_t PlayerCountFromName(const std::string& fileName);

class NetScenarioScreen : public UiPanel {
public:
    bool Create();
    void Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force,
              uint8_t passOn) override;
    int32_t OnLButtonUp(int32_t x, int32_t y, uint8_t outside) override;
    int32_t OnLButtonDown(int32_t x, int32_t y, uint8_t outside) override;
    // The list's keys; Enter confirms a selection, Esc goes back.
    int32_t OnKey(int32_t key, int32_t x, int32_t y, uint8_t passOn) override;
    void OnMouseMove(int32_t x, int32_t y) override;
    // Rebuilds the rows from the scenario folder.
    void FillList();
    void OnSelectionChanged();
    // Stores the selected row in the session; false without one.
    bool ApplySelection();

    TextButton ok;
    TextButton line1;
    TextButton line2;
    TextButton back;
    ListBox list;
    ScrolledList scroll;
    ScenarioPreview preview;
    TextLabel title;
};
