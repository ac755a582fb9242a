/*
 * Drives the main menu through a fake screen environment: it opens the panel, clicks its buttons
 * and compares the page, the panels left open and the log of calls. One set of ten picture buttons
 * serves the four pages, and a page change decides which are hidden. TakeCalls empties the log as
 * it returns it, so each check sees only what happened since the last one. A menu or dialog
 * pointer is good only while its panel is open, and the tests fetch it again after a close.
 */
#include "screen_fixture.h"

#include "ui/screens/confirm_dialog.h"
#include "ui/screens/main_menu_screen.h"

#include <gtest/gtest.h>

namespace {

class MainMenuTest : public ScreenTest {
protected:
    // Draws once and then throws the log away, so that a test starts from a drawn menu and an
    // empty log. The result is null when the panel does not open or is of another type.
    MainMenuScreen* OpenMenu()
    {
        auto* menu = dynamic_cast<MainMenuScreen*>(panels.OpenPanel(PANEL_MAIN_MENU));
        if (menu) DrawAll();
        screens.TakeCalls();
        return menu;
    }
    // The numbers (1..10) of the picture buttons shown.
    static std::string Shown(const MainMenuScreen& menu)
    {
        std::string out;
        // Button numbers start at 1 and the array at 0, so button 6 is pictures[5].
        for (int i = 0; i < MainMenuScreen::kPictureButtons; ++i)
            if (!menu.pictures[size_t(i)].hidden) out += (out.empty() ? "" : " ") + std::to_string(i + 1);
        return out;
    }
};

}  // namespace

TEST_F(MainMenuTest, TheLayoutComesFromTheFrameBoxes)
{
    MainMenuScreen* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->right, 640);
    EXPECT_EQ(menu->bottom, 480);
    EXPECT_EQ(screens.campaignMission, 1);
    EXPECT_EQ(menu->page, MENU_TOP);
    // The band is 300 + 200 wide from 70; buttons 100 x 80 from y 260: three
    // with gaps of 50, two with gaps of 100.
    const struct {
        // The 500 left of the band after its buttons is shared out evenly: (500 - 300) / 4 = 50
        // with three, (500 - 200) / 3 = 100 with two. Left edges then start at 70 + 50 = 120 or 70
        // + 100 = 170. Button 4 stands on the right, with 5 and 6 to its left.
        int button;
        int32_t left;
    } places[] = {{1, 120}, {2, 270}, {3, 420}, {4, 420}, {5, 120}, {6, 270},
                  {7, 170}, {8, 370}, {9, 170}, {10, 370}};
    for (const auto& p : places) {
        const OffsetButton& b = menu->pictures[size_t(p.button - 1)];
        EXPECT_EQ(b.left, p.left) << p.button;
        EXPECT_EQ(b.right, p.left + 100) << p.button;
        EXPECT_EQ(b.top, 260) << p.button;
        EXPECT_EQ(b.bottom, 340) << p.button;
        EXPECT_EQ(b.artId, 315);
    }
    EXPECT_EQ(menu->pictures[3].normalFrame, 4);
    EXPECT_EQ(menu->pictures[3].greyedFrame, 6);
    EXPECT_EQ(menu->quitOrBack.left, 385);
    EXPECT_EQ(menu->quitOrBack.bottom, 450);
    EXPECT_EQ(menu->options.left, 90);
    EXPECT_EQ(menu->quitOrBack.normalFrame, 10);
    // The status label: b = 340, top = 320 + 60.
    EXPECT_EQ(menu->status.left, 40);
    EXPECT_EQ(menu->status.top, 380);
    EXPECT_EQ(menu->status.right, 600);
    EXPECT_EQ(menu->status.bottom, 400);
    EXPECT_EQ(menu->status.GetText(), kReleaseText);
    EXPECT_EQ(Shown(*menu), "1 2 3");
    // The project logo is loaded when none is.
    EXPECT_EQ(screens.logo, -1);
}

TEST_F(MainMenuTest, MissingArtGivesEmptyBoxesAndTheMenuStillOpens)
{
    art.frames.clear();
    MainMenuScreen* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    // The band is centred on a screen 640 wide. At 500 wide it starts at 70; with no art its width
    // is 0 and everything falls on 320.
    EXPECT_EQ(menu->pictures[0].left, 320);
    EXPECT_EQ(menu->pictures[0].right, 320);
    // The buttons have no height here and end at 260 instead of 340. Both layouts fit b - 20 +
    // (460 - b) / 2, where b is the buttons' lower edge.
    EXPECT_EQ(menu->status.top, 260 - 20 + 100);
}

TEST_F(MainMenuTest, PagesFollowTheirTable)
{
    MainMenuScreen* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    // The steps run on one menu, each from the page the last one left. The unknown request is
    // tried on the campaign page so that a fall back to the top page would show.
    const struct {
        int32_t request;
        int32_t page;
        const char* shown;
        const char* button11;
        bool optionsShown;
    } steps[] = {
        {MENU_REQUEST_CAMPAIGN, MENU_CAMPAIGN, "4 5 6", "T337", false},
        {7, MENU_CAMPAIGN, "4 5 6", "T337", false},  // an unknown request changes nothing
        {MENU_REQUEST_LOAD, MENU_LOAD, "9 10", "T337", false},
        {MENU_REQUEST_MULTIPLAYER, MENU_MULTIPLAYER, "7 8", "T337", false},
        {MENU_REQUEST_TOP, MENU_TOP, "1 2 3", "T327", true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.request);
        menu->SetPage(s.request);
        EXPECT_EQ(menu->page, s.page);
        EXPECT_EQ(Shown(*menu), s.shown);
        EXPECT_EQ(menu->quitOrBack.GetText(), s.button11);
        EXPECT_EQ(menu->options.hidden == 0, s.optionsShown);
    }
    // Going to the top page from the top page does nothing.
    menu->quitOrBack.SetText("x");
    menu->SetPage(MENU_REQUEST_TOP);
    EXPECT_EQ(menu->quitOrBack.GetText(), "x");
}

TEST_F(MainMenuTest, ButtonsActAsTheirTableSays)
{
    MainMenuScreen* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    // Campaign page, then the middle button: the Saurian campaign.
    Click(menu->pictures[0]);
    EXPECT_EQ(menu->page, MENU_CAMPAIGN);
    EXPECT_EQ(screens.TakeCalls(), "sound 142");
    Click(menu->pictures[5]);
    EXPECT_EQ(screens.TakeCalls(), "sound 142, campaign 3");
    EXPECT_EQ(panels.FindPanel(PANEL_MAIN_MENU), nullptr);
    EXPECT_EQ(panels.inputBlocked, 0);

    // Back from a sub-page without a dialog; hidden buttons never act.
    menu = OpenMenu();
    menu->SetPage(MENU_REQUEST_MULTIPLAYER);
    Click(menu->pictures[2]);
    EXPECT_EQ(menu->page, MENU_MULTIPLAYER);
    // The same button quits on the top page, where it asks first; on a sub-page it only goes back.
    Click(menu->quitOrBack);
    EXPECT_EQ(menu->page, MENU_TOP);
    EXPECT_EQ(panels.FindPanel(PANEL_CONFIRM), nullptr);

    // Options only on the top page: the menu hides until the options close.
    Register(PANEL_OPTIONS, PanelSpec{"Options"});
    Click(menu->options);
    ASSERT_NE(panels.FindPanel(PANEL_OPTIONS), nullptr);
    // The flag is set although the panel still exists: FindPanel goes on returning the same menu.
    EXPECT_EQ(menu->beingDestroyed, 1);
    EXPECT_EQ(panels.FindPanel(PANEL_MAIN_MENU), menu);
}

TEST_F(MainMenuTest, QuitAsksFirstAndOnlyTheUpperButtonQuits)
{
    MainMenuScreen* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    Click(menu->quitOrBack);
    auto* dialog = dynamic_cast<ConfirmDialog*>(panels.FindPanel(PANEL_CONFIRM));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->actionCode, CONFIRM_QUIT);
    EXPECT_EQ(dialog->message->GetText(), "T472");
    DrawAll();
    screens.TakeCalls();
    // Both buttons close the dialog with the same sound; what sets them apart is the quit entry in
    // the log.
    Click(*dialog->lower);  // cancel: closes, nothing else
    EXPECT_EQ(screens.TakeCalls(), "sound 142");
    EXPECT_EQ(panels.FindPanel(PANEL_CONFIRM), nullptr);

    Click(menu->quitOrBack);
    dialog = dynamic_cast<ConfirmDialog*>(panels.FindPanel(PANEL_CONFIRM));
    ASSERT_NE(dialog, nullptr);
    DrawAll();
    screens.TakeCalls();
    Click(*dialog->upper);
    EXPECT_EQ(screens.TakeCalls(), "sound 142, quit");
    EXPECT_EQ(panels.FindPanel(PANEL_CONFIRM), nullptr);
}

TEST_F(MainMenuTest, NetworkButtonsNeedTheNetworkAndTheModeChoice)
{
    MainMenuScreen* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    menu->SetPage(MENU_REQUEST_MULTIPLAYER);
    // Without a network the click is heard but has no other effect, and the menu stays open.
    screens.noNetwork = true;
    Click(menu->pictures[6]);
    EXPECT_EQ(screens.TakeCalls(), "sound 142");
    EXPECT_EQ(panels.FindPanel(PANEL_MAIN_MENU), menu);

    screens.noNetwork = false;
    // The mode panel must be registered before the click that opens it. Once it is open, the main
    // menu is gone.
    Register(PANEL_NET_MODE, PanelSpec{"Mode"});
    Click(menu->pictures[7]);
    EXPECT_EQ(screens.TakeCalls(), "sound 142, joining");
    EXPECT_NE(panels.FindPanel(PANEL_NET_MODE), nullptr);
    EXPECT_EQ(panels.FindPanel(PANEL_MAIN_MENU), nullptr);
}

TEST_F(MainMenuTest, TheStatusNamesTheButtonUnderThePointerAndKeysDoNothing)
{
    MainMenuScreen* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    services.pointerX = 320;
    // Button 2 spans 270 to 370 across and 260 to 340 down, so (320, 300) is on it; moving x to 10
    // leaves the picture buttons, and the release text returns.
    services.pointerY = 300;  // over button 2
    DrawAll();
    EXPECT_EQ(menu->status.GetText(), "T470");
    EXPECT_GT(screens.musicChecks, 0);
    EXPECT_GT(screens.pointerShown, 0);
    services.pointerX = 10;
    DrawAll();
    EXPECT_EQ(menu->status.GetText(), kReleaseText);
    for (int32_t key : {27, 13, 65}) EXPECT_EQ(menu->OnKey(key, 0, 0, 1), kNotHandled);
    // Key 27 goes through the panels as well, to show that it does not close the menu by that way
    // either.
    EXPECT_EQ(panels.OnKey(0, 0, 27), false);
    EXPECT_EQ(panels.FindPanel(PANEL_MAIN_MENU), menu);

    // Drawn: the logo, then the band of art 321 at 470 - 40.
    art.drawn.clear();
    screens.TakeCalls();
    DrawAll();
    EXPECT_EQ(screens.TakeCalls(), "draw logo");
    const auto band = art.DrawnOf(321);
    // The band is drawn in two pieces: frame 6, 300 wide, from 70, and frame 5 where it ends, at
    // 370.
    ASSERT_EQ(band.size(), 2u);
    EXPECT_EQ(band[0].frame, 6);
    EXPECT_EQ(band[0].x, 70);
    EXPECT_EQ(band[0].y, 430);
    EXPECT_EQ(band[1].frame, 5);
    EXPECT_EQ(band[1].x, 370);
}

TEST_F(MainMenuTest, AMenuOpenedByALobbyLaunchedProgramEndsIt)
{
    screens.lobby = true;
    // The panel is opened directly because OpenMenu would discard the log, and the quit is logged
    // during opening, before the logo is loaded.
    EXPECT_NE(panels.OpenPanel(PANEL_MAIN_MENU), nullptr);
    EXPECT_EQ(screens.TakeCalls(), "quit, load logo -1");
}
