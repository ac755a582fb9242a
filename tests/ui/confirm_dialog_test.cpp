/*
 * Opens message and confirm boxes through the panel manager, clicks their buttons and checks the
 * layout, the calls logged in screens and the panels left open. OpenDialog creates and draws a
 * box, Click presses one of its buttons, and TakeCalls hands over what was logged since it was
 * last called, so the tests empty that log just before a click. FakeChooser and ClosingPanel are
 * registered with the panel factory, so OpenPanel creates them like other panels. A click can
 * delete the box, so the tests then look panels up by type instead of reading the old pointer.
 */
#include "screen_fixture.h"

#include "ui/screens/confirm_dialog.h"
#include "ui/screens/main_menu_screen.h"

#include <gtest/gtest.h>

namespace {

class ConfirmDialogTest : public ScreenTest {
protected:
    // Returns null when the panel does not open or is not a ConfirmDialog, so callers must check
    // before using it. The action is set only after the panel is open, which means it cannot
    // affect how the box is built. The default rectangle centres the box.
    ConfirmDialog* OpenDialog(int16_t type, int32_t action, const char* text = "Sure?",
                              const UiRect* rect = &kCentredDialogRect)
    {
        auto* dialog = dynamic_cast<ConfirmDialog*>(panels.OpenPanel(type, rect, text));
        if (dialog) {
            dialog->actionCode = action;
            DrawAll();
        }
        return dialog;
    }
};

// A save chooser that records what the dialog asks of it.
class FakeChooser : public UiPanel, public OverwriteAsker {
public:
    // Covers the whole screen and takes no text. The factory lambda in the save test calls this.
    bool Create() { return UiPanel::Create(PANEL_SAVE_GAME, &kWholeScreenRect, nullptr, 0, 0); }
    void ClearConfirmPending() override { confirmPending = false; }
    bool PerformFileAction(bool overwrite) override
    {
        // Records the flag and answers with the preset result, so a test can play both a
        // successful and a failed save.
        overwriteAsked = overwrite;
        return saves;
    }
    // Starts true so that a call to ClearConfirmPending leaves a visible change.
    bool confirmPending = true;
    bool overwriteAsked = false;
    bool saves = true;
};

}  // namespace

TEST_F(ConfirmDialogTest, EachTypeHasItsButtonsSizedAndPlacedFromTheArt)
{
    // One row for each box type with the text expected on its buttons. The pause box has neither
    // button, and the message box has only the lower one.
    const struct {
        int16_t type;
        const char* upper;  // null: none
        const char* lower;
    } cases[] = {
        {PANEL_MESSAGE_BOX, nullptr, "T388"},
        {PANEL_CONFIRM, "T388", "T104"},
        {PANEL_CONFIRM_2, "T105", "T106"},
        {PANEL_CONFIRM_3, "T388", "T385"},
        {PANEL_PAUSE, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ConfirmDialog* dialog = OpenDialog(c.type, CONFIRM_CLOSE);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->modal, 1);
        // Masked, so the box may carry other style bits as well.
        EXPECT_EQ(dialog->style & kStyleKeepFront, kStyleKeepFront);
        // Frame 0 of art 321 (300 x 200) centred.
        EXPECT_EQ(dialog->left, 170);
        // On a 640 x 480 screen the left is (640 - 300) / 2 = 170 and the top is (480 - 200) / 2 =
        // 140.
        EXPECT_EQ(dialog->top, 140);
        EXPECT_EQ(dialog->right, 470);
        EXPECT_EQ(dialog->bottom, 340);
        // Compares only whether each button exists. Being fatal, these checks also protect the
        // button reads below from a null pointer.
        ASSERT_EQ(dialog->lower != nullptr, c.lower != nullptr);
        ASSERT_EQ(dialog->upper != nullptr, c.upper != nullptr);
        if (c.lower) {
            EXPECT_EQ(dialog->lower->GetText(), c.lower);
            // Buttons 120 x 30: x 90, the lower one 20 above the bottom, the
            // upper one 5 above it.
            EXPECT_EQ(dialog->lower->left, 90);
            // Within the 200 high box the lower button ends at 200 - 20 = 180 and starts at 180 -
            // 30 = 150. The upper one therefore ends at 150 - 5 = 145.
            EXPECT_EQ(dialog->lower->top, 150);
            EXPECT_EQ(dialog->lower->bottom, 180);
            EXPECT_EQ(dialog->lower->normalFrame, 8);
            EXPECT_EQ(dialog->lower->highlightFrame, 9);
            EXPECT_EQ(dialog->lower->greyedFrame, 10);
        }
        if (c.upper) {
            EXPECT_EQ(dialog->upper->GetText(), c.upper);
            EXPECT_EQ(dialog->upper->bottom, 145);
        }
        ASSERT_NE(dialog->message, nullptr);
        EXPECT_EQ(dialog->message->left, 10);
        EXPECT_EQ(dialog->message->top, 60);
        EXPECT_EQ(dialog->message->right, 290);
        EXPECT_EQ(dialog->message->bottom, 160);
        // No open panel has the type -1000, so everything closes and the next row starts without
        // panels.
        panels.CloseAllExcept(-1000);
    }
    // Without a text: only the button; a given left is kept, the top centred.
    const UiRect leftGiven{20, -9001, -9000, -9000};
    ConfirmDialog* bare = OpenDialog(PANEL_MESSAGE_BOX, CONFIRM_CLOSE, nullptr, &leftGiven);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->message, nullptr);
    EXPECT_EQ(bare->left, 20);
    // The right edge follows from the art's width, 20 + 300 = 320, and not from the value in the
    // rectangle.
    EXPECT_EQ(bare->right, 320);
    EXPECT_EQ(bare->top, 140);
    // Keys never close a dialog.
    EXPECT_EQ(bare->OnKey(27, 0, 0, 1), kNotHandled);
    panels.OnKey(0, 0, 27);
    EXPECT_EQ(panels.FindPanel(PANEL_MESSAGE_BOX), bare);
}

TEST_F(ConfirmDialogTest, TheUpperButtonRunsTheActionAndEveryOtherButtonOnlyCloses)
{
    // The calls column is the whole log of one click. A result of 1 turns CONFIRM_NEXT_OR_END into
    // end game 5 while 2 gives end game 0, and a restart ends the game only while a scenario is
    // starting. The unknown action 99 just closes the box.
    const struct {
        int16_t type;
        int32_t action;
        bool upper;
        int32_t gameResult;
        bool startingScenario;
        const char* calls;
    } cases[] = {
        {PANEL_CONFIRM, CONFIRM_END_GAME, true, 0, false, "sound 142, end game 0"},
        {PANEL_CONFIRM, CONFIRM_NEXT_OR_END, true, 1, false, "sound 142, end game 5"},
        {PANEL_CONFIRM, CONFIRM_NEXT_OR_END, true, 2, false, "sound 142, end game 0"},
        {PANEL_CONFIRM_3, CONFIRM_RESTART, true, 0, true, "sound 142, end game 7"},
        {PANEL_CONFIRM_3, CONFIRM_RESTART, true, 0, false, "sound 142"},
        {PANEL_CONFIRM, CONFIRM_QUIT, true, 0, false, "sound 142, quit"},
        {PANEL_CONFIRM, 99, true, 0, false, "sound 142"},
        {PANEL_CONFIRM, CONFIRM_QUIT, false, 0, false, "sound 142"},
        {PANEL_CONFIRM_2, CONFIRM_LEAVE_NETWORK, false, 0, false, "sound 142"},
        {PANEL_CONFIRM_3, CONFIRM_END_GAME, false, 0, false, "sound 142"},
        {PANEL_MESSAGE_BOX, CONFIRM_QUIT, false, 0, false, "sound 142"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.action) + (c.upper ? " upper" : " lower"));
        // Set before the click, because the same action gives different calls depending on these
        // two values.
        screens.gameResult = c.gameResult;
        screens.startingScenario = c.startingScenario;
        ConfirmDialog* dialog = OpenDialog(c.type, c.action);
        ASSERT_NE(dialog, nullptr);
        // Drops anything logged while the box was opened, so the comparison below sees the click
        // alone.
        screens.TakeCalls();
        Click(c.upper ? *dialog->upper : *dialog->lower);
        EXPECT_EQ(screens.TakeCalls(), c.calls);
        EXPECT_EQ(panels.FindPanel(c.type), nullptr);  // closed
        EXPECT_EQ(panels.ModalCount(), 0);
    }
    // A click off both buttons does nothing.
    ConfirmDialog* dialog = OpenDialog(PANEL_CONFIRM, CONFIRM_QUIT);
    screens.TakeCalls();
    // Two pixels inside the box's corner, well away from the buttons, which start 90 pixels in.
    // Not even the click sound is logged.
    panels.OnLButtonUp(dialog->left + 2, dialog->top + 2);
    EXPECT_EQ(screens.TakeCalls(), "");
    EXPECT_EQ(panels.FindPanel(PANEL_CONFIRM), dialog);
}

// The notice that the network game has ended here shows whatever box stood
// open: the box (about a game that has just ended) closes, so that none is
// drawn over the notice nor answers the click on its OK, which closes the
// notice alone and asks for nothing.
TEST_F(ConfirmDialogTest, TheNoticeThatTheGameEndedShowsInPlaceOfAnyOpenBox)
{
    const struct {
        const char* what;
        int16_t type;
        int32_t action;
    } cases[] = {
        {"the End Game question", PANEL_CONFIRM, CONFIRM_END_GAME},
        {"the Restart question", PANEL_CONFIRM_3, CONFIRM_RESTART},
        {"the leave question", PANEL_CONFIRM_2, CONFIRM_LEAVE_NETWORK},
        {"an earlier notice", PANEL_MESSAGE_BOX, CONFIRM_CLOSE},
        {"no box", -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // With a scenario starting, a Restart question that wrongly answered the click would log
        // "end game 7", so the check for the sound alone would catch it.
        screens.startingScenario = true;
        if (c.type >= 0) {
            ASSERT_NE(OpenDialog(c.type, c.action, "Sure?"), nullptr);
        }
        ConfirmDialog* notice = OpenGameEndedNotice(panels, "Alice has left the game.");
        ASSERT_NE(notice, nullptr);
        // The notice is not opened through OpenDialog, so it has to be drawn here before the
        // click.
        DrawAll();
        EXPECT_EQ(notice->panelType, PANEL_MESSAGE_BOX);
        ASSERT_NE(notice->message, nullptr);
        EXPECT_EQ(notice->message->GetText(), "Alice has left the game.");
        EXPECT_EQ(panels.ModalCount(), 1) << "the notice alone";
        // An earlier message box has the same type as the notice, so a lookup by type cannot tell
        // them apart. For that row the modal count of 1 shows that the old box is gone.
        if (c.type >= 0 && c.type != PANEL_MESSAGE_BOX) {
            EXPECT_EQ(panels.FindPanel(c.type), nullptr);
        }
        screens.TakeCalls();
        Click(*notice->lower);
        EXPECT_EQ(screens.TakeCalls(), "sound 142");
        EXPECT_EQ(panels.FindPanel(PANEL_MESSAGE_BOX), nullptr);
        EXPECT_EQ(panels.ModalCount(), 0);
    }
}

TEST_F(ConfirmDialogTest, SavingOverAFileAsksTheChooserAndClosesItWhenSaved)
{
    // Registered under the save panel's type, so the dialog reaches this fake when it looks for
    // the chooser.
    panels.Factory().Register<FakeChooser>(PANEL_SAVE_GAME, [](FakeChooser& c, const PanelOpenArgs&) {
        return c.Create();
    });
    for (bool saves : {true, false}) {
        SCOPED_TRACE(saves);
        auto* chooser = dynamic_cast<FakeChooser*>(panels.OpenPanel(PANEL_SAVE_GAME));
        ASSERT_NE(chooser, nullptr);
        chooser->saves = saves;
        ConfirmDialog* dialog = OpenDialog(PANEL_CONFIRM_3, CONFIRM_OVERWRITE);
        Click(*dialog->upper);
        EXPECT_EQ(panels.FindPanel(PANEL_CONFIRM_3), nullptr);
        // A successful save closes the chooser, so its pointer may be read only in the failed
        // case, after the lookup has shown that it is still open.
        if (saves) {
            EXPECT_EQ(panels.FindPanel(PANEL_SAVE_GAME), nullptr);
        } else {
            ASSERT_EQ(panels.FindPanel(PANEL_SAVE_GAME), chooser);
            EXPECT_TRUE(chooser->overwriteAsked);
            EXPECT_FALSE(chooser->confirmPending);
        }
        panels.CloseAllExcept(-1000);
    }
    // Any other button clears the chooser's pending question.
    auto* chooser = dynamic_cast<FakeChooser*>(panels.OpenPanel(PANEL_SAVE_GAME));
    ConfirmDialog* dialog = OpenDialog(PANEL_CONFIRM_3, CONFIRM_OVERWRITE);
    Click(*dialog->lower);
    EXPECT_FALSE(chooser->confirmPending);
    // The lower button must not reach PerformFileAction with overwrite set, which would have
    // turned this true.
    EXPECT_FALSE(chooser->overwriteAsked);
}

TEST_F(ConfirmDialogTest, LeavingTheNetworkGameClosesEverythingAndOpensTheMultiplayerPage)
{
    // A listed hosting machine: the game-end notice goes out before the reset.
    for (bool listed : {true, false}) {
        SCOPED_TRACE(listed);
        screens.listedGame = listed;
        // The key comes back in the expected log as "queue ended 77", which ties the notice to
        // this game.
        screens.listedKey = 77;
        // An extra panel that logs its own deletion, to show that leaving closes more than the
        // dialog.
        UiPanel* lobby = Open(PANEL_LOBBY, PanelSpec{"Lobby"});
        ASSERT_NE(lobby, nullptr);
        ConfirmDialog* dialog = OpenDialog(PANEL_CONFIRM_2, CONFIRM_LEAVE_NETWORK);
        ASSERT_NE(dialog, nullptr);
        screens.TakeCalls();
        TakeLog();
        // The dialog closes every panel, itself included, from its own click.
        Click(*dialog->upper);
        // The order matters: the ended notice is queued and flushed before the thread stops and
        // the session is reset. An unlisted game skips the notice and the logo.
        EXPECT_EQ(screens.TakeCalls(), listed ? "sound 142, clear reveal, queue ended 77, flush, stop thread, "
                                                "reset session, load logo -1"
                                              : "sound 142, clear reveal, stop thread, reset session");
        EXPECT_EQ(TakeLog(), "~Lobby");
        EXPECT_EQ(panels.FindPanel(PANEL_CONFIRM_2), nullptr);
        auto* menu = dynamic_cast<MainMenuScreen*>(panels.FindPanel(PANEL_MAIN_MENU));
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->page, MENU_MULTIPLAYER);
        // The menu that has just opened does not count as modal.
        EXPECT_EQ(panels.ModalCount(), 0);
        panels.CloseAllExcept(-1000);
    }
}

namespace {

// A panel whose click closes every panel, itself included, opens another
// and then still reads itself and asks to be closed.
class ClosingPanel : public UiPanel {
public:
    // Covers the whole screen, so the click at (10, 10) lands on it.
    bool Create() { return UiPanel::Create(PANEL_LOBBY, &kWholeScreenRect, nullptr, 0, 0); }
    ~ClosingPanel() override { ++destroyed; }
    int32_t OnLButtonUp(int32_t, int32_t, uint8_t) override
    {
        PanelManager::Get()->CloseAllExcept(-1000);
        opened = PanelManager::Get()->OpenPanel(PANEL_PLAIN);
        seenType = panelType;  // still alive: deleted after the dispatch
        return kClosePanel;
    }
    // Static, because the test reads these after the panel itself has been deleted.
    static inline int destroyed = 0;
    static inline UiPanel* opened = nullptr;
    static inline int16_t seenType = 0;
};

}  // namespace

TEST_F(ConfirmDialogTest, APanelClosedByItsOwnHandlerIsDeletedOnceAfterTheDispatch)
{
    panels.Factory().Register<ClosingPanel>(PANEL_LOBBY, [](ClosingPanel& p, const PanelOpenArgs&) {
        return p.Create();
    });
    // Static values outlive a test, so the count has to start again from zero.
    ClosingPanel::destroyed = 0;
    ASSERT_NE(panels.OpenPanel(PANEL_LOBBY), nullptr);
    DrawAll();
    panels.OnLButtonUp(10, 10);
    EXPECT_EQ(ClosingPanel::destroyed, 1);
    EXPECT_EQ(ClosingPanel::seenType, PANEL_LOBBY);
    // The -2 of the panel already gone leaves the new panel alone.
    ASSERT_NE(ClosingPanel::opened, nullptr);
    // Had the close request been applied to whatever panel was open by then, the one opened inside
    // the handler would be gone.
    EXPECT_EQ(panels.FindPanel(PANEL_PLAIN), ClosingPanel::opened);
    EXPECT_EQ(panels.FindPanel(PANEL_LOBBY), nullptr);
}
