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

#include "fuzz_harness.h"
#include "type_table_image.h"

#include "core/byte_io.h"
#include "map/map_hooks.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

// The program-wide set-up, made once per process, and what of it an input
// may change, as it was made.
class GameFileReaders {
public:
    static GameFileReaders& Get()
    {
        static GameFileReaders readers;
        return readers;
    }

    // Puts back what one input may have changed beyond the world it read:
    // the object-type records, the random draws, the ids, the rules.
    void StartInput()
    {
        made_.RestoreTo(*types_);
        FreeGameRandomTable();
        ResetObjectIds();
        SetNextTimedEventId(1);
        GetScenarioRules().Reset();
        GetScenarioRules().victory = VictoryRule{};
        GetLegacyRules() = LegacyRules{};
    }

    // What an input left beyond its world, as bytes.
    std::vector<uint8_t> StateBytes() const
    {
        ByteWriter out;
        const std::vector<uint8_t> types = TypeTableImage::Bytes(*types_);
        out.Bytes(types.data(), types.size());
        out.U32(GameRandomPosition());
        out.U32(GetNextTimedEventId());
        out.I32(PeekNextObjectId());
        return out.Take();
    }

private:
    GameFileReaders() : types_(MakeTypes()), made_(*types_)
    {
        SetObjectTypeTable(types_);
        InstallGamestateMapHooks();
        // The built-in types are made once here: each new game state would
        // otherwise write the definitions file and a network game's would
        // set the types up again, both far costlier than reading a map.
        // The records are put back before each input instead.
        HexMapHooks hooks = GetHexMapHooks();
        static void (*create)() = hooks.createGamestate;
        hooks.createGamestate = [] {
            ObjectTypeTable* types = GetObjectTypeTable();
            SetObjectTypeTable(nullptr);
            create();
            SetObjectTypeTable(types);
        };
        SetHexMapHooks(hooks);
        BuildGameRandomTable();
        g_fuzzInputState = [] { return Get().StateBytes(); };
    }

    static ObjectTypeTable* MakeTypes()
    {
        ObjectTypeServices services;
        services.IsNetworkGame = [] { return true; };
        // A definitions file is never read in a network game, and a game
        // state read from a saved game writes one on its own: into a folder
        // that does not exist, so that nothing is written (writing it cost
        // more than reading the rest of a saved game).
        services.DefinitionsDir = [] { return std::string("/nonexistent/emberfall-fuzz"); };
        auto* types = new ObjectTypeTable(std::move(services));
        types->Reset();
        return types;
    }

    ObjectTypeTable* types_;
    TypeTableImage made_;
};

inline void PrepareGameFileReaders() { GameFileReaders::Get().StartInput(); }

// Takes down whatever one run of a reader left.
inline void ClearGameFileWorld()
{
    DiscardLoadedWorld();
    ResetObjectIds();
    GetScenarioRules().Reset();
    GetScenarioRules().victory = VictoryRule{};
}

// A small world of three tribes, a few animals and two timed map events,
// written as a scenario and, after a few ticks of nothing, as a saved game;
// `change`, when given, changes the world between the two.
inline void BuildSeedFiles(std::vector<uint8_t>& scenario, std::vector<uint8_t>& savedGame,
                           void (*change)(Gamestate&) = nullptr)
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
    if (change) change(gs);
    GameFileState state;
    state.title = "Fuzz Seed";
    state.startScenario = "seed.scn";
    BuildSavedGameBytes(state, GlobalsBlock{}, savedGame);
    ClearGameFileWorld();
}
