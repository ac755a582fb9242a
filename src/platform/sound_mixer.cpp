/*
 * Mixes sound buffers into 16-bit stereo at kOutputRate, or only moves their cursors when nobody
 * listens. The mixer and every buffer handle share one MixerState, whose single mutex guards the
 * voices, so a handle may outlive the mixer. An SDL callback, a clock thread or the caller drives
 * Mix or Advance, and both run each voice through MixVoice. Events that fall due are collected
 * under the lock and set only after it is released, a split that new code should keep.
 */
#include "platform/sound_mixer.h"

#include "platform/display_window.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

namespace platform {

// One playing instance: its own cursor, volume, pan and rate over a sample block that it may
// share. The handle and the mixer's list both hold it, and its fields are touched under the
// state's mutex once it is in that list.
struct Voice {
    // Shared between a buffer and its duplicates, so writing through one is heard in all of them.
    std::shared_ptr<std::vector<uint8_t>> samples;
    WaveFormat format;
    uint32_t frames = 0;        // whole frames in the block
    uint32_t frequency = 0;     // 0 = the format's rate
    int32_t volume = 0;
    int32_t pan = 0;
    float gainLeft = 1.0f, gainRight = 1.0f;
    // Frame one and a half is 0x180000000. The fraction lets rates that do not divide evenly
    // advance without drifting.
    uint64_t position = 0;      // frame index << 32 | fraction
    bool playing = false;
    bool looping = false;
    // The events are borrowed. They may be set shortly after the lock is released, so they must
    // outlive any mixing still under way.
    std::vector<SoundNotification> notifications;

    uint32_t Rate() const { return frequency ? frequency : format.samplesPerSec; }
    // Drops the fraction, so the result lies on a frame boundary. CreateBuffer limits blocks to
    // 256 MiB, which keeps the product within 32 bits.
    uint32_t BytePosition() const { return uint32_t(position >> 32) * format.blockAlign; }
    void UpdateGains()
    {
        // Turns hundredths of a decibel into a factor: 0 gives 1, -600 about 0.5 and -2000 gives
        // 0.1. The lowest setting, -10000, is exact silence instead of a tiny remainder.
        const auto gain = [](int32_t hundredthsDb) {
            return hundredthsDb <= -10000 ? 0.0f : float(std::pow(10.0, hundredthsDb / 2000.0));
        };
        const float g = gain(volume);
        // Pan only weakens the opposite side: 600 leaves the right at the volume's gain and takes
        // the left to about half of it.
        gainLeft = g * (pan > 0 ? gain(-pan) : 1.0f);
        gainRight = g * (pan < 0 ? gain(pan) : 1.0f);
    }
};

struct MixerState {
    mutable std::mutex mutex;
    std::vector<std::shared_ptr<Voice>> voices;
    WaveFormat primary;
    bool primaryPlaying = false;
    // Kept between calls so that mixing does not allocate each time once it has grown to the usual
    // block size.
    std::vector<float> scratch;
    std::vector<Event*> due;  // events to set once the lock is released
};

namespace {

// Only collects the events; the caller still holds the lock and passes the list to SetDue
// afterwards.
void FireStop(Voice& v, std::vector<Event*>& due)
{
    for (const SoundNotification& n : v.notifications)
        if (n.offset == kNotifyStop && n.event) due.push_back(n.event);
}

// Fires the notifications passed when the cursor moved from byte `from` to
// byte `to`, having wrapped `wraps` times.
void FireCrossed(Voice& v, uint32_t from, uint32_t to, uint64_t wraps, std::vector<Event*>& due)
{
    for (const SoundNotification& n : v.notifications) {
        if (n.offset == kNotifyStop || !n.event) continue;
        // The range includes from but not to, so an offset exactly at the cursor waits for the
        // next call and fires once. With one wrap from 900 to 100, offsets 950 and 50 fire and 500
        // does not. After two or more wraps every offset was passed, yet each is queued just once
        // per call.
        const bool crossed = wraps > 1 || (wraps == 0 ? (n.offset >= from && n.offset < to)
                                                      : (n.offset >= from || n.offset < to));
        if (crossed) due.push_back(n.event);
    }
}

inline float SampleAt(const uint8_t* data, const WaveFormat& f, uint32_t frame, int channel)
{
    const uint32_t at = frame * f.blockAlign + uint32_t(channel) * (f.bitsPerSample / 8);
    // 8-bit samples are unsigned around 128. Scaling brings them to the 16-bit range: 0 becomes
    // -32768, 128 becomes 0 and 255 becomes 32512.
    if (f.bitsPerSample == 8) return float(int(data[at]) - 128) * 256.0f;
    // The bytes are joined low byte first whatever the machine's order, then reinterpreted as
    // signed: 00 80 gives -32768.
    return float(int16_t(uint16_t(data[at] | data[at + 1] << 8)));
}

// Mixes one voice into `acc` (stereo floats), or only advances it when `acc`
// is null. Called with the state's lock held.
void MixVoice(Voice& v, float* acc, size_t frames, std::vector<Event*>& due)
{
    // Without the test for frames, end would be 0 and the division for a looping voice would
    // divide by zero.
    if (!v.playing || v.frames == 0) return;
    const uint8_t* data = v.samples->data();
    const WaveFormat& f = v.format;
    // Source frames per output frame, in the same fixed point as position. A voice at half the
    // output rate steps by 0x80000000, so each of its frames spans two output frames.
    const uint64_t step = (uint64_t(v.Rate()) << 32) / SoundMixer::kOutputRate;
    const uint64_t end = uint64_t(v.frames) << 32;
    const uint32_t from = v.BytePosition();
    uint64_t wraps = 0;
    uint64_t pos = v.position;
    const bool stereo = f.channels == 2;
    for (size_t i = 0; i < frames; ++i) {
        // The cursor can start at the end already: in a 10-byte block of 4-byte frames,
        // SetCurrentPosition(9) selects frame 2 of 2.
        if (pos >= end) {
            if (v.looping) {
                // Division instead of one subtraction, because at a high rate a single step can
                // pass a very short block several times.
                wraps += pos / end;
                pos %= end;
            } else {
                // A one-shot that played to its end stops and returns to the start.
                FireCrossed(v, from, v.frames * f.blockAlign, 0, due);
                v.playing = false;
                v.position = 0;
                FireStop(v, due);
                return;
            }
        }
        if (acc) {
            const uint32_t frame = uint32_t(pos >> 32);
            uint32_t next = frame + 1;
            // The last frame has no successor. A loop blends into its first frame so that the seam
            // is smooth; a one-shot holds its last sample, and neither reads past the block.
            if (next >= v.frames) next = v.looping ? 0 : frame;
            // The low 32 bits divided by 2 to the 32nd: the share of the next frame in the blend.
            const float t = float(uint32_t(pos)) * (1.0f / 4294967296.0f);
            const float l0 = SampleAt(data, f, frame, 0), l1 = SampleAt(data, f, next, 0);
            const float left = l0 + (l1 - l0) * t;
            float right = left;
            if (stereo) {
                const float r0 = SampleAt(data, f, frame, 1), r1 = SampleAt(data, f, next, 1);
                right = r0 + (r1 - r0) * t;
            }
            // Adds to what earlier voices left there, without limiting; Mix clamps the finished
            // sum.
            acc[2 * i] += left * v.gainLeft;
            acc[2 * i + 1] += right * v.gainRight;
        }
        pos += step;
    }
    // The last step may have reached the end after the check inside the loop. Settling it now
    // stores a cursor within the block and lets a one-shot report its stop in this call, not the
    // next.
    if (pos >= end && v.looping) {
        wraps += pos / end;
        pos %= end;
    } else if (pos >= end) {
        FireCrossed(v, from, v.frames * f.blockAlign, 0, due);
        v.playing = false;
        v.position = 0;
        FireStop(v, due);
        return;
    }
    v.position = pos;
    FireCrossed(v, from, std::min(v.BytePosition(), v.frames * f.blockAlign), wraps, due);
}

// Call it without the state's lock, so that a thread woken by an event can use the mixer at once.
void SetDue(std::vector<Event*>& due)
{
    for (Event* e : due) e->Set();
    due.clear();
}

}  // namespace

// ---- SoundBufferVoice ----

SoundBufferVoice::SoundBufferVoice(std::shared_ptr<MixerState> state, std::shared_ptr<Voice> voice)
    : state_(std::move(state)), voice_(std::move(voice))
{
}

// Taking the voice off the list ends its sound without firing stop notifications. The sample block
// lives on while a duplicate still holds it.
SoundBufferVoice::~SoundBufferVoice()
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    auto& voices = state_->voices;
    voices.erase(std::remove(voices.begin(), voices.end(), voice_), voices.end());
}

uint32_t SoundBufferVoice::Size() const
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    return uint32_t(voice_->samples->size());
}

WaveFormat SoundBufferVoice::Format() const
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    return voice_->format;
}

// Treats the block as a ring: in 100 bytes, writing 30 at offset 80 puts 20 at the end and 10 at
// the start. A size above the block's is refused, as the data would overwrite itself.
bool SoundBufferVoice::Write(uint32_t offset, const void* data, uint32_t size)
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    std::vector<uint8_t>& block = *voice_->samples;
    if (offset >= block.size() || size > block.size()) return false;
    const uint32_t first = std::min<uint32_t>(size, uint32_t(block.size()) - offset);
    const auto* p = static_cast<const uint8_t*>(data);
    std::memcpy(block.data() + offset, p, first);
    std::memcpy(block.data(), p + first, size - first);
    return true;
}

bool SoundBufferVoice::Read(uint32_t offset, void* out, uint32_t size) const
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    const std::vector<uint8_t>& block = *voice_->samples;
    if (offset >= block.size() || size > block.size()) return false;
    // Splits at the end of the block as Write does, so a region written across the seam reads back
    // in order.
    const uint32_t first = std::min<uint32_t>(size, uint32_t(block.size()) - offset);
    auto* p = static_cast<uint8_t*>(out);
    std::memcpy(p, block.data() + offset, first);
    std::memcpy(p + first, block.data(), size - first);
    return true;
}

void SoundBufferVoice::Silence()
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    std::vector<uint8_t>& block = *voice_->samples;
    // Unsigned 8-bit samples rest at 0x80; filling them with zero would be full negative
    // deflection. Duplicates fall silent too, as they share the block.
    std::fill(block.begin(), block.end(), voice_->format.bitsPerSample == 8 ? 0x80 : 0);
}

bool SoundBufferVoice::SetVolume(int32_t hundredthsDb)
{
    if (hundredthsDb < -10000 || hundredthsDb > 0) return false;
    std::lock_guard<std::mutex> lock(state_->mutex);
    voice_->volume = hundredthsDb;
    // The gains are refreshed under the same lock, so the mixing thread does not see a new volume
    // with old gains.
    voice_->UpdateGains();
    return true;
}

int32_t SoundBufferVoice::GetVolume() const
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    return voice_->volume;
}

bool SoundBufferVoice::SetPan(int32_t pan)
{
    if (pan < -10000 || pan > 10000) return false;
    std::lock_guard<std::mutex> lock(state_->mutex);
    voice_->pan = pan;
    voice_->UpdateGains();
    return true;
}

// Zero returns to the format's own rate. The cursor stays where it is, and the new rate applies
// from the next mixed block.
bool SoundBufferVoice::SetFrequency(uint32_t frequency)
{
    if (frequency != 0 && (frequency < 100 || frequency > 200000)) return false;
    std::lock_guard<std::mutex> lock(state_->mutex);
    voice_->frequency = frequency;
    return true;
}

uint32_t SoundBufferVoice::GetFrequency() const
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    return voice_->Rate();
}

bool SoundBufferVoice::SetCurrentPosition(uint32_t offset)
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (offset >= voice_->samples->size() && offset != 0) return false;
    // Rounds down to a whole frame and clears the fraction: offset 7 with 4-byte frames selects
    // frame 1, byte 4. The jump itself fires no notifications.
    voice_->position = uint64_t(offset / voice_->format.blockAlign) << 32;
    return true;
}

uint32_t SoundBufferVoice::GetCurrentPosition() const
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    return voice_->BytePosition();
}

// Continues from the current cursor; it does not rewind. Calling it on a playing voice only
// changes whether it loops.
bool SoundBufferVoice::Play(bool looping)
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    voice_->playing = true;
    voice_->looping = looping;
    return true;
}

// Keeps the cursor, so a later Play resumes there, unlike a one-shot that ran out and went back to
// 0. Stopping a voice that is not playing fires nothing.
bool SoundBufferVoice::Stop()
{
    std::vector<Event*> due;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        if (voice_->playing) FireStop(*voice_, due);
        voice_->playing = false;
        voice_->looping = false;
    }
    SetDue(due);
    return true;
}

uint32_t SoundBufferVoice::Status() const
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (!voice_->playing) return 0;
    return kBufferPlaying | (voice_->looping ? kBufferLooping : 0);
}

bool SoundBufferVoice::SetNotifications(const std::vector<SoundNotification>& notifications)
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (voice_->playing) return false;
    // The whole list is checked before any of it is stored, so a refused list leaves the earlier
    // notifications in force.
    for (const SoundNotification& n : notifications)
        if (!n.event || (n.offset != kNotifyStop && n.offset >= voice_->samples->size())) return false;
    voice_->notifications = notifications;
    return true;
}

// ---- Output back ends ----

struct SoundMixer::Output {
    virtual ~Output() = default;
    virtual bool HasDevice() const = 0;
};

namespace {

// For a caller that drives Mix or Advance itself.
struct NoOutput final : SoundMixer::Output {
    bool HasDevice() const override { return false; }
};

// Advances the cursors in real time with no device.
struct ClockOutput final : SoundMixer::Output {
    explicit ClockOutput(SoundMixer* mixer)
    {
        // The thread can start in the constructor's body because stop has its initial value by
        // then.
        thread = std::thread([this, mixer] {
            const auto start = std::chrono::steady_clock::now();
            uint64_t done = 0;
            while (!stop.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                // Measured from the fixed start, not from the last round, so late wake-ups do not
                // add up. After one second due equals kOutputRate, and only the frames not yet
                // done are advanced.
                const auto elapsed =
                    std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
                const uint64_t due = uint64_t(elapsed.count()) * SoundMixer::kOutputRate / 1000000;
                if (due > done) mixer->Advance(size_t(due - done));
                done = due;
            }
        });
    }
    ~ClockOutput() override
    {
        // The flag must be set before the join, or the thread would never leave its loop. Once
        // joined, nothing calls into the mixer any more.
        stop = true;
        thread.join();
    }
    bool HasDevice() const override { return false; }
    std::atomic<bool> stop{false};
    std::thread thread;
};

struct DeviceOutput final : SoundMixer::Output {
    ~DeviceOutput() override
    {
        // The device goes before the audio subsystem it belongs to. The two tests let an object
        // whose Open failed halfway release just what it acquired.
        if (device) SDL_CloseAudioDevice(device);
        if (initialised) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    static void Callback(void* user, Uint8* stream, int length)
    {
        // SDL gives the length in bytes, and a frame is two 16-bit samples: 2048 bytes are 512
        // frames.
        static_cast<SoundMixer*>(user)->Mix(reinterpret_cast<int16_t*>(stream), size_t(length) / 4);
    }
    bool Open(SoundMixer* mixer)
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        initialised = true;
        SDL_AudioSpec want{}, have{};
        want.freq = int(SoundMixer::kOutputRate);
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 512;
        want.callback = &DeviceOutput::Callback;
        want.userdata = mixer;
        // The final 0 allows no changes, so SDL converts to the requested format itself and have
        // needs no check.
        device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device == 0) return false;
        // SDL opens a device paused. From here on Mix may run on SDL's audio thread, even before
        // Create has returned.
        SDL_PauseAudioDevice(device, 0);
        return true;
    }
    bool HasDevice() const override { return true; }
    SDL_AudioDeviceID device = 0;
    bool initialised = false;
};

}  // namespace

// ---- SoundMixer ----

SoundMixer::SoundMixer() : state_(std::make_shared<MixerState>()) {}

SoundMixer::~SoundMixer()
{
    // Ends the device or clock thread first, since both call into this mixer and need its state,
    // whatever order the members are declared in.
    output_.reset();
}

std::unique_ptr<SoundMixer> SoundMixer::Create(MixerOutput output)
{
    std::unique_ptr<SoundMixer> mixer(new SoundMixer());
    // In headless mode, or when the device does not open, the clock takes over below, so cursors
    // and notifications still run in real time. Only Manual leaves time to the caller.
    if (output == MixerOutput::Automatic && !HeadlessMode()) {
        auto device = std::make_unique<DeviceOutput>();
        if (device->Open(mixer.get())) mixer->output_ = std::move(device);
    }
    if (!mixer->output_) {
        if (output == MixerOutput::Manual) mixer->output_ = std::make_unique<NoOutput>();
        else mixer->output_ = std::make_unique<ClockOutput>(mixer.get());
    }
    return mixer;
}

bool SoundMixer::HasDevice() const
{
    return output_ && output_->HasDevice();
}

bool SoundMixer::SetPrimaryFormat(const WaveFormat& format)
{
    if (!format.IsPlayablePcm()) return false;
    std::lock_guard<std::mutex> lock(state_->mutex);
    // Stored for GetPrimaryFormat; the output stays stereo at kOutputRate whatever is set here.
    state_->primary = format;
    return true;
}

WaveFormat SoundMixer::GetPrimaryFormat() const
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->primary;
}

void SoundMixer::PlayPrimary()
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->primaryPlaying = true;
}

void SoundMixer::StopPrimary()
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->primaryPlaying = false;
}

bool SoundMixer::IsPrimaryPlaying() const
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->primaryPlaying;
}

std::unique_ptr<SoundBufferVoice> SoundMixer::CreateBuffer(const WaveFormat& format, uint32_t size)
{
    // At least one whole frame is required, which also keeps the frame count above zero.
    if (!format.IsPlayablePcm() || size < format.blockAlign || size > (256u << 20)) return nullptr;
    auto voice = std::make_shared<Voice>();
    voice->samples = std::make_shared<std::vector<uint8_t>>(size, format.bitsPerSample == 8 ? 0x80 : 0);
    voice->format = format;
    voice->format.extra.clear();
    // A partial frame at the end can be written and read but is not played: 10 bytes of 4-byte
    // frames play as 2.
    voice->frames = size / format.blockAlign;
    voice->UpdateGains();
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->voices.push_back(voice);
    return std::unique_ptr<SoundBufferVoice>(new SoundBufferVoice(state_, voice));
}

// The copy shares the samples and takes over volume, pan and rate, but starts stopped at 0 without
// notifications. The source must come from this mixer, because only this mixer's lock is held
// while it is read.
std::unique_ptr<SoundBufferVoice> SoundMixer::Duplicate(const SoundBufferVoice& source)
{
    auto voice = std::make_shared<Voice>();
    std::lock_guard<std::mutex> lock(state_->mutex);
    const Voice& from = *source.voice_;
    voice->samples = from.samples;
    voice->format = from.format;
    voice->frames = from.frames;
    voice->volume = from.volume;
    voice->pan = from.pan;
    voice->frequency = from.frequency;
    voice->UpdateGains();
    state_->voices.push_back(voice);
    return std::unique_ptr<SoundBufferVoice>(new SoundBufferVoice(state_, voice));
}

void SoundMixer::Mix(int16_t* out, size_t frames)
{
    std::vector<Event*> due;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        std::vector<float>& acc = state_->scratch;
        acc.assign(frames * 2, 0.0f);
        for (const auto& v : state_->voices) MixVoice(*v, acc.data(), frames, due);
        for (size_t i = 0; i < frames * 2; ++i) {
            // Clamped after all voices are summed: two at 30000 give 60000, which becomes 32767
            // instead of wrapping to a negative sample.
            const float s = std::clamp(acc[i], -32768.0f, 32767.0f);
            out[i] = int16_t(std::lrint(s));
        }
    }
    SetDue(due);
}

void SoundMixer::Advance(size_t frames)
{
    std::vector<Event*> due;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        // The null target skips the sample work but keeps the same cursor steps, so stops and
        // notifications come at the same frames as in Mix.
        for (const auto& v : state_->voices) MixVoice(*v, nullptr, frames, due);
    }
    SetDue(due);
}

size_t SoundMixer::PlayingCount() const
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    size_t n = 0;
    for (const auto& v : state_->voices) n += v->playing ? 1 : 0;
    return n;
}

}  // namespace platform
