// The interface sprites and fonts as the controls and the text drawing use
// them: frame sizes, frame counts and drawing one frame with a choice of
// colours. The base class answers from the sprite manager; tests install fakes
// with frames of known sizes that record what is drawn.
#pragma once

#include "ui/toolkit/ui_panel.h"

#include <array>
#include <cstdint>

class DisplaySurface;

// A frame's offsets and size; all zero when the frame is missing.
struct FrameRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
};

// The colours a frame is drawn with: the sprite's own table, one of the font
// colour sets, the own set with every entry 0 (black), or the direct font
// table of the caption font.
enum class FrameColours : uint8_t { Own, Red, Green, Blue, Magenta, Black, DirectFont };

// A colour table built afresh for one draw: a colour row (a sprite id, or one
// of the level bar's three colourings) in shade 0 with the five colour-group
// variants (-1: none).
struct BuiltColours {
    int32_t row = 0;
    std::array<int32_t, 5> variants{-1, -1, -1, -1, -1};
};

// The level bar's colourings: below its low threshold, below its high one,
// and at or above both.
constexpr int32_t kBarColoursLow = 512;
constexpr int32_t kBarColoursMiddle = 513;
constexpr int32_t kBarColoursHigh = 514;
// The sprite ids the toolkit draws from.
constexpr int32_t kControlArtBase = 285;  // a control's default art: 285 + kind
constexpr int32_t kFontSpriteBase = 328;  // fonts 0..4: sprites 328..332
constexpr int32_t kFontCount = 5;
// The sprite manager's spare font slot: a copy of font 3 for movie captions.
constexpr int32_t kSpareFontSprite = 0x10000 + kFontSpriteBase + 3;

class UiArt {
public:
    virtual ~UiArt() = default;

    // The rectangle of `frame` of sprite `spriteId` (loaded on first use);
    // all zero when the sprite or the frame is missing.
    virtual FrameRect GetFrameRect(int32_t spriteId, int32_t frame);
    // Whether `frame` exists in the sprite.
    virtual bool HasFrame(int32_t spriteId, int32_t frame);
    // Whether a colour table exists for drawing the sprite with `colours`.
    virtual bool HasColours(int32_t spriteId, FrameColours colours);
    // Draws `frame` at (x, y) with the frame's own offsets, unmirrored, inside
    // `clip` (null: the whole screen). Nothing when the surface is missing or
    // not both valid and locked, the frame or the colours are missing, or the
    // display suspends drawing.
    virtual void DrawFrameClipped(DisplaySurface* surface, int32_t spriteId, int32_t frame, FrameColours colours,
                                  int32_t x, int32_t y, const UiRect* clip);
    // The same with a colour table built for this draw.
    virtual void DrawFrameWithColours(DisplaySurface* surface, int32_t spriteId, int32_t frame,
                                      const BuiltColours& colours, int32_t x, int32_t y, const UiRect* clip);
};

// The art in use: the base one unless a test set another.
UiArt& GetUiArt();
// Sets the art (null returns to the base one). Set before drawing starts.
void SetUiArt(UiArt* art);
