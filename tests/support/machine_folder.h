// The folder the network-game tests' machines play from: a fresh folder under
// the temporary directory whose "scenario" folder holds the maps the machines
// load, written by the game's own writer.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "files/scenario_file.h"
#include "files/scenario_rules.h"
#include "objects/object_lifecycle.h"
#include "objects/object_type_table.h"
#include "support/fake_links.h"
#include "support/world_neighbours.h"
#include "world/gamestate.h"

// Makes `prefix`<pid>_<test name> afresh (one folder, the name's '/' made '_') and writes the scenarios into it with
// `write`, through a type table of its own; the test process keeps no world,
// type table, object ids or rules from the writing. Empty when a scenario
// could not be written.
inline std::filesystem::path MakeMachineFolder(const std::string& prefix,
                                               bool (*write)(const std::filesystem::path&))
{
    namespace fs = std::filesystem;
    // A parameterised case's name holds a '/' ("Case/Param"): kept, it would
    // make a folder inside a folder, and removing the inner one would leave
    // the outer behind in the temporary directory after every run.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    const fs::path folder = fs::temp_directory_path() / (prefix + std::to_string(getpid()) + "_" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    const auto types = InstallBuiltInTypes(folder);
    InstallGamestateMapHooks();
    FakeLinks links;
    const bool written = write(folder / "scenario");
    DiscardLoadedWorld();
    SetObjectTypeTable(nullptr);
    ResetObjectIds();
    GetScenarioRules().Reset();
    return written ? folder : fs::path();
}
