// The height-map bitmap of the sample data set: generated hills for a map of
// 128 hexes a side, as the map editor imports them from the scenario folder
// (a 24-bit bitmap, two pixel rows per hex row, heights in the green channel).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

// The name the editor imports it by ("<name>.BMP" in the scenario folder).
inline constexpr const char* kSampleHeightmapName = "Hills";

// An uncompressed 24-bit bitmap of width x height pixels, rows stored bottom
// up and padded to four bytes; green(x, y) gives each pixel's green value
// with y counted from the top. Blue and red are left 0.
std::vector<uint8_t> MakeHeightmapBitmap(int32_t width, int32_t height,
                                         const std::function<uint8_t(int32_t x, int32_t y)>& green);

// The sample hills: 128 x 256 pixels.
std::vector<uint8_t> SampleHillsBitmap();

// Writes "Hills.BMP" into the scenario folder (made when missing).
bool WriteSampleHeightmap(const std::filesystem::path& scenarioFolder);
