// Terrain data for one test: files written into "art/textures" of a fresh
// temporary folder, and a renderer that reads from it.
#pragma once

#include "platform/temp_dir.h"
#include "render/terrain_renderer.h"
#include "render/terrain_sample_set.h"

#include <fstream>
#include <string>
#include <vector>

struct TerrainFolder {
    TempDir dir;

    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        const std::filesystem::path folder = dir.Path() / "art" / "textures";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void Write(const std::vector<SampleTerrainFile>& files) const
    {
        for (const SampleTerrainFile& file : files) Write(file.name, file.bytes);
    }
    void Remove(const std::string& name) const
    {
        std::filesystem::remove(dir.Path() / "art" / "textures" / name);
    }
    // Init of `renderer` against this folder.
    void Load(TerrainRenderer& renderer, int bitsPerPixel, uint32_t redMask = kRedMask565) const
    {
        renderer.SetDataFolder(dir.Path());
        renderer.Init(0, redMask != kRedMask565 ? 1 : 0, bitsPerPixel, redMask);
    }
};
