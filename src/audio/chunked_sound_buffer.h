// A looping sound buffer refilled chunk by chunk as its play cursor passes
// notification points: nine chunks, a notification at the last byte of each
// and one when the buffer stops. The player writes the chunk two ahead of the
// one just finished. Also serves a whole sound held at once with only the
// stop notification (the narration of a captioned movie). The owner
// serialises every call.
#pragma once

#include "platform/event.h"
#include "platform/sound_mixer.h"

#include <array>
#include <cstdint>
#include <memory>

class ChunkedSoundBuffer {
public:
    static constexpr int kChunks = 9;

    ChunkedSoundBuffer() = default;
    ~ChunkedSoundBuffer() { Release(); }
    ChunkedSoundBuffer(const ChunkedSoundBuffer&) = delete;
    ChunkedSoundBuffer& operator=(const ChunkedSoundBuffer&) = delete;

    // A streaming buffer of `size` bytes in `format`, silent, at position 0,
    // with the volume `volume` (hundredths of a decibel). False when the mixer
    // refuses it.
    bool Create(platform::SoundMixer& mixer, const platform::WaveFormat& format, uint32_t size, int32_t volume);
    // A buffer holding the whole of `data`, with one stop notification.
    bool CreateWhole(platform::SoundMixer& mixer, const platform::WaveFormat& format, const uint8_t* data,
                     uint32_t size, int32_t volume);
    // Stops and releases the buffer.
    void Release();

    bool Exists() const { return voice_ != nullptr; }
    bool IsWhole() const { return whole_; }
    platform::SoundBufferVoice* Voice() const { return voice_.get(); }
    uint32_t ChunkSize() const { return chunkSize_; }
    // Byte offset of notification `index` (0..8).
    uint32_t NotifyOffset(int index) const { return chunkSize_ * uint32_t(index + 1) - 1; }

    // Streaming: whether any notification fired. Whole sound: true until the
    // stop notification fired, then false (and the buffer is stopped).
    bool IsChunkDue();
    // Takes the lowest notification that fired and clears them all; the stop
    // notification stops the buffer and answers false; otherwise writes
    // `data` as the chunk two ahead of the one that just finished (7 writes
    // chunk 0, 8 writes chunk 1). True when nothing fired.
    bool Feed(const uint8_t* data, uint32_t length);
    // Writes `length` bytes at the start (index -1) or after notification
    // `index`, wrapping at the buffer's end. A failed write stops the buffer.
    bool WriteChunk(int index, const uint8_t* data, uint32_t length);
    // Index of the lowest fired notification, or -1 (tests).
    int FiredIndex() const;

private:
    std::unique_ptr<platform::SoundBufferVoice> voice_;
    std::array<platform::Event, 10> events_;
    uint32_t chunkSize_ = 0;
    bool whole_ = false;
};
