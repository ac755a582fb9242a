// emberfall_sample_data <folder>: writes the sample data set into <folder>
// (made when missing): the texts, the boot movie and the art markers that
// start-up looks for. Files already there are replaced.
#include "avi_writer.h"
#include "sample_scenarios.h"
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

// One second of glowing embers rising on black: a palette of fire colours
// and a few sparks that climb and fade.
std::string BootMovie()
{
    AviMovie movie;
    movie.width = 160;
    movie.height = 120;
    movie.framesPerSecond = 10;
    for (int i = 0; i < 256; ++i) {
        const int r = i < 128 ? i * 2 : 255;
        const int g = i < 128 ? i / 2 : 64 + (i - 128) * 3 / 2;
        const int b = i < 192 ? 0 : (i - 192) * 4;
        movie.palette[i] = uint32_t(r << 16 | (g > 255 ? 255 : g) << 8 | (b > 255 ? 255 : b));
    }
    for (int f = 0; f < 10; ++f) {
        std::vector<uint8_t> frame(size_t(movie.width) * movie.height, 0);
        for (int spark = 0; spark < 24; ++spark) {
            const int x = (spark * 37 + 11) % int(movie.width);
            const int y = int(movie.height) - 1 - ((spark * 23 + f * 9) % int(movie.height));
            const int glow = 255 - ((int(movie.height) - y) * 200 / int(movie.height));
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const int px = x + dx, py = y + dy;
                    if (px < 0 || py < 0 || px >= int(movie.width) || py >= int(movie.height)) continue;
                    const int v = glow - (dx * dx + dy * dy) * 30;
                    uint8_t& p = frame[size_t(py) * movie.width + size_t(px)];
                    if (v > p) p = uint8_t(v);
                }
        }
        movie.frames.push_back(std::move(frame));
    }
    const std::vector<uint8_t> bytes = WriteAvi(movie);
    return std::string(bytes.begin(), bytes.end());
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
    ok = WriteFile(folder / "avi" / "Boot.avi", BootMovie()) && ok;
    // The art sets' marker files. They stay empty until the sprite format
    // and the generated art exist.
    ok = WriteFile(folder / "Art8" / "Object" / "cmpCromagnonMale.sprt", "") && ok;
    ok = WriteFile(folder / "Art16" / "Object" / "CromagnonMale.sprt", "") && ok;
    ok = WriteSampleScenarios(folder / "scenario") && ok;
    return ok ? 0 : 1;
}
