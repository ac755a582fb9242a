// The BMP reader: any bytes are read or refused, never read past their end;
// a picture read has exactly its pixels, and indices inside its table.
#include "fuzz_harness.h"

#include "platform/bmp_file.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::BmpImage image;
    std::string error;
    if (platform::ReadBmp(data, size, image, error)) {
        const size_t count = size_t(image.width) * size_t(image.height);
        if (image.pixels.size() != count) std::abort();
        if (image.bitsPerPixel == 8) {
            if (image.indices.size() != count) std::abort();
            for (uint8_t i : image.indices)
                if (i >= image.palette.size()) std::abort();
        }
    } else if (error.empty() || image.width != 0 || !image.pixels.empty()) {
        std::abort();
    }
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    std::vector<uint32_t> rgb;
    for (uint32_t i = 0; i < 5 * 3; ++i) rgb.push_back(i * 0x10203u);
    std::vector<uint8_t> indices;
    for (uint8_t i = 0; i < 3 * 2; ++i) indices.push_back(i % 4);
    return {platform::WriteBmp24(5, 3, rgb), platform::WriteBmp8(3, 2, indices, {0xFF0000, 0x00FF00, 0x0000FF, 0})};
}
