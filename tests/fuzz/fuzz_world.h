// The small world the simulation's fuzz targets read into: the built-in
// object types, a 128 x 128 map and a fresh game state, made once per
// process; each input gets a fresh game state (with the factory's objects
// when it asks for them) on the map as it was made, and nothing of one input
// reaches the next.
#pragma once

#include "core/byte_io.h"
#include "core/game_random.h"
#include "files/scenario_rules.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "objects/object_lifecycle.h"
#include "objects/object_type_table.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/session_link.h"
#include "world/timed_event.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

class FuzzWorld {
public:
    static FuzzWorld& Get()
    {
        static FuzzWorld world;
        return world;
    }

    // A fresh game state on the map; with `objects`, forty factory-made
    // objects of eight kinds for three tribes, as the tests' factory world.
    Gamestate& Fresh(bool objects)
    {
        state_.reset();
        SetGamestate(nullptr);
        ResetObjectIds();
        FreeGameRandomTable();
        // What lives beyond one game state goes back to how the first input
        // found it: the event ids, the map's cells, the scenario's rules.
        SetNextTimedEventId(1);
        std::memcpy(map_->GetCells(), cells_.data(), cells_.size());
        GetScenarioRules().Reset();
        GetScenarioRules().victory = VictoryRule{};
        state_ = std::make_unique<Gamestate>();
        SetGamestate(state_.get());
        // The built-in types were set up when the world was made; a new game
        // state of a network game would only set them up again.
        SetObjectTypeTable(nullptr);
        state_->Create();
        SetObjectTypeTable(types_.get());
        if (objects) AddFactoryObjects();
        return *state_;
    }

    void Tick(int ticks)
    {
        for (int t = 0; t < ticks; ++t) {
            state_->objectList->UpdateAll(t % 4 == 0);
            state_->tick += 1;
        }
    }

    HexMap& Map() { return *map_; }

private:
    // Making the objects explores the map around each of them, which costs
    // far more than the rest of an input: they are made once and saved, and
    // every input (the first too) loads them into its fresh game state, with
    // the map's cells as they were once they stood.
    void AddFactoryObjects()
    {
        if (factory_.empty()) {
            const int kinds[] = {0, 1, 3, 4, 15, 16, 40, 50};
            for (int i = 0; i < 40; ++i)
                state_->CreateObject(kinds[i % 8], 1 + i % 3, HexToWorld(HexPos(4 + (i * 7) % 50, 4 + (i * 11) % 50, 0)),
                                     false);
            ByteWriter objects;
            if (!state_->WriteObjects(objects)) std::abort();
            factory_ = objects.Take();
            const auto* cells = reinterpret_cast<const uint8_t*>(map_->GetCells());
            factoryCells_.assign(cells, cells + map_->GetCellsSize());
            Fresh(false);
        }
        ByteReader objects(factory_);
        if (!state_->ReadObjects(objects)) std::abort();
        std::memcpy(map_->GetCells(), factoryCells_.data(), factoryCells_.size());
    }

    // Creation of the game state takes the network path: no definitions
    // file is read or written.
    struct NetworkGame final : SessionLink {
        bool NetworkGameOpen() override { return true; }
        bool IsHost() override { return true; }
    };

    FuzzWorld()
    {
        SetSessionLink(&network_);
        types_ = std::make_unique<ObjectTypeTable>();
        SetObjectTypeTable(types_.get());
        map_ = std::make_unique<HexMap>();
        map_->Create(2);
        const auto* cells = reinterpret_cast<const uint8_t*>(map_->GetCells());
        cells_.assign(cells, cells + map_->GetCellsSize());
    }

    NetworkGame network_;
    std::unique_ptr<ObjectTypeTable> types_;
    std::unique_ptr<HexMap> map_;
    std::unique_ptr<Gamestate> state_;
    std::vector<uint8_t> cells_;
    std::vector<uint8_t> factory_, factoryCells_;
};
