// The scenario and saved-game chooser (panel types 16 to 19): the one modal
// screen through which the player saves the running game into one of ten
// slots (16), loads a saved game (17) or starts a game from a scenario file
// (19; 18 types a title and then starts a scenario, and nothing opens it).
// Its list fills the left half beside the preview and a column of buttons on
// the right; the action button, Enter and a confirmed overwrite perform the
// file action.
#pragma once

#include "ui/screens/confirm_dialog.h"
#include "ui/screens/scenario_preview.h"
#include "ui/toolkit/buttons.h"
#include "ui/toolkit/edit_box.h"
#include "ui/toolkit/list_box.h"
#include "ui/toolkit/scroll_bars.h"
#include "ui/toolkit/text_label.h"
#include "ui/toolkit/ui_panel.h"

#include <array>
#include <filesystem>
#include <cstdint>
#include <memory>
#include <string>

// The names the scenario folder offers: at most 100, an emptied entry is used.
constexpr size_t kMaxScenarioNames = 100;
using ScenarioNames = std::array<std::string, kMaxScenarioNames>;

// A list row: the text shown and, for a saved game, its full path or, for a
// scenario, its file name without folder and ".scn".
class FileListRow : public ListBoxItem {
public:
    static constexpr size_t kPathLength = 259;
    FileListRow(const char* text, const std::string& rowPath) : ListBoxItem(text), path(rowPath.substr(0, kPathLength))
    {
    }
    std::string path;
};

// The mission label of a scenario or starting-scenario name: the tribe's
// text and the mission number read from a campaign name ("cromag05" ->
// "<text 126> 5"); "" for any other name.
std::string MissionLabelText(std::string name);

// Whether `fileName` is a scenario shown with the " (Small)" mark.
bool IsSmallScenario(const std::string& fileName);

class SaveLoadScreen : public UiPanel, public OverwriteAsker {
public:
    SaveLoadScreen() = default;
    ~SaveLoadScreen() override;

    // Builds the panel of `type` (16..19) and its controls, centred, and
    // fills the list; false when a control cannot be made.
    bool Create(int16_t type);
    void Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force,
              uint8_t passOn) override;
    int32_t OnLButtonUp(int32_t x, int32_t y, uint8_t outside) override;
    int32_t OnLButtonDown(int32_t x, int32_t y, uint8_t outside) override;
    int32_t OnKey(int32_t key, int32_t x, int32_t y, uint8_t passOn) override;
    void OnMouseMove(int32_t x, int32_t y) override;

    // Brings the details (buttons, name box, mission label, preview) in line
    // with the selected row.
    void OnSelectionChanged();
    // Builds the rows: ten slots, or the campaign missions first and then
    // every other scenario of the folder.
    void FillList();
    // Adds a row for each name (an entry with `filter` in it; with a filter
    // only the first) and empties it; see the source for the texts.
    void AddScenarioRows(ScenarioNames& names, const char* filter, int32_t tribe, int32_t mission);
    // Load mode: after the ten slots, every other saved game of the games
    // folder (what the console's "save NAME" writes), sorted by file name.
    void AddNamedSaveRows();
    // Rows whose texts are alike get the mission label (or the file name)
    // in front, so that no two rows read the same.
    void TellRowsApart();
    // Saves, loads or starts; true when the chooser may close.
    bool PerformFileAction(bool overwriteConfirmed) override;
    void ClearConfirmPending() override { confirmPending = 0; }

    // The repeat timers' callbacks: each moves the current chooser's list a
    // row, or kills its own timer when there is none.
    static void ScrollUpTimerProc(uint32_t timerId);
    static void ScrollDownTimerProc(uint32_t timerId);
    static SaveLoadScreen* Current();

    std::unique_ptr<ListBox> list;
    std::unique_ptr<TextLabel> title;
    std::unique_ptr<TextButton> actionButton;
    std::unique_ptr<TextButton> missionLabel;
    // Load modes: the chosen row's name under the picture, wrapped, down to
    // the Objectives button.
    std::unique_ptr<TextLabel> nameLabel;
    std::unique_ptr<TextButton> objectivesButton;
    std::unique_ptr<TextButton> cancelButton;
    std::unique_ptr<EditBox> nameBox;
    std::unique_ptr<UiControl> upArrow;
    std::unique_ptr<UiControl> downArrow;
    std::unique_ptr<ScrollBar> scrollBar;
    std::unique_ptr<ScenarioPreview> preview;
    uint8_t saveFlag = 1;
    uint8_t scenarioFlag = 1;
    uint8_t confirmPending = 0;

    // Ids of the two repeat timers (window-thread timers).
    static constexpr uint32_t kScrollUpTimer = 0x5301;
    static constexpr uint32_t kScrollDownTimer = 0x5302;
    static constexpr uint32_t kRepeatMs = 50;

private:
    void UpdateFocus(int32_t x, int32_t y);
    // The name label shows `name` whole, in the largest font that keeps every
    // line above the Objectives button (drawn over anything lower), or cut
    // with the cut mark in the smallest.
    void ShowChosenName(const char* name);
    // Esc and Cancel: the main menu's load page comes back without a game.
    int32_t Leave();
    // The game path of a saved-game slot or a scenario's file.
    std::string SlotPath(int slot) const;
    std::string ScenarioPath(const std::string& fileName) const;

    // The real scenario folder the list was filled from (empty when none).
    std::filesystem::path scenarioFolder_;
};
