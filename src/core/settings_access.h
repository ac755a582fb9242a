// The few functions through which every stored setting and every INI file of
// the program is reached. Registry values live in the platform settings store
// under ProductKey followed directly by a subkey (empty, or starting with a
// backslash); INI files are named relative to ProgramDir.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// Stores a binary value of `size` bytes; false when it cannot be stored.
bool RegWriteBinary(const char* subkey, const char* valueName, const void* data, uint32_t size);
// Reads a value of at most `size` bytes; returns the bytes read, 0 when the
// value is missing or unreadable (the buffer is then left unchanged).
uint32_t RegReadBinary(const char* subkey, const char* valueName, void* buffer, uint32_t size);
// As RegWriteBinary for a string value; `size` bytes of `text` are stored.
bool RegWriteString(const char* subkey, const char* valueName, const char* text, uint32_t size);
// As RegReadBinary for a string value.
uint32_t RegReadString(const char* subkey, const char* valueName, char* buffer, uint32_t size);

// Longest INI value read, in characters (the reads use a 5000-byte buffer).
constexpr uint32_t kIniValueMax = 4999;

// The value of `key` in `section` of the INI file `file` in ProgramDir (any
// letter case), at most kIniValueMax characters, with every backslash-n pair
// turned into a blank and a line break; nothing when the file, section or
// key is missing or the value is empty.
std::optional<std::string> IniReadString(const char* file, const char* section, const char* key);
// The value read as a decimal integer; 0 when missing.
int32_t IniReadInt(const char* file, const char* section, const char* key);

// IniReadString for a file given by its real path.
std::optional<std::string> IniReadStringAt(const std::filesystem::path& path, const char* section, const char* key);

// What IniReadString does to a value read: empty -> nothing; otherwise every
// backslash immediately followed by 'n' becomes a blank followed by a line
// break (the length is unchanged).
std::optional<std::string> ExpandIniValue(std::string value);

// The form of `text` to write as an INI value so that IniReadString gives it
// back: a blank and a line break become a backslash-n pair; a line break
// without a blank before it becomes one too (it reads back with a blank
// before it); carriage returns are dropped. A value never breaks a line.
std::string CollapseIniValue(std::string_view text);
