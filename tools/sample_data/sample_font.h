// The 5x7 face of the sample data's lettering: the fonts' glyphs are drawn
// from it, and so are the words written into interface pictures.
#pragma once

#include "render/sprite_frame_writer.h"

#include <cstdint>
#include <string>
#include <vector>

// The five columns of character `c` (32..126; others show as "o"), bit 0
// the top row.
const uint8_t* SampleFaceColumns(int c);

// Width in pixels of `text` written at `scale`: six columns per character
// (five and a gap), less the last gap.
int SampleTextWidth(const std::string& text, int scale);

// Writes `text` into `picture` with its top left corner at (x, y), each
// face pixel a `scale` x `scale` square of `colour`; with `shadow` >= 0 a
// copy one pixel down and right in that colour lies under it.
void DrawSampleText(sprite_writer::Picture& picture, const std::string& text, int x, int y, int scale, int colour,
                    int shadow = -1);

// Breaks `text` at blanks into lines no wider than `width` pixels at
// `scale`; a word longer than a line stands on a line of its own.
std::vector<std::string> WrapSampleText(const std::string& text, int width, int scale);
