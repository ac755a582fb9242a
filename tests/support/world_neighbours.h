// The pieces a test or benchmark wires around a world the way the program
// does: the built-in object types, the shell's side of the path worker, the
// world tick's route searches, and a scenario started afresh.
#pragma once

#include "core/game_random.h"
#include "files/scenario_file.h"
#include "objects/object_lifecycle.h"
#include "objects/object_type_table.h"
#include "support/fake_links.h"
#include "world/gamestate.h"
#include "world/path_worker.h"
#include "world/timed_event.h"
#include "world/world_tick.h"

#include <filesystem>
#include <memory>

// The services of a type table with the built-in types only, as in a network
// game (no definitions file is ever applied); a new game state writes its
// definitions file into `folder`.
inline ObjectTypeServices BuiltInTypeServices(const std::filesystem::path& folder)
{
    ObjectTypeServices services;
    services.IsNetworkGame = [] { return true; };
    services.DefinitionsDir = [folder] { return folder.string(); };
    return services;
}

// A table of the built-in types (see BuiltInTypeServices), reset and
// installed as the world's; the caller uninstalls it before it goes.
inline std::unique_ptr<ObjectTypeTable> InstallBuiltInTypes(const std::filesystem::path& folder)
{
    auto types = std::make_unique<ObjectTypeTable>(BuiltInTypeServices(folder));
    types->Reset();
    SetObjectTypeTable(types.get());
    return types;
}

// The shell's side of the path worker, as the program's: a new world asks for
// one worker, and the end of a world deletes it.
inline void InstallPathWorkerLinks(FakeShellLink& shell)
{
    shell.createPathWorker = [] {
        if (!GetPathWorker()) SetPathWorker(new PathWorker());
    };
    shell.destroyPathWorker = [] {
        PathWorker* worker = GetPathWorker();
        SetPathWorker(nullptr);
        delete worker;
    };
}

// The world tick's hooks with the route searches of a tick all ending in it,
// as every machine of a network game receives them: the game's 10 ms slice
// would make a route's arrival depend on the speed of the machine, and two
// games could not be compared.
inline void RunRouteSearchesToTheEndOfEachTick()
{
    constexpr uint32_t kWholeSliceMs = 600000;
    GetWorldTickHooks() = WorldTickHooks{};
    GetWorldTickHooks().PathWorkerQueueCount = [] { return GetPathWorker() ? GetPathWorker()->Count() : 0; };
    GetWorldTickHooks().RunPathWorkerSlice = [] {
        if (PathWorker* worker = GetPathWorker()) worker->RunSlice(kWholeSliceMs);
    };
}

// A new game from the scenario file `path`, as the program starts one: the
// synchronised table, the object ids and the timed events' ids (which the
// program never restarts; a game started again in the same process must)
// from the beginning, the local random numbers from `localSeed`. False when
// the scenario did not load.
inline bool StartScenarioAfresh(const std::filesystem::path& path, uint32_t localSeed)
{
    FreeGameRandomTable();
    BuildGameRandomTable();
    ResetObjectIds();
    SetNextTimedEventId(1);
    SeedLocalRandom(localSeed);
    GameFileState state;
    return ReadScenario(path, ScenarioReadOptions{}, state) && GetGamestate();
}
