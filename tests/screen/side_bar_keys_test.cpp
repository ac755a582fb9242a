// The arrow keys after a click on the side bar, in the real program and
// window: the first Cromagnon mission from the scenario chooser, then a
// click on the build page's tab and, with the pointer resting over the
// world view, an arrow key held: the view scrolls while it is held and
// stops when it is let go. The same after a building was chosen on the
// build page for placing.
//
// The mission's first picture of play shows its camp, not the map's black
// corner. The same game also shows a single tap of an arrow key moving the
// view a step, and the console's statistics overlay ("percent") drawn over the
// view alone: switched on it blacks out nothing of the minimap, the tribe
// list's column or the view; switched off after the view scrolled under it,
// nothing of its text is left behind.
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
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Loading a scenario under the sanitizers on a busy machine takes some
// twenty seconds; this only bounds a hang.
constexpr auto kDeadline = std::chrono::seconds(90);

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

// What `f` shows of the view, in words for a message: how much of the
// view's middle is drawn (not black) and where the minimap frames the view.
// A view at the map's unexplored corner is black, and no key can show it
// moving there.
std::string ViewSeen(const Frame& f, const Rect& view, const Rect& minimap)
{
    char text[200];
    const Rect frame = ViewFrame(f, minimap);
    std::snprintf(text, sizeof text, "%.0f %% of the view's middle drawn, the minimap's frame of the view %s",
                  f.NonBlackShare(Without(view, view.Height() / 4)) * 100,
                  frame.Width() > 0 ? ("at " + Describe(frame)).c_str() : "not shown");
    return text;
}

// The statistics overlay's text: pure red, which the ground and the trees
// never are (a tribe's red things may be: they are counted against a
// picture taken before).
bool OverlayRed(uint32_t p) { return p == 0xFF0000; }

// The pixels of `area` that `now` shows in the overlay's red and `before`
// did not.
size_t NewRed(const Frame& now, const Frame& before, const Rect& area)
{
    size_t n = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (OverlayRed(now.At(x, y)) && !OverlayRed(before.At(x, y))) ++n;
    return n;
}

// The share of the pixels of `area` that were drawn in `before` (not black)
// and are black in `now`.
double BlackenedShare(const Frame& now, const Frame& before, const Rect& area)
{
    const auto black = [](uint32_t p) { return (p >> 16 & 0xFF) < 12 && (p >> 8 & 0xFF) < 12 && (p & 0xFF) < 12; };
    size_t drawn = 0, blackened = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            if (black(before.At(x, y))) continue;
            ++drawn;
            if (black(now.At(x, y))) ++blackened;
        }
    return drawn ? double(blackened) / double(drawn) : 0.0;
}

// How far the picture in `area` moved left from `before` to `now`, in
// pixels (0..maxShift): the shift under which most of its pixels match. -1
// when no shift matches four in five of them (the view changed otherwise).
int LeftShift(const Frame& now, const Frame& before, const Rect& area, int maxShift)
{
    int best = -1;
    size_t bestMatches = 0, total = 0;
    for (int shift = 0; shift <= maxShift; ++shift) {
        size_t matches = 0;
        total = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x + shift < area.right; ++x, ++total)
                if (NearColour(now.At(x, y), before.At(x + shift, y), 8)) ++matches;
        if (matches * 5 >= total * 4 && matches > bestMatches) best = shift, bestMatches = matches;
    }
    return best;
}

class SideBarKeys : public ScreenFixture {
protected:
    SideBarKeys() : ScreenFixture({"side bar keys", "side_bar_keys", "", kDeadline, 6}) {}

    // Holds the arrow `key` with the pointer resting in the middle of the
    // view until a picture (saved as `name`) shows the minimap's frame of
    // the view moved a step towards `dx`, `dy` (each -1, 0 or 1), then lets
    // it go and waits for the view to stand still. True when it moved;
    // otherwise a failure that says `fault` and what the pictures showed.
    // `start`, when given, receives the frame's box before the key.
    bool ArrowScrolls(const std::string& name, const std::string& key, int dx, int dy, const Rect& view,
                      const Rect& minimap, const std::string& fault, Rect* start = nullptr)
    {
        PointAt(CentreX(view), CentreY(view));
        Rect from;
        const Frame before = WaitSettled(name + "_before", [&](const Frame& f) {
            from = ViewFrame(f, minimap);
            return from.Width() > 4;
        });
        if (before.Empty()) {
            ADD_FAILURE() << fault << ": the minimap showed no frame of the view before " << key << " was held";
            return false;
        }
        if (start) *start = from;
        // Over a view that shows no ground a key has nothing to show moving:
        // that is what went wrong, not the key.
        if (GrassShare(before, Without(view, view.Height() / 4)) <= 0.3) {
            ADD_FAILURE() << fault << ": before " << key << " was held the view showed no ground ("
                          << ViewSeen(before, view, minimap) << ")";
            return false;
        }
        const auto movedOn = [&](const Rect& to) {
            return to.Width() > 4 && (dx == 0 || (to.left - from.left) * dx > 0) &&
                   (dy == 0 || (to.top - from.top) * dy > 0);
        };
        Rect to;
        Frame last;
        driver.KeyDown(key);
        const Frame moved = WaitFor(
            name,
            [&](const Frame& f) {
                last = f;
                to = ViewFrame(f, minimap);
                return movedOn(to);
            },
            kDeadline, false);
        driver.KeyUp(key);
        if (moved.Empty()) {
            const std::string seen = last.Empty() ? "no picture" : ViewSeen(last, view, minimap);
            Say("%s: the minimap's frame of the view stayed at %s while %s was held; the last picture: %s",
                name.c_str(), Describe(from).c_str(), key.c_str(), seen.c_str());
            ADD_FAILURE() << fault << ": the minimap's frame of the view stayed at " << Describe(from) << " while "
                          << key << " was held (the last picture: " << seen << ")";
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
        Frame last;
        const Frame back = WaitSettled(name, [&](const Frame& f) {
            last = f;
            const Rect now = ViewFrame(f, minimap);
            return now.Width() > 4 && std::abs(CentreX(now) - CentreX(box)) <= 2 &&
                   std::abs(CentreY(now) - CentreY(box)) <= 2;
        });
        if (back.Empty())
            Say("%s: wanted the minimap's frame of the view at %s; the last picture: %s", name.c_str(),
                Describe(box).c_str(), last.Empty() ? "none" : ViewSeen(last, view, minimap).c_str());
        return !back.Empty();
    }
};

}  // namespace

TEST_F(SideBarKeys, ArrowKeysScrollTheViewAfterAClickOnTheSideBar)
{
    LayoutProbe probe(data);
    ScreenLayout layout;
    ASSERT_NO_FATAL_FAILURE(LayOutScreens(probe, layout));
    ASSERT_EQ(layout.pageTabs.size(), 4u);
    // A row names the tribe (by its text's number where the probe has no
    // texts), the mission's number and its name; the Cromagnons' missions
    // come first, so the first row of the first mission's name is theirs.
    std::optional<ChooserLayout> chooser = probe.Chooser(false, "1: First Fire");
    ASSERT_TRUE(chooser.has_value());
    ASSERT_GT(chooser->row.Height(), 0) << "no visible row of the chooser shows the first Cromagnon mission";
    const std::optional<std::vector<PointerPixel>> normalPointer = probe.NormalPointer();
    ASSERT_TRUE(normalPointer.has_value()) << "the pointer's picture could not be drawn with the sample art";

    StartGame();
    const Frame menu = EscapeToMenu("01_menu", [&](const Frame& f) { return MainMenuShown(f, layout); });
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
    const Rect viewMiddle = Without(view, view.Height() / 4);
    // The pointer rests on the side bar's rim below the minimap, where play
    // shows it in its plain shape.
    const int restX = layout.sideBar.left + 6, restY = layout.minimap.bottom + 4;
    PointAt(restX, restY);
    // The first picture of play (the side bar as play draws it, which the
    // loading screen is not) shows the camp: the view stands on the world's
    // ground, not at the map's black corner.
    const Frame opened = WaitFor("04_play_opens", [&](const Frame& f) { return SideBarInPlay(f, layout); });
    ASSERT_FALSE(opened.Empty()) << "play did not open";
    Say("04_play_opens: %s", ViewSeen(opened, view, layout.minimap).c_str());
    EXPECT_GT(GrassShare(opened, viewMiddle), 0.3)
        << "the first picture of play shows no ground in the view (" << ViewSeen(opened, view, layout.minimap)
        << "): the view was not on the camp";
    // In game: the world shown, and the pointer drawn, which the game does
    // once it has put the view on the camp at its own start of play (until
    // then a key's scroll could be undone under the test).
    const Frame inGame = WaitSettled("04_in_game", [&](const Frame& f) {
        return WorldInPlay(f, layout) && PointerAt(f, *normalPointer, restX, restY);
    });
    ASSERT_FALSE(inGame.Empty()) << "the game's world with its pointer did not show";
    PointAt(CentreX(view), CentreY(view));

    // A click on the build page's tab, then Right held over the view.
    const Rect page{layout.sideBar.left, 160, layout.sideBar.right, layout.pageTabs[0].top};
    ClickOn(layout.pageTabs[1]);
    const Frame buildPage =
        WaitSettled("05_build_page", [&](const Frame& f) { return f.ChangedShare(inGame, page) > 0.2; });
    ASSERT_FALSE(buildPage.Empty());
    Rect start;
    ArrowScrolls("06_right_after_tab", "Right", 1, 0, view, layout.minimap,
                 "Right held over the view did not scroll it after a click on the side bar's tab", &start);
    ASSERT_GT(start.Width(), 4) << "the minimap shows no frame of the view";
    ASSERT_TRUE(BringViewBack("07_view_back", start, view, layout.minimap))
        << "a click on the minimap did not bring the view back to where it opened";

    // A tap of Right (pressed and let go at once, before a frame could step
    // the view) moves the view at least a step: the ground in the view's
    // middle is drawn further left.
    PointAt(view.left + 30, view.bottom - 30);
    const Frame beforeTap = WaitSettled("09_tap_before", [](const Frame&) { return true; });
    ASSERT_FALSE(beforeTap.Empty());
    // Only ground can be seen to move: over a black view every shift matches.
    ASSERT_GT(GrassShare(beforeTap, viewMiddle), 0.3)
        << "before the tap of Right the view showed no ground (" << ViewSeen(beforeTap, view, layout.minimap) << ")";
    int tapShift = -1;
    Frame lastAfterTap;
    driver.Key("Right");
    const Frame tapped = WaitFor(
        "09_tap_right",
        [&](const Frame& f) {
            lastAfterTap = f;
            tapShift = LeftShift(f, beforeTap, viewMiddle, 60);
            return tapShift > 0;
        },
        std::chrono::seconds(30), false);
    // A shift of -1: no shift of the picture before matches the one after,
    // the view changed otherwise; 0: the ground stood still.
    const std::string tapSeen = tapShift > 0    ? "moved " + std::to_string(tapShift) + " pixels left"
                                : tapShift == 0 ? "stood still"
                                                : "changed but not by a move left of up to 60 pixels";
    Say("09_tap_right: after a tap of Right the view's ground %s (%s)", tapSeen.c_str(),
        lastAfterTap.Empty() ? "no picture" : ViewSeen(lastAfterTap, view, layout.minimap).c_str());
    EXPECT_FALSE(tapped.Empty()) << "a tap of Right did not move the view: its ground " << tapSeen;

    // The console's percent over ground: the view placed so that the camp's
    // explored ground lies under the statistics' rectangle.
    const std::optional<ScenarioPlaces> mission = probe.Scenario("cromag01.scn");
    ASSERT_TRUE(mission.has_value());
    const std::string placeView =
        "view " + std::to_string(mission->camp.col - 10) + " " + std::to_string(mission->camp.row - 12);
    Console(placeView);
    const Rect statistics{180, 30, view.right, 90};
    const Rect viewBand{view.left, statistics.top, view.right, statistics.bottom};
    const Rect sideBarBand{0, 20, layout.sideBar.right, 90};
    const Rect tribeColumnBand{view.right, 20, 640, 90};
    // Typed keys are handled slowly on a busy machine: a picture with the
    // console's box still open over the foot of the screen is no placed view.
    const Rect sideBarFoot{layout.sideBar.left, 330, layout.sideBar.right, 470};
    const auto consoleShut = [&](const Frame& f) { return f.NonBlackShare(sideBarFoot) > 0.5; };
    const Frame ground = WaitSettled("10_view_placed", [&](const Frame& f) {
        return consoleShut(f) && f.ChangedShare(tapped.Empty() ? beforeTap : tapped, view) > 0.3;
    });
    ASSERT_FALSE(ground.Empty()) << "the console's view did not move the view";
    Console("percent");
    const Frame shown = WaitFor("11_percent_on", [&](const Frame& f) { return NewRed(f, ground, statistics) > 300; });
    ASSERT_FALSE(shown.Empty()) << "percent showed no statistics over the view";
    // Some frames later (the figures change every tenth frame): the text is
    // over the view, and nothing around it went black.
    const Frame later = WaitFor("11_percent_later", [&](const Frame& f) {
        return NewRed(f, ground, statistics) > 300 && f.ChangedShare(shown, statistics) > 0.002;
    });
    ASSERT_FALSE(later.Empty());
    const double sideBarChanged = later.ChangedShare(ground, sideBarBand);
    const double columnChanged = later.ChangedShare(ground, tribeColumnBand);
    const double viewBlackened = BlackenedShare(later, ground, viewBand);
    Say("11_percent_later: %.3f of the side bar's band %s and %.3f of the tribe list's column %s changed; %.3f of "
        "the view's band %s went black",
        sideBarChanged, Describe(sideBarBand).c_str(), columnChanged, Describe(tribeColumnBand).c_str(),
        viewBlackened, Describe(viewBand).c_str());
    EXPECT_LT(sideBarChanged, 0.05) << "the statistics overlay drew over the minimap's side of the screen";
    EXPECT_LT(columnChanged, 0.05) << "the statistics overlay drew over the tribe list's column";
    EXPECT_LT(viewBlackened, 0.02) << "the statistics overlay blacked out a strip of the view";

    // The view scrolls under the overlay and comes back; standing still
    // there, the overlay is switched off: none of its text is left on the
    // view. (Switched off with the view still, nothing but the overlay's own
    // clean-up takes its text off: a jump of the view would draw it all
    // anew.)
    // Held until the view's middle shows other ground; the most of it that
    // any picture changed tells how far a view that did not scroll got.
    const auto scrollUnder = [&](const std::string& name, const std::string& key, const Frame& from) {
        double most = 0;
        driver.KeyDown(key);
        const Frame scrolled = WaitFor(
            name,
            [&](const Frame& f) {
                most = std::max(most, f.ChangedShare(from, viewMiddle));
                return most > 0.3;
            },
            kDeadline, false);
        driver.KeyUp(key);
        char changed[16];
        std::snprintf(changed, sizeof changed, "%.1f", most * 100);
        EXPECT_FALSE(scrolled.Empty()) << key << " held did not scroll the view under the overlay: at most "
                                       << changed << " % of the view's middle changed";
        return scrolled.Empty() ? from : scrolled;
    };
    const Frame scrolledRight = scrollUnder("12_scrolled_right", "Right", later);
    scrollUnder("12_scrolled_down", "Down", scrolledRight);
    Console(placeView);
    const Frame back = WaitSettled("13_back_under_percent", [&](const Frame& f) {
        return consoleShut(f) && f.ChangedShare(ground, view) < 0.2;
    });
    ASSERT_FALSE(back.Empty()) << "the view did not come back to where the overlay was switched on";
    Console("percent");
    const Rect viewTop{view.left, view.top, view.right, view.top + 160};
    size_t leftRed = 0;
    const Frame off = WaitFor(
        "13_percent_off",
        [&](const Frame& f) {
            leftRed = NewRed(f, ground, viewTop);
            return leftRed < 40;
        },
        std::chrono::seconds(30), false);
    Say("13_percent_off: %zu pixels of the overlay's red in the view's top", leftRed);
    EXPECT_FALSE(off.Empty()) << "the statistics overlay's text stayed on the view after it was switched off";
    ASSERT_TRUE(BringViewBack("14_view_back", start, view, layout.minimap));

    // A building chosen for placing on the build page, then Up held.
    ASSERT_GE(layout.buildButtons.size(), 2u);
    ClickOn(layout.buildButtons[1]);
    ArrowScrolls("08_up_while_placing", "Up", 0, -1, view, layout.minimap,
                 "Up held over the view did not scroll it after a building was chosen on the build page");

    const auto took = game.EndWith(SIGTERM, std::chrono::seconds(10));
    EXPECT_TRUE(took.has_value()) << "SIGTERM did not end the program";
}
