// Every campaign briefing of the sample data reads whole over its movie: laid
// out in the briefing's box with the caption font, as the movie screen draws
// it, none of its lines reaches down to the "Loading" line drawn under it
// (whatever would lie lower is cut off, or hidden under that line).
#include "audio/movie_caption.h"
#include "platform/temp_dir.h"
#include "render/colour_tables.h"
#include "render/display_manager.h"
#include "render/display_surface.h"
#include "render/sprite_manager.h"
#include "sample_art.h"
#include "sample_objectives.h"
#include "support/display_palette.h"
#include "ui/mouse_cursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kMovie = 0x123456;
constexpr int32_t kWidth = 640, kHeight = 480;
// The briefing's box and the top of the "Loading" line under it, as the movie
// screen draws them.
constexpr UiRect kBriefingBox{85, 50, 555, 470};
constexpr int32_t kLoadingLineTop = 420;

struct Briefing {
    std::string section, key, text;
};

// The Text entries of objectives.ini, their "\n" made line breaks as the
// game's INI reader makes them.
std::vector<Briefing> Briefings()
{
    std::vector<Briefing> out;
    std::istringstream in(ObjectivesIni());
    std::string line, section;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        if (line.rfind("Text", 0) != 0) continue;
        const size_t eq = line.find('=');
        std::string text;
        for (size_t i = eq + 1; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'n') {
                text.push_back('\n');
                ++i;
            } else {
                text.push_back(line[i]);
            }
        }
        out.push_back({section, line.substr(0, eq), text});
    }
    return out;
}

}  // namespace

TEST(BriefingFit, EveryCampaignBriefingEndsAboveTheLoadingLine)
{
    TerrainTextureChoiceGuard textures;
    TempDir dir;
    ASSERT_TRUE(WriteSampleArt(dir.Path()));
    ColourTables colours;
    DisplayManager display{nullptr};
    ASSERT_TRUE(display.SetDisplayMode(false, 16));
    SpriteManager sprites;
    sprites.SetProgramDirectory(dir.Path());
    DisplaySurface scratch;

    const std::vector<Briefing> briefings = Briefings();
    ASSERT_EQ(briefings.size(), 30u);
    for (const Briefing& b : briefings) {
        std::vector<uint32_t> picture(size_t(kWidth) * kHeight, kMovie);
        DrawCaptionText(scratch, picture, b.text, kBriefingBox);
        int32_t bottom = -1;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
                if (picture[size_t(y) * kWidth + size_t(x)] != kMovie) bottom = std::max(bottom, y);
        ASSERT_GE(bottom, 0) << b.section << " " << b.key << ": nothing drawn";
        EXPECT_LT(bottom, kLoadingLineTop) << b.section << " " << b.key << " (" << b.text.size()
                                           << " characters) runs down to row " << bottom;
    }
    delete MouseCursor::Get();
}
