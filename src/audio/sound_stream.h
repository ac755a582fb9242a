// One long sound file (a music or ambience track) played without loading it
// whole: its audio stream is read a chunk at a time into a looping buffer
// of 4 or 8 seconds whose notifications say when the next chunk may be
// written. The sound manager embeds one for its music and serialises every
// call under its music lock.
#pragma once

#include "audio/chunked_sound_buffer.h"
#include "platform/riff_reader.h"

#include <cstdint>
#include <string>
#include <vector>

class SoundManager;

class SoundStream {
public:
    explicit SoundStream(SoundManager* owner);
    virtual ~SoundStream();
    SoundStream(const SoundStream&) = delete;
    SoundStream& operator=(const SoundStream&) = delete;

    // Opens `path` (a WAV or AVI file) and writes its first two chunks; true
    // when playback is prepared. A file or audio stream that cannot be opened
    // sets the unavailable flag for the life of the stream.
    bool Open(const std::string& path, uint32_t attenuation);
    void Close();
    // Starts playback on the first call and writes one chunk when one is due;
    // false once the track has ended or failed. `elapsedMs` is not used.
    bool Pump(uint32_t elapsedMs);
    void SetVolume(uint32_t attenuation);

    bool IsFileOpen() const { return file_.IsOpen(); }
    bool IsUnavailable() const { return unavailable_; }
    uint32_t Attenuation() const { return attenuation_; }
    uint32_t BufferSeconds() const { return bufferSeconds_; }
    const ChunkedSoundBuffer& Buffer() const { return buffer_; }

private:
    void Reset();
    bool CreateBuffer(const platform::WaveFormat& format);

    SoundManager* owner_;
    platform::MediaFile file_;
    int stream_ = -1;
    platform::StreamInfo info_{};
    int32_t readPosition_ = 0;
    std::vector<uint8_t> transfer_;
    uint32_t bufferSeconds_ = 4;
    uint32_t bytesPerSecond_ = 0;
    ChunkedSoundBuffer buffer_;
    bool started_ = false;
    uint32_t attenuation_ = 0;
    bool unavailable_ = false;
    uint8_t silence_ = 0;  // the byte of silence in the track's format
};
