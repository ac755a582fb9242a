/*
 * Drives the mixer by hand so that cursors and samples can be checked exactly: the fixture's mixer
 * uses the manual output, and the tests move time on with Mix or Advance. Those calls count output
 * frames, while buffer positions and notification offsets count bytes. At 22050 Hz, mono and 16
 * bits, one output frame moves a cursor by 2 bytes. Only the last test lets a running clock do the
 * work, and so waits on an event instead.
 */
#include "platform/sound_mixer.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

namespace {

WaveFormat Mono16(uint32_t rate)
{
    return WaveFormat::Pcm(rate, 1, 16);
}

// Sample i is i * scale, stored low byte first: with the default scale sample 30 is 300, the bytes
// 0x2C 0x01. Neighbouring samples differ, so a cursor that is off by one shows up.
std::vector<uint8_t> Ramp(int frames, int scale = 10)
{
    std::vector<uint8_t> bytes;
    for (int i = 0; i < frames; ++i) {
        const auto v = uint16_t(int16_t(i * scale));
        bytes.push_back(uint8_t(v));
        bytes.push_back(uint8_t(v >> 8));
    }
    return bytes;
}

class Mixer : public ::testing::Test {
protected:
    std::unique_ptr<SoundMixer> mixer = SoundMixer::Create(MixerOutput::Manual);
    // Output is stereo with left and right interleaved, hence two values for each frame.
    std::vector<int16_t> Mix(size_t frames)
    {
        std::vector<int16_t> out(frames * 2);
        mixer->Mix(out.data(), frames);
        return out;
    }
};

}  // namespace

TEST_F(Mixer, AOneShotPlaysItsSamplesOnceAndReturnsToTheStart)
{
    EXPECT_FALSE(mixer->HasDevice());
    auto buffer = mixer->CreateBuffer(Mono16(22050), 200);
    ASSERT_TRUE(buffer);
    const std::vector<uint8_t> ramp = Ramp(100);
    ASSERT_TRUE(buffer->Write(0, ramp.data(), 200));
    Event stopped;
    ASSERT_TRUE(buffer->SetNotifications({{kNotifyStop, &stopped}}));
    ASSERT_TRUE(buffer->Play(false));
    EXPECT_EQ(buffer->Status(), kBufferPlaying);

    const std::vector<int16_t> out = Mix(60);
    for (int i = 0; i < 60; ++i) {
        EXPECT_EQ(out[size_t(2 * i)], i * 10) << i;
        EXPECT_EQ(out[size_t(2 * i + 1)], i * 10) << i;
    }
    // 60 frames of 2 bytes each.
    EXPECT_EQ(buffer->GetCurrentPosition(), 120u);
    // Only 40 of the 100 frames are left, so this call runs past the end, which stops the buffer,
    // rewinds it and fires the stop event.
    Mix(60);
    EXPECT_EQ(buffer->Status(), 0u);
    EXPECT_EQ(buffer->GetCurrentPosition(), 0u);
    EXPECT_TRUE(stopped.IsSet());
    EXPECT_EQ(mixer->PlayingCount(), 0u);
}

TEST_F(Mixer, LoopingBuffersFireTheNotificationsTheCursorPasses)
{
    auto buffer = mixer->CreateBuffer(Mono16(22050), 900);
    ASSERT_TRUE(buffer);
    Event at99, at499, at899, stop;
    ASSERT_TRUE(buffer->SetNotifications({{99, &at99}, {499, &at499}, {899, &at899}, {kNotifyStop, &stop}}));
    // Valid offsets run from 0 to 899. The refused call must leave the first list in force, as its
    // events are still expected below.
    EXPECT_FALSE(buffer->SetNotifications({{900, &at99}}));  // outside the buffer
    buffer->Play(true);
    EXPECT_EQ(buffer->Status(), kBufferPlaying | kBufferLooping);
    mixer->Advance(60);  // to byte 120
    EXPECT_TRUE(at99.IsSet());
    EXPECT_FALSE(at499.IsSet());
    // 400 frames are 800 bytes: 120 + 800 = 920, less the 900 of the buffer leaves 20, with 499
    // and 899 passed on the way.
    mixer->Advance(400);  // wraps to byte 20
    EXPECT_TRUE(at499.IsSet());
    EXPECT_TRUE(at899.IsSet());
    EXPECT_EQ(buffer->GetCurrentPosition(), 20u);
    // Wrapping round is not a stop; only the Stop call below sets this event.
    EXPECT_FALSE(stop.IsSet());
    buffer->Stop();
    EXPECT_TRUE(stop.IsSet());
    EXPECT_EQ(buffer->GetCurrentPosition(), 20u);  // a stop keeps the position
}

TEST_F(Mixer, FrequencyVolumeAndPan)
{
    auto buffer = mixer->CreateBuffer(Mono16(22050), 2000);
    // A constant sample makes the output depend on volume and pan alone, wherever the cursor
    // stands.
    const std::vector<uint8_t> flat(2000, 0x10);  // every sample 0x1010
    buffer->Write(0, flat.data(), 2000);
    EXPECT_EQ(buffer->GetFrequency(), 22050u);
    EXPECT_TRUE(buffer->SetFrequency(11025));
    // A refused rate leaves the last good one, 11025, in place.
    EXPECT_FALSE(buffer->SetFrequency(50));
    EXPECT_EQ(buffer->GetFrequency(), 11025u);
    buffer->Play(true);
    mixer->Advance(100);
    EXPECT_EQ(buffer->GetCurrentPosition(), 100u);  // half speed: 50 frames
    // Zero brings back the rate of the buffer's own format.
    EXPECT_TRUE(buffer->SetFrequency(0));
    EXPECT_EQ(buffer->GetFrequency(), 22050u);

    EXPECT_TRUE(buffer->SetVolume(-600));  // about half the amplitude
    EXPECT_TRUE(buffer->SetPan(10000));    // all right
    const std::vector<int16_t> out = Mix(4);
    // Volume is in hundredths of a decibel: -600 is -6 dB, a factor of 10^(-6/20), about 0.501, so
    // 4112 becomes about 2061.
    EXPECT_NEAR(out[1], 0x1010 * std::pow(10.0, -0.3), 2.0);
    EXPECT_EQ(out[0], 0);
    EXPECT_FALSE(buffer->SetVolume(1));
    EXPECT_EQ(buffer->GetVolume(), -600);
}

TEST_F(Mixer, DuplicatesShareSamplesButNotCursors)
{
    auto buffer = mixer->CreateBuffer(Mono16(22050), 400);
    // Duplicated before the samples are written, so finding them through the copy proves that the
    // memory is shared.
    auto copy = mixer->Duplicate(*buffer);
    ASSERT_TRUE(copy);
    const std::vector<uint8_t> ramp = Ramp(200);
    buffer->Write(0, ramp.data(), 400);
    std::vector<uint8_t> seen(400);
    ASSERT_TRUE(copy->Read(0, seen.data(), 400));
    EXPECT_EQ(seen, ramp);
    copy->SetFrequency(44100);
    copy->Play(false);
    mixer->Advance(10);
    // At twice the output rate 10 output frames use up 20 buffer frames, or 40 bytes.
    EXPECT_EQ(copy->GetCurrentPosition(), 40u);
    EXPECT_EQ(buffer->GetCurrentPosition(), 0u);
    EXPECT_EQ(buffer->GetFrequency(), 22050u);
    buffer.reset();  // the copy keeps the samples
    mixer->Advance(10);
    EXPECT_EQ(copy->GetCurrentPosition(), 80u);
}

TEST_F(Mixer, WritesWrapAndBadFormatsAreRefused)
{
    auto buffer = mixer->CreateBuffer(Mono16(22050), 10);
    const uint8_t data[6] = {1, 2, 3, 4, 5, 6};
    // Two bytes fit at offsets 8 and 9, and the other four go on at 0 to 3.
    ASSERT_TRUE(buffer->Write(8, data, 6));
    uint8_t all[10];
    buffer->Read(0, all, 10);
    EXPECT_EQ(all[8], 1);
    EXPECT_EQ(all[9], 2);
    EXPECT_EQ(all[0], 3);
    EXPECT_EQ(all[3], 6);
    // Offset 10 is already outside a 10-byte buffer, and 11 bytes are more than it can hold even
    // with wrapping.
    EXPECT_FALSE(buffer->Write(10, data, 1));
    EXPECT_FALSE(buffer->Write(0, all, 11));

    WaveFormat bad = Mono16(22050);
    bad.formatTag = 2;
    EXPECT_EQ(mixer->CreateBuffer(bad, 100), nullptr);
    bad = Mono16(22050);
    bad.bitsPerSample = 24;
    EXPECT_EQ(mixer->CreateBuffer(bad, 100), nullptr);
    // One byte is less than a single 16-bit frame.
    EXPECT_EQ(mixer->CreateBuffer(Mono16(22050), 1), nullptr);
}

TEST(MixerClock, TheClockAdvancesCursorsWithoutADevice)
{
    auto mixer = SoundMixer::Create(MixerOutput::Clock);
    EXPECT_FALSE(mixer->HasDevice());
    auto buffer = mixer->CreateBuffer(Mono16(22050), 200);
    Event stopped;
    buffer->SetNotifications({{kNotifyStop, &stopped}});
    buffer->Play(false);
    // 100 frames last about 5 ms of real time.
    EXPECT_TRUE(stopped.Wait(60000));  // only bounds a hang
    EXPECT_EQ(buffer->Status(), 0u);
}
