// The three full-screen logo pictures of the front-end screens, drawn here
// and written as 640 x 480 BMP files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

// The picture of logo `which` (0 publisher, 1 maker, 2 the game): 640 x 480
// pixels of 0x00RRGGBB, top row first.
std::vector<uint32_t> SampleLogoPixels(int which);

// Writes the three logos into `dataFolder`/Art/Logos.
bool WriteSampleLogos(const std::filesystem::path& dataFolder);
