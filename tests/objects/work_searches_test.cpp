// Where gatherers, quarrymen and builders go next: material in a spiral
// (at-once items, scored candidates, spiral order and ties, the carver's
// surroundings, the carvers' demand), known sources from the map's rings,
// quarry cells, and construction work by eligibility, crowding and score.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map/ground_type.h"
#include "map/hex_item_id.h"
#include "objects/object_type_id.h"
#include "object_world_fixture.h"
#include "objects/activity_id.h"
#include "objects/order_code_id.h"

using namespace objworld;
using testtypes::kMan;

namespace {

// These numbers are used both as cell items and as indexes into the tribe's type counts, so they
// are kept as plain ints. Searches name a material by a separate number: in the tests 17 finds
// wood, 20 stone and 25 gold.
constexpr int kTree = ToUnderlying(HexItemId::DouglasFir);        // gives wood over several loads
constexpr int kWoodItem = ToUnderlying(HexItemId::Wood);
constexpr int kStoneItem = ToUnderlying(HexItemId::Stone);
constexpr int kGoldItem = ToUnderlying(HexItemId::Gold);
constexpr int kCampfireType = ToUnderlying(ObjectTypeId::Campfire);
constexpr int kCarverType = 43;  // a carver type number; its record here is a temple's

// A unit that records where it was sent and searches with a set throw range.
class Seeker : public Probe {
public:
    uint8_t GetThrowRange() override { return range; }
    // Records the target and reports Done without moving the unit, so repeated searches in a test
    // start from the same hex.
    uint8_t OrderMoveTo(HexPos target, int32_t, bool) override
    {
        moves.push_back(target);
        return ToUnderlying(OrderResultId::Done);
    }
    // This override and the two below funnel into Join with a different label each, so joinedAs
    // tells which route a search took.
    uint8_t OrderActOn(BaseObject* target, int32_t, bool) override { return Join(target, "repair"); }
    void JoinPlannedSite(BaseObject* signpost) override { Join(signpost, "plan"); }
    void JoinConstruction(BaseObject* site, bool) override { Join(site, "build"); }

    // Keeps just the latest target, unlike moves, which grows until a test clears it. A failed
    // search leaves the old target in joined, so tests check the return value as well.
    uint8_t Join(BaseObject* target, const char* how)
    {
        joined = target;
        joinedAs = how;
        return ToUnderlying(OrderResultId::Done);
    }

    // The quarry test narrows this to 0 and then 2 to limit how far FindQuarryCell looks.
    uint8_t range = 6;
    std::vector<HexPos> moves;
    BaseObject* joined = nullptr;
    std::string joinedAs;
};

// Shared world for the searches: player 1 is human, player 2 plays the computer tribe, and a fixed
// block of land is explored.
class WorkSearchTest : public ObjectWorldTest {
protected:
    // The base set-up has to run first, because the lines after it write to the game state, the
    // map and the type table.
    void SetUp() override
    {
        ObjectWorldTest::SetUp();
        gs->humanPlayer[1] = 1;
        gs->localPlayer = 1;
        // Columns 10 to 59 and rows 10 to 49 become explored for all eight mask bits. Column 60
        // stays outside, which the known-resource test relies on.
        for (int c = 10; c < 60; ++c)
            for (int r = 10; r < 50; ++r) Cell(c, r).SetExploredMask(0xff);
        ObjectTypeTable& t = types->Table();
        // The use flags decide which search an item answers: A goes with wood, B with stone and C
        // with gold. An item without the right flag would not be matched.
        t.HexItem(kWoodItem).UseFlagA = 1;
        t.HexItem(kTree).UseFlagA = 1;
        t.HexItem(kStoneItem).UseFlagB = 1;
        t.HexItem(kGoldItem).UseFlagC = 1;
        t.HexItem(25).UseFlagC = 1;
        t.HexItem(58).UseFlagA = 1;  // a wall burns as wood
    }

    // A failed creation is recorded with EXPECT, since ASSERT cannot be used in a function that
    // returns a value. The null still reaches the caller, who has to stop the test before using
    // it.
    Seeker* Unit(int owner, HexPos at)
    {
        Seeker* u = Make<Seeker>(kMan, owner, at);
        EXPECT_NE(u, nullptr);
        return u;
    }

    StaticObject* Building(int type, HexPos at, int owner = 2)
    {
        auto* b = MakeBuilt<StaticProbe>(type, owner, at);
        EXPECT_NE(b, nullptr);
        return b;
    }

    // The index-th hex of the spiral around (col, row).
    static HexCoord Spiral(int col, int row, int index)
    {
        // Ring 1 holds six hexes and ring 2 twelve, so indices 1 to 6 are one hex away and 7 to 18
        // two away. Index 40 falls in ring 4.
        const HexPos h = HexMap::ComputeSpiralHex(col, row, 0, index);
        return {h.col, h.row};
    }
    // Overwrites item and amount together, so Put with item 0 empties a cell. Ground, liquid and
    // reservation are left as they were.
    void Put(HexCoord at, int item, int amount = 0)
    {
        Cell(at.col, at.row).SetItemBits(item);
        Cell(at.col, at.row).SetItemAmount(amount);
    }
    void ClearItems()
    {
        // Covers the whole map, so no item from an earlier case can win a later one.
        for (int c = 0; c < map.width; ++c)
            for (int r = 0; r < map.height; ++r) Put({c, r}, 0);
    }
    static HexPos At(HexCoord c) { return HexPos(c.col, c.row); }

    // Returns the live tribe, so counts written through it are what the next search sees.
    Tribe& TribeOf(int slot) { return *gs->GetTribe(slot); }
};

TEST_F(WorkSearchTest, GoldAndBoneNeedAltarsAndAKnownRitual)
{
    Seeker* u = Unit(2, HexPos(30, 30));
    // The gold stays in place through all three cases, so only the tribe's values can change the
    // result. Lacking either the altar or the ritual is enough to refuse it.
    const HexCoord gold = Spiral(30, 30, 9);
    Put(gold, kGoldItem);
    struct Case {
        int altars;
        int rituals;
        bool found;
    };
    for (const Case& c : {Case{0, 6, false}, Case{1, 0, false}, Case{1, 6, true}}) {
        TribeOf(2).lastTypeCounts[65] = c.altars;
        TribeOf(2).knownRituals = c.rituals;
        // One unit serves all cases, so an earlier move would otherwise spoil the comparison.
        u->moves.clear();
        EXPECT_EQ(u->FindMaterialSource(25, 0, 0), c.found) << c.altars << " " << c.rituals;
        EXPECT_EQ(u->moves, c.found ? std::vector<HexPos>{At(gold)} : std::vector<HexPos>{});
    }
}

// Which cell a wood search around (30, 30) takes; items by spiral index.
TEST_F(WorkSearchTest, WoodItemsGoFirstThenSpiralOrderThenScore)
{
    struct Item {
        int index;
        int item;
        int amount;
    };
    struct Case {
        const char* name;
        std::vector<Item> items;
        int expected;  // spiral index of the cell taken, -1 none
    };
    // Each case isolates one rule. In the pile case 12 loads four hexes out beat 3 loads one hex
    // out, so distance alone does not decide. In the tie both trees have 6 loads and lie in ring
    // 1, so index 3 wins over 5.
    const std::vector<Case> cases = {
        {"a lying wood item beats a better tree nearer", {{1, kTree, 20}, {30, kWoodItem, 0}}, 30},
        {"of two wood items the earlier in the spiral", {{9, kWoodItem, 0}, {8, kWoodItem, 0}}, 8},
        {"a wall counts as lying wood", {{12, ToUnderlying(HexItemId::Wall), 0}, {14, kWoodItem, 0}}, 12},
        {"a big pile further off beats a small one nearby", {{40, kTree, 12}, {2, kTree, 3}}, 40},
        {"equal scores: the first in the spiral", {{5, kTree, 6}, {3, kTree, 6}}, 3},
        {"a tree with one load left is no candidate", {{4, kTree, 1}}, -1},
        {"stone is not wood", {{4, kStoneItem, 0}}, -1},
    };
    Seeker* u = Unit(2, HexPos(30, 30));
    ASSERT_NE(u, nullptr);
    for (const Case& c : cases) {
        ClearItems();
        for (const Item& i : c.items) Put(Spiral(30, 30, i.index), i.item, i.amount);
        u->moves.clear();
        EXPECT_EQ(u->FindMaterialSource(17, 0, 0), c.expected >= 0) << c.name;
        // The test for -1 keeps Spiral from being called with a negative index; such a case
        // expects no move at all.
        const std::vector<HexPos> expected =
            c.expected >= 0 ? std::vector<HexPos>{At(Spiral(30, 30, c.expected))} : std::vector<HexPos>{};
        EXPECT_EQ(u->moves, expected) << c.name;
    }
}

TEST_F(WorkSearchTest, StoneAndSkippedCells)
{
    Seeker* u = Unit(2, HexPos(30, 30));
    ASSERT_NE(u, nullptr);
    // Quarry ground is a candidate, a stone item is taken at once.
    const HexCoord ground = Spiral(30, 30, 2);
    Cell(ground.col, ground.row).SetGround(ToUnderlying(GroundType::Quarry));
    EXPECT_TRUE(u->FindMaterialSource(20, 0, 0));
    // Index 20 lies in ring 3, further than the quarry ground in ring 1, yet the stone item wins.
    // Moves are not cleared in between, so the final check sees both targets in order.
    const HexCoord stone = Spiral(30, 30, 20);
    Put(stone, kStoneItem);
    EXPECT_TRUE(u->FindMaterialSource(20, 0, 0));
    EXPECT_EQ(u->moves, (std::vector<HexPos>{At(ground), At(stone)}));

    // Reserved, covered or own-walled cells are passed over.
    Cell(stone.col, stone.row).SetCollectReserved(true);
    Cell(ground.col, ground.row).SetLiquid(LiquidType::Tar);
    // The level is set relative to the cell's own height, so the tar covers the ground whatever
    // that height is.
    Cell(ground.col, ground.row).SetLiquidLevel(Cell(ground.col, ground.row).Height() + 5);
    u->moves.clear();
    // With the stone reserved and the quarry ground under tar, neither earlier target is left.
    EXPECT_FALSE(u->FindMaterialSource(20, 0, 0));
}

TEST_F(WorkSearchTest, ACarversWorkerSearchesRoundTheCarverFirst)
{
    StaticObject* carver = Building(kBuilding, HexPos(45, 30));
    ASSERT_NE(carver, nullptr);
    Seeker* u = Unit(2, HexPos(30, 30));
    ASSERT_NE(u, nullptr);
    // This link is what shifts the centre of the search from the unit to the carver.
    u->SecondTarget = carver;
    // The wood by the carver is four hexes from it, while the other piece is one hex from the
    // unit. Taking the first shows that the carver's surroundings come before nearness to the
    // unit.
    const HexCoord nearCarver = Spiral(45, 30, 40);
    const HexCoord nearUnit = Spiral(30, 30, 3);
    Put(nearCarver, kWoodItem);
    Put(nearUnit, kWoodItem);
    EXPECT_TRUE(u->FindMaterialSource(17, 0, 0));
    // With nothing left round the carver, the search falls back to the unit's own surroundings.
    Put(nearCarver, 0);
    EXPECT_TRUE(u->FindMaterialSource(17, 0, 0));
    EXPECT_EQ(u->moves, (std::vector<HexPos>{At(nearCarver), At(nearUnit)}));

    // A human player's worker searches round itself.
    Seeker* h = Unit(1, HexPos(31, 33));
    ASSERT_NE(h, nullptr);
    // The wood by the carver is put back, so a human player's worker passing it over is a real
    // choice and not for lack of it.
    Put(nearCarver, kWoodItem);
    h->SecondTarget = carver;
    EXPECT_TRUE(h->FindMaterialSource(17, 0, 0));
    EXPECT_EQ(h->moves, std::vector<HexPos>{At(nearUnit)});
}

TEST_F(WorkSearchTest, ACarverBeingBuiltWantsOnlyWhatItStillLacks)
{
    StaticObject* carver = Building(kBuilding, HexPos(45, 30));
    ASSERT_NE(carver, nullptr);
    carver->State = 21;  // under construction, all its wood and stone delivered
    Seeker* u = Unit(2, HexPos(30, 30));
    ASSERT_NE(u, nullptr);
    Put(Spiral(30, 30, 3), kWoodItem);
    Put(Spiral(30, 30, 5), kStoneItem);
    Put(Spiral(30, 30, 9), kGoldItem);
    // The ring gets a valid wood hex so that GoToKnownResource fails for lack of demand, not
    // because it knows of no wood.
    map.woodHexes[0] = At(Spiral(30, 30, 3));
    TribeOf(2).lastTypeCounts[65] = 1;
    EXPECT_FALSE(u->FindMaterialSource(17, 0, 0));
    EXPECT_FALSE(u->FindMaterialSource(20, 0, 0));
    EXPECT_FALSE(u->GoToKnownResource(17));
    // Material 0 leaves the choice open. Wood at index 3 and stone at index 5 are nearer but not
    // wanted, so the gold at index 9 is taken.
    EXPECT_TRUE(u->FindMaterialSource(0, 0, 0));
    EXPECT_EQ(u->moves, std::vector<HexPos>{At(Spiral(30, 30, 9))});

    // Taking back the delivered stone makes stone wanted again, while wood, still fully delivered,
    // stays refused.
    carver->DeliveredStone = 0;
    EXPECT_TRUE(u->FindMaterialSource(20, 0, 0));
    EXPECT_FALSE(u->FindMaterialSource(17, 0, 0));
    EXPECT_EQ(u->moves.back(), At(Spiral(30, 30, 5)));
}

TEST_F(WorkSearchTest, KnownResourcesComeFromTheRingsInExploredLand)
{
    Seeker* u = Unit(2, HexPos(57, 30));
    ASSERT_NE(u, nullptr);
    // Empties the ring first, so the entries set below are the only candidates.
    for (HexPos& p : map.boneHexes) p = NoPosition();
    map.boneHexes[7] = HexPos(60, 30, 0);   // nearest, but not explored by player 2
    map.boneHexes[5] = HexPos(54, 30, 0);   // 3 away
    map.boneHexes[9] = HexPos(57, 27, 0);   // 3 away as well: the higher index stands
    // The highest index used here, but 17 columns away: index settles ties in distance and does
    // not outrank it.
    map.boneHexes[150] = HexPos(40, 30, 0);
    EXPECT_TRUE(u->GoToKnownResource(25));
    EXPECT_EQ(u->moves, std::vector<HexPos>{HexPos(57, 27, 0)});

    // Wood: a lying wood item ends the visit (from index 199 down); a tree
    // needs two loads left.
    for (HexPos& p : map.woodHexes) p = NoPosition();
    // The nearest tree, one hex away, but with a single load left it must lose to the one seven
    // columns away.
    Put({56, 30}, kTree, 1);
    Put({50, 30}, kTree, 5);
    Put({40, 30}, kWoodItem);
    map.woodHexes[12] = HexPos(56, 30, 0);
    map.woodHexes[11] = HexPos(50, 30, 0);
    map.woodHexes[3] = HexPos(40, 30, 0);
    map.woodHexes[2] = HexPos(57, 31, 0);  // nothing lies there any more
    u->moves.clear();
    EXPECT_TRUE(u->GoToKnownResource(17));
    EXPECT_EQ(u->moves, std::vector<HexPos>{HexPos(40, 30, 0)});
    // With the wood item gone its ring entry points at an empty cell, and so does index 2. Both
    // are passed over and the tree with 5 loads wins.
    Put({40, 30}, 0);
    EXPECT_TRUE(u->GoToKnownResource(17));
    EXPECT_EQ(u->moves.back(), HexPos(50, 30, 0));
    // The wood ring is still filled, so the refusal comes from the number asked for.
    EXPECT_FALSE(u->GoToKnownResource(30));
}

TEST_F(WorkSearchTest, QuarryCellsByStoneItemDistanceSlopeAndHeight)
{
    Seeker* u = Unit(2, HexPos(30, 30));
    ASSERT_NE(u, nullptr);
    // Throw range 0: only the centre, which is the unit's own hex.
    u->range = 0;
    // The unit's own hex is made good quarry ground, so the search fails because of where the unit
    // stands and not because of the ground.
    Cell(30, 30).SetGround(ToUnderlying(GroundType::Quarry));
    Cell(30, 30).SetHeight(30);
    EXPECT_FALSE(u->FindQuarryCell(0));
    // A search that finds nothing also clears the unit's tasks.
    EXPECT_EQ(u->tasksCleared, 1);

    // Range 2 reaches up to spiral index 18, so all the cells used below, including index 17, are
    // within it.
    u->range = 2;
    const HexCoord low = Spiral(30, 30, 1);    // 1 away, height 5: penalty 15
    const HexCoord high = Spiral(30, 30, 8);   // 2 away, height 30: no penalty
    const HexCoord flat = Spiral(30, 30, 2);   // height 0: never
    for (HexCoord c : {low, high, flat}) Cell(c.col, c.row).SetGround(ToUnderlying(GroundType::Quarry));
    Cell(low.col, low.row).SetHeight(5);
    Cell(flat.col, flat.row).SetHeight(0);
    Cell(high.col, high.row).SetHeight(30);
    // The penalty of 15 on the low cell outweighs its being one hex nearer, so the high cell wins.
    EXPECT_TRUE(u->FindQuarryCell(0));
    EXPECT_EQ(u->moves.back(), At(high));
    // A drop edge counts neither slope nor height.
    Cell(low.col, low.row).SetDropEdge(true);
    // Without the penalty distance decides, and one hex beats two.
    EXPECT_TRUE(u->FindQuarryCell(0));
    EXPECT_EQ(u->moves.back(), At(low));
    // A stone item on stone ground is taken at once, even further along.
    const HexCoord item = Spiral(30, 30, 17);
    Cell(item.col, item.row).SetGround(ToUnderlying(GroundType::Quarry));
    Put(item, kStoneItem);
    EXPECT_TRUE(u->FindQuarryCell(0));
    EXPECT_EQ(u->moves.back(), At(item));
}

// Adds planned sites and buildings under construction, the two kinds of work FindConstructionWork
// chooses between.
class ConstructionSearchTest : public WorkSearchTest {
protected:
    // A planned site (signpost) for a type, made at a tick.
    Probe* Signpost(int plannedType, HexPos at, int owner, int tick)
    {
        // Moves the world's clock as well as stamping the signpost, and the clock stays there
        // afterwards. The tests here pass 0 throughout, so age never separates two signposts.
        gs->tick = uint32_t(tick);
        Probe* s = Make<Probe>(kPlannedSite, owner, at);
        EXPECT_NE(s, nullptr);
        if (s) {
            s->BuildType = uint8_t(plannedType);
            s->CreationTick = tick;
        }
        return s;
    }
    StaticObject* Construction(HexPos at, int owner)
    {
        StaticObject* c = Building(kBuilding, at, owner);
        if (c) c->State = 21;
        return c;
    }
    // The first of two objects in the owner's list.
    BaseObject* FirstListed(int owner, BaseObject* a, BaseObject* b)
    {
        // Walks the real list, so the tests need not assume whether new objects join at its front
        // or back. Gives null if neither object is listed.
        for (BaseObject* o = gs->GetPlayerList(owner)->Next(nullptr); o; o = gs->GetPlayerList(owner)->Next(o))
            if (o == a || o == b) return o;
        return nullptr;
    }
};

TEST_F(ConstructionSearchTest, TiesGoToTheLaterSignpostAndTheFirstConstruction)
{
    Seeker* u = Unit(1, HexPos(30, 30));
    ASSERT_NE(u, nullptr);
    // Both signposts share type, tick and a distance of four columns, so list order is all that
    // separates them.
    Probe* a = Signpost(kBuilding, HexPos(34, 30), 1, 0);
    Probe* b = Signpost(kBuilding, HexPos(26, 30), 1, 0);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(u->FindConstructionWork(-1, 0));
    EXPECT_EQ(u->joinedAs, "plan");
    EXPECT_EQ(u->joined, FirstListed(1, a, b) == a ? b : a);

    Seeker* v = Unit(2, HexPos(30, 40));
    ASSERT_NE(v, nullptr);
    // Without a carver and a campfire on its count, the computer tribe would put those first, as
    // the next test shows.
    TribeOf(2).lastTypeCounts[kCarverType] = 1;
    TribeOf(2).lastTypeCounts[kCampfireType] = 1;
    StaticObject* c = Construction(HexPos(24, 40), 2);
    StaticObject* d = Construction(HexPos(36, 40), 2);
    ASSERT_TRUE(c && d);
    EXPECT_TRUE(v->FindConstructionWork(-1, 0));
    EXPECT_EQ(v->joinedAs, "build");
    // The opposite of the signpost rule: among equal constructions the first listed stands.
    EXPECT_EQ(v->joined, FirstListed(2, c, d));
}

TEST_F(ConstructionSearchTest, AComputerTribeBuildsACarverFirstThenACampfire)
{
    Seeker* u = Unit(2, HexPos(30, 30));
    ASSERT_NE(u, nullptr);
    Probe* campfire = Signpost(kCampfireType, HexPos(33, 30), 2, 0);
    Probe* wall = Signpost(kBuilding, HexPos(32, 32), 2, 0);
    // Fifteen columns away against three for the campfire, so type has to outrank distance for it
    // to be chosen.
    Probe* carver = Signpost(kCarverType, HexPos(45, 30), 2, 0);
    ASSERT_TRUE(campfire && wall && carver);
    EXPECT_TRUE(u->FindConstructionWork(-1, 0));
    EXPECT_EQ(u->joined, carver);
    // Nothing is built and the carver's signpost still stands; the tribe's count alone moves the
    // choice on to the campfire.
    TribeOf(2).lastTypeCounts[kCarverType] = 1;
    EXPECT_TRUE(u->FindConstructionWork(-1, 0));
    EXPECT_EQ(u->joined, campfire);
    TribeOf(2).lastTypeCounts[kCampfireType] = 1;
    // Asks for one building type instead of passing -1, which leads to the wall although the
    // nearby campfire signpost still stands.
    EXPECT_TRUE(u->FindConstructionWork(kBuilding, 0));
    EXPECT_EQ(u->joined, wall);
}

TEST_F(ConstructionSearchTest, CrowdedSitesLoseToEmptyOnesFurtherOff)
{
    Seeker* u = Unit(1, HexPos(30, 30));
    ASSERT_NE(u, nullptr);
    StaticObject* crowded = Construction(HexPos(33, 30), 1);
    StaticObject* empty = Construction(HexPos(30, 40), 1);
    ASSERT_TRUE(crowded && empty);
    // With nobody at either site distance decides: 3 hexes against 10.
    EXPECT_TRUE(u->FindConstructionWork(-1, 0));
    EXPECT_EQ(u->joined, crowded);
    // Two builders already there: 16 x 2 x 2 outweighs 2 x 7 more hexes.
    for (int col : {20, 22}) {
        Seeker* b = Unit(1, HexPos(col, 20));
        ASSERT_NE(b, nullptr);
        // The builders stand far from the site, so crowding is counted by the assigned BuildSite
        // and not by position. The penalty of 64 beats the 14 that seven more hexes cost.
        b->BuildSite = {33, 30};
    }
    EXPECT_TRUE(u->FindConstructionWork(-1, 0));
    EXPECT_EQ(u->joined, empty);
    // Unreachable sites are left out.
    u->AddUnreachableCell(30, 40);
    // With the empty site ruled out the crowded one is accepted again: crowding lowers a site's
    // score but does not bar it.
    EXPECT_TRUE(u->FindConstructionWork(-1, 0));
    EXPECT_EQ(u->joined, crowded);
}

TEST_F(ConstructionSearchTest, WithoutWorkACarrierTakesItsLoadToTheStore)
{
    StaticObject* store = Building(kBuilding, HexPos(40, 30), 1);
    ASSERT_NE(store, nullptr);
    Seeker* u = Unit(1, HexPos(30, 30));
    ASSERT_NE(u, nullptr);
    u->CarriedItem = kWoodItem;
    // An unrelated cell, put in to show that a search without a result forgets the unreachable
    // cells.
    u->AddUnreachableCell(12, 12);
    // False means no construction work was found, not that the unit is idle: it has been sent to
    // the store with its load, as the checks below show.
    EXPECT_FALSE(u->FindConstructionWork(-1, 0));
    EXPECT_FALSE(u->IsUnreachableCell(12, 12));
    EXPECT_EQ(u->SecondTarget, store);
    EXPECT_EQ(u->Activity, ToUnderlying(ActivityId::UseSecondTarget));
    EXPECT_EQ(u->Destination.col, 40);
}

}  // namespace
