// The height-map import: any bytes are imported whole or refused, and a
// refused file leaves every height of the map as it was.
#include "fuzz_file.h"
#include "fuzz_harness.h"

#include "map/hex_map.h"
#include "map/map_hooks.h"
#include "sample_heightmap.h"

#include <cstdlib>
#include <memory>

namespace {

HexMap& FuzzMap()
{
    static std::unique_ptr<HexMap> map = [] {
        SetHexMapHooks(HexMapHooks{});
        auto m = std::make_unique<HexMap>();
        if (!m->Create(2)) std::abort();
        return m;
    }();
    return *map;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HexMap& map = FuzzMap();
    const std::filesystem::path path = WriteFuzzFile("input.BMP", data, size);
    std::vector<uint32_t> before(size_t(map.GetHexCount()));
    for (int32_t i = 0; i < map.GetHexCount(); ++i) before[size_t(i)] = map.GetCells()[i].w0;
    if (map.ImportHeightmapFile(path.string(), 10, 700)) {
        for (int32_t i = 0; i < map.GetHexCount(); ++i)
            if (map.GetCells()[i].Height() > 1000) std::abort();
        return 0;
    }
    for (int32_t i = 0; i < map.GetHexCount(); ++i)
        if (map.GetCells()[i].w0 != before[size_t(i)]) std::abort();
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    return {SampleHillsBitmap(),
            MakeHeightmapBitmap(129, 257, [](int32_t x, int32_t y) { return uint8_t(x ^ y); })};
}
