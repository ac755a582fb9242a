/*
 * Puts caption text on a 32-bit movie picture by way of a 16-bit scratch surface. The surface is
 * filled with one marker value, the text routine draws over it, and each pixel that no longer
 * holds the marker is widened to 0x00RRGGBB and copied across. The picture keeps its own pixels
 * everywhere else, so the text has no background box.
 */
#include "audio/movie_caption.h"

#include "render/colour_tables.h"
#include "render/display_surface.h"
#include "ui/toolkit/text_drawing.h"
#include "ui/toolkit/ui_art.h"

namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;
constexpr int32_t kCaptionFont = 2;
// Pixels no glyph was drawn on keep this value (a near-black no font uses).
constexpr uint16_t kUntouched = 0x0821;

uint32_t Widen(uint32_t v, int bits)
{
    // Repeats the top bits in the freed low bits, so that full intensity stays full: 5-bit 31
    // gives 248 | 7 = 255 and 6-bit 63 gives 252 | 3 = 255.
    return bits == 5 ? (v << 3 | v >> 2) : (v << 2 | v >> 4);
}

uint32_t ToRgb(uint16_t p, bool format565)
{
    const uint32_t r = format565 ? p >> 11 : (p >> 10) & 31;
    const uint32_t g = format565 ? (p >> 5) & 63 : (p >> 5) & 31;
    const uint32_t b = p & 31;
    return Widen(r, 5) << 16 | Widen(g, format565 ? 6 : 5) << 8 | Widen(b, 5);
}

}  // namespace

void DrawCaptionText(DisplaySurface& scratch, std::vector<uint32_t>& picture, const std::string& text,
                     const UiRect& rect)
{
    const ColourTables* tables = ColourTables::Get();
    // The copy loop at the end indexes all 307200 pixels unchecked, so a smaller picture is
    // refused here.
    if (!tables || !tables->Initialised() || picture.size() < size_t(kWidth) * kHeight) return;
    // The caption font is the copy that the large font's first load makes:
    // load it, so that a movie shown before any large text has its captions.
    GetUiArt().GetFrameRect(kFontSpriteBase + 3, 0);
    const bool format565 = tables->RedMask() == 0xF800;
    const platform::PixelFormat format = format565 ? platform::PixelFormat::Rgb565 : platform::PixelFormat::Rgb555;
    if (!scratch.valid || !scratch.surface || scratch.surface->Format() != format) {
        scratch.Release();
        if (!scratch.Create(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT, DDSCAPS_OFFSCREENPLAIN, kWidth,
                            kHeight, format)) {
            return;
        }
    }
    if (!scratch.Lock()) return;
    auto* pixels = reinterpret_cast<uint16_t*>(scratch.GetPixels());
    const int32_t stride = scratch.GetStride();
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) pixels[y * stride + x] = kUntouched;
    DrawText(&scratch, text.c_str(), rect, kCaptionFont, TextAlignCentre | TextKeepFont | TextCaptionFont, nullptr);
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            // The stride counts 16-bit pixels, not bytes.
            const uint16_t p = pixels[y * stride + x];
            if (p != kUntouched) picture[size_t(y) * kWidth + size_t(x)] = ToRgb(p, format565);
        }
    }
    scratch.Unlock();
}
