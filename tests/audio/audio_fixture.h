// A data folder of our own sounds in a temporary folder, a sound environment
// pointing at it with the mixer driven by the test (no device, no thread),
// and a sound manager made on it.
#pragma once

#include "audio/sound_environment.h"
#include "audio/sound_manager.h"
#include "platform/riff_writer.h"
#include "platform/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Answers the sound code's questions from plain public fields, so a test steers it by assigning to
// them. AudioTest registers one instance for the length of a test and builds the manager on the
// first call to Manager() or Mixer(); fields that must be in place during Initialize have to be
// set before that call.
struct TestSoundEnvironment : SoundEnvironment {
    int32_t mode = 0;
    int32_t quality = 1;
    bool blood = true;
    std::string folder;
    bool map = false;
    int32_t climate = 0;
    bool gamestate = false;
    bool movie = false;
    mutable int32_t nextRandom = -1;  // the next LocalRandom answer, -1: the low bound
    // Stands still unless a test changes it.
    uint32_t now = 1000;
    uint32_t mhz = 0;
    uint32_t memoryClass = 4;

    int32_t GetSoundMode() const override { return mode; }
    void SetSoundMode(int32_t m) override { mode = m; }
    int32_t QualityLevel() const override { return quality; }
    bool BloodEnabled() const override { return blood; }
    std::string ProgramFolder() const override { return folder; }
    std::string MusicFolder() const override { return folder + "16Bit\\"; }
    uint32_t ProcessorMhz() const override { return mhz; }
    uint32_t MemoryClass() const override { return memoryClass; }
    bool MainWindowExists() const override { return true; }
    bool MainWindowHoldsMovie() const override { return movie; }
    uint32_t Now() const override { return now; }
    platform::MixerOutput MixerOutputKind() const override { return platform::MixerOutput::Manual; }
    bool GamestateExists() const override { return gamestate; }
    bool MapExists() const override { return map; }
    int32_t MapClimate() const override { return climate; }
    int32_t LocalRandom(int32_t min, int32_t max) const override
    {
        (void)max;
        // A preset answer serves one call: with 3 set, the first call returns 3 and the next
        // returns min. It is not checked against max.
        const int32_t r = nextRandom >= 0 ? nextRandom : min;
        nextRandom = -1;
        return r;
    }
    std::string MissionText() const override { return "Cross the river."; }
    std::string MissionName() const override { return "The Ford"; }
};

inline platform::WaveFormat Pcm(uint32_t rate, uint16_t bits = 16)
{
    return platform::WaveFormat::Pcm(rate, 1, bits);
}

// A WAV file's text as the test folder stores it.
inline std::string WaveText(uint32_t rate, size_t bytes, uint8_t value = 0x10)
{
    // The size is in bytes of sample data, not samples: at 22050 Hz, 16-bit mono, 44100 bytes last
    // one second. The default fill makes each sample 0x1010, or 4112.
    const std::vector<uint8_t> file = platform::WriteWave(Pcm(rate), std::vector<uint8_t>(bytes, value));
    return std::string(file.begin(), file.end());
}

class AudioTest : public ::testing::Test {
protected:
    AudioTest()
    {
        // The trailing slash matters because MusicFolder appends its subfolder directly.
        env.folder = dir.Path().string() + "/";
        SetSoundEnvironment(&env);
    }
    ~AudioTest() override
    {
        // Members are destroyed only after this body, so without the reset the manager would
        // outlive the environment's registration.
        manager.reset();
        SetSoundEnvironment(nullptr);
    }
    // Writes a sound file under "Sound/Effects" (or "Effects8").
    void Effect(const std::string& name, size_t bytes, bool reduced = false, uint32_t rate = 22050)
    {
        // The reduced flag changes only the folder; the data stays 16-bit.
        dir.Write(std::string(reduced ? "Sound/Effects8/" : "Sound/Effects/") + name, WaveText(rate, bytes));
    }
    SoundManager& Manager()
    {
        if (!manager) {
            manager = std::make_unique<SoundManager>();
            manager->Initialize();
        }
        return *manager;
    }
    // Creates the manager too, if none exists yet.
    platform::SoundMixer& Mixer() { return *Manager().Mixer(); }

    TempDir dir;
    TestSoundEnvironment env;
    std::unique_ptr<SoundManager> manager;
};
