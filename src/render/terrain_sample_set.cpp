/*
 * Generates terrain files in memory from formulas and a fixed integer hash, so equal arguments
 * give equal texels. SampleHeightRows sets the column outline, and the offsets, tile sizes,
 * texture tiles and masks are all laid out from it, so a change there moves them together. Texture
 * bytes hold a material and a tone instead of a colour; the conversion tables turn such a byte,
 * plus a row for light or liquid depth, into a pixel by way of SampleTexelColour.
 * BuildSampleTerrainSet passes the results to the Write functions and returns them as named files.
 */
#include "render/terrain_sample_set.h"

#include "map/liquid_type.h"
#include "render/terrain_palette.h"

#include <algorithm>
#include <cmath>

namespace {

// Materials: the base colours texel values are toned from.
struct Material {
    const char* ground;  // texture name using it, or null
    uint8_t red, green, blue;
};
constexpr Material kMaterials[16] = {
    {"SNOW", 232, 236, 244},    {"STONE", 128, 124, 118},  {"QUARRY", 150, 130, 105}, {"GRASS", 70, 128, 48},
    {"SAND", 214, 190, 130},    {"DIRT", 120, 88, 56},     {"BURNT", 52, 44, 40},     {"LAVAHOT", 250, 110, 20},
    {"LAVAWARM", 200, 70, 30},  {"LAVACOLD", 90, 70, 66},  {"ROAD", 160, 140, 110},   {"GOLD", 220, 180, 60},
    {"BURNTSAND", 150, 120, 80}, {"TUNDRA", 120, 130, 100}, {"FROZENDIRT", 140, 128, 120}, {nullptr, 200, 0, 200},
};

// The shallow tint and the flat colour of each liquid kind 1..5.
struct LiquidTint {
    int red, green, blue;      // colour over shallow ground
    int deepRed, deepGreen, deepBlue;
};
// Indexed by liquid kind, so the rows must stay in the order of the kinds.
constexpr LiquidTint kLiquids[kLiquidTypeCount] = {
    {0, 0, 0, 0, 0, 0},          {20, 10, 20, 20, 10, 20},    {255, 110, 10, 255, 40, 0},
    {50, 80, 35, 0, 26, 10},     {40, 90, 160, 0, 8, 32},     {225, 225, 230, 128, 128, 128},
};

// Mixes four numbers into 32 well-spread bits; unsigned arithmetic wraps by definition, so the
// noise repeats from run to run. The constants added to b and c keep a zero there from dropping
// out of the mix.
uint32_t Hash(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x1234567u) * 0xC2B2AE3Du ^ d * 0x27D4EB2Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

int MaterialOf(const std::string& name)
{
    // Stops before row 15, whose name is null and must not be compared with a string. That row is
    // the fallback for unknown names.
    for (int m = 0; m < 15; ++m)
        if (name == kMaterials[m].ground) return m;
    return 15;
}

int Clamp255(double v)
{
    return std::clamp(int(std::lround(v)), 0, 255);
}

uint16_t Pixel16(const std::array<int, 3>& rgb, bool is555)
{
    const int r = rgb[0] >> 3, b = rgb[2] >> 3;
    // Example for (200, 70, 30): 5-6-5 gives 25 << 11 | 17 << 5 | 3 = 51747, while 5-5-5 keeps
    // only five bits of green and gives 25 << 10 | 8 << 5 | 3 = 25859.
    return is555 ? uint16_t(r << 10 | (rgb[1] >> 3) << 5 | b) : uint16_t(r << 11 | (rgb[1] >> 2) << 5 | b);
}

std::array<int, 3> Mix(const std::array<int, 3>& a, const std::array<int, 3>& b, double t)
{
    return {Clamp255(a[0] + (b[0] - a[0]) * t), Clamp255(a[1] + (b[1] - a[1]) * t), Clamp255(a[2] + (b[2] - a[2]) * t)};
}

// A conversion table in one format from a colour function of the entry.
template <typename ColourOf>
TerrainConversionTable ConvertTable(uint32_t entries, int format, ColourOf colourOf)
{
    TerrainConversionTable table;
    const auto& palette = TerrainPalette();
    // The nearest palette entry of each colour, found once per 6-bit colour.
    std::vector<int16_t> nearest(format == SAMPLE_8 ? 1u << 18 : 0, -1);
    for (uint32_t e = 0; e < entries; ++e) {
        const std::array<int, 3> rgb = colourOf(e);
        if (format == SAMPLE_8) {
            // The reference lets the search result be stored in place; -1 marks a 6-bit colour not
            // met yet. The first colour to reach a cell settles the index for all later colours
            // that share its upper six bits.
            int16_t& index = nearest[size_t((rgb[0] >> 2) << 12 | (rgb[1] >> 2) << 6 | (rgb[2] >> 2))];
            if (index < 0) index = NearestPaletteIndex(palette, rgb[0] | 2, rgb[1] | 2, rgb[2] | 2);
            table.narrow.push_back(uint8_t(index));
        } else
            table.wide.push_back(Pixel16(rgb, format == SAMPLE_555));
    }
    return table;
}

}  // namespace

std::array<std::array<uint8_t, 21>, 6> SampleHeightRows()
{
    std::array<std::array<uint8_t, 21>, 6> rows{};
    for (int level = 0; level < 3; ++level)
        for (int orientation = 0; orientation < 2; ++orientation) {
            // Gives 16, 32 and 63 texels for levels 0, 1 and 2.
            const int edge = std::min(63, 16 << level);
            for (int c = 0; c < 21; ++c) {
                // Orientation 1 is the mirror image: its edge is column 20 and its apex column 0.
                const int fromEdge = orientation == 0 ? c : 20 - c;
                // Adding 10 before dividing by 21 rounds to the nearest count. At level 0 the edge
                // column gets 346 / 21 = 16 texels and the apex column 26 / 21 = 1.
                rows[size_t(level * 2 + orientation)][size_t(c)] =
                    uint8_t(std::max(1, (edge * (21 - fromEdge) + 10) / 21));
            }
        }
    return rows;
}

std::array<std::array<uint16_t, 21>, 6> SampleOffsetRows()
{
    const auto heights = SampleHeightRows();
    std::array<std::array<uint16_t, 21>, 6> rows{};
    for (size_t pair = 0; pair < 6; ++pair) {
        uint16_t next = 0;
        for (size_t c = 0; c < 21; ++c) {
            // Each column starts where the one before ended: level 0, orientation 0 begins 0, 16,
            // 31.
            rows[pair][c] = next;
            next = uint16_t(next + heights[pair][c]);
        }
    }
    return rows;
}

uint32_t SampleTileSize(int level)
{
    const auto heights = SampleHeightRows();
    uint32_t total = 0;
    // Summing orientation 0 is enough, since orientation 1 has the same counts in reverse. Level 0
    // adds up to 176.
    for (uint8_t h : heights[size_t(level * 2)]) total += h;
    return total;
}

std::array<int, 3> SampleTexelColour(uint8_t value, int lightLevel)
{
    const Material& m = kMaterials[value >> 4];
    // Tone 7 is the plain material colour (factor 1.00); tones 0 and 15 give 0.72 and 1.32. So
    // value 55 (material 3, tone 7) at light level 20 is exactly the GRASS colour 70, 128, 48.
    const double tone = 0.72 + 0.04 * (value & 15);
    const double light = lightLevel / 20.0;
    return {Clamp255(m.red * tone * light), Clamp255(m.green * tone * light), Clamp255(m.blue * tone * light)};
}

std::vector<uint8_t> BuildSampleTexture(const std::string& name, int variants)
{
    const int material = MaterialOf(name);
    const auto heights = SampleHeightRows();
    const auto offsets = SampleOffsetRows();
    std::vector<TerrainTextureSlot> slots(static_cast<size_t>(variants));
    for (int v = 0; v < variants; ++v) {
        TerrainTextureSlot& slot = slots[size_t(v)];
        for (int level = 0; level < 3; ++level)
            for (int orientation = 0; orientation < 2; ++orientation) {
                // The grid has to be allocated before MutableTile hands out tiles to fill.
                slot.AllocGrid(level, orientation, SampleTileSize(level), 4, 4);
                const size_t pair = size_t(level * 2 + orientation);
                for (int column = 0; column < 4; ++column)
                    for (int row = 0; row < 4; ++row) {
                        uint8_t* tile = slot.MutableTile(level, orientation, column, row);
                        for (int c = 0; c < 21; ++c) {
                            const int count = heights[pair][size_t(c)];
                            for (int i = 0; i < count; ++i) {
                                // Blotches a few texels wide: coarse noise
                                // plus fine grain, different per variant.
                                const int u = (column * 21 + c) >> 2;
                                // Scaling i by 64 / count makes the vertical position independent
                                // of the column's height, so the coarse blotches fall in the same
                                // places at every level. Counts are at least 1, so the division is
                                // defined.
                                const int w = (row * 64 + i * 64 / count) >> 4;
                                const uint32_t coarse = Hash(uint32_t(v), uint32_t(u), uint32_t(w), uint32_t(material)) % 9;
                                const uint32_t fine = Hash(uint32_t(c), uint32_t(i), uint32_t(column * 4 + row),
                                                           uint32_t(v * 7 + level)) % 5;
                                // The parts reach at most 8 + 4 + 2 = 14. The tone must stay below
                                // 16, or it would spill into the material in the upper four bits.
                                const int tone = int(std::min<uint32_t>(15, coarse + fine + uint32_t(v % 3)));
                                tile[offsets[pair][size_t(c)] + i] = uint8_t(material * 16 + tone);
                            }
                        }
                    }
            }
    }
    return WriteTextureFile(slots);
}

std::vector<SampleTerrainFile> BuildSampleTerrainSet(const std::vector<SampleTexture>& textures, uint32_t formats)
{
    std::vector<SampleTerrainFile> files;
    const auto heights = SampleHeightRows();
    const auto offsets = SampleOffsetRows();
    files.push_back({"offsets.table", WriteOutlineFile(true, offsets, heights)});
    files.push_back({"heights.table", WriteOutlineFile(false, offsets, heights)});

    // Masks: each texel shows the corner nearest to it, the boundaries
    // roughened by noise that differs with the mask number.
    TerrainMaskSet masks;
    // Two bits per texel, four texels to a byte, rounded up: 176 texels take 44 bytes.
    for (int level = 0; level < 3; ++level) masks.bytes[size_t(level)] = (SampleTileSize(level) + 3) / 4;
    masks.masks.resize(6 * kTerrainMaskCount);
    for (int pair = 0; pair < 6; ++pair)
        for (int number = 0; number < kTerrainMaskCount; ++number) {
            std::vector<uint8_t>& mask = masks.masks[size_t(pair * kTerrainMaskCount + number)];
            // The codes are ORed in below, so every byte has to start at zero.
            mask.assign(masks.bytes[size_t(pair / 2)], 0);
            for (int c = 0; c < 21; ++c) {
                const int count = heights[size_t(pair)][size_t(c)];
                // Runs from 0 at the edge column to 1 at the apex column in both orientations.
                const double apex = (pair % 2 == 0 ? c : 20 - c) / 20.0;
                for (int i = 0; i < count; ++i) {
                    const double down = (i + 0.5) / count;
                    const double noise = (Hash(uint32_t(number), uint32_t(c / 3), uint32_t(i * 4 / std::max(count, 1)),
                                               uint32_t(pair)) % 100) / 400.0;
                    // The noise is added to one weight and taken from the other, which shifts the
                    // boundary between the two edge corners. It averages about 0.124, so the 0.25
                    // roughly makes up for twice that and keeps the boundary centred.
                    const double w0 = (1 - apex) * (1 - down) + noise, w2 = (1 - apex) * down + 0.25 - noise;
                    const double w1 = apex + (Hash(uint32_t(c), uint32_t(i), uint32_t(number), 9) % 100) / 500.0;
                    // Code 1 stands for corner 0 and 3 for corner 2; ties favour corner 0, then
                    // corner 2. The apex gets 0 and 2 in a checker pattern, which SourceTexel
                    // reads alike.
                    const uint32_t code = (w0 >= w1 && w0 >= w2) ? 1 : (w2 >= w1 ? 3 : ((c + i) % 2 ? 0 : 2));
                    const uint32_t t = offsets[size_t(pair)][size_t(c)] + uint32_t(i);
                    // The lowest bits hold the first texel: texel 5 goes to byte 1, bits 2 and 3.
                    mask[t >> 2] = uint8_t(mask[t >> 2] | code << ((t & 3) * 2));
                }
            }
        }
    files.push_back({"masks.table", WriteMasksFile(masks)});

    // Light from the west-north-west: slopes rising to the left and to the
    // top are lighter; level ground gives light level 20.
    std::vector<uint8_t> light(kLightTableSize);
    // The composer drops the low three bits of a light byte, so level ground at (127, 127) gives
    // 163 >> 3 = 20. The index order, north-south times 256 plus east-west, must match LightIndex.
    for (int northSouth = 0; northSouth < 256; ++northSouth)
        for (int eastWest = 0; eastWest < 256; ++eastWest)
            light[size_t(northSouth * 256 + eastWest)] =
                uint8_t(Clamp255(163.0 + (eastWest - 127) * 0.55 + (northSouth - 127) * 0.35));
    files.push_back({"light.table", WriteLightFile(light)});

    for (int format : {SAMPLE_8, SAMPLE_555, SAMPLE_565}) {
        if (!(formats & uint32_t(format))) continue;
        const std::string prefix = ConversionTablePrefix(format == SAMPLE_8 ? 8 : 16, format == SAMPLE_555);
        for (int kind = 0; kind < kLiquidTypeCount; ++kind) {
            const LiquidTint& tint = kLiquids[kind];
            const std::array<int, 3> shallow = {tint.red, tint.green, tint.blue};
            const std::array<int, 3> deep = {tint.deepRed, tint.deepGreen, tint.deepBlue};
            // Entry e is row x 256 + texel value. ConvertTable calls this before the loop moves
            // on, so capturing the tints by reference is sound.
            auto colourOf = [&](uint32_t e) -> std::array<int, 3> {
                const uint8_t value = uint8_t(e & 255);
                const uint32_t row = e >> 8;
                if (kind == IdIndex(LiquidType::None)) return SampleTexelColour(value, int(row));
                // Liquid rows: depth (or shore step) x 16 + half light level.
                const int lightLevel = int(row & 15) * 2;
                const int depth = int(row >> 4);
                const std::array<int, 3> ground = SampleTexelColour(value, lightLevel);
                // The floor of 0.35 keeps the liquid's tint visible in the dark, where the ground
                // itself goes black.
                const double shade = std::max(0.35, lightLevel / 20.0);
                const std::array<int, 3> lit = {Clamp255(shallow[0] * shade), Clamp255(shallow[1] * shade),
                                                Clamp255(shallow[2] * shade)};
                // Steps 0..3 cover 20 to 80 percent of the ground with the lit tint.
                if (kind == IdIndex(LiquidType::Tar)) return Mix(ground, lit, (depth + 1) / 5.0);
                const double d = std::min(depth, 15) / 15.0;
                // Depth 0 already covers 35 percent of the ground. At depth 15 both ground and
                // light drop out, leaving just the deep colour; squaring d holds the shallow tint
                // longer.
                return Mix(ground, Mix(lit, deep, d * d), 0.35 + 0.65 * d);
            };
            files.push_back({prefix + ConversionTableInfix(kind) + "convert.table",
                             WriteConversionFile(ConvertTable(ConversionTableEntries(kind), format, colourOf))});
        }
    }
    for (const SampleTexture& texture : textures)
        files.push_back({texture.name + ".texture", BuildSampleTexture(texture.name, texture.variants)});
    return files;
}
