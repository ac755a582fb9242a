// Paths as the game builds them ("Art16//Object//Raptor.sprt",
// ".\\ListServer.INI", "%sscenario\\%s" with any letter case) mapped onto the
// real files of a case-sensitive file system.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Resolves `gamePath` to an existing file or folder. Separators may be '\\'
// or '/', doubled or not; "." parts are skipped; each name matches
// regardless of letter case (an exact match is preferred, else the first in
// sorted order). A relative path is taken under `root`, and ".." may not
// leave it; an absolute path is resolved from "/". A drive letter ("C:")
// never resolves: there are no drives. Nothing when any part is missing.
std::optional<std::filesystem::path> ResolvePath(const std::filesystem::path& root, std::string_view gamePath);

// The real path to write `gamePath` to: the folders resolved as above (they
// must exist, or are made with the names as given when `createFolders`),
// and the last name as it already exists in any letter case, else as given.
std::optional<std::filesystem::path> ResolvePathForWrite(const std::filesystem::path& root,
                                                         std::string_view gamePath, bool createFolders = false);

// The real path to read `gamePath` from: the existing file as ResolvePath
// finds it; else the place it would have (its folders resolved as far as
// they exist, the rest as given, '/' between them), so that opening it
// fails and a log line names a path of this system. Empty when the path can
// never lie under `root` (a drive, or ".." that leaves it).
std::filesystem::path ResolvePathForRead(const std::filesystem::path& root, std::string_view gamePath);

// FindFirstFile-style wildcard match, ignoring letter case: '*' any run of
// characters, '?' exactly one; "*.*" matches every name.
bool WildcardMatch(std::string_view pattern, std::string_view name);

struct FolderEntry {
    std::string name;
    bool isFolder = false;
    uint64_t size = 0;  // bytes, for files
};

// The entries of the real folder `folder` whose names match `pattern`, in
// case-insensitive name order, without "." and "..". Empty when the folder
// cannot be read.
std::vector<FolderEntry> ListFolder(const std::filesystem::path& folder, std::string_view pattern);

// As ListFolder for a game path whose last part is the pattern
// ("scenario\\*.scn"), with the folder part resolved under `root`.
std::vector<FolderEntry> FindFiles(const std::filesystem::path& root, std::string_view gamePattern);

}  // namespace platform
