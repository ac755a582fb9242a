// Placement ratings of object types on the map: borders, level, uneven and
// rough ground, the rim, fields, burnable items and wall pieces, signposts,
// units and buildings in the way, and the types accepted anywhere.
#include "map/hex_geometry.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "map/map_hooks.h"
#include "map/placement_refusal_id.h"
#include "map/placement_result_id.h"
#include "map/terrain_type_table.h"
#include "objects/object_category.h"
#include "objects/object_type.h"
#include "objects/object_type_id.h"
#include "objects/object_type_table.h"
#include "support/world_neighbours.h"
#include "world/object_list.h"
#include "world/test_objects.h"
#include "world/world_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Checks HexMap::CanPlaceObject, both the rating it returns and the refusal reason it can write
// through a pointer. Each test is a table of cases: the fixture supplies level, explored summer
// grass at height 30, the case changes some hexes or adds an object near (100, 100), and the map
// is asked about a type for player 1. Cases alter cells, objects and item flags, so the fixture is
// torn down and built again before each one. Type data is set by hand in SetUp, except that the
// test of distances copies it from the built-in table.
constexpr int kHut = ToUnderlying(ObjectTypeId::NeanderthalHut), kWheat = ToUnderlying(ObjectTypeId::WheatField), kWall = ToUnderlying(ObjectTypeId::Wall);
constexpr int kUnit = ToUnderlying(ObjectTypeId::CromagnonMale), kShed = ToUnderlying(ObjectTypeId::CroMagnonHut), kSignpost = ToUnderlying(ObjectTypeId::Signpost), kLyingItem = ToUnderlying(ObjectTypeId::LyingItem);
constexpr int kTemple = ToUnderlying(ObjectTypeId::EarthTemple);
constexpr int kTreeItem = ToUnderlying(HexItemId::SwampTree), kWallItem = ToUnderlying(HexItemId::Wall);
constexpr int32_t kCol = 100, kRow = 100, kGround = 30;

// A world with a map of its own. The tests also call TearDown and SetUp themselves between cases,
// so the two must work as a repeatable pair, with nothing left over from one round to the next.
class PlacementTest : public WorldTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the type table and the game state used here come from
        // it.
        WorldTest::SetUp();
        SetHexMapHooks(HexMapHooks{});
        map = std::make_unique<HexMap>();
        ASSERT_TRUE(map->Create(3));
        map->LoadTerrainTypes(0); // summer: grass may be built on
        // Level ground that every player has explored: unexplored ground is
        // no site for a player.
        for (int i = 0; i < map->GetHexCount(); ++i) {
            map->GetCells()[i].SetHeight(kGround);
            // The mask has one bit per player. Bit 0 is player 1, for whom the cases ask: clearing
            // it with 0xfe makes a hex unexplored for that player.
            map->GetCells()[i].SetExploredMask(0xff);
        }
        // Gives a type the data of an ordinary building; the cases depend mainly on the radius,
        // which sets how much ground is tested and how near other buildings may stand.
        auto structure = [&](int t, int radius) {
            ObjectType& type = types->Type(t);
            type.Category = 12;
            type.FootprintRadius = uint8_t(radius);
            type.MovementClass = 2;
            type.HeightStoreys = 2;
        };
        structure(kHut, 2);
        structure(kWheat, 2);
        structure(kShed, 1);
        structure(kWall, 1);
        structure(kTemple, 2);
        // Temple and wall get their own category after structure(), which writes 12 for every type
        // it is given; the other way round they would be rated as ordinary buildings.
        types->Type(kTemple).Category = ToUnderlying(ObjectCategory::Temple);
        types->Type(kWall).Category = 23;
        types->Type(kUnit).Category = 1;
        types->Type(kUnit).FootprintRadius = 1;
        types->Type(kUnit).MovementClass = 7;
        // These flags decide how an item under a site counts: the tree is burnable and lets a hut
        // be rated OverBurnable, while the wall piece refuses it.
        types->HexItem(kTreeItem).ItemFlags = 2;
        types->HexItem(kWallItem).ItemFlags = 1;
    }
    void TearDown() override
    {
        // The game state goes first and the global pointer to it is cleared at once, so nothing
        // can reach it afterwards. The terrain types outlive the map, and the base fixture ends
        // last, the reverse of SetUp.
        gs.reset();
        SetGamestate(nullptr);
        map.reset();
        delete GetTerrainTypeTable();
        WorldTest::TearDown();
    }
    HexCell& Cell(int32_t col, int32_t row) { return *map->GetCell(col, row); }
    HexCell& Spiral(int index)
    {
        // Index 0 is the middle of the site, 1 to 6 the hexes around it, and higher numbers lie
        // farther out.
        const HexPos h = map->GetSpiralHex(kCol, kRow, 0, index);
        return Cell(h.col, h.row);
    }
    ListedObject* Add(int type, HexPos at, int owner)
    {
        // The list's present length serves as the number of the new object, so objects added one
        // after another get different numbers.
        auto* o = new ListedObject(int32_t(gs->objectList->Count()));
        o->Type = type;
        o->owner = int8_t(owner);
        o->HexPosition = at;
        // The object goes into both the draw list and the object list, with type, owner and
        // position already filled in. EXPECT is used because ASSERT needs a function that returns
        // void.
        EXPECT_TRUE(gs->drawList->Insert(o, true));
        EXPECT_TRUE(gs->objectList->InsertSorted(o, 0));
        return o;
    }
    std::unique_ptr<HexMap> map;
};

TEST_F(PlacementTest, RatingsOfTheCases)
{
    struct Case {
        const char* what;
        // Run only after the fixture has been rebuilt. The lambdas reach the map through the
        // fixture, so they change the new map and not the one that stood when the table was made.
        std::function<void()> arrange;
        int type;
        int32_t col;
        // The player's own signpost shows what newSite does: it refuses a new site on that hex but
        // not the builder's later check of the same site.
        bool newSite, creating;
        PlacementResultId rating;
    };
    using enum PlacementResultId;
    // Two rows up is the edge of a radius 2 site, and one step further in direction 0 is the first
    // hex outside it. This is pure geometry, so it stays valid when the map is replaced.
    const HexCoord outsideRing2 = NeighbourOf(kCol, kRow - 2, 0);
    const Case cases[] = {
        {"level grass", [] {}, kHut, kCol, true, false, LevelSite},
        {"column 3 is too near the border", [] {}, kHut, 3, true, false, Refused},
        {"column 4 is far enough", [] {}, kHut, 4, true, false, LevelSite},
        {"uneven: deviation 1..149", [&] { Spiral(3).SetHeight(kGround + 40); }, kHut, kCol, true, false, UnevenSite},
        {"rough: deviation 150 or more",
         [&] {
             // Odd indices rise by 40 and even ones drop by 20. Without their signs the steps add
             // up to 3 x 40 + 3 x 20 = 180, over 150; with signs they would cancel down to 60.
             for (int i = 1; i < 7; ++i) Spiral(i).SetHeight(kGround + (i % 2 ? 40 : -20));
         },
         kHut, kCol, true, false, RoughSite},
        {"a rim neighbour 47 above", [&] { Cell(outsideRing2.col, outsideRing2.row).SetHeight(kGround + 47); }, kHut,
         kCol, true, false, LevelSite},
        {"a rim neighbour 48 above", [&] { Cell(outsideRing2.col, outsideRing2.row).SetHeight(kGround + 48); }, kHut,
         kCol, true, false, Refused},
        {"a field on sand",
         [&] {
             // Every hex of the field's radius becomes sand, so no grass is left that could carry
             // the site.
             for (int i = 0; i < HexesWithinRadius(2); ++i) Spiral(i).SetGround(ToUnderlying(GroundType::Sand));
         },
         kWheat, kCol, true, false, Refused},
        {"a field on sand beside the sea",
         [&] {
             for (int i = 0; i < HexesWithinRadius(2); ++i) Spiral(i).SetGround(ToUnderlying(GroundType::Sand));
             // The last index within radius 2 lies on the outer ring; one sea hex there is enough
             // to make the sand acceptable.
             Spiral(HexesWithinRadius(2) - 1).SetLiquid(LiquidType::Sea);
         },
         kWheat, kCol, true, false, LevelSite},
        {"over a tree", [&] { Spiral(2).SetItemBits(kTreeItem); }, kHut, kCol, true, false, OverBurnable},
        {"over a wall piece", [&] { Spiral(2).SetItemBits(kWallItem); }, kHut, kCol, true, false, Refused},
        {"a wall over a wall piece", [&] { Spiral(0).SetItemBits(kWallItem); }, kWall, kCol, true, false, LevelSite},
        {"the player's signpost on the hex, new site", [&] { Add(kSignpost, HexPos(kCol, kRow, kGround), 1); },
         kHut, kCol, true, false, Refused},
        {"the player's signpost on the hex, builder's check", [&] { Add(kSignpost, HexPos(kCol, kRow, kGround), 1); },
         kHut, kCol, false, false, LevelSite},
        // Only structures stand in the way of a building; a building blocks
        // within the radius plus one.
        {"a unit on the site", [&] { Add(kUnit, HexPos(kCol, kRow, kGround), 2); }, kHut, kCol, true, true, LevelSite},
        {"a building within the radius plus one", [&] { Add(kShed, HexPos(kCol, kRow + 3, kGround), 2); }, kHut,
         kCol, true, false, Refused},
        {"a building farther away", [&] { Add(kShed, HexPos(kCol, kRow + 4, kGround), 2); }, kHut, kCol, true, false,
         LevelSite},
        {"a lying item on rough ground", [&] { Spiral(0).SetHeight(kGround + 300); }, kLyingItem, kCol, true, false,
         RoughSite},
    };
    for (const Case& c : cases) {
        // The framework has already set up the fixture, so each round tears down first. The loop
        // ends with a live fixture, which the framework's own TearDown then needs.
        TearDown();
        SetUp();
        c.arrange();
        EXPECT_EQ(map->CanPlaceObject(c.col, kRow, kGround, c.type, 1, c.newSite, c.creating), c.rating) << c.what;
    }
}

// A building's footprint covers the hexes within its radius less one; its
// levelled ring and the rim around it must hold no hex of another building's
// footprint, so between the footprints of two buildings at least two hexes
// stay free. With the built-in Neanderthal hut and carver (radius 2), armory
// (3) and totem pole (1), these are the nearest their middles may stand, a
// site or a planned site counting as the building.
TEST_F(PlacementTest, CampBuildingsStandWithTwoFreeHexesBetweenTheirFootprints)
{
    constexpr int kNHut = ToUnderlying(ObjectTypeId::NeanderthalHut), kCarver = ToUnderlying(ObjectTypeId::NeanderthalCarver),
                  kArmory = ToUnderlying(ObjectTypeId::NeanderthalArmory), kTotem = ToUnderlying(ObjectTypeId::EarthTotemPole);
    // A table separate from the fixture's, so it is filled once and survives the rebuilding
    // between cases.
    ObjectTypeTable builtIn(BuiltInTypeServices(folder.Path()));
    builtIn.Reset();
    struct Case {
        int placed, standing;
        int32_t nearest;  // hexes between the middles
    };
    // Each distance is the sum of the two radii plus one: hut and armory give 2 + 3 + 1 = 6.
    // Footprints reach one hex less than the radius, so two huts 5 apart cover one hex each
    // towards the other and leave 5 - 1 - 1 - 1 = 2 free. Hut and armory stand in both orders
    // because the rule must not depend on which was there first.
    const Case cases[] = {
        {kNHut, kNHut, 5},     {kNHut, kCarver, 5},     {kCarver, kNHut, 5},    {kNHut, kArmory, 6},
        {kArmory, kNHut, 6},   {kCarver, kArmory, 6},   {kArmory, kArmory, 7},  {kNHut, kTotem, 4},
        {kTotem, kNHut, 4},    {kCarver, kTotem, 4},    {kArmory, kTotem, 5},   {kTotem, kArmory, 5},
        {kTotem, kTotem, 3},
    };
    for (const Case& c : cases) {
        // Both sides of the limit are tried: one hex too near must be refused, the nearest
        // distance allowed.
        for (const int32_t d : {c.nearest - 1, c.nearest}) {
            TearDown();
            SetUp();
            // SetUp has just written its own values for the hut, so the built-in data must be
            // copied after it in every round. All four types are copied, whichever pair is being
            // tested.
            for (const int t : {kNHut, kCarver, kArmory, kTotem}) {
                const ObjectType& from = builtIn.Type(t);
                ObjectType& to = types->Type(t);
                to.Category = from.Category;
                to.FootprintRadius = from.FootprintRadius;
                to.MovementClass = from.MovementClass;
                to.HeightStoreys = from.HeightStoreys;
            }
            // Moving only the row keeps both middles in one column, where the difference in rows
            // is the distance in hexes.
            Add(c.standing, HexPos(kCol, kRow + d, kGround), 1);
            // Starts as a value no case expects, so the check also fails if the call leaves the
            // reason unwritten. An allowed site must set it to None.
            PlacementRefusalId why = PlacementRefusalId::Other;
            map->CanPlaceObject(kCol, kRow, kGround, c.placed, 1, true, false, &why);
            EXPECT_EQ(why, d < c.nearest ? PlacementRefusalId::NearBuilding : PlacementRefusalId::None)
                << "type " << c.placed << " with type " << c.standing << " " << d << " hexes away";
        }
    }
}

// A refused site names the first test that refused it, for the player; the
// answer itself is the same with or without the reason asked for, and an
// allowed site names none.
TEST_F(PlacementTest, ARefusalNamesTheTestThatRefusedIt)
{
    struct Case {
        const char* what;
        // Where a site could fail in several ways, the case has to arrange things so that the
        // expected test is the first to refuse.
        std::function<void()> arrange;
        int type;
        int32_t col;
        PlacementRefusalId why;
    };
    using enum PlacementRefusalId;
    const HexCoord outsideRing2 = NeighbourOf(kCol, kRow - 2, 0);
    // The first index past radius 1 is a hex of ring 2, the outer edge of the hut's site.
    const HexPos ring2 = map->GetSpiralHex(kCol, kRow, 0, HexesWithinRadius(1));
    const Case cases[] = {
        {"level grass", [] {}, kHut, kCol, None},
        {"column 3 is too near the border", [] {}, kHut, 3, MapEdge},
        {"the site's middle unexplored", [&] { Spiral(0).SetExploredMask(0xfe); }, kHut, kCol, Unexplored},
        {"lava at the site's middle",
         [&] {
             // Lava on the middle hex is reported as Blocked, whereas sea on the edge of the site
             // is reported as Liquid: the two come from different tests.
             Spiral(0).SetLiquid(LiquidType::Lava);
             Spiral(0).SetLiquidLevel(kGround + 20);
         },
         kHut, kCol, Blocked},
        {"quarry ground under the site", [&] { Spiral(3).SetGround(ToUnderlying(GroundType::Quarry)); }, kHut, kCol,
         Ground},
        {"a field on sand",
         [&] {
             for (int i = 0; i < HexesWithinRadius(2); ++i) Spiral(i).SetGround(ToUnderlying(GroundType::Sand));
         },
         kWheat, kCol, FieldGround},
        {"a rim neighbour 48 above", [&] { Cell(outsideRing2.col, outsideRing2.row).SetHeight(kGround + 48); }, kHut,
         kCol, Steep},
        {"water on the site's edge",
         [&] {
             // Both type and level are set, which puts the water 10 above the ground.
             Cell(ring2.col, ring2.row).SetLiquid(LiquidType::Sea);
             Cell(ring2.col, ring2.row).SetLiquidLevel(kGround + 10);
         },
         kHut, kCol, Liquid},
        {"a wall over a tree",
         [&] {
             // Added to the burnable flag, not put in its place. SetUp assigns the flags afresh,
             // so the change does not reach the next case.
             types->HexItem(kTreeItem).ItemFlags |= kHexItemChoppable;
             Spiral(0).SetItemBits(kTreeItem);
         },
         kWall, kCol, Trees},
        {"over a wall piece", [&] { Spiral(2).SetItemBits(kWallItem); }, kHut, kCol, Wall},
        {"the player's signpost on the hex", [&] { Add(kSignpost, HexPos(kCol, kRow, kGround), 1); }, kHut, kCol,
         AlreadyPlanned},
        {"a building within the radius plus one", [&] { Add(kShed, HexPos(kCol, kRow + 3, kGround), 2); }, kHut,
         kCol, NearBuilding},
        {"remains of a tyrannosaur", [&] { Add(ToUnderlying(ObjectTypeId::TRexSkeleton), HexPos(kCol, kRow + 2, kGround), 0); },
         kHut, kCol, InTheWay},
        // A shrine's site is kept clear of people as well as of buildings:
        // a person on it stands in the way, a building is too near.
        {"a person on a temple's site", [&] { Add(kUnit, HexPos(kCol, kRow + 1, kGround), 2); }, kTemple, kCol,
         InTheWay},
        {"a building beside a temple's site", [&] { Add(kShed, HexPos(kCol, kRow + 3, kGround), 2); }, kTemple, kCol,
         NearBuilding},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        c.arrange();
        // Other is expected by no case, so a reason left unwritten shows up as a failure.
        PlacementRefusalId why = Other;
        const uint8_t rating = map->CanPlaceObject(c.col, kRow, kGround, c.type, 1, true, false, &why);
        EXPECT_EQ(why, c.why) << c.what;
        // Rating and reason must agree in both directions: a refusal has a reason, and an allowed
        // site has None. The rating's enum is spelled out because this test brings in only the
        // names of the refusal reasons.
        EXPECT_EQ(rating == PlacementResultId::Refused, c.why != None) << c.what;
        // The second call leaves out the pointer. An equal rating shows that asking for the reason
        // does not alter the answer, and that the first call changed nothing the rating depends
        // on.
        EXPECT_EQ(rating, map->CanPlaceObject(c.col, kRow, kGround, c.type, 1, true, false)) << c.what;
    }
}

} // namespace
