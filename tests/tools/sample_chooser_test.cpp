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
#include "render/colour_tables.h"
#include "render/display_manager.h"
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
#include <string>
#include <vector>

namespace {

struct Campaign {
    const char* prefix;
    const char* tribe;  // the tribe's text, as the row names it
};
const Campaign kCampaigns[] = {{"cromag", "Cromagnon"}, {"neander", "Neanderthal"}, {"saurian", "Saurian"}};

}  // namespace

TEST(SampleChooser, EveryCampaignMissionIsNamedByItsTribeAndNumberAndNoRowIsCut)
{
    TempDir dir;
    const std::filesystem::path folder = dir.Path();
    ASSERT_TRUE(WriteSampleArt(folder, [](int id) { return id >= 285; }));
    std::ofstream(folder / "objectives.ini", std::ios::binary) << ObjectivesIni();
    // What the chooser reads of a scenario is its head: the campaign's files
    // need no more; the other samples are written whole, for their titles.
    ASSERT_TRUE(WriteSampleScenarios(folder / "scenario"));
    ASSERT_TRUE(WriteMultiplayerScenarios(folder / "scenario"));
    for (const std::string& name : CampaignScenarioNames()) WriteScenarioHead(folder / "scenario" / name, "Campaign");

    FakeScreenServices screens;
    screens.programFolder = folder.string() + "/";
    screens.objectivesFile = folder / "objectives.ini";
    for (const SampleText& t : SampleTexts()) screens.texts[t.id] = t.text;
    ColourTables colours;
    DisplayManager display{nullptr};
    ASSERT_TRUE(display.SetDisplayMode(false, 16));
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
    for (const char* title : {"Small Valley", "Great Plains", "River Valley", "Four Corners"}) {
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
