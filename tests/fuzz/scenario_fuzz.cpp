// The scenario reader: any bytes either load a world or are refused with
// nothing left behind, and never read or write outside what they hold.
#include "fuzz_harness.h"

#include "game_file_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PrepareGameFileReaders();
    GameFileState state;
    const bool loaded = ReadScenarioBytes(data, size, "fuzz.scn", ScenarioReadOptions{}, state);
    if (!loaded && (GetHexMap() || GetGamestate())) __builtin_trap();
    ClearGameFileWorld();
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    std::vector<uint8_t> scenario, savedGame;
    BuildSeedFiles(scenario, savedGame);
    // The same file as an old version (the layout of 1.33 is the same).
    std::vector<uint8_t> old = scenario;
    if (old.size() > 12) old[10] = 33;
    return {scenario, old};
}
