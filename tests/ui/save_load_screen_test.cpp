// The scenario and saved-game chooser driven headless: the lists it builds
// from a temporary program folder, the mission labels, and the save, the
// overwrite question, the loads and the scenario start it performs.
#include "scenario_heads.h"
#include "screen_fixture.h"

#include "core/byte_io.h"
#include "core/log.h"
#include "files/file_format.h"
#include "files/game_info.h"
#include "platform/input.h"
#include "platform/temp_dir.h"
#include "ui/screens/confirm_dialog.h"
#include "ui/screens/main_menu_screen.h"
#include "ui/screens/objectives_screen.h"
#include "ui/screens/save_load_screen.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Runs the chooser in its save, load and scenario-start forms against files written to a temporary
// folder. A test writes its scenario and saved-game heads first, because the rows are built when
// the chooser opens, then opens it, clicks rows and buttons by position and reads the result from
// the controls, the open panels and the calls the fake services recorded. The fake's flags decide
// whether a save, load or start succeeds. Tests that open the chooser more than once close what is
// left over in between, so that each round starts without old panels.
class SaveLoadScreenTest : public ScreenTest {
protected:
    SaveLoadScreenTest()
    {
        // A window tall enough for the button column under the preview.
        art.AddFrame(321, 3, 250, 260);
        for (int32_t frame = 5; frame <= 7; ++frame) art.AddFrame(320, frame, 200, 210);
        art.AddFrame(296, 0, 16, 16);
        // The trailing slash matters: slot paths are this string with "games\Saved0.sav" and the
        // like appended directly.
        screens.programFolder = dir.Path().string() + "/";
        // These names end up in the mission rows: Name4 under CROMAGNON turns cromag04 into "T126
        // 4: River Crossing". The number in the key is the mission number, so gaps are allowed.
        screens.objectivesFile = dir.Write("objectives.ini",
                                           "[CROMAGNON]\nName1=First Fire\nName4=River Crossing\nName5=Hunting\n"
                                           "[NEANDERTHAL]\nName2=Long Walk\n[SAURIAN]\n");
    }

    // The cast gives null when no chooser of that type opened, so callers check the result before
    // using it. The draw happens here so that a test can click straight away.
    SaveLoadScreen* Open(int16_t type)
    {
        auto* chooser = dynamic_cast<SaveLoadScreen*>(panels.OpenPanel(type, &kCentredDialogRect));
        DrawAll();
        return chooser;
    }

    // Flattens each row to "text|path", so one comparison covers order, wording and the file
    // behind the row. The cast is not checked: the list must hold FileListRow items only.
    std::vector<std::string> Rows(const SaveLoadScreen& chooser)
    {
        std::vector<std::string> rows;
        for (int32_t i = 0; i < int32_t(chooser.list->GetCount()); ++i) {
            auto* row = dynamic_cast<FileListRow*>(chooser.list->GetItem(i));
            rows.push_back(std::string(row->Text()) + "|" + row->path);
        }
        return rows;
    }

    // Selects row `index` by a click on it.
    void ClickRow(SaveLoadScreen& chooser, int32_t index)
    {
        ListBox& list = *chooser.list;
        // Brings the row into view first. The list may stop short of the requested top row, so the
        // click position below uses the topIndex it really has: with top row 3, row 5 lies two row
        // heights below the first visible one.
        list.SetTopIndex(index);
        const int32_t x = list.originX + list.left + 20;
        const int32_t y = list.originY + list.top + 5 + (index - list.topIndex) * list.rowHeight + 3;
        // The release alone selects a row; no button-down is needed.
        panels.OnLButtonUp(x, y);
        // A fatal assertion in a helper leaves only the helper, so the calling test still runs on
        // after a failed selection.
        ASSERT_EQ(list.selection, index);
    }

    TempDir dir;
};

}  // namespace

TEST_F(SaveLoadScreenTest, TheScenarioListPutsTheCampaignFirstAndMarksTheSmallMaps)
{
    // Written out of order on purpose, so that the expected order has to come from the chooser.
    // Each head carries its own file name as title, which is why a plain row reads
    // "Alpha.scn|Alpha"; noTitle.scn alone gets an empty one.
    for (const char* name : {"zebra.scn", "Alpha.scn", "cromag05.scn", "neander02.scn", "cromag01.scn", "cromag04.scn",
                             "noTitle.scn", "UPPER.SCN", "temprestore.sav", ".scn"})
        WriteScenarioHead(dir.Path() / "Scenario" / name, std::string(name).find("noTitle") == 0 ? "" : name);
    std::filesystem::create_directories(dir.Path() / "Scenario" / "folder.scn");

    SaveLoadScreen* chooser = Open(PANEL_START_SCENARIO);
    ASSERT_NE(chooser, nullptr);
    // Campaign missions in the fixed order with their names, each after its
    // tribe and number (and the small marks), then the rest in the folder's
    // case-blind order; no row for a file without title, a folder, an
    // upper-case extension or a name of four characters.
    EXPECT_EQ(Rows(*chooser), (std::vector<std::string>{
                                  "T126 1: First Fire (Small)|cromag01",
                                  "T126 4: River Crossing|cromag04",
                                  "T126 5: Hunting (Small)|cromag05",
                                  "T127 2: Long Walk|neander02",
                                  "Alpha.scn|Alpha",
                                  "zebra.scn|zebra",
                              }));
    EXPECT_EQ(chooser->saveFlag, 0);
    EXPECT_EQ(chooser->scenarioFlag, 1);
    // Starting a scenario needs no name typed in. The save form has the name box and lacks the
    // name label instead.
    EXPECT_EQ(chooser->nameBox, nullptr);
    // Everything fits: the scroll controls and the action stay greyed.
    EXPECT_TRUE(chooser->upArrow->greyed && chooser->downArrow->greyed && chooser->scrollBar->greyed);
    EXPECT_TRUE(chooser->actionButton->greyed);
    EXPECT_TRUE(chooser->objectivesButton->greyed);
}

// The campaign file itself is then listed among the others, under its title.
TEST_F(SaveLoadScreenTest, AFileThatContainsACampaignNameAndComesFirstTakesItsPlace)
{
    // "a_cromag01" sorts ahead of "cromag01" and contains it, so it is the first match for mission
    // 1.
    WriteScenarioHead(dir.Path() / "Scenario" / "a_cromag01.scn", "Copy");
    WriteScenarioHead(dir.Path() / "Scenario" / "cromag01.scn", "Original");
    SaveLoadScreen* chooser = Open(PANEL_START_SCENARIO);
    ASSERT_NE(chooser, nullptr);
    // The title "Copy" is not shown, since a mission row takes its name from the objectives file.
    // The small mark stays with the exact name cromag01, although both heads are written in the
    // same way.
    EXPECT_EQ(Rows(*chooser), (std::vector<std::string>{"T126 1: First Fire|a_cromag01", "Original (Small)|cromag01"}));
}

TEST_F(SaveLoadScreenTest, OnlyTheFirstHundredFilesAreConsideredAndTheListScrolls)
{
    // Five files more than the limit. The three-digit padding makes name order equal number order,
    // so map100 to map104 are the ones left out.
    for (int i = 0; i < 105; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "map%03d.scn", i);
        WriteScenarioHead(dir.Path() / "Scenario" / name, name);
    }
    SaveLoadScreen* chooser = Open(PANEL_START_SCENARIO);
    ASSERT_NE(chooser, nullptr);
    const std::vector<std::string> rows = Rows(*chooser);
    ASSERT_EQ(rows.size(), 100u);
    EXPECT_EQ(rows.front(), "map000.scn|map000");
    EXPECT_EQ(rows.back(), "map099.scn|map099");
    ListBox& list = *chooser->list;
    EXPECT_FALSE(chooser->upArrow->greyed);
    // The maximum depends on how many rows fit: if ten did, it would be 100 - 10 + 1 = 91.
    EXPECT_EQ(chooser->scrollBar->maximum, 100 - list.visibleRows + 1);

    // A held arrow repeats through its timer; the release on it adds one row.
    const int32_t x = chooser->downArrow->originX + chooser->downArrow->left + 2;
    const int32_t y = chooser->downArrow->originY + chooser->downArrow->top + 2;
    // The press alone does not scroll. The two timer calls below stand for the repeats, taking the
    // top row from 0 to 2, and the release makes it 3.
    panels.OnLButtonDown(x, y);
    EXPECT_TRUE(chooser->downArrow->pressed);
    SaveLoadScreen::ScrollDownTimerProc(SaveLoadScreen::kScrollDownTimer);
    SaveLoadScreen::ScrollDownTimerProc(SaveLoadScreen::kScrollDownTimer);
    EXPECT_EQ(list.topIndex, 2);
    panels.OnLButtonUp(x, y);
    EXPECT_FALSE(chooser->downArrow->pressed);
    EXPECT_EQ(list.topIndex, 3);
    // The up timer moves the list back from 3 to 2 even though the up arrow is not held: the
    // procedure itself does not ask for a press.
    SaveLoadScreen::ScrollUpTimerProc(SaveLoadScreen::kScrollUpTimer);
    EXPECT_EQ(list.topIndex, 2);
    // The release in a scenario mode reached both arrows: two clicks.
    EXPECT_EQ(screens.TakeCalls().find("sound 142, sound 142") != std::string::npos, true);

    // The exception matches no open panel, so the chooser goes too and Current() becomes null. The
    // timer procedures are static and look the chooser up, so a late tick has to cope with that.
    panels.CloseAllExcept(-1000);
    EXPECT_EQ(SaveLoadScreen::Current(), nullptr);
    SaveLoadScreen::ScrollDownTimerProc(SaveLoadScreen::kScrollDownTimer);  // no chooser: the timer stops
}

// The tribe prefix is matched without regard to case, and whatever follows the number, such as
// ".scn", is ignored.
TEST_F(SaveLoadScreenTest, MissionLabelsReadTheCampaignNumbersAsFormattedInputDoes)
{
    struct Case {
        const char* name;
        const char* label;
    };
    // A leading zero does not make the number octal, so 08 and 09 read as 8 and 9, but 0x1f is
    // taken as hexadecimal: 16 + 15 = 31. A number of zero, or none at all as in "neander", gives
    // an empty label, just as an unknown prefix does.
    const Case cases[] = {
        {"cromag01", "T126 1"},     {"CROMAG07.scn", "T126 7"}, {"neander08", "T127 8"},
        {"saurian09", "T128 9"},    {"cromag10", "T126 10"},    {"neander", ""},
        {"cromag00", ""},           {"small_valley", ""},       {"", ""},
        {"saurian0x1f", "T128 31"}, {"cromag5", "T126 5"},
    };
    for (const Case& c : cases) EXPECT_EQ(MissionLabelText(c.name), c.label) << c.name;
}

TEST_F(SaveLoadScreenTest, SlotsShowSavedGamesAndTheirDetails)
{
    WriteSavedGameHead(dir.Path() / "games" / "Saved0.sav", "neander08.scn", "Before the flood");
    WriteSavedGameHead(dir.Path() / "Games" / "Saved2.SAV", "small_valley.scn", "");
    std::ofstream(dir.Path() / "games" / "Saved3.sav") << "not a saved game";
    // The game in slot 0 names this scenario, and the preview is pointed at it when the row is
    // clicked.
    WriteScenarioHead(dir.Path() / "Scenario" / "neander08.scn", "Flood");

    SaveLoadScreen* chooser = Open(PANEL_LOAD_GAME);
    ASSERT_NE(chooser, nullptr);
    const std::vector<std::string> rows = Rows(*chooser);
    // The ten slots are listed whether or not they hold a game, so a row's index is its slot
    // number.
    ASSERT_EQ(rows.size(), 10u);
    const std::string folder = screens.programFolder;
    // The row keeps the path with a backslash on any system; it is the text later handed to the
    // load and save services.
    EXPECT_EQ(rows[0], "Before the flood|" + folder + "games\\Saved0.sav");
    // An empty title, an unreadable file and a missing one are empty slots.
    for (int slot : {1, 2, 3, 9}) EXPECT_EQ(rows[size_t(slot)].substr(0, 5), "T332|") << slot;

    ClickRow(*chooser, 0);
    // The mission label comes from the scenario's file name, neander08, not from the saved title,
    // which goes into the name label.
    EXPECT_EQ(chooser->missionLabel->GetText(), "T127 8");
    EXPECT_EQ(chooser->nameLabel->GetText(), "Before the flood");
    EXPECT_EQ(chooser->preview->fileName, "neander08.scn");
    EXPECT_FALSE(chooser->actionButton->greyed);
    EXPECT_FALSE(chooser->objectivesButton->greyed);

    // The objectives dialog takes the chooser's place until its OK.
    Click(*chooser->objectivesButton);
    auto* objectives = dynamic_cast<ObjectivesScreen*>(panels.FindPanel(PANEL_OBJECTIVES));
    ASSERT_NE(objectives, nullptr);
    // The chooser is only marked while the objectives are up, not deleted, so the pointer stays
    // valid and the mark is taken back at OK.
    EXPECT_EQ(chooser->beingDestroyed, 1);
    DrawAll();
    Click(*objectives->ok);
    EXPECT_EQ(chooser->beingDestroyed, 0);

    // Moving to an empty slot must undo what row 0 enabled, or the buttons would act on a slot
    // without a game.
    ClickRow(*chooser, 1);
    EXPECT_TRUE(chooser->actionButton->greyed);
    EXPECT_TRUE(chooser->objectivesButton->greyed);
    EXPECT_EQ(chooser->missionLabel->GetText(), "");
}

TEST_F(SaveLoadScreenTest, SavingAsksBeforeOverwritingAndReportsOnlyASave)
{
    WriteSavedGameHead(dir.Path() / "games" / "Saved1.sav", "cromag02.scn", "Old game");
    screens.gameRunning = true;
    SaveLoadScreen* chooser = Open(PANEL_SAVE_GAME);
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->nameBox->greyed);
    EXPECT_EQ(chooser->nameLabel, nullptr);

    // An empty slot: the name box opens empty and the action waits for a name.
    ClickRow(*chooser, 0);
    EXPECT_FALSE(chooser->nameBox->greyed);
    EXPECT_EQ(chooser->nameBox->GetText(), "");
    EXPECT_TRUE(chooser->actionButton->greyed);
    // Called directly, past the greyed button: the action itself also refuses an empty name.
    EXPECT_FALSE(chooser->PerformFileAction(false));
    // No pointer is moved in this test, so the hover is set by hand for the key to reach the name
    // box.
    chooser->nameBox->hover = 1;
    panels.OnKey(0, 0, int32_t(platform::VK_NUMPAD0) + 7);
    EXPECT_EQ(chooser->nameBox->GetText(), "7");
    EXPECT_FALSE(chooser->actionButton->greyed);
    // Taking the calls empties the record, so the next comparison sees only what the click causes.
    screens.TakeCalls();
    Click(*chooser->actionButton);
    const std::string slot0 = screens.programFolder + "games\\Saved0.sav";
    // The order is part of the check: the typed title is set before the save is made.
    EXPECT_EQ(screens.TakeCalls(), "sound 142, title 7, save " + slot0);
    EXPECT_EQ(panels.FindPanel(PANEL_SAVE_GAME), nullptr);
    ASSERT_NE(panels.FindPanel(PANEL_MESSAGE_BOX), nullptr);
    EXPECT_STREQ(panels.FindPanel(PANEL_MESSAGE_BOX)->Text(), "T588");
    panels.CloseAllExcept(-1000);

    // A used slot asks first; until the answer nothing reaches the chooser.
    chooser = Open(PANEL_SAVE_GAME);
    ClickRow(*chooser, 1);
    EXPECT_EQ(chooser->nameBox->GetText(), "Old game");
    // The title already in the box leaves the action enabled, but the click must lead to the
    // question and not to a save.
    Click(*chooser->actionButton);
    EXPECT_EQ(chooser->confirmPending, 1);
    auto* question = dynamic_cast<ConfirmDialog*>(panels.FindPanel(PANEL_CONFIRM_3));
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->actionCode, CONFIRM_OVERWRITE);
    EXPECT_EQ(panels.FindPanel(PANEL_MESSAGE_BOX), nullptr);
    // While the question is pending the chooser declines even Esc; if it closed here, the answer
    // would have no chooser to return to.
    EXPECT_EQ(chooser->OnKey(int32_t(platform::VK_ESCAPE), 0, 0, 0), kNotHandled);
    EXPECT_EQ(panels.FindPanel(PANEL_SAVE_GAME), chooser);
    screens.TakeCalls();
    DrawAll();
    // The upper button is the one that agrees. The same title and save calls follow as for an
    // empty slot, this time with the old name.
    Click(*question->upper);
    EXPECT_EQ(screens.TakeCalls(), "sound 142, title Old game, save " + screens.programFolder + "games\\Saved1.sav");
    EXPECT_EQ(panels.FindPanel(PANEL_SAVE_GAME), nullptr);
}

// An empty slot has no file: the reader's line names where the slot's file
// would be on this system, under the real games folder, with no backslash.
TEST_F(SaveLoadScreenTest, AnEmptySlotIsLookedForUnderTheRealGamesFolder)
{
    // The folder on disk is "Games" while slot paths say "games", so the chooser has to find the
    // real spelling.
    WriteSavedGameHead(dir.Path() / "Games" / "Saved1.sav", "cromag02.scn", "Old game");
    screens.gameRunning = true;
    for (int16_t type : {PANEL_SAVE_GAME, PANEL_LOAD_GAME}) {
        SCOPED_TRACE(type);
        SaveLoadScreen* chooser = Open(type);
        ASSERT_NE(chooser, nullptr);
        // Made after the chooser is open, so that lines logged while the list was built are not
        // among those checked.
        Log log;
        ClickRow(*chooser, 0);
        const std::string expected = (dir.Path() / "Games" / "Saved0.sav").string();
        bool named = false;
        // No line may hold a backslash, but a single line naming the expected path is enough.
        for (const std::string& line : log.Lines()) {
            EXPECT_EQ(line.find('\\'), std::string::npos) << line;
            named = named || line.find(expected) != std::string::npos;
        }
        EXPECT_TRUE(named) << "no line names " << expected;
        panels.CloseAllExcept(-1000);
    }
}

TEST_F(SaveLoadScreenTest, EnterShowsTheSavedNoticeOnlyAfterASave)
{
    screens.gameRunning = true;
    // A failed save leaves the chooser open without a notice; a successful one does the reverse.
    // Slot 4 is empty, so no overwrite question comes between.
    for (bool works : {false, true}) {
        SCOPED_TRACE(works);
        screens.saveWorks = works;
        SaveLoadScreen* chooser = Open(PANEL_SAVE_GAME);
        ClickRow(*chooser, 4);
        chooser->nameBox->SetText("mine");
        // With neither the name box nor the list hovered, Enter is left for the chooser to act on.
        chooser->nameBox->hover = 0;
        chooser->list->hover = 0;
        panels.OnKey(0, 0, int32_t(platform::VK_RETURN));
        EXPECT_EQ(panels.FindPanel(PANEL_MESSAGE_BOX) != nullptr, works);
        EXPECT_EQ(panels.FindPanel(PANEL_SAVE_GAME) == nullptr, works);
        panels.CloseAllExcept(-1000);
    }
}

TEST_F(SaveLoadScreenTest, ARefusedLoadBringsTheChooserBackAndAnAcceptedOneHidesIt)
{
    WriteSavedGameHead(dir.Path() / "games" / "Saved5.sav", "cromag02.scn", "Kept");
    screens.gameRunning = true;
    for (bool works : {false, true}) {
        SCOPED_TRACE(works);
        screens.loadWorks = works;
        SaveLoadScreen* chooser = Open(PANEL_LOAD_GAME);
        ClickRow(*chooser, 5);
        screens.TakeCalls();
        // The counters run on through both rounds, so each round compares with its own starting
        // values.
        const int hiddenBefore = screens.pointerHidden, shownBefore = screens.pointerShown;
        const int titlesBefore = screens.titleUpdates;
        Click(*chooser->actionButton);
        // The pointer is hidden for the attempt either way; only a refusal shows it again below.
        EXPECT_EQ(screens.pointerHidden, hiddenBefore + 1);
        EXPECT_NE(screens.TakeCalls().find("load " + screens.programFolder + "games\\Saved5.sav"), std::string::npos);
        // An accepted load is read, and the game named, on the game thread.
        EXPECT_EQ(screens.titleUpdates, titlesBefore + (works ? 0 : 1));
        if (works) {
            EXPECT_EQ(panels.FindPanel(PANEL_LOAD_GAME), nullptr);
            UiPanel* loading = panels.FindPanel(PANEL_LOADING);
            ASSERT_NE(loading, nullptr);
            EXPECT_EQ(loading->modal, 1);
        } else {
            // The same chooser object comes back, not a new one, with its mark cleared.
            EXPECT_EQ(panels.FindPanel(PANEL_LOAD_GAME), chooser);
            EXPECT_EQ(chooser->beingDestroyed, 0);
            EXPECT_EQ(panels.FindPanel(PANEL_LOADING), nullptr);
            EXPECT_EQ(screens.pointerShown, shownBefore + 1);
        }
        panels.CloseAllExcept(-1000);
    }
}

TEST_F(SaveLoadScreenTest, AScenarioStartsUnderTheLoadingScreenAndCancelLeadsBackToTheMenu)
{
    WriteScenarioHead(dir.Path() / "Scenario" / "valley.scn", "Valley");
    SaveLoadScreen* chooser = Open(PANEL_START_SCENARIO);
    ClickRow(*chooser, 0);
    EXPECT_EQ(chooser->preview->fileName, "valley.scn");
    // The start hands the read to the game thread, where the game is named
    // once it is read, under the loading screen, which shows the read's
    // progress until play starts; a start refused at once leads the flow
    // back to the menu.
    for (bool works : {true, false}) {
        SCOPED_TRACE(works);
        screens.startWorks = works;
        // The first round uses the chooser opened above. Its start closed that one, so the second
        // round has to open and select again.
        if (!works) {
            chooser = Open(PANEL_START_SCENARIO);
            ClickRow(*chooser, 0);
        }
        screens.TakeCalls();
        const int titlesBefore = screens.titleUpdates;
        Click(*chooser->actionButton);
        // The start service gets the scenario's name without extension. A refusal is followed by
        // flow 99, the step that leads back to the menu.
        EXPECT_EQ(screens.TakeCalls(), works ? "sound 142, start valley" : "sound 142, start valley, flow 99");
        EXPECT_EQ(panels.FindPanel(PANEL_START_SCENARIO), nullptr);
        EXPECT_EQ(panels.FindPanel(PANEL_LOADING) != nullptr, works);
        EXPECT_EQ(screens.titleUpdates, titlesBefore);
        panels.CloseAllExcept(-1000);
    }

    // Without a game, Cancel and Esc lead to the main menu's load page.
    for (bool escape : {false, true}) {
        chooser = Open(PANEL_START_SCENARIO);
        if (escape) panels.OnKey(0, 0, int32_t(platform::VK_ESCAPE));
        else Click(*chooser->cancelButton);
        EXPECT_EQ(panels.FindPanel(PANEL_START_SCENARIO), nullptr);
        auto* menu = dynamic_cast<MainMenuScreen*>(panels.FindPanel(PANEL_MAIN_MENU));
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->page, MENU_LOAD);
        panels.CloseAllExcept(-1000);
    }
}

TEST_F(SaveLoadScreenTest, LoadingListsTheGamesSavedByNameAfterTheSlots)
{
    // What the console's "save NAME" writes lies in the slots' folder.
    WriteSavedGameHead(dir.Path() / "games" / "Saved1.sav", "cromag01.scn", "Slot one");
    // A game saved by name shows its file name and then its title, "test1: Small Valley". With an
    // empty title, as in before.sav, the file name stands alone, whereas an untitled slot counts
    // as empty.
    WriteSavedGameHead(dir.Path() / "games" / "test1.sav", "small_valley.scn", "Small Valley");
    WriteSavedGameHead(dir.Path() / "games" / "before.sav", "small_valley.scn", "");
    std::ofstream(dir.Path() / "games" / "notes.txt") << "not listed";

    SaveLoadScreen* chooser = Open(PANEL_LOAD_GAME);
    ASSERT_NE(chooser, nullptr);
    std::vector<std::string> rows = Rows(*chooser);
    ASSERT_EQ(rows.size(), 12u);
    // Named games carry the path of the folder as found on disk, with a forward slash, unlike the
    // slots. The canonical form resolves links in the temporary path so that the strings can be
    // compared.
    const std::string folder = std::filesystem::canonical(dir.Path() / "games").string();
    EXPECT_EQ(rows[1], "Slot one|" + screens.programFolder + "games\\Saved1.sav");
    EXPECT_EQ(rows[10], "before|" + folder + "/before.sav");
    EXPECT_EQ(rows[11], "test1: Small Valley|" + folder + "/test1.sav");
    // Twelve rows do not fit: the list scrolls.
    ASSERT_NE(chooser->scrollBar, nullptr);
    EXPECT_FALSE(chooser->scrollBar->greyed);

    ClickRow(*chooser, 11);
    screens.TakeCalls();
    Click(*chooser->actionButton);
    // The row's path reaches the load service unchanged, without being turned into slot form.
    EXPECT_NE(screens.TakeCalls().find("load " + folder + "/test1.sav"), std::string::npos);
    panels.CloseAllExcept(-1000);

    // Saving keeps to the ten slots.
    screens.gameRunning = true;
    chooser = Open(PANEL_SAVE_GAME);
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->list->GetCount(), 10u);
}

// The last slot is a slot, listed once in its place and not again among the
// games saved by name; a game saved under the shortest name is listed.
TEST_F(SaveLoadScreenTest, TheLastSlotIsListedOnceAndAOneLetterNameIsListed)
{
    WriteSavedGameHead(dir.Path() / "games" / "Saved9.sav", "cromag01.scn", "Last slot");
    WriteSavedGameHead(dir.Path() / "games" / "a.sav", "small_valley.scn", "Valley");
    // Ten is past the last slot number, 9, so this file counts as a game saved by name. It is
    // listed ahead of "a" because a capital S has the lower character code; this order is not
    // case-blind.
    WriteSavedGameHead(dir.Path() / "games" / "Saved10.sav", "small_valley.scn", "Eleventh");

    SaveLoadScreen* chooser = Open(PANEL_LOAD_GAME);
    ASSERT_NE(chooser, nullptr);
    const std::vector<std::string> rows = Rows(*chooser);
    const std::string folder = std::filesystem::canonical(dir.Path() / "games").string();
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "T332|" + screens.programFolder + "games\\Saved0.sav",
                        "T332|" + screens.programFolder + "games\\Saved1.sav",
                        "T332|" + screens.programFolder + "games\\Saved2.sav",
                        "T332|" + screens.programFolder + "games\\Saved3.sav",
                        "T332|" + screens.programFolder + "games\\Saved4.sav",
                        "T332|" + screens.programFolder + "games\\Saved5.sav",
                        "T332|" + screens.programFolder + "games\\Saved6.sav",
                        "T332|" + screens.programFolder + "games\\Saved7.sav",
                        "T332|" + screens.programFolder + "games\\Saved8.sav",
                        "Last slot|" + screens.programFolder + "games\\Saved9.sav",
                        "Saved10: Eleventh|" + folder + "/Saved10.sav",
                        "a: Valley|" + folder + "/a.sav",
                    }));
}

TEST_F(SaveLoadScreenTest, ARefusedLoadSaysWhyInABox)
{
    WriteSavedGameHead(dir.Path() / "games" / "Saved0.sav", "cromag02.scn", "Cut short");
    screens.loadWorks = false;
    // The service supplies the reason, and the box must show that text.
    screens.loadFailure = "The saved game /x/games/Saved0.sav cannot be loaded.\nRead Failed - the map is cut short";
    SaveLoadScreen* chooser = Open(PANEL_LOAD_GAME);
    ClickRow(*chooser, 0);
    Click(*chooser->actionButton);
    UiPanel* box = panels.FindPanel(PANEL_MESSAGE_BOX);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->Text(), nullptr);
    EXPECT_NE(std::string(box->Text()).find("Saved0.sav cannot be loaded"), std::string::npos) << box->Text();
    // The chooser stays open, so another game can be picked.
    EXPECT_EQ(panels.FindPanel(PANEL_LOAD_GAME), chooser);
    // The reason is used up when shown, so it cannot turn up again after a later refusal.
    EXPECT_TRUE(screens.loadFailure.empty());
}

TEST_F(SaveLoadScreenTest, TheScenarioChooserSaysWhatItDoesAndTellsLikeNamesApart)
{
    // Replaces the fixture's objectives file before the chooser opens. Two tribes share the name
    // "First Fire", so only the tribe and number in front tell those rows apart.
    std::ofstream(dir.Path() / "objectives.ini")
        << "[CROMAGNON]\nName1=First Fire\n[NEANDERTHAL]\nName1=First Fire\n[SAURIAN]\nName1=Other\n";
    for (const char* name : {"cromag01.scn", "neander01.scn", "saurian01.scn", "river.scn", "lake.scn"})
        WriteScenarioHead(dir.Path() / "Scenario" / name, std::string(name) == "lake.scn" ? "River" : name);
    // Renamed so that both plain scenarios carry the title "River".
    WriteScenarioHead(dir.Path() / "Scenario" / "river.scn", "River");
    std::ofstream(dir.Path() / "Scenario" / "broken.scn") << "no scenario";

    // Has to exist before the chooser opens, because the unreadable file is reported while the
    // list is built.
    Log log;
    SaveLoadScreen* chooser = Open(PANEL_START_SCENARIO);
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->title->GetText(), "T358");
    std::vector<std::string> rows = Rows(*chooser);
    // Sorted here because this test is about the wording of the rows, not their order.
    std::sort(rows.begin(), rows.end());
    // Both plain scenarios are titled "River", so each gets its file name in front; a title that
    // occurs once is shown without it.
    EXPECT_EQ(rows, (std::vector<std::string>{"T126 1: First Fire (Small)|cromag01",
                                              "T127 1: First Fire (Small)|neander01", "T128 1: Other (Small)|saurian01",
                                              "lake: River|lake", "river: River|river"}));
    // The file that could not be read is named in the log.
    bool named = false;
    for (const std::string& line : log.Lines()) named = named || line.find("broken.scn") != std::string::npos;
    EXPECT_TRUE(named);

    panels.CloseAllExcept(-1000);
    chooser = Open(PANEL_LOAD_GAME);
    // The title depends on the form opened: loading shows a different text from starting a
    // scenario.
    EXPECT_EQ(chooser->title->GetText(), "T66");
}
