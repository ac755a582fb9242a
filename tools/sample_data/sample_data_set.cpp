#include "sample_data_set.h"

#include "sample_art.h"
#include "sample_files.h"
#include "sample_logos.h"
#include "sample_heightmap.h"
#include "sample_objectives.h"
#include "sample_scenarios.h"
#include "sample_sounds.h"
#include "sample_terrain.h"
#include "sample_texts.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string TextIni()
{
    std::string ini = "[Text]\r\n";
    for (const SampleText& t : SampleTexts()) {
        // The reader trims blanks around a value and takes off one pair of
        // quotes: a text that begins or ends with a blank is quoted.
        const std::string text = t.text;
        const bool quote = !text.empty() && (text.front() == ' ' || text.back() == ' ');
        ini += std::to_string(t.id) + "=" + (quote ? "\"" + text + "\"" : text) + "\r\n";
    }
    return ini;
}

}  // namespace

bool WriteSampleDataSet(const fs::path& folder)
{
    bool ok = WriteSampleFile(folder / "text.ini", TextIni());
    ok = WriteSampleSounds(folder) && ok;
    ok = WriteSampleTerrain(folder) && ok;
    ok = WriteSampleMovies(folder) && ok;
    ok = WriteSampleArt(folder) && ok;
    ok = WriteSampleLogos(folder) && ok;
    ok = WriteSampleScenarios(folder / "scenario") && ok;
    ok = WriteSampleHeightmap(folder / "scenario") && ok;
    // A scenario file keeps a trace of the scenario built before it: the
    // first two missions and the network maps are built in the order they
    // always were, so that their files stay as they are.
    ok = WriteCampaignScenarios(folder / "scenario", 1, 2) && ok;
    ok = WriteMultiplayerScenarios(folder / "scenario") && ok;
    ok = WriteCampaignScenarios(folder / "scenario", 3, 10) && ok;
    ok = WriteSampleFile(folder / "ListServer.INI", ListServerIni()) && ok;
    ok = WriteSampleFile(folder / "objectives.ini", ObjectivesIni()) && ok;
    ok = WriteSampleFile(folder / "missionhelp.ini", MissionHelpIni()) && ok;
    ok = WriteSampleFile(folder / "credits.ini", CreditsIni()) && ok;
    return ok;
}
