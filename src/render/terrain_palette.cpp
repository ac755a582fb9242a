/*
 * Builds a fixed 256-colour palette on first use and searches any palette of that size for the
 * entry closest to a colour. The search is a linear scan over squared distances, so its result
 * depends on entry order as well as on colour.
 */
#include "render/terrain_palette.h"

using std::size_t;

namespace {

std::array<PaletteColour, 256> BuildPalette()
{
    std::array<PaletteColour, 256> p{};
    static const uint8_t kLow[10][3] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                        {0, 0, 128},   {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                        {192, 220, 192}, {166, 202, 240}};
    static const uint8_t kHigh[10][3] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},
                                         {0, 255, 0},     {255, 255, 0},   {0, 0, 255},     {255, 0, 255},
                                         {0, 255, 255},   {255, 255, 255}};
    for (int i = 0; i < 10; ++i) {
        p[size_t(i)] = {kLow[i][0], kLow[i][1], kLow[i][2], 0};
        p[size_t(246 + i)] = {kHigh[i][0], kHigh[i][1], kHigh[i][2], 0};
    }
    // The cube puts (r, g, b) at 10 + 36r + 6g + b: r = 1, g = 2, b = 3 gives entry 61, colour
    // (51, 102, 153).
    int index = 10;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                p[size_t(index++)] = {uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51), 0};
    for (int i = 0; i < 20; ++i) {
        // Runs from 8 to 236 in steps of 12, so the ramp repeats neither pure black nor white.
        const uint8_t v = uint8_t(8 + i * 12);
        p[size_t(index++)] = {v, v, v, 0};
    }
    return p;
}

}  // namespace

const std::array<PaletteColour, 256>& TerrainPalette()
{
    static const std::array<PaletteColour, 256> palette = BuildPalette();
    return palette;
}

uint8_t NearestPaletteIndex(const std::array<PaletteColour, 256>& palette, int red, int green, int blue)
{
    int best = 0;
    int bestDistance = -1;
    for (int e = 0; e < 256; ++e) {
        const PaletteColour& c = palette[size_t(e)];
        const int db = blue - c.blue, dg = green - c.green, dr = red - c.red;
        const int distance = db * db + dg * dg + dr * dr;
        // The strict comparison keeps the lowest index on a tie: black yields entry 0, not the
        // equal entry 10.
        if (bestDistance < 0 || distance < bestDistance) {
            best = e;
            bestDistance = distance;
            if (distance == 0) break;
        }
    }
    return uint8_t(best);
}
