/*
 * Holds one sound effect in a mixer buffer. Load takes the file name and level from the manager,
 * reads the WAV file, creates the buffer and fills it; playing, volume and status calls then work
 * only while Usable holds. A failed load leaves a mark that makes further loads answer false until
 * Release clears it. The mixer, the master attenuation and the count of loaded bytes belong to the
 * manager.
 */
#include "audio/sound_buffer.h"

#include "audio/sound_environment.h"
#include "audio/sound_manager.h"
#include "core/log.h"

#include <algorithm>

bool SoundBuffer::Load(SoundManager* manager, int32_t soundId, int32_t variant)
{
    // Must come before Release, which clears the failed mark and would let every call try the file
    // again.
    if (failed || !manager) return false;
    Release();
    if (GetSoundEnvironment().QualityLevel() == 0 && manager->loadedBytes_ > SoundManager::kReducedBudget) {
        failed = true;
        return false;
    }
    if (soundId < 0 || soundId >= SoundManager::kCount) {
        failed = true;
        return false;
    }
    const std::string path = manager->GetSoundFileName(soundId, variant);
    if (path.empty()) {
        failed = true;
        return false;
    }
    id = uint16_t(soundId);
    manager->ReadWriteSoundLevel(soundId, false, true);
    level = int8_t(manager->GetSoundLevel(soundId));

    platform::WaveData wave;
    std::string error;
    const auto resolved = GetSoundEnvironment().Resolve(path);
    if (!resolved || !platform::LoadWaveFile(*resolved, wave, error)) {
        DebugPrintf("%s: Error while loading sound file\n", path.c_str());
        failed = true;
        return false;
    }
    manager->loadedBytes_ += uint32_t(wave.data.size());
    if (!manager->mixer_) {
        failed = true;
        return false;
    }
    buffer_ = manager->mixer_->CreateBuffer(wave.format, uint32_t(wave.data.size()));
    if (!buffer_) {
        // The mixer plays PCM only; any other format is refused here.
        DebugPrintf("%s: Error while loading sound file\n", path.c_str());
        failed = true;
        return false;
    }
    buffer_->SetVolume(0);
    buffer_->SetCurrentPosition(0);
    Fill(uint32_t(wave.data.size()), wave.data.data());
    // Has to follow Fill: SetVolume refuses a buffer that is not yet marked loaded.
    SetVolume(manager->masterAttenuation_);
    return true;
}

void SoundBuffer::Release()
{
    if (buffer_) buffer_->Stop();
    buffer_.reset();
    loaded = failed = wasLooping = paused = false;
    id = 0;
    level = 0;
}

bool SoundBuffer::Fill(uint32_t size, const uint8_t* data)
{
    if (size == 0 || !data || !buffer_) return false;
    buffer_->Stop();
    // The smaller of the two sizes is written, so the data never runs past the buffer's end.
    buffer_->Write(0, data, std::min(size, buffer_->Size()));
    loaded = true;
    return true;
}

bool SoundBuffer::Play(bool looping)
{
    if (!Usable()) return false;
    return buffer_->Play(looping);
}

bool SoundBuffer::Stop(bool keepPosition)
{
    if (!buffer_) return false;
    if (!buffer_->Stop()) return false;
    if (!keepPosition) buffer_->SetCurrentPosition(0);
    return true;
}

bool SoundBuffer::SetVolume(int32_t attenuation)
{
    if (!Usable()) return false;
    // Attenuation 30 with level 10 gives 40, passed on as -4000. A sum below 0, such as 30 with
    // level -50, becomes 0, so a negative level cannot ask for more than full volume.
    const int32_t total = std::min<int32_t>(attenuation + level, 100);
    return buffer_->SetVolume(-100 * std::max<int32_t>(total, 0));
}

bool SoundBuffer::IsPlaying() const
{
    if (!Usable()) return false;
    return (buffer_->Status() & (platform::kBufferPlaying | platform::kBufferLooping)) != 0;
}

bool SoundBuffer::IsLooping() const
{
    if (!Usable()) return false;
    return (buffer_->Status() & platform::kBufferLooping) != 0;
}

bool SoundBuffer::DuplicateFrom(SoundManager* manager, SoundBuffer& source, SoundBuffer* target)
{
    if (!target || !manager || !manager->mixer_ || !source.Usable()) return false;
    target->Release();
    // The samples are shared with the source and not loaded again, so the manager's byte count is
    // not raised.
    target->buffer_ = manager->mixer_->Duplicate(*source.buffer_);
    if (!target->buffer_) {
        target->failed = true;
        return false;
    }
    target->id = source.id;
    target->level = source.level;
    target->loaded = source.loaded;
    return true;
}
