// A small world for the console's commands: the built-in object types, the
// hooks that let a new map make its game state, a recording console host and
// a temporary folder for the report files. Each test leaves no world behind.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "console/console_interpreter.h"
#include "console/fake_console_host.h"
#include "core/game_random.h"
#include "files/scenario_rules.h"
#include "map/hex_map.h"
#include "objects/object_lifecycle.h"
#include "objects/object_type_table.h"
#include "platform/temp_dir.h"
#include "support/fake_links.h"
#include "support/world_neighbours.h"
#include "world/gamestate.h"

// The recording host whose map and game state are the real ones; it keeps
// the editor modes, the requests and the sound levels as a shell would.
struct WorldConsoleHost : FakeConsoleHost {
    bool HasMap() override { return GetHexMap() != nullptr; }
    bool HasGamestate() override { return GetGamestate() != nullptr; }
    int32_t CurrentTick() override { return GetGamestate() ? int32_t(GetGamestate()->tick) : 0; }

    ConsoleEditorModes editor;
    std::string placement;
    int32_t placementTribe = -1;
    int32_t ritual = -1, ritualValue = 0;
    bool sound = false;
    int32_t levels[162] = {};
    std::vector<int32_t> played;
    std::vector<std::string> syncs;
    bool display = false;

    ConsoleEditorModes EditorModes() override { return editor; }
    void SetEditorModes(const ConsoleEditorModes& modes) override { editor = modes; }
    void PaintHexItem(int32_t column, int32_t row) override
    {
        HexMap* map = GetHexMap();
        if (map && editor.brushOn && map->CanPlaceItem(editor.brushItem, column, row))
            map->SetItem(HexPos(column, row, 0), editor.brushItem, -1);
    }
    void RequestPlacement(const std::string& keyword, uint8_t tribe) override
    {
        placement = keyword;
        placementTribe = tribe;
    }
    void RequestRitual(int32_t number, int32_t value) override
    {
        ritual = number;
        ritualValue = value;
    }
    int redraws = 0;
    void RedrawWorldView() override { ++redraws; }
    void ScrollToHex(int32_t column, int32_t row) override
    {
        calls.push_back("scroll " + std::to_string(column) + " " + std::to_string(row));
    }
    bool HasSound() override { return sound; }
    int32_t SoundLevel(int32_t id) override { return levels[id]; }
    void SetSoundLevel(int32_t id, int32_t level) override { levels[id] = level < 0 ? 0 : level > 127 ? 127 : level; }
    void SyncSoundLevels(bool readFirst) override { syncs.push_back(readFirst ? "read+write" : "write"); }
    void PlaySound(int32_t id) override { played.push_back(id); }
    bool HasDisplay() override { return display; }
    void ClearTextureCache() override { calls.push_back("flush"); }
    void ForbidRituals() override { calls.push_back("norituals"); }
};

class ConsoleWorldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        types = InstallBuiltInTypes(folder);
        InstallGamestateMapHooks();
        GetScenarioRules().Reset();
        GetScenarioRules().victory = VictoryRule{};
        BuildGameRandomTable();
        ResetObjectIds();
        host.folder = folder.string();
        host.ready = true;
    }

    void TearDown() override
    {
        delete GetHexMap();
        SetObjectTypeTable(nullptr);
        types.reset();
        ResetObjectIds();
        GetScenarioRules().Reset();
        GetScenarioRules().victory = VictoryRule{};
    }

    // Makes a 128 x 128 map with its game state.
    HexMap& MakeMap()
    {
        HexMap* map = new HexMap();
        EXPECT_TRUE(map->Create(2));
        return *map;
    }

    // Runs one typed line and answers its result; host.printed is cleared first.
    bool Run(const std::string& line)
    {
        host.printed.clear();
        return ExecuteConsoleCommand(host, line, false);
    }

    // Everything printed after the log line, joined.
    std::string Output() const
    {
        std::string all;
        const auto replies = host.Replies();
        for (const std::string& r : replies) all += r;
        return all;
    }

    std::string ReadFile(const std::string& name) const
    {
        std::ifstream in(folder / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    FakeLinks links;
    TempDir tempDir;
    const std::filesystem::path folder = tempDir.Path();
    std::unique_ptr<ObjectTypeTable> types;
    WorldConsoleHost host;
};
