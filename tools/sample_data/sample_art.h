// The art of the sample data set: a ".sprt" file for every sprite id the
// game can name (object types and hex items in both art sets and both
// climates, effects, interface art, the five fonts), the shared frame
// dictionary "art\spantable.tab" the dictionary-coded 8-bit art set needs,
// and the palette file "art\brisko.plt" with its three blend tables.
//
// Pictures are simple shapes, each kind its own (sample_object_art.h):
// tribe members upright in their owner's colour, each race and animal
// species in a shape and colour of its own; buildings by kind, with four
// stages of construction; trees, bushes and items by kind and growth stage,
// cut into the strips the display stacks; effects translucent blobs;
// interface art framed boxes, the main menu's pictures with their words;
// fonts a 5x7 face.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

// Writes the whole art set under `folder`; with `wanted`, only the sprites
// whose ids it accepts (object types by type number, hex items at 180 plus
// the item, the fixed ids as they are), besides the frame dictionary and the
// palette. False when a file could not be written.
bool WriteSampleArt(const std::filesystem::path& folder, const std::function<bool(int spriteId)>& wanted = nullptr);

// The 256 colours (0xRRGGBB) of the sample palette: the display's twenty
// static colours at 0..9 and 246..255, a 6x6x6 colour cube and a grey ramp.
std::vector<uint32_t> SamplePaletteColours();
