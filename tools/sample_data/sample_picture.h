// Drawing on a picture of the sample art: a blank picture, one pixel and a
// filled rectangle, each clipped to the picture.
#pragma once

#include "render/sprite_frame_writer.h"

#include <algorithm>
#include <cstddef>

namespace sample_art {

// A picture of at least one pixel each way, all of it transparent (-1).
inline sprite_writer::Picture Blank(int width, int height)
{
    sprite_writer::Picture p;
    p.width = std::max(width, 1);
    p.height = std::max(height, 1);
    p.pixels.assign(size_t(p.width) * size_t(p.height), -1);
    return p;
}

// Colour `v` at (x, y); nothing outside the picture.
inline void Put(sprite_writer::Picture& p, int x, int y, int v)
{
    if (x >= 0 && y >= 0 && x < p.width && y < p.height) p.pixels[size_t(y) * size_t(p.width) + size_t(x)] = v;
}

// Fills [left, right) x [top, bottom).
inline void Rect(sprite_writer::Picture& p, int left, int top, int right, int bottom, int v)
{
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) Put(p, x, y, v);
}

}  // namespace sample_art
