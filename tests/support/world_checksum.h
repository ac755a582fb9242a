// The world every machine of a network game must hold alike, as the bytes a
// saved game writes of it, and their checksum.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/saved_game.h"

// A 64-bit FNV-1a over the saved game of the running world with the values
// its writers declare one machine's own written as zero, kept in `keep` for
// a look when machines differ. "no world" when there is none to write.
inline std::string WorldChecksum(const std::filesystem::path& keep)
{
    std::vector<uint8_t> bytes;
    if (!BuildWorldChecksumBytes(bytes)) return "no world";
    std::ofstream(keep, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    char text[32];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}
