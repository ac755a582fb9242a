// The sound manager: effects, music and volumes. Not built yet: the stand-in
// plays nothing and keeps the attenuations and the music state the shell sets.
#pragma once

#include <cstdint>

class SoundManager {
public:
    SoundManager();
    ~SoundManager();
    static SoundManager* Get();

    bool Initialize() { return true; }
    void Reset() {}
    void StopMusic(bool fade) { (void)fade, musicPlaying_ = false; }
    void StartMusicIfIdle(bool force, bool needsGame) { (void)force, (void)needsGame; }
    bool IsMusicPlaying() const { return musicPlaying_; }
    bool PlaySound(int32_t id, int32_t pitchOffset, int32_t volumeOffset)
    {
        (void)id, (void)pitchOffset, (void)volumeOffset;
        return false;
    }
    void PauseAll() {}
    void ResumeAll() {}
    // Attenuation in hundredths of a decibel, 0 = full volume.
    void SetMasterAttenuation(int32_t attenuation) { masterAttenuation_ = attenuation; }
    void SetMusicAttenuation(int32_t attenuation) { musicAttenuation_ = attenuation; }
    int32_t masterAttenuation() const { return masterAttenuation_; }
    int32_t musicAttenuation() const { return musicAttenuation_; }

private:
    bool musicPlaying_ = false;
    int32_t masterAttenuation_ = 0;
    int32_t musicAttenuation_ = 0;
};
