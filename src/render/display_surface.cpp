/*
 * Wraps a memory surface as a drawing target with explicit lock and device context state. After
 * Create, a surface is used by one of three exclusive routes: pixels between Lock and Unlock, a
 * device context between GetDC and ReleaseDC, or blits while neither is held. Each route ends in a
 * platform call whose Lost result leads to Restore, and a successful Restore calls the
 * process-wide redraw handler. Release gives back whatever is still held, so both Create and the
 * destructor start with it.
 */
#include "render/display_surface.h"

#include <atomic>

#include "platform/display_window.h"

namespace {

using platform::SurfaceResult;

std::atomic<RedrawAllHandler> g_redrawAllHandler{nullptr};

platform::SurfaceRect ToSurfaceRect(const PixelRect& r)
{
    return {r.left, r.top, r.right, r.bottom};
}

}  // namespace

void SetRedrawAllHandler(RedrawAllHandler handler)
{
    g_redrawAllHandler.store(handler);
}

void RequestRedrawAll()
{
    // The pointer is loaded once into a local, so a handler cleared between the test and the call
    // cannot lead to a call through null.
    if (RedrawAllHandler handler = g_redrawAllHandler.load()) handler();
}

bool DisplaySurface::Create(uint32_t flags, uint32_t caps, int32_t w, int32_t h, platform::PixelFormat format)
{
    // Starting from the reset state means a failed Create leaves the object empty instead of
    // holding the old surface.
    Release();
    const bool primary = (caps & DDSCAPS_PRIMARYSURFACE) != 0;
    // An offscreen surface needs both size flags: with DDSD_WIDTH alone the masked value is 0x4,
    // not 0x6, and creation is refused.
    if (!primary && (flags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT)) return false;
    surface = primary ? platform::MemorySurface::Create(format, platform::DISPLAY_WIDTH, platform::DISPLAY_HEIGHT)
                      : platform::MemorySurface::Create(format, w, h);
    if (!surface) return false;
    valid = 1;
    isPrimary = primary ? 1 : 0;
    width = primary ? 0 : w;
    height = primary ? 0 : h;
    return true;
}

void DisplaySurface::Release()
{
    if (valid && surface) {
        if (locked) {
            locked = 0;
            if (surface->Unlock() == SurfaceResult::Lost) Restore();
        }
        if (hasDC) {
            hasDC = 0;
            surface->ReleaseDC();
        }
    }
    surface.reset();
    desc = SurfaceDesc{};
    dc = nullptr;
    valid = locked = hasDC = isPrimary = 0;
    width = height = 0;
}

bool DisplaySurface::Lock()
{
    if (!valid || !surface || hasDC) return false;
    // Locks do not nest: a second Lock succeeds at once and keeps the same pixels, and a single
    // Unlock ends them both.
    if (locked) return true;
    desc = SurfaceDesc{};
    uint8_t* pixels = nullptr;
    SurfaceResult result = surface->Lock(&pixels);
    // One recovery and one retry; the result of Restore is not tested because the second Lock
    // decides.
    if (result == SurfaceResult::Lost) {
        Restore();
        result = surface->Lock(&pixels);
    }
    if (result != SurfaceResult::Ok) return false;
    desc = SurfaceDesc{pixels, surface->Width(), surface->Height(), surface->Pitch()};
    locked = 1;
    return true;
}

bool DisplaySurface::Unlock()
{
    if (!valid || !surface || !locked) return false;
    locked = 0;
    const SurfaceResult result = surface->Unlock();
    // The locked flag is already cleared, so a lost surface counts as unlocked whether or not
    // recovery works.
    if (result == SurfaceResult::Lost) {
        Restore();
        return true;
    }
    return result == SurfaceResult::Ok;
}

bool DisplaySurface::GetDC()
{
    if (!valid || !surface || locked) return false;
    if (hasDC) return true;
    platform::DeviceContext* context = nullptr;
    SurfaceResult result = surface->GetDC(&context);
    if (result == SurfaceResult::Lost) {
        Restore();
        result = surface->GetDC(&context);
    }
    if (result != SurfaceResult::Ok) return false;
    dc = context;
    hasDC = 1;
    return true;
}

bool DisplaySurface::ReleaseDC()
{
    if (!valid || !surface || !hasDC) return false;
    hasDC = 0;
    dc = nullptr;
    const SurfaceResult result = surface->ReleaseDC();
    if (result == SurfaceResult::Lost) {
        Restore();
        return true;
    }
    return result == SurfaceResult::Ok;
}

bool DisplaySurface::Restore()
{
    if (!valid || !surface) return false;
    if (surface->Restore() != SurfaceResult::Ok) return false;
    // The pixels are gone: the next frame draws everything again.
    RequestRedrawAll();
    return true;
}

bool DisplaySurface::Blt(const PixelRect* destRect, DisplaySurface* source, const PixelRect* sourceRect,
                         uint32_t flags, const BltEffects* effects)
{
    if (!valid || !surface || hasDC || locked) return false;
    if ((flags & DDBLT_ASYNC) && queuedCopyFailuresForTest > 0) {
        --queuedCopyFailuresForTest;
        return false;
    }
    if (source != nullptr && (!source->valid || !source->surface || source->hasDC || source->locked)) return false;
    platform::BlitOp op;
    const BltEffects fx = effects ? *effects : BltEffects{};
    // Colour fill wins over whiteness and whiteness over keying. DDBLT_ROP with ROP_SRCCOPY
    // matches neither of the first two, so a key flag beside it still takes effect.
    if (flags & DDBLT_COLORFILL) {
        op.kind = platform::BlitOp::ColourFill;
        op.fillValue = fx.fillColour;
    } else if ((flags & DDBLT_ROP) && fx.rop == ROP_WHITENESS) {
        op.kind = platform::BlitOp::Whiteness;
    } else if (flags & (DDBLT_KEYSRC | DDBLT_KEYSRCOVERRIDE)) {
        op.sourceKey = true;
        op.keyLow = fx.keyLow;
        op.keyHigh = fx.keyHigh;
    }
    if (op.kind == platform::BlitOp::Copy && source == nullptr) return false;

    platform::SurfaceRect dest, src;
    if (destRect) dest = ToSurfaceRect(*destRect);
    if (sourceRect) src = ToSurfaceRect(*sourceRect);
    const SurfaceResult result = surface->Blit(destRect ? &dest : nullptr, source ? source->surface.get() : nullptr,
                                               sourceRect ? &src : nullptr, op);
    if (result == SurfaceResult::Lost) {
        Restore();
        return true;
    }
    return result == SurfaceResult::Ok;
}

bool DisplaySurface::BltFast(int32_t x, int32_t y, DisplaySurface* source, const PixelRect& sourceRect)
{
    if (!source) return false;
    // The destination takes the size of the source rectangle, so nothing is scaled: left 10 and
    // right 42 copied to x = 100 give a right edge of 100 + 32 = 132.
    const PixelRect dest{x, y, x + (sourceRect.right - sourceRect.left), y + (sourceRect.bottom - sourceRect.top)};
    return Blt(&dest, source, &sourceRect, DDBLT_ASYNC, nullptr);
}
