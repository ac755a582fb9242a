// What the saved-game fuzz target and the long replay of its inputs share:
// the set-up each input starts from, the seed saved game, and the patch
// inputs that stand for whole files over the seed's cells.
#pragma once

#include "cell_patch_input.h"
#include "fuzz_links.h"
#include "game_file_world.h"

#include "objects/object_type_table.h"
#include "world/world_tick.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace saved_game_input {

using fuzz_links::CountingClock;
using fuzz_links::NetworkGame;

inline void StartInput()
{
    PrepareGameFileReaders();
    static NetworkGame network;
    SetSessionLink(&network);
    static CountingClock clock;
    clock.now = 0;
    SetShellLink(&clock);
    GetWorldTickHooks() = WorldTickHooks{};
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
inline size_t CellsAt(const std::vector<uint8_t>& file)
{
    std::vector<uint8_t> columnBits;
    for (uint32_t c = 0; c < 128; ++c)
        for (int b = 0; b < 4; ++b) columnBits.push_back(uint8_t((1u << (c % 32)) >> (8 * b)));
    const auto found = std::search(file.begin(), file.end(), columnBits.begin(), columnBits.end());
    const size_t before = 128 * 128 * 16 + 128 * 4 * 4;
    const size_t at = size_t(found - file.begin());
    return found == file.end() || at < before ? file.size() : at - before;
}

inline std::vector<uint8_t> SeedSavedGame(void (*change)(Gamestate&) = nullptr)
{
    StartInput();
    std::vector<uint8_t> scenario, savedGame;
    BuildSeedFiles(scenario, savedGame, change);
    return savedGame;
}

// The seed saved game's cells are the base the inputs patch.
inline CellPatchFile& Files()
{
    static CellPatchFile files([] {
        const std::vector<uint8_t> seed = SeedSavedGame();
        return CellBlockOf(seed, CellsAt(seed));
    }());
    return files;
}

}  // namespace saved_game_input
