// Writing one file of the sample data set.
#pragma once

#include <filesystem>
#include <string_view>

// Writes `bytes` to `path` (folders made as needed) through a temporary file
// renamed over it, so a failed write keeps the old file. False, with a line
// on standard error, when it cannot be written.
bool WriteSampleFile(const std::filesystem::path& path, std::string_view bytes);
