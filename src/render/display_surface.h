// One display surface with the state the renderer needs to use it safely:
// whether it exists, whether it is locked for direct pixel access, whether a
// device context is held on it. Each operation refuses what the surface would
// refuse (locking while a device context is held, blitting a locked surface)
// and recovers a lost surface on the spot; a successful recovery asks the
// next frame to redraw everything. Operations report by their result and
// never log. Window thread only; callers hold the display lock.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/memory_surface.h"
#include "render/pixel_rect.h"

// Creation flags and caps, with the display interface's values.
inline constexpr uint32_t DDSD_CAPS = 0x1;
inline constexpr uint32_t DDSD_HEIGHT = 0x2;
inline constexpr uint32_t DDSD_WIDTH = 0x4;
inline constexpr uint32_t DDSD_PIXELFORMAT = 0x1000;
inline constexpr uint32_t DDSCAPS_OFFSCREENPLAIN = 0x40;
inline constexpr uint32_t DDSCAPS_PRIMARYSURFACE = 0x200;
inline constexpr uint32_t DDSCAPS_SYSTEMMEMORY = 0x800;

// Blit flags and effects.
inline constexpr uint32_t DDBLT_ASYNC = 0x200;
inline constexpr uint32_t DDBLT_COLORFILL = 0x400;
inline constexpr uint32_t DDBLT_KEYSRC = 0x8000;
inline constexpr uint32_t DDBLT_KEYSRCOVERRIDE = 0x10000;
inline constexpr uint32_t DDBLT_ROP = 0x20000;
inline constexpr uint32_t DDBLT_WAIT = 0x1000000;
inline constexpr uint32_t ROP_SRCCOPY = 0x00CC0020;
inline constexpr uint32_t ROP_WHITENESS = 0x00FF0062;

struct BltEffects {
    uint32_t fillColour = 0;  // DDBLT_COLORFILL: the raw pixel value
    uint32_t rop = ROP_SRCCOPY;  // DDBLT_ROP: SRCCOPY or WHITENESS
    // DDBLT_KEYSRC / DDBLT_KEYSRCOVERRIDE: source pixels in keyLow .. keyHigh
    // are not copied.
    uint32_t keyLow = 0;
    uint32_t keyHigh = 0;
};

// The process's request to redraw the whole view and every panel: the shell
// installs what sets it; a successful Restore calls it.
using RedrawAllHandler = void (*)();
void SetRedrawAllHandler(RedrawAllHandler handler);
// Calls the installed handler, if any.
void RequestRedrawAll();

// What a successful Lock fills in.
struct SurfaceDesc {
    uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;
};

class DisplaySurface {
public:
    DisplaySurface() = default;
    ~DisplaySurface() { Release(); }
    DisplaySurface(const DisplaySurface&) = delete;
    DisplaySurface& operator=(const DisplaySurface&) = delete;

    // Creates the surface in `format` (the primary's): with
    // DDSCAPS_PRIMARYSURFACE the whole 640 x 480 screen (width and height
    // stay 0), otherwise width x height. False, not valid, on failure.
    bool Create(uint32_t flags, uint32_t caps, int32_t width, int32_t height, platform::PixelFormat format);
    // Unlocks and gives back a device context as needed, frees the surface
    // and returns to the reset state.
    void Release();
    bool Lock();
    bool Unlock();
    bool GetDC();
    bool ReleaseDC();
    bool Restore();
    // Copies from `source` (null for a fill). Refused (false, nothing done)
    // when either surface is not valid, is locked or holds a device context.
    bool Blt(const PixelRect* destRect, DisplaySurface* source, const PixelRect* sourceRect, uint32_t flags,
             const BltEffects* effects);
    // Copies `sourceRect` of `source` to the point (x, y), without colour key
    // and without waiting. False for a missing source and where Blt refuses.
    bool BltFast(int32_t x, int32_t y, DisplaySurface* source, const PixelRect& sourceRect);

    // The pixels and the row stride in pixels of a locked surface; null and 0
    // unless valid and locked.
    uint8_t* GetPixels() const { return valid && locked ? desc.pixels : nullptr; }
    int32_t GetStride() const { return valid && locked ? desc.width : 0; }
    int32_t BytesPerPixel() const { return surface ? platform::BytesPerPixel(surface->Format()) : 0; }
    platform::DeviceContext* GetDeviceContext() const { return hasDC ? dc : nullptr; }

    std::unique_ptr<platform::MemorySurface> surface;
    SurfaceDesc desc;
    platform::DeviceContext* dc = nullptr;
    uint8_t valid = 0;
    uint8_t locked = 0;
    uint8_t hasDC = 0;
    uint8_t isPrimary = 0;
    int32_t width = 0;
    int32_t height = 0;
    // Test hook: this many of the next queued copies to this surface (BltFast,
    // or Blt with DDBLT_ASYNC) fail, as a driver that cannot queue them.
    int32_t queuedCopyFailuresForTest = 0;
};
