// Our own software mixer in place of the sound device and its buffers: a
// primary format, secondary buffers of PCM samples with volume (hundredths of
// a decibel), pan, frequency, one-shot or looped play, duplicates that share
// one sample block, play cursors and position notifications. Output goes to
// the SDL audio device; with no device (headless, or a device that will not
// open) a clock advances the cursors in real time, so everything behaves the
// same, silently. Every call is safe from any thread.
#pragma once

#include "platform/event.h"
#include "platform/riff_reader.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

class SoundMixer;
struct MixerState;
struct Voice;

// The offset of a notification that fires when the buffer stops.
constexpr uint32_t kNotifyStop = 0xFFFFFFFFu;

struct SoundNotification {
    uint32_t offset = 0;  // byte offset whose crossing fires, or kNotifyStop
    Event* event = nullptr;
};

// Status bits of a buffer.
constexpr uint32_t kBufferPlaying = 1;
constexpr uint32_t kBufferLooping = 4;

// One secondary buffer. Made by SoundMixer::CreateBuffer or Duplicate; it
// leaves the mix when destroyed.
class SoundBufferVoice {
public:
    ~SoundBufferVoice();
    SoundBufferVoice(const SoundBufferVoice&) = delete;
    SoundBufferVoice& operator=(const SoundBufferVoice&) = delete;

    // Size of the sample block in bytes, and its format.
    uint32_t Size() const;
    WaveFormat Format() const;

    // Copies `size` bytes to byte `offset`, wrapping to the buffer's start
    // when they pass its end (as a lock giving two regions). False when the
    // offset lies outside the buffer or `size` exceeds it.
    bool Write(uint32_t offset, const void* data, uint32_t size);
    // Copies `size` bytes from byte `offset`, wrapping likewise.
    bool Read(uint32_t offset, void* out, uint32_t size) const;
    // Fills the whole block with silence.
    void Silence();

    // Volume in hundredths of a decibel, -10000 (silent) .. 0 (full).
    bool SetVolume(int32_t hundredthsDb);
    int32_t GetVolume() const;
    // Pan in hundredths of a decibel: -10000 all left .. 10000 all right.
    bool SetPan(int32_t pan);
    // Samples per second; 0 takes the format's own rate. Values outside
    // 100..200000 are refused and leave the rate.
    bool SetFrequency(uint32_t frequency);
    uint32_t GetFrequency() const;

    bool SetCurrentPosition(uint32_t offset);
    uint32_t GetCurrentPosition() const;

    // Starts playing from the current position, once or looping. A one-shot
    // that reaches its end stops and returns to the start.
    bool Play(bool looping);
    // Stops and keeps the position.
    bool Stop();
    uint32_t Status() const;  // kBufferPlaying | kBufferLooping

    // Replaces the notifications; false when one lies outside the buffer or
    // while the buffer plays.
    bool SetNotifications(const std::vector<SoundNotification>& notifications);

private:
    friend class SoundMixer;
    SoundBufferVoice(std::shared_ptr<MixerState> state, std::shared_ptr<Voice> voice);
    std::shared_ptr<MixerState> state_;
    std::shared_ptr<Voice> voice_;
};

// How the mixer's output leaves the process.
enum class MixerOutput {
    Automatic,  // the audio device when one opens, otherwise the real-time clock
    Clock,      // no device: a clock thread advances the cursors in real time
    Manual,     // no device, no thread: the caller mixes with Mix() (tests, benchmarks)
};

class SoundMixer {
public:
    // Output rate of the mixer.
    static constexpr uint32_t kOutputRate = 22050;

    // Never null. With Automatic, a device is used unless the program runs
    // headless (HeadlessMode()) or the device fails to open.
    static std::unique_ptr<SoundMixer> Create(MixerOutput output);
    ~SoundMixer();
    SoundMixer(const SoundMixer&) = delete;
    SoundMixer& operator=(const SoundMixer&) = delete;

    // True when sound reaches an audio device.
    bool HasDevice() const;

    // The primary buffer: its format (PCM only) and whether it plays.
    bool SetPrimaryFormat(const WaveFormat& format);
    WaveFormat GetPrimaryFormat() const;
    void PlayPrimary();
    void StopPrimary();
    bool IsPrimaryPlaying() const;

    // A silent buffer of `size` bytes of `format` (PCM with 8 or 16 bits, 1 or
    // 2 channels); null when the format or size is refused.
    std::unique_ptr<SoundBufferVoice> CreateBuffer(const WaveFormat& format, uint32_t size);
    // A second buffer on the same sample block, with its own cursor, volume,
    // frequency and pan; stopped at position 0.
    std::unique_ptr<SoundBufferVoice> Duplicate(const SoundBufferVoice& source);

    // Mixes `frames` stereo frames at kOutputRate into `out` (interleaved,
    // left first), advancing every playing buffer. The device and the clock
    // call this themselves; call it directly only with Manual output.
    void Mix(int16_t* out, size_t frames);
    // Advances every playing buffer by `frames` output frames, discarding the sound.
    void Advance(size_t frames);

    // Number of buffers playing now.
    size_t PlayingCount() const;

    // An output back end (device, clock or none).
    struct Output;

private:
    SoundMixer();
    std::shared_ptr<MixerState> state_;
    std::unique_ptr<Output> output_;
};

}  // namespace platform
