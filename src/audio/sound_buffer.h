// One loaded sound effect: a mixer buffer holding a whole WAV file, the
// sound's id, its level and its marks. The sound manager owns two banks of
// 162 of them and calls these under its effect lock.
#pragma once

#include "platform/sound_mixer.h"

#include <cstdint>
#include <memory>

class SoundManager;

class SoundBuffer {
public:
    SoundBuffer() = default;
    ~SoundBuffer() { Release(); }
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    // Loads the first (variant 0) or second (variant 1) file of `id` through
    // `manager`. A record marked failed answers false without trying.
    bool Load(SoundManager* manager, int32_t id, int32_t variant);
    // Stops and frees the buffer; clears the marks, the id and the level.
    void Release();
    // Starts from the current position, once or looping.
    bool Play(bool looping);
    // Stops; rewinds to the start unless `keepPosition`.
    bool Stop(bool keepPosition);
    // Applies attenuation + level, limited to 100, as -100 x that.
    bool SetVolume(int32_t attenuation);
    bool IsPlaying() const;
    bool IsLooping() const;
    // Buffers are never lost here: always usable.
    bool CheckLost() const { return true; }
    // Makes `target` a second buffer on `source`'s samples.
    static bool DuplicateFrom(SoundManager* manager, SoundBuffer& source, SoundBuffer* target);
    // Copies sample bytes into the buffer and marks it loaded.
    bool Fill(uint32_t size, const uint8_t* data);

    platform::SoundBufferVoice* Voice() const { return buffer_.get(); }
    bool Usable() const { return buffer_ && loaded && !failed; }

    uint16_t id = 0;
    int8_t level = 0;
    bool loaded = false;
    bool failed = false;
    bool wasLooping = false;
    bool paused = false;

private:
    friend class SoundManager;
    std::unique_ptr<platform::SoundBufferVoice> buffer_;
};
