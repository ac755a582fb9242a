// Lines and text on a device context, as the display's overlays draw them.
#include "platform/drawing_context.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::DrawingContext;

// Gives each test a fresh 40 by 20 surface of one byte per pixel, all zero, described to the
// drawing code by dc. The pitch equals the width, so pixel (x, y) is byte y * 40 + x. The tests
// draw through a DrawingContext made from dc and then read the bytes themselves.
class DrawingContextTest : public ::testing::Test {
protected:
    DrawingContextTest() : pixels(size_t(kW) * kH, 0)
    {
        // dc keeps a bare pointer into the vector, so the vector must not be reallocated. The
        // tests clear it with assign at its present size, which leaves the storage in place.
        dc.pixels = pixels.data();
        dc.width = kW, dc.height = kH, dc.pitch = kW;
        dc.format = platform::PixelFormat::Indexed8;
    }
    // Scans row by row, so the points come ordered by y, then x, and expected lists must follow
    // that order. Zero counts as not drawn, so a pen of 0 would be invisible here.
    std::vector<std::pair<int, int>> Set() const
    {
        std::vector<std::pair<int, int>> out;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (pixels[size_t(y * kW + x)]) out.push_back({x, y});
        return out;
    }
    static constexpr int kW = 40, kH = 20;
    std::vector<uint8_t> pixels;
    platform::DeviceContext dc;
};

TEST_F(DrawingContextTest, LinesLeaveOutTheirEndPointAndStayOnTheSurface)
{
    DrawingContext context(dc);
    context.SetPen(5);
    context.MoveTo(2, 3);
    context.LineTo(5, 3);
    EXPECT_EQ(Set(), (std::vector<std::pair<int, int>>{{2, 3}, {3, 3}, {4, 3}}));
    // A diagonal from the last point, and a line running off the surface.
    pixels.assign(pixels.size(), 0);
    // With no MoveTo, this starts at (5, 3), the end point the first line left out. That pixel is
    // now drawn and (8, 6) is not.
    context.LineTo(8, 6);
    EXPECT_EQ(Set(), (std::vector<std::pair<int, int>>{{5, 3}, {6, 4}, {7, 5}}));
    pixels.assign(pixels.size(), 0);
    context.MoveTo(-3, 1);
    // The line covers x = -3 to 1, and only 0 and 1 of these lie on the surface.
    context.LineTo(2, 1);
    EXPECT_EQ(Set(), (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}}));
    // A line to its own start draws nothing.
    pixels.assign(pixels.size(), 0);
    context.MoveTo(4, 4);
    context.LineTo(4, 4);
    EXPECT_TRUE(Set().empty());
}

TEST_F(DrawingContextTest, RightAlignedTextEndsLeftOfItsPointOverATransparentBackground)
{
    DrawingContext context(dc);
    pixels.assign(pixels.size(), 1);
    context.SetTextColour(9);
    context.SetTextRightAligned(true);
    context.TextOut(30, 2, "70");
    // The extents start inside out, so if no text pixel is found rightmost stays -1 and the checks
    // below fail.
    int leftmost = kW, rightmost = -1, top = kH, bottom = -1, background = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const uint8_t p = pixels[size_t(y * kW + x)];
            if (p == 9) {
                leftmost = std::min(leftmost, x), rightmost = std::max(rightmost, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
            background += p == 1;
        }
    EXPECT_EQ(rightmost, 29);
    EXPECT_EQ(leftmost, 30 - DrawingContext::TextWidth("70"));
    EXPECT_EQ(top, 2);
    EXPECT_EQ(bottom, 2 + DrawingContext::kGlyphHeight - 1);
    // Only the glyphs' own pixels change.
    EXPECT_GT(background, kW * kH - 2 * DrawingContext::kGlyphWidth * DrawingContext::kGlyphHeight);
}

}  // namespace
