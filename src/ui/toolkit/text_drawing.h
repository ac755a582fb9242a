// Text layout and drawing with the five bitmap fonts (sprites 328..332):
// measuring and fitting a text into a rectangle, trying each smaller font
// until it fits and filling the rectangle's open edges, and drawing it glyph
// by glyph, left-aligned or centred (lines break after a space, hyphen or
// colon; a left-aligned word longer than a whole line breaks inside it) or
// right-aligned (lines break at any character). Texts are 8-bit
// strings; codes 192..255 are the accented Latin-1 letters, drawn through the
// font character map. Window thread (and the movie pump for captions).
#pragma once

#include "ui/toolkit/ui_panel.h"

#include <cstdint>
#include <string>

class DisplaySurface;

// Text flags.
constexpr uint32_t TextAlignLeft = 0x1;
constexpr uint32_t TextAlignRight = 0x2;  // wins over TextAlignCentre
constexpr uint32_t TextAlignCentre = 0x4;
constexpr uint32_t TextKeepFont = 0x8;    // the requested font without the fit test
constexpr uint32_t TextSingleLine = 0x10;
constexpr uint32_t TextColourRed = 0x80;
constexpr uint32_t TextColourGreen = 0x100;
constexpr uint32_t TextColourBlack = 0x200;
constexpr uint32_t TextUnderlineFirst = 0x1000;
constexpr uint32_t TextCaptionFont = 0x2000;  // centred only: the spare font slot and the direct font table
constexpr uint32_t TextColourBlue = 0x4000;
constexpr uint32_t TextColourMagenta = 0x8000;

// The glyph frame of character `code`: the code itself below 128, the font
// character map's entry from 128 on.
int32_t GlyphOf(uint8_t code);

// Draws `text` in `rect` (left, top, right, bottom; edges of -9000 or less
// are open) with the font that fits, from `font` down to 0, limited to `clip`
// (null: the whole screen). Nothing for a missing surface or text or a
// rejected rectangle; the caller's rectangle never changes.
void DrawText(DisplaySurface* surface, const char* text, UiRect rect, int32_t font, uint32_t flags,
              const UiRect* clip);
void DrawTextUnclipped(DisplaySurface* surface, const char* text, UiRect rect, int32_t font, uint32_t flags);

// Measures `text` in `font` and returns the font that fits `rect` (the
// requested one or a smaller one), filling its open edges, or -1 when even
// font 0 does not fit or an edge the alignment needs is open.
int32_t FitTextLeft(const char* text, UiRect& rect, int32_t font, uint32_t flags);
int32_t FitTextRight(const char* text, UiRect& rect, int32_t font, uint32_t flags);
int32_t FitTextCentred(const char* text, UiRect& rect, int32_t font, uint32_t flags);

// Whether DrawText with `rect`, `font` and `flags` draws every character of
// `text`, each line ending above `visibleBottom` (a control drawn below may
// cover what lies lower): for a single-line text and a centred one; the
// lines of other texts count as shown.
bool ShownWhole(const char* text, const UiRect& rect, int32_t font, uint32_t flags, int32_t visibleBottom);
// The mark at the end of a text that is cut to fit.
inline constexpr const char* kCutMark = "...";
// `text` when ShownWhole, else its longest beginning that is, with the cut
// mark after it, so that a player sees where the text was cut.
std::string CutToShow(const char* text, const UiRect& rect, int32_t font, uint32_t flags, int32_t visibleBottom);

// Lays out and draws `text` from the rectangle's top; the bottom only ends
// the drawing (negative: no limit). DrawText makes the checks first.
void DrawTextLeft(DisplaySurface* surface, const char* text, const UiRect& rect, int32_t font, uint32_t flags,
                  const UiRect* clip);
void DrawTextRight(DisplaySurface* surface, const char* text, const UiRect& rect, int32_t font, uint32_t flags,
                   const UiRect* clip);
void DrawTextCentred(DisplaySurface* surface, const char* text, const UiRect& rect, int32_t font, uint32_t flags,
                     const UiRect* clip);
