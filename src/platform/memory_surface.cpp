/*
 * Keeps a surface's pixels in ordinary memory and lends them out through Lock or GetDC, or changes
 * them through Blit. A lock and a device context exclude each other, and while either is held on a
 * surface no blit may use it as target or source. Each loan ends with its matching call, Unlock or
 * ReleaseDC. A lost surface refuses all this until Restore, which clears only that flag and leaves
 * pixels and loans as they are.
 */
#include "platform/memory_surface.h"

#include <cstring>
#include <new>
#include <vector>

namespace platform {

namespace {

// Keeps sizes well in range: the largest surface at two bytes a pixel takes 16384 * 16384 * 2 =
// 536870912 bytes.
constexpr int32_t kMaxSide = 16384;

uint32_t PixelAt(const uint8_t* p, int32_t bytes)
{
    if (bytes == 1) return *p;
    uint16_t v;
    // Copied bytewise because a uint8_t pointer promises no 16-bit alignment. Any size other than
    // 1 is treated as two bytes.
    std::memcpy(&v, p, 2);
    return v;
}

void PutPixel(uint8_t* p, int32_t bytes, uint32_t value)
{
    if (bytes == 1) {
        *p = uint8_t(value);
    } else {
        const uint16_t v = uint16_t(value);
        std::memcpy(p, &v, 2);
    }
}

}  // namespace

std::unique_ptr<MemorySurface> MemorySurface::Create(PixelFormat format, int32_t width, int32_t height)
{
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return nullptr;
    // Rows get no padding, so Pitch() must not exceed width times the pixel size, or the last rows
    // would run past the buffer.
    const size_t bytes = size_t(width) * size_t(height) * size_t(BytesPerPixel(format));
    // The trailing parentheses zero the pixels, and nothrow turns a failed allocation into a null
    // result instead of an exception.
    std::unique_ptr<uint8_t[]> pixels(new (std::nothrow) uint8_t[bytes]());
    if (!pixels) return nullptr;
    return std::unique_ptr<MemorySurface>(new (std::nothrow) MemorySurface(format, width, height, std::move(pixels)));
}

MemorySurface::MemorySurface(PixelFormat format, int32_t width, int32_t height, std::unique_ptr<uint8_t[]> pixels)
    : format_(format), width_(width), height_(height), pixels_(std::move(pixels))
{
}

MemorySurface::~MemorySurface() = default;

bool MemorySurface::RectInside(const SurfaceRect& r) const
{
    // Right and bottom are exclusive: on a 640 wide surface right = 640 passes and 641 fails.
    // Empty or reversed rectangles are refused too.
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= width_ &&
           r.bottom <= height_;
}

SurfaceResult MemorySurface::Lock(uint8_t** pixels)
{
    // Loss is reported ahead of Busy, and on either failure `*pixels` is not written.
    if (lost_) return SurfaceResult::Lost;
    if (locked_ || hasDC_) return SurfaceResult::Busy;
    locked_ = true;
    *pixels = pixels_.get();
    return SurfaceResult::Ok;
}

SurfaceResult MemorySurface::Unlock()
{
    if (!locked_) return lost_ ? SurfaceResult::Lost : SurfaceResult::Invalid;
    // The lock is dropped even when the surface was lost meanwhile, so it does not stay Busy after
    // Restore.
    locked_ = false;
    return lost_ ? SurfaceResult::Lost : SurfaceResult::Ok;
}

SurfaceResult MemorySurface::GetDC(DeviceContext** dc)
{
    if (lost_) return SurfaceResult::Lost;
    if (locked_ || hasDC_) return SurfaceResult::Busy;
    hasDC_ = true;
    // The caller gets a pointer to this member, so the surface owns the context and must outlive
    // its use.
    dc_ = DeviceContext{pixels_.get(), width_, height_, Pitch(), format_};
    *dc = &dc_;
    return SurfaceResult::Ok;
}

SurfaceResult MemorySurface::ReleaseDC()
{
    if (!hasDC_) return lost_ ? SurfaceResult::Lost : SurfaceResult::Invalid;
    hasDC_ = false;
    // A pointer kept from GetDC now sees an empty context instead of the pixels.
    dc_ = DeviceContext{};
    return lost_ ? SurfaceResult::Lost : SurfaceResult::Ok;
}

SurfaceResult MemorySurface::Restore()
{
    lost_ = false;
    return SurfaceResult::Ok;
}

SurfaceResult MemorySurface::Blit(const SurfaceRect* destRect, MemorySurface* source, const SurfaceRect* sourceRect,
                                  const BlitOp& op)
{
    if (lost_ || (source != nullptr && source->lost_)) return SurfaceResult::Lost;
    if (locked_ || hasDC_ || (source != nullptr && (source->locked_ || source->hasDC_))) return SurfaceResult::Busy;
    const SurfaceRect dest = destRect ? *destRect : SurfaceRect{0, 0, width_, height_};
    if (!RectInside(dest)) return SurfaceResult::Invalid;
    const int32_t bytes = BytesPerPixel(format_);
    const int32_t w = dest.right - dest.left;
    const int32_t h = dest.bottom - dest.top;
    const int32_t pitch = Pitch();

    // Fills return before the source is validated, so they may pass a null source and ignore
    // `sourceRect`.
    if (op.kind != BlitOp::Copy) {
        const uint32_t value = op.kind == BlitOp::Whiteness ? 0xFFFFu : op.fillValue;
        for (int32_t y = dest.top; y < dest.bottom; ++y) {
            uint8_t* row = pixels_.get() + size_t(y) * size_t(pitch) + size_t(dest.left) * size_t(bytes);
            if (bytes == 1) {
                std::memset(row, int(value & 0xFF), size_t(w));
            } else {
                for (int32_t x = 0; x < w; ++x) PutPixel(row + x * 2, 2, value);
            }
        }
        return SurfaceResult::Ok;
    }

    if (source == nullptr || source->format_ != format_) return SurfaceResult::Invalid;
    const SurfaceRect src = sourceRect ? *sourceRect : SurfaceRect{0, 0, source->width_, source->height_};
    // Copies neither scale nor clip: both rectangles must have the same size and lie wholly inside
    // their surfaces.
    if (!source->RectInside(src) || src.right - src.left != w || src.bottom - src.top != h)
        return SurfaceResult::Invalid;
    const int32_t srcPitch = source->Pitch();
    const size_t rowBytes = size_t(w) * size_t(bytes);
    // Within one surface a copy downwards runs from the bottom row up, so no
    // row is overwritten before it is read; memmove handles each row.
    const bool upwards = source == this && src.top < dest.top;
    std::vector<uint8_t> keyedRow;
    // A keyed copy goes pixel by pixel, so memmove cannot help when source and target overlap
    // within a row. Moving one pixel to the right would read back pixels just written, so each row
    // is first copied aside. The buffer stays empty in other cases, which is what the loop tests.
    if (op.sourceKey && source == this) keyedRow.resize(rowBytes);
    for (int32_t i = 0; i < h; ++i) {
        const int32_t row = upwards ? h - 1 - i : i;
        uint8_t* to = pixels_.get() + size_t(dest.top + row) * size_t(pitch) + size_t(dest.left) * size_t(bytes);
        const uint8_t* from =
            source->pixels_.get() + size_t(src.top + row) * size_t(srcPitch) + size_t(src.left) * size_t(bytes);
        if (!op.sourceKey) {
            std::memmove(to, from, rowBytes);
            continue;
        }
        if (!keyedRow.empty()) {
            std::memcpy(keyedRow.data(), from, rowBytes);
            from = keyedRow.data();
        }
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t v = PixelAt(from + x * bytes, bytes);
            // The key range includes both ends, and a pixel inside it leaves the target pixel as
            // it was.
            if (v >= op.keyLow && v <= op.keyHigh) continue;
            PutPixel(to + x * bytes, bytes, v);
        }
    }
    return SurfaceResult::Ok;
}

}  // namespace platform
