/*
 * Turns the stored frames of a movie into pixels and picks the decoder for a stream.
 * ParseBitmapFormat reads the format record, CreateVideoDecoder chooses by compression and bit
 * depth, and Decode then fills picture_, which keeps its content from one call to the next.
 * Uncompressed frames write pixels directly. RLE8 frames first change a stored array of palette
 * indices, which is then rendered as a whole, so they must be decoded in stream order, even those
 * that are not shown.
 */
#include "platform/video_decoder.h"

#include "platform/riff_reader.h"

#include <cstring>

namespace platform {

namespace {

// Tested by the parser and again on creation, since a BitmapFormat can be filled in without the
// parser. At this limit a picture has 4096 * 4096 = 16777216 pixels.
constexpr uint32_t kMaxSide = 4096;

// Assembled from single bytes, so p needs no alignment and the host's byte order does not matter.
// Four bytes must be readable.
uint32_t Le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Uncompressed DIB frames: 8 bits through the palette, 16 bits as 5-5-5,
// 24 and 32 bits as blue, green, red. Rows are padded to four bytes.
class UncompressedDecoder final : public VideoDecoder {
public:
    explicit UncompressedDecoder(const BitmapFormat& format) : format_(format)
    {
        SetSize(format.Width(), format.Height());
        // Row bytes rounded up to a multiple of four: 5 pixels of 24 bits take 15 bytes and give a
        // stride of 16.
        stride_ = (size_t(width_) * format.bitCount / 8 + 3) & ~size_t(3);
    }
    bool Decode(const uint8_t* data, size_t size, bool hurryUp) override
    {
        if (size == 0) return true;  // a dropped frame repeats the last one
        // Pixel reads without a bounds check, so every row must be present before the loop starts.
        // Surplus bytes at the end are ignored.
        if (size < stride_ * height_) return false;
        // Each frame is complete in itself, so skipping the conversion leaves nothing that a later
        // frame would miss.
        if (hurryUp) return true;
        const bool bottomUp = format_.height > 0;
        for (uint32_t y = 0; y < height_; ++y) {
            const uint8_t* row = data + stride_ * (bottomUp ? height_ - 1 - y : y);
            uint32_t* out = picture_.data() + size_t(y) * width_;
            for (uint32_t x = 0; x < width_; ++x) out[x] = Pixel(row, x);
        }
        return true;
    }

private:
    uint32_t Pixel(const uint8_t* row, uint32_t x) const
    {
        switch (format_.bitCount) {
        case 8: return row[x] < format_.palette.size() ? format_.palette[row[x]] : 0;
        case 16: {
            const uint32_t v = uint32_t(row[2 * x] | row[2 * x + 1] << 8);
            const uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
            // Five bits widen to eight by repeating the top bits below: 0 stays 0 and 31 becomes
            // 248 | 7 = 255.
            return (r << 3 | r >> 2) << 16 | (g << 3 | g >> 2) << 8 | (b << 3 | b >> 2);
        }
        case 24: return uint32_t(row[3 * x + 2]) << 16 | uint32_t(row[3 * x + 1]) << 8 | row[3 * x];
        default: return uint32_t(row[4 * x + 2]) << 16 | uint32_t(row[4 * x + 1]) << 8 | row[4 * x];
        }
    }
    BitmapFormat format_;
    size_t stride_ = 0;
};

// RLE8 frames: runs and literal runs of palette indices, with end-of-line,
// end-of-picture and delta escapes; a frame changes only what it codes, so
// the indices of the previous frame are kept.
class Rle8Decoder final : public VideoDecoder {
public:
    explicit Rle8Decoder(const BitmapFormat& format) : format_(format)
    {
        SetSize(format.Width(), format.Height());
        indices_.assign(size_t(width_) * height_, 0);
    }
    bool Decode(const uint8_t* data, size_t size, bool hurryUp) override
    {
        if (size == 0) return true;
        // Rows counted bottom-up as stored.
        uint32_t x = 0, y = 0;
        size_t i = 0;
        bool ok = true;
        // Codes are byte pairs, so a lone last byte is left unread. Data that runs out without an
        // end-of-picture code still counts as intact.
        while (i + 1 < size) {
            const uint8_t count = data[i], value = data[i + 1];
            i += 2;
            if (count > 0) {
                // Put drops pixels outside the picture while x goes on counting, so a run that is
                // too long is cut at the edge and does not wrap into the next row.
                for (uint8_t k = 0; k < count; ++k) Put(x++, y, value);
                continue;
            }
            if (value == 0) {  // end of line
                x = 0;
                ++y;
            } else if (value == 1) {  // end of picture
                break;
            } else if (value == 2) {  // delta
                if (i + 1 >= size) {
                    ok = false;
                    break;
                }
                // Only the position moves: the bytes 0, 2, 5, 1 step five columns on and one
                // stored row further.
                x += data[i];
                y += data[i + 1];
                i += 2;
            } else {  // a literal run, padded to a whole word
                if (value > size - i) {
                    ok = false;
                    break;
                }
                for (uint8_t k = 0; k < value; ++k) Put(x++, y, data[i + k]);
                // Three indices occupy four bytes. If the pad byte is absent at the very end, i
                // passes size by one and the loop condition stops there.
                i += size_t(value) + (value & 1);
            }
            if (y > height_) break;
        }
        // The indices are already up to date here, so the next rendered frame also shows what the
        // hurried ones changed.
        if (!hurryUp) Render();
        return ok;
    }

private:
    void Put(uint32_t x, uint32_t y, uint8_t value)
    {
        if (x >= width_ || y >= height_) return;
        // Flipping on the way in keeps indices_ top row first like picture_, so Render can walk
        // both with one index.
        const uint32_t row = format_.height > 0 ? height_ - 1 - y : y;
        indices_[size_t(row) * width_ + x] = value;
    }
    void Render()
    {
        for (size_t p = 0; p < indices_.size(); ++p)
            picture_[p] = indices_[p] < format_.palette.size() ? format_.palette[indices_[p]] : 0;
    }
    BitmapFormat format_;
    std::vector<uint8_t> indices_;
};

std::string CodeText(uint32_t code)
{
    // Lowest byte first: 0x31345649 reads as IV41. Unprintable bytes become question marks so that
    // the message stays readable.
    std::string text;
    for (int i = 0; i < 4; ++i) {
        const char c = char((code >> (8 * i)) & 0xFF);
        text += (c >= 32 && c < 127) ? c : '?';
    }
    return text;
}

bool SameCode(uint32_t a, uint32_t b)
{
    // Codec codes are matched without regard to letter case.
    for (int i = 0; i < 4; ++i) {
        char x = char((a >> (8 * i)) & 0xFF), y = char((b >> (8 * i)) & 0xFF);
        if (x >= 'a' && x <= 'z') x = char(x - 32);
        if (y >= 'a' && y <= 'z') y = char(y - 32);
        if (x != y) return false;
    }
    return true;
}

}  // namespace

bool ParseBitmapFormat(const std::vector<uint8_t>& bytes, BitmapFormat& out)
{
    out = BitmapFormat{};
    if (bytes.size() < 40) return false;
    const uint32_t headerSize = Le32(bytes.data());
    if (headerSize < 40 || headerSize > bytes.size()) return false;
    out.width = int32_t(Le32(bytes.data() + 4));
    out.height = int32_t(Le32(bytes.data() + 8));
    out.bitCount = uint16_t(bytes[14] | bytes[15] << 8);
    out.compression = Le32(bytes.data() + 16);
    uint32_t colours = Le32(bytes.data() + 32);
    // INT32_MIN has no positive counterpart in 32 bits, so it must be turned away before Height()
    // negates it.
    if (out.width <= 0 || out.height == 0 || out.height == INT32_MIN) return false;
    if (out.Width() > kMaxSide || out.Height() > kMaxSide) return false;
    // A count of 0 stands for the full palette, 1 << 8 = 256 colours at 8 bits.
    if (colours == 0 && out.bitCount <= 8) colours = 1u << out.bitCount;
    if (colours > 256) colours = 256;
    // Only whole entries that are present get read: 1064 bytes with a 40-byte header leave 1024 /
    // 4 = 256. A short palette is accepted, and the decoders show the indices beyond it as black.
    const size_t available = (bytes.size() - headerSize) / 4;
    if (colours > available) colours = uint32_t(available);
    for (uint32_t i = 0; i < colours; ++i) {
        const uint8_t* c = bytes.data() + headerSize + 4 * i;
        out.palette.push_back(uint32_t(c[2]) << 16 | uint32_t(c[1]) << 8 | c[0]);
    }
    return true;
}

std::unique_ptr<VideoDecoder> CreateVideoDecoder(uint32_t handler, const BitmapFormat& format, std::string& error)
{
    if (format.Width() == 0 || format.Height() == 0 || format.Width() > kMaxSide || format.Height() > kMaxSide) {
        error = "bad picture size";
        return nullptr;
    }
    if (format.compression == 0) {
        if (format.bitCount == 8 || format.bitCount == 16 || format.bitCount == 24 || format.bitCount == 32)
            return std::make_unique<UncompressedDecoder>(format);
        error = "uncompressed frames of " + std::to_string(format.bitCount) + " bits";
        return nullptr;
    }
    if (format.compression == 1 && format.bitCount == 8) return std::make_unique<Rle8Decoder>(format);
    // Either code is enough, so a stream is accepted when only its handler or only its format
    // record names the codec.
    if (SameCode(format.compression, FourCc("IV41")) || SameCode(handler, FourCc("IV41")))
        return CreateIv41Decoder(format, error);
    error = "no decoder for the codec \"" + CodeText(format.compression > 2 ? format.compression : handler) + "\"";
    return nullptr;
}

}  // namespace platform
