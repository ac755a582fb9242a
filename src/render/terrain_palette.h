// The palette terrain drawing uses to find the flat liquid colours in 8-bit
// colour when no 8-bit colour tables exist (the game's 8-bit mode searches
// the palette file the colour tables read): a fixed palette, the one the
// sample data builder converts its 8-bit terrain tables with.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct PaletteColour {
    uint8_t red = 0, green = 0, blue = 0, flags = 0;
};

// 256 entries: the 20 reserved entries (0..9 and 246..255) hold the usual
// system colours, 10..225 a 6 x 6 x 6 colour cube and 226..245 a grey ramp.
const std::array<PaletteColour, 256>& TerrainPalette();

// The first entry at the least squared distance from (red, green, blue);
// entries 0..9 and 246..255 take part like any other.
uint8_t NearestPaletteIndex(const std::array<PaletteColour, 256>& palette, int red, int green, int blue);
