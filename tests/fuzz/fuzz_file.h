// For fuzz targets whose reader takes a file: each input is written to one
// file in a temporary folder of the process.
#pragma once

#include "platform/temp_dir.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

inline std::filesystem::path WriteFuzzFile(const std::string& name, const uint8_t* data, size_t size)
{
    static TempDir dir;
    const std::filesystem::path path = dir / name;
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
    return path;
}
