// The palette file reader: any bytes are read or refused without reading
// past them; the blend tables it keeps are whole and 64 KB aligned.
#include "fuzz_harness.h"

#include "render/colour_tables.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ColourTables tables;
    tables.LoadPaletteBytes(data, size);
    for (const uint8_t* t : {tables.Tr25(), tables.Tr50(), tables.Tr75()}) {
        if (!t) continue;
        if (reinterpret_cast<uintptr_t>(t) & 0xFFFF) std::abort();
        volatile uint8_t last = t[ColourTables::kBlendTableBytes - 1];
        (void)last;
    }
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = uint32_t(i * 0x010101);
    std::vector<uint8_t> table(ColourTables::kBlendTableBytes);
    for (size_t i = 0; i < table.size(); ++i) table[i] = uint8_t(i ^ (i >> 8));
    return {ColourTables::EncodePaletteFile(colours, table.data(), table.data(), table.data()),
            ColourTables::EncodePaletteFile(colours, table.data(), nullptr, table.data())};
}
