// The options screen headless: which controls exist and may be used, how
// slider places become settings, what OK applies and writes, Cancel, and a
// failed colour-depth change.
#include "screen_fixture.h"

#include "ui/screens/main_menu_screen.h"
#include "ui/screens/options_screen.h"

#include <string>

namespace {

// Tests here work the screen by pressing at the real places of its controls, and read the outcome
// from the call log and the settings. The art frames go in before any test body runs, because the
// screen is laid out with them when it opens.
class OptionsScreenTest : public ScreenTest {
protected:
    OptionsScreenTest()
    {
        art.AddFrame(321, 3, 250, 260);  // a window tall enough for the ten rows and the buttons
        art.AddFrame(290, 0, 61, 20);   // slide bar
        art.AddFrame(290, 1, 1, 20);    // its thumb
        art.AddFrame(289, 0, 16, 16);   // radio button
    }

    // Gives null when the panel that opened is not an options screen. The draw is part of opening:
    // a panel that has not been drawn yet can be hit, but its handlers get no event, so a click
    // straight after OpenPanel would do nothing.
    OptionsScreen* Open()
    {
        auto* screen = dynamic_cast<OptionsScreen*>(panels.OpenPanel(PANEL_OPTIONS));
        if (screen) DrawAll();
        return screen;
    }

    // Presses and releases slider `index` at `fraction` of its width.
    void Slide(OptionsScreen& screen, int32_t index, double fraction)
    {
        SlideBar& bar = *screen.sliders[size_t(index)];
        // The bar's own place is relative to its panel, so the origin is added to get the point
        // the manager expects. The - 1 keeps a fraction of 1.0 inside the bar: with a width of 61,
        // 0.0 gives offset 0, 0.5 gives 30 and 1.0 gives 60.
        const int32_t x = bar.originX + bar.left + int32_t(fraction * (bar.right - bar.left - 1));
        const int32_t y = bar.originY + bar.top + 5;
        panels.OnLButtonDown(x, y);
        panels.OnLButtonUp(x, y);
    }
};

}  // namespace

TEST_F(OptionsScreenTest, TheControlsShowTheSettingsAndTheRowsKeepTheirPlaces)
{
    screens.options.effectsLevel = 3;
    screens.options.showType[2] = 2;  // a value no toggle stands for
    screens.gameRunning = true;
    OptionsScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->modal, 1);
    EXPECT_EQ(screen->sliders[0]->value, 90);
    EXPECT_EQ(screen->sliders[3]->value, 100);  // 200 - normal speed 100
    EXPECT_EQ(screen->sliders[4]->value, 650);  // scroll 900
    // Both scroll sliders count from the low end of their setting: 900 - 250 = 650 above, and 35 -
    // 2 = 33 here.
    EXPECT_EQ(screen->sliders[5]->value, 33);   // step 35
    EXPECT_TRUE(screen->toggles[6]->IsTicked());
    EXPECT_FALSE(screen->toggles[4]->IsTicked());
    EXPECT_FALSE(screen->toggles[16]->IsTicked() || screen->toggles[17]->IsTicked());
    EXPECT_TRUE(screen->toggles[1]->IsTicked());
    // Toggle numbers have gaps. These entries stay null even with every row shown, so code that
    // walks the array must test each one.
    for (int32_t unused : {10, 11, 12, 15, 18, 21}) EXPECT_EQ(screen->toggles[size_t(unused)], nullptr);
    EXPECT_EQ(screen->toggles[6]->top, 159);
    EXPECT_EQ(screen->toggles[20]->top, 314);
    EXPECT_EQ(screen->toggles[6]->right - screen->toggles[6]->left, 16 + 80);
    EXPECT_EQ(screen->buttons[0]->top, 345);
    // No panel has the type -1000, so nothing is spared and the next Open starts from an empty
    // screen.
    panels.CloseAllExcept(-1000);

    // Without both art sets the depth row is gone and the others stay put.
    screens.hasArt8 = false;
    screen = Open();
    EXPECT_EQ(screen->toggles[0], nullptr);
    EXPECT_EQ(screen->toggles[1], nullptr);
    EXPECT_EQ(screen->toggles[6]->top, 159);
}

TEST_F(OptionsScreenTest, ANetworkGameKeepsItsSpeedAndEffectsAndNoGameKeepsItsDepth)
{
    struct Case {
        bool running, single;
        bool speedGreyed, depthGreyed;
    };
    // Speed and effects are greyed only when a game runs and it is not on a single machine. The
    // third row has single false as well, yet leaves them usable because no game runs; there the
    // depth row is greyed instead.
    const Case cases[] = {{true, false, true, false}, {true, true, false, false}, {false, false, false, true}};
    for (const Case& c : cases) {
        screens.gameRunning = c.running;
        screens.singleMachine = c.single;
        OptionsScreen* screen = Open();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->sliders[3]->greyed != 0, c.speedGreyed);
        for (int32_t index : {4, 5, 6}) EXPECT_EQ(screen->toggles[size_t(index)]->greyed != 0, c.speedGreyed);
        EXPECT_EQ(screen->toggles[0]->greyed != 0, c.depthGreyed);
        panels.CloseAllExcept(-1000);
    }
    // A window that is not full screen cannot change its depth.
    screens.gameRunning = true;
    screens.fullScreen = false;
    OptionsScreen* screen = Open();
    EXPECT_TRUE(screen->toggles[0]->greyed && screen->toggles[1]->greyed);
}

TEST_F(OptionsScreenTest, SliderEndsGiveTheSettingsRange)
{
    struct Case {
        int32_t slider;
        double place;
        const char* field;
        int32_t value;
    };
    // The slide bar maps its width onto its range.
    const Case cases[] = {
        {OptionsScreen::SLIDER_GAME_SPEED, 0.0, "speed", 200},
        {OptionsScreen::SLIDER_GAME_SPEED, 1.0, "speed", 50},
        {OptionsScreen::SLIDER_SCROLL_SPEED, 0.0, "scroll", 250},
        {OptionsScreen::SLIDER_SCROLL_SPEED, 1.0, "scroll", 1000},
        {OptionsScreen::SLIDER_SCROLL_STEP, 0.0, "step", 2},
        {OptionsScreen::SLIDER_SCROLL_STEP, 1.0, "step", 50},
    };
    screens.gameRunning = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.place));
        OptionsScreen* screen = Open();
        Slide(*screen, c.slider, c.place);
        // Throws away what opening and sliding logged, so that the search below sees only the
        // calls made by OK.
        screens.TakeCalls();
        Click(*screen->buttons[0]);
        EXPECT_NE(screens.TakeCalls().find(std::string(c.field) + " " + std::to_string(c.value)), std::string::npos);
        EXPECT_EQ(panels.FindPanel(PANEL_OPTIONS), nullptr);
    }
}

TEST_F(OptionsScreenTest, VolumesChangeAtOnceAndCancelWritesNothing)
{
    screens.gameRunning = true;
    OptionsScreen* screen = Open();
    screens.TakeCalls();
    Slide(*screen, OptionsScreen::SLIDER_GAME_VOLUME, 0.0);
    Slide(*screen, OptionsScreen::SLIDER_CD_VOLUME, 1.0);
    // The volume is set before sound 47 plays, so the sound is heard at the new level. The second
    // slide, on the CD volume, adds no sound of its own.
    EXPECT_EQ(screens.TakeCalls(), "volume 0, sound 47, cd 100");
    Click(*screen->buttons[2]);
    EXPECT_EQ(screens.TakeCalls(), "sound 142");
    EXPECT_EQ(panels.FindPanel(PANEL_OPTIONS), nullptr);
    // Cancel does not roll the volume back: it was applied during the slide, and what Cancel
    // leaves out is the write of the settings.
    EXPECT_EQ(screens.options.gameVolume, 0);
}

TEST_F(OptionsScreenTest, OkAppliesWhatChangedAndWritesEverySetting)
{
    screens.gameRunning = true;
    OptionsScreen* screen = Open();
    screens.TakeCalls();
    Click(*screen->buttons[0]);
    // With nothing changed no setting is applied, but the settings are still written.
    EXPECT_EQ(screens.TakeCalls(), "sound 142, write settings");

    screen = Open();
    // One toggle from each radio row. Number 4 stands for effects 1, 9 for icons 2, 0 for the
    // 8-bit depth, and the other four for a value of 0.
    for (int32_t toggle : {4, 9, 3, 14, 17, 20, 0}) Click(*screen->toggles[size_t(toggle)]);
    EXPECT_TRUE(screen->toggles[4]->IsTicked());
    EXPECT_FALSE(screen->toggles[5]->IsTicked());
    screens.TakeCalls();
    Click(*screen->buttons[0]);
    // The calls come in the screen's own order, not in the order of the clicks: toggle 0 was
    // clicked last, yet depth is applied first. The write comes last, once the new values are in
    // place.
    EXPECT_EQ(screens.TakeCalls(),
              "sound 142, depth 0 art 8, effects 1, icons 2, popup 0, show1 0, show2 0, show3 0, write settings");
    EXPECT_EQ(screens.artDepth, 8);
}

TEST_F(OptionsScreenTest, AFailedDepthChangeKeepsTheArtSet)
{
    screens.gameRunning = true;
    screens.depthWorks = false;
    OptionsScreen* screen = Open();
    Click(*screen->toggles[0]);
    Click(*screen->buttons[0]);
    // The art set may only follow a depth change that succeeded; otherwise 8-bit art would be used
    // on a 16-bit screen.
    EXPECT_EQ(screens.artDepth, 16);
}

TEST_F(OptionsScreenTest, OpenedFromTheMenuTheMenuComesBack)
{
    panels.OpenPanel(PANEL_MAIN_MENU);
    auto* menu = dynamic_cast<MainMenuScreen*>(panels.FindPanel(PANEL_MAIN_MENU));
    ASSERT_NE(menu, nullptr);
    DrawAll();
    // Button 0 is OK and 2 is Cancel. The second round clicks the same menu object again, which
    // works only if the first round really gave the menu back.
    for (int button : {0, 2}) {
        Click(menu->options);
        // The flag hides the menu while the options are open without deleting it, so the menu
        // pointer stays good through both rounds.
        EXPECT_EQ(menu->beingDestroyed, 1);
        auto* screen = dynamic_cast<OptionsScreen*>(panels.FindPanel(PANEL_OPTIONS));
        ASSERT_NE(screen, nullptr);
        DrawAll();
        // Keys do nothing here, Esc included.
        panels.OnKey(0, 0, 27);
        EXPECT_EQ(panels.FindPanel(PANEL_OPTIONS), screen);
        Click(*screen->buttons[size_t(button)]);
        EXPECT_EQ(menu->beingDestroyed, 0);
        EXPECT_EQ(panels.FindPanel(PANEL_OPTIONS), nullptr);
    }
}
