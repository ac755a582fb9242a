// The sample multiplayer maps: named by the map-code rule so that a joining
// machine rebuilds the name, one camp per player, a thumbnail and a display
// name each; and the list-server settings naming this machine.
#include "sample_files.h"
#include "sample_objectives.h"
#include "sample_scenarios.h"

#include "files/file_check.h"
#include "files/game_info.h"
#include "platform/ini_file.h"
#include "platform/temp_dir.h"
#include "ui/screens/net_scenario_screen.h"
#include "ui/screens/net_screen_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

TEST(SampleMultiplayer, MapsForTwoAndFourPlayersComeBackFromTheirMapCodes)
{
    TempDir dir;
    ASSERT_TRUE(WriteMultiplayerScenarios(dir.Path() / "scenario"));
    const std::string objectives = ObjectivesIni();
    std::set<int> counts;
    for (const std::string& name : MultiplayerScenarioNames()) {
        SCOPED_TRACE(name);
        const auto path = dir.Path() / "scenario" / name;
        EXPECT_TRUE(CheckFileUsable(path, false));
        // The name must survive the round trip exactly, since the code is all that the rebuilt
        // name is made from here.
        EXPECT_EQ(MapCodeFileName(PackMapCode(name)), name);
        counts.insert(PlayerCountFromName(name));
        Thumbnail picture;
        ASSERT_TRUE(ReadScenarioThumbnail(path, picture));
        // Counts the picture's nonzero words, so a blank or nearly blank thumbnail fails even
        // though it was read.
        EXPECT_GT(std::count_if(std::begin(picture.words), std::end(picture.words), [](uint16_t w) { return w; }),
                  1000);
        std::string title;
        ReadScenarioTitle(path, title, 260);
        // An empty title would let the search below match on the name and its equals sign alone.
        EXPECT_FALSE(title.empty());
        // Ties the title stored in the scenario to the objectives entry, which has the form
        // mplay4_00.scn=title.
        EXPECT_NE(objectives.find(name + "=" + title), std::string::npos);
    }
    // The set drops repeats, so several maps for the same number of players would pass, but a
    // count other than 2 or 4 would not.
    EXPECT_EQ(counts, (std::set<int>{2, 4}));

    ASSERT_TRUE(WriteSampleFile(dir.Path() / "ListServer.INI", ListServerIni()));
    const auto ini = dir.Path() / "ListServer.INI";
    // Each default passed here and below differs from what is expected, so a missing key fails;
    // DisableMetaserver therefore falls back to 1 where 0 is wanted.
    EXPECT_EQ(platform::IniGetString(ini, "BootSettings", "MetaserverIP", "", 256), "127.0.0.1");
    EXPECT_EQ(platform::IniGetInt(ini, "BootSettings", "IsMetaserverIP", 0), 1);
    EXPECT_GT(platform::IniGetInt(ini, "BootSettings", "MetaserverPort", 0), 0);
    EXPECT_GT(platform::IniGetInt(ini, "BootSettings", "Port", 0), 0);
    EXPECT_EQ(platform::IniGetInt(ini, "BootSettings", "DisableMetaserver", 1), 0);
}
