// The blitter choice of a sprite draw: which of the eleven blitters fits the
// display's depth and 16-bit layout, the frame's stream (told only by whether
// a frame dictionary is given), the mirror request and the vector units.
// Mirroring exists only for dictionary-coded frames; the vector members only
// for 16-bit plain streams; 8-bit drawing needs all three blend tables.
#pragma once

#include "render/clip_span_list.h"
#include "render/sprite_frame.h"

#include <cstdint>

enum class SpriteBlitter : uint8_t {
    None,
    Sprite555, Sprite565, Sprite555Mmx, Sprite565Mmx, Sprite8,
    Dict555, Dict565, Dict8,
    DictMirror555, DictMirror565, DictMirror8,
};

// What a draw reads of the display and the target surface.
struct SpriteDrawTarget {
    void* pixels = nullptr;  // pixel (0, 0) of the locked surface
    int32_t stride = 0;      // the surface width in pixels
    int depth = 16;          // 8 or 16
    uint32_t redMask = 0xF800;
    const uint8_t* tr25 = nullptr;
    const uint8_t* tr50 = nullptr;
    const uint8_t* tr75 = nullptr;
    bool mmx = true;
};

SpriteBlitter ChooseSpriteBlitter(const SpriteDrawTarget& target, bool dictionaryGiven, bool mirror);

// Draws `frame` at (x, y) through the chosen blitter; nothing when none fits
// or an argument is missing.
void DrawSpriteFrame(const SpriteDrawTarget& target, const SpriteFrame* frame, const void* colourTable,
                     const uint32_t* dict, const ClipSpanList* clip, int32_t x, int32_t y, bool mirror);
