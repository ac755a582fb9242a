// A fixture's fresh game state on a 128 map with the built-in object types,
// as the factory world of the object tests: made in SetUp, taken down in
// TearDown (a test may call both to start again). A derived SetUp sets any
// further links first, then calls this one.
#pragma once

#include "core/game_random.h"
#include "map/hex_map.h"
#include "objects/object_lifecycle.h"
#include "objects/object_type_table.h"
#include "platform/temp_dir.h"
#include "support/definitions_folder.h"
#include "support/fake_links.h"
#include "world/gamestate.h"
#include "world/world_tick.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

class FreshWorldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        links.shell.now = [this] { return clock += 3; };
        GetWorldTickHooks() = WorldTickHooks{};
        types = std::make_unique<ObjectTypeTable>();
        KeepDefinitionsIn(*types, folder.Path());
        SetObjectTypeTable(types.get());
        FreeGameRandomTable();
        gs = std::make_unique<Gamestate>();
        SetGamestate(gs.get());
        gs->Create();
        map = std::make_unique<HexMap>();
        ASSERT_TRUE(map->Create(2));
        ResetObjectIds();
    }
    void TearDown() override
    {
        gs.reset();
        SetGamestate(nullptr);
        map.reset();
        SetObjectTypeTable(nullptr);
        types.reset();
        ResetObjectIds();
    }

    TempDir folder;
    FakeLinks links;
    uint32_t clock = 5000;
    std::unique_ptr<ObjectTypeTable> types;
    std::unique_ptr<Gamestate> gs;
    std::unique_ptr<HexMap> map;
};
