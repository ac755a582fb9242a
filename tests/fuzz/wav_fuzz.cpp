// The WAV reader: any bytes are read or refused, never read past their end,
// and a file read gives no more sample bytes than it holds.
#include "fuzz_harness.h"

#include "platform/riff_reader.h"
#include "platform/riff_writer.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto source = platform::ByteSource::FromMemory(data, size);
    platform::WaveData wave;
    std::string error;
    if (platform::ReadWave(*source, wave, error)) {
        if (wave.data.empty() || wave.data.size() > size) std::abort();
        (void)wave.format.IsPlayablePcm();
    }
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    const platform::WaveFormat pcm = platform::WaveFormat::Pcm(22050, 1, 16);
    platform::WaveFormat other = pcm;
    other.formatTag = 2;
    other.extra = {1, 2, 3, 4};
    return {platform::WriteWave(pcm, std::vector<uint8_t>(64, 0x40)), platform::WriteWave(other, {9, 9, 9})};
}
