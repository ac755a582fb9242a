// The saved map chunk: any bytes are refused with no map half-built, or read
// into a map that writes and reads back to the same bytes.
#include "fuzz_harness.h"

#include "core/byte_io.h"
#include "map/hex_map.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HexMap map;
    ByteReader in(data, size);
    if (!map.ReadMap(in)) return 0;
    ByteWriter first;
    if (!map.WriteMap(first)) std::abort();
    const std::vector<uint8_t> once = first.Take();
    HexMap again;
    ByteReader back(once);
    if (!again.ReadMap(back)) std::abort();
    ByteWriter second;
    if (!again.WriteMap(second) || second.Take() != once) std::abort();
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    HexMap map;
    map.Create(2);
    map.GetCell(10, 10)->SetItemBits(35);
    ByteWriter out;
    map.WriteMap(out);
    return {out.Take()};
}
