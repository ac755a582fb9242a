// Turns the pixels of a memory surface into the window's 0x00RRGGBB pixels:
// 8-bit indices through a 256-entry palette, 16-bit 5-6-5 or 5-5-5 pixels by
// widening each channel (the top bits repeated into the new low bits, so
// white stays white and black black).
#pragma once

#include "platform/memory_surface.h"

#include <cstdint>

namespace platform {

// Converts `count` pixels of `format` from `pixels` into `out`. `palette`
// (256 entries of 0x00RRGGBB) is read only for Indexed8 and may be null
// otherwise.
void ConvertToRgb32(PixelFormat format, const uint8_t* pixels, int32_t count, const uint32_t* palette,
                    uint32_t* out);

// One 16-bit pixel as 0x00RRGGBB.
constexpr uint32_t Rgb32From565(uint16_t p)
{
    const uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
    return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}
constexpr uint32_t Rgb32From555(uint16_t p)
{
    const uint32_t r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
    return ((r << 3 | r >> 2) << 16) | ((g << 3 | g >> 2) << 8) | (b << 3 | b >> 2);
}

}  // namespace platform
