// A program-like setting for the file readers and writers: the built-in
// object types, the hooks that let a new map make its game state, a log to
// read the messages from, and a temporary folder. Each test leaves no world
// behind.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/game_random.h"
#include "core/log.h"
#include "files/scenario_file.h"
#include "files/scenario_rules.h"
#include "map/hex_map.h"
#include "objects/object_lifecycle.h"
#include "objects/object_type_table.h"
#include "support/fake_links.h"
#include "support/world_neighbours.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/world_tick.h"

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        links.shell.now = [this] { return clock += 3; };
        links.shell.gameSpeedMs = [] { return 100; };
        // A parameterised test's name ends in "/N": as a path that would be a
        // folder inside the test's folder, and removing it would leave the
        // outer one behind.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        folder = std::filesystem::temp_directory_path() /
                 ("emberfall_files_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" + name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // A new game state writes its definitions file into the test's own
        // folder.
        types = InstallBuiltInTypes(folder);
        InstallGamestateMapHooks();
        GetWorldTickHooks() = WorldTickHooks{};
        GetScenarioRules().Reset();
        GetScenarioRules().victory = VictoryRule{};
        BuildGameRandomTable();
        ResetObjectIds();
    }

    void TearDown() override
    {
        DiscardLoadedWorld();
        SetObjectTypeTable(nullptr);
        types.reset();
        ResetObjectIds();
        GetScenarioRules().Reset();
        GetScenarioRules().victory = VictoryRule{};
        std::filesystem::remove_all(folder);
    }

    // Whether the log holds a line exactly equal to `line` (without "\n").
    bool Logged(const std::string& line) const
    {
        const std::vector<std::string> lines = log.Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // Runs `ticks` world ticks.
    static void RunTicks(int ticks)
    {
        Gamestate* gs = GetGamestate();
        for (int t = 0; t < ticks; ++t) {
            gs->objectList->UpdateAll(true);
            gs->tick += 1;
        }
    }

    Log log;
    FakeLinks links;
    uint32_t clock = 5000;
    std::unique_ptr<ObjectTypeTable> types;
    std::filesystem::path folder;
};
