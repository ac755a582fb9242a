/*
 * Stages a file's bytes under a .tmp name beside the target, then renames it into place.
 */
#include "sample_files.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

bool WriteSampleFile(const fs::path& path, std::string_view bytes)
{
    std::error_code error;
    // An error here is not reported; a missing folder shows when the stream fails to open.
    fs::create_directories(path.parent_path(), error);
    const fs::path temporary = path.string() + ".tmp";
    {
        // The block closes the stream, flushing it, before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "emberfall_sample_data: cannot write %s\n", temporary.c_str());
            return false;
        }
    }
    fs::rename(temporary, path, error);
    if (error) {
        std::fprintf(stderr, "emberfall_sample_data: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}
