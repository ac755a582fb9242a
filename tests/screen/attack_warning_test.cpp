// A man of the player's alone on an open plain, selected and left one hit
// point, and a tyrannosaur of the wild put beside him: its first blow kills
// him. The warning "You are under attack!" that the blow raises comes in the
// same tick as his death line, and it is the warning that the message line
// shows, still two seconds after it first showed; only then does the death
// line take the line.
//
// The scene is set with the console. Every wait takes pictures until the
// screen shows what it waits for, up to a deadline that only bounds a hang;
// nothing sleeps.
#include "screen/screen_fixture.h"

#include "core/text_id.h"
#include "core/text_table.h"
#include "objects/object_texts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace {

constexpr auto kDeadline = std::chrono::seconds(90);
// How long after it first showed the warning must still stand on the line.
constexpr auto kStillShown = std::chrono::seconds(2);

class AttackWarning : public ScreenFixture {
protected:
    AttackWarning() : ScreenFixture({"attack warning", "attack_warning", "", kDeadline, 6}) {}
};

TEST_F(AttackWarning, TheWarningOfAKillingFirstBlowStaysOnTheLine)
{
    LayoutProbe probe(data);
    ScreenLayout layout;
    ASSERT_NO_FATAL_FAILURE(LayOutScreens(probe, layout));
    const std::string warningText = GetText(ToUnderlying(TextId::UnderAttack));
    std::string deathText = GetText(ToUnderlying(TextId::CreatureDied));
    deathText.replace(deathText.find("%s"), 2, GetObjectTypeText(0));
    const std::optional<DrawnPanel> warning = probe.MessageLine(warningText);
    const std::optional<DrawnPanel> death = probe.MessageLine(deathText);
    ASSERT_TRUE(warning.has_value() && death.has_value());
    const auto shows = [&](const Frame& f, const DrawnPanel& line) { return DrawnShare(f, line, kLogLine) >= 0.9; };

    PlainSpot plain;
    ASSERT_NO_FATAL_FAILURE(ShowPlainSpot(probe, layout, plain));
    const std::string hex = std::to_string(plain.col) + " " + std::to_string(plain.row);

    Console("add nm " + hex + " 1");
    const auto drawn = [&](const Frame& f) { return Changed(plain.empty, f, plain.spot); };
    const Frame manShown = WaitSettled("04_man", [&](const Frame& f) { return drawn(f).size() > 40; });
    ASSERT_FALSE(manShown.Empty());
    const std::optional<Point> on = Thickest(drawn(manShown));
    ASSERT_TRUE(on.has_value());
    ClickAt(on->first, on->second);
    PointAt(layout.view.right - 8, layout.view.bottom - 8);
    const Frame selected =
        WaitSettled("05_selected", [&](const Frame& f) { return f.ChangedShare(manShown, layout.sideBar) > 0.05; });
    ASSERT_FALSE(selected.Empty()) << "the man could not be selected";
    // One hit point left: the beast's first blow kills.
    Console("damage");
    const Frame hurt =
        WaitSettled("06_hurt", [&](const Frame& f) { return f.ChangedShare(selected, layout.sideBar) > 0.01; });
    ASSERT_FALSE(hurt.Empty()) << "the side bar does not show the man hurt";

    // His death lets go of the selection: the side bar below its minimap
    // shows the page it showed before he was selected. The picture that
    // first shows that and some line on the log is judged.
    const Rect page{layout.sideBar.left, layout.minimap.bottom, layout.sideBar.right, layout.sideBar.bottom};
    const auto dead = [&](const Frame& f) {
        return f.ChangedShare(hurt, page) > 0.05 && f.ChangedShare(manShown, page) < 0.02;
    };
    Console("add rex " + std::to_string(plain.col + 2) + " " + std::to_string(plain.row) + " 0");
    const Frame killed =
        WaitFor("07_killed", [&](const Frame& f) { return dead(f) && (shows(f, *warning) || shows(f, *death)); });
    ASSERT_FALSE(killed.Empty()) << "the tyrannosaur did not kill the man";
    const auto seen = std::chrono::steady_clock::now();
    SavePart(killed, kLogLine, "07_killed_line");
    EXPECT_TRUE(shows(killed, *warning)) << "his death line wiped the warning at once";

    // Two seconds on, every picture has shown the warning.
    int pictures = 0, warned = 0;
    const Frame later = WaitFor("08_two_seconds_on", [&](const Frame& f) {
        ++pictures;
        warned += shows(f, *warning) ? 1 : 0;
        return std::chrono::steady_clock::now() - seen >= kStillShown;
    });
    ASSERT_FALSE(later.Empty());
    SavePart(later, kLogLine, "08_two_seconds_on_line");
    Say("the warning on %d of %d pictures in the %lld s after the death", warned, pictures,
        static_cast<long long>(kStillShown.count()));
    EXPECT_EQ(warned, pictures) << "the warning left the line within " << kStillShown.count() << " s";

    // Then the death line, which the log kept, takes the line.
    const Frame told = WaitFor("09_death_line", [&](const Frame& f) { return shows(f, *death); });
    EXPECT_FALSE(told.Empty()) << "the death line never showed";
}

}  // namespace
