/*
 * Streams one track in three stages. Open finds the audio stream, makes the buffer and fills two
 * chunks; Pump starts the voice and refills a chunk whenever one is due; Close drops the file and
 * buffer and restores the starting values. Pump closes the track itself when a read yields
 * nothing, so a caller must call Open again before more can play.
 */
#include "audio/sound_stream.h"

#include "audio/sound_environment.h"
#include "audio/sound_manager.h"
#include "core/log.h"

#include <algorithm>

SoundStream::SoundStream(SoundManager* owner) : owner_(owner)
{
    Reset();
}

SoundStream::~SoundStream()
{
    Close();
}

// The unavailable flag is left alone here, so it survives Close.
void SoundStream::Reset()
{
    stream_ = -1;
    info_ = {};
    readPosition_ = 0;
    transfer_.clear();
    transfer_.shrink_to_fit();
    bufferSeconds_ = 4;
    attenuation_ = 0;
    bytesPerSecond_ = 0;
    started_ = false;
}

void SoundStream::Close()
{
    file_.Close();
    buffer_.Release();
    Reset();
}

bool SoundStream::Open(const std::string& path, uint32_t attenuation)
{
    if (file_.IsOpen()) Close();
    std::string error;
    const auto resolved = GetSoundEnvironment().Resolve(path);
    if (!resolved || !file_.OpenFile(*resolved, error)) {
        if (resolved) DebugPrintf("%s: %s\n", path.c_str(), error.c_str());
        unavailable_ = true;
        return false;
    }
    stream_ = file_.FindStream(platform::FourCc("auds"));
    if (stream_ < 0) {
        // The file stays open until the next Open or Close.
        stream_ = -1;
        info_ = {};
        unavailable_ = true;
        return false;
    }
    // Set before CreateBuffer, which gives the new buffer its first volume from it.
    attenuation_ = attenuation;
    info_ = file_.Info(stream_);
    platform::WaveFormat format;
    if (!file_.AudioFormat(stream_, format) || !CreateBuffer(format)) return false;
    readPosition_ = 0;
    const uint32_t sampleSize = std::max<uint32_t>(info_.sampleSize ? info_.sampleSize : format.blockAlign, 1);
    // Prefilled with silence, so a track shorter than two chunks does not leave stray bytes behind
    // its end.
    transfer_.assign(size_t(buffer_.ChunkSize()) * 2, silence_);
    const uint32_t samples = buffer_.ChunkSize() * 2 / sampleSize;
    file_.ReadSamples(stream_, 0, samples, transfer_.data(), transfer_.size());
    readPosition_ += int32_t(samples);
    return buffer_.WriteChunk(-1, transfer_.data(), buffer_.ChunkSize() * 2);
}

bool SoundStream::CreateBuffer(const platform::WaveFormat& format)
{
    if (!owner_ || !owner_->Mixer()) return false;
    bufferSeconds_ = GetSoundEnvironment().MemoryClass() > 1 ? 8 : 4;
    bytesPerSecond_ = format.avgBytesPerSec;
    // 8-bit PCM is unsigned and rests at its midpoint, 0x80; wider samples are signed and rest at
    // 0.
    silence_ = format.bitsPerSample == 8 ? 0x80 : 0;
    // Computed in 64 bits so that a huge rate in the file cannot wrap past the 64 MiB limit. 44100
    // bytes per second over 8 seconds gives 352800.
    const uint64_t size = uint64_t(bytesPerSecond_) * bufferSeconds_;
    if (size == 0 || size > (64u << 20)) return false;
    return buffer_.Create(*owner_->Mixer(), format, uint32_t(size), -100 * int32_t(std::min<uint32_t>(attenuation_, 100)));
}

bool SoundStream::Pump(uint32_t elapsedMs)
{
    (void)elapsedMs;
    if (!started_ && buffer_.Exists() && stream_ >= 0) {
        buffer_.Voice()->Play(true);
        started_ = true;
    }
    if (stream_ >= 0 && buffer_.IsChunkDue()) {
        const uint32_t sampleSize = std::max<uint32_t>(info_.sampleSize, 1);
        const uint32_t samples = buffer_.ChunkSize() / sampleSize;
        // A short last read is padded with silence.
        std::fill(transfer_.begin(), transfer_.begin() + buffer_.ChunkSize(), silence_);
        const size_t read =
            file_.ReadSamples(stream_, uint32_t(readPosition_), samples, transfer_.data(), buffer_.ChunkSize());
        if (read == 0) {
            Close();
            return false;
        }
        buffer_.Feed(transfer_.data(), buffer_.ChunkSize());
        // Advances by the amount asked for, even after a short read, so the position then lies
        // past the end of the track.
        readPosition_ += int32_t(samples);
    }
    return true;
}

void SoundStream::SetVolume(uint32_t attenuation)
{
    if (!buffer_.Exists()) return;
    // Cut to 100 and scaled by -100: 25 sets -2500 on the voice.
    attenuation_ = std::min<uint32_t>(attenuation, 100);
    buffer_.Voice()->SetVolume(-100 * int32_t(attenuation_));
}
