// The Neanderthals' eighth mission started from the console, and an armory
// of the player's put up whole beside the camp by a typed line: nobody
// brought it a load, so the message line does not say "Neanderthal Armory
// has all its stone and wood." A line put on the log just before it (by the
// console's text command) stays on the message line, unchanged, after the
// world has played on.
//
// Every wait takes pictures until the screen shows what it waits for, up to
// a deadline that only bounds a hang; nothing sleeps.
#include "screen/screen_fixture.h"

#include "core/text_id.h"
#include "core/text_table.h"
#include "objects/object_texts.h"
#include "objects/object_type_id.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

class SiteSuppliedLine : public ScreenFixture {
protected:
    // Every wait bounded by the fixture's own deadline.
    SiteSuppliedLine() : ScreenFixture({"site supplied line", "site_supplied_line", ""}) {}
};

TEST_F(SiteSuppliedLine, AnArmoryPutUpWholeIsNotToldAsASuppliedSite)
{
    LayoutProbe probe(data);
    ScreenLayout layout;
    ASSERT_NO_FATAL_FAILURE(LayOutScreens(probe, layout));
    std::string text = GetText(ToUnderlying(TextId::SiteSupplied));
    text.replace(text.find("%s"), 2, GetObjectTypeText(ToUnderlying(ObjectTypeId::NeanderthalArmory)));
    const std::optional<DrawnPanel> supplied = probe.MessageLine(text);
    ASSERT_TRUE(supplied.has_value());

    const Frame loaded = StartWithScenario("neander08", layout);
    ASSERT_FALSE(loaded.Empty());

    // The console's box is black over the foot of the screen while it is
    // open: the side bar's foot lit again tells that it has closed. Its
    // pictures themselves may change as the people change their work.
    const Rect sideBarFoot{0, 330, layout.view.left, 440};
    const auto consoleClosed = [&](const Frame& f) { return f.NonBlackShare(sideBarFoot) > 0.8; };

    // The log open and showing its newest line.
    Console("text Marker");
    const Frame marked = WaitFor("03_marked", [&](const Frame& f) { return consoleClosed(f) && f.ChangedShare(loaded, kLogLine) > 0.02; });
    ASSERT_FALSE(marked.Empty()) << "the typed line did not show on the log";

    // South of the camp, on open ground; the line runs at the next turn, and
    // the world has played two pictures on after the console closed.
    Console("add narmory 96 112 1");
    const Frame closed = WaitFor("04_closed", [&](const Frame& f) { return consoleClosed(f) && f.ChangedShare(marked, layout.view, 24) > 0.001; });
    ASSERT_FALSE(closed.Empty());
    const Frame built = WaitFor("05_played", [&](const Frame& f) { return consoleClosed(f) && f.ChangedShare(closed, layout.view, 24) > 0.001; });
    ASSERT_FALSE(built.Empty());
    SavePart(built, kLogLine, "06_line");
    EXPECT_LT(DrawnShare(built, *supplied, kLogLine), 0.9) << "the armory made whole was told as a supplied site";
    EXPECT_EQ(built.ChangedShare(marked, kLogLine), 0.0) << "the message line changed";
}

}  // namespace
