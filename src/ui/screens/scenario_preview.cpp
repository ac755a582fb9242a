/*
 * Loads a thumbnail into a buffer of 5-6-5 words, derives a second buffer in the display's format
 * and copies that one to the surface. A load fills the first buffer and converts at once; drawing
 * converts again from the same words when the depth or 16-bit layout differs from the recorded
 * one, so no file is reread. An empty path is the shared sign that there is no picture, and
 * drawing then stops after the frame.
 */
#include "ui/screens/scenario_preview.h"

#include "files/game_info.h"
#include "platform/data_path.h"
#include "render/display_surface.h"
#include "ui/screens/screen_frame.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int32_t kPreviewFrame = 17;
constexpr int32_t kPictureInset = 6;

// The 15 bits of a 5-6-5 word the palette distance depends on.
inline uint16_t ColourKey(uint16_t w)
{
    // Green's lowest bit is dropped, so 0xFFFF gives 0x7FFF and every key fits a table of 32768
    // entries.
    return uint16_t(((w >> 11) << 10) | (((w >> 6) & 31) << 5) | (w & 31));
}
}  // namespace

uint8_t NearestPaletteIndex565(uint16_t w, const std::array<ScreenServices::Rgb, 256>& palette)
{
    // Five-bit channels times 8 reach 248 at most, so white against a palette entry of 255, 255,
    // 255 still has distance 3 x 49 = 147.
    const int32_t red = (w >> 11) * 8, green = ((w >> 6) & 31) * 8, blue = (w & 31) * 8;
    int32_t best = 0;
    // Negative means no entry has been measured yet, so entry 0 is always taken first.
    int64_t bestDistance = -1;
    for (int32_t i = 0; i < 256; ++i) {
        const int32_t dr = red - palette[size_t(i)].red, dg = green - palette[size_t(i)].green,
                      db = blue - palette[size_t(i)].blue;
        const int64_t distance = int64_t(dr) * dr + int64_t(dg) * dg + int64_t(db) * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
            if (distance == 0) break;
        }
    }
    return uint8_t(best);
}

void ConvertTo8Bit(const uint16_t* in, uint16_t* out, size_t count,
                   const std::array<ScreenServices::Rgb, 256>* palette)
{
    if (!palette) {
        std::fill(out, out + count, uint16_t(0));
        return;
    }
    // -1: not looked up yet.
    std::vector<int16_t> known(size_t(1) << 15, int16_t(-1));
    for (size_t i = 0; i < count; ++i) {
        // A reference, so that the index found below is stored in the table for later pixels of
        // the same key.
        int16_t& index = known[ColourKey(in[i])];
        if (index < 0) index = NearestPaletteIndex565(in[i], *palette);
        out[i] = uint16_t(index);
    }
}

ScenarioPreview::ScenarioPreview() : picture(kPreviewPixels, 0), read_(kPreviewPixels, 0) {}

bool ScenarioPreview::Create(const UiRect& rect, UiPanel* parentPanel)
{
    return UiControl::Create(CONTROL_PREVIEW, rect, parentPanel, kControlNoArt);
}

bool ScenarioPreview::LoadFromFile(const char* filePath, bool isScenario)
{
    path.clear();
    fileName.clear();
    if (!filePath) return false;
    path = filePath;
    const std::filesystem::path real = platform::ResolvePathForRead(".", path);
    Thumbnail thumbnail;
    if (isScenario) {
        if (!ReadScenarioThumbnail(real, thumbnail)) {
            // The path was set before the read; clearing it keeps Draw from showing the previous
            // picture, whose words are still in the buffers.
            path.clear();
            return false;
        }
        const size_t separator = path.find_last_of("\\/");
        fileName = separator == std::string::npos ? path : path.substr(separator + 1);
    } else {
        std::string started;
        if (!ReadSavedGameThumbnail(real, thumbnail, &started)) {
            path.clear();
            return false;
        }
        fileName = started;
    }
    // The length comes from the source array, which must not exceed the 16384 words allocated in
    // the constructor.
    std::memcpy(read_.data(), thumbnail.words, sizeof thumbnail.words);
    Convert();
    return true;
}

void ScenarioPreview::Convert()
{
    ScreenServices& services = GetScreenServices();
    pictureDepth = services.DisplayDepth();
    if (pictureDepth == 8) {
        std::array<ScreenServices::Rgb, 256> palette;
        const bool palettised = services.Palette(palette);
        ConvertTo8Bit(read_.data(), picture.data(), kPreviewPixels, palettised ? &palette : nullptr);
        return;
    }
    converted565_ = services.Display565();
    if (converted565_) picture = read_;
    else std::transform(read_.begin(), read_.end(), picture.begin(), Convert565To555);
}

void ScenarioPreview::Draw(DisplaySurface* surface, int32_t, int32_t, uint8_t)
{
    needsRedraw = 0;
    if (hidden) return;
    const int32_t x = originX + left, y = originY + top;
    DrawArtFrame(surface, kButtonArt, kPreviewFrame, x, y);
    if (path.empty() || !surface) return;
    ScreenServices& services = GetScreenServices();
    const int32_t depth = services.DisplayDepth();
    if (depth != pictureDepth || (depth == 16 && services.Display565() != converted565_)) Convert();

    uint8_t* pixels = surface->GetPixels();
    const int32_t stride = surface->GetStride();
    const int32_t bytes = surface->BytesPerPixel();
    // The pixel size must match the converted format, or the copy below would write words of the
    // wrong width.
    if (!pixels || stride <= 0 || bytes != (pictureDepth == 8 ? 1 : 2)) return;
    const int32_t surfaceHeight = surface->desc.height;
    const int32_t x0 = x + kPictureInset, y0 = y + kPictureInset;
    // Only the part of the picture that lies on the surface is copied.
    const int32_t c0 = std::max(0, -x0), c1 = std::min(kPreviewSide, stride - x0);
    const int32_t r0 = std::max(0, -y0), r1 = std::min(kPreviewSide, surfaceHeight - y0);
    for (int32_t r = r0; r < r1; ++r) {
        for (int32_t c = c0; c < c1; ++c) {
            // Row 2, column 3 is read from word 3 x 128 + 2 = 386.
            const uint16_t word = picture[size_t(c) * kPreviewSide + size_t(r)];
            const size_t at = size_t(y0 + r) * size_t(stride) + size_t(x0 + c);
            if (bytes == 1) pixels[at] = uint8_t(word);
            else std::memcpy(pixels + at * 2, &word, 2);
        }
    }
    // Set only once the picture has been copied; the early returns leave the flag at 0.
    needsRedraw = 1;
}
