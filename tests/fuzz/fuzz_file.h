// For fuzz targets whose reader takes a file: each input is written to one
// file in a temporary folder of the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// The folder lies in memory (/dev/shm) when the system has one and no
// TMPDIR asks for another place: a disk file system's bookkeeping for one
// file rewritten hundreds of times a second cost more than a tenth of a
// height-map input. It is removed with everything in it at exit.
class FuzzFileDir {
public:
    FuzzFileDir()
    {
        std::error_code ec;
        if (!std::getenv("TMPDIR") && std::filesystem::is_directory("/dev/shm", ec)) Make("/dev/shm");
        if (path_.empty()) Make(std::filesystem::temp_directory_path(ec));
    }
    ~FuzzFileDir()
    {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    FuzzFileDir(const FuzzFileDir&) = delete;
    FuzzFileDir& operator=(const FuzzFileDir&) = delete;

    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    void Make(const std::filesystem::path& base)
    {
        std::string templ = (base / "emberfall_fuzz_XXXXXX").string();
        if (char* made = ::mkdtemp(templ.data())) path_ = made;
    }

    std::filesystem::path path_;
};

inline std::filesystem::path WriteFuzzFile(const std::string& name, const uint8_t* data, size_t size)
{
    static FuzzFileDir dir;
    const std::filesystem::path path = dir / name;
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
    return path;
}
