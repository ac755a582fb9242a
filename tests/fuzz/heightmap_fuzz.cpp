// The height-map import: any bytes are imported whole or refused, and a
// refused file leaves every height of the map as it was.
#include "fuzz_file.h"
#include "fuzz_harness.h"

#include "map/hex_map.h"
#include "map/map_hooks.h"
#include "sample_heightmap.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <vector>

namespace {

// The map is made once; each input starts from its cells and column tops
// as they were made (the tops decide how far a height change looks).
struct FuzzMap {
    std::unique_ptr<HexMap> map;
    std::vector<HexCell> made;
    std::vector<uint8_t> madeTops;

    static FuzzMap& Get()
    {
        static FuzzMap fuzz = [] {
            SetHexMapHooks(HexMapHooks{});
            FuzzMap f{std::make_unique<HexMap>(), {}, {}};
            if (!f.map->Create(2)) std::abort();
            f.made.assign(f.map->GetCells(), f.map->GetCells() + f.map->GetHexCount());
            f.madeTops.assign(std::begin(f.map->columnTop), std::end(f.map->columnTop));
            g_fuzzInputState = [] {
                HexMap& m = *Get().map;
                const auto* bytes = reinterpret_cast<const uint8_t*>(m.GetCells());
                std::vector<uint8_t> state(bytes, bytes + m.GetCellsSize());
                state.insert(state.end(), std::begin(m.columnTop), std::end(m.columnTop));
                return state;
            };
            return f;
        }();
        return fuzz;
    }
};

// The target's own checks of every cell are left out of the coverage
// instrumentation: their comparisons give the fuzzer nothing to follow (the
// failing branch ends the run) and tracing them cost near a tenth of an input.
#if defined(__clang__)
#define FUZZ_CHECK_UNTRACED __attribute__((no_sanitize("coverage")))
#else
#define FUZZ_CHECK_UNTRACED
#endif

// Whether every height is inside what an import may set.
FUZZ_CHECK_UNTRACED bool HeightsInRange(HexMap& map)
{
    const HexCell* cells = map.GetCells();
    const size_t count = size_t(map.GetHexCount());
    for (size_t i = 0; i < count; ++i)
        if (cells[i].Height() > 1000) return false;
    return true;
}

// Whether every cell's height word is as the map was made.
FUZZ_CHECK_UNTRACED bool HeightsAsMade(HexMap& map, const std::vector<HexCell>& made)
{
    const HexCell* cells = map.GetCells();
    const size_t count = size_t(map.GetHexCount());
    for (size_t i = 0; i < count; ++i)
        if (cells[i].w0 != made[i].w0) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzMap& fuzz = FuzzMap::Get();
    HexMap& map = *fuzz.map;
    std::copy(fuzz.made.begin(), fuzz.made.end(), map.GetCells());
    std::copy(fuzz.madeTops.begin(), fuzz.madeTops.end(), map.columnTop);
    const std::filesystem::path path = WriteFuzzFile("input.BMP", data, size);
    if (map.ImportHeightmapFile(path.string(), 10, 700)) {
        if (!HeightsInRange(map)) std::abort();
        return 0;
    }
    if (!HeightsAsMade(map, fuzz.made)) std::abort();
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    return {SampleHillsBitmap(),
            MakeHeightmapBitmap(129, 257, [](int32_t x, int32_t y) { return uint8_t(x ^ y); })};
}
