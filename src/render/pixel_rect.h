// A rectangle of pixels: left, top, right, bottom, with right and bottom
// exclusive; all zero is the empty rectangle.
#pragma once

#include <cstdint>

struct PixelRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool IsEmpty() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    bool operator==(const PixelRect&) const = default;
};
