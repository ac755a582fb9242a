// The tribe list down the right edge of the screen (panel type 22): one
// coloured icon for every player whose tribe still has members, stacked
// upward from the bottom with the local player's own lowest. A click on an
// icon shows the tribe's name, race, religion and (for others) whether the
// local player is allied with it; while a chat line is being typed, the
// click sends the line to that player instead.
#pragma once

#include "ui/toolkit/ui_panel.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ImageButton;

class TribeListPanel : public UiPanel {
public:
    static constexpr int32_t kIconArt = 309;
    static constexpr int32_t kBackgroundArt = 286;
    static constexpr int kPlayers = 8;

    TribeListPanel();
    ~TribeListPanel() override;

    // The column at (624, 0)-(640, 480) with the eight icons; false when one
    // cannot be made.
    bool Init();
    // Shows the icons of the tribes with members and, when one changed or on
    // the first call, lays them out. False without a game.
    bool Refresh() override;
    void Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force,
              uint8_t passOn) override;
    // Always -1; see the file comment.
    int32_t OnLButtonUp(int32_t x, int32_t y, uint8_t outside) override;

    // The player 1..8 whose shown icon covers the screen row y, or 0.
    int32_t PlayerAt(int32_t y) const;
    // The lines of player p's pop-up.
    std::vector<std::string> DetailLines(int32_t player) const;

    // Player p's icon at index p - 1.
    std::array<ImageButton*, kPlayers> icons{};

private:
    void LayOut();
    std::vector<std::unique_ptr<ImageButton>> owned_;
    bool laidOut_ = false;
};
