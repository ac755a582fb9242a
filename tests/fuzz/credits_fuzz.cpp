// The credits file: any text gives at most twenty sections of at most twenty
// credits each, within the 800 lines the screen holds.
#include "fuzz_harness.h"

#include "platform/ini_file.h"
#include "ui/screens/credits_screen.h"

#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::IniFile ini;
    ini.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::vector<std::string> lines = CreditsScreen::CreditLines(ini);
    if (lines.size() > CreditsScreen::kMaxSections * (CreditsScreen::kMaxSectionLines + 4)) std::abort();
    if (lines.size() > CreditsScreen::kMaxLines) std::abort();
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    const std::string text = "[Design]\r\na=One\r\nb=\r\nc=Two\r\n[Art]\r\nx=Pictures\r\nno equals\r\n";
    return {std::vector<uint8_t>(text.begin(), text.end())};
}
