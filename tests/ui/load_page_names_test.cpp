// A saved game's name on the load page, drawn with the sample art and fonts:
// in the list it shows whole or ends in the cut mark; once chosen it is read
// whole under the picture, wrapped and in a smaller font when it needs one,
// above the Objectives button (a name too long for every font ends in the
// cut mark); no part of it goes unseen without a sign, and none lies under
// the button.
#include "sample_art_screen.h"
#include "scenario_heads.h"

#include "render/display_surface.h"
#include "ui/screens/save_load_screen.h"
#include "ui/screens/screen_frame.h"
#include "ui/toolkit/text_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

class LoadPageNames : public SampleArtScreenTest {
protected:
    void SetUp() override
    {
        SampleArtScreenTest::SetUp();
        if (HasFatalFailure()) return;
        screens.programFolder = dir.Path().string() + "/";
    }

    // The screen rows `control` paints when drawn alone on a cleared screen.
    std::vector<bool> PaintedRows(UiControl& control)
    {
        std::vector<bool> painted(480, false);
        if (!surface.Lock()) return painted;
        const size_t stride = size_t(surface.GetStride());
        std::memset(surface.GetPixels(), 0, stride * 480 * 2);
        control.Draw(&surface, -1, -1, 0);
        for (int32_t y = 0; y < 480; ++y)
            for (size_t x = 0; x < 640; ++x) {
                uint16_t word;
                std::memcpy(&word, surface.GetPixels() + (size_t(y) * stride + x) * 2, 2);
                if (word != 0) painted[size_t(y)] = true;
            }
        surface.Unlock();
        return painted;
    }
};

// `shown` is `whole`, or a beginning of it followed by the cut mark.
::testing::AssertionResult WholeOrVisiblyCut(const std::string& shown, const std::string& whole)
{
    if (shown == whole) return ::testing::AssertionSuccess();
    const std::string mark = kCutMark;
    if (shown.size() > mark.size() && shown.compare(shown.size() - mark.size(), mark.size(), mark) == 0 &&
        whole.compare(0, shown.size() - mark.size(), shown, 0, shown.size() - mark.size()) == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << shown << "\" is neither \"" << whole
                                         << "\" nor a beginning of it with \"" << mark << "\"";
}


// `count` words of three letters or fewer, as a player names a save.
std::string ShortWords(int count)
{
    std::string words;
    for (int k = 0; k < count; ++k) words += (k ? " " : "") + std::string(k % 2 ? "elk" : "ox");
    return words;
}

// The lowest painted row (-1: none) and the number of bands of painted rows
// (the lines of text).
std::pair<int32_t, int32_t> LowestRowAndLines(const std::vector<bool>& painted)
{
    int32_t lowest = -1, lines = 0;
    for (size_t y = 0; y < painted.size(); ++y) {
        if (!painted[y]) continue;
        if (y == 0 || !painted[y - 1]) ++lines;
        lowest = int32_t(y);
    }
    return {lowest, lines};
}

}  // namespace

TEST_F(LoadPageNames, ASavesNameShowsWholeUnderThePictureAndNeverUnderTheObjectivesButton)
{
    enum Shown { Whole, Smaller, Cut };
    struct Case {
        const char* file;
        std::string title;
        Shown shown;
        int32_t lines;  // of the name under the picture; 0: not counted
    } const cases[] = {
        {"stuck.sav", "Stuck Builder M3", Whole, 1},  // listed as "stuck: Stuck Builder M3"
        {"stuck_builder_m3.sav", "Stuck Builder M3", Whole, 0},
        {"m3.sav", "Builder", Whole, 1},
        // Longer than the list's line: read whole only under the picture.
        {"stuck_builder_at_the_ford.sav", "Stuck Builder M3 at the Ford of the River", Whole, 2},
        {"w.sav", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", Whole, 0},  // the name box's 30 letters, the widest
        // Short words that wrap to three lines: all three above the button.
        {"hunt.sav", ShortWords(22), Whole, 3},
        // A fourth line of the same font would start above the button and
        // end under it: a smaller font holds them all.
        {"herd.sav", ShortWords(32), Smaller, 0},
        // Too long for every font: the cut mark shows where it ends.
        {"drive.sav", ShortWords(54), Cut, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::filesystem::remove_all(dir.Path() / "games");
        WriteSavedGameHead(dir.Path() / "games" / c.file, "cromag03.scn", c.title);
        auto* chooser = dynamic_cast<SaveLoadScreen*>(panels->OpenPanel(PANEL_LOAD_GAME, &kCentredDialogRect));
        ASSERT_NE(chooser, nullptr);
        ListBox& list = *chooser->list;
        // After the ten slots.
        const int32_t row = 10;
        ASSERT_EQ(list.GetCount(), 11);
        const std::string whole = list.GetItemText(row);
        ASSERT_NE(whole.find(c.title), std::string::npos);

        // The list's line: what the row shows is drawn whole.
        const std::string listed = list.ShownText(row);
        EXPECT_TRUE(WholeOrVisiblyCut(listed, whole));
        EXPECT_TRUE(ShownWhole(listed.c_str(), list.RowTextRect(row), ListBox::kFont, list.RowTextFlags(), INT_MAX))
            << "the row \"" << listed << "\" does not fit its line";

        // Chosen: the name under the picture, drawn whole above the
        // Objectives button, which is drawn over anything lower.
        list.SetTopIndex(row);
        list.SetSelection(row);
        chooser->OnSelectionChanged();
        TextLabel& label = *chooser->nameLabel;
        const std::string named = label.GetText();
        EXPECT_TRUE(WholeOrVisiblyCut(named, whole));
        if (c.shown == Cut) {
            EXPECT_NE(named, whole) << "a name too long for every font is not cut";
        } else {
            EXPECT_EQ(named, whole) << "the name is not read whole";
        }
        if (c.shown == Whole) {
            EXPECT_EQ(label.font, TextButton::kCaptionFont);
        }
        if (c.shown == Smaller) {
            EXPECT_LT(label.font, TextButton::kCaptionFont);
        }
        ASSERT_NE(chooser->objectivesButton, nullptr);
        const int32_t buttonTop = chooser->objectivesButton->originY + chooser->objectivesButton->top;
        EXPECT_TRUE(ShownWhole(named.c_str(), label.TextRect(), label.font, label.flags, buttonTop))
            << "\"" << named << "\" is not drawn whole above the Objectives button";
        const auto [lowest, lines] = LowestRowAndLines(PaintedRows(label));
        EXPECT_GE(lowest, 0) << "the name is not drawn";
        EXPECT_LT(lowest, buttonTop) << "\"" << named << "\" reaches under the Objectives button";
        if (c.lines > 0) {
            EXPECT_EQ(lines, c.lines);
        }
        // Under the picture, below the mission's line.
        ASSERT_NE(chooser->preview, nullptr);
        EXPECT_GE(label.originY + label.top, chooser->preview->originY + chooser->preview->bottom);
        const std::vector<bool> namePainted = PaintedRows(label);
        const int32_t firstNameRow = int32_t(std::find(namePainted.begin(), namePainted.end(), true) - namePainted.begin());
        const int32_t missionLowest = LowestRowAndLines(PaintedRows(*chooser->missionLabel)).first;
        EXPECT_GE(missionLowest, 0) << "the mission label shows nothing";
        EXPECT_LT(missionLowest, firstNameRow) << "the name overlaps the mission's line";
        panels->CloseAllExcept(-1000);
    }
}
