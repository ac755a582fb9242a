// The first Cromagnon mission's help, in the real program and window, as a
// busy player meets it: the campaign started from the menu, its briefing,
// then play, with the hints opening on their timer whatever the player is
// doing. The box lies across the foot of the world view: the camp at the
// view's middle stays in sight, and a click on its campfire selects it while
// a hint shows. A key (Tab steps the side bar to its next page) and a click
// beside the box (the side bar's first tab) still reach the game. Then the
// hut is chosen for placing and the button pressed on open grass where the
// next hint's box will show; the hint opens while it is held, and its
// release still places the hut: the build page beside the box stops naming
// the hut, and once the box is closed the site's flags stand where the
// player pressed. Last, with the hut chosen again, a press on the box's text
// is held until the text moves on to the next message: its release stays
// with the box, and the hut is still being placed.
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
#include <vector>

namespace {

// A loaded two-core machine under the sanitizers takes some twenty seconds
// to load a scenario; this only bounds a hang.
constexpr auto kDeadline = std::chrono::seconds(120);
// The hints come every half minute of play or sooner.
constexpr auto kNextHint = std::chrono::seconds(120);

// The gold of the interface art's rims, which the side bar shows in play.
constexpr uint32_t kGold = 0xF7C342;
// The flags and poles of the signposts that mark out a building site.
constexpr uint32_t kFlagRed = 0xAD0000, kPoleBrown = 0xA58239;

// The point of `area` whose surroundings (room for a hut) are grass in the
// largest share, away from `avoid`.
bool OpenGrass(const Frame& f, const Rect& area, const std::vector<Rect>& avoid, int& outX, int& outY)
{
    double best = 0;
    for (int y = area.top + 40; y + 40 <= area.bottom; y += 8)
        for (int x = area.left + 50; x + 50 <= area.right; x += 8) {
            bool near = false;
            for (const Rect& r : avoid)
                near = near || (x > r.left - 60 && x < r.right + 60 && y > r.top - 60 && y < r.bottom + 60);
            if (near) continue;
            const double share = GrassShare(f, Around(x, y, 50, 40));
            if (share > best + 0.01) best = share, outX = x, outY = y;
        }
    return best >= 0.97;
}

// The campfire's flame: its orange.
constexpr uint32_t kFlame = 0xFF5900;

// The middle of the flame's pixels in `area`; false when there are too few.
bool FlameAt(const Frame& f, const Rect& area, int& outX, int& outY)
{
    long sumX = 0, sumY = 0, count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (NearColour(f.At(x, y), kFlame, 24)) sumX += x, sumY += y, ++count;
    if (count < 12) return false;
    outX = int(sumX / count);
    outY = int(sumY / count);
    return true;
}

// The pixels of `area` that differ from `before` in the colours of a
// building's outline: fitting (green, yellow, orange) or refused (red).
void OutlinePixels(const Frame& f, const Frame& before, const Rect& area, size_t& fitting, size_t& refused)
{
    fitting = refused = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            if (f.At(x, y) == before.At(x, y)) continue;
            const Rect one{x, y, x + 1, y + 1};
            if (f.CountNear(one, 0x00FF00, 12) || f.CountNear(one, 0xFFFF00, 12) || f.CountNear(one, 0xFF8000, 12))
                ++fitting;
            else if (f.CountNear(one, 0xFF0000, 12))
                ++refused;
        }
}

// The part of `a` that is not in `b` to the left of it: the columns of `a`
// left of `b` (empty when there are none).
Rect LeftOf(const Rect& a, const Rect& b)
{
    return Rect{a.left, a.top, std::min(a.right, b.left), a.bottom};
}

class HintOverPlay : public ScreenFixture {
protected:
    // The pointer rests 12 pixels in from the window's top right corner:
    // nearer, in a window, it would scroll the view, which goes on while a
    // hint shows.
    HintOverPlay() : ScreenFixture({"hint over play", "hint_over_play", "", kDeadline, 12}) {}
};

}  // namespace

TEST_F(HintOverPlay, AClickAndKeysGivenAsAHintOpensStillReachTheGame)
{
    LayoutProbe probe(data);
    ScreenLayout layout;
    ASSERT_NO_FATAL_FAILURE(LayOutScreens(probe, layout));
    ASSERT_EQ(layout.pageTabs.size(), 4u);
    const std::optional<HintLayout> hintFound = probe.Hint();
    ASSERT_TRUE(hintFound.has_value()) << "the hint box could not be laid out with the sample art";
    const HintLayout hint = *hintFound;
    Say("the hint box at %s, its close button at %s, its text in %s; the side bar's tabs from %s to %s",
        Describe(hint.panel).c_str(), Describe(hint.close).c_str(), Describe(hint.text).c_str(),
        Describe(layout.pageTabs.front()).c_str(), Describe(layout.pageTabs.back()).c_str());

    auto inGame = [&](const Frame& f) {
        return f.CountNear(layout.sideBar, kGold, 24) >= 100 && f.NonBlackShare(layout.sideBar) > 0.8;
    };
    // The box shows: its title band and its button row, which every hint
    // draws alike, are on the screen.
    const Rect titleBand{hint.panel.left, hint.panel.top, hint.panel.right, hint.text.top};
    const Rect buttonRow{hint.panel.left, hint.close.top, hint.panel.right, hint.panel.bottom};
    auto hintShown = [&](const Frame& f) {
        return inGame(f) && DrawnShare(f, hint.drawn, titleBand) > 0.9 && DrawnShare(f, hint.drawn, buttonRow) > 0.9;
    };
    // The side bar's page, where the box leaves it uncovered.
    const Rect page{layout.sideBar.left, 160, layout.sideBar.right, layout.pageTabs[0].top};
    const Rect pageBeside = LeftOf(page, hint.panel);
    ASSERT_GT(pageBeside.Width(), 20) << "the box covers the side bar's page";

    // The campaign, as a player starts it: the Cromagnons, the intro, the
    // first mission's briefing, then play.
    ASSERT_NO_FATAL_FAILURE(ChooseCromagnonCampaign(layout, "01_menu", "02_campaign_page"));
    const Rect viewMiddle = Without(layout.view, layout.view.Height() / 4);
    const Frame play = WaitFor(
        "03_in_game", [&](const Frame& f) { return inGame(f) && GrassShare(f, viewMiddle) > 0.3; },
        std::chrono::seconds(240));
    ASSERT_FALSE(play.Empty()) << "play did not start after the briefing";

    // The box leaves the view's middle, where the camp opens, uncovered.
    const Rect campArea = Around(CentreX(layout.view), CentreY(layout.view), 110, 70);
    EXPECT_TRUE(hint.panel.top >= campArea.bottom || hint.panel.bottom <= campArea.top ||
                hint.panel.left >= campArea.right || hint.panel.right <= campArea.left)
        << "the hint box at " << Describe(hint.panel) << " covers the camp at " << Describe(campArea);

    // The first hint opens by itself.
    const Frame first = WaitFor("04_first_hint", hintShown, kNextHint);
    ASSERT_FALSE(first.Empty()) << "no hint opened in the first mission";

    // Tab, with the box open: the side bar steps to its next page.
    driver.Key("Tab");
    const Frame tabbed = WaitSettled("05_tab_with_a_hint", [&](const Frame& f) {
        return hintShown(f) && f.ChangedShare(first, pageBeside) > 0.05;
    });
    EXPECT_FALSE(tabbed.Empty()) << "Tab did not reach the game while a hint showed";
    // A click beside the box, on the first page's tab: the side bar shows
    // that page again.
    const Rect& firstTab = layout.pageTabs[0];
    ASSERT_TRUE(firstTab.top > hint.panel.bottom || firstTab.right <= hint.panel.left) << "the box covers the tab";
    ClickOn(firstTab);
    Park();
    const Frame back = WaitSettled("06_tab_clicked_with_a_hint", [&](const Frame& f) {
        return hintShown(f) && f.ChangedShare(tabbed.Empty() ? first : tabbed, pageBeside) > 0.05;
    });
    EXPECT_FALSE(back.Empty()) << "a click beside the hint did not reach the side bar";
    Say("06: the page beside the box differs from the page before Tab by %.0f %% (after Tab: %.0f %%)",
        back.Empty() ? 0.0 : back.ChangedShare(first, pageBeside) * 100,
        tabbed.Empty() ? 0.0 : tabbed.ChangedShare(first, pageBeside) * 100);
    // The campfire, at the middle of the view, clicked with the box open:
    // the selection page shows it.
    int fireX = 0, fireY = 0;
    const Frame beforeFire = driver.Grab();
    if (hintShown(beforeFire)) {
        ASSERT_TRUE(FlameAt(beforeFire, campArea, fireX, fireY)) << "no campfire in the view's middle";
        const Frame fireChosen = ClickFor("06b_campfire_clicked_with_a_hint", Around(fireX, fireY, 1, 1), [&](const Frame& f) {
            return hintShown(f) && f.ChangedShare(beforeFire, pageBeside) > 0.05;
        });
        EXPECT_FALSE(fireChosen.Empty()) << "a click on the campfire with a hint open did not select it";
        Park();
    } else {
        ADD_FAILURE() << "the first hint closed by itself before the campfire was clicked";
    }
    const Frame closed = ClickFor("07_first_hint_closed", hint.close, [&](const Frame& f) { return !hintShown(f); });
    ASSERT_FALSE(closed.Empty()) << "the hint's close button did not close it";

    // The hut chosen for placing, and a place where it fits under where the
    // next box will show; the button pressed there with no box on the
    // screen, and held until the next box shows. Each try begins with no box
    // on the screen: one that opened meanwhile is closed first.
    const Rect underBox{std::max(layout.view.left, hint.panel.left) + 8, std::max(layout.view.top, hint.panel.top) + 8,
                        std::min(layout.view.right, hint.panel.right) - 8,
                        std::min(layout.view.bottom, hint.panel.bottom) - 8};
    constexpr size_t kHutButton = 3;
    ASSERT_GT(layout.buildButtons.size(), kHutButton);
    int grassX = 0, grassY = 0;
    Rect siteArea;
    Frame beforeSite, opened;
    std::vector<Rect> tried;
    bool pressedBeforeHint = false;
    for (int attempt = 0; attempt < 10 && !pressedBeforeHint; ++attempt) {
        const std::string n = std::to_string(attempt);
        if (hintShown(driver.Grab())) {
            const Frame gone = ClickFor("08_hint_closed_" + n, hint.close, [&](const Frame& f) { return !hintShown(f); });
            ASSERT_FALSE(gone.Empty());
        }
        ClickOn(layout.pageTabs[1]);
        ClickOn(layout.buildButtons[kHutButton]);
        Park();
        const Frame calm = WaitSettled("09_hut_chosen_" + n, inGame);
        ASSERT_FALSE(calm.Empty());
        if (hintShown(calm)) continue;
        ASSERT_TRUE(OpenGrass(calm, underBox, tried, grassX, grassY)) << "no open grass left to try under the box";
        tried.push_back(Around(grassX, grassY, 30, 30));
        siteArea = Around(grassX, grassY, 40, 40);
        beforeSite = calm;
        // The outline on the grass: green, yellow or orange where the hut
        // fits, red where it does not (too near a building).
        PointAt(grassX, grassY);
        size_t fitting = 0, refused = 0;
        const Frame outlined = WaitFor("10_hut_outline_" + n, [&](const Frame& f) {
            if (hintShown(f)) return true;
            OutlinePixels(f, beforeSite, siteArea, fitting, refused);
            return fitting + refused >= 24;
        });
        ASSERT_FALSE(outlined.Empty());
        if (hintShown(outlined)) continue;
        Say("10_hut_outline_%d at %d,%d: %zu fitting and %zu refused pixels", attempt, grassX, grassY, fitting, refused);
        if (fitting <= refused || hintShown(driver.Grab())) continue;
        driver.Press();
        opened = WaitFor("11_hint_opens_while_pressed_" + n, hintShown, kNextHint);
        driver.Release();
        ASSERT_FALSE(opened.Empty()) << "no hint opened while the button was held";
        pressedBeforeHint = true;
    }
    ASSERT_TRUE(pressedBeforeHint) << "no try found a place for the hut with no hint open";
    ASSERT_TRUE(hint.panel.Contains(grassX, grassY)) << "the button was not pressed where the box shows";
    Park();

    // With the box still open, the build page beside it no longer names the
    // hut: placing is over, the hut placed.
    const Frame placed = WaitSettled("12_hut_placed_under_the_hint", [&](const Frame& f) {
        return hintShown(f) && f.ChangedShare(opened, pageBeside) > 0.01;
    });
    EXPECT_FALSE(placed.Empty()) << "the release made as the hint opened did not place the hut";

    // The box closed, the site stands where the button was pressed: the
    // red flags on their poles that mark it out. A hint that opens
    // meanwhile over it is closed first.
    const auto marks = [](const Frame& f, const Rect& area) {
        return std::min(CountWhere(f, area, [](uint32_t p) { return NearColour(p, kFlagRed, 16); }),
                        CountWhere(f, area, [](uint32_t p) { return NearColour(p, kPoleBrown, 16); }));
    };
    const size_t marksBefore = marks(beforeSite, siteArea);
    Frame site;
    for (int k = 0; k < 3 && site.Empty(); ++k) {
        const Frame gone = ClickFor("13_hint_closed_" + std::to_string(k), hint.close,
                                    [&](const Frame& f) { return !hintShown(f); });
        ASSERT_FALSE(gone.Empty());
        const Frame shown = WaitSettled(
            "14_site_" + std::to_string(k),
            [&](const Frame& f) { return hintShown(f) || marks(f, siteArea) >= marksBefore + 40; },
            std::chrono::seconds(30));
        if (!shown.Empty() && !hintShown(shown)) site = shown;
    }
    EXPECT_FALSE(site.Empty()) << "no site where the hut was placed as the hint opened";
    if (!site.Empty()) {
        SavePart(site, siteArea, "picture_site");
        Say("14_site: %zu flag and pole pixels in %s, %zu before", marks(site, siteArea), Describe(siteArea).c_str(),
            marksBefore);
    }

    // The next hint: the box is brought into sight by unticking and ticking
    // its "Keep showing hints" again (each click changes the tick), then
    // the hut is chosen for placing, and the button pressed on the box's
    // text, over open grass, away from the site above.
    const Frame nextHint = WaitFor("15_next_hint", hintShown, kNextHint);
    ASSERT_FALSE(nextHint.Empty()) << "no hint opened after the hut was placed";
    // The tick is gold in the box's square, at the left of its rectangle.
    const Rect square{hint.tickBox.left, hint.tickBox.top, hint.tickBox.left + 24, hint.tickBox.bottom};
    const auto tickShown = [&](const Frame& f) { return f.CountNear(square, kGold, 24) >= 12; };
    ASSERT_TRUE(tickShown(nextHint)) << "the box showed no tick";
    const Frame unticked = ClickFor("16_unticked", hint.tickBox, [&](const Frame& f) {
        return hintShown(f) && !tickShown(f);
    });
    ASSERT_FALSE(unticked.Empty()) << "the tick box did not take a click";
    const Frame ticked = ClickFor("17_ticked_again", hint.tickBox, [&](const Frame& f) {
        return hintShown(f) && tickShown(f);
    });
    ASSERT_FALSE(ticked.Empty()) << "the tick box did not take a second click";
    ClickOn(layout.pageTabs[1]);
    ClickOn(layout.buildButtons[kHutButton]);
    int holdX = -1, holdY = CentreY(hint.text);
    for (int x = hint.text.left + 40; x + 40 <= hint.text.right && holdX < 0; x += 8)
        if (!siteArea.Contains(x, holdY) && std::abs(x - grassX) > 70 && GrassShare(play, Around(x, holdY, 35, 25)) > 0.95)
            holdX = x;
    ASSERT_GE(holdX, 0) << "no open grass under the box's text";
    PointAt(holdX, holdY);
    const Frame beforeHold = WaitSettled("18_hut_chosen_pointer_on_the_text", hintShown);
    ASSERT_FALSE(beforeHold.Empty()) << "the hint closed before the press";
    driver.Press();
    const Frame movedOn = WaitFor("19_text_moved_on_while_held", [&](const Frame& f) {
        return hintShown(f) && f.ChangedShare(beforeHold, hint.text) > 0.04;
    }, kNextHint);
    driver.Release();
    ASSERT_FALSE(movedOn.Empty()) << "the hint's text did not move on while the button was held";
    // The release stayed with the box: the box shows the new text, and the
    // hut is still being placed, its outline following the pointer over the
    // open grass above the box.
    const Frame released = WaitSettled("20_released_on_the_box", [&](const Frame&) { return true; });
    EXPECT_TRUE(!released.Empty() && hintShown(released)) << "the release on the box closed it";
    const Rect above{layout.view.left + 60, layout.view.top + 40, layout.view.right - 60, hint.panel.top - 30};
    // Fitting or refused, the outline shows wherever the pointer stands.
    int openX = above.left + 20, openY = above.bottom - 20;
    OpenGrass(play, above, {}, openX, openY);
    const Rect outlineArea = Around(openX, openY, 40, 40);
    const Frame beforeOutline = driver.Grab();
    PointAt(openX, openY);
    size_t fitting = 0, refused = 0;
    const Frame stillPlacing = WaitFor("21_still_placing_the_hut", [&](const Frame& f) {
        OutlinePixels(f, beforeOutline, outlineArea, fitting, refused);
        return fitting + refused >= 24;
    }, std::chrono::seconds(20), false);
    EXPECT_FALSE(stillPlacing.Empty()) << "the press held on the box across its new text landed on the world";

    const auto took = game.EndWith(SIGTERM, std::chrono::seconds(10));
    EXPECT_TRUE(took.has_value()) << "SIGTERM did not end the program";
}
