// The campaign's names and briefings: the rule that turns a scenario name
// such as "cromag03" into a tribe and a mission, and the objectives dialog
// (panel type 40) that shows one mission's title, name and briefing from
// "objectives.ini".
#pragma once

#include "ui/toolkit/buttons.h"
#include "ui/toolkit/text_label.h"
#include "ui/toolkit/ui_panel.h"

#include <cstdint>
#include <memory>
#include <string>

// Campaign tribes 1 Neanderthal, 2 Cromagnon, 3 Saurian; missions 1..10.
constexpr int32_t kCampaignTribes = 3;
constexpr int32_t kCampaignMissions = 10;

// The section of "objectives.ini" of campaign tribe 1..3, or null.
const char* CampaignSection(int32_t tribe);

// Lower-cases `text` in place and reads a campaign name from its start:
// "cromag" (tribe 2), "neander" (1) or "saurian" (3) followed by the mission
// 1..10, with or without a leading 0. A text naming no tribe sets both
// outputs to -1; a tribe without a valid mission leaves them as they were.
// False for null, empty and every text that is no campaign name. Either
// output may be null.
bool ParseCampaignName(char* text, int32_t* tribe, int32_t* mission);

struct VictoryRule;

// What a scenario's victory rule asks of the player, in words: the goal the
// objectives dialog shows for a game that is no campaign mission.
std::string VictoryGoalText(const VictoryRule& rule);

class ObjectivesScreen : public UiPanel {
public:
    // Modal, in front (style 0x800), centred with the size of the four-piece
    // window of art 321; three empty labels and the OK button. False when a
    // part cannot be made.
    bool Create();
    // Fills the labels: "Title<mission>" and "Text<mission>" of the tribe's
    // section, and `name` (null: empty). Nothing unless the tribe is 1..3
    // and the mission 1..10.
    void SetMission(int32_t tribe, int32_t mission, const char* name);
    // Fills the labels for a game that is no campaign mission: its title
    // (null: empty) and the goal its victory rule sets.
    void SetScenarioGoal(const char* gameTitle);
    // Without a game the logo first; then the window, the labels and the button.
    void Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force,
              uint8_t passOn) override;
    // Every click plays the click sound; OK lets the choosers show again and
    // closes the dialog without passing the click on.
    int32_t OnLButtonUp(int32_t x, int32_t y, uint8_t outside) override;

    std::unique_ptr<TextLabel> title;
    std::unique_ptr<TextLabel> name;
    std::unique_ptr<TextLabel> briefing;
    std::unique_ptr<TextButton> ok;
};
