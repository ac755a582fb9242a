// emberfall_sample_data <folder>: writes the sample data set into <folder>
// (made when missing): the texts, the sounds, music and movies, the art (sprites,
// palette, frame dictionary, logos), the terrain files, the scenarios with the
// whole campaign of each tribe, the objectives, mission help and credits files and the editor's
// height-map bitmap. Files already there are replaced.
#include "sample_art.h"
#include "sample_files.h"
#include "sample_logos.h"
#include "sample_heightmap.h"
#include "sample_objectives.h"
#include "sample_scenarios.h"
#include "sample_sounds.h"
#include "sample_terrain.h"
#include "sample_texts.h"

#include <cstdio>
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

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: emberfall_sample_data <data folder>\n");
        return 2;
    }
    const fs::path folder = argv[1];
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
    return ok ? 0 : 1;
}
