/*
 * Measures rectangles of a picture pixel by pixel, packs it into 5-6-5 words and encodes it as a
 * PNG with no image or compression library. The four measures clip their area to the picture
 * first, so a rectangle may overhang it. For a PNG, the rows are gathered as raw bytes, wrapped in
 * a zlib stream of stored blocks with its checksum, and put into chunks that each carry a CRC.
 */
#include "screen/frame.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <set>

namespace {

int Channel(uint32_t rgb, int shift) { return int((rgb >> shift) & 0xFF); }

// The tolerance is inclusive and holds for each channel on its own. The top byte of the colours is
// ignored.
bool Near(uint32_t a, uint32_t b, int tolerance)
{
    for (int shift : {0, 8, 16})
        if (std::abs(Channel(a, shift) - Channel(b, shift)) > tolerance) return false;
    return true;
}

// An area wholly outside the picture comes back inverted: columns 700 to 720 of a 640 wide picture
// become 700 to 640, a width of -60. Loops over it run zero times, but a caller that divides by
// its size must check for that first.
Rect Clip(const Rect& area, int width, int height)
{
    return Rect{std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, width),
                std::min(area.bottom, height)};
}

// Table-driven CRC-32 with the reflected polynomial, as PNG chunks need it. The table is built
// once, on the first call. The complement on entry undoes the one on return, so passing an earlier
// result as `crc` carries the sum on over more data.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0)
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void PutBig32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift : {24, 16, 8, 0}) out.push_back(uint8_t(v >> shift));
}

// The length counts the data alone, while the CRC covers the type and the data but not the length.
// `type` must have at least four characters.
void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    PutBig32(out, uint32_t(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBig32(out, Crc32(out.data() + start, out.size() - start));
}

}  // namespace

double Frame::NonBlackShare(const Rect& area, int floor) const
{
    const Rect r = Clip(area, width, height);
    if (r.Width() <= 0 || r.Height() <= 0) return 0;
    size_t lit = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const uint32_t p = At(x, y);
            if (Channel(p, 0) > floor || Channel(p, 8) > floor || Channel(p, 16) > floor) ++lit;
        }
    return double(lit) / double(size_t(r.Width()) * size_t(r.Height()));
}

double Frame::ChangedShare(const Frame& other, const Rect& area, int tolerance) const
{
    // This check must come first: both frames are read below at the same coordinates, which are
    // clipped to this frame's size only.
    if (other.width != width || other.height != height) return 1;
    const Rect r = Clip(area, width, height);
    if (r.Width() <= 0 || r.Height() <= 0) return 0;
    size_t changed = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (!Near(At(x, y), other.At(x, y), tolerance)) ++changed;
    return double(changed) / double(size_t(r.Width()) * size_t(r.Height()));
}

size_t Frame::Colours(const Rect& area) const
{
    const Rect r = Clip(area, width, height);
    std::set<uint32_t> seen;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) seen.insert(At(x, y));
    return seen.size();
}

size_t Frame::CountNear(const Rect& area, uint32_t rgb, int tolerance) const
{
    const Rect r = Clip(area, width, height);
    size_t count = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (Near(At(x, y), rgb, tolerance)) ++count;
    return count;
}

// Keeps the top 5, 6 and 5 bits of red, green and blue. 0xF7C342 gives 30, 48 and 8, which pack to
// 0xF608.
std::vector<uint16_t> Frame::ToRgb565() const
{
    std::vector<uint16_t> words(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint32_t p = pixels[i];
        words[i] = uint16_t(((p >> 19) & 0x1F) << 11 | ((p >> 10) & 0x3F) << 5 | ((p >> 3) & 0x1F));
    }
    return words;
}

bool Frame::WritePng(const std::filesystem::path& path) const
{
    if (Empty()) return false;
    // Rows of filter byte 0 and RGB, in stored (uncompressed) deflate blocks.
    std::vector<uint8_t> raw;
    raw.reserve(size_t(height) * (size_t(width) * 3 + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = At(x, y);
            raw.push_back(uint8_t(p >> 16));
            raw.push_back(uint8_t(p >> 8));
            raw.push_back(uint8_t(p));
        }
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    // The loop ends at the break after the final block.
    for (size_t at = 0; at < raw.size() || at == 0;) {
        // A stored block's length field has 16 bits, so 65535 is its limit. A 640 by 480 picture
        // has 922080 raw bytes and takes 15 blocks, the last of 4590.
        const size_t block = std::min<size_t>(raw.size() - at, 65535);
        const bool last = at + block >= raw.size();
        // Bit 0 marks the final block, and the zero bits above it say that the block is stored.
        z.push_back(last ? 1 : 0);
        // The length goes low byte first, followed by its complement, which a decoder compares
        // with it.
        z.push_back(uint8_t(block));
        z.push_back(uint8_t(block >> 8));
        z.push_back(uint8_t(~block));
        z.push_back(uint8_t(~block >> 8));
        z.insert(z.end(), raw.begin() + std::ptrdiff_t(at), raw.begin() + std::ptrdiff_t(at + block));
        at += block;
        if (last) break;
    }
    // Adler-32 over the raw bytes, not over the block headers. It closes the zlib stream high byte
    // first, unlike the block lengths.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBig32(z, b << 16 | a);

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBig32(header, uint32_t(width));
    PutBig32(header, uint32_t(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", z);
    PutChunk(out, "IEND", {});
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    return bool(file);
}

double DifferingShare(const std::vector<uint16_t>& picture, const std::vector<uint16_t>& reference, int tolerance)
{
    // Sizes that differ, or no picture at all, count as wholly different, so a missing picture
    // cannot pass for a match.
    if (picture.size() != reference.size() || picture.empty()) return 1;
    size_t differing = 0;
    for (size_t i = 0; i < picture.size(); ++i) {
        const uint16_t a = picture[i], b = reference[i];
        // Green has 6 bits against 5 for red and blue, so its steps are half as big and it is
        // allowed twice as many. With a tolerance of 1, a green difference of 2 passes and 3
        // counts.
        if (std::abs((a >> 11) - (b >> 11)) > tolerance || std::abs(((a >> 5) & 0x3F) - ((b >> 5) & 0x3F)) > tolerance * 2 ||
            std::abs((a & 0x1F) - (b & 0x1F)) > tolerance)
            ++differing;
    }
    return double(differing) / double(picture.size());
}
