/*
 * Turns the ground type table into a list of textures with their variant counts, has the terrain
 * set built from it in memory, and writes each resulting file into the texture folder, carrying on
 * past a file that fails.
 */
#include "sample_terrain.h"

#include "map/terrain_type_table.h"
#include "render/terrain_sample_set.h"

#include <cstdio>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

bool WriteSampleTerrain(const fs::path& folder)
{
    // The flag is global, so it is raised only while the table is built and then put back to the
    // caller's setting.
    const bool rich = RichTerrainTextures;
    RichTerrainTextures = true;
    const TerrainTypeTable types(false);
    RichTerrainTextures = rich;
    std::vector<SampleTexture> textures;
    for (int type = 0; type < kGroundTypeCount; ++type) {
        const GroundTypeRecord& record = types.Ground(type);
        // Table entries with an empty name or no variants ask for no texture.
        if (record.name[0] != '\0' && record.textureCount > 0) textures.push_back({record.name, record.textureCount});
    }
    const fs::path textureFolder = folder / "art" / "textures";
    std::error_code error;
    // An error here stays set into the first pass of the loop, which then skips its rename and
    // reports that file.
    fs::create_directories(textureFolder, error);
    bool ok = true;
    for (const SampleTerrainFile& file : BuildSampleTerrainSet(textures, SAMPLE_ALL_FORMATS)) {
        // Written beside and renamed over, so a failed write keeps the old file.
        const fs::path path = textureFolder / file.name;
        const fs::path temporary = path.string() + ".tmp";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(file.bytes.data()), std::streamsize(file.bytes.size()));
            if (!out) error = std::make_error_code(std::errc::io_error);
        }
        // The stream's block has ended, so the file is closed before it is renamed.
        if (!error) fs::rename(temporary, path, error);
        if (error) {
            std::fprintf(stderr, "emberfall_sample_data: cannot write %s\n", path.c_str());
            ok = false;
            // Without this, one failure would keep every later file from being renamed into place.
            error.clear();
        }
    }
    return ok;
}
