/*
 * Tests how a hex map keeps objects in lists, one for each sector of 4 x 4 hexes, and how those
 * lists are walked, also while they change. An object carries its own next link, so a test gives
 * it a position and an id, links it to the map and reads it back through the step-by-step search
 * or the callback walks. The results are held against an independent answer: a scan over all the
 * objects, the raw links, or a second map driven by the same random draws. Where a test moves an
 * object to another sector, it unlinks it first, changes the position and then links it again.
 */
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/map_hooks.h"
#include "map/sector_list.h"
#include "map/sector_walk.h"
#include "map/terrain_type_table.h"

#include "objects/base_object.h"
#include "objects/object_type.h"
#include "objects/object_type_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

// An object with a sector link and an owner, as the stat-bearing classes have.
class ListedObject : public BaseObject {
public:
    // The defaults of owner 0 and type 0 are enough for the map to list the object while it stands
    // inside the map; an owner of -1 keeps it out.
    ListedObject(int col, int row, int8_t owner = 0, uint8_t type = 0) : owner_(owner)
    {
        HexPosition = HexPos(col, row, 30);
        Type = type;
    }
    // There is one link per object, so an object can be in one sector list at a time.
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
        // The hooks are global, so they go back to their defaults before the map is made;
        // otherwise those set by an earlier test would still apply.
        SetHexMapHooks(HexMapHooks{});
        ASSERT_TRUE(map.Create(2)); // 128 x 128: 32 x 32 sectors
    }
    // This runs while the map member still exists, since gtest destroys the fixture after
    // TearDown.
    void TearDown() override { delete GetTerrainTypeTable(); }

    // Collects a whole sector by handing each answer back as the previous object until null comes.
    // The sector is that of (col, row) shifted by dx and dy in sectors, not in hexes. The lists
    // must not change during the walk.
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
    // Hex (7, 9) lies in sector (7 / 4, 9 / 4) = (1, 2), so the walk from the object's own hex
    // needs no offset.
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
    // a, b and d share sector (2, 2), as their columns and rows all lie in 8 to 11; c is in sector
    // (10, 10).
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
    // The object still has a position inside this sector, so the removal has to go by membership
    // of the list and not by the hex.
    map.UnlinkObject(&b); // not listed any more: nothing changes
    EXPECT_EQ(Walk(8, 8, 0, 0), std::vector<BaseObject*>{&a});
}

TEST_F(SectorTest, UnlistedObjectsAreNeverFound)
{
    // The global pointer does not own the table. It is cleared at the end of the test, before this
    // local owner destroys the table.
    auto types = std::make_unique<ObjectTypeTable>();
    SetObjectTypeTable(types.get());
    types->Types[150].Category = 24;
    types->Types[60].Category = 8;

    // The first three differ from the listed structure in one thing each: ownerless in its owner,
    // effect in its type, whose category is 24, and outside in its column.
    ListedObject ownerless(20, 20, -1, 60);
    ListedObject effect(20, 20, 2, 150);
    ListedObject outside(-3, 20, 1, 60);
    ListedObject structure(20, 20, 1, 60);
    BaseObject plain; // the base class has no sector link
    plain.HexPosition = HexPos(20, 20, 0);
    for (BaseObject* o : std::initializer_list<BaseObject*>{&ownerless, &effect, &outside, &structure, &plain, nullptr})
        map.LinkObject(o);
    EXPECT_EQ(Walk(20, 20, 0, 0), std::vector<BaseObject*>{&structure});
    // Integer division rounds toward zero, so column -3 would give sector column 0 if the position
    // were not checked first. The sectors at columns 0 and 1 must therefore be empty too; column
    // -1 is outside the map.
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
            // The extra sector covers a centre on the edge of its own sector. A window of n
            // sectors goes at least 4n hexes past the centre on each side: radius 4 gives 2
            // sectors and 8 hexes, radius 9 gives 3 sectors and 12 hexes. With radius / 4 alone,
            // radius 3 would search just the centre's sector.
            const int reach = radius / 4 + 1;
            for (int dx = -reach; dx <= reach; ++dx)
                for (int dy = -reach; dy <= reach; ++dy)
                    for (BaseObject* o = map.NextObjectInSector(nullptr, centre.col, centre.row, dx, dy); o;
                         o = map.NextObjectInSector(o, centre.col, centre.row, dx, dy))
                        if (HexDistance(centre.col, centre.row, o->HexPosition.col, o->HexPosition.row) <= radius) ++found;
            // The same distance test over all the objects, with no sectors involved. An object
            // missed by the window, or visited twice, makes the counts differ.
            size_t expect = 0;
            for (auto& o : objects)
                if (HexDistance(centre.col, centre.row, o->HexPosition.col, o->HexPosition.row) <= radius) ++expect;
            EXPECT_EQ(found, expect) << "radius " << radius << " at " << centre.col << "," << centre.row;
        }
    }
    for (auto& o : objects) map.UnlinkObject(o.get());
    // Checks all 1024 lists, so an object left behind in a wrong sector would show up here.
    for (int sy = 0; sy < 32; ++sy)
        for (int sx = 0; sx < 32; ++sx) ASSERT_EQ(map.GetSector(sx, sy)->first, nullptr);
}

// A walk of the sectors around a hex within a reach finds every object
// within that reach, from every hex of a square, its edges and corners as
// well as its middle, and from the squares on every side.
TEST_F(SectorTest, AWalkWithinAReachFindsEveryObjectFromEveryHexOfItsSquare)
{
    std::vector<std::unique_ptr<ListedObject>> objects;
    // One object on each hex from 40 to 87 both ways. The farthest hexes asked for are 59 - 9 = 50
    // and 64 + 9 = 73, so the filled square covers every reach from every starting hex.
    for (int c = 40; c < 88; ++c)
        for (int r = 40; r < 88; ++r) objects.push_back(std::make_unique<ListedObject>(c, r));
    for (auto& o : objects) map.LinkObject(o.get());
    // Columns and rows 60 to 63 are one sector; 59 is the last line of the sector before it and 64
    // the first of the one after.
    for (int col = 59; col <= 64; ++col)
        for (int row = 59; row <= 64; ++row)
            for (int reach = 0; reach <= 9; ++reach) {
                size_t found = 0;
                ForEachInSectorsAround(map, col, row, reach / 4 + 1, reach, [&](BaseObject* o) {
                    // The visit filters by distance itself, so objects handed over from beyond the
                    // reach do no harm here, while a missed or repeated one changes the count.
                    found += HexDistance(col, row, o->HexPosition.col, o->HexPosition.row) <= reach ? 1 : 0;
                });
                size_t expect = 0;
                for (auto& o : objects)
                    expect += HexDistance(col, row, o->HexPosition.col, o->HexPosition.row) <= reach ? 1 : 0;
                ASSERT_EQ(found, expect) << "reach " << reach << " from " << col << "," << row;
            }
    for (auto& o : objects) map.UnlinkObject(o.get());
}

TEST(SectorListTest, RemoveRefusesObjectsNotInTheList)
{
    ListedObject a(1, 1), b(1, 1), c(1, 1);
    SectorList list;
    EXPECT_FALSE(list.PushFront(nullptr));
    EXPECT_FALSE(list.Remove(&a)); // empty
    list.PushFront(&a);
    list.PushFront(&b);
    // c stands on the same hex as the listed two but was not put in, so the position alone does
    // not make it a member.
    EXPECT_FALSE(list.Remove(&c));
    EXPECT_FALSE(list.Remove(nullptr));
    EXPECT_EQ(list.Next(nullptr), &b);
    EXPECT_EQ(list.Next(&b), &a);
    // a was pushed first and is therefore last; taking it out has to end the list at b.
    EXPECT_TRUE(list.Remove(&a)); // from the middle/end
    EXPECT_EQ(b.GetSectorNext(), nullptr);
    list.PushFront(&c);
    // The list is c, b at this point. Clearing also resets the objects' own links, so that c no
    // longer points to b.
    list.Clear();
    EXPECT_EQ(list.first, nullptr);
    EXPECT_EQ(c.GetSectorNext(), nullptr);
}

// The objects the links reach from the first, in link order.
std::vector<BaseObject*> Linked(const SectorList& list)
{
    // Reads the links alone, which makes it a check on the array that the list keeps beside them.
    std::vector<BaseObject*> out;
    for (BaseObject* o = list.first; o; o = o->GetSectorNext()) out.push_back(o);
    return out;
}

TEST(SectorListTest, ArrayHoldsTheLinkedObjectsThroughEveryChange)
{
    for (const uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        std::vector<std::unique_ptr<ListedObject>> objects;
        for (int i = 0; i < 24; ++i) {
            objects.push_back(std::make_unique<ListedObject>(1, 1));
            // 24 objects share 16 possible ids, so at least two are equal for any seed.
            objects.back()->Id = int32_t(rng() % 16); // equal ids too
        }
        SectorList list;
        int refused = 0;
        for (int step = 0; step < 400; ++step) {
            ListedObject* o = objects[rng() % objects.size()].get();
            const bool listed = std::find(list.Objects().begin(), list.Objects().end(), o) != list.Objects().end();
            const uint32_t before = list.Changes();
            bool changes = false;
            switch (rng() % 6) {
            case 0:
                // PushFront takes no account of ids, so the later inserts also meet lists that are
                // not in id order. A step that draws an object already listed does nothing.
                if (!listed) { ASSERT_TRUE(list.PushFront(o)); }
                changes = !listed;
                break;
            case 1:
            case 2:
                if (!listed) { ASSERT_TRUE(list.Insert(o)); }
                changes = !listed;
                break;
            case 3:
            case 4:
                // Removal is tried for unlisted objects as well: it must answer false and leave
                // both the array and the change count as they were.
                ASSERT_EQ(list.Remove(o), listed);
                refused += int(!listed);
                changes = listed;
                break;
            default:
                // About one in eight of these draws clears the list, and not when it is empty, so
                // that a clear in this test is a real change.
                changes = rng() % 8 == 0 && !list.Objects().empty();
                if (changes) list.Clear();
                break;
            }
            ASSERT_EQ(list.Objects(), Linked(list)) << "step " << step;
            // Every change is counted, so that a walk over the array sees it.
            ASSERT_EQ(list.Changes() != before, changes) << "step " << step;
        }
        EXPECT_GT(refused, 0);
        list.Clear();
        EXPECT_TRUE(list.Objects().empty());
    }
}

// ForEachInSector visits what the loop over NextObjectInSector visits, in
// the same order, also when the visits move objects between sectors and
// within one, take them off the map and bring new ones in. Two maps with
// the same objects are walked, one each way, with the same visits.
TEST(SectorWalkTest, VisitsWhatTheLinkWalkVisitsWhateverTheVisitsDo)
{
    struct World {
        HexMap map;
        // Held by pointer because a visit can add objects while the lists refer to the others: the
        // vector may move its storage, but the objects keep their addresses.
        std::vector<std::unique_ptr<ListedObject>> objects;
    };
    // A draw from 0 to 7 picks the action. 1 to 4 are the four changes; 0 and 5 to 7 do nothing,
    // so about half the visits leave the map alone.
    enum Change { kNone, kMoveAway, kMoveWithin, kUnlinkNext, kLinkNew, kChangeCount };
    SetHexMapHooks(HexMapHooks{});
    for (const uint32_t seed : {11u, 12u, 13u, 14u, 15u, 16u}) {
        SCOPED_TRACE(seed);
        World worlds[2];
        for (World& w : worlds) {
            ASSERT_TRUE(w.map.Create(2));
            std::mt19937 place(seed);
            for (int i = 0; i < 160; ++i) {
                // 160 objects on 24 x 24 hexes fill 6 x 6 sectors, four or five to a sector on
                // average, enough for a walk to have a next object to disturb.
                const int col = int(place() % 24), row = int(place() % 24);
                w.objects.push_back(std::make_unique<ListedObject>(col, row));
                w.objects.back()->Id = 1 + int32_t(place() % 500);
                w.map.LinkObject(w.objects.back().get());
            }
        }
        std::vector<int32_t> visited[2];
        int changed[2] = {0, 0};
        for (int side = 0; side < 2; ++side) {
            World& w = worlds[side];
            // Both sides start from the same seed and draw once or more per visit, so one visit
            // out of order shifts the later draws and shows in the results.
            std::mt19937 rng(seed * 7);
            // What a visit does: read only, or change the sector lists.
            const auto visit = [&](BaseObject* o) {
                visited[side].push_back(o->Id);
                // Seeds 12 and 15 change nothing. The limit of 2000 visits stops new objects being
                // added, so that a walk cannot feed itself without end.
                if (visited[side].size() > 2000 || seed % 3 == 0) return; // some walks only read
                const HexPos at = o->HexPosition;
                switch (rng() % (kChangeCount + 3)) {
                case kMoveAway: {
                    w.map.UnlinkObject(o);
                    // One move in four goes to column -5, off the map, where linking leaves the
                    // object unlisted. In either case the walk goes on from an object that may no
                    // longer be in its sector, which restarts it at the first one.
                    o->HexPosition = rng() % 4 == 0 ? HexPos(-5, 3, 30) : HexPos{int(rng() % 24), int(rng() % 24), 30};
                    w.map.LinkObject(o);
                    ++changed[side];
                    break;
                }
                case kMoveWithin:
                    // Clearing the two low bits gives the first line of the sector: 13 becomes 12,
                    // and adding 0 to 3 stays within 12 to 15. The sector is the same, so no
                    // relinking is needed.
                    o->HexPosition = HexPos{(at.col & ~3) + int(rng() % 4), (at.row & ~3) + int(rng() % 4), 30};
                    break;
                case kUnlinkNext:
                    if (BaseObject* next = o->GetSectorNext()) {
                        w.map.UnlinkObject(next);
                        next->HexPosition = HexPos(100, 100, 30);
                        ++changed[side];
                    }
                    break;
                case kLinkNew:
                    w.objects.push_back(std::make_unique<ListedObject>(at.col, at.row));
                    // The new id decides whether the object lands before or after the current one,
                    // and so whether the running walk still comes to it.
                    w.objects.back()->Id = 1 + int32_t(rng() % 500);
                    w.map.LinkObject(w.objects.back().get());
                    ++changed[side];
                    break;
                default:
                    break;
                }
            };
            // Drawn apart from the visits' numbers, so both sides walk the same sectors even if
            // their visits differ. Centres run from -2 to 25, so some lie outside the map.
            std::mt19937 centres(seed + 100);
            for (int walk = 0; walk < 40; ++walk) {
                const int col = int(centres() % 28) - 2, row = int(centres() % 28) - 2;
                const int dx = int(centres() % 3) - 1, dy = int(centres() % 3) - 1;
                if (side == 0) {
                    for (BaseObject* o = w.map.NextObjectInSector(nullptr, col, row, dx, dy); o;
                         o = w.map.NextObjectInSector(o, col, row, dx, dy))
                        visit(o);
                } else {
                    ForEachInSector(w.map, col, row, dx, dy, visit);
                }
            }
        }
        ASSERT_FALSE(visited[0].empty());
        EXPECT_EQ(visited[1], visited[0]);
        EXPECT_EQ(changed[1], changed[0]);
        if (seed % 3 != 0) { EXPECT_GT(changed[0], 0); }
        for (int sy = 0; sy < 32; ++sy)
            for (int sx = 0; sx < 32; ++sx) {
                // The two maps hold different objects, so the ids are compared and not the
                // pointers.
                std::vector<int32_t> ids[2];
                for (int side = 0; side < 2; ++side)
                    for (BaseObject* o : worlds[side].map.GetSector(sx, sy)->Objects()) ids[side].push_back(o->Id);
                ASSERT_EQ(ids[1], ids[0]) << "sector " << sx << "," << sy;
                ASSERT_EQ(worlds[1].map.GetSector(sx, sy)->Objects(), Linked(*worlds[1].map.GetSector(sx, sy)));
            }
        // The objects are declared after the map and so destroyed before it; unlinking them first
        // leaves no list pointing at a destroyed object.
        for (World& w : worlds)
            for (auto& o : w.objects) w.map.UnlinkObject(o.get());
    }
    delete GetTerrainTypeTable();
}

} // namespace
