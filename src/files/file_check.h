// Whether a path may be used for a scenario or saved game, and which names
// from outside are acceptable at all.
#pragma once

#include <filesystem>
#include <string_view>

// For writing: false when the path is a folder or a file we may not write
// (a missing file passes). For reading: true only when the file opens and
// begins with the maker's file tag. Changes nothing and logs nothing.
bool CheckFileUsable(const std::filesystem::path& path, bool forWriting);

// A bare file name: not empty, no separator, no drive colon, not "." or
// "..", no ".." anywhere, no leading slash. Names that reach a file path
// from a peer must be bare so the peer cannot choose another folder.
bool IsBareFileName(std::string_view name);
