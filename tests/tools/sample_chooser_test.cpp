// The scenario chooser over the sample data set, with the sample art, texts
// and objectives as the program shows them: every campaign mission's row is
// named alike, by its tribe and number, and no row is cut at the list's
// edge (each fits the list's row in the list's font or a smaller one).
#include "sample_art.h"
#include "sample_objectives.h"
#include "sample_scenarios.h"
#include "sample_texts.h"

#include "ui/fake_screen_services.h"
#include "ui/scenario_heads.h"

#include "core/text_table.h"
#include "render/sprite_manager.h"
#include "ui/screens/save_load_screen.h"
#include "ui/screens/screen_frame.h"
#include "ui/toolkit/list_box.h"
#include "ui/toolkit/panel_factory.h"
#include "ui/toolkit/panel_manager.h"
#include "ui/toolkit/text_drawing.h"
#include "platform/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Campaign {
    const char* prefix;
    const char* tribe;  // the tribe's text, as the row names it
};
const Campaign kCampaigns[] = {{"cromag", "Cromagnon"}, {"neander", "Neanderthal"}, {"saurian", "Saurian"}};
// The titles of the other samples, in the order of SampleScenarioNames and
// then MultiplayerScenarioNames.
const char* const kOtherTitles[] = {"Small Valley", "Great Plains", "River Valley", "Four Corners"};

}  // namespace

TEST(SampleChooser, EveryCampaignMissionIsNamedByItsTribeAndNumberAndNoRowIsCut)
{
    TempDir dir;
    const std::filesystem::path folder = dir.Path();
    ASSERT_TRUE(WriteSampleArt(folder, [](int id) { return id >= 285; }));
    std::ofstream(folder / "objectives.ini", std::ios::binary) << ObjectivesIni();
    // What the chooser reads of a scenario is its head (building the worlds
    // would leave the map's hooks and tables behind for the next tests): the
    // campaign's rows are named from the objectives, the others by the
    // titles the sample data builder gives them.
    for (const std::string& name : CampaignScenarioNames()) WriteScenarioHead(folder / "scenario" / name, "Campaign");
    const std::vector<std::string> others = SampleScenarioNames(), network = MultiplayerScenarioNames();
    ASSERT_EQ(others.size() + network.size(), std::size(kOtherTitles));
    for (size_t i = 0; i < others.size(); ++i) WriteScenarioHead(folder / "scenario" / others[i], kOtherTitles[i]);
    for (size_t i = 0; i < network.size(); ++i)
        WriteScenarioHead(folder / "scenario" / network[i], kOtherTitles[others.size() + i]);

    FakeScreenServices screens;
    screens.programFolder = folder.string() + "/";
    screens.objectivesFile = folder / "objectives.ini";
    for (const SampleText& t : SampleTexts()) screens.texts[t.id] = t.text;
    // The chooser is measured, not drawn: no display is made, whose mode
    // would stay behind for the tests after this one.
    SpriteManager sprites;
    sprites.SetProgramDirectory(folder);
    PanelManager panels;

    auto* chooser = dynamic_cast<SaveLoadScreen*>(panels.OpenPanel(PANEL_START_SCENARIO, &kCentredDialogRect));
    ASSERT_NE(chooser, nullptr);
    ASSERT_NE(chooser->list, nullptr);
    const ListBox& list = *chooser->list;
    std::vector<std::string> rows;
    for (int32_t i = 0; i < int32_t(list.GetCount()); ++i) rows.push_back(list.GetItemText(i));

    // Every mission of every campaign, by its tribe and number.
    for (const Campaign& c : kCampaigns)
        for (int mission = 1; mission <= 10; ++mission) {
            char label[40];
            std::snprintf(label, sizeof label, "%s %d: ", c.tribe, mission);
            int found = 0;
            for (const std::string& row : rows) found += row.rfind(label, 0) == 0 ? 1 : 0;
            EXPECT_EQ(found, 1) << label;
        }
    for (const char* title : kOtherTitles) {
        bool listed = false;
        for (const std::string& row : rows) listed = listed || row == title || row == std::string(title) + " (Small)";
        EXPECT_TRUE(listed) << title;
    }

    // Each row as the list draws it: from 10 pixels in to its row width, on
    // one line, in the list's font or, where that is too wide, a smaller one
    // that fits; never cut at the edge (no font fits).
    const int32_t x0 = list.originX + list.left, y0 = list.originY + list.top;
    for (const std::string& row : rows) {
        UiRect rect{x0 + 10, y0 + 10, x0 + list.rowWidth, y0 + list.rowHeight + 15};
        EXPECT_GE(FitTextLeft(row.c_str(), rect, ListBox::kFont, list.flags | TextSingleLine), 0)
            << "\"" << row << "\" is cut at the list's edge, " << list.rowWidth - 10 << " pixels in";
    }
    panels.CloseAllExcept(-1000);
}
