#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/map_hooks.h"
#include "map/sector_list.h"
#include "map/terrain_type_table.h"

#include "objects/base_object.h"
#include "objects/object_type.h"
#include "objects/object_type_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// An object with a sector link and an owner, as the stat-bearing classes have.
class ListedObject : public BaseObject {
public:
    ListedObject(int col, int row, int8_t owner = 0, uint8_t type = 0) : owner_(owner)
    {
        HexPosition = HexPos(col, row, 30);
        Type = type;
    }
    BaseObject* GetSectorNext() override { return next_; }
    void SetSectorNext(BaseObject* obj) override { next_ = obj; }
    int8_t GetOwner() override { return owner_; }

private:
    BaseObject* next_ = nullptr;
    int8_t owner_;
};

class SectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetHexMapHooks(HexMapHooks{});
        ASSERT_TRUE(map.Create(2)); // 128 x 128: 32 x 32 sectors
    }
    void TearDown() override { delete GetTerrainTypeTable(); }

    std::vector<BaseObject*> Walk(int col, int row, int dx, int dy)
    {
        std::vector<BaseObject*> found;
        for (BaseObject* o = map.NextObjectInSector(nullptr, col, row, dx, dy); o;
             o = map.NextObjectInSector(o, col, row, dx, dy))
            found.push_back(o);
        return found;
    }

    HexMap map;
};

TEST_F(SectorTest, ObjectsAreFoundInTheSectorOfTheirHex)
{
    ListedObject a(7, 9);
    map.LinkObject(&a);
    EXPECT_EQ(Walk(7, 9, 0, 0), std::vector<BaseObject*>{&a});
    EXPECT_TRUE(Walk(7, 9, 1, 0).empty());
    EXPECT_EQ(Walk(3, 5, 1, 1), std::vector<BaseObject*>{&a}); // sector (0,1) + (1,1) = (1,2)
    EXPECT_EQ(map.GetSector(1, 2)->first, &a);

    // Offsets reaching outside the map answer null without touching a list.
    EXPECT_EQ(map.NextObjectInSector(nullptr, 0, 0, -1, 0), nullptr);
    EXPECT_EQ(map.NextObjectInSector(nullptr, 0, 0, 0, -1), nullptr);
    EXPECT_EQ(map.NextObjectInSector(nullptr, 127, 0, 1, 0), nullptr); // sector column 32 = width / 4
    EXPECT_EQ(map.NextObjectInSector(nullptr, 0, 127, 0, 1), nullptr);

    map.UnlinkObject(&a);
    EXPECT_TRUE(Walk(7, 9, 0, 0).empty());
}

TEST_F(SectorTest, HighestIdFirstAndRestartFromAnotherSector)
{
    ListedObject a(8, 8), b(9, 10), c(40, 40), d(10, 9);
    a.Id = 1;
    b.Id = 3;
    c.Id = 4;
    d.Id = 2;
    map.LinkObject(&a);
    map.LinkObject(&b);
    map.LinkObject(&c);
    EXPECT_EQ(Walk(8, 8, 0, 0), (std::vector<BaseObject*>{&b, &a}));
    // An object that comes into the sector later goes to its place by id,
    // so the order does not depend on the order of arrival.
    map.LinkObject(&d);
    EXPECT_EQ(Walk(8, 8, 0, 0), (std::vector<BaseObject*>{&b, &d, &a}));
    map.UnlinkObject(&d);
    // A previous object from another sector restarts at the first object.
    EXPECT_EQ(map.NextObjectInSector(&c, 8, 8, 0, 0), &b);
    EXPECT_EQ(map.NextObjectInSector(&b, 8, 8, 0, 0), &a);

    map.UnlinkObject(&b);
    EXPECT_EQ(Walk(8, 8, 0, 0), std::vector<BaseObject*>{&a});
    map.UnlinkObject(&b); // not listed any more: nothing changes
    EXPECT_EQ(Walk(8, 8, 0, 0), std::vector<BaseObject*>{&a});
}

TEST_F(SectorTest, UnlistedObjectsAreNeverFound)
{
    auto types = std::make_unique<ObjectTypeTable>();
    SetObjectTypeTable(types.get());
    types->Types[150].Category = 24;
    types->Types[60].Category = 8;

    ListedObject ownerless(20, 20, -1, 60);
    ListedObject effect(20, 20, 2, 150);
    ListedObject outside(-3, 20, 1, 60);
    ListedObject structure(20, 20, 1, 60);
    BaseObject plain; // the base class has no sector link
    plain.HexPosition = HexPos(20, 20, 0);
    for (BaseObject* o : std::initializer_list<BaseObject*>{&ownerless, &effect, &outside, &structure, &plain, nullptr})
        map.LinkObject(o);
    EXPECT_EQ(Walk(20, 20, 0, 0), std::vector<BaseObject*>{&structure});
    for (int dx = -1; dx <= 1; ++dx) EXPECT_EQ(map.NextObjectInSector(nullptr, 0, 20, dx, 0), nullptr);
    SetObjectTypeTable(nullptr);
}

TEST_F(SectorTest, SectorWalkAroundARadius)
{
    // Objects scattered over the map: the idiom's sector window finds every
    // object within the radius, and the hex-distance filter keeps exactly them.
    std::vector<std::unique_ptr<ListedObject>> objects;
    for (int c = 0; c < 128; c += 5)
        for (int r = 1; r < 128; r += 7) objects.push_back(std::make_unique<ListedObject>(c, r));
    for (auto& o : objects) map.LinkObject(o.get());

    for (const int radius : {0, 3, 4, 9}) {
        for (const HexCoord centre : {HexCoord{60, 60}, HexCoord{2, 3}, HexCoord{125, 126}}) {
            size_t found = 0;
            const int reach = radius / 4 + 1;
            for (int dx = -reach; dx <= reach; ++dx)
                for (int dy = -reach; dy <= reach; ++dy)
                    for (BaseObject* o = map.NextObjectInSector(nullptr, centre.col, centre.row, dx, dy); o;
                         o = map.NextObjectInSector(o, centre.col, centre.row, dx, dy))
                        if (HexDistance(centre.col, centre.row, o->HexPosition.col, o->HexPosition.row) <= radius) ++found;
            size_t expect = 0;
            for (auto& o : objects)
                if (HexDistance(centre.col, centre.row, o->HexPosition.col, o->HexPosition.row) <= radius) ++expect;
            EXPECT_EQ(found, expect) << "radius " << radius << " at " << centre.col << "," << centre.row;
        }
    }
    for (auto& o : objects) map.UnlinkObject(o.get());
    for (int sy = 0; sy < 32; ++sy)
        for (int sx = 0; sx < 32; ++sx) ASSERT_EQ(map.GetSector(sx, sy)->first, nullptr);
}

TEST(SectorListTest, RemoveRefusesObjectsNotInTheList)
{
    ListedObject a(1, 1), b(1, 1), c(1, 1);
    SectorList list;
    EXPECT_FALSE(list.PushFront(nullptr));
    EXPECT_FALSE(list.Remove(&a)); // empty
    list.PushFront(&a);
    list.PushFront(&b);
    EXPECT_FALSE(list.Remove(&c));
    EXPECT_FALSE(list.Remove(nullptr));
    EXPECT_EQ(list.Next(nullptr), &b);
    EXPECT_EQ(list.Next(&b), &a);
    EXPECT_TRUE(list.Remove(&a)); // from the middle/end
    EXPECT_EQ(b.GetSectorNext(), nullptr);
    list.PushFront(&c);
    list.Clear();
    EXPECT_EQ(list.first, nullptr);
    EXPECT_EQ(c.GetSectorNext(), nullptr);
}

} // namespace
