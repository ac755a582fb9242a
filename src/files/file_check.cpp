/*
 * Judges a path by the file system and the file's first bytes, and a name by its text alone.
 */
#include "files/file_check.h"

#include "files/file_format.h"

#include <fstream>

bool CheckFileUsable(const std::filesystem::path& path, bool forWriting)
{
    if (path.empty()) return false;
    std::error_code ec;
    if (forWriting) {
        const std::filesystem::file_status status = std::filesystem::status(path, ec);
        // An error passes just as a missing file does, so true does not promise that the write
        // will succeed.
        if (ec || status.type() == std::filesystem::file_type::not_found) return true;
        if (std::filesystem::is_directory(status)) return false;
        // A read-only file (no write permission for anyone) is protected.
        using std::filesystem::perms;
        const perms writable = perms::owner_write | perms::group_write | perms::others_write;
        return (status.permissions() & writable) != perms::none;
    }
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    uint8_t tag[4] = {};
    // A file of fewer than 4 bytes ends here as unusable.
    if (!in.read(reinterpret_cast<char*>(tag), 4)) return false;
    return IsFileTag(tag);
}

bool IsBareFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find_first_of("/\\:") != std::string_view::npos) return false;
    // Also refuses a name such as "a..b", where the two dots are no folder step.
    if (name.find("..") != std::string_view::npos) return false;
    return true;
}
