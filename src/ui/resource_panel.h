// The resource strip along the top of the screen, right of the side bar
// (panel type 20): the local player's stone, wood, food balance, mana and
// current research, brought up to date every tick. Once a minute it warns
// through the message log when the building sites need more stone or wood
// than the tribe holds; a click on a group opens a one-line pop-up with that
// resource's details.
#pragma once

#include "ui/toolkit/ui_panel.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class BarControl;
class ImageButton;
class TextLabel;
class UiControl;

class ResourcePanel : public UiPanel {
public:
    static constexpr int32_t kIconArt = 308;
    static constexpr int32_t kBackgroundArt = 286;
    // Milliseconds between two shortage checks.
    static constexpr uint32_t kWarningInterval = 60000;
    // The label style of a negative value.
    static constexpr int32_t kWarningStyle = 128;
    enum Group : int32_t { kStone, kWood, kFood, kMana, kResearch, kGroupCount };

    ResourcePanel();
    ~ResourcePanel() override;

    // The strip at (176, 0)-(640, 16) with its five icons, four labels and
    // the research bar; false when a control cannot be made.
    bool Init();
    // Recomputes every value from the local tribe and, at most once a
    // minute while the message log is open, warns of a stone or wood
    // shortage. False (nothing done) before a game with a local tribe.
    bool Refresh() override;
    void Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force,
              uint8_t passOn) override;
    // A click on a group opens its details pop-up at (x, 17). Always -1.
    int32_t OnLButtonUp(int32_t x, int32_t y, uint8_t outside) override;

    // The group under the screen column x, or -1.
    int32_t GroupAt(int32_t x) const;
    // The pop-up text of a group; empty when it shows none.
    std::string DetailText(int32_t group) const;
    // The millisecond clock of the shortage check (tests pass their own).
    void SetClock(std::function<uint32_t()> clock) { clock_ = std::move(clock); }

    std::array<ImageButton*, kGroupCount> icons{};
    std::array<TextLabel*, 4> labels{};
    BarControl* researchBar = nullptr;
    uint32_t lastWarningCheck = 0;

private:
    void CheckShortage();
    std::function<uint32_t()> clock_;
    std::vector<std::unique_ptr<UiControl>> controls_;
};
