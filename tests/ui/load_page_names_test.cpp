// A saved game's name on the load page, drawn with the sample art and fonts:
// in the list and, once chosen, on the right above the Objectives button,
// the name shows whole or ends in the cut mark; no part of it goes unseen
// without a sign, and none lies under the button.
#include "sample_art_screen.h"
#include "scenario_heads.h"

#include "render/display_surface.h"
#include "ui/screens/save_load_screen.h"
#include "ui/screens/screen_frame.h"
#include "ui/toolkit/text_drawing.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

class LoadPageNames : public SampleArtScreenTest {
protected:
    void SetUp() override
    {
        SampleArtScreenTest::SetUp();
        if (HasFatalFailure()) return;
        screens.programFolder = dir.Path().string() + "/";
    }

    // The lowest screen row `control` paints when drawn alone on a cleared
    // screen; -1 when it paints nothing.
    int32_t LowestPaintedRow(UiControl& control)
    {
        if (!surface.Lock()) return -1;
        const size_t stride = size_t(surface.GetStride());
        std::memset(surface.GetPixels(), 0, stride * 480 * 2);
        control.Draw(&surface, -1, -1, 0);
        int32_t lowest = -1;
        for (int32_t y = 0; y < 480; ++y)
            for (size_t x = 0; x < 640; ++x) {
                uint16_t word;
                std::memcpy(&word, surface.GetPixels() + (size_t(y) * stride + x) * 2, 2);
                if (word != 0) lowest = y;
            }
        surface.Unlock();
        return lowest;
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

}  // namespace

TEST_F(LoadPageNames, ASavesNameShowsWholeOrVisiblyCutInTheListAndAboveTheObjectivesButton)
{
    struct Case {
        const char* file;
        const char* title;
    } const cases[] = {
        {"stuck.sav", "Stuck Builder M3"},  // listed as "stuck: Stuck Builder M3"
        {"stuck_builder_m3.sav", "Stuck Builder M3"},
        {"m3.sav", "Builder"},
        {"stuck_builder_at_the_ford.sav", "Stuck Builder M3 at the Ford"},
        {"w.sav", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"},  // the name box's 30 letters, the widest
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

        // Chosen: the name on the right, drawn whole above the Objectives
        // button, which is drawn over anything lower.
        list.SetTopIndex(row);
        list.SetSelection(row);
        chooser->OnSelectionChanged();
        TextButton& label = *chooser->nameLabel;
        const std::string named = label.GetText();
        EXPECT_TRUE(WholeOrVisiblyCut(named, whole));
        ASSERT_NE(chooser->objectivesButton, nullptr);
        const int32_t buttonTop = chooser->objectivesButton->originY + chooser->objectivesButton->top;
        EXPECT_TRUE(
            ShownWhole(named.c_str(), label.CaptionRect(), TextButton::kCaptionFont, TextButton::kCaptionFlags, buttonTop))
            << "\"" << named << "\" is not drawn whole above the Objectives button";
        const int32_t lowest = LowestPaintedRow(label);
        EXPECT_GE(lowest, 0) << "the name is not drawn";
        EXPECT_LT(lowest, buttonTop) << "\"" << named << "\" reaches under the Objectives button";
        panels->CloseAllExcept(-1000);
    }
}
