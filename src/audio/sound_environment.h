// What the sound, music and movie code reads of the program around it: the
// sound switches, the data folders, the quit signal, the main window's movie
// state and captions. The shell installs the real one at start-up; tests
// install their own. The defaults are the neutral behaviour: no sound at all,
// no window, no data folder.
#pragma once

#include "platform/sound_mixer.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

class SoundEnvironment {
public:
    virtual ~SoundEnvironment() = default;

    // 0 sound and music, 1 no music, 2 no sound. Initialize sets 2 when the
    // sound device cannot be made.
    virtual int32_t GetSoundMode() const { return 2; }
    virtual void SetSoundMode(int32_t mode) { (void)mode; }
    // 0 the reduced sound set, 1 the full set, 2 the full set with the second
    // files in bank 1.
    virtual int32_t QualityLevel() const { return 1; }
    // Blood and cries of pain may sound ("keinenblut+" clears it).
    virtual bool BloodEnabled() const { return true; }
    // The program folder and the music folder, each ending with a separator;
    // empty when there is none (no levels file is then read or written).
    virtual std::string ProgramFolder() const { return {}; }
    virtual std::string MusicFolder() const { return {}; }
    virtual uint32_t MemoryClass() const { return 4; }
    // The processor's clock in MHz; 0 when unknown (taken as fast).
    virtual uint32_t ProcessorMhz() const { return 0; }
    virtual bool QuitSignalled() const { return false; }
    virtual bool MainWindowExists() const { return false; }
    // The main window holds a movie player.
    virtual bool MainWindowHoldsMovie() const { return false; }
    // The captioned movie's mission text, and the mission name (empty: none).
    virtual std::string MissionText() const { return {}; }
    virtual std::string MissionName() const { return {}; }
    // The millisecond clock (wrapping).
    virtual uint32_t Now() const;
    // Where the mixer's sound goes.
    virtual platform::MixerOutput MixerOutputKind() const { return platform::MixerOutput::Automatic; }
    // A game world exists; a map exists, and its climate (3 = snow).
    virtual bool GamestateExists() const;
    virtual bool MapExists() const;
    virtual int32_t MapClimate() const;
    // A number in min..max that need not agree between machines.
    virtual int32_t LocalRandom(int32_t min, int32_t max) const;

    // The real file for a path the sound code built ("%s%s" of a folder and a
    // name, backslashes and any letter case): an absolute path from "/",
    // anything else from the current folder. Nothing when it does not exist.
    std::optional<std::filesystem::path> Resolve(const std::string& gamePath) const;
};

// The environment in use (never null: a neutral one until the shell sets
// its own). Set before the sound manager is made.
SoundEnvironment& GetSoundEnvironment();
void SetSoundEnvironment(SoundEnvironment* environment);
