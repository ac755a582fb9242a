// Movie captions: text drawn over a movie picture with the display's text
// routine, in the caption font (the copy of the large font) and its direct
// colours.
#pragma once

#include "ui/toolkit/ui_panel.h"

#include <cstdint>
#include <string>
#include <vector>

class DisplaySurface;

// Draws `text` centred in `rect` (lines from its top) into `picture`, a
// 640x480 picture of 0x00RRGGBB pixels. `scratch` is the surface the glyphs
// are first drawn into; it is made (again) in the colour tables' 16-bit
// format as needed. Nothing without colour tables or the large font.
void DrawCaptionText(DisplaySurface& scratch, std::vector<uint32_t>& picture, const std::string& text,
                     const UiRect& rect);
