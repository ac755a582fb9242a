// INI files with the semantics of the Windows private-profile calls:
// case-insensitive section and key names (compared as text, so "07" is not
// "7"), the first occurrence of a section or key wins, values are trimmed of
// blanks and of one pair of matching surrounding quotes, and lines starting
// with ';' are comments. Writes change only the line concerned and keep the
// rest of the file (comments, order, unknown lines) as it was.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// An INI file held in memory as its lines; for callers that read many keys
// from one file (the text table) or change several before saving.
class IniFile {
public:
    // Loads `path`; a missing or unreadable file gives an empty IniFile and
    // false. Any content parses: lines that are neither sections, keys nor
    // comments are kept and ignored.
    bool Load(const std::filesystem::path& path);
    void Parse(std::string_view text);

    // The value of `key` in `section`, or nothing when either is absent.
    // A present key with an empty value gives an empty string.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;
    // Section names in file order, each once (the first spelling).
    std::vector<std::string> SectionNames() const;
    // Key names of `section` in file order, each once.
    std::vector<std::string> KeyNames(std::string_view section) const;
    // The value of every key line of `section` in file order, repeated keys
    // included (what a whole-section read gives after each line's first
    // '='); lines without '=' give nothing.
    std::vector<std::string> SectionValues(std::string_view section) const;

    // Sets `key` in `section`: replaces the first such line in place, or adds
    // it after the section's last key, or adds the section at the end.
    // False (nothing changed) when a name is empty, or a name or the value
    // would break the line structure (line breaks, '=' in a key, ']' in a
    // section name, leading ';' or '[' in a key).
    bool Set(std::string_view section, std::string_view key, std::string_view value);
    // Removes every line of `key` in `section`; true when one was removed.
    bool Remove(std::string_view section, std::string_view key);

    // Line ending of every line when saved; Load and Parse take the file's
    // own (CRLF for a new file, as the Windows call writes).
    void SetLineEnding(std::string_view eol) { eol_ = std::string(eol); }

    std::string Serialize() const;
    // Writes the file atomically (temporary file + rename).
    bool Save(const std::filesystem::path& path) const;

private:
    enum class Kind : uint8_t { Other, Section, Key };
    struct Line {
        std::string raw;
        Kind kind = Kind::Other;
        std::string name;   // section or key name, trimmed
        std::string value;  // key value, trimmed, quotes kept
    };
    static Line ParseLine(std::string raw);
    // Index of the header line of the first section named `section`, or -1.
    long FindSection(std::string_view section) const;
    // One past the last line belonging to the section whose header is at `header`.
    size_t SectionEnd(size_t header) const;

    // Makes the section index anew from the lines.
    void IndexSections();

    std::vector<Line> lines_;
    // The header line of the first section of each name, by the name in
    // lower case: a file of many sections is looked up once per key, and a
    // walk down the lines for each made reading it quadratic.
    std::map<std::string, size_t> sectionIndex_;
    std::string eol_ = "\r\n";
    bool bom_ = false;
};

// GetPrivateProfileString: copies the value (or `defaultValue`, trimmed of
// trailing blanks, when the file, section or key is missing) into `buffer`
// of `size` bytes, cut to size-1 characters and zero-terminated; returns the
// number of characters copied. Nothing is written when `size` is 0.
uint32_t IniGetString(const std::filesystem::path& path, std::string_view section, std::string_view key,
                      std::string_view defaultValue, char* buffer, uint32_t size);
// The same into a string of at most `size`-1 characters.
std::string IniGetString(const std::filesystem::path& path, std::string_view section, std::string_view key,
                         std::string_view defaultValue, uint32_t size);

// GetPrivateProfileInt: the leading decimal number of the value (optional
// sign; no digits gives 0; wraps like a 32-bit integer), or `defaultValue`
// when the key is missing or its value empty.
int32_t IniGetInt(const std::filesystem::path& path, std::string_view section, std::string_view key,
                  int32_t defaultValue);
// The number rule of IniGetInt applied to one value.
int32_t IniParseInt(std::string_view value);

std::vector<std::string> IniSectionNames(const std::filesystem::path& path);
std::vector<std::string> IniKeyNames(const std::filesystem::path& path, std::string_view section);

// WritePrivateProfileString with a value: creates the file, the section and
// the key as needed and keeps the rest of the file. False when the names or
// value are refused (see IniFile::Set) or the file cannot be written.
bool IniWriteString(const std::filesystem::path& path, std::string_view section, std::string_view key,
                    std::string_view value);
// WritePrivateProfileString with no value: removes the key. True also when
// the key was not there (nothing to do) and the file is left untouched.
bool IniDeleteKey(const std::filesystem::path& path, std::string_view section, std::string_view key);

}  // namespace platform
