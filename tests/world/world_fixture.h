// A game state of its own for each test: created, made current, and torn
// down again, with an object-type table whose ritual records the tests set.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/byte_io.h"
#include "map/hex_map.h"
#include "map/map_hooks.h"
#include "objects/object_lifecycle.h"
#include "objects/object_type_table.h"
#include "world/gamestate.h"
#include "world/technology_table.h"
#include "world/tribe.h"
#include "world/world_tick.h"
#include "platform/temp_dir.h"
#include "support/definitions_folder.h"
#include "support/fake_links.h"

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        links.shell.now = [this] { return now; };
        types = std::make_unique<ObjectTypeTable>();
        // A test that leaves the network path below still keeps the file in
        // its own folder.
        KeepDefinitionsIn(*types, folder.Path());
        SetObjectTypeTable(types.get());
        // The network path of creation only resets the type table, so no
        // definitions file is read or written by a test.
        links.session.networkGameOpen = [] { return true; };
        gs = std::make_unique<Gamestate>();
        SetGamestate(gs.get());
        gs->Create();
    }

    void TearDown() override
    {
        gs.reset();
        SetGamestate(nullptr);
        SetObjectTypeTable(nullptr);
        types.reset();
    }

    Tribe& tribe(int slot) { return *gs->tribes[slot]; }
    TechnologyTable& tech() { return *gs->technology; }

    TempDir folder;
    FakeLinks links;
    uint32_t now = 1000;
    std::unique_ptr<ObjectTypeTable> types;
    std::unique_ptr<Gamestate> gs;
};

// A world with a small map of its own and no hooks into a shell, for tests
// that build random worlds of real objects.
class MapWorldTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        SetHexMapHooks(HexMapHooks{});
        GetWorldTickHooks() = WorldTickHooks{};
        ResetObjectIds();
        map = std::make_unique<HexMap>();
        ASSERT_TRUE(map->Create(2));
    }
    void TearDown() override
    {
        gs.reset();
        SetGamestate(nullptr);
        map.reset();
        ResetObjectIds();
        WorldTest::TearDown();
    }

    // A fresh game state, made current, holding the objects `saved` wrote.
    bool ReloadObjects(const std::vector<uint8_t>& saved)
    {
        gs.reset();
        SetGamestate(nullptr);
        gs = std::make_unique<Gamestate>();
        SetGamestate(gs.get());
        gs->Create();
        ByteReader in(saved);
        return gs->ReadObjects(in);
    }

    std::unique_ptr<HexMap> map;
};
