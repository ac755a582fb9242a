// The heads of scenario and saved-game files: what the choosers read of
// them (the tag, the version, the title and the picture block).
#pragma once

#include "core/byte_io.h"
#include "files/file_format.h"
#include "files/game_info.h"

#include <filesystem>
#include <fstream>
#include <string>

inline void WriteFileBytes(const std::filesystem::path& path, const ByteWriter& out)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(out.Data().data()), std::streamsize(out.Data().size()));
}

// The head of a scenario file.
inline void WriteScenarioHead(const std::filesystem::path& path, const std::string& title)
{
    ByteWriter out;
    out.Bytes(kFileTag, 4);
    out.Bytes("BRSC", 4);
    out.U16(kScenarioMajor);
    out.U16(kScenarioMinor);
    out.Zeros(kMapHeaderBytes - 8);
    WriteGameInfo(out, title, nullptr);
    WriteFileBytes(path, out);
}

// The head of a saved game started from `scenario`.
inline void WriteSavedGameHead(const std::filesystem::path& path, const std::string& scenario, const std::string& title)
{
    ByteWriter out;
    out.Bytes(kFileTag, 4);
    out.U16(kSavedGameMajor);
    out.U16(kSavedGameMinor);
    out.FixedString(scenario, kScenarioNameBytes);
    WriteGameInfo(out, title, nullptr);
    WriteFileBytes(path, out);
}
