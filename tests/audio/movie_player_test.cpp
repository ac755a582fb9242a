/*
 * Plays small generated AVI files through both movie players and checks which frames are decoded,
 * drawn and presented. The decoder turns a frame's first byte into pixels, the player hands those
 * to the screen, and the screen logs its drawing calls as text, so a test can tell which frame was
 * shown and in what order. Movie time advances by the milliseconds passed to PlayFrame. The logs
 * live in the fixture, because each player owns its screen and the decoders come from a factory.
 * That factory is static state, set and cleared around each test.
 */
#include "audio_fixture.h"

#include "audio/movie_player.h"

namespace {

// Records what the players draw and show.
struct ScreenLog {
    // Both flags are read when the screen is asked, not copied, so a test can change them after
    // the player has been made.
    bool sixteenBit = true;
    bool visible = true;
    std::vector<std::string> calls;
    std::vector<uint32_t> firstPixels;  // first pixel of each picture drawn
};

class RecordingScreen final : public MovieScreen {
public:
    explicit RecordingScreen(ScreenLog& log) : log_(log) {}
    bool CanShowMovies() override { return log_.sixteenBit; }
    std::recursive_mutex* DisplayLock() override { return &lock_; }
    void FillBlack() override { log_.calls.push_back("black"); }
    void DrawPicture(const std::vector<uint32_t>& pixels, uint32_t width, uint32_t height, int32_t x,
                     int32_t y) override
    {
        log_.calls.push_back("draw " + std::to_string(width) + "x" + std::to_string(height) + " at " +
                             std::to_string(x) + "," + std::to_string(y));
        // An empty picture is logged as 0, which is also what frame 0 gives, so a 0 alone does not
        // prove that pixels were passed.
        log_.firstPixels.push_back(pixels.empty() ? 0 : pixels[0]);
    }
    void StretchQuarterToFull() override { log_.calls.push_back("stretch"); }
    void DrawCaption(const std::string& text, int32_t, int32_t top, int32_t, int32_t) override
    {
        log_.calls.push_back("caption " + std::to_string(top) + " " + text);
    }
    bool WindowVisible() override { return log_.visible; }
    void Present(int32_t width, int32_t height) override
    {
        log_.calls.push_back("present " + std::to_string(width) + "x" + std::to_string(height));
    }

private:
    ScreenLog& log_;
    std::recursive_mutex lock_;
};

// Shows each frame's first byte as its picture and counts the decodes.
struct DecodeLog {
    int shown = 0;
    int hurried = 0;
};

class CountingDecoder final : public platform::VideoDecoder {
public:
    explicit CountingDecoder(DecodeLog& log) : log_(log) { SetSize(4, 2); }
    bool Decode(const uint8_t* data, size_t size, bool hurryUp) override
    {
        if (size == 0) return false;
        (hurryUp ? log_.hurried : log_.shown)++;
        // A hurried decode leaves the previous picture in place. When frame 1 is shown and frames
        // 2 to 10 are hurried, picture_ still holds eight pixels of value 1.
        if (!hurryUp) picture_.assign(8, data[0]);
        return true;
    }

private:
    DecodeLog& log_;
};

class MovieTest : public AudioTest {
protected:
    MovieTest()
    {
        MoviePlayer::SetDecoderFactory([this](uint32_t, const platform::BitmapFormat&, std::string&) {
            return std::make_unique<CountingDecoder>(decodes);
        });
    }
    // The factory lambda captures this, so it must not stay installed once the fixture is gone.
    ~MovieTest() override { MoviePlayer::SetDecoderFactory(nullptr); }

    // A movie of `frames` frames at `fps`; frame k's bytes are all k.
    void WriteMovie(const std::string& name, int frames, uint32_t fps, bool sound)
    {
        platform::AviSpec spec;
        spec.width = 4;
        spec.height = 2;
        spec.rate = fps;
        // At 8 bits a pixel a row of 4 fills exactly four bytes and needs no padding, so a frame
        // is 4 x 2 = 8 bytes, the size pushed below.
        spec.videoFormat = platform::BitmapInfo(4, 2, 8, 0, std::vector<uint32_t>(256, 0), 8);
        for (int k = 0; k < frames; ++k) spec.frames.push_back(std::vector<uint8_t>(8, uint8_t(k)));
        if (sound) {
            spec.hasAudio = true;
            spec.audioFormat = Pcm(11025);
            spec.audio.assign(11025 * 2 * 3, 0x20);
        }
        const std::vector<uint8_t> bytes = platform::WriteAvi(spec);
        dir.Write(name, std::string(bytes.begin(), bytes.end()));
    }
    std::unique_ptr<MoviePlayer> Player()
    {
        // Called for its effect alone: the player takes only a screen, so the sound manager is
        // brought up here rather than passed in.
        Manager();
        return std::make_unique<MoviePlayer>(std::make_unique<RecordingScreen>(screen));
    }

    ScreenLog screen;
    DecodeLog decodes;
};

}  // namespace

TEST_F(MovieTest, ALateCallCatchesUpTenFramesAndDrawsTheFirst)
{
    WriteMovie("avi/boot.avi", 30, 15, false);
    auto player = Player();
    ASSERT_TRUE(player->Open(env.folder + "avi\\Boot.avi", 0));
    ASSERT_TRUE(player->PlayFrame(0));  // the first frame at once
    EXPECT_EQ(decodes.shown, 1);
    EXPECT_EQ(player->CurrentFrame(), 1);
    EXPECT_EQ(screen.calls, (std::vector<std::string>{"draw 4x2 at 0,0", "present 320x240"}));

    ASSERT_TRUE(player->PlayFrame(30));  // not yet due (66 ms a frame)
    EXPECT_EQ(decodes.shown, 1);
    // With the 30 ms already waiting, 1000 ms are owed and 15 frames of 66 ms are due. One call
    // takes at most ten: frame 1 is shown, nine more are hurried, and 10 x 66 = 660 ms are paid
    // off.
    ASSERT_TRUE(player->PlayFrame(970));  // a stall of a second
    EXPECT_EQ(decodes.shown, 2);
    EXPECT_EQ(decodes.hurried, 9);
    EXPECT_EQ(player->CurrentFrame(), 11);
    EXPECT_EQ(screen.firstPixels.back(), 1u);  // frame 1's picture: the first of the batch
    EXPECT_EQ(player->TimeOwed(), 1000u - 660u);      // the rest is carried over
    // No new time is needed: the 340 ms carried over cover five more frames, 5 x 66 = 330, which
    // leaves 10.
    ASSERT_TRUE(player->PlayFrame(0));
    EXPECT_EQ(player->CurrentFrame(), 16);
    EXPECT_EQ(player->TimeOwed(), 10u);
}

TEST_F(MovieTest, TheMovieEndsOnTheCallAfterItsLastFrame)
{
    WriteMovie("end.avi", 3, 10, true);
    auto player = Player();
    ASSERT_TRUE(player->Open(env.folder + "end.avi", 0));
    // The first call passes 0 because the first frame is due at once; later ones pass one frame's
    // 100 ms. The limit of ten only keeps a movie that never ends from hanging the test.
    int calls = 0;
    while (player->PlayFrame(calls == 0 ? 0 : 100) && calls < 10) ++calls;
    EXPECT_EQ(calls, 3);  // three frames shown, the fourth call ends it
    EXPECT_EQ(decodes.shown, 3);
}

TEST_F(MovieTest, SlowProcessorsAndHiddenWindows)
{
    WriteMovie("m.avi", 5, 10, false);
    // At this speed the movie is not enlarged: it is placed for a 320 x 240 picture centred on 640
    // x 480, hence (640 - 320) / 2 = 160 and (480 - 240) / 2 = 120, over a blackened screen.
    env.mhz = 133;
    auto player = Player();
    ASSERT_TRUE(player->Open(env.folder + "m.avi", 0));
    ASSERT_TRUE(player->PlayFrame(0));
    EXPECT_EQ(screen.calls, (std::vector<std::string>{"black", "draw 4x2 at 160,120", "present 640x480"}));
    screen.calls.clear();
    screen.visible = false;  // frames still advance, nothing is shown
    ASSERT_TRUE(player->PlayFrame(100));
    EXPECT_EQ(player->CurrentFrame(), 2);
    EXPECT_EQ(screen.calls, (std::vector<std::string>{"black", "draw 4x2 at 160,120"}));
}

TEST_F(MovieTest, MoviesAreRefusedWithoutSoundA16BitDisplayOrAMixer)
{
    WriteMovie("m.avi", 5, 10, true);
    {
        screen.sixteenBit = false;
        auto player = Player();
        EXPECT_FALSE(player->Open(env.folder + "m.avi", 0));
    }
    screen.sixteenBit = true;
    env.mode = 2;
    {
        auto player = Player();
        EXPECT_FALSE(player->Open(env.folder + "m.avi", 0));
    }
    env.mode = 0;
    {
        auto player = Player();
        EXPECT_FALSE(player->Open(env.folder + "missing.avi", 0));
        // With sound that gets no buffer (no mixer) the open fails.
        Manager().Reset();
        EXPECT_FALSE(player->Open(env.folder + "m.avi", 0));
    }
}

TEST_F(MovieTest, TheCaptionedMovieLoopsUntilTheNarrationEnds)
{
    WriteMovie("avi/cromag01.avi", 3, 15, false);
    dir.Write("avi/wav/cromag01.wav", WaveText(22050, 4410));  // a tenth of a second
    Manager();
    CaptionedMoviePlayer player(std::make_unique<RecordingScreen>(screen));
    EXPECT_FALSE(player.Open(env.folder + "avi\\cromag01.avi", env.folder + "avi\\wav\\missing.wav"));
    // Clears whatever the refused open may have decoded, so the count below belongs to the
    // successful one.
    decodes = {};
    ASSERT_TRUE(player.Open(env.folder + "avi\\cromag01.avi", env.folder + "avi\\wav\\cromag01.wav"));
    EXPECT_EQ(decodes.shown, 3);  // decoded whole at open
    ASSERT_TRUE(player.PlayFrame(0));
    EXPECT_EQ(screen.calls, (std::vector<std::string>{"draw 4x2 at 0,0", "stretch", "caption 50 Cross the river.",
                                                      "caption 420 : The Ford", "present 640x480"}));
    // Five frames a second, looping over the three frames.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(player.PlayFrame(200));
    // One picture from the first call and four from the loop, frames 0, 1, 2, 0, 1, so the next is
    // frame 2.
    EXPECT_EQ(screen.firstPixels.size(), 5u);
    EXPECT_EQ(player.CurrentFrame(), 2);
    // The narration's end ends the movie.
    Mixer().Advance(22050);
    EXPECT_FALSE(player.PlayFrame(10));
}
