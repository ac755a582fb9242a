// The arrow keys after a click on the side bar, in the real program and
// window: the first Cromagnon mission from the scenario chooser, then a
// click on the build page's tab and, with the pointer resting over the
// world view, an arrow key held: the view scrolls while it is held and
// stops when it is let go. The same after a building was chosen on the
// build page for placing (the keys take the view to a place for it).
//
// Every wait takes pictures until the screen shows what it waits for, up to
// a deadline that only bounds a hang; nothing sleeps.
#include "screen/screen_fixture.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <string>

namespace {

// Loading a scenario under the sanitizers on a busy machine takes some
// twenty seconds; this only bounds a hang.
constexpr auto kDeadline = std::chrono::seconds(90);

// The brown of the front end's window panels.
constexpr uint32_t kMenuBrown = 0x734929;

class SideBarKeys : public ScreenFixture {
protected:
    SideBarKeys() : ScreenFixture({"side bar keys", "side_bar_keys", "", kDeadline, 6}) {}

    // Holds the arrow `key` with the pointer resting in the middle of the
    // view until the view's picture has moved (saved as `name`), then lets
    // it go and waits for the view to stand still. True when it moved.
    bool ArrowScrolls(const std::string& name, const std::string& key, const Rect& view)
    {
        PointAt(CentreX(view), CentreY(view));
        const Rect inner = Without(view, 40);
        const Frame before = WaitSettled(name + "_before", [](const Frame&) { return true; });
        if (before.Empty()) return false;
        driver.KeyDown(key);
        const Frame moved = WaitFor(
            name, [&](const Frame& f) { return f.ChangedShare(before, inner, 24) > 0.3; }, kDeadline, false);
        driver.KeyUp(key);
        if (moved.Empty()) return false;
        Say("%s: %.1f %% of the view changed while %s was held", name.c_str(),
            moved.ChangedShare(before, inner, 24) * 100, key.c_str());
        // Let go, the view comes to rest: two pictures in a row agree.
        const Frame still = WaitSettled(name + "_still", [](const Frame&) { return true; });
        EXPECT_FALSE(still.Empty()) << "the view went on scrolling after " << key << " was let go";
        return true;
    }
};

}  // namespace

TEST_F(SideBarKeys, ArrowKeysScrollTheViewAfterAClickOnTheSideBar)
{
    LayoutProbe probe(data);
    ASSERT_TRUE(probe.Ready());
    const std::optional<ScreenLayout> found = probe.Screens();
    ASSERT_TRUE(found.has_value()) << "the panels could not be laid out with the sample art";
    const ScreenLayout& layout = *found;
    ASSERT_EQ(layout.pageTabs.size(), 4u);
    // A row names the tribe (by its text's number where the probe has no
    // texts), the mission's number and its name; the Cromagnons' missions
    // come first, so the first row of the first mission's name is theirs.
    std::optional<ChooserLayout> chooser = probe.Chooser(false, "1: First Fire");
    ASSERT_TRUE(chooser.has_value());
    ASSERT_GT(chooser->row.Height(), 0) << "no visible row of the chooser shows the first Cromagnon mission";

    StartGame();
    const Rect& window = layout.menuWindow;
    const Frame menu = EscapeToMenu("01_menu", [&](const Frame& f) {
        return f.CountNear(window, kMenuBrown, 12) * 10 > size_t(window.Width() * window.Height()) * 3;
    });
    ASSERT_FALSE(menu.Empty());
    ClickOn(layout.menuLoadPage);
    Park();
    const Frame loadPage =
        WaitSettled("02_load_page", [&](const Frame& f) { return f.ChangedShare(menu, layout.menuScenarios) > 0.3; });
    ASSERT_FALSE(loadPage.Empty());
    ClickOn(layout.menuScenarios);
    Park();
    const Frame chooserShown = WaitSettled("03_chooser", [&](const Frame& f) {
        return f.ChangedShare(loadPage, Without(chooser->panel, 8)) > 0.5;
    });
    ASSERT_FALSE(chooserShown.Empty());
    ClickOn(chooser->row);
    Park();
    const Frame rowChosen = WaitSettled(
        "03_row_chosen", [&](const Frame& f) { return f.ChangedShare(chooserShown, chooser->row) > 0.05; });
    ASSERT_FALSE(rowChosen.Empty());
    ClickOn(chooser->ok);
    const Rect view = layout.view;
    PointAt(CentreX(view), CentreY(view));
    const Rect viewMiddle = Without(view, view.Height() / 4);
    const Frame inGame = WaitSettled("04_in_game", [&](const Frame& f) {
        return f.ChangedShare(rowChosen, layout.sideBar) > 0.5 && f.NonBlackShare(layout.sideBar) > 0.8 &&
               f.NonBlackShare(viewMiddle) > 0.5;
    });
    ASSERT_FALSE(inGame.Empty());

    // A click on the build page's tab, then Right held over the view.
    const Rect page{layout.sideBar.left, 160, layout.sideBar.right, layout.pageTabs[0].top};
    ClickOn(layout.pageTabs[1]);
    const Frame buildPage =
        WaitSettled("05_build_page", [&](const Frame& f) { return f.ChangedShare(inGame, page) > 0.2; });
    ASSERT_FALSE(buildPage.Empty());
    EXPECT_TRUE(ArrowScrolls("06_right_after_tab", "Right", view))
        << "Right held over the view did not scroll it after a click on the side bar's tab";

    // A building chosen for placing on the build page, then Up held.
    ASSERT_GE(layout.buildButtons.size(), 2u);
    ClickOn(layout.buildButtons[1]);
    EXPECT_TRUE(ArrowScrolls("07_up_while_placing", "Up", view))
        << "Up held over the view did not scroll it after a building was chosen on the build page";

    const auto took = game.EndWith(SIGTERM, std::chrono::seconds(10));
    EXPECT_TRUE(took.has_value()) << "SIGTERM did not end the program";
}
