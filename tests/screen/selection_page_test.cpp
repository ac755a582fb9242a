// The selection page's statistic pictures in the real program and window:
// with the campfire selected (H), the pointer rests on each of the five
// pictures in turn, and the page's title line names the picture under the
// pointer at once, each a name of its own: the speed, smarts and spirit of a
// building show their names alone, exactly as the page draws those names.
// A title that still names the picture the pointer came from fails.
//
// Every wait takes pictures until the screen shows what it waits for, up to
// a deadline that only bounds a hang; nothing sleeps.
#include "screen/screen_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr auto kDeadline = std::chrono::seconds(90);
// The name shows as soon as the page is next drawn; a pointer move draws it.
constexpr auto kNameShown = std::chrono::seconds(20);

class SelectionPageNames : public ScreenFixture {
protected:
    SelectionPageNames() : ScreenFixture({"selection page names", "selection_page_names", "", kDeadline, 6}) {}
};

// The white letters of `area`: how many pixels `drawn` (the page as the
// probe draws it) has white there, and at how many pixels the picture and
// `drawn` disagree on white. The page's browns are tinted in play; its white
// text is not.
std::pair<size_t, size_t> WhiteLettersCompared(const Frame& f, const DrawnPanel& drawn, const Rect& area)
{
    size_t letters = 0, differing = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const uint16_t w = drawn[size_t(y) * size_t(f.width) + size_t(x)];
            const uint32_t rgb = uint32_t((w >> 11) << 19 | (w >> 5 & 0x3F) << 10 | (w & 0x1F) << 3);
            const bool want = NearWhite(rgb);
            letters += want ? 1 : 0;
            differing += want != NearWhite(f.At(x, y)) ? 1 : 0;
        }
    return {letters, differing};
}

}  // namespace

TEST_F(SelectionPageNames, EachStatisticPictureIsNamedWhileThePointerRestsOnIt)
{
    LayoutProbe probe(data);
    ScreenLayout layout;
    ASSERT_NO_FATAL_FAILURE(LayOutScreens(probe, layout));
    ASSERT_EQ(layout.statistics.size(), 5u);
    ASSERT_EQ(layout.statisticNames.size(), 5u);
    const Rect& title = layout.selectionTitle;

    const Frame loaded = StartWithScenario("great_plains.scn", layout);
    ASSERT_FALSE(loaded.Empty());

    // H selects the campfire: the title line names it.
    driver.Key("h");
    Frame shown = WaitSettled("03_campfire", [&](const Frame& f) { return f.ChangedShare(loaded, title) > 0.02; });
    ASSERT_FALSE(shown.Empty());

    std::vector<Frame> named;
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE("picture " + std::to_string(k));
        const Rect& picture = layout.statistics[size_t(k)];
        PointAt(CentreX(picture), CentreY(picture));
        // Another name than the one before: the pointer came from the
        // campfire's title or from the picture before.
        const Frame before = shown;
        shown = WaitFor("04_picture_" + std::to_string(k),
                        [&](const Frame& f) { return f.ChangedShare(before, title) > 0.02; }, kNameShown);
        ASSERT_FALSE(shown.Empty()) << "the title still shows what it showed before the pointer came to the picture";
        for (size_t j = 0; j < named.size(); ++j)
            EXPECT_GT(shown.ChangedShare(named[j], title), 0.02) << "the same title as picture " << j;
        named.push_back(shown);
        // A building has no speed, smarts or spirit: their names alone, in
        // the very letters the page draws for them.
        if (k >= 1 && k <= 3) {
            const auto [letters, differing] = WhiteLettersCompared(shown, layout.statisticNames[size_t(k)], title);
            Say("picture %d: %zu pixels of its name's letters, %zu differing", k, letters, differing);
            EXPECT_GT(letters, 20u);
            EXPECT_EQ(differing, 0u);
        }
    }
}
