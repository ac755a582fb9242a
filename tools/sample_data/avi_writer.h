// A small uncompressed movie in the AVI (RIFF) format: 8-bit palettised
// frames, no sound.
#pragma once

#include <cstdint>
#include <vector>

struct AviMovie {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t framesPerSecond = 10;
    uint32_t palette[256] = {};                // 0x00RRGGBB
    std::vector<std::vector<uint8_t>> frames;  // width x height palette indices, top row first
};

// The file's bytes.
std::vector<uint8_t> WriteAvi(const AviMovie& movie);
