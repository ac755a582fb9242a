// "text.ini": any content gives every id a text that ends inside the table
// (or none), and the look-ups by game enumeration stay inside it.
#include "fuzz_harness.h"
#include "fuzz_file.h"

#include "core/text_table.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LoadTextTableFrom(WriteFuzzFile("text.ini", data, size));
    size_t total = 0;
    for (int32_t id = -2; id < kTextCount + 2; ++id) total += std::strlen(GetText(id));
    (void)total;
    FreeTextTable();
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    const std::string text =
        "[Text]\r\n0=Guard\r\n1=Sentry\r\n108=\" \"\r\n339=Internet Game at %i.%i.%i.%i\r\n"
        "570=Research complete: %s\r\n589=Last\\nline\r\n";
    return {std::vector<uint8_t>(text.begin(), text.end())};
}
