/*
 * Turns a draw request into one blitter call. DrawFrame gathers the locked surface, the display's
 * format and a clip list, and DrawSpriteFrame dispatches on the choice made by
 * ChooseSpriteBlitter. DrawFrameClipped first stores its rectangle in viewClip, then takes the
 * same path. A request that cannot be met draws nothing and reports nothing.
 */
#include "render/sprite_draw.h"

#include "core/terrain_detail.h"
#include "render/display_manager.h"
#include "render/display_surface.h"
#include "render/sprite_blitters.h"

SpriteBlitter ChooseSpriteBlitter(const SpriteDrawTarget& t, bool dictionaryGiven, bool mirror)
{
    if (t.depth == 16) {
        // Any mask other than 0xF800, such as 0x7C00, is taken as 5-5-5.
        const bool f565 = t.redMask == 0xF800;
        // The dictionary is tested before mmx because coded frames have no vector members. A
        // mirror request for a plain frame has no effect.
        if (dictionaryGiven) {
            if (mirror) return f565 ? SpriteBlitter::DictMirror565 : SpriteBlitter::DictMirror555;
            return f565 ? SpriteBlitter::Dict565 : SpriteBlitter::Dict555;
        }
        if (t.mmx) return f565 ? SpriteBlitter::Sprite565Mmx : SpriteBlitter::Sprite555Mmx;
        return f565 ? SpriteBlitter::Sprite565 : SpriteBlitter::Sprite555;
    }
    // One missing blend table, or a depth such as 32, falls through to None.
    if (t.depth == 8 && t.tr25 && t.tr50 && t.tr75) {
        if (!dictionaryGiven) return SpriteBlitter::Sprite8;
        return mirror ? SpriteBlitter::DictMirror8 : SpriteBlitter::Dict8;
    }
    return SpriteBlitter::None;
}

void DrawSpriteFrame(const SpriteDrawTarget& t, const SpriteFrame* frame, const void* table, const uint32_t* dict,
                     const ClipSpanList* clip, int32_t x, int32_t y, bool mirror)
{
    // dict is left out of this test because null has a meaning: the frame is then read as a plain
    // stream, so a coded frame must come with its dictionary.
    if (!t.pixels || !frame || !table || !clip) return;
    auto* p16 = static_cast<uint16_t*>(t.pixels);
    auto* p8 = static_cast<uint8_t*>(t.pixels);
    switch (ChooseSpriteBlitter(t, dict != nullptr, mirror)) {
    case SpriteBlitter::None: break;
    case SpriteBlitter::Sprite555: BlitSprite555(p16, frame, table, t.stride, clip, x, y); break;
    case SpriteBlitter::Sprite565: BlitSprite565(p16, frame, table, t.stride, clip, x, y); break;
    case SpriteBlitter::Sprite555Mmx: BlitSprite555Mmx(p16, frame, table, t.stride, clip, x, y); break;
    case SpriteBlitter::Sprite565Mmx: BlitSprite565Mmx(p16, frame, table, t.stride, clip, x, y); break;
    case SpriteBlitter::Sprite8: BlitSprite8(p8, frame, table, t.tr25, t.tr50, t.tr75, t.stride, clip, x, y); break;
    case SpriteBlitter::Dict555: BlitSpriteDict555(p16, frame, table, t.stride, dict, clip, x, y); break;
    case SpriteBlitter::Dict565: BlitSpriteDict565(p16, frame, table, t.stride, dict, clip, x, y); break;
    case SpriteBlitter::Dict8: BlitSpriteDict8(p8, frame, table, t.tr25, t.tr50, t.tr75, t.stride, dict, clip, x, y); break;
    case SpriteBlitter::DictMirror555: BlitSpriteDictMirror555(p16, frame, table, t.stride, dict, clip, x, y); break;
    case SpriteBlitter::DictMirror565: BlitSpriteDictMirror565(p16, frame, table, t.stride, dict, clip, x, y); break;
    case SpriteBlitter::DictMirror8:
        BlitSpriteDictMirror8(p8, frame, table, t.tr25, t.tr50, t.tr75, t.stride, dict, clip, x, y);
        break;
    }
}

void DisplayManager::DrawFrame(DisplaySurface* surface, const SpriteFrame* frame, const void* colourTable,
                               const uint32_t* dict, int32_t x, int32_t y, bool wholeScreen, bool mirror)
{
    if (!surface || !surface->valid || !surface->locked || !frame || !colourTable || suspended) return;
    // wholeScreen wins over useOcclusion. The list is passed by address, so it must not change
    // during the draw.
    const ClipSpanList* clip = wholeScreen              ? &viewClip.screenSpans
                               : viewClip.useOcclusion ? &viewClip.occlusionSpans
                                                       : &viewClip.scratchSpans;
    SpriteDrawTarget target;
    target.pixels = surface->GetPixels();
    target.stride = surface->GetStride();
    target.depth = GetDepth();
    target.redMask = GetRedMask();
    target.tr25 = blend25;
    target.tr50 = blend50;
    target.tr75 = blend75;
    target.mmx = HasMmx != 0;
    DrawSpriteFrame(target, frame, colourTable, dict, clip, x, y, mirror);
}

void DisplayManager::DrawFrameClipped(DisplaySurface* surface, const SpriteFrame* frame, const void* colourTable,
                                      const uint32_t* dict, int32_t x, int32_t y, int32_t left, int32_t top,
                                      int32_t right, int32_t bottom)
{
    // Repeats DrawFrame's test so that a draw it would refuse never reaches SetClipRect.
    if (!surface || !surface->valid || !surface->locked || !frame || !colourTable || suspended) return;
    // A left edge of -100 or less asks for the whole screen and the other three edges are ignored;
    // -99 is still a real edge.
    if (left < -99) {
        DrawFrame(surface, frame, colourTable, dict, x, y, true, false);
        return;
    }
    const PixelRect rect{left, top, right, bottom};
    // DrawFrame takes no rectangle, so this must come first; the clip stays set in viewClip
    // afterwards.
    if (!viewClip.SetClipRect(&rect)) return;
    DrawFrame(surface, frame, colourTable, dict, x, y, false, false);
}
