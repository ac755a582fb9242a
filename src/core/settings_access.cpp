/*
 * Translates INI text in both directions: reads pass the raw string through ExpandIniValue, and
 * CollapseIniValue prepares text for writing, so line breaks survive in a one-line value.
 */
#include "core/settings_access.h"

#include "platform/ini_file.h"

std::optional<std::string> ExpandIniValue(std::string value)
{
    if (value.empty()) return std::nullopt;
    for (size_t i = 0; i + 1 < value.size(); ++i) {
        if (value[i] == '\\' && value[i + 1] == 'n') {
            value[i] = ' ';
            value[i + 1] = '\n';
            // Steps past the line break just written; the four characters a, backslash, n, b stay
            // four.
            ++i;
        }
    }
    return value;
}

std::optional<std::string> IniReadStringAt(const std::filesystem::path& path, const char* section, const char* key)
{
    return ExpandIniValue(platform::IniGetString(path, section, key, "", kIniValueMax + 1));
}

std::string CollapseIniValue(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        if (c == '\r') continue;
        if (c != '\n') {
            out.push_back(c);
        } else if (!out.empty() && out.back() == ' ') {
            // The blank already in the output turns into the backslash, so blank and break
            // together give one pair.
            out.back() = '\\';
            out.push_back('n');
        } else {
            out += "\\n";
        }
    }
    return out;
}
