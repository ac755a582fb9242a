// A building chosen for placing, in the real program and window, with the
// pointer over ground not yet explored (black): the placement outline shows
// there, all of it red, as a click there is refused. No hex shows green,
// yellow or orange over the black.
//
// Every wait takes pictures until the screen shows what it waits for, up to
// a deadline that only bounds a hang; nothing sleeps.
#include "screen/screen_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

constexpr auto kDeadline = std::chrono::seconds(90);
constexpr auto kOutlineShown = std::chrono::seconds(20);
// The outline's pens: red where the building is refused; green, yellow and
// orange where it fits.
constexpr uint32_t kRefusedRed = 0xFF0000;
constexpr uint32_t kFitting[3] = {0x00FF00, 0xFFFF00, 0xFF8000};

class PlacementOutline : public ScreenFixture {
protected:
    PlacementOutline() : ScreenFixture({"placement outline", "placement_outline", "", kDeadline, 6}) {}
};

}  // namespace

TEST_F(PlacementOutline, OverGroundNotYetExploredTheOutlineIsRed)
{
    LayoutProbe probe(data);
    ScreenLayout layout;
    ASSERT_NO_FATAL_FAILURE(LayOutScreens(probe, layout));
    const Frame loaded = StartWithScenario("great_plains.scn", layout);
    ASSERT_FALSE(loaded.Empty());

    // The first place in the view, from the top, with nothing but black
    // around it: the unexplored land beyond the camp.
    const Rect& view = layout.view;
    int blackX = -1, blackY = -1;
    for (int y = view.top + 20; y < view.bottom - 20 && blackX < 0; y += 4)
        for (int x = view.left + 30; x < view.right - 30 && blackX < 0; x += 4)
            if (loaded.NonBlackShare(Around(x, y, 30, 20)) == 0) blackX = x, blackY = y;
    ASSERT_GE(blackX, 0) << "no unexplored ground in the first view";
    Say("unexplored ground about %d,%d", blackX, blackY);

    ClickOn(layout.buildTab);
    const Frame page = WaitSettled("03_build_page", [&](const Frame& f) { return f.ChangedShare(loaded, layout.sideBar) > 0.05; });
    ASSERT_FALSE(page.Empty());
    ClickOn(layout.buildButton);
    PointAt(blackX, blackY);
    const Rect around = Around(blackX, blackY, 50, 40);
    size_t red = 0, fitting = 0;
    const Frame outlined = WaitFor("04_outline_over_black", [&](const Frame& f) {
        red = f.CountNear(around, kRefusedRed, 12);
        fitting = 0;
        for (uint32_t colour : kFitting) fitting += f.CountNear(around, colour, 12);
        return red >= 24;
    }, kOutlineShown);
    Say("over the black: %zu red and %zu green, yellow or orange pixels", red, fitting);
    ASSERT_FALSE(outlined.Empty()) << "no outline over ground not yet explored";
    EXPECT_EQ(fitting, 0u);
}
