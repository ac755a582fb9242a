// Next Mission in the real program and window, as a player goes through a
// campaign: each mission won by the console's win, Next Mission clicked on
// the won screen, each time at another place on the button, and the pointer
// left where it clicked through the briefing and the load. The next
// mission's view, once its people's camp is in view and the pointer shows
// again, holds nothing of the won screen: no piece of it that lay under the
// pointer comes back into the world. Every wait takes frames until the
// screen shows what it waits for, bounded by a deadline that only cuts off
// a hang.
#include "screen/screen_fixture.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// A loaded two-core machine under the sanitizers takes some twenty seconds
// to load a scenario; this only bounds a hang.
constexpr auto kDeadline = std::chrono::seconds(120);

// The box the game saves from under its pointer: a piece of the screen this
// size, left behind, is what the test looks for.
constexpr int kPiece = 46;

// Where in `area` of `f` the piece of `from` at (x, y), kPiece square, shows
// again, each pixel as `from` has it (a tenth may differ: the pointer may
// lie over part of it); nothing when it shows nowhere. The piece is looked
// for away from (x, y) too: a scroll carries what lies in the view along.
std::optional<std::pair<int, int>> FindPiece(const Frame& f, const Frame& from, int x, int y, const Rect& area)
{
    auto same = [&](int u, int v, int i, int j) {
        const uint32_t a = f.At(u + i, v + j), b = from.At(x + i, y + j);
        for (int shift : {0, 8, 16})
            if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 8) return false;
        return true;
    };
    for (int v = area.top; v + kPiece <= area.bottom; ++v)
        for (int u = area.left; u + kPiece <= area.right; ++u) {
            // A quick look at a few pixels across the piece first.
            if (!same(u, v, 3, 3) || !same(u, v, kPiece / 2, kPiece / 2) || !same(u, v, kPiece - 4, kPiece - 4))
                continue;
            int matching = 0;
            for (int j = 0; j < kPiece; ++j)
                for (int i = 0; i < kPiece; ++i) matching += same(u, v, i, j) ? 1 : 0;
            if (matching * 10 >= kPiece * kPiece * 9) return std::make_pair(u, v);
        }
    return std::nullopt;
}

class NextMission : public ScreenFixture {
protected:
    NextMission() : ScreenFixture({"next", "next_mission", "", kDeadline, 6}) {}
};

}  // namespace

TEST_F(NextMission, TheNextMissionsViewHoldsNothingOfTheWonScreen)
{
    LayoutProbe probe(data);
    ScreenLayout layout;
    ASSERT_NO_FATAL_FAILURE(LayOutScreens(probe, layout));
    const std::optional<EndScreenLayout> won = probe.WonScreen({0, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_TRUE(won.has_value());
    const std::optional<std::vector<PointerPixel>> normalPointer = probe.NormalPointer();
    ASSERT_TRUE(normalPointer.has_value()) << "the pointer's picture could not be drawn with the sample art";
    const Rect button = won->nextMission;
    Say("Next Mission %s, the view %s", Describe(button).c_str(), Describe(layout.view).c_str());
    // The places clicked, one for each mission won: across the button, each
    // with the pointer's box over the world view once the won screen goes.
    const std::array<std::pair<int, int>, 5> clicks{{
        {button.left + 4, button.top + 4},
        {CentreX(button), CentreY(button)},
        {button.right - 5, button.bottom - 5},
        {button.left + button.Width() / 4, button.bottom - 8},
        {button.right - button.Width() / 4, button.top + 6},
    }};
    for (const auto& [x, y] : clicks)
        ASSERT_TRUE(layout.view.Contains(x + kPiece, y + kPiece)) << "a click whose box leaves the view";

    auto inGame = [&](const Frame& f) { return SideBarInPlay(f, layout); };
    const Rect middle = Without(layout.view, layout.view.Height() / 4);

    ASSERT_NO_FATAL_FAILURE(ChooseCromagnonCampaign(layout, "00_menu", "00_campaign_page"));
    Frame world = WaitSettled("01_world", [&](const Frame& f) { return inGame(f) && GrassShare(f, middle) > 0.3; });
    ASSERT_FALSE(world.Empty()) << "the campaign's first mission did not start";

    for (size_t k = 0; k < clicks.size(); ++k) {
        const int mission = int(k) + 1;
        const int x = clicks[k].first, y = clicks[k].second;
        const std::string next = (mission + 1 < 10 ? "0" : "") + std::to_string(mission + 1);
        // Won, with the pointer away from the won screen: the piece of it
        // at the click point is the screen's own.
        Park();
        Console("win");
        const Frame wonScreen = WaitFor(next + "_won_before", [&](const Frame& f) {
            return DrawnShare(f, won->drawn, button) >= 0.9;
        });
        ASSERT_FALSE(wonScreen.Empty()) << "win did not open the won screen of mission " << mission;
        // A piece of one colour could be found on any plain ground: the one
        // at the click point holds the button's rim or caption.
        ASSERT_GT(wonScreen.Colours(Rect{x, y, x + kPiece, y + kPiece}), 2u) << "a plain piece under the click";

        // Next Mission, the pointer left where it clicked.
        ClickAt(x, y);
        const Frame shown = WaitSettled(next + "_world", [&](const Frame& f) {
            return inGame(f) && GrassShare(f, middle) > 0.3 && f.ChangedShare(wonScreen, button) > 0.3 &&
                   PointerAt(f, *normalPointer, x, y);
        });
        ASSERT_FALSE(shown.Empty()) << "mission " << mission + 1 << " did not show its world with the pointer at ("
                                    << x << ", " << y << ")";
        const std::optional<std::pair<int, int>> left = FindPiece(shown, wonScreen, x, y, layout.view);
        if (left) SavePart(shown, Rect{left->first, left->second, left->first + kPiece, left->second + kPiece},
                           next + "_piece_left");
        EXPECT_FALSE(left.has_value()) << "mission " << mission + 1 << "'s view holds the won screen's "
                                       << kPiece << " x " << kPiece << " piece from under the click at (" << x
                                       << ", " << y << "), at (" << (left ? left->first : 0) << ", "
                                       << (left ? left->second : 0) << ")";
        Say("mission %d: Next Mission clicked at (%d, %d); %s", mission + 1, x, y,
            left ? "the won screen's piece is in the view" : "nothing of the won screen in the view");
    }

    const auto took = game.EndWith(SIGTERM, std::chrono::seconds(10));
    EXPECT_TRUE(took.has_value()) << "SIGTERM did not end the program";
}
