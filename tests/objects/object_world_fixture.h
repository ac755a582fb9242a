// A small world for the object life-cycle tests: a 128 x 128 map, a game
// state with its lists and tribes, the test type table, and probe objects
// that record calls the tests watch in place of carrying them out, so that
// a test sees one operation at a time (each recorded operation has tests of
// its own on the real classes).
#pragma once

#include <new>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base_object_test_types.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/map_hooks.h"
#include "map/terrain_type_table.h"
#include "objects/animate_object.h"
#include "objects/object_lifecycle.h"
#include "objects/object_type_id.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/tribe.h"
#include "support/fake_links.h"

namespace objworld {

// Types of the test world besides those of testtypes.
constexpr int kBuilding = 41;     // category 12, footprint 2, needs wood and stone
constexpr int kRockIdol = 42;     // category 17
constexpr int kTemple = 43;       // category 19
constexpr int kAltar = 44;        // category 20
constexpr int kTotem = 45;        // category 21, footprint 2, seats 6
constexpr int kRoad = ToUnderlying(ObjectTypeId::Road);
constexpr int kTrench = ToUnderlying(ObjectTypeId::Trench);
constexpr int kPlannedSite = ToUnderlying(ObjectTypeId::Signpost);
constexpr int kRemovedMarker = 122;
constexpr int kLightning = ToUnderlying(ObjectTypeId::Lightning);
constexpr int kEngine = 60;       // category 9
constexpr int kMediumSmoke = ToUnderlying(ObjectTypeId::MediumSmoke);

// A mobile object that records what it was asked to do (task changes,
// launches, deselection) instead of doing it, and stores the few values the
// tests read.
class Probe : public AnimateObject {
public:
    void SetItem(uint8_t kind) override { CarriedItem = kind; }
    void SetBurning(bool on) override { Burning = on ? 1 : 0; }
    using BaseObject::TakeDamage;
    void TakeDamage(int32_t amount, BaseObject*, int32_t, int32_t, int32_t) override
    {
        Damage += amount;
        if (Damage >= kMaxDamage) SetObjectFlag(kObjDeleted, true);
    }
    void ClearTask(bool, uint8_t, bool, bool) override { ++tasksCleared; }
    void Launch() override { ++launches; }
    void StartTask(uint8_t code) override { TaskCode = code; }
    void Deselect() override { ++deselects; }

    int tasksCleared = 0;
    int launches = 0;
    int deselects = 0;
};

// A stat-bearing object (buildings) with the same recorders.
class StaticProbe : public StaticObject {
public:
    void SetBurning(bool on) override { Burning = on ? 1 : 0; }
    void StartTask(uint8_t code) override { TaskCode = code; }
};

class ObjectWorldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetHexMapHooks(HexMapHooks{});
        ASSERT_TRUE(map.Create(2));
        // The game state is created without a type table, so no definitions
        // file is read or written.
        SetObjectTypeTable(nullptr);
        gs = std::make_unique<Gamestate>();
        SetGamestate(gs.get());
        gs->Create();
        types = std::make_unique<testtypes::TestTypes>();
        ShapeTypes(types->Table());
        ResetObjectIds();
    }

    void TearDown() override
    {
        gs.reset();
        SetGamestate(nullptr);
        types.reset();
        delete GetTerrainTypeTable();
        ResetObjectIds();
    }

    // An empty world again, as on another machine of the same game, for
    // tests that compare two machines' worlds: the map too is made anew.
    void RenewWorld()
    {
        TearDown();
        map.~HexMap();
        new (&map) HexMap();
        SetUp();
    }

    static void ShapeTypes(ObjectTypeTable& table)
    {
        auto shape = [&](int type, int category) -> ObjectType& {
            ObjectType& t = table.Type(type);
            t.TypeName[0] = 'T';
            t.Category = uint8_t(category);
            return t;
        };
        ObjectType& building = shape(kBuilding, 12);
        building.FootprintRadius = 2;
        building.WoodNeeded = 2;
        building.StoneNeeded = 3;
        building.MovementClass = 2;
        building.FoodProduced = 0;
        shape(kRockIdol, 17).MovementClass = 2;
        shape(kTemple, 19).MovementClass = 2;
        shape(kAltar, 20).MovementClass = 2;
        ObjectType& totem = shape(kTotem, 21);
        totem.FootprintRadius = 2;
        totem.Capacity = 6;
        totem.MovementClass = 2;
        shape(kRoad, 12).MovementClass = 2;
        shape(kTrench, 12).MovementClass = 2;
        // A signpost is a marker (category 25), as the game's is: never a
        // carver a builder would take its goods to.
        shape(kPlannedSite, 25).FootprintRadius = 0;
        shape(kRemovedMarker, 25);
        shape(kLightning, 24);
        shape(kEngine, 9);
        // Effects have no footprint and no height, as the real effect types.
        ObjectType& smoke = shape(kMediumSmoke, 24);
        smoke.FootprintRadius = 0;
        smoke.HeightStoreys = 0;
        ObjectType& campfire = table.Type(testtypes::kCampfire);
        campfire.FootprintRadius = 2;
        campfire.Capacity = 6;
        campfire.MovementClass = 2;
    }

    // A new object of class T, initialised at the centre of a hex; null when
    // Init refused it (the object is then deleted, as the factory does).
    template <class T = Probe>
    T* Make(int type, int owner, HexPos at, bool unchecked = false)
    {
        const WorldPos p = HexToWorld(at);
        T* o = new T;
        if (!o->Init(type, owner, p.x, p.y, p.z, unchecked, false)) {
            delete o;
            return nullptr;
        }
        return o;
    }

    // A finished building of class T: its wood and stone delivered and its
    // state computed; null when Init refused it.
    template <class T = StaticProbe>
    T* MakeBuilt(int type, int owner, HexPos at)
    {
        T* b = Make<T>(type, owner, at);
        if (!b) return nullptr;
        const ObjectType& t = types->Table().Type(type);
        b->DeliveredWood = t.WoodNeeded;
        b->DeliveredStone = t.StoneNeeded;
        b->GetState(true);
        return b;
    }

    bool InSector(BaseObject* o, int col, int row)
    {
        SectorList* list = map.GetSector(col >> 2, row >> 2);
        for (BaseObject* s = list ? list->first : nullptr; s; s = s->GetSectorNext())
            if (s == o) return true;
        return false;
    }

    bool InAnySector(BaseObject* o)
    {
        for (int sy = 0; sy < map.height / 4; ++sy)
            for (int sx = 0; sx < map.width / 4; ++sx)
                for (BaseObject* s = map.GetSector(sx, sy)->first; s; s = s->GetSectorNext())
                    if (s == o) return true;
        return false;
    }

    template <class List>
    static bool Holds(const List& list, BaseObject* o)
    {
        for (BaseObject* x = list.Next(nullptr); x; x = list.Next(x))
            if (x == o) return true;
        return false;
    }

    // Which player lists hold the object.
    std::vector<int> OwnersListing(BaseObject* o)
    {
        std::vector<int> slots;
        for (int i = 0; i < kPlayerSlots; ++i)
            if (Holds(*gs->playerLists[i], o)) slots.push_back(i);
        return slots;
    }

    HexCell& Cell(int col, int row) { return *map.GetCell(col, row); }

    // Open sea, 20 above the ground, on the hexes within `radius` of a hex:
    // the types that float (rafts) may only be put on water.
    void Flood(int col, int row, int radius = 0)
    {
        for (int i = 0; i < HexesWithinRadius(radius); ++i) {
            const HexPos h = HexMap::ComputeSpiralHex(col, row, 0, i);
            HexCell& c = Cell(h.col, h.row);
            c.SetLiquid(LiquidType::Sea);
            c.SetLiquidLevel(c.Height() + 20);
            c.SetEdgeLiquid(true);
        }
    }

    // Members in this order: the game state goes before the map, which its
    // teardown still reads.
    FakeLinks links;
    HexMap map;
    std::unique_ptr<Gamestate> gs;
    std::unique_ptr<testtypes::TestTypes> types;
};

}  // namespace objworld
