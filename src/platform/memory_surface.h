// Pixel surfaces in memory, in place of the display hardware's surfaces: 8-bit
// palette indices or 16-bit 5-5-5 / 5-6-5 pixels, rows packed with no gap
// (pitch = width x pixel size). A surface can be locked for direct pixel
// access or lend a device context to the line and text drawing, never both,
// and copies and fills rectangles. Surfaces in memory are never lost; a test
// can report one lost to exercise the callers' recovery. One thread at a time.
#pragma once

#include <cstdint>
#include <memory>

namespace platform {

enum class PixelFormat : uint8_t { Indexed8, Rgb555, Rgb565 };

constexpr int32_t BytesPerPixel(PixelFormat format)
{
    return format == PixelFormat::Indexed8 ? 1 : 2;
}

// What a surface operation met.
enum class SurfaceResult : uint8_t {
    Ok,
    Lost,    // the surface (or the blit's source) is lost; Restore brings it back
    Busy,    // locked or lending a device context
    Invalid, // a rectangle outside the surface, sizes that differ, formats that differ
};

// A rectangle of pixels, right and bottom exclusive.
struct SurfaceRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// What a blit does with the pixels it reaches.
struct BlitOp {
    enum Kind : uint8_t { Copy, ColourFill, Whiteness } kind = Copy;
    // ColourFill: the raw pixel value written.
    uint32_t fillValue = 0;
    // Copy: source pixels with a value in keyLow .. keyHigh are not copied.
    bool sourceKey = false;
    uint32_t keyLow = 0;
    uint32_t keyHigh = 0;
};

// The drawing surface a device context lends: valid until it is released.
struct DeviceContext {
    uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;
    PixelFormat format = PixelFormat::Rgb565;
};

class MemorySurface {
public:
    // A cleared surface; null for a size outside 1 .. 16384 a side or when
    // memory is short.
    static std::unique_ptr<MemorySurface> Create(PixelFormat format, int32_t width, int32_t height);
    ~MemorySurface();
    MemorySurface(const MemorySurface&) = delete;
    MemorySurface& operator=(const MemorySurface&) = delete;

    PixelFormat Format() const { return format_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int32_t Pitch() const { return width_ * BytesPerPixel(format_); }

    // Gives the pixels (top row first, Pitch() bytes a row).
    SurfaceResult Lock(uint8_t** pixels);
    // Always ends the lock; Lost when the surface was lost meanwhile.
    SurfaceResult Unlock();
    SurfaceResult GetDC(DeviceContext** dc);
    // Always takes the device context back; Lost when the surface was lost.
    SurfaceResult ReleaseDC();
    // Brings a lost surface back (its pixels are then undefined: callers
    // redraw them).
    SurfaceResult Restore();

    // Copies `sourceRect` of `source` to `destRect` of this surface (equal
    // sizes, same format; the same surface may be both, overlapping either
    // way), or fills `destRect` (no source). Null rectangles mean the whole
    // surface.
    SurfaceResult Blit(const SurfaceRect* destRect, MemorySurface* source, const SurfaceRect* sourceRect,
                       const BlitOp& op);

    // Test hook: the surface reports itself lost until restored.
    void SetLostForTest() { lost_ = true; }
    bool IsLost() const { return lost_; }

    // Pixel access for presenting and tests, whatever the lock state.
    const uint8_t* Pixels() const { return pixels_.get(); }

private:
    MemorySurface(PixelFormat format, int32_t width, int32_t height, std::unique_ptr<uint8_t[]> pixels);
    bool RectInside(const SurfaceRect& r) const;

    PixelFormat format_;
    int32_t width_;
    int32_t height_;
    std::unique_ptr<uint8_t[]> pixels_;
    DeviceContext dc_;
    bool locked_ = false;
    bool hasDC_ = false;
    bool lost_ = false;
};

}  // namespace platform
