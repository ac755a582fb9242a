// Mixing 32 playing voices, each resampled from its own rate, for one second
// of output at 22,050 Hz. The time per iteration divided by one second is the
// share of one core the mixer takes (aim: below 1 %).
#include "platform/sound_mixer.h"

#include <benchmark/benchmark.h>

#include <vector>

static void BM_MixThirtyTwoVoicesOneSecond(benchmark::State& state)
{
    auto mixer = platform::SoundMixer::Create(platform::MixerOutput::Manual);
    const platform::WaveFormat format = platform::WaveFormat::Pcm(22050, 1, 16);
    std::vector<std::unique_ptr<platform::SoundBufferVoice>> voices;
    std::vector<uint8_t> samples(22050 * 2);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = uint8_t(i * 37);
    for (int v = 0; v < 32; ++v) {
        auto voice = mixer->CreateBuffer(format, uint32_t(samples.size()));
        voice->Write(0, samples.data(), uint32_t(samples.size()));
        voice->SetFrequency(uint32_t(11025 + v * 997));  // every voice resampled
        voice->SetVolume(-100 * v);
        voice->SetPan(v * 300 - 4800);
        voice->Play(true);
        voices.push_back(std::move(voice));
    }
    std::vector<int16_t> out(22050 * 2);
    for (auto _ : state) {
        mixer->Mix(out.data(), 22050);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 22050);
}
BENCHMARK(BM_MixThirtyTwoVoicesOneSecond)->Unit(benchmark::kMillisecond);
