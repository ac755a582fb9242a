// Whole-file helpers used by every reader and writer of the program's files.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace platform {

// Reads the whole file at `path` into `out` (bytes as they lie on disk).
// False, with `out` emptied, when the file cannot be opened or read.
bool ReadWholeFile(const std::filesystem::path& path, std::string& out);
// As ReadWholeFile, but reads no more than the first `limit` bytes.
bool ReadFilePrefix(const std::filesystem::path& path, size_t limit, std::string& out);

// Writes `size` bytes to `path` through a temporary file in the same folder
// that is renamed over the old file, so a failed write leaves the previous
// file untouched. Creates no folders. False on any failure.
bool WriteFileAtomic(const std::filesystem::path& path, const void* data, size_t size);
bool WriteFileAtomic(const std::filesystem::path& path, const std::string& data);

// True when `path` names an existing regular file (following links).
bool FileExists(const std::filesystem::path& path);

}  // namespace platform
