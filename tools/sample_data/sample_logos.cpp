#include "sample_logos.h"

#include "sample_files.h"

#include "platform/bmp_file.h"
#include "platform/data_path.h"

#include <cmath>
#include <string>
#include <string_view>

namespace {

constexpr int32_t kWidth = 640, kHeight = 480;

uint32_t Rgb(int r, int g, int b)
{
    auto clamp = [](int v) { return uint32_t(v < 0 ? 0 : v > 255 ? 255 : v); };
    return clamp(r) << 16 | clamp(g) << 8 | clamp(b);
}

}  // namespace

std::vector<uint32_t> SampleLogoPixels(int which)
{
    // Each a gradient sky over a dark ground with a sun, a ring or a flame
    // shape of its own, so the three screens are told apart at a glance.
    std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
    const int cx = 320, cy = which == 2 ? 200 : 220;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            const int dx = x - cx, dy = y - cy;
            const int d = int(std::sqrt(double(dx * dx + dy * dy)));
            uint32_t c;
            if (y > 360) {
                c = Rgb(40 + (x % 7) * 3, 28 + which * 6, 20);
            } else if (which == 0 && d < 90) {
                c = Rgb(250, 200 - d, 60);
            } else if (which == 1 && d > 70 && d < 110) {
                c = Rgb(90 + d, 120, 200);
            } else if (which == 2 && std::abs(dx) < 80 - (360 - y) / 5 && y > 120) {
                c = Rgb(255, 90 + (y - 120) / 2, 20);
            } else {
                c = which == 1 ? Rgb(10 + y / 4, 20 + y / 4, 60 + y / 3) : Rgb(30 + y / 3, 20 + y / 6, 50 + y / 4);
            }
            pixels[size_t(y) * kWidth + size_t(x)] = c;
        }
    return pixels;
}

bool WriteSampleLogos(const std::filesystem::path& dataFolder)
{
    static constexpr const char* kNames[3] = {"LorvanLogo.bmp", "KVXLogo.bmp", "BriskoLogo.bmp"};
    bool ok = true;
    for (int which = 0; which < 3; ++which) {
        const std::vector<uint8_t> bytes = platform::WriteBmp24(kWidth, kHeight, SampleLogoPixels(which));
        const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        // Into the art folder as it already exists in any letter case: a
        // second "Art" beside "art" would hide one of them from the game.
        const std::string gamePath = std::string("Art\\Logos\\") + kNames[which];
        const auto target = platform::ResolvePathForWrite(dataFolder, gamePath, true);
        ok = target && WriteSampleFile(*target, view) && ok;
    }
    return ok;
}
