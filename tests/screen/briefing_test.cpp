// A campaign as a player starts it, in the real program and window: the
// main menu's campaign page, the Cromagnon campaign, its intro movie, and
// then the first mission's briefing: its text written over the mission's
// movie, which goes on moving while the mission loads behind it, for as
// long as its narration lasts; then play. Every wait takes frames until the
// screen shows what it waits for, bounded by a deadline that only cuts off
// a hang.
#include "screen/screen_fixture.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>

using Clock = std::chrono::steady_clock;

namespace {

// A loaded two-core machine under the sanitizers takes some twenty seconds
// to load a scenario; this only bounds a hang.
constexpr auto kDeadline = std::chrono::seconds(120);

// Where the briefing's text is written over the movie. The movies show no
// white: white there is the text.
const Rect kCaption{85, 50, 555, 470};
constexpr size_t kCaptionPixels = 400;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

class Briefing : public ScreenFixture {
protected:
    Briefing() : ScreenFixture({"briefing", "briefing", "", kDeadline, 6}) {}
};

}  // namespace

TEST_F(Briefing, AChosenCampaignBriefsItsFirstMissionOverItsMovingMovieThenPlays)
{
    LayoutProbe probe(data);
    ScreenLayout layout;
    ASSERT_NO_FATAL_FAILURE(LayOutScreens(probe, layout));
    auto inGame = [&](const Frame& f) { return SideBarInPlay(f, layout); };
    auto captioned = [&](const Frame& f) {
        return !MainMenuShown(f, layout) && !inGame(f) && CountWhere(f, kCaption, NearWhite) >= kCaptionPixels;
    };

    ASSERT_NO_FATAL_FAILURE(ChooseCromagnonCampaign(layout, "01_menu", "02_campaign_page"));

    // The intro movie, then the briefing: its text over the mission's movie.
    // Each picture is taken between the call before its check and its own
    // check: those two times bound when it was taken, whatever the time
    // between pictures.
    Clock::time_point lastLook = Clock::now(), beforeShown = lastLook;
    const Frame briefing = WaitFor("03_briefing", [&](const Frame& f) {
        const Clock::time_point now = Clock::now();
        const bool shown = captioned(f);
        if (!shown) beforeShown = lastLook;
        lastLook = now;
        return shown;
    });
    ASSERT_FALSE(briefing.Empty()) << "no briefing text over a movie after the campaign was chosen";
    const size_t text = CountWhere(briefing, kCaption, NearWhite);
    const double movie = briefing.NonBlackShare(briefing.Whole());
    Say("03_briefing: %zu white text pixels in %s over a picture %.0f %% not black", text,
        Describe(kCaption).c_str(), movie * 100);
    EXPECT_GE(movie, 0.3) << "the briefing's text is not over its movie";

    // It stays, its movie moving under the text (the mission loading behind
    // it), until its narration ends; then play starts. Each measure is
    // taken so that slow pictures cannot fail it: the briefing lasted at
    // most from before the last picture without it to the first picture of
    // play (a briefing cut short still falls short of this on a machine that
    // looks often), and the movie stood still at least from the first to
    // the last of a run of pictures that show it alike.
    int moves = 0;
    double longestStill = 0;
    Frame previous = briefing;
    Clock::time_point stillSince = lastLook;
    const Frame play = WaitFor("04_in_game", [&](const Frame& f) {
        const Clock::time_point now = Clock::now();
        if (captioned(f)) {
            if (f.ChangedShare(previous, f.Whole(), 24) > 0.002) {
                ++moves;
                stillSince = now;
            } else {
                longestStill = std::max(longestStill, Seconds(lastLook - stillSince));
            }
            previous = f;
        }
        lastLook = now;
        return inGame(f);
    });
    const double lasted = Seconds(lastLook - beforeShown);
    Say("04_in_game: the briefing showed for at most %.1f s, its movie moving %d times, still at least %.1f s at "
        "the longest",
        lasted, moves, longestStill);
    ASSERT_FALSE(play.Empty()) << "play did not start after the briefing";
    EXPECT_GE(lasted, 7.0) << "the briefing ended before its narration";
    EXPECT_GE(moves, 1) << "the briefing's movie stood still";
    EXPECT_LE(longestStill, 4.0) << "the briefing's movie stopped while the mission loaded";
    const Rect middle = Without(layout.view, layout.view.Height() / 4);
    const Frame world = WaitFor("05_world", [&](const Frame& f) { return inGame(f) && GrassShare(f, middle) > 0.3; });
    EXPECT_FALSE(world.Empty()) << "the mission's world is not shown";

    const auto took = game.EndWith(SIGTERM, std::chrono::seconds(10));
    EXPECT_TRUE(took.has_value()) << "SIGTERM did not end the program";
}
