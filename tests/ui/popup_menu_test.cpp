// The pop-up menu headless: how it sizes and places itself as lines come,
// kept on screen, with and without its art; what a click on it does; and the
// commands of its lines.
#include "screen_fixture.h"
#include "core/text_id.h"

#include "files/scenario_rules.h"
#include "ui/screens/confirm_dialog.h"
#include "ui/screens/objectives_screen.h"
#include "ui/screens/popup_menu.h"
#include "world/victory.h"

#include <string>

namespace {

class PopupMenuTest : public ScreenTest {
protected:
    PopupMenuTest()
    {
        art.AddFrame(302, 0, 10, 20);
        art.AddFrame(302, 1, 30, 20);
        art.AddFrame(302, 2, 12, 20);
        art.AddFrame(331, 0, 8, 12);
    }

    PopupMenu* Open(int32_t x, int32_t y)
    {
        const UiRect place{x, y, x, y};
        return dynamic_cast<PopupMenu*>(panels.OpenPanel(PANEL_POPUP_MENU, &place));
    }

    UiRect Box(const PopupMenu& menu) { return UiRect{menu.left, menu.top, menu.right, menu.bottom}; }
};

// Text of `chars` characters: 7 pixels each in font 2 here (glyph and gap).
std::string Wide(int chars)
{
    return std::string(size_t(chars), 'w');
}

}  // namespace

TEST_F(PopupMenuTest, LinesSizeAndPlaceTheMenuInsideTheScreen)
{
    struct Case {
        int32_t chars, x, y, mode;
        UiRect box;
    };
    // The width is frame 0, then frame 1 until the text fits, then frame 2:
    // 10 + 30k + 12. One line is 20 high.
    const Case cases[] = {
        {3, 100, 100, 0, {100, 100, 152, 120}},            // 21 wide: one middle piece
        {10, 100, 100, 0, {100, 100, 182, 120}},           // 70 wide: two
        {3, 100, 100, POPUP_CENTRE_X, {74, 100, 126, 120}},
        {3, 100, 100, POPUP_RIGHT_AT_X, {48, 100, 100, 120}},
        {3, 100, 100, POPUP_CENTRE_Y, {100, 90, 152, 110}},
        {3, 2, 1, 0, {5, 5, 57, 25}},                      // kept off the top left
        {3, 620, 470, 0, {578, 455, 630, 475}},            // and off the bottom right
        {3, 600, 465, 0, {578, 455, 630, 475}},            // a bottom at 475 is moved too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.chars) + " " + std::to_string(c.x) + "," + std::to_string(c.y));
        PopupMenu* menu = Open(c.x, c.y);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->modal, 1);
        EXPECT_EQ(menu->right - menu->left, 0);
        EXPECT_TRUE(menu->AddItem(Wide(c.chars).c_str(), 1, 0, 0, 1, 0, c.x, c.y, c.mode));
        const UiRect box = Box(*menu);
        EXPECT_EQ(box.left, c.box.left);
        EXPECT_EQ(box.top, c.box.top);
        EXPECT_EQ(box.right, c.box.right);
        EXPECT_EQ(box.bottom, c.box.bottom);
        panels.CloseAllExcept(-1000);
    }
}

TEST_F(PopupMenuTest, AWiderLinePlacesTheMenuAgainAndEveryLinePlacesItVertically)
{
    PopupMenu* menu = Open(300, 200);
    const std::string wide = Wide(20);
    const PopupItem table[] = {
        {"abc", 1, 0, 0, 1, 0, 300, 200, 0},
        {"", 2, 0, 0, 1, 0, 0, 0, 0},  // no text: no line
        {"ab", 2, 0, 0, 1, 0, 50, 300, 0},
        {wide.c_str(), 3, 0, 0, 1, 0, 400, 100, POPUP_CENTRE_X},
    };
    EXPECT_TRUE(menu->AddItems(table, 4));
    EXPECT_FALSE(menu->AddItems(nullptr, 2));
    EXPECT_FALSE(menu->AddItems(table, 0));
    EXPECT_EQ(menu->lineCount, 3);
    // 140 wide: 10 + 5 x 30 + 12 = 172, centred on 400; three lines from 100.
    EXPECT_EQ(Box(*menu).left, 400 - 86);
    EXPECT_EQ(Box(*menu).right, 400 + 86);
    EXPECT_EQ(Box(*menu).top, 100);
    EXPECT_EQ(Box(*menu).bottom, 160);
    EXPECT_STREQ(menu->lines[1].text, "ab");
}

TEST_F(PopupMenuTest, TenLinesAtMostAndMissingArtStillEnds)
{
    PopupMenu* menu = Open(10, 10);
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(menu->AddItem("line", uint32_t(i), 0, 0, 1, 0, 10, 10, 0));
    EXPECT_FALSE(menu->AddItem("eleventh", 11, 0, 0, 1, 0, 10, 10, 0));
    EXPECT_EQ(menu->lineCount, 10);
    const std::string longText(150, 'x');
    panels.CloseAllExcept(-1000);

    // Without the middle piece the width is the wider of frame 0 and the
    // text, plus frame 2.
    art.frames.erase({302, 1});
    menu = Open(100, 100);
    EXPECT_TRUE(menu->AddItem(longText.c_str(), 1, 0, 0, 1, 0, 100, 100, 0));
    EXPECT_EQ(std::string(menu->lines[0].text).size(), 99u);
    EXPECT_EQ(menu->right - menu->left, 99 * 7 + 12);
    // Without any art the menu takes no height and draws nothing.
    EXPECT_EQ(menu->bottom - menu->top, 0);
    EXPECT_EQ(menu->HitTest(110, 100), -1);
}

TEST_F(PopupMenuTest, OnlySelectableLinesActAndEveryClickButTheOpeningOneCloses)
{
    PopupMenu* menu = Open(100, 100);
    menu->AddItem("info", 0, 0, 0, 0, 0, 100, 100, 0);
    menu->AddItem("save", POPUP_SAVE, 0, 0, 1, 0, 100, 100, 0);
    menu->AddItem("off", POPUP_LOAD, 0, 0, 1, 1, 100, 100, 0);
    EXPECT_EQ(menu->HitTest(110, 105), -1);  // information line
    EXPECT_EQ(menu->HitTest(110, 125), 1);
    EXPECT_EQ(menu->HitTest(110, 145), -1);  // disabled
    EXPECT_EQ(menu->HitTest(110, 165), -1);  // below the lines
    EXPECT_EQ(menu->HitTest(99, 125), -1);

    DrawAll();
    // The release that opened the menu (outside it) does not close it.
    panels.OnLButtonUp(400, 400);
    EXPECT_EQ(panels.FindPanel(PANEL_POPUP_MENU), menu);
    panels.OnLButtonUp(400, 400);
    EXPECT_EQ(panels.FindPanel(PANEL_POPUP_MENU), nullptr);

    // A click on an information line closes without a command.
    menu = Open(100, 100);
    menu->AddItem("info", POPUP_SAVE, 0, 0, 0, 0, 100, 100, 0);
    DrawAll();
    panels.OnLButtonUp(110, 105);
    EXPECT_EQ(panels.FindPanel(PANEL_POPUP_MENU), nullptr);
    EXPECT_EQ(panels.FindPanel(PANEL_SAVE_GAME), nullptr);

    // A right-button release anywhere closes it.
    menu = Open(100, 100);
    menu->AddItem("save", POPUP_SAVE, 0, 0, 1, 0, 100, 100, 0);
    DrawAll();
    panels.OnRButtonUp(500, 10);
    EXPECT_EQ(panels.FindPanel(PANEL_POPUP_MENU), nullptr);
}

TEST_F(PopupMenuTest, LinesAreDrawnFromTheirPiecesWithCheckMarks)
{
    PopupMenu* menu = Open(100, 100);
    menu->AddItem(Wide(10).c_str(), POPUP_SPEED_SLOW, 1, 1, 1, 0, 100, 100, 0);
    menu->AddItem("b", POPUP_SPEED_FAST, 1, 0, 1, 0, 100, 100, 0);
    art.drawn.clear();
    menu->Draw(110, 125, 0, nullptr, 0, 0);
    std::vector<std::string> pieces;
    for (const auto& d : art.drawn)
        if (d.sprite == 302) pieces.push_back(std::to_string(d.frame) + "@" + std::to_string(d.x) + "," +
                                              std::to_string(d.y));
    EXPECT_EQ(pieces, (std::vector<std::string>{"0@100,100", "1@110,100", "1@140,100", "2@170,100", "0@100,120",
                                                "1@110,120", "1@140,120", "2@170,120"}));
}

TEST_F(PopupMenuTest, CommandsOpenTheirScreensAndSetTheSpeedOnOneMachineOnly)
{
    struct Case {
        int32_t command;
        int16_t opens;
        const char* text;
        int32_t action;
    };
    const Case cases[] = {
        {POPUP_SAVE, PANEL_SAVE_GAME, nullptr, 0},
        {POPUP_LOAD, PANEL_LOAD_GAME, nullptr, 0},
        {POPUP_RESTART, PANEL_CONFIRM_3, "T545", CONFIRM_RESTART},
        {POPUP_END_OR_NEXT, PANEL_CONFIRM, "T546", CONFIRM_NEXT_OR_END},
        {POPUP_END_GAME, PANEL_CONFIRM, "T546", CONFIRM_END_GAME},
        {POPUP_OPTIONS, PANEL_OPTIONS, nullptr, 0},
        {POPUP_CREDITS, PANEL_CREDITS, nullptr, 0},
    };
    // Record the panels the commands open without building them.
    for (const Case& c : cases) {
        if (c.text) continue;
        panels.Factory().Register<UiPanel>(c.opens, [](UiPanel& panel, const PanelOpenArgs& args) {
            return panel.Create(args.type, args.rect, args.text, 0, 0);
        });
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        PopupMenu::RunCommand(c.command);
        UiPanel* opened = panels.FindPanel(c.opens);
        ASSERT_NE(opened, nullptr);
        if (c.text) {
            EXPECT_STREQ(opened->Text(), c.text);
            EXPECT_EQ(dynamic_cast<ConfirmDialog*>(opened)->actionCode, c.action);
        }
        panels.CloseAllExcept(-1000);
    }
    // The machine whose server serves the network game ends it for every
    // player: its box says that this is what the answer would do, not that
    // it is done.
    screens.servesNetworkGame = true;
    PopupMenu::RunCommand(POPUP_END_GAME);
    ASSERT_NE(panels.FindPanel(PANEL_CONFIRM), nullptr);
    EXPECT_STREQ(panels.FindPanel(PANEL_CONFIRM)->Text(), "T546\nT569");
    EXPECT_EQ(dynamic_cast<ConfirmDialog*>(panels.FindPanel(PANEL_CONFIRM))->actionCode, CONFIRM_END_GAME);
    panels.CloseAllExcept(-1000);
    // A text file without those words still has the box say them.
    screens.texts[ToUnderlying(TextId::NetworkGameEndsForAll)] = "";
    PopupMenu::RunCommand(POPUP_END_GAME);
    ASSERT_NE(panels.FindPanel(PANEL_CONFIRM), nullptr);
    EXPECT_STREQ(panels.FindPanel(PANEL_CONFIRM)->Text(), "T546\nThe network game will end for every player.");
    panels.CloseAllExcept(-1000);
    screens.texts.erase(ToUnderlying(TextId::NetworkGameEndsForAll));
    screens.servesNetworkGame = false;

    screens.gameResult = 1;
    PopupMenu::RunCommand(POPUP_END_OR_NEXT);
    EXPECT_STREQ(panels.FindPanel(PANEL_CONFIRM)->Text(), "T259");
    panels.CloseAllExcept(-1000);

    screens.TakeCalls();
    for (int32_t command : {POPUP_SPEED_SLOW, POPUP_SPEED_NORMAL, POPUP_SPEED_FAST}) PopupMenu::RunCommand(command);
    EXPECT_EQ(screens.TakeCalls(), "speed 0, speed 1, speed 2");
    screens.singleMachine = false;
    PopupMenu::RunCommand(POPUP_SPEED_FAST);
    EXPECT_EQ(screens.TakeCalls(), "");

    // The objectives of the running game; nothing without one.
    PopupMenu::RunCommand(POPUP_OBJECTIVES);
    EXPECT_EQ(panels.FindPanel(PANEL_OBJECTIVES), nullptr);
    screens.gameRunning = true;
    PopupMenu::RunCommand(POPUP_OBJECTIVES);
    auto* objectives = dynamic_cast<ObjectivesScreen*>(panels.FindPanel(PANEL_OBJECTIVES));
    ASSERT_NE(objectives, nullptr);
    EXPECT_EQ(objectives->name->GetText(), "Game title");

    // A game that is no campaign mission shows its title and the goal its
    // victory rule sets.
    panels.CloseAllExcept(-1000);
    screens.objectivesMission = 0;
    GetScenarioRules().victory = VictoryRule{kVictoryTotalUnits, {}, {12}};
    PopupMenu::RunCommand(POPUP_OBJECTIVES);
    objectives = dynamic_cast<ObjectivesScreen*>(panels.FindPanel(PANEL_OBJECTIVES));
    ASSERT_NE(objectives, nullptr);
    EXPECT_EQ(objectives->title->GetText(), "Game title");
    EXPECT_EQ(objectives->name->GetText(), "");
    EXPECT_EQ(objectives->briefing->GetText(), "Grow your tribe to 12 people.");
    GetScenarioRules().Reset();
    EXPECT_EQ(VictoryGoalText(GetVictoryRule()), "Defeat every other tribe: the last tribe standing wins.");
}
