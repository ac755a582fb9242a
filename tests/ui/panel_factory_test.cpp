/*
 * Checks what happens around the opening and closing of panels: which types are refused, what is
 * closed first, which slot is taken, and what is asked of the game. Tests put recording panels
 * behind a type or use the real screen classes, then drive the manager directly. Destructions and
 * refreshes arrive in the panel log, while sounds, dirty rectangles and mode requests collect in
 * the fake services. Both records grow through a test, so TakeLog is used to empty the log before
 * the part that counts, and the services' lists are compared as running totals.
 */
#include "fake_screen_services.h"
#include "panel_fixture.h"

#include "core/log.h"
#include "ui/hint_panel.h"
#include "ui/screens/loading_screen.h"
#include "world/sound_id.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

class PanelFactoryTest : public PanelTest {
protected:
    FakeScreenServices screens;

    PanelSpec Named(const char* name)
    {
        PanelSpec spec;
        spec.name = name;
        return spec;
    }
};

}  // namespace

TEST_F(PanelFactoryTest, TypesWithoutAClassOpenNothingAndCloseNothing)
{
    // Has to exist before the refused opens below, since it collects the lines that are logged
    // while it lives.
    Log captured;
    Open(3, Named("A"));
    for (int16_t type : {int16_t(-1), int16_t(5), int16_t(26), int16_t(27), int16_t(36), int16_t(50), int16_t(64)})
        EXPECT_EQ(panels.OpenPanel(type), nullptr) << type;
    // A was open throughout: a refused type must be turned away before the step that closes other
    // panels.
    EXPECT_EQ(Slots(), "A");
    EXPECT_EQ(panels.inputBlocked, 0);

    // A type whose class is not registered is refused with one log line,
    // however often it is asked for.
    panels.Factory().Unregister(PANEL_NET_MODE);
    EXPECT_EQ(panels.OpenPanel(PANEL_NET_MODE), nullptr);
    EXPECT_EQ(panels.OpenPanel(PANEL_NET_MODE), nullptr);
    int lines = 0;
    for (const std::string& line : captured.Lines())
        if (line.find("NetModeScreen") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(panels.inputBlocked, 0);
}

TEST_F(PanelFactoryTest, FrontEndScreensAreRefusedWhileAGameExistsAndSetTheInputBlockOtherwise)
{
    services.gameExists = true;
    Register(PANEL_MAIN_MENU, Named("Menu"));
    EXPECT_EQ(panels.OpenPanel(PANEL_MAIN_MENU), nullptr);
    EXPECT_EQ(panels.inputBlocked, 0);

    services.gameExists = false;
    EXPECT_NE(panels.OpenPanel(PANEL_MAIN_MENU), nullptr);
    EXPECT_EQ(panels.inputBlocked, 1);
    // Closing the front-end screen lifts the block again, so the 1 seen after the failed create
    // below is newly set.
    panels.CloseAllExcept(-1000);
    EXPECT_EQ(panels.inputBlocked, 0);

    // A failed create still sets it.
    PanelSpec failing = Named("Lobby");
    failing.createFails = true;
    Register(PANEL_LOBBY, failing);
    EXPECT_EQ(panels.OpenPanel(PANEL_LOBBY), nullptr);
    EXPECT_EQ(panels.inputBlocked, 1);
    // The lobby logs a destruction although OpenPanel gave null: the object was made, its create
    // failed, and the manager destroyed it.
    EXPECT_EQ(TakeLog(), "~Menu ~Lobby");
}

TEST_F(PanelFactoryTest, TheOpeningSoundFollowsEveryAttemptWhenSoundAndAMapExist)
{
    PanelSpec failing = Named("Won");
    failing.createFails = true;
    Register(PANEL_WON, failing);
    Register(PANEL_OPTIONS, Named("Options"));
    Register(PANEL_SAVE_WITH_SCENARIOS, Named("Save"));
    EXPECT_EQ(panels.OpenPanel(PANEL_WON), nullptr);
    EXPECT_NE(panels.OpenPanel(PANEL_OPTIONS), nullptr);
    EXPECT_NE(panels.OpenPanel(PANEL_SAVE_WITH_SCENARIOS), nullptr);  // no sound for 18
    // Three opens give two sounds: the failed one counts, and so do the options, while the save
    // screen has none.
    EXPECT_EQ(services.sounds, (std::vector<int32_t>{ToUnderlying(SoundId::BuildFinish), ToUnderlying(SoundId::BuildFinish)}));

    services.soundAndMap = false;
    EXPECT_NE(panels.OpenPanel(PANEL_OPTIONS), nullptr);
    EXPECT_EQ(services.sounds.size(), 2u);
}

TEST_F(PanelFactoryTest, PanelsAreClosedFirstAsTheirTypeSays)
{
    // The hint panel registers as type 30, so it closes with the credits.
    PanelSpec hint = Named("Hint");
    // From here on the manager knows this panel by the credits' type. Rules that close type 30 hit
    // it, and a search for PANEL_HINT does not find it.
    hint.registersAs = PANEL_CREDITS;
    Register(PANEL_HINT, hint);
    Register(PANEL_CREDITS, Named("Credits"));
    Register(PANEL_OBJECTIVES, Named("Objectives"));
    Register(PANEL_COMMANDS, Named("Commands"));

    panels.OpenPanel(PANEL_HINT);
    panels.OpenPanel(PANEL_COMMANDS);
    panels.OpenPanel(PANEL_OBJECTIVES);
    EXPECT_EQ(TakeLog(), "~Hint ~Commands");
    EXPECT_EQ(panels.FindPanel(PANEL_HINT), nullptr);

    panels.OpenPanel(PANEL_HINT);
    panels.OpenPanel(PANEL_COMMANDS);
    panels.OpenPanel(PANEL_CREDITS);  // closes the objectives and commands, keeps the hint
    EXPECT_EQ(TakeLog(), "~Objectives ~Commands");
    EXPECT_EQ(Slots(), "Hint Credits");

    panels.OpenPanel(PANEL_HINT);  // both type-30 panels go
    EXPECT_EQ(TakeLog(), "~Hint ~Credits");
    // The closing comes before the new panel enters, otherwise the new hint would match type 30
    // and close itself.
    EXPECT_EQ(Slots(), "Hint");
}

TEST_F(PanelFactoryTest, TheFixedReferencesFollowTheirPanels)
{
    Register(PANEL_SIDE_BAR, Named("Side"));
    UiPanel* first = panels.OpenPanel(PANEL_SIDE_BAR);
    UiPanel* second = panels.OpenPanel(PANEL_SIDE_BAR);  // replaces the first
    EXPECT_EQ(TakeLog(), "~Side");
    // The first side bar is already destroyed at this point, so its pointer may be compared but
    // not followed.
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(panels.GetSideBar(), second);

    PanelSpec failing = Named("Side2");
    failing.createFails = true;
    Register(PANEL_SIDE_BAR, failing);
    EXPECT_EQ(panels.OpenPanel(PANEL_SIDE_BAR), nullptr);
    // The old bar was closed before the create failed. The reference must end as null, neither on
    // the old bar nor on the failed one.
    EXPECT_EQ(panels.GetSideBar(), nullptr);

    // A second resource panel closes nothing; the reference names the newest,
    // and closing the older one leaves it.
    Register(PANEL_RESOURCES, Named("Res"));
    UiPanel* older = panels.OpenPanel(PANEL_RESOURCES);
    UiPanel* newer = panels.OpenPanel(PANEL_RESOURCES);
    EXPECT_EQ(panels.GetResourcePanel(), newer);
    // Destroying a panel clears the reference only if it names that very panel; the older one no
    // longer does.
    panels.DestroyPanel(older);
    EXPECT_EQ(panels.GetResourcePanel(), newer);
    panels.DestroyPanel(newer);
    EXPECT_EQ(panels.GetResourcePanel(), nullptr);
}

TEST_F(PanelFactoryTest, EveryDestructionRefreshesTheOpenFixedPanelsWhenSpritesExist)
{
    Register(PANEL_MESSAGE_LOG, Named("Log"));
    Register(PANEL_TRIBE_LIST, Named("Tribes"));
    panels.OpenPanel(PANEL_MESSAGE_LOG);
    panels.OpenPanel(PANEL_TRIBE_LIST);
    UiPanel* plain = Open(PANEL_PLAIN, Named("A"));
    // Cleared by hand, so that the 1 checked below can only come from the destruction.
    panels.GetMessageLog()->needsRedraw = 0;
    TakeLog();
    panels.DestroyPanel(plain);
    // The refresh follows the destruction, so the fixed panels redraw without the panel that has
    // gone.
    EXPECT_EQ(TakeLog(), "~A Log.Refresh Tribes.Refresh");
    EXPECT_EQ(panels.GetMessageLog()->NeedsRedraw(), 1);

    // Both fixed panels are still open here; the missing sprites alone stop the refresh.
    services.spritesExist = false;
    panels.DestroyPanel(Open(PANEL_PLAIN, Named("B")));
    EXPECT_EQ(TakeLog(), "~B");
}

TEST_F(PanelFactoryTest, NewPanelsTakeTheLowestEmptySlot)
{
    UiPanel* a = Open(3, Named("A"));
    Open(11, Named("B"));
    Open(12, Named("C"));
    // Frees slot 0 while 1 and 2 stay in use. D must fill that gap and not go into slot 3.
    panels.DestroyPanel(a);
    Open(13, Named("D"));
    EXPECT_EQ(Slots(), "D B C");
    // A panel in no slot is left alone; so is a slot out of range.
    UiPanel loose;
    panels.DestroyPanel(&loose);
    panels.BringToFront(&loose);
    // Valid slots run from 0 to kSlots - 1, so this call and the next try the nearest value on
    // each side.
    panels.DestroyPanelAt(-1);
    panels.DestroyPanelAt(PanelManager::kSlots);
    EXPECT_EQ(Slots(), "D B C");
}

TEST_F(PanelFactoryTest, WithEverySlotTakenANewPanelIsDestroyedAndReleasesItsPause)
{
    for (int i = 0; i < PanelManager::kSlots; ++i) ASSERT_NE(Open(3, Named("A")), nullptr);
    // Set only after the slots are full, so that the mode requests checked below come from the
    // modal panel alone.
    services.gameExists = true;
    PanelSpec modal = Named("M");
    modal.modal = true;
    TakeLog();
    EXPECT_EQ(Open(PANEL_MESSAGE_BOX, modal), nullptr);
    EXPECT_EQ(TakeLog(), "~M");
    // The panel never reached a slot, so it was not counted, and its destruction must not count
    // down either.
    EXPECT_EQ(panels.ModalCount(), 0);
    // The pause level it asked for is given back by its destruction.
    EXPECT_EQ(services.modeRequests, (std::vector<uint8_t>{5, 3}));
}

TEST_F(PanelFactoryTest, TheModalCountFollowsModalPanelsAndNeverGoesBelowZero)
{
    PanelSpec modal = Named("M");
    modal.modal = true;
    UiPanel* m1 = Open(0, modal);
    UiPanel* m2 = Open(1, modal);
    UiPanel* plain = Open(3, Named("A"));
    EXPECT_EQ(panels.ModalCount(), 2);
    panels.DestroyPanel(plain);
    EXPECT_EQ(panels.ModalCount(), 2);
    panels.DestroyPanel(m1);
    panels.DestroyPanel(m2);
    EXPECT_EQ(panels.ModalCount(), 0);
    // A panel made modal after it was entered was never counted.
    UiPanel* late = Open(3, Named("L"));
    // The count is 0 at this point, so a destruction that looked only at this flag would bring it
    // to -1.
    late->modal = 1;
    panels.DestroyPanel(late);
    EXPECT_EQ(panels.ModalCount(), 0);
}

TEST_F(PanelFactoryTest, CloseAllExceptClosesTheSideBarFirstAndKeepsTheGivenType)
{
    Open(3, Named("A"));
    Register(PANEL_LOADING, Named("Loading"));
    panels.OpenPanel(PANEL_LOADING);
    Open(PANEL_SIDE_BAR, Named("Side"));
    Open(4, Named("B"));
    TakeLog();
    panels.CloseAllExcept(PANEL_LOADING);
    // The side bar was opened third, yet goes first; the others follow in slot order.
    EXPECT_EQ(TakeLog(), "~Side ~A ~B");
    // The kept panel does not move up. Slot 0 stays empty and the loading screen remains in slot
    // 1.
    EXPECT_EQ(Slots(), "- Loading");
}

TEST_F(PanelFactoryTest, PanelsDirtyTheirRectangleAndAskForThePauseAndTheResume)
{
    PanelSpec modal = Named("M");
    modal.modal = true;
    modal.rect = UiRect{200, 100, 300, 150};
    services.gameExists = true;
    UiPanel* panel = Open(PANEL_MESSAGE_BOX, modal);
    ASSERT_NE(panel, nullptr);
    // Asserted, not expected, because the next line reads the first entry and would run past an
    // empty list.
    ASSERT_EQ(services.dirty.size(), 1u);
    const UiRect made = services.dirty[0];
    // The dirty rectangle is the panel's own, moved 176 left and 16 up: 200, 100, 300, 150 becomes
    // 24, 84, 124, 134.
    EXPECT_EQ(made.left, 200 - 176);
    EXPECT_EQ(made.top, 100 - 16);
    EXPECT_EQ(made.right, 300 - 176);
    EXPECT_EQ(made.bottom, 150 - 16);
    EXPECT_EQ(services.modeRequests, (std::vector<uint8_t>{5}));
    EXPECT_EQ(services.viewResets, 1);

    panels.DestroyPanel(panel);
    ASSERT_EQ(services.dirty.size(), 2u);
    const UiRect closed = services.dirty[1];
    // Closing dirties 20 more on each side than opening did, giving 4, 64, 144, 154 for the same
    // panel.
    EXPECT_EQ(closed.left, 200 - 20 - 176);
    EXPECT_EQ(closed.top, 100 - 20 - 16);
    EXPECT_EQ(closed.right, 300 + 20 - 176);
    EXPECT_EQ(closed.bottom, 150 + 20 - 16);
    EXPECT_EQ(services.borderRefreshes, 2);
    EXPECT_EQ(services.modeRequests, (std::vector<uint8_t>{5, 3}));

    // The side bar, the minimap and the pages never change the mode.
    for (int16_t type : {PANEL_SIDE_BAR, PANEL_MINIMAP, PANEL_PAGE_SELECTION, PANEL_PAGE_RITUALS})
        panels.DestroyPanel(Open(type, Named("S")));
    EXPECT_EQ(services.modeRequests.size(), 2u);
    // Any other panel asks for play when it closes, modal or not.
    panels.DestroyPanel(Open(PANEL_COMMANDS, Named("C")));
    // The commands never asked for a pause, so only a 3 is added. The request to play does not
    // depend on an earlier 5.
    EXPECT_EQ(services.modeRequests, (std::vector<uint8_t>{5, 3, 3}));
}

// A box that floats over the play (a timed hint) neither pauses the game nor
// stops the view's scroll or drag as it opens, and gives back no pause as it
// closes: a box opened meanwhile (the objectives, which close the hint) keeps
// the game paused for as long as it is open.
TEST_F(PanelFactoryTest, AFloatingBoxTakesNoPauseAndGivesNoneBack)
{
    services.gameExists = true;
    PanelSpec modal = Named("M");
    modal.modal = true;
    UiPanel* box = Open(PANEL_MESSAGE_BOX, modal);
    ASSERT_NE(box, nullptr);
    // Kept as a number to compare with, because the modal box has already reset the view when it
    // opened.
    const int resetsWithTheBox = services.viewResets;
    PanelSpec floating = Named("F");
    floating.floating = true;
    UiPanel* hint = Open(PANEL_HINT, floating);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(services.viewResets, resetsWithTheBox) << "the view's scroll and drag go on";
    EXPECT_EQ(panels.ModalCount(), 1);
    panels.DestroyPanel(hint);
    // The hint closes while the box is still open. A 3 at this point would let the game run on
    // behind the box.
    EXPECT_EQ(services.modeRequests, (std::vector<uint8_t>{5})) << "the box's pause still holds";
    panels.DestroyPanel(box);
    EXPECT_EQ(services.modeRequests, (std::vector<uint8_t>{5, 3}));
}

TEST_F(PanelFactoryTest, APlainPanelKeepsItsDefaultsAndTakesNoEvent)
{
    UiPanel* plain = panels.OpenPanel(PANEL_PLAIN);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->left, 0);
    EXPECT_EQ(plain->right, 100);
    EXPECT_EQ(plain->bottom, 65);
    EXPECT_EQ(plain->Text(), nullptr);
    const UiRect rect{10, 20, 30, 40};
    UiPanel* child = panels.OpenPanel(PANEL_PLAIN, &rect, "Hello", 0x10, 1);
    EXPECT_STREQ(child->Text(), "Hello");
    EXPECT_EQ(child->style, 0x10);
    EXPECT_EQ(child->childFlag, 1);
    EXPECT_TRUE(PanelManager::PointInPanel(child, 30, 40));
    EXPECT_TRUE(PanelManager::PointInPanel(child, 10, 20));
    // Both edges belong to the panel: x 30 and y 40 are inside, 31 and 41 are just outside.
    EXPECT_FALSE(PanelManager::PointInPanel(child, 31, 40));
    EXPECT_FALSE(PanelManager::PointInPanel(child, 30, 41));
    // Needed before the release below, as an undrawn panel would get no event and its answer would
    // go untested.
    panels.DrawAll(nullptr);
    EXPECT_TRUE(panels.OnLButtonUp(50, 50));
    EXPECT_EQ(panels.FindPanel(PANEL_PLAIN), plain);  // -1 from every handler: still open
}

TEST_F(PanelFactoryTest, LoadingProgressSetsTheBarAndIsPresentedAtOnce)
{
    // Without the screen the call must neither fail nor present anything, which also leaves the
    // count below to the table alone.
    panels.SetLoadingProgress(0.5f);  // no loading screen: nothing
    EXPECT_TRUE(services.presented.empty());

    auto* screen = dynamic_cast<LoadingScreen*>(panels.OpenPanel(PANEL_LOADING));
    ASSERT_NE(screen, nullptr);
    // Up to 50 the fraction is limited to 0 to 1 and scaled by 1024, so 0.5 gives 512, -2 gives 0
    // and 49 gives 1024. Not-a-number counts as 0. Above 50 the message changes to T243, and 50
    // itself still belongs to the first message.
    const struct {
        float fraction;
        int32_t bar;
        const char* message;
    } cases[] = {
        {0.5f, 512, "T242"}, {0.0f, 0, "T242"}, {-2.0f, 0, "T242"}, {1.0f, 1024, "T242"}, {49.0f, 1024, "T242"},
        {50.0f, 1024, "T242"}, {std::numeric_limits<float>::quiet_NaN(), 0, "T242"}, {51.0f, 1023, "T243"},
    };
    for (const auto& c : cases) {
        panels.SetLoadingProgress(c.fraction);
        EXPECT_EQ(screen->bar->fillValue, c.bar) << c.fraction;
        EXPECT_EQ(screen->message->GetText(), c.message) << c.fraction;
    }
    // One present for each row, even where neither bar nor message changed: a long load shows
    // progress only if each call draws at once.
    ASSERT_EQ(services.presented.size(), std::size(cases));
    EXPECT_EQ(services.presented[0], PANEL_LOADING);
}

TEST_F(PanelFactoryTest, TheFrontEndScreensCarryTheTraitsTheManagerActsOn)
{
    const UiRect centred{-9001, -9001, -9000, -9000};
    UiPanel* box = panels.OpenPanel(PANEL_PAUSE, &centred, "Paused");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->modal, 1);
    EXPECT_EQ(box->style & kStyleKeepFront, kStyleKeepFront);
    // Centred on a screen 640 wide: the space on the left equals the space on the right, so the
    // edges add up to 640 whatever the width of the box.
    EXPECT_EQ(box->left + box->right, 640);
    EXPECT_STREQ(box->Text(), "Paused");

    UiPanel* hint = panels.OpenPanel(PANEL_HINT);
    ASSERT_NE(dynamic_cast<HintPanel*>(hint), nullptr);
    EXPECT_EQ(hint->panelType, PANEL_CREDITS);
    EXPECT_EQ(panels.FindPanel(PANEL_HINT), nullptr);
    EXPECT_EQ(hint->floating, 1);
    // The one counted is the pause box opened above, which is still there.
    EXPECT_EQ(panels.ModalCount(), 1) << "a hint floats: it is not counted as a modal box";

    // The end-of-game screens open only over a running game.
    EXPECT_EQ(panels.OpenPanel(PANEL_WON), nullptr);
    EXPECT_EQ(panels.OpenPanel(PANEL_LOST), nullptr);
    EXPECT_EQ(panels.OpenPanel(PANEL_LOGO)->panelType, PANEL_LOGO);
    EXPECT_EQ(panels.inputBlocked, 1);
}

TEST(PanelClasses, EveryNamedPanelTypeHasItsClass)
{
    // A factory of its own, filled only by RegisterPanelClasses, so nothing registered by a
    // fixture can hide a gap.
    PanelFactory factory;
    RegisterPanelClasses(factory);
    // Gathers the missing types before comparing, so a failure names them all at once. Types
    // without a class name are skipped, as they are meant to open nothing.
    std::vector<int> missing;
    for (int16_t type = 0; type < kPanelTypeCount; ++type)
        if (GetPanelTypeRules(type).className && !factory.Find(type)) missing.push_back(type);
    EXPECT_EQ(missing, std::vector<int>{});
}

TEST_F(PanelFactoryTest, OnlyPanelAtPointBringsThePanelUnderThePointToTheFront)
{
    UiPanel* a = Open(3, Named("A"));
    UiPanel* b = Open(11, Named("B"));
    // The two overlap from x 50 to 100. At 75 the lower slot decides, and at 120 only B is left.
    a->left = 0, a->top = 0, a->right = 100, a->bottom = 100;
    b->left = 50, b->top = 0, b->right = 150, b->bottom = 100;
    EXPECT_EQ(panels.PanelUnderPoint(75, 50), a) << "the front one of two";
    EXPECT_EQ(panels.PanelUnderPoint(120, 50), b);
    EXPECT_EQ(panels.PanelUnderPoint(200, 50), nullptr);
    EXPECT_EQ(Slots(), "A B") << "asking moved nothing";
    EXPECT_EQ(panels.PanelAtPoint(120, 50), b);
    // Same point and same answer as PanelUnderPoint, but this call also moves B to slot 0, with A
    // taking the slot B left.
    EXPECT_EQ(Slots(), "B A");
}
