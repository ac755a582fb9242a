// The sprite blitters: draw one SpriteFrame into a buffer of 16-bit (5-5-5 or
// 5-6-5) or 8-bit pixels, clipped by a clip span list, turning the frame's
// colour indices into pixels through a colour table.
//
// Shared contract of all eleven members:
//  - dst points at pixel (0, 0); pixel (X, Y) is dst[Y x stride + X].
//  - colourTable is any address inside its 256-byte-aligned block: 128 16-bit
//    entries (the 64 colours twice), or 256 bytes (four times) for 8-bit.
//  - tr25, tr50, tr75 (8-bit members) are addresses inside 65,536-byte-aligned
//    blend tables; entry d x 256 + s shows source s over destination d.
//  - dict (dictionary-coded members) is the shared frame dictionary's words.
//  - clip is read as 32-bit words (see clip_span_list.h): the first row, then
//    one record per row (kind 0 whole row, 1 one span, 2 several spans, 3
//    nothing, 4 and up the end). A whole-row record stands for the columns 0
//    to stride.
//  - (x, y) is the draw position; the frame's offsets are added (the mirrored
//    members subtract the x offset and lay each row leftwards).
//  - The frame must have passed ValidateSpriteFrame (against the same
//    dictionary) and the list's spans and rows must lie inside the buffer.
// They keep no state, allocate nothing and report nothing.
//
// The "Mmx" members draw exactly what their plain siblings draw, using SSE2
// for runs where the processor has it.
#pragma once

#include "render/clip_span_list.h"
#include "render/sprite_frame.h"

#include <cstdint>

void BlitSprite555(uint16_t* dst, const SpriteFrame* frame, const void* colourTable, int32_t stride,
                   const ClipSpanList* clip, int32_t x, int32_t y);
void BlitSprite565(uint16_t* dst, const SpriteFrame* frame, const void* colourTable, int32_t stride,
                   const ClipSpanList* clip, int32_t x, int32_t y);
void BlitSprite555Mmx(uint16_t* dst, const SpriteFrame* frame, const void* colourTable, int32_t stride,
                      const ClipSpanList* clip, int32_t x, int32_t y);
void BlitSprite565Mmx(uint16_t* dst, const SpriteFrame* frame, const void* colourTable, int32_t stride,
                      const ClipSpanList* clip, int32_t x, int32_t y);
void BlitSprite8(uint8_t* dst, const SpriteFrame* frame, const void* colourTable, const void* tr25, const void* tr50,
                 const void* tr75, int32_t stride, const ClipSpanList* clip, int32_t x, int32_t y);

void BlitSpriteDict555(uint16_t* dst, const SpriteFrame* frame, const void* colourTable, int32_t stride,
                       const uint32_t* dict, const ClipSpanList* clip, int32_t x, int32_t y);
void BlitSpriteDict565(uint16_t* dst, const SpriteFrame* frame, const void* colourTable, int32_t stride,
                       const uint32_t* dict, const ClipSpanList* clip, int32_t x, int32_t y);
void BlitSpriteDict8(uint8_t* dst, const SpriteFrame* frame, const void* colourTable, const void* tr25,
                     const void* tr50, const void* tr75, int32_t stride, const uint32_t* dict, const ClipSpanList* clip,
                     int32_t x, int32_t y);

void BlitSpriteDictMirror555(uint16_t* dst, const SpriteFrame* frame, const void* colourTable, int32_t stride,
                             const uint32_t* dict, const ClipSpanList* clip, int32_t x, int32_t y);
void BlitSpriteDictMirror565(uint16_t* dst, const SpriteFrame* frame, const void* colourTable, int32_t stride,
                             const uint32_t* dict, const ClipSpanList* clip, int32_t x, int32_t y);
void BlitSpriteDictMirror8(uint8_t* dst, const SpriteFrame* frame, const void* colourTable, const void* tr25,
                           const void* tr50, const void* tr75, int32_t stride, const uint32_t* dict,
                           const ClipSpanList* clip, int32_t x, int32_t y);

// Whether the "Mmx" members use SSE2 in this build.
bool SpriteBlittersUseSse2();
