// A small world for the route-search tests: a 128 x 128 grass map, a type
// table, mobile units the tests place, and an object look-up over them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/map_hooks.h"
#include "map/movement_cost.h"
#include "map/terrain_type_table.h"
#include "objects/animate_object.h"
#include "objects/object_type_table.h"
#include "world/path_finder.h"
#include "world/path_finder_unit.h"

// A unit that remembers the path results it is handed.
class PathTestUnit : public AnimateObject {
public:
    bool ApplyPathResult(const uint8_t* command) override
    {
        taken.emplace_back(command, command + 60);
        SetWaitingForRoute(false);
        SetRouteRequestPending(false);
        return true;
    }
    std::vector<std::vector<uint8_t>> taken;
};

inline std::map<int32_t, BaseObject*>& PathTestObjects()
{
    static std::map<int32_t, BaseObject*> objects;
    return objects;
}

class PathWorldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetHexMapHooks(HexMapHooks{});
        types = std::make_unique<ObjectTypeTable>();
        SetObjectTypeTable(types.get());
        map = std::make_unique<HexMap>();
        ASSERT_TRUE(map->Create(2));
        PathTestObjects().clear();
        SetPathObjectLookup([](int32_t id) -> BaseObject* {
            auto it = PathTestObjects().find(id);
            return it == PathTestObjects().end() ? nullptr : it->second;
        });
    }
    void TearDown() override
    {
        SetPathObjectLookup(nullptr);
        PathTestObjects().clear();
        units.clear();
        map.reset();
        delete GetTerrainTypeTable();
        SetObjectTypeTable(nullptr);
        types.reset();
    }

    // A tribe member (type 0, class 7) at ground level heading for `to`.
    PathTestUnit& AddUnit(int32_t id, HexCoord at, HexCoord to, int8_t owner = 1)
    {
        auto unit = std::make_unique<PathTestUnit>();
        unit->Id = id;
        unit->Type = 0;
        unit->Owner = owner;
        unit->HexPosition = HexPos(at.col, at.row, map->GetCell(at.col, at.row)->Height());
        unit->Destination = HexPos(to.col, to.row, 30);
        PathTestUnit& ref = *unit;
        PathTestObjects()[id] = unit.get();
        units.push_back(std::move(unit));
        return ref;
    }
    void RemoveUnit(int32_t id) { PathTestObjects().erase(id); }

    // Closes a hex to walkers.
    void Block(int32_t col, int32_t row) { map->GetCell(col, row)->SetMoveLimit(7); }

    // Follows a packed route from `from`; the hex it ends on. Fails the test
    // when a step enters an impassable hex.
    HexCoord Walk(HexCoord from, const PackedPath& path)
    {
        HexCoord at = from;
        for (int run = 0; run < kMaxPathRuns && path.RunCount(run) != 0; ++run) {
            for (int i = 0; i < path.RunCount(run); ++i) {
                at = NeighbourOf(at.col, at.row, path.RunDirection(run));
                EXPECT_NE(GetMoveCost(*map, HexPos(at.col, at.row), 7, 0, HexPos::None(), true, false, 0, false,
                                      false, false),
                          IMPASSABLE)
                    << at.col << "," << at.row;
            }
        }
        return at;
    }

    static PackedPath UnitPath(AnimateObject& unit)
    {
        PackedPath p;
        std::memcpy(p.records.data(), unit.RouteRecord, sizeof unit.RouteRecord);
        return p;
    }

    bool AnySearchMark() const
    {
        for (int32_t r = 0; r < map->height; ++r)
            for (int32_t c = 0; c < map->width; ++c) {
                const HexCell* cell = map->GetCell(c, r);
                if (cell->SearchMarkGame() || cell->SearchMarkWorker()) return true;
            }
        return false;
    }

    std::unique_ptr<ObjectTypeTable> types;
    std::unique_ptr<HexMap> map;
    std::vector<std::unique_ptr<PathTestUnit>> units;
};
