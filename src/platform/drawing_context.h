// Lines and text drawn straight onto a device context's pixels, as the
// display's overlays draw them: one-pixel lines that leave out their end
// point, and text in our own small bitmap font on a transparent background,
// left- or right-aligned at its point. Colours are raw pixel values of the
// context's format (a palette index, or a 16-bit pixel). Everything is
// clipped to the context.
#pragma once

#include "platform/memory_surface.h"

#include <cstdint>
#include <string_view>

namespace platform {

class DrawingContext {
public:
    explicit DrawingContext(DeviceContext& dc) : dc_(dc) {}

    void SetPen(uint32_t value) { pen_ = value; }
    void MoveTo(int32_t x, int32_t y) { x_ = x, y_ = y; }
    // A line from the current point to (x, y), without (x, y) itself; the
    // current point moves there.
    void LineTo(int32_t x, int32_t y);

    void SetTextColour(uint32_t value) { textColour_ = value; }
    // Right-aligned text ends at its point's x; otherwise it starts there.
    void SetTextRightAligned(bool right) { rightAligned_ = right; }
    // The text with its top at y. Characters the font lacks leave a gap.
    void TextOut(int32_t x, int32_t y, std::string_view text);
    // The width of the text in pixels.
    static int32_t TextWidth(std::string_view text);

    static constexpr int32_t kGlyphWidth = 5;
    static constexpr int32_t kGlyphHeight = 7;
    static constexpr int32_t kAdvance = 6;

private:
    void Plot(int32_t x, int32_t y, uint32_t value);

    DeviceContext& dc_;
    uint32_t pen_ = 0;
    uint32_t textColour_ = 0;
    bool rightAligned_ = false;
    int32_t x_ = 0, y_ = 0;
};

}  // namespace platform
