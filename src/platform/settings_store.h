// The program's settings in place of the system registry: typed values
// (string, 32-bit number, binary of an exact length) under keys such as
// "Software\\Veldmark\\Emberfall\\UserSettings", kept in one text file.
// Key and value names are case-insensitive. Every call reads the file anew,
// so a second process (the server) sees what the first one wrote; every
// write replaces the file atomically and keeps all other values.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The folder of the program's per-user files: $EMBERFALL_CONFIG_DIR when set,
// else $XDG_CONFIG_HOME/emberfall, else ~/.config/emberfall. Not created here.
std::filesystem::path ConfigDir();

enum class SettingsStatus : uint8_t {
    Ok,         // the file exists and every line is understood
    Missing,    // no file yet: every value reads as missing
    Malformed,  // unreadable or with lines that are not values; those are ignored
};

class SettingsStore {
public:
    // Stores in "settings.cfg" in ConfigDir().
    SettingsStore();
    explicit SettingsStore(std::filesystem::path file);

    const std::filesystem::path& File() const { return file_; }

    // Whether the file is there and sound, for the caller's one log line.
    SettingsStatus Check() const;

    // RegSetValueEx: stores a value of `size` bytes, creating the file, its
    // folder and the key as needed. False when the write fails or a name
    // cannot be stored (empty value name, line break, '=' or ']').
    bool WriteBinary(std::string_view key, std::string_view name, const void* data, uint32_t size);
    // A string value; `size` bytes of `text` are stored as they are (callers
    // that want the terminating zero include it in `size`).
    bool WriteString(std::string_view key, std::string_view name, const char* text, uint32_t size);
    // A number value, read back as 4 little-endian bytes.
    bool WriteNumber(std::string_view key, std::string_view name, uint32_t value);

    // RegQueryValueEx into a buffer of `size` bytes, whatever the stored type:
    // copies the value and returns its byte count. A missing value, an
    // unreadable file, or a value longer than `size` returns 0 and leaves
    // the buffer as it was. A shorter value fills only its own bytes.
    uint32_t Read(std::string_view key, std::string_view name, void* buffer, uint32_t size) const;
    // A string value as text (stops at its first zero byte); false when missing.
    bool ReadString(std::string_view key, std::string_view name, std::string& out) const;
    // A value of exactly 4 bytes as a number; false (out untouched) otherwise.
    bool ReadNumber(std::string_view key, std::string_view name, uint32_t& out) const;

    // Removes one value; true when it was there and the file was rewritten.
    bool Remove(std::string_view key, std::string_view name);

private:
    bool Write(std::string_view key, std::string_view name, const std::string& encoded);
    bool Lookup(std::string_view key, std::string_view name, std::vector<uint8_t>& bytes) const;

    std::filesystem::path file_;
};

}  // namespace platform
