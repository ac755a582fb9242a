// Every campaign briefing of the sample data reads whole over its movie. The
// briefing's own movie player draws each one, as the game reads it from
// objectives.ini, with the "Loading" line under it, on a screen that lays
// every caption out with the caption font as the display does: the briefing
// is drawn whole in the box the player gives it (nothing of it cut off at
// the box's foot), and none of its lines reaches down to where the loading
// line is drawn. The box and the line are where the player puts them, so a
// box or a line moved there is measured here too.
#include "audio/audio_fixture.h"
#include "audio/movie_caption.h"
#include "audio/movie_player.h"
#include "core/id_enum.h"
#include "core/settings_access.h"
#include "core/text_id.h"
#include "core/text_table.h"
#include "platform/riff_writer.h"
#include "platform/temp_dir.h"
#include "render/colour_tables.h"
#include "render/display_manager.h"
#include "render/display_surface.h"
#include "render/sprite_manager.h"
#include "sample_art.h"
#include "sample_objectives.h"
#include "sample_texts.h"
#include "support/display_palette.h"
#include "ui/mouse_cursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int32_t kWidth = 640, kHeight = 480;
constexpr uint32_t kBlank = 0x123456;

// One caption as the player asked for it, laid out alone on a blank screen.
struct Caption {
    std::string text;
    UiRect box;
    std::vector<uint32_t> picture;

    // The first and last rows the caption's glyphs cover (-1 when none).
    int32_t TopRow() const
    {
        for (int32_t y = 0; y < kHeight; ++y)
            if (RowDrawn(y)) return y;
        return -1;
    }
    int32_t BottomRow() const
    {
        for (int32_t y = kHeight - 1; y >= 0; --y)
            if (RowDrawn(y)) return y;
        return -1;
    }
    size_t DrawnPixels() const
    {
        return size_t(std::count_if(picture.begin(), picture.end(), [](uint32_t p) { return p != kBlank; }));
    }
    bool RowDrawn(int32_t y) const
    {
        const auto row = picture.begin() + ptrdiff_t(y) * kWidth;
        return std::any_of(row, row + kWidth, [](uint32_t p) { return p != kBlank; });
    }
};

// Lays out every caption the player draws with the display's caption
// routine, each on a screen of its own; pictures and presents are dropped.
class CaptionScreen final : public MovieScreen {
public:
    explicit CaptionScreen(std::vector<Caption>& captions) : captions_(captions) {}
    bool CanShowMovies() override { return true; }
    std::recursive_mutex* DisplayLock() override { return &lock_; }
    void FillBlack() override {}
    void DrawPicture(const std::vector<uint32_t>&, uint32_t, uint32_t, int32_t, int32_t) override {}
    void StretchQuarterToFull() override {}
    void DrawCaption(const std::string& text, int32_t left, int32_t top, int32_t right, int32_t bottom) override
    {
        Caption caption{text, UiRect{left, top, right, bottom}, std::vector<uint32_t>(size_t(kWidth) * kHeight, kBlank)};
        DrawCaptionText(scratch_, caption.picture, text, caption.box);
        captions_.push_back(std::move(caption));
    }
    bool WindowVisible() override { return true; }
    void Present(int32_t, int32_t) override {}

private:
    std::vector<Caption>& captions_;
    std::recursive_mutex lock_;
    DisplaySurface scratch_;
};

// The mission the briefing's movie plays for: its briefing and its name.
struct BriefingEnvironment : TestSoundEnvironment {
    std::string text, name;
    std::string MissionText() const override { return text; }
    std::string MissionName() const override { return name; }
};

struct Briefing {
    std::string section;
    int32_t mission;
};

class BriefingFit : public ::testing::Test {
protected:
    BriefingFit()
    {
        env.folder = dir.Path().string() + "/";
        SetSoundEnvironment(&env);
    }
    ~BriefingFit() override
    {
        sound.reset();
        SetSoundEnvironment(nullptr);
        FreeTextTable();
        delete MouseCursor::Get();
    }

    // The captions the briefing's movie draws in its first frame, with the
    // briefing and name of `b` read as the game reads them.
    std::vector<Caption> FirstFrame(const Briefing& b)
    {
        const std::filesystem::path ini = dir.Path() / "objectives.ini";
        const std::string key = std::to_string(b.mission);
        env.text = IniReadStringAt(ini, b.section.c_str(), ("Text" + key).c_str()).value_or("");
        env.name = IniReadStringAt(ini, b.section.c_str(), ("Name" + key).c_str()).value_or("");
        std::vector<Caption> captions;
        CaptionedMoviePlayer player(std::make_unique<CaptionScreen>(captions));
        EXPECT_TRUE(player.Open(env.folder + "avi\\briefing.avi", env.folder + "avi\\wav\\briefing.wav"));
        player.PlayFrame(0);
        return captions;
    }

    TerrainTextureChoiceGuard textures;
    TempDir dir;
    BriefingEnvironment env;
    std::unique_ptr<SoundManager> sound;
};

}  // namespace

TEST_F(BriefingFit, EveryCampaignBriefingIsDrawnWholeAboveTheLoadingLine)
{
    // The caption font, the texts (the loading line's word) and the
    // briefings, in the data folder; a short movie with its narration.
    ASSERT_TRUE(WriteSampleArt(dir.Path()));
    std::string texts = "[Text]\r\n";
    for (const SampleText& t : SampleTexts()) texts += std::to_string(t.id) + "=" + t.text + "\r\n";
    dir.Write("text.ini", texts);
    ASSERT_TRUE(LoadTextTableFrom(dir.Path() / "text.ini"));
    dir.Write("objectives.ini", ObjectivesIni());
    platform::AviSpec movie;
    movie.width = 4;
    movie.height = 2;
    movie.rate = 5;
    movie.videoFormat = platform::BitmapInfo(4, 2, 8, 0, std::vector<uint32_t>(256, 0), 8);
    movie.frames.assign(3, std::vector<uint8_t>(8, 1));
    const std::vector<uint8_t> avi = platform::WriteAvi(movie);
    dir.Write("avi/briefing.avi", std::string(avi.begin(), avi.end()));
    dir.Write("avi/wav/briefing.wav", WaveText(22050, 4410));
    ColourTables colours;
    DisplayManager display{nullptr};
    ASSERT_TRUE(display.SetDisplayMode(false, 16));
    SpriteManager sprites;
    sprites.SetProgramDirectory(dir.Path());
    sound = std::make_unique<SoundManager>();
    ASSERT_TRUE(sound->Initialize());

    std::vector<Briefing> briefings;
    for (const char* section : {"NEANDERTHAL", "CROMAGNON", "SAURIAN"})
        for (int32_t mission = 1; mission <= 10; ++mission) briefings.push_back({section, mission});
    for (const Briefing& b : briefings) {
        SCOPED_TRACE(b.section + " " + std::to_string(b.mission));
        const std::vector<Caption> captions = FirstFrame(b);
        // The briefing first, then the loading line naming the mission.
        ASSERT_EQ(captions.size(), 2u);
        const Caption& briefing = captions[0];
        const Caption& loading = captions[1];
        ASSERT_FALSE(env.text.empty());
        EXPECT_EQ(briefing.text, env.text);
        EXPECT_EQ(loading.text, std::string(GetText(ToUnderlying(TextId::Loading))) + ": " + env.name);
        ASSERT_GE(briefing.BottomRow(), 0) << "nothing of the briefing was drawn";
        ASSERT_GE(loading.TopRow(), 0) << "nothing of the loading line was drawn";

        // Whole: the same text laid out in a box that reaches the screen's
        // foot covers no more than it does in the briefing's own box.
        Caption whole{briefing.text, UiRect{briefing.box.left, briefing.box.top, briefing.box.right, kHeight},
                      std::vector<uint32_t>(size_t(kWidth) * kHeight, kBlank)};
        DisplaySurface scratch;
        DrawCaptionText(scratch, whole.picture, whole.text, whole.box);
        EXPECT_EQ(briefing.DrawnPixels(), whole.DrawnPixels())
            << "the briefing's box, whose foot is at row " << briefing.box.bottom << ", cuts off its "
            << briefing.text.size() << " characters, which run down to row " << whole.BottomRow();

        // Above the loading line: its last row lies above the line's box
        // and above the line's first drawn row.
        const int32_t line = std::min(loading.box.top, loading.TopRow());
        EXPECT_LT(whole.BottomRow(), line) << "the briefing (" << briefing.text.size() << " characters) runs down to row "
                                           << whole.BottomRow() << "; the loading line begins at row " << line;
    }
}
