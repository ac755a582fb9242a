// A game state of its own for each test: created, made current, and torn
// down again, with an object-type table whose ritual records the tests set.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "objects/object_type_table.h"
#include "world/gamestate.h"
#include "world/technology_table.h"
#include "world/tribe.h"
#include "support/fake_links.h"

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        links.shell.now = [this] { return now; };
        types = std::make_unique<ObjectTypeTable>();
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

    FakeLinks links;
    uint32_t now = 1000;
    std::unique_ptr<ObjectTypeTable> types;
    std::unique_ptr<Gamestate> gs;
};
