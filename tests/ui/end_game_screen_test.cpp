// The end-of-game screen headless: buttons by outcome, the count-up on an
// injected clock with its ticks, the music, and what each button asks for.
#include "core/text_id.h"
#include "screen_fixture.h"

#include "ui/screens/confirm_dialog.h"
#include "ui/screens/end_game_screen.h"
#include "ui/screens/screen_frame.h"
#include "ui/mouse_cursor.h"

#include <string>

namespace {

class EndGameScreenTest : public ScreenTest {
protected:
    EndGameScreenTest()
    {
        screens.gameRunning = true;
        screens.now = 10000;
        screens.statistics.members = 40;
        screens.statistics.totals[0] = 20;
        screens.statistics.totals[1] = -3;
        screens.statistics.totals[2] = 1000;
        screens.statistics.totals[3] = 7;
        screens.statistics.wood = 4000000000u;
        screens.statistics.stone = 300;
        screens.statistics.mana = 250;
    }

    EndGameScreen* Open(bool won)
    {
        auto* screen = dynamic_cast<EndGameScreen*>(panels.OpenPanel(won ? PANEL_WON : PANEL_LOST));
        if (screen) DrawAll();
        return screen;
    }

    std::string Values(const EndGameScreen& screen)
    {
        std::string out;
        for (const auto& label : screen.rowValues) out += (out.empty() ? "" : " ") + label->GetText();
        return out;
    }
};

}  // namespace

// A lost game whose world began as a network game (a save of one, loaded on
// this machine) offers no Try Again: a start on one machine would seat the
// player in another tribe's place. Load Game takes the middle place.
TEST_F(EndGameScreenTest, ALostWorldThatBeganAsANetworkGameOffersNoRestart)
{
    screens.singleMachine = true;
    screens.beganAsNetworkGame = true;
    EndGameScreen* screen = Open(false);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->middleButton, nullptr);
    ASSERT_NE(screen->upperMiddleButton, nullptr);
    EXPECT_EQ(screen->upperMiddleButton->GetText(), "T" + std::to_string(ToUnderlying(TextId::LoadGame)));
    EXPECT_EQ(screen->upperMiddleButton->bottom, screen->leftButton->bottom);
    screens.TakeCalls();
    Click(*screen->upperMiddleButton);
    EXPECT_EQ(screens.TakeCalls(), "sound 142, load request");
    panels.CloseAllExcept(-1000);
    // A world that did not begin as a network game keeps it.
    screens.beganAsNetworkGame = false;
    screen = Open(false);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->middleButton, nullptr);
    EXPECT_EQ(screen->middleButton->GetText(), "T" + std::to_string(ToUnderlying(TextId::RestartButton)));
}

// The view chooses the pointer only as the pointer moves: a ritual's winning
// cast leaves the pointer still with the aim on it. The box that opens
// under it shows the arrow every box uses at once; a panel that is not a
// box leaves the view's choice.
TEST_F(EndGameScreenTest, TheBoxThatOpensUnderAStillAimingPointerShowsTheArrow)
{
    MouseCursor cursor;
    struct Case {
        const char* what;
        int32_t aim;
        bool won;
    } const cases[] = {
        {"won after an earth ritual", CursorShape::RitualEarth, true},
        {"won after a sky ritual", CursorShape::RitualSky, true},
        {"lost with an attack chosen", CursorShape::Attack, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cursor.SetShape(c.aim);
        ASSERT_EQ(cursor.shape(), c.aim);
        ASSERT_NE(Open(c.won), nullptr);
        EXPECT_EQ(cursor.shape(), CursorShape::Normal);
        CloseAll();
    }
    cursor.SetShape(CursorShape::RitualDeath);
    ASSERT_NE(PanelTest::Open(3, PanelSpec{"side"}), nullptr);
    EXPECT_EQ(cursor.shape(), CursorShape::RitualDeath);
}

TEST_F(EndGameScreenTest, NothingOpensWithoutAGame)
{
    screens.gameRunning = false;
    EXPECT_EQ(panels.OpenPanel(PANEL_WON), nullptr);
}

TEST_F(EndGameScreenTest, TheButtonsFollowTheOutcomeAndTheMachine)
{
    struct Case {
        bool won, single, networkFlag;
        int buttons;
        const char* right;
        bool leaves;
    };
    const Case cases[] = {
        {true, true, false, 2, "T177", false},
        {false, true, false, 4, "T327", false},
        {true, false, false, 2, "T327", true},
        {false, false, false, 2, "T327", true},
        {false, true, true, 2, "T327", false},  // a network game that still runs its local timer
    };
    const FrameSize window{250 + 230, 150 + 160};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.won) + std::to_string(c.single) + std::to_string(c.networkFlag));
        screens.singleMachine = c.single;
        screens.networkGame = c.networkFlag;
        screens.TakeCalls();
        EndGameScreen* screen = Open(c.won);
        ASSERT_NE(screen, nullptr);
        const std::string calls = screens.TakeCalls();
        EXPECT_EQ(calls.find("lobby end") == 0, true);
        EXPECT_EQ(calls.find("leave game after its end test") != std::string::npos, c.leaves) << calls;
        const int count = int(screen->rightButton != nullptr) + int(screen->middleButton != nullptr) +
                          int(screen->upperMiddleButton != nullptr) + int(screen->leftButton != nullptr);
        EXPECT_EQ(count, c.buttons);
        EXPECT_EQ(screen->rightButton->GetText(), c.right);
        EXPECT_EQ(screen->leftButton->GetText(), c.won ? "T109" : "T110");
        EXPECT_EQ(screen->title->GetText(), c.won ? "T397" : "T398");
        // Two buttons share the width in thirds, or take the outer places of three.
        const bool two = c.won && c.single;
        const int32_t gap = two ? (window.width - 240) / 3 : (window.width - 360) / 4;
        EXPECT_EQ(screen->leftButton->left, gap);
        EXPECT_EQ(screen->rightButton->left, two ? 2 * gap + 120 : 3 * gap + 240);
        EXPECT_EQ(screen->leftButton->bottom, window.height - 25);
        if (screen->upperMiddleButton) {
            EXPECT_EQ(screen->upperMiddleButton->bottom, screen->middleButton->top - 5);
        }
        panels.CloseAllExcept(-1000);
    }
}

TEST_F(EndGameScreenTest, TheFiguresCountUpOverFiveSecondsWithATickEveryHalfSecond)
{
    EndGameScreen* screen = Open(true);  // the first draw at 10000 ms shows zeros
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Values(*screen), "0 0 0 0 0 0 0 0");
    screens.TakeCalls();
    struct Step {
        uint32_t now;
        const char* values;
        bool tick;
    };
    const Step steps[] = {
        {10500, "4 2 0 100 0 400000000 30 0", true},
        {10700, "5 2 0 140 0 560000000 42 0", false},
        {11000, "8 4 0 200 1 800000000 60 0", true},
        {12500, "20 10 0 500 3 2000000000 150 1", true},
        {15000, "40 20 0 1000 7 4000000000 300 2", false},
        {16000, "40 20 0 1000 7 4000000000 300 2", false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.now);
        screens.now = step.now;
        DrawAll();
        EXPECT_EQ(Values(*screen), step.values);
        EXPECT_EQ(screens.TakeCalls().find("sound 143") != std::string::npos, step.tick);
    }
}

TEST_F(EndGameScreenTest, TheOutcomesMusicReplacesAnyOther)
{
    screens.musicTrack = 3;
    screens.musicPlaying = true;
    Open(false);
    EXPECT_EQ(screens.TakeCalls().find("stop music, music 9") != std::string::npos, true);
    DrawAll();
    EXPECT_EQ(screens.TakeCalls().find("music"), std::string::npos);
    screens.musicPlaying = false;  // the track ended: it starts again
    DrawAll();
    EXPECT_NE(screens.TakeCalls().find("music 9"), std::string::npos);
}

TEST_F(EndGameScreenTest, EachButtonAsksForItsWayOn)
{
    struct Case {
        bool won, single, startingScenario;
        int button;  // 0 right, 1 middle, 2 upper middle, 3 left
        const char* calls;
    };
    const Case cases[] = {
        {true, true, true, 0, "sound 142, end game 5"},
        {false, true, true, 0, "sound 142, end game 6"},
        {true, false, true, 0, "sound 142, end game 0"},
        {false, true, true, 1, "sound 142, end game 7"},
        {false, true, false, 1, "sound 142"},
        {false, true, true, 2, "sound 142, load request"},
        {true, true, true, 3, "sound 142"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        screens.singleMachine = c.single;
        screens.startingScenario = c.startingScenario;
        EndGameScreen* screen = Open(c.won);
        ASSERT_NE(screen, nullptr);
        TextButton* buttons[] = {screen->rightButton.get(), screen->middleButton.get(),
                                 screen->upperMiddleButton.get(), screen->leftButton.get()};
        ASSERT_NE(buttons[c.button], nullptr);
        screens.TakeCalls();
        Click(*buttons[c.button]);
        EXPECT_EQ(screens.TakeCalls(), c.calls);
        EXPECT_EQ(panels.FindPanel(c.won ? PANEL_WON : PANEL_LOST), nullptr);
        panels.CloseAllExcept(-1000);
    }
    // A release on no button keeps the screen.
    EndGameScreen* screen = Open(true);
    panels.OnLButtonUp(screen->left + 2, screen->top + 2);
    EXPECT_EQ(panels.FindPanel(PANEL_WON), screen);
}

// The screen of a network game leaves the game (once the other machines
// have run their end test at its tick), and leaving tells the player that
// the network game is over. One box at a time: that notice waits while the
// screen stands and opens when the player goes back to the game; on the way
// to the menus it is moot and never opens. A notice with no screen standing
// opens at once.
TEST_F(EndGameScreenTest, TheNetworkGameOverNoticeWaitsUntilThePlayerGoesBackToTheGame)
{
    screens.singleMachine = false;
    screens.networkGame = true;
    screens.leaving = [&] { OpenGameEndedNotice(panels, "over"); };
    for (const bool back : {true, false}) {
        for (const bool won : {true, false}) {
            SCOPED_TRACE(std::string(back ? "back to the game" : "quit") + (won ? ", won" : ", lost"));
            EndGameScreen* screen = Open(won);
            ASSERT_NE(screen, nullptr);
            EXPECT_NE(screens.TakeCalls().find("leave game after its end test"), std::string::npos);
            EXPECT_EQ(panels.FindPanel(PANEL_MESSAGE_BOX), nullptr) << "the notice stands with the screen";
            Click(back ? *screen->leftButton : *screen->rightButton);
            EXPECT_EQ(panels.FindPanel(won ? PANEL_WON : PANEL_LOST), nullptr);
            UiPanel* notice = panels.FindPanel(PANEL_MESSAGE_BOX);
            EXPECT_EQ(notice != nullptr, back);
            panels.CloseAllExcept(-1000);
        }
    }
    screens.leaving = nullptr;
    EXPECT_NE(OpenGameEndedNotice(panels, "over"), nullptr);
    EXPECT_NE(panels.FindPanel(PANEL_MESSAGE_BOX), nullptr);
}

// A notice dropped on the way to the menus is gone for good: the next
// end-of-game screen's Continue opens no box of the game before, whether
// that screen ends a game on one machine or a network game whose leave
// tells nothing more.
TEST_F(EndGameScreenTest, ANoticeDroppedByQuitNeverOpensAtALaterContinue)
{
    struct Case {
        const char* what;
        bool single;
    } const cases[] = {{"next a game on one machine", true}, {"next a network game", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        screens.singleMachine = false;
        screens.networkGame = true;
        screens.leaving = [&] { OpenGameEndedNotice(panels, "over"); };
        EndGameScreen* screen = Open(true);
        ASSERT_NE(screen, nullptr);
        Click(*screen->rightButton);  // Quit: the notice is moot
        ASSERT_EQ(panels.FindPanel(PANEL_WON), nullptr);
        ASSERT_EQ(panels.FindPanel(PANEL_MESSAGE_BOX), nullptr);

        screens.singleMachine = c.single;
        screens.networkGame = !c.single;
        screens.leaving = nullptr;
        screen = Open(true);
        ASSERT_NE(screen, nullptr);
        Click(*screen->leftButton);  // back to the game
        EXPECT_EQ(panels.FindPanel(PANEL_WON), nullptr);
        EXPECT_EQ(panels.FindPanel(PANEL_MESSAGE_BOX), nullptr) << "the dropped notice opened";
        panels.CloseAllExcept(-1000);
    }
}
