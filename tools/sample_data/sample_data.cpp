// emberfall_sample_data <folder>: writes the sample data set into <folder>
// (made when missing): the texts, the sounds, music and movies, the art
// markers that start-up looks for, the terrain files and the scenarios. Files
// already there are replaced.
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

bool WriteFile(const fs::path& path, const std::string& bytes)
{
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    const fs::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "emberfall_sample_data: cannot write %s\n", temporary.c_str());
            return false;
        }
    }
    fs::rename(temporary, path, error);
    if (error) {
        std::fprintf(stderr, "emberfall_sample_data: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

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
    bool ok = WriteFile(folder / "text.ini", TextIni());
    ok = WriteSampleSounds(folder) && ok;
    ok = WriteSampleTerrain(folder) && ok;
    ok = WriteSampleMovies(folder) && ok;
    // The art sets' marker files. They stay empty until the sprite format
    // and the generated art exist.
    ok = WriteFile(folder / "Art8" / "Object" / "cmpCromagnonMale.sprt", "") && ok;
    ok = WriteFile(folder / "Art16" / "Object" / "CromagnonMale.sprt", "") && ok;
    ok = WriteSampleScenarios(folder / "scenario") && ok;
    return ok ? 0 : 1;
}
