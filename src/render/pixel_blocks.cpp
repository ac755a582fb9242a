// Pixel blocks: one pixel, or a square of 2^zoom pixels, written straight into
// a locked surface at a scaled position (the minimap draws its image so).
#include <algorithm>
#include <cstring>

#include "render/display_manager.h"
#include "render/display_surface.h"

namespace {

template <class Pixel>
void PutPixelBlock(DisplaySurface* surface, uint32_t x, uint32_t y, int32_t originX, int32_t originY, Pixel colour,
                   int8_t zoom)
{
    if (surface == nullptr || surface->BytesPerPixel() != int32_t(sizeof(Pixel))) return;
    uint8_t* pixels = surface->GetPixels();
    const int32_t stride = surface->GetStride();
    if (pixels == nullptr || stride == 0) return;
    int64_t left, top, size;
    if (zoom <= 0) {
        // The point grid shrinks by 2^-zoom.
        const int32_t shift = -zoom;
        left = int64_t(originX) + (shift >= 32 ? 0 : x >> shift);
        top = int64_t(originY) + (shift >= 32 ? 0 : y >> shift);
        size = 1;
    } else {
        // The block size is a signed byte: from zoom 7 on it is 0 or negative
        // and nothing is written.
        size = int8_t(uint8_t(1u << std::min<int32_t>(zoom, 8)));
        if (size <= 0) return;
        left = int64_t(originX) + int64_t(x) * size;
        top = int64_t(originY) + int64_t(y) * size;
    }
    // Clipped to the surface; a block inside it is unchanged.
    const int64_t x0 = std::max<int64_t>(left, 0);
    const int64_t x1 = std::min<int64_t>(left + size, stride);
    const int64_t y0 = std::max<int64_t>(top, 0);
    const int64_t y1 = std::min<int64_t>(top + size, surface->desc.height);
    for (int64_t row = y0; row < y1; ++row)
        for (int64_t col = x0; col < x1; ++col)
            std::memcpy(pixels + (row * stride + col) * int64_t(sizeof(Pixel)), &colour, sizeof(Pixel));
}

}  // namespace

void DisplayManager::PutPixelBlock16(DisplaySurface* surface, uint32_t x, uint32_t y, int32_t originX,
                                     int32_t originY, uint16_t colour, int8_t zoom)
{
    if (GetDepth() == 16) PutPixelBlock(surface, x, y, originX, originY, colour, zoom);
}

void DisplayManager::PutPixelBlock8(DisplaySurface* surface, uint32_t x, uint32_t y, int32_t originX,
                                    int32_t originY, uint8_t colour, int8_t zoom)
{
    if (GetDepth() == 8) PutPixelBlock(surface, x, y, originX, originY, colour, zoom);
}

void DisplayManager::PutPixelBlockRgb16(DisplaySurface* surface, uint32_t x, uint32_t y, int32_t originX,
                                        int32_t originY, int32_t red, int32_t green, int32_t blue, int8_t zoom)
{
    if (GetDepth() == 16)
        PutPixelBlock(surface, x, y, originX, originY, uint16_t(NearestColour(red, green, blue)), zoom);
}
