// Clearing the hex items under a newly placed shrine, in the way of its
// owner's religion.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>

#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "objects/base_object.h"
#include "objects/object_lifecycle.h"
#include "objects/object_type_id.h"
#include "world/object_factory.h"
#include "world/object_list.h"
#include "world/world_fixture.h"

namespace {

constexpr int kShrine = ToUnderlying(ObjectTypeId::EarthTotemPole);      // a totem pole
constexpr int kLyingItem = ToUnderlying(ObjectTypeId::LyingItem);
constexpr int kLightning = ToUnderlying(ObjectTypeId::Lightning);
constexpr int kCentreCol = 40, kCentreRow = 40;

// The fixture adds a map with known stones to the base world. The test also calls SetUp and
// TearDown by hand between cases, so each pair must leave nothing behind for the next.
class ItemClearingTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        map = std::make_unique<HexMap>();
        ASSERT_TRUE(map->Create(2));
        ResetObjectIds();
        GetObjectFactoryHooks() = ObjectFactoryHooks{};
        // Radius 1 plus the extra ring gives the cleared radius of 2 that the test expects.
        types->Type(kShrine).FootprintRadius = 1;
        // Stat-bearing, so the item objects keep their conditions.
        types->Type(kLyingItem).BaseStrength = 1;
        // Stones on the hexes within 3 of the centre: 2 rings are cleared,
        // the third is left alone.
        for (int i = 0; i < HexesWithinRadius(3); ++i) {
            // Spiral indices run outward from the centre: 0 is the centre, 1 to 6 the first ring,
            // 7 to 18 the second and 19 to 36 the third.
            const HexPos h = map->GetSpiralHex(kCentreCol, kCentreRow, 0, i);
            map->SetItem(HexPos(h.col, h.row, 0), 20, 0);
        }
    }
    void TearDown() override
    {
        // The game state goes before the map, so the map is still there while the state is being
        // destroyed.
        gs.reset();
        SetGamestate(nullptr);
        map.reset();
        ResetObjectIds();
        WorldTest::TearDown();
    }
    // The objects of a type, by the hex they stand on.
    std::map<std::pair<int, int>, BaseObject*> ObjectsOfType(int type) const
    {
        // Two objects of the type on one hex share a key and the later one in the list wins, so
        // count() gives 0 or 1.
        std::map<std::pair<int, int>, BaseObject*> found;
        for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o))
            if (o->Type == type) found[{o->HexPosition.col, o->HexPosition.row}] = o;
        return found;
    }
    std::unique_ptr<HexMap> map;
};

TEST_F(ItemClearingTest, EachReligionClearsTheItemsWithinTheFootprintAndOneRing)
{
    enum Way { Sinks, Burns, Struck, Removed };
    struct Case {
        int owner, religion;
        // The last case has no owner, so its religion of -1 is never applied.
        Way way;
    } const cases[] = {{1, 0, Sinks}, {2, 1, Burns}, {3, 2, Struck}, {-1, -1, Removed}};
    for (const Case& c : cases) {
        // The address comparison picks out the first case, whose world the framework has already
        // set up.
        if (&c != cases) { // a fresh world for each case
            TearDown();
            SetUp();
        }
        if (c.owner >= 0) tribe(c.owner).SetReligion(c.religion);
        // Only the shrine's type and position are passed; no shrine object is created here.
        map->ClearItemsUnderObject(kCentreCol, kCentreRow, kShrine, c.owner);

        const auto shown = ObjectsOfType(kLyingItem);
        const auto bolts = ObjectsOfType(kLightning);
        for (int i = 0; i < HexesWithinRadius(3); ++i) {
            const HexPos h = map->GetSpiralHex(kCentreCol, kCentreRow, 0, i);
            const HexCell& cell = *map->GetCell(h.col, h.row);
            // Indices below 19 lie within two rings, so index 18 must be cleared and index 19 left
            // alone.
            const bool inside = i < HexesWithinRadius(2);
            const auto at = std::make_pair(h.col, h.row);
            SCOPED_TRACE(testing::Message() << "way " << c.way << " hex " << i);
            if (!inside) {
                EXPECT_EQ(cell.Item(), 20);
                EXPECT_FALSE(cell.ItemEnding());
                EXPECT_EQ(shown.count(at) + bolts.count(at), 0u);
                continue;
            }
            switch (c.way) {
            case Sinks:
                EXPECT_EQ(cell.Item(), 20);
                EXPECT_TRUE(cell.ItemEnding());
                EXPECT_FALSE(cell.ItemObject());
                // This must be an ASSERT, because at() below would throw if the hex had no entry.
                ASSERT_EQ(shown.count(at), 1u);
                EXPECT_TRUE(shown.at(at)->HasCondition1());
                // The sinking item's object belongs to player 0, although the shrine's owner in
                // this case is 1.
                EXPECT_EQ(shown.at(at)->GetOwner(), 0);
                break;
            case Burns:
                EXPECT_EQ(cell.Item(), 20);
                EXPECT_TRUE(cell.ItemEnding());
                EXPECT_TRUE(cell.ItemObject());
                ASSERT_EQ(shown.count(at), 1u);
                EXPECT_TRUE(shown.at(at)->IsBurning());
                break;
            case Struck:
                EXPECT_EQ(cell.Item(), 0);
                EXPECT_EQ(bolts.count(at), 1u);
                break;
            case Removed:
                EXPECT_EQ(cell.Item(), 0);
                EXPECT_FALSE(cell.ItemEnding());
                break;
            }
        }
        if (c.way == Struck || c.way == Removed) {
            // This covers the whole object list, so a lying item outside the checked hexes would
            // fail too.
            EXPECT_TRUE(shown.empty());
        }
    }
}

} // namespace
