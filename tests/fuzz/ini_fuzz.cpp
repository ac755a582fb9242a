// The INI reader: any text parses, and every look-up and write on the parsed
// file stays inside it.
#include "fuzz_harness.h"

#include "platform/ini_file.h"

#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::IniFile ini;
    ini.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const std::string& section : ini.SectionNames())
        for (const std::string& key : ini.KeyNames(section)) (void)ini.Find(section, key);
    ini.Set("Fuzz", "Key", "value");
    // A saved file reads back to the same file: saving again changes nothing.
    const std::string once = ini.Serialize();
    platform::IniFile again;
    again.Parse(once);
    if (again.Serialize() != once) std::abort();
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    platform::IniFile ini;
    ini.Set("Text", "1", "\"Hello\"");
    ini.Set("Text", "2", "World");
    ini.Set("Other", "Key", "");
    const std::string text = ini.Serialize();
    return {std::vector<uint8_t>(text.begin(), text.end())};
}
