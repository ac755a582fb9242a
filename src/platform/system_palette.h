// The twenty static colours a palettised display keeps for itself: entries
// 0..9 and 246..255 of the 256-colour system palette. There is no system
// palette to ask here, so this is the fixed table every 8-bit desktop of the
// original platform shows (the sixteen VGA colours plus four extras).
#pragma once

#include <array>
#include <cstdint>

namespace platform {

struct StaticColour {
    uint8_t index, red, green, blue;
};

inline constexpr std::array<StaticColour, 20> kStaticPaletteColours{{
    {0, 0, 0, 0},         {1, 128, 0, 0},       {2, 0, 128, 0},       {3, 128, 128, 0},
    {4, 0, 0, 128},       {5, 128, 0, 128},     {6, 0, 128, 128},     {7, 192, 192, 192},
    {8, 192, 220, 192},   {9, 166, 202, 240},   {246, 255, 251, 240}, {247, 160, 160, 164},
    {248, 128, 128, 128}, {249, 255, 0, 0},     {250, 0, 255, 0},     {251, 255, 255, 0},
    {252, 0, 0, 255},     {253, 255, 0, 255},   {254, 0, 255, 255},   {255, 255, 255, 255},
}};

}  // namespace platform
