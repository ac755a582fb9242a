/*
 * Reads and writes uncompressed BMP data as plain byte buffers, assembling each multi-byte field
 * by hand. ReadBmpFile loads a whole file and passes it to ReadBmp, which checks the headers, then
 * the colour table, then the pixel extent, and only after that decodes rows into a top-down
 * picture. Failures leave through Fail, so a caller never receives a half-filled image. The two
 * writers share Headers and then append their rows from the bottom up, so everything they return
 * is built strictly in file order.
 */
#include "platform/bmp_file.h"

#include <fstream>
#include <iterator>

namespace platform {

namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 40;
// A file larger than this is no picture the game would show.
constexpr uintmax_t kMaxFileBytes = 256u << 20;

// Bytes are combined one at a time, so neither the host's byte order nor the alignment of the
// pointer matters. The caller must already know that the bytes lie inside the buffer.
uint32_t Le16(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
uint32_t Le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    // Low byte first, the order Le16 reads back.
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Bytes of one stored row: whole 32-bit words.
uint64_t RowBytes(int32_t width, int32_t bits)
{
    // Rounds the row's bits up to a multiple of 32. A 24-bit row of 3 pixels has 72 bits: (72 +
    // 31) / 32 is 3 words, so 12 bytes. The 64-bit arithmetic keeps the products at the callers
    // from wrapping.
    return (uint64_t(width) * uint64_t(bits) + 31) / 32 * 4;
}

// Returns false so that a check can report and leave in one statement. Resetting the image also
// discards a palette or rows decoded before the failure was found.
bool Fail(std::string& error, const char* reason, BmpImage& image)
{
    error = reason;
    image = BmpImage{};
    return false;
}

std::vector<uint8_t> Headers(int32_t width, int32_t height, int32_t bits, uint32_t colours)
{
    // Pixels follow directly after the headers and the table: 54 for a 24-bit file without a
    // table, 54 + 4 * 256 = 1078 for 8 bits with a full one.
    const uint32_t offset = uint32_t(kFileHeaderBytes + kInfoHeaderBytes + 4 * colours);
    const uint32_t imageBytes = uint32_t(RowBytes(width, bits) * uint64_t(height));
    std::vector<uint8_t> out;
    out.reserve(offset + imageBytes);
    out.push_back('B');
    out.push_back('M');
    Put32(out, offset + imageBytes);
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, kInfoHeaderBytes);
    Put32(out, uint32_t(width));
    // A positive height marks the rows as bottom-up, so both writers must emit the last picture
    // row first.
    Put32(out, uint32_t(height));
    Put16(out, 1);
    Put16(out, uint32_t(bits));
    Put32(out, 0);  // no compression
    Put32(out, imageBytes);
    Put32(out, 2835);  // 72 dots per inch
    Put32(out, 2835);
    Put32(out, colours);
    Put32(out, 0);
    return out;
}

}  // namespace

bool ReadBmp(const uint8_t* data, size_t size, BmpImage& image, std::string& error)
{
    image = BmpImage{};
    // This check comes first because every fixed header field read below lies within these 54
    // bytes, and because the subtraction in the header size check would wrap for a smaller size.
    if (!data || size < kFileHeaderBytes + kInfoHeaderBytes) return Fail(error, "file too short for its headers", image);
    if (data[0] != 'B' || data[1] != 'M') return Fail(error, "not a bitmap file", image);
    const uint32_t pixelOffset = Le32(data + 10);
    const uint8_t* info = data + kFileHeaderBytes;
    const uint32_t infoSize = Le32(info);
    // The information header may be longer than 40 bytes; the extra fields are skipped, since the
    // colour table is located from this size and not from the constant.
    if (infoSize < kInfoHeaderBytes || infoSize > size - kFileHeaderBytes)
        return Fail(error, "bad information header size", image);
    const int32_t width = int32_t(Le32(info + 4));
    const int32_t rawHeight = int32_t(Le32(info + 8));
    const uint32_t planes = Le16(info + 12);
    const int32_t bits = int32_t(Le16(info + 14));
    const uint32_t compression = Le32(info + 16);
    const uint32_t coloursUsed = Le32(info + 32);
    if (planes != 1) return Fail(error, "bad plane count", image);
    if (bits != 8 && bits != 24) return Fail(error, "only 8 and 24 bits per pixel are read", image);
    if (compression != 0) return Fail(error, "compressed bitmaps are not read", image);
    // A negative height is a top-down bitmap; INT32_MIN has no magnitude.
    if (width <= 0 || width > kMaxBmpSide || rawHeight == 0 || rawHeight < -kMaxBmpSide ||
        rawHeight > kMaxBmpSide)
        return Fail(error, "bad picture size", image);
    const bool topDown = rawHeight < 0;
    const int32_t height = topDown ? -rawHeight : rawHeight;

    uint32_t colours = 0;
    if (bits == 8) {
        // Zero in the header stands for the full table of 256 entries at 8 bits.
        colours = coloursUsed == 0 ? 256 : coloursUsed;
        if (colours > 256) return Fail(error, "bad colour count", image);
        const uint64_t tableStart = uint64_t(kFileHeaderBytes) + infoSize;
        // Computed in 64 bits, so a large count or header size cannot wrap round and pass the
        // test.
        if (tableStart + 4ull * colours > size) return Fail(error, "colour table past the end", image);
        image.palette.resize(colours);
        for (uint32_t i = 0; i < colours; ++i) {
            const uint8_t* q = data + tableStart + 4 * i;
            // Table entries are stored blue, green, red and an ignored byte: 10 20 30 00 in hex
            // becomes 0x302010.
            image.palette[i] = uint32_t(q[2]) << 16 | uint32_t(q[1]) << 8 | q[0];
        }
        // A gap between the table and the pixels is accepted, an overlap is not.
        if (pixelOffset < tableStart + 4ull * colours) return Fail(error, "pixels overlap the headers", image);
    } else if (pixelOffset < kFileHeaderBytes + uint64_t(infoSize)) {
        return Fail(error, "pixels overlap the headers", image);
    }
    const uint64_t rowBytes = RowBytes(width, bits);
    // The last row must have its padding too. With the side limit, the pixel data is at most 24576
    // * 8192 bytes, so this sum stays far from the 64-bit limit.
    if (uint64_t(pixelOffset) + rowBytes * uint64_t(height) > size) return Fail(error, "pixels past the end", image);

    image.width = width;
    image.height = height;
    image.bitsPerPixel = bits;
    const size_t count = size_t(width) * size_t(height);
    image.pixels.resize(count);
    // At 24 bits the indices and the palette stay empty.
    if (bits == 8) image.indices.resize(count);
    for (int32_t y = 0; y < height; ++y) {
        // Turns a picture row into a file row: in a bottom-up file of height 3, picture row 0 is
        // stored row 2.
        const int32_t stored = topDown ? y : height - 1 - y;
        const uint8_t* row = data + pixelOffset + rowBytes * uint64_t(stored);
        uint32_t* out = image.pixels.data() + size_t(y) * size_t(width);
        if (bits == 8) {
            uint8_t* index = image.indices.data() + size_t(y) * size_t(width);
            for (int32_t x = 0; x < width; ++x) {
                // Checked for each pixel before the palette lookup, because a table may hold fewer
                // than 256 entries while a byte can still say 255.
                if (row[x] >= colours) return Fail(error, "colour index past the colour table", image);
                index[x] = row[x];
                out[x] = image.palette[row[x]];
            }
        } else {
            for (int32_t x = 0; x < width; ++x) {
                const uint8_t* p = row + 3 * x;
                out[x] = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
            }
        }
    }
    error.clear();
    return true;
}

bool ReadBmpFile(const std::filesystem::path& path, BmpImage& image, std::string& error)
{
    image = BmpImage{};
    std::error_code ec;
    const uintmax_t bytes = std::filesystem::file_size(path, ec);
    if (ec) return Fail(error, "no such file", image);
    if (bytes > kMaxFileBytes) return Fail(error, "file too large", image);
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(error, "file cannot be opened", image);
    std::vector<uint8_t> data(static_cast<size_t>(bytes));
    // A file that shrank since its size was taken gives a short read and fails here. An empty file
    // passes with nothing read and is then refused by ReadBmp as too short.
    if (!in.read(reinterpret_cast<char*>(data.data()), std::streamsize(data.size())))
        return Fail(error, "file cannot be read", image);
    return ReadBmp(data.data(), data.size(), image, error);
}

std::vector<uint8_t> WriteBmp24(int32_t width, int32_t height, const std::vector<uint32_t>& pixels)
{
    // An empty result is the only sign of bad arguments. The sizes are tested for sign first, so
    // the conversions to size_t are exact.
    if (width <= 0 || height <= 0 || pixels.size() != size_t(width) * size_t(height)) return {};
    std::vector<uint8_t> out = Headers(width, height, 24, 0);
    // Zero to three filler bytes: a width of 3 needs 12 - 9 = 3, a width of 4 needs none.
    const size_t padding = size_t(RowBytes(width, 24)) - 3 * size_t(width);
    for (int32_t y = height - 1; y >= 0; --y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
            // Blue goes first, then green and red; the top byte of the pixel is dropped.
            out.push_back(uint8_t(p));
            out.push_back(uint8_t(p >> 8));
            out.push_back(uint8_t(p >> 16));
        }
        out.insert(out.end(), padding, 0);
    }
    return out;
}

std::vector<uint8_t> WriteBmp8(int32_t width, int32_t height, const std::vector<uint8_t>& indices,
                               const std::vector<uint32_t>& palette)
{
    if (width <= 0 || height <= 0 || palette.empty() || palette.size() > 256 ||
        indices.size() != size_t(width) * size_t(height))
        return {};
    std::vector<uint8_t> out = Headers(width, height, 8, uint32_t(palette.size()));
    // Entries go out in the order ReadBmp takes them, with a zero fourth byte, so the table fills
    // exactly the 4 * colours bytes Headers counted.
    for (uint32_t c : palette) {
        out.push_back(uint8_t(c));
        out.push_back(uint8_t(c >> 8));
        out.push_back(uint8_t(c >> 16));
        out.push_back(0);
    }
    const size_t padding = size_t(RowBytes(width, 8)) - size_t(width);
    for (int32_t y = height - 1; y >= 0; --y) {
        const uint8_t* row = indices.data() + size_t(y) * size_t(width);
        out.insert(out.end(), row, row + width);
        out.insert(out.end(), padding, 0);
    }
    return out;
}

}  // namespace platform
