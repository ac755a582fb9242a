// The scenario reader: any file either loads a world or is refused with
// nothing left behind, and is never read or written outside what it holds.
// The files are put together from patch inputs (see cell_patch_input.h), so
// that the fuzzer's own work per input does not grow with the map's cells.
#include "fuzz_harness.h"

#include "cell_patch_input.h"
#include "game_file_world.h"

#include "files/file_format.h"
#include "files/game_info.h"

namespace {

// The cells follow the file tag, the map header, the game information and
// the scenario rules.
constexpr size_t kCellsAt = 4 + kMapHeaderBytes + kGameInfoBytes + kScenarioRulesBytes;

std::vector<uint8_t> SeedScenario()
{
    std::vector<uint8_t> scenario, savedGame;
    BuildSeedFiles(scenario, savedGame);
    return scenario;
}

// The seed scenario's cells are the base the inputs patch.
CellPatchFile& Files()
{
    static CellPatchFile files(CellBlockOf(SeedScenario(), kCellsAt));
    return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t fileSize = 0;
    const uint8_t* file = Files().Build(data, size, fileSize);
    PrepareGameFileReaders();
    GameFileState state;
    const bool loaded = ReadScenarioBytes(file, fileSize, "fuzz.scn", ScenarioReadOptions{}, state);
    if (!loaded && (GetHexMap() || GetGamestate())) __builtin_trap();
    ClearGameFileWorld();
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    const std::vector<uint8_t> seed = Files().Patches(SeedScenario(), kCellsAt);
    // The same file as an old version (the layout of 1.33 is the same).
    std::vector<uint8_t> old = seed;
    if (old.size() > 16) old[4 + 10] = 33;
    return {seed, old, Files().WithSpareRoom(seed, 64, 16)};
}
