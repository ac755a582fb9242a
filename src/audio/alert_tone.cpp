// The warning tone of a rejected console command: a short beep made once in
// memory and played like any other sound, so the caller never waits for it.
#include "audio/sound_manager.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr uint32_t kToneRate = 22050;
constexpr uint32_t kToneFrames = kToneRate / 10;  // a tenth of a second
constexpr double kToneHz = 880.0;

// 16-bit mono samples of a sine with a short fade at both ends, so that
// the tone starts and stops without a click.
std::vector<int16_t> ToneSamples()
{
    std::vector<int16_t> samples(kToneFrames);
    const uint32_t fade = kToneFrames / 10;
    for (uint32_t i = 0; i < kToneFrames; ++i) {
        double gain = 0.4;
        if (i < fade) gain *= double(i) / fade;
        if (kToneFrames - i < fade) gain *= double(kToneFrames - i) / fade;
        samples[i] = int16_t(std::lround(32767.0 * gain * std::sin(2.0 * M_PI * kToneHz * i / kToneRate)));
    }
    return samples;
}

}  // namespace

bool SoundManager::PlayAlertTone()
{
    std::lock_guard<std::recursive_mutex> lock(effectLock_);
    if (!mixer_) return false;
    if (!alertTone_) {
        const platform::WaveFormat format = platform::WaveFormat::Pcm(kToneRate, 1, 16);
        const std::vector<int16_t> samples = ToneSamples();
        const uint32_t bytes = uint32_t(samples.size() * sizeof(int16_t));
        alertTone_ = mixer_->CreateBuffer(format, bytes);
        if (!alertTone_ || !alertTone_->Write(0, samples.data(), bytes)) {
            alertTone_.reset();
            return false;
        }
    }
    alertTone_->Stop();
    alertTone_->SetCurrentPosition(0);
    return alertTone_->Play(false);
}
