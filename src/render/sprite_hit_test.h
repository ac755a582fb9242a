// Whether a sprite frame draws a pixel at a point: the picking of objects and
// hex items under the pointer asks, reading the frame's words the way the
// blitters do, but decoding only the point's row and skipping the rows above
// it by their next-row lengths.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/sprite_frame.h"

class SpriteManager;
class SpriteSlot;

// The frame's words as a bounded stream: `words` .. `end` are the bytes the
// reader may touch; dictionary references resolve through `dict` (dictWords
// words), chains bounded.
struct FrameWords {
    const uint8_t* words = nullptr;
    const uint8_t* end = nullptr;
    FrameStream stream = FrameStream::Plain;
    const uint32_t* dict = nullptr;
    size_t dictWords = 0;
};

// True when pixel (px, py) of the frame, counted from its top-left corner
// (its offsets applied), is drawn. A point outside the rows or columns, a
// word or reference that would leave the frame's bytes or the dictionary,
// or a row count running past the end means no pixel.
bool FramePixelDrawn(const FrameWords& frame, uint32_t height, int32_t px, int32_t py);

// The same for frame `index` of a loaded slot; false when the frame does not
// exist. The slot's data block bounds the reading.
bool SlotFramePixelDrawn(const SpriteSlot& slot, uint32_t index, const uint32_t* dict, size_t dictWords, int32_t px,
                         int32_t py);

// Whether frame `frame` of sprite `sprite` draws a pixel at (x, y), counted
// from the sprite's anchor; false when the sprite or the frame is missing.
// The caller holds the display lock: slots are cleared under it.
bool SpritePointDrawn(SpriteManager& sprites, int32_t sprite, int32_t frame, int32_t x, int32_t y);
