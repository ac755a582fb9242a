/*
 * Binds nine of the eleven blitters to one shared template, Blit, which each entry point
 * instantiates with a step direction, a pixel target and a word reader. The target carries the
 * colour table and, for 8-bit pixels, the blend tables; the reader carries the frame and, for
 * coded streams, the dictionary. No argument is tested here, so null checks and frame validation
 * have to come before the call.
 */
#include "render/sprite_blitters.h"

#include "render/sprite_blit_engine.h"

using namespace sprite_blit;

namespace {
using T555 = Target16<Format555, ScalarRuns16>;
using T565 = Target16<Format565, ScalarRuns16>;
}  // namespace

void BlitSprite555(uint16_t* dst, const SpriteFrame* frame, const void* colourTable, int32_t stride,
                   const ClipSpanList* clip, int32_t x, int32_t y)
{
    // stride counts pixels, not bytes: with a stride of 640, pixel (3, 2) is dst[1283], 2566 bytes
    // in.
    Blit<1>(dst, frame, T555(colourTable), PlainReader(frame), stride, ClipWords(clip), x, y);
}

void BlitSprite565(uint16_t* dst, const SpriteFrame* frame, const void* colourTable, int32_t stride,
                   const ClipSpanList* clip, int32_t x, int32_t y)
{
    Blit<1>(dst, frame, T565(colourTable), PlainReader(frame), stride, ClipWords(clip), x, y);
}

void BlitSprite8(uint8_t* dst, const SpriteFrame* frame, const void* colourTable, const void* tr25, const void* tr50,
                 const void* tr75, int32_t stride, const ClipSpanList* clip, int32_t x, int32_t y)
{
    // An 8-bit blend is a table lookup, not channel arithmetic: source 5 over destination 2 reads
    // entry 2 x 256 + 5 = 517.
    Blit<1>(dst, frame, Target8(colourTable, tr25, tr50, tr75), PlainReader(frame), stride, ClipWords(clip), x, y);
}

void BlitSpriteDict555(uint16_t* dst, const SpriteFrame* frame, const void* colourTable, int32_t stride,
                       const uint32_t* dict, const ClipSpanList* clip, int32_t x, int32_t y)
{
    // A reference with index 7 stands for dictionary words 7 and 8, and either may be a reference
    // again.
    Blit<1>(dst, frame, T555(colourTable), DictReader(frame, dict), stride, ClipWords(clip), x, y);
}

void BlitSpriteDict565(uint16_t* dst, const SpriteFrame* frame, const void* colourTable, int32_t stride,
                       const uint32_t* dict, const ClipSpanList* clip, int32_t x, int32_t y)
{
    Blit<1>(dst, frame, T565(colourTable), DictReader(frame, dict), stride, ClipWords(clip), x, y);
}

void BlitSpriteDict8(uint8_t* dst, const SpriteFrame* frame, const void* colourTable, const void* tr25,
                     const void* tr50, const void* tr75, int32_t stride, const uint32_t* dict, const ClipSpanList* clip,
                     int32_t x, int32_t y)
{
    Blit<1>(dst, frame, Target8(colourTable, tr25, tr50, tr75), DictReader(frame, dict), stride, ClipWords(clip), x, y);
}

void BlitSpriteDictMirror555(uint16_t* dst, const SpriteFrame* frame, const void* colourTable, int32_t stride,
                             const uint32_t* dict, const ClipSpanList* clip, int32_t x, int32_t y)
{
    // The -1 lays rows leftwards: with x = 100 and a frame offset of 10 the draw works from column
    // 90, not 110.
    Blit<-1>(dst, frame, T555(colourTable), DictReader(frame, dict), stride, ClipWords(clip), x, y);
}

void BlitSpriteDictMirror565(uint16_t* dst, const SpriteFrame* frame, const void* colourTable, int32_t stride,
                             const uint32_t* dict, const ClipSpanList* clip, int32_t x, int32_t y)
{
    Blit<-1>(dst, frame, T565(colourTable), DictReader(frame, dict), stride, ClipWords(clip), x, y);
}

void BlitSpriteDictMirror8(uint8_t* dst, const SpriteFrame* frame, const void* colourTable, const void* tr25,
                           const void* tr50, const void* tr75, int32_t stride, const uint32_t* dict,
                           const ClipSpanList* clip, int32_t x, int32_t y)
{
    Blit<-1>(dst, frame, Target8(colourTable, tr25, tr50, tr75), DictReader(frame, dict), stride, ClipWords(clip), x, y);
}
