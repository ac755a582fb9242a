// The small world the simulation's fuzz targets read into: the built-in
// object types, a 128 x 128 map and a fresh game state, made once per
// process; each input gets a fresh game state (with the factory's objects
// when it asks for them) on the map as it was made, and nothing of one input
// reaches the next.
#pragma once

#include "fuzz_harness.h"
#include "fuzz_links.h"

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
#include "world/shell_link.h"
#include "world/timed_event.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>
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
        // found it: the event ids, the clock, the map, the scenario's rules.
        SetNextTimedEventId(1);
        clock_.now = 0;
        made_.RestoreTo(*map_);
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

    // What an input left: the map's cells, the game state and its objects
    // as a save writes them, and the counters that outlive a game state.
    std::vector<uint8_t> StateBytes()
    {
        ByteWriter out;
        MapSnapshot now;
        now.Take(*map_);
        out.Bytes(now.block, sizeof now.block);
        out.Bytes(now.cells.data(), now.cells.size());
        out.Bytes(now.items.data(), now.items.size() * sizeof(uint32_t));
        out.Bytes(now.debugValues, sizeof now.debugValues);
        if (state_) {
            out.U8(state_->Write(out));
            out.U8(state_->WriteObjects(out));
        }
        out.U32(GameRandomPosition());
        out.U32(GetNextTimedEventId());
        out.I32(PeekNextObjectId());
        return out.Take();
    }

private:
    // What of a map its hexes' life changes: the saved block (the hex
    // update's cursor, the wind, the resource rings), the cells, the item
    // marks and the console's debug values.
    struct MapSnapshot {
        static_assert(std::is_trivially_copyable_v<HexMapBlock>);
        uint8_t block[sizeof(HexMapBlock)];
        std::vector<uint8_t> cells;
        std::vector<uint32_t> items;
        int32_t debugValues[sizeof(HexMap::reserved10856) / sizeof(int32_t)];

        void Take(HexMap& map)
        {
            std::memcpy(block, static_cast<HexMapBlock*>(&map), sizeof block);
            const auto* c = reinterpret_cast<const uint8_t*>(map.GetCells());
            cells.assign(c, c + map.GetCellsSize());
            items.assign(map.itemBitmap.get(), map.itemBitmap.get() + ItemWords(map));
            std::memcpy(debugValues, map.reserved10856, sizeof debugValues);
        }
        void RestoreTo(HexMap& map) const
        {
            std::memcpy(static_cast<HexMapBlock*>(&map), block, sizeof block);
            std::memcpy(map.GetCells(), cells.data(), cells.size());
            // The cells' explored marks came back behind the map's counts.
            map.RecountExploredBlocks();
            std::copy(items.begin(), items.end(), map.itemBitmap.get());
            std::memcpy(map.reserved10856, debugValues, sizeof debugValues);
        }
        static size_t ItemWords(const HexMap& map)
        {
            return size_t(map.height) * size_t(map.itemBitmapWordsPerRow);
        }
    };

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
            factoryMap_.Take(*map_);
            Fresh(false);
        }
        ByteReader objects(factory_);
        if (!state_->ReadObjects(objects)) std::abort();
        factoryMap_.RestoreTo(*map_);
    }

    // Creation of the game state takes the network path: no definitions
    // file is read or written.
    using NetworkGame = fuzz_links::NetworkGame;
    using CountingClock = fuzz_links::CountingClock;

    FuzzWorld()
    {
        SetSessionLink(&network_);
        SetShellLink(&clock_);
        g_fuzzInputState = [] { return Get().StateBytes(); };
        types_ = std::make_unique<ObjectTypeTable>();
        SetObjectTypeTable(types_.get());
        map_ = std::make_unique<HexMap>();
        map_->Create(2);
        made_.Take(*map_);
    }

    NetworkGame network_;
    CountingClock clock_;
    std::unique_ptr<ObjectTypeTable> types_;
    std::unique_ptr<HexMap> map_;
    std::unique_ptr<Gamestate> state_;
    MapSnapshot made_, factoryMap_;
    std::vector<uint8_t> factory_;
};
