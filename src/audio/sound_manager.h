// The sound manager: the one owner of the mixer. Two banks of 162 loaded
// sound effects with the sound table, one-shot, voice and looped plays,
// pause and resume, the per-sound levels of "SoundLevel.ini", impact sounds,
// and the music and ambience player with its streamed track and pump thread.
//
// Threads: the effect side (loading, playing, levels, Reset) is guarded by
// one effect lock, since plays come from the game thread and the window
// thread; the music side by the recursive music lock, which the pump thread
// takes too. The music side may take the effect lock inside the music lock
// (to reach the mixer), never the other way round.
#pragma once

#include "audio/sound_buffer.h"
#include "audio/sound_stream.h"
#include "platform/riff_reader.h"
#include "platform/sound_mixer.h"
#include "platform/thread.h"
#include "world/sound_id.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class BaseObject;

class SoundManager {
public:
    static constexpr int32_t kCount = kSoundCount;
    // The load budget of the reduced sound set, in sample bytes.
    static constexpr uint32_t kReducedBudget = 1000000;

    SoundManager();
    // Writes every level to SoundLevel.ini, then resets.
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    static SoundManager* Get();

    // ---- set-up and the sound table ----
    // Back to the constructed state: music stopped, every record released,
    // no mixer, effects on at attenuation 0, levels read again.
    void Reset();
    // Makes the mixer and sets its primary format; always true. A mixer that
    // cannot be made sets the sound mode to 2.
    bool Initialize();
    bool LoadAllSounds();
    bool LoadSound(int32_t id);
    // The full path of the first (variant 0) or second (variant 1) file of
    // `id` at the current quality level; empty when there is none.
    std::string GetSoundFileName(int32_t id, int32_t variant) const;
    bool IsBloodSound(int32_t id) const;
    void PauseAll();
    void ResumeAll();

    // ---- playing ----
    // Plays once with a pitch in units of 4 Hz and an added attenuation.
    bool PlaySound(int32_t id, int32_t pitch, int32_t volume);
    // A unit's voice: a pitch of that unit (random without one).
    bool PlayVoice(int32_t id, const BaseObject* object);
    // Starts a looped sound (pitch in Hz); its handle id + 1000 x bank, or -1.
    int32_t PlayLoopedSound(int32_t id, int32_t pitch, int32_t volume);
    // True when the record named by `handle` was found and stopped.
    bool StopSound(int32_t handle, bool keepPosition);
    bool IsSoundPlaying(int32_t handle);
    void SetMasterAttenuation(int32_t value);
    void SetEffectsEnabled(bool enable);
    int32_t GetSoundLevel(int32_t id) const;
    void SetSoundLevel(int32_t id, int32_t level);
    int32_t GetMasterAttenuation() const;
    uint32_t GetMusicAttenuation();
    bool EffectsOff() const;

    // ---- the levels file ----
    void ReadWriteSoundLevel(int32_t id, bool write, bool read);
    void ReadWriteSoundLevels(bool write, bool read);

    // ---- impact sounds ----
    // Plays the sound of `attacker` striking `target`, or the hex (column,
    // row) when there is no target; strength 0 none, 1 light, 2 heavy.
    bool PlayImpactSound(BaseObject* attacker, BaseObject* target, int32_t column, int32_t row,
                         int32_t strength);
    // The sound of a weapon class striking a material class; plays it.
    bool ChooseImpactSound(int32_t weapon, int32_t material, int32_t strength);
    // The id ChooseImpactSound plays, or -1 (no play).
    static int32_t ImpactSoundId(int32_t weapon, int32_t material, int32_t strength);

    // ---- music and ambience ----
    void StartMusic(int32_t track);
    void StartMusicIfIdle(bool force, bool withoutWorld);
    void StopMusic();
    // The shell's callers pass a fade flag; music always stops at once.
    void StopMusic(bool fade) { (void)fade, StopMusic(); }
    void SetMusicAttenuation(int32_t value);
    bool IsMusicPlaying();
    int32_t GetMusicTrack();
    bool OpenMusicTrack(int32_t track);
    bool PumpMusic();
    bool MusicOff();
    // The file of track 1..9, or null.
    static const char* MusicTrackFile(int32_t track);

    // A short warning tone (about a tenth of a second); returns at once.
    // False when there is no mixer.
    bool PlayAlertTone();

    // ---- shared with the movie players ----
    // Reads a whole WAV file; one log line when it fails.
    static bool LoadWaveFile(const std::string& path, platform::WaveData& out);
    // The mixer (null before Initialize and after Reset). Read under the
    // effect lock; the mixer lives until the next Reset.
    platform::SoundMixer* Mixer() const
    {
        std::lock_guard<std::recursive_mutex> lock(effectLock_);
        return mixer_.get();
    }
    // Sample bytes loaded since the last LoadAllSounds.
    uint32_t LoadedBytes() const { return loadedBytes_; }
    // The record of `id` in `bank` (tests and the console).
    const SoundBuffer& Record(int32_t bank, int32_t id) const { return banks_[size_t(bank)][size_t(id)]; }

private:
    friend class SoundBuffer;
    friend class SoundStream;
    bool LoadSoundLocked(int32_t id);
    void ReleaseAllLocked();
    SoundBuffer* FindRecord(int32_t handle);
    void ApplyPitch(SoundBuffer& record, int32_t pitchHz);
    void SetLevelLocked(int32_t id, int32_t level);
    int32_t GetLevelLocked(int32_t id) const;
    void StopPumpThread();
    void MusicPumpThread();

    // The effect side.
    mutable std::recursive_mutex effectLock_;
    std::unique_ptr<platform::SoundMixer> mixer_;
    std::unique_ptr<platform::SoundBufferVoice> alertTone_;  // made at its first use
    std::array<std::array<SoundBuffer, kCount>, 2> banks_;
    std::array<uint8_t, kCount> lastBank_{};
    int32_t masterAttenuation_ = 0;
    bool paused_ = false;
    bool effectsOff_ = false;
    uint32_t loadedBytes_ = 0;

    // The music side.
    std::recursive_mutex musicLock_;
    bool musicOff_ = false;
    uint32_t musicAttenuation_ = 0;
    uint32_t lastPumpTime_ = 0;
    int32_t musicTrack_ = 0;
    platform::Thread pumpThread_;  // guarded by the music lock
    bool pumpRunning_ = false;     // guarded by the music lock
    std::atomic<bool> pumpStop_{false};
    SoundStream musicStream_;
};
