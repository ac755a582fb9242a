// The searches for buildings, mates and cells, keeping a resting object on
// the ground, and the flame overlay mask, on a small world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "object_world_fixture.h"
#include "objects/item_kind.h"
#include "objects/object_type_id.h"

using namespace objworld;
using testtypes::kCampfire;
using testtypes::kHut;
using testtypes::kMammoth;
using testtypes::kMan;
using testtypes::kWoman;

namespace {

// Places units and buildings at chosen hexes, calls one search on a unit and compares the returned
// object or cell with the one that distance, list order and state should pick. Objects stay on the
// map within a test, so an earlier one often serves as the fallback once a nearer one has been
// ruled out. Several searches also change the searcher when they fail, which makes the order of
// the checks matter. The last two tests leave the searches for the ground height under a resting
// object and for the flame overlay, whose sprite data comes from display callbacks set in the
// test.
constexpr int kArmoryNeanderthal = ToUnderlying(ObjectTypeId::NeanderthalArmory);
constexpr int kSaurian = ToUnderlying(ObjectTypeId::Saurian);
constexpr int kWall = ToUnderlying(ObjectTypeId::Wall);

class SearchTest : public ObjectWorldTest {
protected:
    void SetUp() override
    {
        ObjectWorldTest::SetUp();
        // The same number 15 is passed to FindOwnBuilding when the test looks for an armory.
        types->Table().Type(kArmoryNeanderthal).Category = 15;
        types->Table().Type(kArmoryNeanderthal).Capacity = 2;
        types->Table().Type(kArmoryNeanderthal).TypeName[0] = 'A';
        types->Table().Type(kSaurian).Category = 3;
        types->Table().Type(kSaurian).TypeName[0] = 'S';
    }
    AnimateObject* Unit(int type = kMan, int owner = 1, HexPos at = HexPos(20, 20, 0))
    {
        AnimateObject* u = Make<AnimateObject>(type, owner, at);
        EXPECT_NE(u, nullptr);
        return u;
    }
    StaticObject* Building(int type, HexPos at, int owner = 1)
    {
        StaticObject* b = Make<StaticObject>(type, owner, at);
        EXPECT_NE(b, nullptr);
        return b;
    }
    // A partner ready to mate: job 7, nothing in hand, between steps.
    AnimateObject* Breeder(int type, HexPos at, int stage = 0)
    {
        AnimateObject* u = Unit(type, 1, at);
        u->Job = 7;
        // A higher stage lowers the score in the mate search, so this decides between partners at
        // similar distances.
        u->AgeStage = stage;
        return u;
    }
};

TEST_F(SearchTest, BuildingSearchTakesTheNearestUsableAndTheFirstInListOrderOnATie)
{
    AnimateObject* u = Unit();
    // Listed first, farther away: loses to a nearer one.
    Building(kHut, HexPos(30, 20, 0));
    // Columns 24 and 16 both lie 4 hexes from the unit at column 20. This hut is made first, and
    // the tie must go to it.
    StaticObject* tieFirst = Building(kHut, HexPos(24, 20, 0));
    StaticObject* tieSecond = Building(kHut, HexPos(16, 20, 0));
    EXPECT_EQ(u->FindOwnBuilding(11), tieFirst);

    struct Case {
        const char* what;
        std::function<void(StaticObject&)> spoil;
    };
    const std::vector<Case> spoilers = {
        {"occupied", [&](StaticObject& h) { h.AddOccupant(Unit(kWoman, 1, HexPos(50, 50, 0))); }},
        {"burning", [](StaticObject& h) { h.Burning = 1; }},
        {"under construction", [](StaticObject& h) { h.State = 21; }},
        {"wrecked", [](StaticObject& h) { h.State = 27; }},
    };
    // Each spoiled hut two hexes from the unit, on a side of its own: no
    // building is put on or beside one under construction.
    const HexPos nearer[] = {HexPos(22, 20, 0), HexPos(18, 20, 0), HexPos(20, 22, 0), HexPos(20, 18, 0)};
    size_t next = 0;
    for (const Case& c : spoilers) {
        SCOPED_TRACE(c.what);
        StaticObject* nearest = Building(kHut, nearer[next++]);
        // Shows that the hut wins while it is still sound. Without this, a hut that was never
        // eligible would pass the check after it is spoiled.
        ASSERT_EQ(u->FindOwnBuilding(11), nearest);
        c.spoil(*nearest);
        // With the hut at 2 hexes ruled out, the search falls back to the tie at 4 hexes and again
        // takes its first member.
        EXPECT_EQ(u->FindOwnBuilding(11), tieFirst);
        nearest->Burning = 0;
        nearest->State = 21;  // keep it out of the next cases
    }
    (void)tieSecond;
    // Another tribe's hut is never found.
    Unit(kMan, 2, HexPos(60, 60, 0));
    // Stands close to the huts of player 1 but has none of its own, so distance cannot help it.
    AnimateObject* stranger = Unit(kMan, 2, HexPos(22, 24, 0));
    EXPECT_EQ(stranger->FindOwnBuilding(11), nullptr);
}

TEST_F(SearchTest, CampfiresArmoriesAndTheShrineFollowTheirOwnRules)
{
    AnimateObject* u = Unit();
    StaticObject* fire = Building(kCampfire, HexPos(25, 20, 0));
    // With a capacity of 1, the single occupant added below is enough to make the fire full.
    types->Table().Type(kCampfire).Capacity = 1;
    fire->ActionState = 23;
    fire->AddOccupant(Unit(kWoman, 1, HexPos(50, 50, 0)));
    EXPECT_EQ(u->FindOwnBuilding(10), nullptr) << "a full campfire";
    // The unit goes on wanting item 3 for the rest of the test. The null for the unlit fire below
    // therefore shows that the torch exception lifts the limit on occupants but not the need for a
    // lit fire.
    u->SetWantedItem(3);
    EXPECT_EQ(u->FindOwnBuilding(10), fire) << "a full campfire still gives a torch";
    fire->ActionState = 0;
    EXPECT_EQ(u->FindOwnBuilding(10), nullptr) << "an unlit campfire";

    StaticObject* armory = Building(kArmoryNeanderthal, HexPos(28, 20, 0));
    EXPECT_EQ(u->FindOwnBuilding(15), armory);
    // The armory just found by the man belongs to the same player, so the null is due to the kind
    // of the searcher.
    AnimateObject* mammoth = Unit(kMammoth, 1, HexPos(26, 30, 0));
    EXPECT_EQ(mammoth->FindOwnBuilding(15), nullptr);

    StaticObject* shrine = Building(80, HexPos(23, 20, 0));
    EXPECT_EQ(u->FindNearestOwnOfType(80, false), nullptr) << "a Rock Shrine without its item";
    // The shrine itself has not moved or changed owner. The item alone turns it from skipped to
    // found.
    shrine->CarriedItem = ToUnderlying(ItemKind::ThrownAxe);
    EXPECT_EQ(u->FindNearestOwnOfType(80, false), shrine);

    // An object without a player finds nothing.
    AnimateObject* wild = Unit(kMan, -1, HexPos(21, 21, 0));
    EXPECT_EQ(wild->FindNearestOwnOfType(80, false), nullptr);
    EXPECT_EQ(wild->FindMate(), nullptr);
}

TEST_F(SearchTest, AMatingUnitThatFindsNoHutForgetsItsUnreachableBuildings)
{
    AnimateObject* u = Unit();
    StaticObject* hut = Building(kHut, HexPos(25, 20, 0));
    u->SetMating(true);
    u->AddUnreachableObject(hut);
    // This failing call is also the one that empties the list of unreachable objects. It still
    // returns null itself, and the next search finds the hut, so the three checks must stay in
    // this order.
    EXPECT_EQ(u->FindOwnBuilding(11), nullptr);
    EXPECT_FALSE(u->IsUnreachableObject(hut));
    EXPECT_EQ(u->FindOwnBuilding(11), hut);
}

TEST_F(SearchTest, AMateIsYoungAndNearAndNotPromisedToAnother)
{
    AnimateObject* man = Breeder(kMan, HexPos(20, 20, 0));
    AnimateObject* older = Breeder(kWoman, HexPos(21, 20, 0), 3);     // score -(3 + 1)
    AnimateObject* younger = Breeder(kWoman, HexPos(23, 20, 0), 0);   // score -(0 + 3)
    AnimateObject* same = Breeder(kWoman, HexPos(17, 20, 0), 0);      // equal score
    // Of equals, the one earlier in the owner's list.
    BaseObject* first = nullptr;
    // Walks the owner's list, starting from null, to learn which of the two equals comes first.
    // The test thus does not depend on whether new objects are added at the front or at the back.
    for (BaseObject* o = gs->playerLists[1]->Next(nullptr); o && !first; o = gs->playerLists[1]->Next(o))
        if (o == younger || o == same) first = o;
    EXPECT_EQ(man->FindMate(), first);
    // Farther away now: the nearer one wins.
    same->SetHexPosition(15, 20, 0);
    // At column 15 the moved woman is 5 hexes away and scores -5, against -3 for the one at column
    // 23.
    EXPECT_EQ(man->FindMate(), younger);

    // Promised to someone else: skipped; promised to the searcher: taken.
    younger->SetMating(true);
    younger->SetTarget(older);
    // With the best one promised elsewhere, the older woman at -(3 + 1) = -4 still beats the one
    // at -5.
    EXPECT_EQ(man->FindMate(), older);
    younger->SetTarget(man);
    EXPECT_EQ(man->FindMate(), younger);

    // Nobody qualifies: the searcher forgets whom it could not reach.
    for (AnimateObject* w : {older, younger, same}) w->Job = 0;
    // The list is filled only now, because the search that finds nobody is the one expected to
    // clear it.
    man->AddUnreachableObject(older);
    EXPECT_EQ(man->FindMate(), nullptr);
    EXPECT_FALSE(man->IsUnreachableObject(older));

    AnimateObject* saurian = Unit(kSaurian, 1, HexPos(40, 40, 0));
    // A Saurian gets itself as the answer, so a caller cannot take the result to be a second unit.
    EXPECT_EQ(saurian->FindMate(), saurian);
    EXPECT_EQ(Unit(kMammoth, 1, HexPos(44, 40, 0))->FindMate(), nullptr);
}

TEST_F(SearchTest, JobAndDamageSearchesWalkTheOwnList)
{
    AnimateObject* u = Unit();
    AnimateObject* far = Unit(kMan, 1, HexPos(30, 20, 0));
    far->Job = 4;
    // The searcher holds the job too and is at distance 0 from itself, so it would win if the
    // search did not leave it out.
    u->Job = 4;
    EXPECT_EQ(u->FindNearestOwnWithJob(4), far) << "never itself";
    StaticObject* hut = Building(kHut, HexPos(24, 20, 0));
    EXPECT_EQ(u->FindNearestDamagedStructure(), nullptr);
    hut->Damage = 5;
    EXPECT_EQ(u->FindNearestDamagedStructure(), hut);
    // The damage is still 5, so it is the state of being under construction that takes the hut out
    // of the search.
    hut->State = 21;
    EXPECT_EQ(u->FindNearestDamagedStructure(), nullptr);
}

TEST_F(SearchTest, CellSearchesWalkTheRingsWithinTheThrowRange)
{
    types->Table().Type(kMan).HeightStoreys = 0;
    AnimateObject* u = Unit();
    u->Smarts = 0;
    // Fixes the starting point for the steps below, which raise Smarts to 1, 2 and 3. A ring is
    // searched only when its number is less than the range: ring 0 needs a range of 1, ring 2 a
    // range of 3.
    ASSERT_EQ(u->GetThrowRange(), 0);
    Cell(20, 20).SetItemBits(9);
    EXPECT_EQ(u->FindNearestItemCell(9), (HexCoord{-1, -1})) << "range 0 finds not even its own cell";
    u->Smarts = 1;
    EXPECT_EQ(u->FindNearestItemCell(9), (HexCoord{20, 20}));
    // Cleared because the unit's own cell would otherwise win every later search for item 9.
    Cell(20, 20).SetItemBits(0);

    // Two cells of ring 2: the one the walk reaches first wins.
    std::vector<HexCoord> ring2;
    HexCoord c{20, 20};
    // Two steps in direction 4 lead to a corner of ring 2. The loops below then take two steps
    // along each of the six sides, which lists its 12 cells in walking order.
    for (int i = 0; i < 2; ++i) c = NeighbourOf(c.col, c.row, 4);
    for (int d = 0; d < 6; ++d)
        for (int i = 0; i < 2; ++i) {
            c = NeighbourOf(c.col, c.row, d);
            ring2.push_back(c);
        }
    // The later cell, 7, is marked before cell 3, so the result cannot come from the order of
    // marking.
    Cell(ring2[7].col, ring2[7].row).SetItemBits(9);
    Cell(ring2[3].col, ring2[3].row).SetItemBits(9);
    u->Smarts = 2;
    EXPECT_EQ(u->FindNearestItemCell(9), (HexCoord{-1, -1})) << "ring 2 lies beyond a range of 2";
    u->Smarts = 3;
    EXPECT_EQ(u->FindNearestItemCell(9), ring2[3]);

    // Open sea: sea liquid above the ground.
    HexCell& sea = Cell(ring2[5].col, ring2[5].row);
    sea.SetLiquid(LiquidType::Sea);
    // Liquid level with the ground is not yet open sea. The level must be above it, as the second
    // check with 10 more shows.
    sea.SetLiquidLevel(sea.Height());
    EXPECT_EQ(u->FindNearestSeaCell(), (HexCoord{-1, -1}));
    sea.SetLiquidLevel(sea.Height() + 10);
    EXPECT_EQ(u->FindNearestSeaCell(), ring2[5]);
    // Finds nothing although marked item cells and a sea cell lie within range.
    EXPECT_EQ(u->FindNearestCell(), (HexCoord{-1, -1}));
}

TEST_F(SearchTest, ARestingObjectFollowsTheGroundOfItsStation)
{
    types->Table().Type(kWall).Category = 12;
    types->Table().Type(kWall).MovementClass = 2;
    types->Table().Type(kWall).TypeName[0] = 'W';
    AnimateObject* u = Unit(kMan, 1, HexPos(20, 20, 0));
    // A unit is measured against the level stored with its station, so the station has to be set
    // before the ground moves.
    u->SetStation(20, 20, 0);
    StaticObject* wall = Building(kWall, HexPos(30, 30, 0));
    struct Case {
        const char* what;
        BaseObject* o;
        HexCoord hex;
        int32_t height;
    };
    // The order of the first two rows matters. The unit has already been lifted to 10 when the
    // ground goes to 40, so the second row expects a shift of 30 levels.
    const std::vector<Case> cases = {
        {"a unit on a small rise", u, {20, 20}, 10},
        {"a unit on a storey higher", u, {20, 20}, 40},
        {"a wall on its own hex", wall, {30, 30}, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t z0 = c.o->WorldPosition.z;
        const int32_t anchor0 = c.o->Anchor.z;
        // The old level is read before the ground changes, from the station for the unit and from
        // the hex position for the wall.
        const int32_t before = c.o == u ? u->GetStation().level : c.o->HexPosition.level;
        Cell(c.hex.col, c.hex.row).SetHeight(c.height);
        EXPECT_TRUE(c.o->FollowGround());
        // One level of ground is 1024 units of world height, so the rise from 10 to 40 moves both
        // position and anchor by 30 * 1024 = 30720.
        EXPECT_EQ(c.o->WorldPosition.z, z0 + (c.height - before) * 1024);
        EXPECT_EQ(c.o->Anchor.z, anchor0 + (c.height - before) * 1024);
        if (c.o == u) {
            EXPECT_EQ(u->GetStation().level, c.height);
        }
        EXPECT_FALSE(c.o->FollowGround()) << "level again";
    }
    // A unit in flight or a tar dweller on tar stays where it is.
    Cell(20, 20).SetHeight(5);
    // The ground is now at 5 while the station is at 40, so a unit not in flight would have to
    // move. Flight alone explains the false.
    u->SetInFlight(true);
    EXPECT_FALSE(u->FollowGround());
}

TEST_F(SearchTest, TheOverlayMaskSamplesTheDrawnFramesAndFallsBackToEveryPoint)
{
    links.display.view.width = 800;
    links.display.view.height = 600;
    links.display.spriteBox = [](int32_t, int32_t* box) {
        // The box is 80 wide and 64 high, the same size as the screen rectangle set below, so the
        // picture is drawn unscaled.
        box[0] = -40, box[1] = -64, box[2] = 40, box[3] = 0;
        return true;
    };
    AnimateObject* u = Unit();
    Cell(20, 20).SetLocalFog(1);
    u->ScreenRect[0] = 100, u->ScreenRect[1] = 100, u->ScreenRect[2] = 180, u->ScreenRect[3] = 164;
    u->LastDisplayTime = 0;
    // Only the first image slot holds a frame, and the callback below answers for frame 7 alone.
    u->Images[0] = 7;
    u->Images[1] = -1;
    u->Burning = 1;

    // Only the right half of the picture is opaque: the right-most points.
    links.display.opaquePoint = [](int32_t, int32_t image, int32_t x, int32_t) { return image == 7 && x > 0; };
    // Emptied so that the count of 1 below belongs to the first update.
    links.display.dirtyRects.clear();
    u->UpdateOverlayMask(false);
    EXPECT_NE(u->OverlayMask[0] & 1u, 0u) << "point 0 lies bottom right";
    // If the two words joined still lack a bit, the opaque half has really limited the points and
    // the mask is not simply full.
    EXPECT_NE(u->OverlayMask[0] | u->OverlayMask[1], 0xffffffffu);
    EXPECT_EQ(links.display.dirtyRects.size(), 1u);
    // The same mask again marks nothing.
    u->UpdateOverlayMask(false);
    EXPECT_EQ(links.display.dirtyRects.size(), 1u);

    // No pixel data: the frame's rectangle, then every point.
    links.display.opaquePoint = nullptr;
    links.display.spriteImageRect = [](int32_t, int32_t, int32_t* r) {
        r[0] = -40, r[1] = -20, r[2] = 80, r[3] = 20;
        return true;
    };
    u->UpdateOverlayMask(false);
    EXPECT_NE(u->OverlayMask[0], 0u);
    EXPECT_NE(u->OverlayMask[0] & u->OverlayMask[1], 0xffffffffu);
    // With neither pixels nor a rectangle to go by, both words must be full, so the flames may
    // appear anywhere on the object.
    links.display.spriteImageRect = nullptr;
    u->UpdateOverlayMask(false);
    EXPECT_EQ(u->OverlayMask[0], 0xffffffffu);
    EXPECT_EQ(u->OverlayMask[1], 0xffffffffu);

    // The last attacker is forgotten on the simulation's call only.
    u->SetLastAttackerOwner(3);
    u->UpdateOverlayMask(false);
    EXPECT_EQ(u->GetLastAttackerOwner(), 3);
    // The calls with false left the owner at 3. This one, with true, resets it to 0.
    u->UpdateOverlayMask(true);
    EXPECT_EQ(u->GetLastAttackerOwner(), 0);
}

}  // namespace
