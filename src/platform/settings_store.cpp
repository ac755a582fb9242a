/*
 * Keeps typed settings as text values in one ini file. The typed writers encode their value and
 * hand it to Write, which loads the file, changes one entry and saves it again under a
 * process-wide lock. The readers go through Lookup, which loads the file and decodes the text to
 * plain bytes; the stored type is lost there, so each reader judges a value by its bytes alone.
 * Encoders and Decode must agree on the three forms hex:, dword: and sz:.
 */
#include "platform/settings_store.h"

#include "platform/file_io.h"
#include "platform/ini_file.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>

namespace platform {

namespace {

// One writer at a time inside the process, so two threads that change
// different values do not lose each other's write.
std::mutex& WriteMutex()
{
    // A local static is built on first use and its construction is thread-safe, so stores created
    // during static initialisation can use it too.
    static std::mutex m;
    return m;
}

// "\\Software\\\\Veldmark\\" -> "Software\\Veldmark": the key as a section name.
std::string NormaliseKey(std::string_view key)
{
    std::string out;
    size_t i = 0;
    while (i < key.size()) {
        size_t j = key.find('\\', i);
        if (j == std::string_view::npos) j = key.size();
        // An empty part, from a leading, trailing or doubled backslash, adds nothing. Different
        // spellings of one key thus lead to the same section.
        if (j > i) {
            if (!out.empty()) out += '\\';
            out.append(key.substr(i, j - i));
        }
        i = j + 1;
    }
    return out;
}

const char kHex[] = "0123456789abcdef";

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The bytes 0a ff become hex:0aff. With no bytes the result is a bare hex:, which decodes to an
// empty value and not to a missing one.
std::string EncodeBinary(const uint8_t* p, uint32_t n)
{
    std::string out = "hex:";
    for (uint32_t i = 0; i < n; ++i) {
        out += kHex[p[i] >> 4];
        out += kHex[p[i] & 15];
    }
    return out;
}

// Control bytes are escaped so that the value stays on one line of the file: a terminating zero is
// stored as \x00 and a line feed as \x0a. Bytes from 0x80 up pass through unchanged.
std::string EncodeString(const uint8_t* p, uint32_t n)
{
    std::string out = "sz:\"";
    for (uint32_t i = 0; i < n; ++i) {
        uint8_t c = p[i];
        if (c == '\\' || c == '"') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += char(c);
        }
    }
    out += '"';
    return out;
}

// The bytes of a stored value, or nothing when the text is not a value.
std::optional<std::vector<uint8_t>> Decode(std::string_view v)
{
    std::vector<uint8_t> bytes;
    if (v.substr(0, 4) == "hex:") {
        v.remove_prefix(4);
        if (v.size() % 2 != 0) return std::nullopt;
        for (size_t i = 0; i < v.size(); i += 2) {
            int hi = HexDigit(v[i]), lo = HexDigit(v[i + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            bytes.push_back(uint8_t(hi * 16 + lo));
        }
        return bytes;
    }
    if (v.substr(0, 6) == "dword:") {
        v.remove_prefix(6);
        // The largest 32-bit value, 4294967295, has ten digits. Capping the length there also
        // keeps the 64-bit sum from overflowing before the range test below.
        if (v.empty() || v.size() > 10) return std::nullopt;
        uint64_t n = 0;
        for (char c : v) {
            if (c < '0' || c > '9') return std::nullopt;
            n = n * 10 + uint64_t(c - '0');
        }
        if (n > 0xFFFFFFFFu) return std::nullopt;
        // Low byte first, as ReadNumber expects: 258 becomes 02 01 00 00.
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(n >> (8 * i)));
        return bytes;
    }
    // The prefix itself ends in a quote, so five characters are needed before the last one can be
    // a separate closing quote.
    if (v.substr(0, 4) == "sz:\"" && v.size() >= 5 && v.back() == '"') {
        v = v.substr(4, v.size() - 5);
        for (size_t i = 0; i < v.size(); ++i) {
            char c = v[i];
            if (c == '"') return std::nullopt;
            if (c != '\\') {
                bytes.push_back(uint8_t(c));
                continue;
            }
            // A backslash at the very end means that the closing quote was itself escaped, so the
            // string never ended.
            if (++i >= v.size()) return std::nullopt;
            if (v[i] == '\\' || v[i] == '"') {
                bytes.push_back(uint8_t(v[i]));
            } else if (v[i] == 'x' && i + 2 < v.size() && HexDigit(v[i + 1]) >= 0 && HexDigit(v[i + 2]) >= 0) {
                bytes.push_back(uint8_t(HexDigit(v[i + 1]) * 16 + HexDigit(v[i + 2])));
                i += 2;
            } else {
                return std::nullopt;
            }
        }
        return bytes;
    }
    return std::nullopt;
}

// Also strips a carriage return, so lines ending in CR LF are checked like those ending in LF.
std::string_view TrimLine(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

}  // namespace

std::filesystem::path ConfigDir()
{
    // For each variable an empty value counts as unset. With no usable variable the path is
    // relative to the working directory.
    const char* own = std::getenv("EMBERFALL_CONFIG_DIR");
    if (own && *own) return own;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // The XDG rules ignore a relative value.
    if (xdg && *xdg == '/') return std::filesystem::path(xdg) / "emberfall";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / ".config" / "emberfall";
    return std::filesystem::path(".config") / "emberfall";
}

SettingsStore::SettingsStore() : file_(ConfigDir() / "settings.cfg") {}

SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) {}

SettingsStatus SettingsStore::Check() const
{
    std::error_code ec;
    // With the error code the test does not throw; a failed test gives false and so reports
    // Missing.
    if (!std::filesystem::exists(file_, ec)) return SettingsStatus::Missing;
    std::string text;
    if (!ReadWholeFile(file_, text)) return SettingsStatus::Malformed;
    bool inSection = false;
    std::string_view rest = text;
    while (!rest.empty()) {
        size_t lf = rest.find('\n');
        // On a last line without a line feed lf is npos, and substr then takes all that remains.
        std::string_view line = TrimLine(rest.substr(0, lf));
        rest.remove_prefix(lf == std::string_view::npos ? rest.size() : lf + 1);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            if (line.back() != ']') return SettingsStatus::Malformed;
            inSection = true;
            continue;
        }
        size_t eq = line.find('=');
        if (!inSection || eq == std::string_view::npos || eq == 0) return SettingsStatus::Malformed;
        if (!Decode(TrimLine(line.substr(eq + 1)))) return SettingsStatus::Malformed;
    }
    return SettingsStatus::Ok;
}

// The output is assigned only on success, so after false it still holds what the caller put there.
bool SettingsStore::Lookup(std::string_view key, std::string_view name, std::vector<uint8_t>& bytes) const
{
    IniFile ini;
    if (!ini.Load(file_)) return false;
    std::optional<std::string> text = ini.Find(NormaliseKey(key), name);
    if (!text) return false;
    std::optional<std::vector<uint8_t>> decoded = Decode(*text);
    if (!decoded) return false;
    bytes = std::move(*decoded);
    return true;
}

bool SettingsStore::Write(std::string_view key, std::string_view name, const std::string& encoded)
{
    std::string section = NormaliseKey(key);
    // A key that is empty or made only of backslashes has no section to go in.
    if (section.empty()) return false;
    // The lock must span both load and save. If it were taken for the save alone, two threads
    // could start from the same old text and the later save would drop the earlier change.
    std::lock_guard<std::mutex> lock(WriteMutex());
    IniFile ini;
    if (!ini.Load(file_)) ini.SetLineEnding("\n");  // a new file gets Unix line ends
    if (!ini.Set(section, name, encoded)) return false;
    // The error code keeps a failure to create the folder from throwing; the result of Save alone
    // decides what the caller hears.
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    return ini.Save(file_);
}

bool SettingsStore::WriteBinary(std::string_view key, std::string_view name, const void* data, uint32_t size)
{
    // Null is accepted with size 0 and stores an empty value.
    if (data == nullptr && size != 0) return false;
    return Write(key, name, EncodeBinary(static_cast<const uint8_t*>(data), size));
}

bool SettingsStore::WriteString(std::string_view key, std::string_view name, const char* text, uint32_t size)
{
    if (text == nullptr && size != 0) return false;
    return Write(key, name, EncodeString(reinterpret_cast<const uint8_t*>(text), size));
}

bool SettingsStore::WriteNumber(std::string_view key, std::string_view name, uint32_t value)
{
    return Write(key, name, "dword:" + std::to_string(value));
}

// An empty stored value returns 0 just as a missing one does; ReadString can tell the two apart.
uint32_t SettingsStore::Read(std::string_view key, std::string_view name, void* buffer, uint32_t size) const
{
    std::vector<uint8_t> bytes;
    if (!Lookup(key, name, bytes)) return 0;
    // The registry refuses a value that does not fit (ERROR_MORE_DATA); the
    // caller then keeps its default rather than half a value.
    if (bytes.size() > size || buffer == nullptr) return 0;
    // data() of an empty vector may be null, which memcpy must not be given.
    if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
    return uint32_t(bytes.size());
}

bool SettingsStore::ReadString(std::string_view key, std::string_view name, std::string& out) const
{
    std::vector<uint8_t> bytes;
    if (!Lookup(key, name, bytes)) return false;
    out.assign(bytes.begin(), bytes.end());
    size_t zero = out.find('\0');
    if (zero != std::string::npos) out.resize(zero);
    return true;
}

bool SettingsStore::ReadNumber(std::string_view key, std::string_view name, uint32_t& out) const
{
    std::vector<uint8_t> bytes;
    // The stored type is not checked, so any four bytes pass: 300 written by WriteNumber and
    // hex:2c010000 both read as 300.
    if (!Lookup(key, name, bytes) || bytes.size() != 4) return false;
    out = uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
    return true;
}

bool SettingsStore::Remove(std::string_view key, std::string_view name)
{
    std::lock_guard<std::mutex> lock(WriteMutex());
    IniFile ini;
    if (!ini.Load(file_)) return false;
    // When the value is not there the file is left alone instead of being rewritten unchanged.
    if (!ini.Remove(NormaliseKey(key), name)) return false;
    return ini.Save(file_);
}

}  // namespace platform
