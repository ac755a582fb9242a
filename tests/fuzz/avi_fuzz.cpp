// The AVI reader and the frame decoders: any bytes are opened or refused;
// every stream's frames and samples read inside the file, and frames decode
// or are refused without reading past them.
#include "fuzz_harness.h"

#include "platform/riff_reader.h"
#include "platform/riff_writer.h"
#include "platform/video_decoder.h"

#include <cstdlib>

// Opens the input from memory and walks its streams: up to eight frames of each video stream, four
// sample reads of each other one. Input that does not open returns 0, while a result larger than
// its bound aborts, which the fuzzer records as a crash. FuzzSeeds supplies two small files to
// mutate, one uncompressed with sound and one run-length coded.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::MediaFile file;
    std::string error;
    if (!file.Open(platform::ByteSource::FromMemory(data, size), error)) return 0;
    std::vector<uint8_t> frame;
    for (size_t s = 0; s < file.StreamCount(); ++s) {
        const int stream = int(s);
        const platform::StreamInfo& info = file.Info(stream);
        if (info.type == platform::FourCc("vids")) {
            platform::BitmapFormat format;
            std::unique_ptr<platform::VideoDecoder> decoder;
            // Only our own decoders: the video library is not ours to fuzz.
            if (platform::ParseBitmapFormat(file.FormatBytes(stream), format) && format.compression <= 1)
                decoder = platform::CreateVideoDecoder(info.handler, format, error);
            for (uint32_t k = 0; k < 8 && file.ReadFrame(stream, k, frame); ++k) {
                // A frame is part of the file, so it can't be longer than the whole input.
                if (frame.size() > size) std::abort();
                if (decoder) decoder->Decode(frame.data(), frame.size(), k % 2 == 1);
            }
        } else {
            platform::WaveFormat format;
            (void)file.AudioFormat(stream, format);
            std::vector<uint8_t> out(4096);
            // The last start lies near the top of 32 bits: adding 1000 to it wraps to 984.
            for (uint32_t first : {0u, 1u, 1000u, 0xFFFFFFF0u})
                if (file.ReadSamples(stream, first, 1000, out.data(), out.size()) > out.size()) std::abort();
        }
    }
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    std::vector<uint32_t> palette(256, 0x123456);
    platform::AviSpec plain;
    plain.width = 4;
    plain.height = 2;
    plain.videoFormat = platform::BitmapInfo(4, 2, 8, 0, palette, 8);
    // Eight bytes are two rows of four 8-bit pixels, with no row padding needed.
    plain.frames.assign(3, std::vector<uint8_t>(8, 5));
    plain.hasAudio = true;
    plain.audioFormat.formatTag = 1;
    plain.audioFormat.channels = 1;
    plain.audioFormat.samplesPerSec = 8000;
    plain.audioFormat.bitsPerSample = 8;
    plain.audioFormat.blockAlign = 1;
    plain.audioFormat.avgBytesPerSec = 8000;
    plain.audio.assign(3000, 0x80);
    plain.audioChunkBytes = 1000;

    platform::AviSpec rle;
    rle.width = 4;
    rle.height = 2;
    rle.videoFormat = platform::BitmapInfo(4, 2, 8, 1, palette, 0);
    // The first frame is a run of four 1s, a line end, then literals 1, 2, 3 and a pad byte. The
    // second skips one right and one down, then writes a single 9.
    rle.frames = {{4, 1, 0, 0, 0, 3, 1, 2, 3, 0, 0, 1}, {0, 2, 1, 1, 1, 9, 0, 1}};
    return {platform::WriteAvi(plain), platform::WriteAvi(rle)};
}
