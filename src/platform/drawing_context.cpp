/*
 * Draws lines and text by writing raw pixel values into the memory a device context describes.
 * LineTo and TextOut both go through Plot, the one place that clips and picks the pixel size, so
 * neither checks bounds itself. Pen, text colour, alignment and current point persist between
 * calls, and successive LineTo calls chain from one end point to the next.
 */
#include "platform/drawing_context.h"

#include <cstdlib>

namespace platform {

namespace {

// The font: 5 x 7 glyphs, one byte a row, bit 4 the leftmost pixel.
struct Glyph {
    char code;
    uint8_t rows[7];
};
constexpr Glyph kGlyphs[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}}, {'/', {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10}},
};

const Glyph* FindGlyph(char c)
{
    for (const Glyph& g : kGlyphs)
        if (g.code == c) return &g;
    return nullptr;
}

}  // namespace

void DrawingContext::Plot(int32_t x, int32_t y, uint32_t value)
{
    // Clips pixel by pixel, so a shape partly off the edge keeps its visible part.
    if (x < 0 || y < 0 || x >= dc_.width || y >= dc_.height || !dc_.pixels) return;
    uint8_t* row = dc_.pixels + size_t(y) * size_t(dc_.pitch);
    if (dc_.format == PixelFormat::Indexed8) {
        row[x] = uint8_t(value);
    } else {
        row[2 * x] = uint8_t(value);
        row[2 * x + 1] = uint8_t(value >> 8);
    }
}

void DrawingContext::LineTo(int32_t x1, int32_t y1)
{
    // Bresenham's walk from the current point, stopping before the end.
    int32_t x = x_, y = y_;
    const int32_t dx = std::abs(x1 - x), dy = -std::abs(y1 - y);
    const int32_t sx = x < x1 ? 1 : -1, sy = y < y1 ? 1 : -1;
    // From (0, 0) to (3, 1) err starts at 3 - 1 = 2 and the walk plots (0, 0), (1, 0) and (2, 1).
    // Both tests use the same e2, so one step can move diagonally.
    int32_t err = dx + dy;
    while (x != x1 || y != y1) {
        Plot(x, y, pen_);
        const int32_t e2 = 2 * err;
        if (e2 >= dy) err += dy, x += sx;
        if (e2 <= dx) err += dx, y += sy;
    }
    x_ = x1, y_ = y1;
}

int32_t DrawingContext::TextWidth(std::string_view text)
{
    // The last glyph has no gap after it: three characters take 3 * 6 - 1 = 17 pixels.
    return text.empty() ? 0 : int32_t(text.size()) * kAdvance - 1;
}

void DrawingContext::TextOut(int32_t x, int32_t y, std::string_view text)
{
    int32_t left = rightAligned_ ? x - TextWidth(text) : x;
    for (char c : text) {
        if (const Glyph* g = FindGlyph(c))
            for (int32_t r = 0; r < kGlyphHeight; ++r)
                for (int32_t col = 0; col < kGlyphWidth; ++col)
                    if (g->rows[r] & (0x10 >> col)) Plot(left + col, y + r, textColour_);
        // Advances for unknown characters too, which keeps the drawn text in step with TextWidth.
        left += kAdvance;
    }
}

}  // namespace platform
