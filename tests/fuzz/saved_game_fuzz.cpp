// The saved-game reader: any file either loads a world or is refused with
// nothing left behind, and is never read or written outside what it holds.
// The files are put together from patch inputs (see cell_patch_input.h), so
// that the fuzzer's own work per input does not grow with the map's cells.
#include "fuzz_harness.h"

#include "cell_patch_input.h"
#include "game_file_world.h"

#include "world/session_link.h"

#include <algorithm>

namespace {

// The saved game is read as a network game's host reads it: the game state
// it makes sets the object types up again instead of writing the
// definitions file (never read in a network game: the types say so too).
// Writing it took nearly a third of each input, and it wrote the same text
// for every input, as the types are put back before each one.
struct NetworkGame final : SessionLink {
    bool NetworkGameOpen() override { return true; }
    bool IsHost() override { return true; }
};

void StartInput()
{
    PrepareGameFileReaders();
    static NetworkGame network;
    SetSessionLink(&network);
    // The definitions file each input wrote, written once.
    static const bool written = [] {
        if (ObjectTypeTable* types = GetObjectTypeTable()) types->WriteDefinitions();
        return true;
    }();
    (void)written;
}

// Where the cells of a saved 128 x 128 map start: before the map's item
// bitmap (four words a row) and its column-bit table, which holds
// 1 << (column % 32) for each column.
size_t CellsAt(const std::vector<uint8_t>& file)
{
    std::vector<uint8_t> columnBits;
    for (uint32_t c = 0; c < 128; ++c)
        for (int b = 0; b < 4; ++b) columnBits.push_back(uint8_t((1u << (c % 32)) >> (8 * b)));
    const auto found = std::search(file.begin(), file.end(), columnBits.begin(), columnBits.end());
    const size_t before = 128 * 128 * 16 + 128 * 4 * 4;
    const size_t at = size_t(found - file.begin());
    return found == file.end() || at < before ? file.size() : at - before;
}

std::vector<uint8_t> SeedSavedGame()
{
    StartInput();
    std::vector<uint8_t> scenario, savedGame;
    BuildSeedFiles(scenario, savedGame);
    return savedGame;
}

// The seed saved game's cells are the base the inputs patch.
CellPatchFile& Files()
{
    static CellPatchFile files([] {
        const std::vector<uint8_t> seed = SeedSavedGame();
        return CellBlockOf(seed, CellsAt(seed));
    }());
    return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t fileSize = 0;
    const uint8_t* file = Files().Build(data, size, fileSize);
    StartInput();
    GameFileState state;
    GlobalsBlock globals;
    const bool loaded = ReadSavedGameBytes(file, fileSize, false, false, state, globals);
    if (!loaded && (GetHexMap() || GetGamestate())) __builtin_trap();
    ClearGameFileWorld();
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    const std::vector<uint8_t> seed = SeedSavedGame();
    const std::vector<uint8_t> patched = Files().Patches(seed, CellsAt(seed));
    return {patched, Files().WithSpareRoom(patched, 64, 16)};
}
