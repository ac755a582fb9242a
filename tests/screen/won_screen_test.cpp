// The won screen in the real program and window: opened by the console's
// win over a running world, with the pointer left still from before it
// opened, its eight values count up to their totals and stay there. The
// screen is drawn on its own while the world behind it is paused; nothing
// the player does is needed for its figures to reach their ends. So it is
// too in a new game of the last Cromagnon mission started from the scenario
// chooser and won as the rules decide it, once no rival is left. Every wait
// takes frames until the screen shows what it waits for, bounded by a
// deadline that only cuts off a hang.
#include "screen/screen_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <string>

namespace {

// A loaded two-core machine under the sanitizers takes some twenty seconds
// to load a scenario; this only bounds a hang.
constexpr auto kDeadline = std::chrono::seconds(120);

// Pixels of `area` where the screen does not show what `drawn` has there,
// each channel allowed a step of 5-6-5 (two for green): a value that shows
// another number than the drawn one differs by the strokes of its digits.
size_t DifferingPixels(const Frame& f, const DrawnPanel& drawn, const Rect& area)
{
    if (drawn.size() != f.pixels.size()) return size_t(area.Width() * area.Height());
    size_t differing = 0;
    for (int y = std::max(area.top, 0); y < std::min(area.bottom, f.height); ++y)
        for (int x = std::max(area.left, 0); x < std::min(area.right, f.width); ++x) {
            const uint16_t want = drawn[size_t(y) * size_t(f.width) + size_t(x)];
            const uint32_t p = f.At(x, y);
            const int r = int(p >> 19 & 0x1F), g = int(p >> 10 & 0x3F), b = int(p >> 3 & 0x1F);
            if (std::abs(r - (want >> 11)) > 1 || std::abs(g - (want >> 5 & 0x3F)) > 2 || std::abs(b - (want & 0x1F)) > 1)
                ++differing;
        }
    return differing;
}

// The band of the screen's value column: the screen is told open by its
// window art there, whatever number each row shows.
Rect ValueColumn(const EndScreenLayout& won)
{
    Rect column = won.values.front();
    for (const Rect& r : won.values)
        column = Rect{std::min(column.left, r.left), std::min(column.top, r.top), std::max(column.right, r.right),
                      std::max(column.bottom, r.bottom)};
    return column;
}

class WonScreen : public ScreenFixture {
protected:
    WonScreen() : ScreenFixture({"won", "", "won_", kDeadline, 40}) {}

    // Waits for the won screen to open over the game and checks that every
    // value counts up to the total `won` was drawn with, and stays there.
    void ExpectCountedUp(const EndScreenLayout& won)
    {
        const Rect column = ValueColumn(won);
        const Frame opened = WaitFor("opened", [&](const Frame& f) { return DrawnShare(f, won.drawn, column) >= 0.9; });
        ASSERT_FALSE(opened.Empty()) << "the won screen did not open";

        // Counted up: every value shows its total as the game draws it.
        size_t worst = 0;
        auto allCounted = [&](const Frame& f) {
            worst = 0;
            for (const Rect& r : won.values) worst = std::max(worst, DifferingPixels(f, won.drawn, r));
            return worst <= 2;
        };
        const Frame counted = WaitFor("counted", allCounted);
        ASSERT_FALSE(counted.Empty()) << "with the pointer still the won screen's values did not reach their totals: "
                                         "a value differed from its total's picture in "
                                      << worst << " pixels at the last look";
        // And they stay there: a later picture shows the same totals.
        const Frame later = WaitFor("stays", [](const Frame&) { return true; });
        ASSERT_FALSE(later.Empty());
        EXPECT_TRUE(allCounted(later)) << "a value left its total: " << worst << " pixels differ";
        Say("counted: the values show their totals; %zu pixels differ at most in a later picture", worst);
    }
};

TEST_F(WonScreen, TheValuesCountUpToTheirTotalsWithThePointerStill)
{
    LayoutProbe probe(data);
    ASSERT_TRUE(probe.Ready());
    const std::optional<ScreenLayout> found = probe.Screens();
    ASSERT_TRUE(found.has_value());
    const ScreenLayout layout = *found;
    // Won at once after the load, the player's people still wait at their
    // camp for orders: they are all there, and nothing has been lost,
    // destroyed, delivered or gathered.
    const std::optional<ScenarioPlaces> plains = probe.Scenario("great_plains.scn");
    ASSERT_TRUE(plains.has_value());
    ASSERT_GT(plains->members, 0) << "the scenario gives the player no tribe members";
    const std::array<uint32_t, 8> totals{uint32_t(plains->members), 0, 0, 0, 0, 0, 0, 0};
    const std::optional<EndScreenLayout> won = probe.WonScreen(totals);
    ASSERT_TRUE(won.has_value());
    Say("the won screen %s; %d tribe members to count up to", Describe(won->panel).c_str(), plains->members);

    StartGame();
    ASSERT_EQ(driver.Width(), 640);
    WaitFor("boot", [](const Frame& f) { return f.NonBlackShare(f.Whole()) > 0.5; });
    const std::vector<uint16_t> keptMenu = KeptPicture("main_menu");
    ASSERT_FALSE(keptMenu.empty()) << "the main menu's reference picture is missing";
    const Frame menu =
        EscapeToMenu("menu", [&](const Frame& f) { return DifferingShare(f.ToRgb565(), keptMenu, 1) <= 0.02; });
    ASSERT_FALSE(menu.Empty());

    const Frame world = SloadOverMenu("world", "great_plains", menu, layout);
    ASSERT_FALSE(won->values.empty());
    ASSERT_FALSE(world.Empty()) << "sload over the menu did not show the world";

    // From here on the pointer stands still, away from the won screen: only
    // keys reach the program.
    Park();
    ASSERT_FALSE(pointer.Width() > 0 && pointer.left < won->panel.right && pointer.right > won->panel.left &&
                 pointer.top < won->panel.bottom && pointer.bottom > won->panel.top)
        << "the parked pointer lies over the won screen";
    Console("win");
    ExpectCountedUp(*won);
}

// A new game of "The Last Stand" started from the scenario chooser, as a
// player starts it, and won by the rules' own test once its two rival tribes
// are gone (struck down by console lines, so that nobody of the player's
// falls and no foe counts as the player's kill): the won screen counts up to
// the player's fifteen people and nothing else, and keeps those figures.
TEST_F(WonScreen, ANewMissionFromTheChooserShowsItsPeopleWhenItsRivalsAreGone)
{
    LayoutProbe probe(data);
    ASSERT_TRUE(probe.Ready());
    const std::optional<ScreenLayout> found = probe.Screens();
    ASSERT_TRUE(found.has_value());
    const ScreenLayout layout = *found;
    const std::optional<ChooserLayout> chooser = probe.Chooser(false, "10: The Last Stand");
    ASSERT_TRUE(chooser.has_value());
    ASSERT_GT(chooser->row.Height(), 0) << "the chooser shows no row of the last Cromagnon mission";
    const std::optional<ScenarioPlaces> stand = probe.Scenario("cromag10.scn");
    ASSERT_TRUE(stand.has_value());
    ASSERT_GT(stand->members, 0) << "the mission gives the player no tribe members";
    const std::optional<EndScreenLayout> won = probe.WonScreen({uint32_t(stand->members), 0, 0, 0, 0, 0, 0, 0});
    ASSERT_TRUE(won.has_value());

    StartGame();
    const Frame menu = EscapeToMenu("menu", [&](const Frame& f) { return MainMenuShown(f, layout); });
    ASSERT_FALSE(menu.Empty());
    ASSERT_FALSE(MarkChooserRow(layout, *chooser, menu).Empty());
    ClickOn(chooser->ok);
    Park();
    const Frame inGame = WaitSettled("in_game", [&](const Frame& f) { return WorldInPlay(f, layout); });
    ASSERT_FALSE(inGame.Empty()) << "the mission chosen never showed its world";

    // The rivals' slots; the other slots hold no one, and striking them
    // down changes nothing.
    for (int slot = 2; slot <= 8; ++slot) Console("kill " + std::to_string(slot));
    ExpectCountedUp(*won);
}

}  // namespace
