// The saved-game reader: any bytes either load a world or are refused with
// nothing left behind, and never read or write outside what they hold.
#include "fuzz_harness.h"

#include "game_file_world.h"

#include "world/session_link.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartInput();
    GameFileState state;
    GlobalsBlock globals;
    const bool loaded = ReadSavedGameBytes(data, size, false, false, state, globals);
    if (!loaded && (GetHexMap() || GetGamestate())) __builtin_trap();
    ClearGameFileWorld();
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    StartInput();
    std::vector<uint8_t> scenario, savedGame;
    BuildSeedFiles(scenario, savedGame);
    return {savedGame};
}
