// The arrow keys after a click on the side bar, in the real program and
// window: the first Cromagnon mission from the scenario chooser, then a
// click on the build page's tab and, with the pointer resting over the
// world view, an arrow key held: the view scrolls while it is held and
// stops when it is let go. The same after a building was chosen on the
// build page for placing.
//
// A scroll is judged by the minimap's frame of the view, which moves
// whatever ground the view shows (unexplored ground is as black before a
// scroll as after it). A key is let go as soon as a picture shows the frame
// moved, so how far the view runs depends on how fast pictures come; a
// click on the minimap brings it back before the next key is tried.
//
// Every wait takes pictures until the screen shows what it waits for, up to
// a deadline that only bounds a hang; nothing sleeps.
#include "screen/screen_fixture.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

namespace {

// Loading a scenario under the sanitizers on a busy machine takes some
// twenty seconds; this only bounds a hang.
constexpr auto kDeadline = std::chrono::seconds(90);

// The brown of the front end's window panels.
constexpr uint32_t kMenuBrown = 0x734929;

// The minimap draws its frame of the view in pure white, which no ground
// or owner colour of the minimap comes near.
bool FrameWhite(uint32_t p) { return (p >> 16 & 0xFF) >= 0xF0 && (p >> 8 & 0xFF) >= 0xF0 && (p & 0xFF) >= 0xF0; }

// The box of the minimap's frame of the view in `f`; empty (no width) when
// the minimap shows none.
Rect ViewFrame(const Frame& f, const Rect& minimap)
{
    Rect r{minimap.right, minimap.bottom, minimap.left, minimap.top};
    for (int y = minimap.top; y < minimap.bottom; ++y)
        for (int x = minimap.left; x < minimap.right; ++x)
            if (FrameWhite(f.At(x, y)))
                r = Rect{std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1), std::max(r.bottom, y + 1)};
    return r.Width() > 0 ? r : Rect{};
}

class SideBarKeys : public ScreenFixture {
protected:
    SideBarKeys() : ScreenFixture({"side bar keys", "side_bar_keys", "", kDeadline, 6}) {}

    // Holds the arrow `key` with the pointer resting in the middle of the
    // view until a picture (saved as `name`) shows the minimap's frame of
    // the view moved a step towards `dx`, `dy` (each -1, 0 or 1), then lets
    // it go and waits for the view to stand still. True when it moved.
    // `start`, when given, receives the frame's box before the key.
    bool ArrowScrolls(const std::string& name, const std::string& key, int dx, int dy, const Rect& view,
                      const Rect& minimap, Rect* start = nullptr)
    {
        PointAt(CentreX(view), CentreY(view));
        Rect from;
        const Frame before = WaitSettled(name + "_before", [&](const Frame& f) {
            from = ViewFrame(f, minimap);
            return from.Width() > 4;
        });
        if (before.Empty()) return false;
        if (start) *start = from;
        const auto movedOn = [&](const Rect& to) {
            return to.Width() > 4 && (dx == 0 || (to.left - from.left) * dx > 0) &&
                   (dy == 0 || (to.top - from.top) * dy > 0);
        };
        Rect to;
        driver.KeyDown(key);
        const Frame moved = WaitFor(
            name,
            [&](const Frame& f) {
                to = ViewFrame(f, minimap);
                return movedOn(to);
            },
            kDeadline, false);
        driver.KeyUp(key);
        if (moved.Empty()) {
            Say("%s: the minimap's frame of the view stayed at %s while %s was held", name.c_str(),
                Describe(from).c_str(), key.c_str());
            return false;
        }
        Say("%s: the minimap's frame of the view went from %s to %s while %s was held", name.c_str(),
            Describe(from).c_str(), Describe(to).c_str(), key.c_str());
        // Let go, the view comes to rest: two pictures in a row agree.
        const Frame still = WaitSettled(name + "_still", [](const Frame&) { return true; });
        EXPECT_FALSE(still.Empty()) << "the view went on scrolling after " << key << " was let go";
        return true;
    }

    // A click on the minimap where `box` stood brings the view back there;
    // true once the minimap frames it there again and the screen is still.
    bool BringViewBack(const std::string& name, const Rect& box, const Rect& view, const Rect& minimap)
    {
        ClickAt(CentreX(box), CentreY(box));
        PointAt(CentreX(view), CentreY(view));
        const Frame back = WaitSettled(name, [&](const Frame& f) {
            const Rect now = ViewFrame(f, minimap);
            return now.Width() > 4 && std::abs(CentreX(now) - CentreX(box)) <= 2 &&
                   std::abs(CentreY(now) - CentreY(box)) <= 2;
        });
        return !back.Empty();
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
    Rect opened;
    EXPECT_TRUE(ArrowScrolls("06_right_after_tab", "Right", 1, 0, view, layout.minimap, &opened))
        << "Right held over the view did not scroll it after a click on the side bar's tab";
    ASSERT_GT(opened.Width(), 4) << "the minimap shows no frame of the view";
    ASSERT_TRUE(BringViewBack("07_view_back", opened, view, layout.minimap))
        << "a click on the minimap did not bring the view back to where it opened";

    // A building chosen for placing on the build page, then Up held.
    ASSERT_GE(layout.buildButtons.size(), 2u);
    ClickOn(layout.buildButtons[1]);
    EXPECT_TRUE(ArrowScrolls("08_up_while_placing", "Up", 0, -1, view, layout.minimap))
        << "Up held over the view did not scroll it after a building was chosen on the build page";

    const auto took = game.EndWith(SIGTERM, std::chrono::seconds(10));
    EXPECT_TRUE(took.has_value()) << "SIGTERM did not end the program";
}
