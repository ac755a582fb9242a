// The sound manager's set-up, the sound table's file names and loading,
// pause and resume, and the WAV reader it shares with the movie players.
#include "audio/sound_manager.h"

#include "audio/sound_environment.h"
#include "audio/sound_table.h"
#include "core/log.h"

#include <atomic>

namespace {
// Set by the constructor and cleared by the destructor, so Get returns null outside a manager's
// life.
std::atomic<SoundManager*> g_soundManager{nullptr};
}  // namespace

SoundManager::SoundManager() : musicStream_(this)
{
    g_soundManager = this;
    Reset();
}

// The levels are written first because Reset reads them back from the file and would replace
// values not yet saved.
SoundManager::~SoundManager()
{
    ReadWriteSoundLevels(true, false);
    Reset();
    // A manager built later has already replaced the pointer; destroying the older one must not
    // clear it.
    if (g_soundManager == this) g_soundManager = nullptr;
}

SoundManager* SoundManager::Get()
{
    return g_soundManager;
}

// The pump thread is stopped before the music lock is taken here, since that thread takes the same
// lock. The stream, the records and the alert tone all go before the mixer they play through. The
// music lock is dropped before the effect lock is taken, so the two are never nested the wrong way
// round.
void SoundManager::Reset()
{
    StopPumpThread();
    {
        std::lock_guard<std::recursive_mutex> music(musicLock_);
        musicStream_.Close();
        musicOff_ = false;
        musicTrack_ = 0;
    }
    std::lock_guard<std::recursive_mutex> lock(effectLock_);
    ReleaseAllLocked();
    lastBank_.fill(0);
    alertTone_.reset();
    mixer_.reset();
    effectsOff_ = false;
    masterAttenuation_ = 0;
    paused_ = false;
    ReadWriteSoundLevels(false, true);
}

bool SoundManager::Initialize()
{
    SoundEnvironment& env = GetSoundEnvironment();
    if (env.GetSoundMode() >= 2) return true;
    {
        std::lock_guard<std::recursive_mutex> music(musicLock_);
        // The presence of this one track decides for all music: without it the music side is
        // switched off.
        musicOff_ = !env.Resolve(env.MusicFolder() + "AMB01.WAV").has_value();
    }
    std::lock_guard<std::recursive_mutex> lock(effectLock_);
    mixer_ = platform::SoundMixer::Create(env.MixerOutputKind());
    if (!mixer_) {
        // From here on the mode checks at the head of loading, playing and pausing return early,
        // so a missing device is not an error for the caller.
        env.SetSoundMode(2);
        return true;
    }
    const platform::WaveFormat format = platform::WaveFormat::Pcm(22050, 1, env.QualityLevel() == 0 ? 8 : 16);
    mixer_->SetPrimaryFormat(format);
    DebugPrintf("Channels %i SpS %i BpS %u\n", int(format.channels), int(format.samplesPerSec),
                unsigned(format.bitsPerSample));
    const platform::WaveFormat actual = mixer_->GetPrimaryFormat();
    DebugPrintf("Channels %i SpS %i BpS %u\n", int(actual.channels), int(actual.samplesPerSec),
                unsigned(actual.bitsPerSample));
    return true;
}

void SoundManager::ReleaseAllLocked()
{
    for (auto& bank : banks_)
        for (SoundBuffer& record : bank) record.Release();
}

// Both records of an id are released first, because LoadSoundLocked leaves a loaded or failed
// record as it is. Single failures are ignored, and a quit signal ends the loop between two ids.
// The reduced budget is only reported: 1200000 bytes loaded logs 200000 and drops nothing.
bool SoundManager::LoadAllSounds()
{
    SoundEnvironment& env = GetSoundEnvironment();
    if (env.GetSoundMode() >= 2) return true;
    std::lock_guard<std::recursive_mutex> lock(effectLock_);
    loadedBytes_ = 0;
    for (int32_t id = 0; id < kCount; ++id) {
        if (env.QuitSignalled()) break;
        banks_[0][size_t(id)].Release();
        banks_[1][size_t(id)].Release();
        LoadSoundLocked(id);
    }
    ReadWriteSoundLevels(false, true);
    if (env.QualityLevel() == 0 && loadedBytes_ > kReducedBudget)
        DebugPrintf("Sound Load over %u\n", unsigned(loadedBytes_ - kReducedBudget));
    return true;
}

bool SoundManager::LoadSound(int32_t id)
{
    if (GetSoundEnvironment().GetSoundMode() >= 2) return true;
    std::lock_guard<std::recursive_mutex> lock(effectLock_);
    return LoadSoundLocked(id);
}

// The caller holds the effect lock. A failed first record is not tried again until it is released.
bool SoundManager::LoadSoundLocked(int32_t id)
{
    if (GetSoundEnvironment().GetSoundMode() >= 2) return true;
    if (id < 0 || id >= kCount) return false;
    SoundBuffer& first = banks_[0][size_t(id)];
    if (first.failed) return false;
    if (first.loaded) return true;
    if (!first.Load(this, id, 0)) return false;
    SoundBuffer& second = banks_[1][size_t(id)];
    // Without a second file the second bank gets a duplicate of the first, so the sound can still
    // overlap itself.
    if (!second.Load(this, id, 1)) SoundBuffer::DuplicateFrom(this, first, &second);
    return true;
}

// Id 4 at quality 0 gives Sound\Effects8\voice\cforder01.wav under the program folder; at quality
// 2, variant 1 gives Sound\Effects\voice\cfsorder02.wav. Id 1 has no reduced file, so quality 0
// gives an empty name.
std::string SoundManager::GetSoundFileName(int32_t id, int32_t variant) const
{
    SoundEnvironment& env = GetSoundEnvironment();
    const int32_t quality = env.QualityLevel();
    if (quality <= 1 && variant != 0) return {};
    if (IsBloodSound(id)) return {};
    const SoundTableRow* row = FindSoundRow(id);
    if (!row) return {};
    const char* file = variant == 1 ? row->second : row->first;
    if (quality == 0 && variant == 0) file = row->reduced;
    if (!file) return {};
    return env.ProgramFolder() + (quality == 0 ? "Sound\\Effects8\\" : "Sound\\Effects\\") + file;
}

bool SoundManager::IsBloodSound(int32_t id) const
{
    return !GetSoundEnvironment().BloodEnabled() && IsBloodSoundId(id);
}

void SoundManager::PauseAll()
{
    std::lock_guard<std::recursive_mutex> lock(effectLock_);
    paused_ = true;
    if (GetSoundEnvironment().GetSoundMode() >= 2) return;
    for (auto& bank : banks_) {
        for (SoundBuffer& record : bank) {
            if (!record.IsPlaying()) continue;
            // Noted before Stop, so that ResumeAll can tell a loop from a one-shot.
            if (record.IsLooping()) record.wasLooping = true;
            record.paused = true;
            record.Stop(true);
        }
    }
}

void SoundManager::ResumeAll()
{
    std::lock_guard<std::recursive_mutex> lock(effectLock_);
    paused_ = false;
    if (GetSoundEnvironment().GetSoundMode() >= 2) return;
    for (auto& bank : banks_) {
        for (SoundBuffer& record : bank) {
            if (!record.paused) continue;
            record.Play(record.wasLooping);
            record.paused = false;
            record.wasLooping = false;
        }
    }
}

bool SoundManager::LoadWaveFile(const std::string& path, platform::WaveData& out)
{
    std::string error;
    const auto resolved = GetSoundEnvironment().Resolve(path);
    if (!resolved) error = "no such file";
    if (resolved && platform::LoadWaveFile(*resolved, out, error)) return true;
    // Clears whatever a failed read left behind, so the caller gets no partial data.
    out = platform::WaveData{};
    DebugPrintf("%s: %s\n", path.c_str(), error.c_str());
    return false;
}
