// An 8-bit palette file for display tests: "art\brisko.plt" under a test's
// folder, with all three blend tables, so 8-bit modes can be set.
#pragma once

#include "platform/temp_dir.h"
#include "map/terrain_type_table.h"
#include "render/colour_tables.h"

#include <array>
#include <string>
#include <vector>

// Entry i is 0xRRGGBB; the default is a grey ramp with pure red, yellow,
// green and magenta at 100..103 (the system's own entries 0..9 and
// 246..255 replace what the file gives there).
inline std::array<uint32_t, 256> TestPaletteColours()
{
    std::array<uint32_t, 256> colours{};
    for (uint32_t i = 0; i < 256; ++i) colours[i] = i << 16 | i << 8 | i;
    colours[100] = 0xFF0000;
    colours[101] = 0xFFFF00;
    colours[102] = 0x00FF00;
    colours[103] = 0xFF00FF;
    return colours;
}

inline void WriteTestPalette(const TempDir& dir, const std::array<uint32_t, 256>& colours = TestPaletteColours())
{
    const std::vector<uint8_t> table(65536, 0);
    const std::vector<uint8_t> bytes =
        ColourTables::EncodePaletteFile(colours.data(), table.data(), table.data(), table.data());
    dir.Write("art/brisko.plt", std::string(bytes.begin(), bytes.end()));
}

// A mode set chooses the terrain texture set for the whole process; a test
// that sets one puts the choice back when it ends.
struct TerrainTextureChoiceGuard {
    bool saved = RichTerrainTextures;
    ~TerrainTextureChoiceGuard() { RichTerrainTextures = saved; }
};
