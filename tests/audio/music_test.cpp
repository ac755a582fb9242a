#include "audio_fixture.h"

#include "audio/chunked_sound_buffer.h"
#include "audio/sound_stream.h"

namespace {

// A track whose every byte tells where it lies: byte i is i / 1000 + 1.
std::string Counting(size_t bytes)
{
    std::vector<uint8_t> data(bytes);
    for (size_t i = 0; i < bytes; ++i) data[i] = uint8_t(i / 1000 + 1);
    const std::vector<uint8_t> file = platform::WriteWave(Pcm(22050), data);
    return std::string(file.begin(), file.end());
}

class MusicTest : public AudioTest {
protected:
    void Tracks()
    {
        for (int32_t track = 1; track <= 9; ++track)
            dir.Write(std::string("16Bit/") + SoundManager::MusicTrackFile(track), WaveText(22050, 20000));
    }
};

}  // namespace

TEST_F(MusicTest, TrackChoice)
{
    Tracks();
    SoundManager& sound = Manager();
    struct Step {
        bool map;
        int32_t climate, random, asked, playing;
    };
    const Step steps[] = {
        {false, 0, -1, 0, 7},  // menus
        {false, 0, -1, 12, 1},  // out of range: 1
        {true, 3, -1, -1, 0},  // (stop)
        {true, 3, 6, 0, 6},     // snow, nothing playing: random 5..6
        {true, 3, -1, 0, 5},    // 7 is outside 5..6
        {true, 3, -1, 0, 6},
        {true, 0, -1, -1, 0},  // (stop)
        {true, 0, 3, 0, 3},
        {true, 0, -1, 0, 4},
        {true, 0, -1, 0, 1},    // 5 is outside 1..4
    };
    for (const Step& s : steps) {
        env.map = s.map;
        env.climate = s.climate;
        env.nextRandom = s.random;
        if (s.asked < 0) {
            sound.StopMusic();
            continue;
        }
        sound.StartMusic(s.asked);
        EXPECT_EQ(sound.GetMusicTrack(), s.playing) << s.asked;
        EXPECT_TRUE(sound.IsMusicPlaying());
    }
    sound.StopMusic();
    EXPECT_FALSE(sound.IsMusicPlaying());
}

TEST_F(MusicTest, AMissingTrackEndsMusicForTheRun)
{
    dir.Write("16Bit/Amb01.wav", WaveText(22050, 20000));
    SoundManager& sound = Manager();
    sound.StartMusicIfIdle(false, true);  // the menu track is missing
    EXPECT_FALSE(sound.IsMusicPlaying());
    env.map = true;
    env.gamestate = true;
    sound.StartMusic(1);  // present, but music is dead now
    EXPECT_FALSE(sound.IsMusicPlaying());
}

TEST_F(MusicTest, AttenuationSwitchesMusicOffAndBack)
{
    Tracks();
    SoundManager& sound = Manager();
    sound.StartMusicIfIdle(false, true);
    ASSERT_TRUE(sound.IsMusicPlaying());
    sound.SetMusicAttenuation(100);
    EXPECT_FALSE(sound.IsMusicPlaying());
    EXPECT_TRUE(sound.MusicOff());
    sound.StartMusicIfIdle(false, true);
    EXPECT_FALSE(sound.IsMusicPlaying());
    sound.SetMusicAttenuation(50);  // starts a track at once
    EXPECT_TRUE(sound.IsMusicPlaying());
    // While a movie plays no track starts.
    sound.StopMusic();
    env.movie = true;
    sound.StartMusicIfIdle(true, true);
    EXPECT_FALSE(sound.IsMusicPlaying());
    // Without the first ambience file music is off from the start.
    env.movie = false;
    std::filesystem::remove(dir / "16Bit/Amb01.wav");
    manager.reset();
    Manager().StartMusicIfIdle(false, true);
    EXPECT_FALSE(Manager().IsMusicPlaying());
}

TEST_F(MusicTest, TheStreamWritesTheChunkTwoAheadOfEachNotification)
{
    // Four seconds of buffer (memory class 1): 176400 bytes in 9 chunks of 19600.
    env.memoryClass = 1;
    dir.Write("track.wav", Counting(500000));
    SoundManager& sound = Manager();
    SoundStream stream(&sound);
    ASSERT_TRUE(stream.Open(env.folder + "track.wav", 30));
    EXPECT_EQ(stream.BufferSeconds(), 4u);
    const ChunkedSoundBuffer& buffer = stream.Buffer();
    ASSERT_EQ(buffer.ChunkSize(), 19600u);
    EXPECT_EQ(buffer.Voice()->GetVolume(), -3000);
    auto byteAt = [&](uint32_t offset) {
        uint8_t b = 0;
        buffer.Voice()->Read(offset, &b, 1);
        return b;
    };
    // The first two chunks are written at open; playback starts at the first pump.
    EXPECT_EQ(byteAt(0), 1);
    EXPECT_EQ(byteAt(39199), 40);
    EXPECT_EQ(byteAt(39200), 0);
    EXPECT_EQ(buffer.Voice()->Status(), 0u);
    ASSERT_TRUE(stream.Pump(0));
    EXPECT_NE(buffer.Voice()->Status(), 0u);

    // The cursor passes the end of chunk 0: chunk 2 gets the stream's third chunk.
    Mixer().Advance(19600 / 2);
    EXPECT_EQ(buffer.FiredIndex(), 0);
    ASSERT_TRUE(stream.Pump(25));
    EXPECT_EQ(byteAt(2 * 19600), uint8_t(2 * 19600 / 1000 + 1));
    EXPECT_EQ(buffer.FiredIndex(), -1);
    // On to the end of chunk 7: chunk 0 is written next; after chunk 8, chunk 1.
    for (int chunk = 1; chunk <= 8; ++chunk) {
        Mixer().Advance(19600 / 2);
        ASSERT_TRUE(stream.Pump(25));
    }
    EXPECT_EQ(byteAt(0), uint8_t(9 * 19600 / 1000 + 1));
    EXPECT_EQ(byteAt(19600), uint8_t(10 * 19600 / 1000 + 1));

    stream.SetVolume(250);
    EXPECT_EQ(stream.Attenuation(), 100u);
    // Read to the end: the pump reports the end once a due chunk reads nothing.
    bool going = true;
    for (int i = 0; i < 40 && going; ++i) {
        Mixer().Advance(19600 / 2);
        going = stream.Pump(25);
    }
    EXPECT_FALSE(going);
    EXPECT_FALSE(stream.IsFileOpen());
    stream.SetVolume(10);  // closed: nothing changes
    EXPECT_EQ(stream.Attenuation(), 0u);
}

TEST_F(MusicTest, AFileWithoutSoundMakesTheStreamUnavailable)
{
    platform::AviSpec spec;
    spec.width = 2;
    spec.height = 2;
    spec.videoFormat = platform::BitmapInfo(2, 2, 8, 0, {}, 8);
    spec.frames.assign(2, std::vector<uint8_t>(8, 0));
    const std::vector<uint8_t> movie = platform::WriteAvi(spec);
    dir.Write("silent.avi", std::string(movie.begin(), movie.end()));
    SoundStream stream(&Manager());
    EXPECT_FALSE(stream.Open(env.folder + "silent.avi", 0));
    EXPECT_TRUE(stream.IsUnavailable());
    EXPECT_TRUE(stream.IsFileOpen());
    EXPECT_TRUE(stream.Pump(0));
}
