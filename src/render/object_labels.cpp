// Object status labels: selection brackets, health bars, group digits, unit
// icons and the debug labels, and the one-colour line they are made of.
#include "render/display_manager.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Fills `count` pixels from `at` with the colour, four bytes at a time.
template <class Pixel>
void FillRun(Pixel* at, int32_t count, Pixel colour)
{
    std::fill(at, at + count, colour);
}

}  // namespace

void DisplayManager::DrawLine(void* pixels, int32_t stride, uint32_t colour, int32_t x0, int32_t y0, int32_t x1,
                              int32_t y1, PixelRect clip) const
{
    if (!pixels) return;
    const int32_t depth = bitsPerPixel;
    if (depth != 8 && depth != 16) return;
    auto fill = [&](int32_t x, int32_t y, int32_t count, int32_t step) {
        if (depth == 8) {
            auto* p = static_cast<uint8_t*>(pixels) + int64_t(y) * stride + x;
            if (step == 1) return FillRun(p, count, uint8_t(colour));
            for (int32_t i = 0; i < count; ++i) p[int64_t(i) * stride] = uint8_t(colour);
        } else {
            auto* p = static_cast<uint16_t*>(pixels) + int64_t(y) * stride + x;
            if (step == 1) return FillRun(p, count, uint16_t(colour));
            for (int32_t i = 0; i < count; ++i) p[int64_t(i) * stride] = uint16_t(colour);
        }
    };
    if (y0 == y1) {
        if (y0 < clip.top || y0 >= clip.bottom) return;
        if (x1 < x0) std::swap(x0, x1);
        if (x1 < clip.left || x0 >= clip.right) return;
        x0 = std::max(x0, clip.left);
        x1 = std::min(x1, clip.right);
        if (x0 == x1) return;
        fill(x0, y0, x1 - x0, 1);
    } else if (x0 == x1) {
        if (x0 < clip.left || x0 >= clip.right) return;
        if (y1 < y0) std::swap(y0, y1);
        if (y1 < clip.top || y0 >= clip.bottom) return;
        y0 = std::max(y0, clip.top);
        y1 = std::min(y1, clip.bottom);
        if (y0 == y1) return;
        fill(x0, y0, y1 - y0, stride);
    }
}

void DisplayManager::DrawObjectLabels(DisplaySurface* backBuffer)
{
    // Not built yet: the labels land with the draw passes.
    (void)backBuffer;
}
