/*
 * Runs the dialog that saves a game, loads one or starts a scenario, with two flags choosing
 * between them. Create sets the flags from the panel type, lays out the controls and fills the
 * list with rows that pair a shown text with a path; the scroll controls come after that because
 * they depend on the row count. Selecting a row updates the picture, the labels and the buttons,
 * and PerformFileAction then acts on the row's path. An overwrite takes two calls of it, with
 * `confirmPending` blocking input in between. The arrow timers reach the chooser through one
 * file-level pointer.
 */
#include "ui/screens/save_load_screen.h"

#include "core/log.h"
#include "core/text_id.h"
#include "files/file_check.h"
#include "files/game_info.h"
#include "platform/data_path.h"
#include "platform/input.h"
#include "platform/message_queue.h"
#include "ui/screens/main_menu_screen.h"
#include "ui/screens/objectives_screen.h"
#include "ui/screens/screen_frame.h"
#include "ui/screens/screen_services.h"
#include "ui/toolkit/panel_factory.h"
#include "ui/toolkit/panel_manager.h"
#include "ui/toolkit/ui_art.h"
#include "world/race_id.h"
#include "world/sound_id.h"

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <strings.h>

namespace {

// The scenario chooser says what it does: "Choose a Scenario".
constexpr int32_t kListFrame = 5;
// First of three consecutive frames: Create hands this one and the next two to SetFrames.
constexpr int32_t kNameBoxFrame = 12;
constexpr int32_t kColumnButtonFrame = 11;
constexpr int32_t kPreviewFrame = 17;
constexpr int32_t kSlots = 10;
// Longest row text in bytes. Texts are cut at the end, so a tribe or file name put in front
// survives.
constexpr size_t kMaxRowText = 200;

// The chooser the scroll timers act on, as their callbacks receive nothing but a timer id. It does
// not own the chooser: Create sets it as its last step and the destructor clears it.
SaveLoadScreen* g_current = nullptr;

// The real file a game path names; the path itself when nothing resolves.
std::filesystem::path RealPath(const std::string& gamePath)
{
    return platform::ResolvePathForRead(".", gamePath);
}

bool SameIgnoringCase(const char* a, const char* b)
{
    // A null on either side counts as different, even when both are null.
    return a && b && strcasecmp(a, b) == 0;
}

std::string Lower(std::string text)
{
    // tolower is undefined for negative values other than EOF, and a plain char above 127 may be
    // negative, hence the cast.
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Moves the current chooser's list by `step` rows, or stops the timer.
void RepeatScroll(uint32_t timerId, int32_t step)
{
    SaveLoadScreen* chooser = SaveLoadScreen::Current();
    if (!chooser || !chooser->list) {
        // A timer can fire after its chooser has gone; it then stops itself rather than firing on
        // without a list.
        platform::KillTimer(timerId);
        return;
    }
    // The sum may lie one before the first row or past the last useful one; this relies on the
    // list clamping it.
    chooser->list->SetTopIndex(chooser->list->topIndex + step);
}

void KillRepeatTimers()
{
    // The button may be released away from the arrow that was pressed, so both timers are stopped
    // without asking which one runs.
    platform::KillTimer(SaveLoadScreen::kScrollUpTimer);
    platform::KillTimer(SaveLoadScreen::kScrollDownTimer);
}

// The name of a campaign's tribe (its race number) in the mission labels
// and the campaign rows; "" for a number that names no tribe.
std::string TribeName(int32_t tribe)
{
    const TextId text = RaceNameText(tribe);
    return text == TextId::None ? std::string() : GetScreenServices().Text(ToUnderlying(text));
}

// The label of a campaign mission's row: the tribe's name (as the mission
// label names it) and the mission number; "" for tribe 0.
std::string CampaignRowLabel(int32_t tribe, int32_t mission)
{
    const std::string name = TribeName(tribe);
    if (name.empty() || mission < 1) return std::string();
    return name + " " + std::to_string(mission);
}

}  // namespace

// Makes a label such as the tribe's name and "5" from a scenario's file name, which must start
// with the campaign prefix. "cromag05.scn" reads 5 as its first number and stops at the dot;
// "cromag08.scn" reads 0 and then 8, and the second number is used. A name of no campaign gives an
// empty label.
std::string MissionLabelText(std::string name)
{
    // The formats below hold lower-case letters and sscanf compares them exactly, so the name is
    // lowered first.
    name = Lower(std::move(name));
    struct Campaign {
        char letter;
        const char* format;
        RaceId tribe;
    };
    static constexpr Campaign kCampaigns[] = {{'c', "cromag%i%i", RaceId::Cromagnon},
                                              {'n', "neander%i%i", RaceId::Neanderthal},
                                              {'s', "saurian%i%i", RaceId::Saurian}};
    for (const Campaign& campaign : kCampaigns) {
        if (name.empty() || name[0] != campaign.letter) continue;
        // "%i" takes a leading 0 as octal: "01".."07" read as one number,
        // "08" and "09" as 0 followed by the digit, "10" as ten.
        int first = 0, second = 0;
        const int read = std::sscanf(name.c_str(), campaign.format, &first, &second);
        // Both stay 0 for a name that shares just its first letter with a campaign, such as
        // "castle.scn", where sscanf stops before any number.
        if (first == 0 && second == 0) return std::string();
        const std::string tribe = TribeName(ToUnderlying(campaign.tribe));
        char label[300];
        if (read == 2 && first != 0) std::snprintf(label, sizeof label, "%s 1%i", tribe.c_str(), first);
        else if (read == 2) std::snprintf(label, sizeof label, "%s %i", tribe.c_str(), second);
        else std::snprintf(label, sizeof label, "%s %i", tribe.c_str(), first);
        return label;
    }
    return std::string();
}

// Compares the whole file name, so it needs the extension and no folder in front; letter case does
// not matter.
bool IsSmallScenario(const std::string& fileName)
{
    static constexpr const char* kSmall[] = {"cromag01.scn",  "cromag02.scn",  "cromag03.scn", "cromag05.scn",
                                             "cromag06.scn",  "neander01.scn", "neander03.scn", "saurian01.scn",
                                             "saurian02.scn", "saurian05.scn", "mplay4_00.scn"};
    for (const char* name : kSmall)
        if (SameIgnoringCase(name, fileName.c_str())) return true;
    return false;
}

SaveLoadScreen::~SaveLoadScreen()
{
    // A newer chooser may have registered itself already, and its entry must survive the end of
    // the older one.
    if (g_current == this) g_current = nullptr;
}

SaveLoadScreen* SaveLoadScreen::Current()
{
    return g_current;
}

void SaveLoadScreen::ScrollUpTimerProc(uint32_t timerId)
{
    RepeatScroll(timerId, -1);
}

void SaveLoadScreen::ScrollDownTimerProc(uint32_t timerId)
{
    RepeatScroll(timerId, 1);
}

std::string SaveLoadScreen::SlotPath(int slot) const
{
    // Nothing is put between the folder and "games", so the program folder has to bring its own
    // separator. Slot 3 ends in "games\Saved3.sav".
    return GetScreenServices().ProgramFolder() + "games\\Saved" + std::to_string(slot) + ".sav";
}

std::string SaveLoadScreen::ScenarioPath(const std::string& fileName) const
{
    // Expects the name with its extension. Scenario rows keep theirs without it, so
    // OnSelectionChanged adds ".scn" before calling.
    return GetScreenServices().ProgramFolder() + "Scenario\\" + fileName;
}

// Builds the left half (list, name box) and the right half (title, picture, button column) from
// the sizes of their art. A false return leaves the chooser partly built and not registered as the
// current one.
bool SaveLoadScreen::Create(int16_t type)
{
    ScreenServices& services = GetScreenServices();
    SetModal(1);
    services.StopMusic();
    // The two flags are independent. A plain save sets the first, starting a scenario the second,
    // saving with scenarios both, and any other type neither, which means loading.
    saveFlag = (type == PANEL_SAVE_GAME || type == PANEL_SAVE_WITH_SCENARIOS) ? 1 : 0;
    scenarioFlag = (type == PANEL_SAVE_WITH_SCENARIOS || type == PANEL_START_SCENARIO) ? 1 : 0;
    const WindowFrame window = MeasureWindowFrame();
    const int32_t width = window.Width(), height = window.Height();
    const UiRect box{window.CentredLeft(), window.CentredTop(), window.CentredLeft() + width,
                     window.CentredTop() + height};
    if (!UiPanel::Create(type, &box, nullptr, 0, 0)) return false;

    const FrameSize listFace = ArtFrameSize(kButtonArt, kListFrame);
    // Centres the list in the left half: for a window 600 wide and a list 240 wide, (300 - 240) /
    // 2 puts it at 30.
    const int32_t listLeft = (width / 2 - listFace.width) / 2;
    list = std::make_unique<ListBox>();
    if (!list->Create(UiRect{listLeft, 35, listLeft + listFace.width, 35 + listFace.height}, this)) return false;
    list->artId = kButtonArt;
    list->SetFrames(kListFrame, kListFrame + 1, kListFrame + 2);

    if (saveFlag) {
        const FrameSize face = ArtFrameSize(kButtonArt, kNameBoxFrame);
        const int32_t boxTop = list->bottom + 5;
        nameBox = std::make_unique<EditBox>();
        if (!nameBox->Create(UiRect{listLeft, boxTop, listLeft + face.width, boxTop + face.height},
                             services.Text(ToUnderlying(TextId::Placeholder)).c_str(), this, 1))
            return false;
        nameBox->artId = kButtonArt;
        nameBox->SetFrames(kNameBoxFrame, kNameBoxFrame + 1, kNameBoxFrame + 2);
        nameBox->fileNameFilter = 1;
        // No name can be typed before a row is chosen; OnSelectionChanged lifts this.
        nameBox->greyed = 1;
        nameBox->maxLength = 30;
    }

    UiRect titleRect{width / 2 + 15, 25, width - 20, 45};
    title = std::make_unique<TextLabel>();
    // Saving is tested first, so the type that sets both flags gets the save title.
    const int32_t titleText = saveFlag ? ToUnderlying(TextId::SaveTitle) : scenarioFlag ? ToUnderlying(TextId::SerialScenarioTitle) : ToUnderlying(TextId::LoadTitle);
    if (!title->Create(&titleRect, services.Text(titleText).c_str(), this, 20))
        return false;
    title->font = 3;

    const FrameSize previewFace = ArtFrameSize(kButtonArt, kPreviewFrame);
    // Centred in the right half, then moved 5 to the left: width 600 and a picture 200 wide give
    // 300 + 50 - 5 = 345.
    const int32_t previewLeft = width / 2 + (width / 2 - previewFace.width) / 2 - 5;
    preview = std::make_unique<ScenarioPreview>();
    // The chooser does without a preview that cannot be made.
    if (!preview->Create(UiRect{previewLeft, 51, previewLeft + previewFace.width, 51 + previewFace.height}, this))
        preview.reset();

    const FrameSize buttonFace = ArtFrameSize(kButtonArt, kColumnButtonFrame);
    const int32_t columnLeft = width / 2 + 5, h = buttonFace.height;
    const int32_t previewBottom = 51 + previewFace.height;
    // A negative text id stands for a button without words; its caption is emptied here and filled
    // in later.
    auto makeButton = [&](std::unique_ptr<TextButton>& button, int32_t rowTop, int32_t textId, bool greyed) {
        button = std::make_unique<TextButton>();
        const UiRect rect{columnLeft, rowTop, columnLeft + buttonFace.width, rowTop + h};
        if (!CreateArtTextButton(*button, this, rect, textId, kColumnButtonFrame, 4)) return false;
        if (textId < 0) button->SetText("");
        button->greyed = greyed ? 1 : 0;
        return true;
    };
    // A button used as a caption line: it is made greyed, and the mouse handlers below do not test
    // it for hits.
    if (!makeButton(missionLabel, previewBottom + 3, -1, true)) return false;
    if (!saveFlag) {
        // With the picture ending at 200 and buttons 30 high, the tops are 203, 269, 305 and 341.
        // The gap after the first, one button height and 6 more, is where a saved game's name
        // goes.
        const int32_t objectivesTop = previewBottom + 9 + 2 * h;
        if (!makeButton(objectivesButton, objectivesTop, ToUnderlying(TextId::Objectives), true)) return false;
        // A saved game's name is read whole only here: it has the width under
        // the picture and every line from below the mission's line down to
        // the Objectives button, rather than one button's caption.
        // The label's text drops below its rectangle's top: the name starts
        // just below the mission's line.
        const int32_t missionLineBottom = missionLabel->CaptionRect().top - missionLabel->originY +
                                          GetUiArt().GetFrameRect(kFontSpriteBase + TextButton::kCaptionFont, 0).height;
        UiRect nameRect{columnLeft, missionLineBottom + 2 - TextLabel::TextDrop(), width - 20, objectivesTop};
        nameLabel = std::make_unique<TextLabel>();
        if (!nameLabel->Create(&nameRect, "", this, TextAlignCentre | TextKeepFont)) return false;
        nameLabel->font = TextButton::kCaptionFont;
    }
    if (!makeButton(actionButton, previewBottom + 15 + 3 * h, ToUnderlying(TextId::Ok), true)) return false;
    if (!makeButton(cancelButton, previewBottom + 21 + 4 * h, ToUnderlying(TextId::Cancel), false)) return false;

    // Has to run before the scroll controls are made: whether they are needed, their range and
    // their greying all follow from the number of rows.
    FillList();

    // Scenario lists scroll, and so does the load list once named saves
    // follow its ten slots.
    if (scenarioFlag || (!saveFlag && int32_t(list->GetCount()) > list->visibleRows)) {
        // A scenario list that fits on one page still gets its arrows and bar, but greyed. In the
        // load list they are not made at all in that case.
        const bool scrolls = int32_t(list->GetCount()) > list->visibleRows;
        const FrameSize arrow = ArtFrameSize(kScrollArt, 0);
        const int32_t x = list->right;
        upArrow = std::make_unique<UiControl>();
        if (!upArrow->Create(CONTROL_SCROLL_BAR, UiRect{x, 35, x + arrow.width, 35 + arrow.height}, this, 4))
            return false;
        upArrow->artId = kScrollArt;
        upArrow->SetFrames(0, 1, 2);
        downArrow = std::make_unique<UiControl>();
        if (!downArrow->Create(CONTROL_SCROLL_BAR,
                               UiRect{x, list->bottom - arrow.height, x + arrow.width, list->bottom}, this, 4))
            return false;
        downArrow->artId = kScrollArt;
        downArrow->SetFrames(3, 4, 5);
        // Fills the space between the two arrows, so both must exist first. With 14 rows and 10
        // visible its range becomes 0 to 5, while the last top row is 4.
        scrollBar = std::make_unique<ScrollBar>();
        if (!scrollBar->Create(UiRect{x, upArrow->bottom, x + arrow.width, downArrow->top + 1}, this, false))
            return false;
        // One past the last top row the list takes; the list clamps.
        scrollBar->SetRange(0, int32_t(list->GetCount()) - list->visibleRows + 1);
        const uint8_t greyed = scrolls ? 0 : 1;
        upArrow->greyed = downArrow->greyed = scrollBar->greyed = greyed;
    }

    // Draw paints the logo behind the chooser when no game runs, so it has to be loaded by then.
    if (!services.GameRunning() && !services.LogoLoaded()) services.LoadLogo(-1);
    // Set last, so that a timer cannot reach a chooser whose controls are still being made.
    g_current = this;
    return true;
}

void SaveLoadScreen::FillList()
{
    if (!list) return;
    ScreenServices& services = GetScreenServices();
    // This text also marks a free slot: OnSelectionChanged and PerformFileAction recognise one by
    // comparing the row's text with it.
    const std::string emptySlot = services.Text(ToUnderlying(TextId::EmptySlot));
    if (!scenarioFlag) {
        // A slot gets its row even when its file is missing, unusable or has no title, so the row
        // number stays equal to the slot number.
        for (int slot = 0; slot < kSlots; ++slot) {
            const std::string path = SlotPath(slot);
            const std::filesystem::path real = RealPath(path);
            std::string text;
            if (CheckFileUsable(real, false)) ReadSavedGameTitle(real, text, 260);
            if (text.empty()) text = emptySlot;
            list->AddItem(std::make_unique<FileListRow>(text.substr(0, kMaxRowText).c_str(), path));
        }
        // Loading also offers the games the console's "save NAME" wrote
        // into the same folder, by name, after the ten slots.
        if (!saveFlag) AddNamedSaveRows();
        return;
    }
    ScenarioNames names;
    // Counts the names stored so far. Places left unused stay empty strings, which AddScenarioRows
    // passes over.
    size_t held = 0;
    // The folder is found once; its entries carry their real names.
    scenarioFolder_ = platform::ResolvePath(".", services.ProgramFolder() + "Scenario").value_or(std::filesystem::path());
    const std::vector<platform::FolderEntry> entries =
        scenarioFolder_.empty() ? std::vector<platform::FolderEntry>() : platform::ListFolder(scenarioFolder_, "*.scn");
    for (const platform::FolderEntry& entry : entries) {
        if (held >= kMaxScenarioNames) break;
        if (entry.isFolder || SameIgnoringCase(entry.name.c_str(), "temprestore.sav")) continue;
        const std::string& name = entry.name;
        // Only the lower-case extension counts, as the folder search of the
        // original file system returned it.
        if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".scn") != 0) continue;
        if (!CheckFileUsable(scenarioFolder_ / name, false)) {
            DebugPrintf("Scenario chooser: %s is not listed: it cannot be opened or is not a scenario file.\n",
                        (scenarioFolder_ / name).string().c_str());
            continue;
        }
        names[held++] = name;
    }
    struct Campaign {
        const char* prefix;
        int32_t tribe;
    };
    // Sets the order of the list: the campaigns in this order, their missions by number, and then
    // whatever is left. The tribe numbers are race numbers and do not follow that order.
    for (const Campaign& campaign : {Campaign{"cromag", 2}, Campaign{"saurian", 3}, Campaign{"neander", 1}}) {
        for (int32_t mission = 1; mission <= 10; ++mission) {
            char filter[32];
            // Two digits with a leading zero, as in the file names: mission 3 looks for "cromag03"
            // and mission 10 for "cromag10".
            std::snprintf(filter, sizeof filter, "%s%02d", campaign.prefix, mission);
            AddScenarioRows(names, filter, campaign.tribe, mission);
        }
    }
    // Without a filter it takes each name the campaign calls have not cleared, so this call must
    // come after them.
    AddScenarioRows(names, nullptr, 0, 0);
    // Needs the complete list, since a duplicate may sit anywhere in it.
    TellRowsApart();
}

// Puts a label in front of each row text that occurs more than once. Two rows titled "Valley" with
// the paths "hill" and "cromag03" become "hill: Valley" and the tribe's name with "3: Valley".
void SaveLoadScreen::TellRowsApart()
{
    const int32_t count = int32_t(list->GetCount());
    std::vector<std::string> texts;
    // The texts are copied before any row is renamed. Counting in the live list would find the
    // last of several twins unique once the others had changed.
    for (int32_t i = 0; i < count; ++i) texts.emplace_back(list->GetItemText(i));
    for (int32_t i = 0; i < count; ++i) {
        if (std::count(texts.begin(), texts.end(), texts[size_t(i)]) < 2) continue;
        auto* row = dynamic_cast<FileListRow*>(list->GetItem(i));
        if (!row) continue;
        // A row of a campaign's file that is not the mission's own (a copy
        // listed under its title) is told by its tribe and number, any other
        // scenario by its file name.
        std::string label = MissionLabelText(row->path);
        if (label.empty()) label = row->path;
        row->SetText((label + ": " + texts[size_t(i)]).substr(0, kMaxRowText).c_str());
    }
}

void SaveLoadScreen::AddNamedSaveRows()
{
    const std::string folderPath = GetScreenServices().ProgramFolder() + "games";
    const std::filesystem::path folder = RealPath(folderPath);
    std::error_code error;
    // Without the folder there are no named saves, and the error code keeps the test from
    // throwing.
    if (!std::filesystem::is_directory(folder, error)) return;
    std::vector<platform::FolderEntry> entries = platform::ListFolder(folder, "*.sav");
    // Puts the names in plain byte order, in which capitals come before small letters.
    std::sort(entries.begin(), entries.end(),
              [](const platform::FolderEntry& a, const platform::FolderEntry& b) { return a.name < b.name; });
    size_t added = 0;
    for (const platform::FolderEntry& entry : entries) {
        // The limit counts rows added, not files seen, so the ten slots and other skipped entries
        // do not use it up.
        if (added >= kMaxScenarioNames) break;
        const std::string& name = entry.name;
        if (entry.isFolder || name.size() <= 4) continue;
        const std::string stem = name.substr(0, name.size() - 4);
        // The ten slots are listed already.
        bool slot = false;
        // Compared without regard to case, so "SAVED3.SAV" is known as slot 3 and not listed
        // twice.
        for (int i = 0; i < kSlots && !slot; ++i) slot = SameIgnoringCase(stem.c_str(), ("Saved" + std::to_string(i)).c_str());
        if (slot || SameIgnoringCase(name.c_str(), "temprestore.sav")) continue;
        std::string title;
        if (CheckFileUsable(folder / name, false)) ReadSavedGameTitle(folder / name, title, 260);
        // The file name leads because titles may repeat; a save whose title cannot be read is
        // still offered under its file name alone.
        const std::string text = title.empty() ? stem : stem + ": " + title;
        // This row holds the path of the file as found in the folder, whereas a slot's row holds
        // the game path from SlotPath.
        list->AddItem(std::make_unique<FileListRow>(text.substr(0, kMaxRowText).c_str(), (folder / name).string()));
        ++added;
    }
}

// Turns names into rows and clears each one it has dealt with, so that a later call cannot list it
// again. With a filter it handles the first match and stops; with null it goes through all that
// remain. For "cromag03.scn" titled "Valley" the row reads the tribe's name, then "3: Valley
// (Small)", with the path "cromag03".
void SaveLoadScreen::AddScenarioRows(ScenarioNames& names, const char* filter, int32_t tribe, int32_t mission)
{
    if (!list) return;
    ScreenServices& services = GetScreenServices();
    for (std::string& name : names) {
        // The search is case-sensitive and finds the filter anywhere in the name. A file written
        // with capitals therefore falls to the unfiltered call.
        if (filter && name.find(filter) == std::string::npos) continue;
        if (name.size() > 4) {
            // The campaign's own name for the mission wins; the title inside the file is read only
            // when there is none.
            std::string text = services.CampaignMissionName(tribe, mission);
            if (text.empty() && !scenarioFolder_.empty()) ReadScenarioTitle(scenarioFolder_ / name, text, 260);
            if (text.empty())
                DebugPrintf("Scenario chooser: %s is not listed: its title cannot be read.\n",
                            (scenarioFolder_ / name).string().c_str());
            if (!text.empty()) {
                // Every campaign mission is named alike, by its tribe and
                // number, not only those whose name another row shares.
                if (const std::string label = CampaignRowLabel(tribe, mission); !label.empty())
                    text = label + ": " + text;
                if (IsSmallScenario(name)) text += " (Small)";
                list->AddItem(
                    std::make_unique<FileListRow>(text.substr(0, kMaxRowText).c_str(), name.substr(0, name.size() - 4)));
            }
        }
        // Cleared even when no title was found, so a file that cannot be named is reported once
        // and not tried again.
        name.clear();
        if (filter) return;
    }
}

// Brings the other controls in line with the chosen row. The picture is loaded before the
// Objectives button is set, because the button depends on the file name the preview holds.
void SaveLoadScreen::OnSelectionChanged()
{
    if (!list) return;
    auto* row = dynamic_cast<FileListRow*>(list->GetSelectedItem());
    if (!row) return;
    ScreenServices& services = GetScreenServices();
    const bool usable = !SameIgnoringCase(row->Text(), services.Text(ToUnderlying(TextId::EmptySlot)).c_str());
    if (objectivesButton) objectivesButton->greyed = usable ? 0 : 1;
    // A free slot greys the OK button. When saving, the first key the name box takes enables it
    // again, in OnKey.
    if (actionButton) actionButton->greyed = usable ? 0 : 1;
    if (saveFlag && nameBox) {
        // The box is given the keys at once, starting from the old title or empty for a free slot.
        // The caret goes to a point 5 inside the right edge, so that typing continues at the end.
        nameBox->greyed = 0;
        nameBox->hover = 1;
        nameBox->SetText(usable ? row->Text() : "");
        nameBox->SetCaretFromPoint(nameBox->originX + nameBox->right - 5, nameBox->originY + nameBox->top + 5);
    }
    // A scenario row's path is itself the scenario's name; for a saved game the name has to be
    // read from the file.
    std::string scenario;
    if (scenarioFlag) scenario = row->path;
    else ReadSavedGameScenarioName(RealPath(row->path), scenario, 520);
    if (missionLabel) missionLabel->SetText(MissionLabelText(scenario).c_str());
    if (!saveFlag && nameLabel) ShowChosenName(row->Text());
    if (preview) {
        if (scenarioFlag) preview->LoadFromFile(ScenarioPath(row->path + ".scn").c_str(), true);
        else preview->LoadFromFile(row->path.c_str(), false);
    }
    // Has the final say over the greying set above: the button stays usable only when the name
    // belongs to a campaign mission. Without a preview the name is empty and the button is greyed.
    if (!saveFlag && objectivesButton) {
        std::string name = preview ? preview->fileName : std::string();
        int32_t tribe = 0, mission = 0;
        const bool campaign = !name.empty() && ParseCampaignName(name.data(), &tribe, &mission);
        objectivesButton->greyed = campaign ? 0 : 1;
    }
}

// Shows the name in the highest-numbered font that fits it whole, trying the caption font first
// and going down to font 0. A name too long even for that is shortened.
void SaveLoadScreen::ShowChosenName(const char* name)
{
    if (!nameLabel || !name) return;
    const UiRect lines = nameLabel->TextRect();
    // The label reaches the button; its text, dropped lower, would reach
    // under it: the button's own top is where the name must end.
    const int32_t visibleBottom =
        objectivesButton ? objectivesButton->originY + objectivesButton->top : lines.bottom;
    for (int32_t font = TextButton::kCaptionFont; font >= 0; --font) {
        if (ShownWhole(name, lines, font, nameLabel->flags, visibleBottom)) {
            nameLabel->font = font;
            nameLabel->SetText(name);
            return;
        }
    }
    nameLabel->font = 0;
    nameLabel->SetText(CutToShow(name, lines, 0, nameLabel->flags, visibleBottom).c_str());
}

// Decides which control the pointer is on by setting `hover`, which OnKey then uses to route keys.
// Controls this kind of chooser does not have are null and are skipped.
void SaveLoadScreen::UpdateFocus(int32_t x, int32_t y)
{
    auto focus = [&](UiControl* control, bool onlyEnabled) {
        // Greyed action and objectives buttons are not marked; the other controls are, so OnKey
        // tests for greying itself.
        if (control) control->hover = (!onlyEnabled || !control->greyed) && control->HitTest(x, y) ? 1 : 0;
    };
    focus(actionButton.get(), true);
    focus(objectivesButton.get(), true);
    focus(cancelButton.get(), false);
    focus(list.get(), false);
    focus(nameBox.get(), false);
    focus(upArrow.get(), false);
    focus(downArrow.get(), false);
    // Keys go to the list while the pointer is on its scroll bar.
    if (list && !list->hover && scrollBar) list->hover = scrollBar->HitTest(x, y) ? 1 : 0;
}

void SaveLoadScreen::OnMouseMove(int32_t x, int32_t y)
{
    UpdateFocus(x, y);
}

// The way out for Cancel and Escape. With a game running the chooser just closes; otherwise the
// main menu is opened again on its load page, as there is nothing else to return to.
int32_t SaveLoadScreen::Leave()
{
    ScreenServices& services = GetScreenServices();
    if (services.GameRunning()) return kClosePanel;
    PanelManager* panels = PanelManager::Get();
    if (auto* menu = panels ? dynamic_cast<MainMenuScreen*>(panels->OpenPanel(PANEL_MAIN_MENU)) : nullptr)
        menu->SetPage(MENU_REQUEST_LOAD);
    return kClosePanel;
}

int32_t SaveLoadScreen::OnLButtonUp(int32_t x, int32_t y, uint8_t outside)
{
    // Comes before the early returns, so that a release ends the repeated scrolling wherever it
    // happens.
    KillRepeatTimers();
    // An overwrite question is open and decides what happens next; until then clicks and keys must
    // not change the row or the name.
    if (confirmPending) return kNotHandled;
    UpdateFocus(x, y);
    ScreenServices& services = GetScreenServices();
    PanelManager* panels = PanelManager::Get();
    if (!outside) {
        if (objectivesButton && !objectivesButton->greyed && objectivesButton->HitTest(x, y)) {
            services.PlaySound(ToUnderlying(SoundId::ButtonPress1));
            // A copy, so the parser works on its own buffer and not on the preview's name.
            std::string name = preview ? preview->fileName : std::string();
            int32_t tribe = 0, mission = 0;
            if (!name.empty() && ParseCampaignName(name.data(), &tribe, &mission)) {
                // The objectives dialog takes the chooser's place until it closes.
                beingDestroyed = 1;
                if (auto* objectives =
                        panels ? dynamic_cast<ObjectivesScreen*>(panels->OpenPanel(PANEL_OBJECTIVES)) : nullptr)
                    objectives->SetMission(tribe, mission, "");
                else beingDestroyed = 0;
            } else {
                // The name turned out to be no campaign mission, so the button is switched off
                // instead of opening an empty dialog.
                objectivesButton->greyed = 1;
            }
            return kNotHandled;
        }
        if (ControlHit(actionButton.get(), x, y)) {
            services.PlaySound(ToUnderlying(SoundId::ButtonPress1));
            // False covers a refusal, a failure and a question just opened; in all three the
            // chooser stays.
            if (PerformFileAction(false)) {
                if (saveFlag && panels)
                    panels->OpenPanel(PANEL_MESSAGE_BOX, &kCentredDialogRect, services.Text(ToUnderlying(TextId::GameSaved)).c_str());
                return kClosePanel;
            }
        }
        if (cancelButton && cancelButton->HitTest(x, y)) {
            services.PlaySound(ToUnderlying(SoundId::ButtonPress1));
            return Leave();
        }
        if (upArrow) {
            services.PlaySound(ToUnderlying(SoundId::ButtonPress1));
            // Released even if the pointer has left the arrow, which would otherwise stay drawn as
            // pressed. The step below needs the pointer still on it.
            upArrow->SetPressed(false);
            if (upArrow->HitTest(x, y) && list) list->SetTopIndex(list->topIndex - 1);
        }
        if (downArrow) {
            services.PlaySound(ToUnderlying(SoundId::ButtonPress1));
            downArrow->SetPressed(false);
            if (downArrow->HitTest(x, y) && list) list->SetTopIndex(list->topIndex + 1);
        }
    }
    // Outside the block above on purpose: a drag may end with the pointer off the panel and still
    // has to be finished.
    if (scrollBar && list && scrollBar->Dragging()) {
        const int32_t value = scrollBar->EndDrag(x, y);
        if (!scrollBar->greyed) list->SetTopIndex(value);
    }
    if (list && list->HitTest(x, y)) {
        const int32_t row = list->RowAtPoint(x, y);
        // The blank space under the last row belongs to the list but to no row, so a click there
        // keeps the selection.
        if (row >= 0 && row < int32_t(list->GetCount())) {
            list->SetSelection(row);
            OnSelectionChanged();
        }
    } else if (nameBox && nameBox->HitTest(x, y)) {
        nameBox->SetCaretFromPoint(x, y);
    }
    return kNotHandled;
}

int32_t SaveLoadScreen::OnLButtonDown(int32_t x, int32_t y, uint8_t outside)
{
    if (confirmPending || outside) return kNotHandled;
    UpdateFocus(x, y);
    if (ControlHit(upArrow.get(), x, y)) {
        // The press only starts the repeat; a short click scrolls its one row on release, in
        // OnLButtonUp.
        upArrow->SetPressed(true);
        platform::SetTimer(kScrollUpTimer, kRepeatMs, ScrollUpTimerProc);
    } else if (ControlHit(downArrow.get(), x, y)) {
        downArrow->SetPressed(true);
        platform::SetTimer(kScrollDownTimer, kRepeatMs, ScrollDownTimerProc);
    } else if (ControlHit(scrollBar.get(), x, y)) {
        // When the press does not start a drag, the bar is asked at once for the value at that
        // point and the list jumps there.
        if (!scrollBar->BeginDrag(x, y) && list) list->SetTopIndex(scrollBar->EndDrag(x, y));
    }
    return kNotHandled;
}

// Offers a key to the name box first, then to the list, and treats Return and Escape as OK and
// Cancel only when neither took it.
int32_t SaveLoadScreen::OnKey(int32_t key, int32_t, int32_t, uint8_t)
{
    if (confirmPending) return kNotHandled;
    if (nameBox && nameBox->hover && !nameBox->greyed && nameBox->OnKey(key)) {
        // Typing a name is what makes a free slot usable, but a row must be chosen too, since it
        // gives the path. A name deleted again is refused in PerformFileAction.
        if (actionButton && list && list->selection >= 0) actionButton->greyed = 0;
        return kNotHandled;
    }
    if (list && list->hover && !list->greyed && list->OnKey(key)) {
        // A key the list took may have moved the selection, so the labels and the picture are
        // refreshed.
        OnSelectionChanged();
        return kNotHandled;
    }
    if (key == int32_t(platform::VK_RETURN)) {
        if (!PerformFileAction(false)) return kNotHandled;
        // The notice follows the save, as after the action button.
        PanelManager* panels = PanelManager::Get();
        if (saveFlag && panels)
            panels->OpenPanel(PANEL_MESSAGE_BOX, &kCentredDialogRect, GetScreenServices().Text(ToUnderlying(TextId::GameSaved)).c_str());
        return Leave();
    }
    if (key == int32_t(platform::VK_ESCAPE)) return Leave();
    return kNotHandled;
}

// Carries out the save, load or start for the chosen row. True means that the chooser may close;
// false keeps it open. Saving over a used slot first opens a question and returns false, and a
// call with `overwriteConfirmed` set skips that question.
bool SaveLoadScreen::PerformFileAction(bool overwriteConfirmed)
{
    ScreenServices& services = GetScreenServices();
    PanelManager* panels = PanelManager::Get();
    const std::string name = nameBox ? nameBox->GetText() : std::string();
    auto* row = list ? dynamic_cast<FileListRow*>(list->GetSelectedItem()) : nullptr;
    if (saveFlag && name.empty()) return false;
    if (!row) return false;
    const std::string emptySlot = services.Text(ToUnderlying(TextId::EmptySlot));
    // A slot counts as free when its text is blank or the empty-slot text; then nothing is asked.
    if (saveFlag && !overwriteConfirmed && row->Text()[0] != '\0' && !SameIgnoringCase(row->Text(), emptySlot.c_str())) {
        // Set before the dialog opens and taken back if it cannot be opened, as the chooser would
        // otherwise ignore all further input.
        confirmPending = 1;
        auto* dialog = panels ? dynamic_cast<ConfirmDialog*>(panels->OpenPanel(
                                    PANEL_CONFIRM_3, &kCentredDialogRect, services.Text(ToUnderlying(TextId::OverwriteQuestion)).c_str()))
                              : nullptr;
        if (dialog) dialog->actionCode = CONFIRM_OVERWRITE;
        else confirmPending = 0;
        return false;
    }
    // WriteSavedGame is given only the path, so the typed name is handed over separately and
    // beforehand.
    if (saveFlag) services.SetGameTitle(name.substr(0, 520));
    // Hidden for the loading screen; a load that is refused shows it again below.
    if (!saveFlag) services.HidePointer();

    if (scenarioFlag) {
        beingDestroyed = 1;
        if (panels) {
            panels->OpenPanel(PANEL_LOADING);
            panels->SetLoadingProgress(0.01f);
        }
        // The game thread reads the scenario when it ends the running game
        // (or none), and names the game once its session holds the scenario:
        // that is not this thread's to do while the game thread resets the
        // session. The loading screen shows the read's progress; the start
        // of play closes it.
        const bool started = services.StartScenarioGame(row->path);
        if (!started) {
            // Nothing will be read: the flow's start finds no game and leads
            // back to the menu.
            if (panels) panels->ClosePanelsOfType(PANEL_LOADING);
            // The chooser closes in this case as well, since the result is true whether or not the
            // start succeeded.
            services.SetFlowState(99);
            DebugPrintf("Scenario %s could not be started.\n", row->path.c_str());
        }
        return true;
    }

    bool result = false;
    if (saveFlag) {
        result = services.WriteSavedGame(row->path);
    } else {
        // Set before the loading screen opens, so that the chooser makes way for it; a refused
        // load resets it.
        beingDestroyed = 1;
        if (panels) {
            UiPanel* loading = panels->OpenPanel(PANEL_LOADING);
            // Over a running game the loading screen is made modal.
            if (loading && services.GameRunning()) loading->SetModal(1);
            panels->SetLoadingProgress(0.01f);
        }
        // True means that the load was accepted, not that the game has been read already.
        result = services.LoadSavedGame(row->path);
        if (!result) {
            // A refused load brings the chooser back instead of leaving a
            // hidden chooser behind a loading screen, and says why.
            if (panels) panels->ClosePanelsOfType(PANEL_LOADING);
            beingDestroyed = 0;
            const std::string why = services.TakeLoadFailure();
            if (panels && !why.empty()) panels->OpenPanel(PANEL_MESSAGE_BOX, &kCentredDialogRect, why.c_str());
        }
    }
    if (!result) services.ShowPointer();
    // A load handed to the game thread names the game there once it is read.
    if (saveFlag || !result) services.UpdateGameTitle();
    return result;
}

void SaveLoadScreen::Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force, uint8_t)
{
    if (childFlag && !force) return;
    ScreenServices& services = GetScreenServices();
    // With a game running no logo is drawn, so the frame goes straight over what is on the
    // surface.
    if (!services.GameRunning()) services.DrawLogo(surface);
    DrawWindowFrame(surface, MeasureWindowFrame(), left, top, CornerPlace::BelowSecond);
    for (UiControl* control :
         {static_cast<UiControl*>(title.get()), static_cast<UiControl*>(preview.get()),
          static_cast<UiControl*>(actionButton.get()), static_cast<UiControl*>(missionLabel.get()),
          static_cast<UiControl*>(nameLabel.get()), static_cast<UiControl*>(objectivesButton.get()),
          static_cast<UiControl*>(cancelButton.get()), static_cast<UiControl*>(list.get()),
          static_cast<UiControl*>(nameBox.get())})
        if (control) control->Draw(surface, x, y, buttonHeld);
    if (scrollBar && list) {
        // During a drag the bar follows the pointer while the list stays put until the release.
        // Otherwise the bar follows the list, which also shows scrolling done by the arrows, the
        // timers or keys.
        if (scrollBar->Dragging()) scrollBar->TrackDrag(x, y);
        else scrollBar->SetValue(list->topIndex);
        scrollBar->Draw(surface, x, y, 1);
    }
    if (upArrow) upArrow->Draw(surface, x, y, 1);
    if (downArrow) downArrow->Draw(surface, x, y, 1);
}
