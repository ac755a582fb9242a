// The music and ambience player of the sound manager: track choice, the
// streamed track and its pump thread, volume and the off and dead states.
// Everything here runs under the recursive music lock, which also guards the
// pump thread's handle; an old pump thread is joined before a new one starts.
#include "audio/sound_environment.h"
#include "audio/sound_manager.h"

#include "platform/thread.h"

#include <algorithm>

namespace {

bool NoMusic()
{
    return GetSoundEnvironment().GetSoundMode() >= 1;
}

}  // namespace

const char* SoundManager::MusicTrackFile(int32_t track)
{
    static const char* const kFiles[] = {"Amb01.wav",   "Music01.wav", "Amb02.wav",    "Music02.wav",  "Amb03.wav",
                                         "Music03.wav", "Music04.wav", "WinMusic.wav", "LoseMusic.wav"};
    return track >= 1 && track <= 9 ? kFiles[track - 1] : nullptr;
}

void SoundManager::StartMusic(int32_t track)
{
    SoundEnvironment& env = GetSoundEnvironment();
    {
        std::lock_guard<std::recursive_mutex> lock(musicLock_);
        if (NoMusic() || musicOff_ || !env.MainWindowExists() || musicStream_.IsUnavailable()) return;
    }
    if (!OpenMusicTrack(track)) {
        StopMusic();
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(musicLock_);
    if (pumpRunning_) return;  // the running pump plays the new track
    // The last pump thread has ended (it clears the flag under this lock as
    // its last step), so joining it cannot wait on the lock.
    if (pumpThread_.Joinable()) pumpThread_.Join();
    pumpRunning_ = true;
    pumpStop_ = false;
    pumpThread_ = platform::StartThread([this] { MusicPumpThread(); });
}

bool SoundManager::OpenMusicTrack(int32_t track)
{
    SoundEnvironment& env = GetSoundEnvironment();
    std::lock_guard<std::recursive_mutex> lock(musicLock_);
    if (NoMusic() || musicOff_ || !env.MainWindowExists() || musicStream_.IsUnavailable()) return false;
    if (track != 0) {
        if (track < 1 || track > 9) track = 1;
    } else if (!env.MapExists()) {
        track = 7;
    } else if (env.MapClimate() == 3) {
        track = musicTrack_ ? musicTrack_ + 1 : env.LocalRandom(5, 6);
        if (track < 5 || track > 6) track = 5;
    } else {
        track = musicTrack_ ? musicTrack_ + 1 : env.LocalRandom(1, 4);
        if (track < 1 || track > 4) track = 1;
    }
    musicTrack_ = track;
    if (!musicStream_.Open(env.MusicFolder() + MusicTrackFile(track), musicAttenuation_)) {
        musicStream_.Close();
        return false;
    }
    musicStream_.Pump(0);
    lastPumpTime_ = env.Now();
    return true;
}

void SoundManager::MusicPumpThread()
{
    SoundEnvironment& env = GetSoundEnvironment();
    for (;;) {
        {
            std::lock_guard<std::recursive_mutex> lock(musicLock_);
            // Deciding to end and clearing the flag happen under the lock, so
            // a track started meanwhile is either seen here or starts a new
            // thread.
            if (pumpStop_ || env.QuitSignalled() || !IsMusicPlaying() || !PumpMusic()) {
                StopMusic();
                pumpRunning_ = false;
                return;
            }
        }
        platform::Sleep(25);
    }
}

void SoundManager::StopPumpThread()
{
    platform::Thread old;
    {
        std::lock_guard<std::recursive_mutex> lock(musicLock_);
        pumpStop_ = true;
        old = std::move(pumpThread_);
    }
    if (old.Joinable()) old.Join();
    std::lock_guard<std::recursive_mutex> lock(musicLock_);
    pumpRunning_ = false;
    pumpStop_ = false;
}

bool SoundManager::PumpMusic()
{
    SoundEnvironment& env = GetSoundEnvironment();
    std::lock_guard<std::recursive_mutex> lock(musicLock_);
    const uint32_t now = env.Now();
    if (!musicStream_.Pump(now - lastPumpTime_)) {
        musicStream_.Close();
        musicTrack_ = 0;
    }
    lastPumpTime_ = now;
    if (musicStream_.IsFileOpen()) return true;
    musicTrack_ = 0;
    lastPumpTime_ = 0;
    return false;
}

void SoundManager::StopMusic()
{
    std::lock_guard<std::recursive_mutex> lock(musicLock_);
    musicStream_.Close();
    musicTrack_ = 0;
}

void SoundManager::SetMusicAttenuation(int32_t value)
{
    std::lock_guard<std::recursive_mutex> lock(musicLock_);
    if (NoMusic() || musicStream_.IsUnavailable()) return;
    musicAttenuation_ = std::min<uint32_t>(uint32_t(value), 100);
    if (!musicOff_ && musicAttenuation_ >= 99) {
        StopMusic();
        musicOff_ = true;
    } else if (musicOff_ && musicAttenuation_ < 99) {
        musicOff_ = false;
        if (!IsMusicPlaying()) StartMusicIfIdle(false, true);
    }
    musicStream_.SetVolume(musicAttenuation_);
}

void SoundManager::StartMusicIfIdle(bool force, bool withoutWorld)
{
    SoundEnvironment& env = GetSoundEnvironment();
    if (!env.GamestateExists() && !withoutWorld) return;
    if (env.GetSoundMode() >= 2 || MusicOff()) return;
    if (env.MainWindowHoldsMovie()) return;
    if (!force && IsMusicPlaying()) return;
    StartMusic(0);
}

bool SoundManager::IsMusicPlaying()
{
    std::lock_guard<std::recursive_mutex> lock(musicLock_);
    return musicTrack_ != 0 && musicStream_.IsFileOpen();
}

int32_t SoundManager::GetMusicTrack()
{
    std::lock_guard<std::recursive_mutex> lock(musicLock_);
    return musicTrack_;
}

bool SoundManager::MusicOff()
{
    std::lock_guard<std::recursive_mutex> lock(musicLock_);
    return musicOff_;
}

uint32_t SoundManager::GetMusicAttenuation()
{
    std::lock_guard<std::recursive_mutex> lock(musicLock_);
    return musicAttenuation_;
}
