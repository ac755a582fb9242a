// Page 4 of the side bar (panel type 63): the local tribe's rituals as 14
// icon buttons, the eight every tribe knows and the six of its religion.
// Labels name the ritual under the pointer (or the one waiting for its
// target) and its mana cost, and show the tribe's mana limit. A click makes
// the ritual the pending one, which the next click on the map casts. A
// ritual the tribe cannot pay for is greyed; one it has not learned hidden.
#pragma once

#include "ui/side_bar/side_bar_page.h"

#include <array>

class RitualPage : public SideBarPage {
public:
    static constexpr int kButtons = 14;

    // The page, its three labels and 14 buttons; false when any cannot be made.
    bool Init(int16_t type, const UiRect* rect);

    void Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force,
              uint8_t controlsOff) override;
    int32_t OnLButtonUp(int32_t x, int32_t y, uint8_t outside) override;
    // The base tab, and only while a game exists, the page is not disabled
    // and the local tribe has a religion.
    bool HitTab(int32_t x, int32_t y) override;
    bool Refresh() override;

    // Makes the button's ritual the pending one, leaving placement mode.
    void Activate(int32_t button);
    // A negative index releases every button; others change nothing.
    void ReleaseButtons(int32_t index);

    // The ritual of button 0..13 for the local tribe's religion; 0 otherwise.
    static int32_t RitualForButton(int32_t button);
    // The icon of a ritual: its art (305 + the record's offset) and frame.
    struct Icon {
        int32_t art = 305;
        int32_t frame = 0;
    };
    static Icon RitualIcon(int32_t ritual);

    TextLabel* nameLabel = nullptr;
    TextLabel* costLabel = nullptr;
    TextLabel* manaLabel = nullptr;
    std::array<IconButton*, kButtons> buttons{};
    int32_t lastPendingRitual = 0;
    std::array<uint8_t, kButtons> castable{};
    std::array<uint8_t, kButtons> unlearned{};

private:
    bool RefreshControls();
};

// Lets the world's dropping of a pending ritual release the ritual buttons
// of the open side bar's page.
void ReleaseRitualPageButtons();
