// Our own BMP reader and writer: uncompressed Windows bitmaps of 8 bits per
// pixel (with a colour table) or 24 bits per pixel, stored bottom-up or
// top-down. The logos are read with it; the sample data builder and the
// tests write theirs with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

struct BmpImage {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;  // 8 or 24
    // 8 bits: the colour table (0x00RRGGBB) and one index a pixel, top row
    // first; every index names an entry of the table.
    std::vector<uint32_t> palette;
    std::vector<uint8_t> indices;
    // Every depth: the pixels as 0x00RRGGBB, top row first.
    std::vector<uint32_t> pixels;
};

// The largest side a bitmap may have.
inline constexpr int32_t kMaxBmpSide = 8192;

// Reads a whole BMP file held in memory. The headers, the sizes, the depth,
// the colour count and the pixel extent are checked before anything is
// used; false with a reason in `error` (and `image` left empty) for anything
// else: other depths, compression, a colour table or pixels past the end, an
// index past the colour table.
bool ReadBmp(const uint8_t* data, size_t size, BmpImage& image, std::string& error);
bool ReadBmpFile(const std::filesystem::path& path, BmpImage& image, std::string& error);

// The bytes of a bottom-up BMP: 24 bits from 0x00RRGGBB pixels, or 8 bits
// from indices and a colour table of at most 256 entries.
std::vector<uint8_t> WriteBmp24(int32_t width, int32_t height, const std::vector<uint32_t>& pixels);
std::vector<uint8_t> WriteBmp8(int32_t width, int32_t height, const std::vector<uint8_t>& indices,
                               const std::vector<uint32_t>& palette);

}  // namespace platform
