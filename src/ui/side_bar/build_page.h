// Page 2 of the side bar (panel type 61): the local player's buildings as 19
// icon buttons by race. A click on a building starts placing it; the first
// button removes every building plan of the player. Two labels name the
// building under the pointer (or the one being placed) and its cost. A
// building whose technology is owned is usable, one whose technology is only
// allowed is greyed, and one whose technology is not allowed is hidden.
#pragma once

#include "ui/side_bar/side_bar_page.h"

#include <array>

class BuildPage : public SideBarPage {
public:
    static constexpr int kButtons = 19;

    // The page, its two labels and its 19 buttons in five rows; false when
    // any cannot be made.
    bool Init(int16_t type, const UiRect* rect);

    void Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force,
              uint8_t controlsOff) override;
    int32_t OnLButtonUp(int32_t x, int32_t y, uint8_t outside) override;
    // The base tab, and only while a game controller exists, the page is not
    // disabled and the scenario is no quest.
    bool HitTab(int32_t x, int32_t y) override;
    bool Refresh() override;

    // The action of button 0..18: placement of its building, or removal of
    // every plan of the local player (button 0).
    void Activate(int32_t button);
    // A click on a greyed building: its name and why it cannot be built,
    // on the labels and as a notice in the message log. The labels keep
    // the refusal after the pointer leaves the button, until the pointer
    // names another building, the page takes another click or the building
    // becomes usable.
    void RefuseBuilding(int32_t button);

    // The building of button 1..18 for the local tribe's race; -1 for button
    // 0, a button the race lacks and any other index.
    static int32_t TypeForButton(int32_t button);
    // The icon frame of button 0..18 for the race; -1 for none.
    static int32_t IconFrameForButton(int32_t button);
    static int32_t IconArt() { return kBuildingIconArt; }
    // The cost text of a building (at most 100 characters).
    static std::string CostText(int32_t type);

    std::array<IconButton*, kButtons> buttons{};
    TextLabel* nameLabel = nullptr;
    TextLabel* costLabel = nullptr;
    int32_t lastPlacementType = 0;
    // The button whose building the labels refuse; -1 none.
    int32_t refusedButton = -1;

private:
    bool RefreshControls();
    // Shows a label's text and style, marking the page for redraw when
    // either changes: the refresh runs after the frame that a mouse move
    // asked for, so nothing else would draw what it wrote.
    void ShowLabel(TextLabel& label, const std::string& text, int32_t style);
};
