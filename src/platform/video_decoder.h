// Decoders of a movie's video frames. Each turns one stored frame into a
// picture of 0x00RRGGBB pixels, top row first. Uncompressed frames (8-bit
// palettised, 16, 24 and 32 bits) and RLE8 frames are decoded by our own
// code; the "IV41" format goes through libavcodec. Other codecs have no
// decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AVFrame;

namespace platform {

// The picture format of a movie's video stream (its BITMAPINFO record).
struct BitmapFormat {
    int32_t width = 0;
    int32_t height = 0;   // positive: rows stored bottom row first
    uint16_t bitCount = 0;
    uint32_t compression = 0;  // 0 uncompressed, 1 RLE8, else a codec code
    std::vector<uint32_t> palette;  // 0x00RRGGBB, for 8-bit pictures

    uint32_t Width() const { return uint32_t(width < 0 ? -width : width); }
    uint32_t Height() const { return uint32_t(height < 0 ? -height : height); }
};

// Reads a BITMAPINFO record; false when it is too short or the picture is
// larger than any movie may be (4096 x 4096).
bool ParseBitmapFormat(const std::vector<uint8_t>& bytes, BitmapFormat& out);

class VideoDecoder {
public:
    virtual ~VideoDecoder() = default;
    // Decodes one stored frame. With `hurryUp` the frame is only taken in (a
    // decoder that needs the earlier frames keeps its state) and the picture
    // may stay as it was. False when the frame is damaged; the picture is
    // then left as it was.
    virtual bool Decode(const uint8_t* data, size_t size, bool hurryUp) = 0;
    uint32_t Width() const { return width_; }
    uint32_t Height() const { return height_; }
    // width x height pixels, 0x00RRGGBB, top row first.
    const std::vector<uint32_t>& Picture() const { return picture_; }

protected:
    void SetSize(uint32_t width, uint32_t height)
    {
        width_ = width, height_ = height;
        picture_.assign(size_t(width) * height, 0);
    }
    uint32_t width_ = 0, height_ = 0;
    std::vector<uint32_t> picture_;
};

// The decoder for a video stream with codec code `handler` and picture
// format `format`; null, with `error` naming the codec, when there is none.
std::unique_ptr<VideoDecoder> CreateVideoDecoder(uint32_t handler, const BitmapFormat& format, std::string& error);

// The "IV41" decoder (libavcodec), or null when the library has none.
std::unique_ptr<VideoDecoder> CreateIv41Decoder(const BitmapFormat& format, std::string& error);

// A decoded picture of three planes of 8-bit samples: luma, then the two
// chroma planes at 1 / 2^chromaShift of its width and height.
struct YuvPlanes {
    const uint8_t* plane[3] = {};
    ptrdiff_t stride[3] = {};
    uint32_t width = 0, height = 0;
    uint8_t chromaShiftW = 0, chromaShiftH = 0;
};

// The planes of a frame the video library decoded; false for a layout the
// conversion does not know (not three separate planes of 8-bit samples, one
// byte per sample, or a plane missing).
bool YuvPlanesOfFrame(const AVFrame& frame, YuvPlanes& out);

// Turns the planes into 0x00RRGGBB pixels (BT.601, studio range) of a
// `width` x `height` picture, top row first; pixels the planes do not cover
// stay as they were. The picture holds width x height pixels.
void ConvertYuvPlanes(const YuvPlanes& planes, uint32_t width, uint32_t height, std::vector<uint32_t>& picture);

}  // namespace platform
