// The saved-game reader: any bytes either load a world or are refused with
// nothing left behind, and never read or write outside what they hold.
#include "fuzz_harness.h"

#include "game_file_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PrepareGameFileReaders();
    GameFileState state;
    GlobalsBlock globals;
    const bool loaded = ReadSavedGameBytes(data, size, false, false, state, globals);
    if (!loaded && (GetHexMap() || GetGamestate())) __builtin_trap();
    ClearGameFileWorld();
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    std::vector<uint8_t> scenario, savedGame;
    BuildSeedFiles(scenario, savedGame);
    return {savedGame};
}
