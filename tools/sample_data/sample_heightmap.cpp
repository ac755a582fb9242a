#include "sample_heightmap.h"

#include "core/byte_io.h"
#include "sample_files.h"

#include <algorithm>
#include <cmath>
#include <string>

std::vector<uint8_t> MakeHeightmapBitmap(int32_t width, int32_t height,
                                         const std::function<uint8_t(int32_t x, int32_t y)>& green)
{
    const uint32_t rowBytes = (uint32_t(width) * 3 + 3) & ~3u;
    const uint32_t pixelBytes = rowBytes * uint32_t(height);
    ByteWriter out;
    out.U16(0x4D42);
    out.U32(14 + 40 + pixelBytes);
    out.U32(0);
    out.U32(14 + 40);
    out.U32(40);
    out.I32(width);
    out.I32(height);
    out.U16(1);
    out.U16(24);
    out.U32(0);
    out.U32(pixelBytes);
    out.I32(2835);
    out.I32(2835);
    out.U32(0);
    out.U32(0);
    for (int32_t row = height - 1; row >= 0; --row) {
        for (int32_t x = 0; x < width; ++x) {
            out.U8(0);
            out.U8(green(x, row));
            out.U8(0);
        }
        for (uint32_t pad = uint32_t(width) * 3; pad < rowBytes; ++pad) out.U8(0);
    }
    return out.Take();
}

std::vector<uint8_t> SampleHillsBitmap()
{
    // Two broad hills and a ridge between them, low ground at the edges.
    return MakeHeightmapBitmap(128, 256, [](int32_t x, int32_t y) {
        auto hill = [&](double cx, double cy, double r) {
            const double dx = (x - cx) / r, dy = (y - cy) / (2 * r);
            return std::exp(-(dx * dx + dy * dy));
        };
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
