// Page 3 of the side bar (panel type 62): six research categories of the
// local player as rows of an icon button with the category's next
// technology, a progress bar and a percentage, under a label that tells what
// the next level of the technology under the pointer (or of the current
// research) brings. A click makes the row's category the tribe's research
// category through a game message, so that every machine changes it at the
// same turn.
#pragma once

#include "ui/side_bar/side_bar_page.h"
#include "ui/toolkit/bar_control.h"

#include <array>
#include <cstdint>
#include <vector>

// The research-category message (type 1011, 16 bytes).
std::vector<uint8_t> BuildResearchCategoryMessage(uint8_t player, int32_t category);

class ResearchPage : public SideBarPage {
public:
    static constexpr int kRows = 6;

    // The page, the description label and per row a button, a percentage
    // label and a bar; false when any cannot be made.
    bool Init(int16_t type, const UiRect* rect);

    void Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force,
              uint8_t controlsOff) override;
    int32_t OnLButtonUp(int32_t x, int32_t y, uint8_t outside) override;
    // The base tab, and only while a game controller exists, the page is not
    // disabled and the scenario is no quest.
    bool HitTab(int32_t x, int32_t y) override;
    bool Refresh() override;

    // Presses the row's button and sends its category for the local player.
    void SelectCategory(int32_t row);

    // The category row 0..5 selects for the local race, and the technology
    // whose category the row shows.
    static int32_t RowCategory(int32_t row);
    static int32_t RowTechnology(int32_t row);
    // The icon frame of a technology shown in a row.
    static int32_t TechnologyIcon(int32_t tech, int32_t row);

    TextLabel* description = nullptr;
    std::array<IconButton*, kRows> rowButtons{};
    std::array<TextLabel*, kRows> percentLabels{};
    std::array<BarControl*, kRows> bars{};
    std::array<int32_t, kRows> shownProgress{};

private:
    bool RefreshControls();
};
