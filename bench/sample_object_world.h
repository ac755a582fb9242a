// The sample world of the object benchmarks: the default type table, a game
// state, a map (256 x 256 unless asked otherwise) and a number of objects of the given types scattered
// over it by a fixed generator, owned in turn by players 1 and 2. The same
// arguments give the same world in every run.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/map_hooks.h"
#include "objects/base_object.h"
#include "objects/object_lifecycle.h"
#include "objects/object_type_table.h"
#include "world/gamestate.h"

struct SampleObjectWorld {
    std::unique_ptr<ObjectTypeTable> types;
    std::unique_ptr<Gamestate> state;
    std::unique_ptr<HexMap> map;
    std::vector<BaseObject*> objects;

    // Makes `count` objects, the n-th attempt of type kinds[n % size] (the
    // very first `firstType` when it is 0 or more); `made(object, index)`
    // sees each one made; the map is 2^(sizeCode+5) hexes a side. False
    // when the world or the objects fall short.
    bool Build(int count, const std::vector<int>& kinds, int firstType = -1,
               const std::function<void(BaseObject*, size_t)>& made = {}, int sizeCode = 3)
    {
        SetHexMapHooks(HexMapHooks{});
        types = std::make_unique<ObjectTypeTable>();
        SetObjectTypeTable(types.get());
        state = std::make_unique<Gamestate>();
        SetGamestate(state.get());
        state->Create();
        map = std::make_unique<HexMap>();
        if (kinds.empty() || !map->Create(sizeCode)) return false;
        ResetObjectIds();
        const uint32_t spread = uint32_t(map->width - 4);
        uint32_t seed = 12345;
        for (int attempt = 0; int(objects.size()) < count && attempt < count * 4; ++attempt) {
            seed = seed * 1103515245u + 12345u;
            const int col = 2 + int((seed >> 8) % spread);
            const int row = 2 + int((seed >> 20) % spread);
            const int type = objects.empty() && firstType >= 0 ? firstType : kinds[size_t(attempt) % kinds.size()];
            BaseObject* o = state->CreateObject(type, 1 + attempt % 2, HexToWorld(HexPos(col, row, 0)), false);
            if (!o) continue;
            if (made) made(o, objects.size());
            objects.push_back(o);
        }
        return int(objects.size()) == count;
    }

    ~SampleObjectWorld()
    {
        state.reset();
        SetGamestate(nullptr);
        map.reset();
        SetObjectTypeTable(nullptr);
    }
};
