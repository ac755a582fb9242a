// A consistent synthetic set of terrain files in the exact layouts the loader
// reads: half-tile outlines, blend masks, noise textures per ground type, a
// light table from a simple light model and the conversion tables of every
// pixel format, tinted per liquid. The sample data builder writes it so the
// game has terrain to draw; tests and benchmarks build parts of it.
//
// Texel values name a material and a tone: value = material x 16 + tone, so
// the conversion tables can shade each ground smoothly.
#pragma once

#include "render/terrain_files.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct SampleTerrainFile {
    std::string name;  // file name inside "art\textures"
    std::vector<uint8_t> bytes;
};

// Texel counts of the 21 columns of each (level, orientation), index level x
// 2 + orientation: a triangle from the edge (16 << level texels, at most 63)
// to one texel at the apex; the offsets run on in column order.
std::array<std::array<uint8_t, 21>, 6> SampleHeightRows();
std::array<std::array<uint16_t, 21>, 6> SampleOffsetRows();
// Texels of one tile at a level (the outline's total).
uint32_t SampleTileSize(int level);

// Which pixel formats' conversion tables to build.
enum SampleFormats : uint32_t { SAMPLE_8 = 1, SAMPLE_555 = 2, SAMPLE_565 = 4, SAMPLE_ALL_FORMATS = 7 };

// The RGB of a texel value at light level 0..31 (20 is full light).
std::array<int, 3> SampleTexelColour(uint8_t value, int lightLevel);

// The files: masks, offsets, heights, the light table, the conversion
// tables of `formats`, and one texture for each name in `textures` with
// `variants` variants (the count the terrain-type table gives that type).
struct SampleTexture {
    std::string name;  // "GRASS"
    int variants;
};
std::vector<SampleTerrainFile> BuildSampleTerrainSet(const std::vector<SampleTexture>& textures, uint32_t formats);
// One texture file: a noise texture of the ground named `name`.
std::vector<uint8_t> BuildSampleTexture(const std::string& name, int variants);
