// The credits headless: the lines read from "credits.ini" with their limits,
// and the roll at injected times.
#include "screen_fixture.h"

#include "platform/temp_dir.h"
#include "ui/screens/credits_screen.h"

#include <string>
#include <vector>

namespace {

class CreditsScreenTest : public ScreenTest {
protected:
    CreditsScreenTest()
    {
        art.AddFrame(331, 0, 8, 17);  // line height 20
        screens.programFolder = dir.Path().string() + "/";
        CreditsScreen::ResetScrollRemainder();
    }

    // The lines drawn, each as its glyphs followed by "@" and the glyphs'
    // top, in drawing order.
    std::vector<std::string> DrawnLines(CreditsScreen& screen)
    {
        art.drawn.clear();
        screen.Draw(0, 0, 0, surface, 0, 0);
        std::vector<std::string> out;
        int32_t lineY = -1;
        for (const FakeArt::Drawn& d : art.DrawnOf(kFontSpriteBase + 2)) {
            // Only the credit lines are cut to the band.
            if (!d.clipped || d.clip.top != 130 || d.clip.bottom != 350) continue;
            if (out.empty() || d.y != lineY) {
                if (!out.empty()) out.back() += "@" + std::to_string(lineY);
                out.emplace_back();
                lineY = d.y;
            }
            out.back() += char(d.frame);
        }
        if (!out.empty()) out.back() += "@" + std::to_string(lineY);
        return out;
    }

    // The art records what is drawn; the surface itself is never touched.
    int surfaceBytes = 0;
    DisplaySurface* surface = reinterpret_cast<DisplaySurface*>(&surfaceBytes);
    TempDir dir;
};

}  // namespace

TEST_F(CreditsScreenTest, SectionsBecomeLinesUpToTheirFirstEmptyValue)
{
    const auto file = dir.Write("credits.ini",
                                "[Design]\na=One\nb=\nc=Two\n[Art]\nno equals sign\nx=Pictures\nx=Colours\n[Empty]\n");
    EXPECT_EQ(CreditsScreen::ReadCreditLines(file),
              (std::vector<std::string>{"Design", "", "One", "", "", "Art", "", "Pictures", "Colours", "", "",
                                        "Empty", "", "", ""}));
    EXPECT_TRUE(CreditsScreen::ReadCreditLines(dir.Path() / "missing.ini").empty());

    // Twenty sections of twenty lines at most.
    std::string many;
    for (int s = 0; s < 25; ++s) {
        many += "[S" + std::to_string(s) + "]\n";
        for (int l = 0; l < 30; ++l) many += "k" + std::to_string(l) + "=v" + std::to_string(l) + "\n";
    }
    const std::vector<std::string> lines = CreditsScreen::ReadCreditLines(dir.Write("many.ini", many));
    ASSERT_EQ(lines.size(), 20u * (1 + 1 + 20 + 2));
    EXPECT_EQ(lines[2 + 19], "v19");
    EXPECT_EQ(lines.back(), "");
    EXPECT_EQ(lines[lines.size() - 24], "S19");

}

TEST_F(CreditsScreenTest, TheTextRisesTwoPixelsPerFull128Milliseconds)
{
    dir.Write("credits.ini", "[Design]\na=One\n[Art]\nb=Two\n");
    screens.now = 1000;
    auto* screen = dynamic_cast<CreditsScreen*>(panels.OpenPanel(PANEL_CREDITS));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->modal, 1);
    EXPECT_EQ(screen->firstTitle->GetText(), "T461");
    EXPECT_EQ(screen->secondTitle->GetText(), "T462");
    // The first line starts just under the band.
    EXPECT_EQ(screen->scrollOffset, -230);
    EXPECT_TRUE(DrawnLines(*screen).empty());
    screens.now = 1000;
    CreditsScreen::ResetScrollRemainder();

    // 25 frames a second: a step about every fourth frame.
    std::vector<int32_t> offsets;
    for (int frame = 1; frame <= 8; ++frame) {
        screens.now = 1000 + uint32_t(frame) * 40;
        screen->Draw(0, 0, 0, nullptr, 0, 0);
        offsets.push_back(screen->scrollOffset);
    }
    EXPECT_EQ(offsets, (std::vector<int32_t>{-230, -230, -230, -228, -228, -228, -226, -226}));

    screens.now += 128 * 15;  // 30 pixels more: "Design" enters the band at 326
    std::vector<std::string> shown = DrawnLines(*screen);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front().substr(0, 6), "Design");
    screens.now += 128 * 20;  // 40 pixels more: "One" two lines below follows
    shown = DrawnLines(*screen);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].substr(0, 6), "Design");
    EXPECT_EQ(shown[1].substr(0, 3), "One");

    // A click off OK plays the click and keeps the screen; OK closes it.
    DrawAll();
    screens.TakeCalls();
    panels.OnLButtonUp(screen->left + 3, screen->top + 3);
    EXPECT_EQ(screens.TakeCalls(), "sound 142");
    EXPECT_EQ(panels.FindPanel(PANEL_CREDITS), screen);
    Click(*screen->ok);
    EXPECT_EQ(panels.FindPanel(PANEL_CREDITS), nullptr);
}
