// The terrain files of the sample data set under "art/textures".
#pragma once

#include <filesystem>

// Writes every ground type's texture (with as many variants as the larger
// texture set uses; the smaller reads the first ones), the outlines, masks,
// light table and the conversion tables of every pixel format. False when a
// file could not be written.
bool WriteSampleTerrain(const std::filesystem::path& folder);
