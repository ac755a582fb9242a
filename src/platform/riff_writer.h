// Our own RIFF writers: WAVE sound files and AVI movies with a video stream
// of prepared frames and an optional PCM sound stream. The sample data
// builder writes the game's sounds and movies with them; tests and fuzz seeds
// build their files with them too.
#pragma once

#include "platform/riff_reader.h"

#include <cstdint>
#include <vector>

namespace platform {

// The bytes of a WAVE file holding `data` in `format` (its extra bytes are
// written after their count for a format other than PCM).
std::vector<uint8_t> WriteWave(const WaveFormat& format, const std::vector<uint8_t>& data);

// A movie to write: video frames already in the stream's format, and
// optionally sound.
struct AviSpec {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t scale = 1;  // frames per second = rate / scale
    uint32_t rate = 10;
    uint32_t handler = 0;                    // codec code of the video stream ("DIB " when 0)
    std::vector<uint8_t> videoFormat;        // the BITMAPINFO record
    std::vector<std::vector<uint8_t>> frames;
    bool hasAudio = false;
    WaveFormat audioFormat;
    std::vector<uint8_t> audio;              // PCM bytes
    uint32_t audioChunkBytes = 0;            // bytes per sound chunk; 0 = one second
};

// A BITMAPINFO record: the 40-byte header and the colour table.
std::vector<uint8_t> BitmapInfo(int32_t width, int32_t height, uint16_t bitCount, uint32_t compression,
                                const std::vector<uint32_t>& palette, uint32_t imageSize);

// The bytes of the AVI file (sound and picture interleaved chunk by chunk).
std::vector<uint8_t> WriteAvi(const AviSpec& spec);

}  // namespace platform
