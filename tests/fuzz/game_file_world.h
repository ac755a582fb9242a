// What the scenario and saved-game fuzz targets share: the program-wide
// set-up a reader needs (built-in object types, the map's game-state hooks)
// and seeds written by our own writers from a small world.
#pragma once

#include "files/globals_block.h"
#include "files/saved_game.h"
#include "files/scenario_file.h"
#include "files/scenario_rules.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/terrain_type_table.h"
#include "objects/object_lifecycle.h"
#include "objects/object_type_table.h"
#include "core/game_random.h"
#include "world/gamestate.h"
#include "world/timed_event.h"
#include "world/tribe.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Makes the set-up once per process.
inline void PrepareGameFileReaders()
{
    static bool prepared = [] {
        ObjectTypeServices services;
        services.IsNetworkGame = [] { return true; };
        // A new game state writes its definitions file: into a folder of
        // our own, never the working folder.
        static const std::string dir = [] {
            std::string templ = (std::filesystem::temp_directory_path() / "emberfall_fuzz_XXXXXX").string();
            return std::string(::mkdtemp(templ.data()) ? templ : std::filesystem::temp_directory_path().string());
        }();
        services.DefinitionsDir = [] { return dir; };
        auto* types = new ObjectTypeTable(std::move(services));
        types->Reset();
        SetObjectTypeTable(types);
        InstallGamestateMapHooks();
        BuildGameRandomTable();
        return true;
    }();
    (void)prepared;
}

// Takes down whatever one run of a reader left.
inline void ClearGameFileWorld()
{
    DiscardLoadedWorld();
    ResetObjectIds();
    GetScenarioRules().Reset();
    GetScenarioRules().victory = VictoryRule{};
}

// A small world of three tribes, a few animals and two timed map events,
// written as a scenario and, after a few ticks of nothing, as a saved game.
inline void BuildSeedFiles(std::vector<uint8_t>& scenario, std::vector<uint8_t>& savedGame)
{
    PrepareGameFileReaders();
    ClearGameFileWorld();
    auto* map = new HexMap();
    if (!map->Create(2) || !GetGamestate()) return ClearGameFileWorld();
    map->LoadTerrainTypes(0);
    Gamestate& gs = *GetGamestate();
    const int32_t kinds[][2] = {{50, 1}, {3, 1}, {4, 1}, {5, 1}, {41, 1}, {0, 2}, {1, 2}, {40, 2},
                                {10, 3}, {11, 3}, {42, 3}, {15, 0}, {17, 0}, {63, 1}, {30, 1}};
    int32_t i = 0;
    for (const auto& k : kinds) {
        const WorldPos at = HexToWorld(HexPos(10 + (i % 5) * 9, 12 + (i / 5) * 11, 30));
        gs.NewObject(k[0], k[1], at.x, at.y, at.z, false, true);
        ++i;
    }
    map->GetCell(30, 30)->SetItemBits(35);
    map->GetCell(30, 30)->SetItemAmount(9);
    // Timed map events: one due later, one perpetual.
    gs.NewTimedEvent(kEventVolcanoHole, 1, HexPos(40, 40, 0), HexPos(-1, -1, -1), 300);
    gs.NewTimedEvent(kEventVolcano, 2, HexPos(70, 60, 0), HexPos(71, 62, 0), -25);
    for (int slot = 1; slot <= 3; ++slot) {
        gs.GetTribe(slot)->SetRace(slot == 1 ? 2 : slot == 2 ? 1 : 3);
        gs.GetTribe(slot)->SetReligion(slot == 1 ? 2 : slot == 2 ? 0 : 1);
    }
    BuildScenarioBytes("Fuzz Seed", scenario);
    GameFileState state;
    state.title = "Fuzz Seed";
    state.startScenario = "seed.scn";
    BuildSavedGameBytes(state, GlobalsBlock{}, savedGame);
    ClearGameFileWorld();
}
