/*
 * Turns game-style paths into real ones by splitting them into names and looking each name up in
 * its folder. Split does the text work, Walk goes down one folder at a time with FindEntry, and
 * the resolving functions differ in how they treat the last name and missing folders. Nothing is
 * cached, so each call sees the folders as they are at that moment. FindFiles resolves the folder
 * part the same way and leaves the matching and sorting to ListFolder.
 */
#include "platform/data_path.h"

#include <algorithm>

namespace platform {

namespace fs = std::filesystem;

namespace {

// Folds ASCII letters only and ignores the locale; bytes of accented or UTF-8 characters compare
// as they are.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

bool LessIgnoringCase(const std::string& a, const std::string& b)
{
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        char x = Lower(a[i]), y = Lower(b[i]);
        if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    // Names equal but for case still need a fixed order, so the exact bytes decide: "A.txt" comes
    // before "a.txt".
    return a < b;
}

struct SplitPath {
    bool absolute = false;
    bool drive = false;
    std::vector<std::string> parts;
};

// Empty and "." parts are dropped, so ".\\Art//a.spr" gives "Art" and "a.spr". A ".." is kept,
// since only Walk knows whether it may be followed.
SplitPath Split(std::string_view path)
{
    SplitPath out;
    out.absolute = !path.empty() && (path.front() == '/' || path.front() == '\\');
    size_t i = 0;
    while (i <= path.size()) {
        size_t j = path.find_first_of("/\\", i);
        if (j == std::string_view::npos) j = path.size();
        std::string_view part = path.substr(i, j - i);
        if (!part.empty() && part != ".") {
            // A drive counts only as the first part of a path without a leading separator.
            if (out.parts.empty() && !out.absolute && part.size() == 2 && part[1] == ':') out.drive = true;
            out.parts.emplace_back(part);
        }
        i = j + 1;
    }
    return out;
}

// The real name in `folder` for `name`: exact when present, else the first
// case-insensitive match in sorted order.
std::optional<std::string> FindEntry(const fs::path& folder, const std::string& name)
{
    std::error_code ec;
    // Tried first, so an exact name wins over other spellings and spares the folder scan.
    if (fs::exists(folder / name, ec)) return name;
    std::optional<std::string> best;
    fs::directory_iterator it(folder, ec);
    if (ec) return std::nullopt;
    for (const fs::directory_entry& e : it) {
        std::string candidate = e.path().filename().string();
        // Folders are listed in no particular order; keeping the smallest match makes the choice
        // repeatable.
        if (SameName(candidate, name) && (!best || candidate < *best)) best = candidate;
    }
    return best;
}

// Walks `parts` from the start folder, resolving each name; the last one is
// resolved only when `resolveLast`. Returns the real folder path and, when
// not resolved, leaves the last name to the caller.
std::optional<fs::path> Walk(const fs::path& root, const SplitPath& split, bool resolveLast, bool createFolders)
{
    if (split.drive) return std::nullopt;
    // An empty root means the current folder.
    fs::path current = split.absolute ? fs::path("/") : root.empty() ? fs::path(".") : root;
    size_t depth = 0;  // levels below the start, to keep ".." inside root
    size_t count = split.parts.size();
    for (size_t i = 0; i < count; ++i) {
        const std::string& part = split.parts[i];
        bool last = i + 1 == count;
        if (last && !resolveLast) break;
        if (part == "..") {
            // "a/../b" goes to depth 1 and back to 0 and is allowed, while "../b" would climb at
            // depth 0 and is refused. An absolute path may climb freely, as the parent of "/" is
            // "/" itself.
            if (depth == 0 && !split.absolute) return std::nullopt;
            if (depth > 0) --depth;
            current = current.parent_path();
            continue;
        }
        std::optional<std::string> real = FindEntry(current, part);
        if (!real) {
            // Only folders on the way are ever created, never the last name.
            if (!createFolders || last) return std::nullopt;
            std::error_code ec;
            // A false result without an error means the folder is already there, which is as good
            // as having made it.
            if (!fs::create_directory(current / part, ec) && ec) return std::nullopt;
            real = part;
        }
        current /= *real;
        ++depth;
        std::error_code ec;
        if (!last && !fs::is_directory(current, ec)) return std::nullopt;
    }
    return current;
}

}  // namespace

std::optional<fs::path> ResolvePath(const fs::path& root, std::string_view gamePath)
{
    SplitPath split = Split(gamePath);
    std::optional<fs::path> found = Walk(root, split, true, false);
    std::error_code ec;
    // Walk looks up names but not the start folder, so a path with no parts could otherwise return
    // a root that doesn't exist.
    if (found && !fs::exists(*found, ec)) return std::nullopt;
    return found;
}

std::optional<fs::path> ResolvePathForWrite(const fs::path& root, std::string_view gamePath, bool createFolders)
{
    SplitPath split = Split(gamePath);
    if (split.parts.empty()) return std::nullopt;
    const std::string& name = split.parts.back();
    // The last name must be one that can be created in a folder, which ".." is not.
    if (name == "..") return std::nullopt;
    std::optional<fs::path> folder = Walk(root, split, false, createFolders);
    if (!folder) return std::nullopt;
    std::error_code ec;
    if (!fs::is_directory(*folder, ec)) return std::nullopt;
    std::optional<std::string> existing = FindEntry(*folder, name);
    // Reusing the existing spelling overwrites that file instead of putting a second one beside it
    // that differs only in case.
    return *folder / (existing ? *existing : name);
}

fs::path ResolvePathForRead(const fs::path& root, std::string_view gamePath)
{
    if (std::optional<fs::path> found = ResolvePath(root, gamePath)) return *found;
    // Folder creation is off, so asking for a missing file to read leaves the disk unchanged.
    if (std::optional<fs::path> place = ResolvePathForWrite(root, gamePath, false)) return *place;
    const SplitPath split = Split(gamePath);
    if (split.drive || split.parts.empty()) return {};
    fs::path out = split.absolute ? fs::path("/") : root.empty() ? fs::path(".") : root;
    for (const std::string& part : split.parts) {
        // Here the names are joined without any lookup, so no depth is tracked and every ".." is
        // refused.
        if (part == "..") return {};
        out /= part;
    }
    return out;
}

bool WildcardMatch(std::string_view pattern, std::string_view name)
{
    // Without this, "*.*" would demand a dot and miss a name such as "README".
    if (pattern == "*.*") pattern = "*";
    // Greedy match with one back-track point: linear in practice, never
    // exponential on patterns with many stars.
    size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // The star first takes nothing; its place is kept so that a later mismatch can return
            // to it.
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            // Lets the last star take one more character and tries again. For "*.scn" against
            // "a.b.scn" the first dot fails at "b", and the star grows until it covers "a.b".
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // The name is used up, so the pattern must be too; a leftover "?" or letter is a mismatch.
    return p == pattern.size();
}

std::vector<FolderEntry> ListFolder(const fs::path& folder, std::string_view pattern)
{
    std::vector<FolderEntry> out;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return out;
    for (const fs::directory_entry& e : it) {
        std::string name = e.path().filename().string();
        if (!WildcardMatch(pattern, name)) continue;
        FolderEntry entry;
        entry.name = std::move(name);
        std::error_code ec2;
        entry.isFolder = e.is_directory(ec2);
        if (!entry.isFolder) {
            uintmax_t size = e.file_size(ec2);
            // An entry whose size cannot be read is still listed, with size 0.
            entry.size = ec2 ? 0 : uint64_t(size);
        }
        out.push_back(std::move(entry));
    }
    std::sort(out.begin(), out.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return LessIgnoringCase(a.name, b.name); });
    return out;
}

std::vector<FolderEntry> FindFiles(const fs::path& root, std::string_view gamePattern)
{
    size_t cut = gamePattern.find_last_of("/\\");
    std::string_view folderPart = cut == std::string_view::npos ? std::string_view() : gamePattern.substr(0, cut + 1);
    std::string_view pattern = cut == std::string_view::npos ? gamePattern : gamePattern.substr(cut + 1);
    std::optional<fs::path> folder = ResolvePath(root, folderPart);
    if (!folder) return {};
    return ListFolder(*folder, pattern);
}

}  // namespace platform
