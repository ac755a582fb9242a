/*
 * Samples a green function into packed pixels, encodes them as a BMP, and saves a height field
 * summed from three Gaussian bumps.
 */
#include "sample_heightmap.h"

#include "platform/bmp_file.h"
#include "sample_files.h"

#include <algorithm>
#include <cmath>
#include <string>

std::vector<uint8_t> MakeHeightmapBitmap(int32_t width, int32_t height,
                                         const std::function<uint8_t(int32_t x, int32_t y)>& green)
{
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) pixels[size_t(y) * size_t(width) + size_t(x)] = uint32_t(green(x, y)) << 8;
    return platform::WriteBmp24(width, height, pixels);
}

std::vector<uint8_t> SampleHillsBitmap()
{
    // Two broad hills and a ridge between them, low ground at the edges.
    return MakeHeightmapBitmap(128, 256, [](int32_t x, int32_t y) {
        auto hill = [&](double cx, double cy, double r) {
            // Dividing by 2 * r stretches each hill down the picture, since two pixel rows make
            // one hex row.
            const double dx = (x - cx) / r, dy = (y - cy) / (2 * r);
            return std::exp(-(dx * dx + dy * dy));
        };
        // The bumps overlap: at (40, 80) they sum to about 1.07, which the clamp holds at 255;
        // unclamped, 272 would wrap to 16 in a byte.
        const double h = 0.9 * hill(40, 80, 22) + 0.7 * hill(92, 170, 26) + 0.35 * hill(66, 125, 40);
        return uint8_t(std::lround(std::min(1.0, h) * 255));
    });
}

bool WriteSampleHeightmap(const std::filesystem::path& scenarioFolder)
{
    const std::vector<uint8_t> bytes = SampleHillsBitmap();
    return WriteSampleFile(scenarioFolder / (std::string(kSampleHeightmapName) + ".BMP"),
                           std::string(bytes.begin(), bytes.end()));
}
