// Owner change and tribe membership; facing, throw range, door and seat
// hexes and footprint exploration.
#include "object_world_fixture.h"
#include "objects/task_code_id.h"

using namespace objworld;
using testtypes::kMan;

namespace {

// Adds nothing to the shared world and just gives these tests a suite of their own. They mostly
// change an owner through SetOwner and then compare the object, the tribes and the lists that must
// agree with it.
class OwnerTest : public ObjectWorldTest {};

TEST_F(OwnerTest, OwnerOutsideTheSlotsClearsTheOwner)
{
    Probe* man = Make(kMan, 2, HexPos(10, 10, 0));
    ASSERT_NE(man, nullptr);
    Tribe& two = *gs->tribes[2];
    // One man needs 3 food. This is the amount that must leave the tribe with him and turn up at
    // tribe 4 further down.
    ASSERT_EQ(two.GetFoodNeeded(), 3);

    // 12 lies outside the owner slots and is stored as -1, while the last owner still names the
    // tribe he came from.
    man->SetOwner(12);
    EXPECT_EQ(man->GetOwner(), -1);
    EXPECT_EQ(man->GetLastOwner(), 2);
    EXPECT_TRUE(OwnersListing(man).empty());
    EXPECT_EQ(two.GetFoodNeeded(), 0);
    EXPECT_FALSE(InAnySector(man));  // an ownerless object is not listed

    // Negative values are no owner too, never an index.
    man->SetOwner(2);
    // He is given back to tribe 2 first, so that -7 is tested on an owned object and has a listing
    // and a food need to remove.
    man->SetOwner(-7);
    EXPECT_EQ(man->GetOwner(), -1);
    EXPECT_TRUE(OwnersListing(man).empty());
    EXPECT_EQ(two.GetFoodNeeded(), 0);

    // Gaining an owner again lists it in its sector and its owner's list.
    man->SetOwner(4);
    EXPECT_TRUE(InSector(man, 10, 10));
    EXPECT_EQ(OwnersListing(man), std::vector<int>{4});
    EXPECT_EQ(gs->tribes[4]->GetFoodNeeded(), 3);
}

TEST_F(OwnerTest, FoodFollowsTheOwner)
{
    auto* field = Make<StaticProbe>(kBuilding, 3, HexPos(20, 20, 0));
    ASSERT_NE(field, nullptr);
    // The output is set while the field has no owner. The 4 food can then reach tribe 3 only
    // through the SetOwner call that follows, and an exact 4 shows it was counted once.
    field->SetOwner(-1);
    field->SetFoodOutput(4);
    field->SetOwner(3);
    EXPECT_EQ(gs->tribes[3]->GetFood(), 4);
    field->SetOwner(6);
    EXPECT_EQ(gs->tribes[3]->GetFood(), 0);
    EXPECT_EQ(gs->tribes[6]->GetFood(), 4);
}

TEST_F(OwnerTest, MovingAnAltarMovesItsManaLimit)
{
    auto* totem = Make<StaticProbe>(kTotem, 2, HexPos(30, 30, 0));
    auto* altar = Make<StaticProbe>(kAltar, 2, HexPos(40, 40, 0));
    ASSERT_TRUE(totem && altar);
    Tribe& two = *gs->tribes[2];
    Tribe& five = *gs->tribes[5];
    // The totem gives 10000 and the altar 20000. The 25000 mana added next fits under that sum,
    // but no longer fits once the altar has gone.
    EXPECT_EQ(two.GetManaLimit(), 30000u);
    two.AddMana(25000);
    ASSERT_EQ(two.GetMana(), 25000u);

    altar->SetOwner(5);
    EXPECT_EQ(two.GetManaLimit(), 10000u);
    EXPECT_EQ(two.GetMana(), 10000u);  // cut to the new limit
    EXPECT_EQ(five.GetManaLimit(), 20000u);
}

TEST_F(OwnerTest, ReOwningToTheSameOwnerKeepsManaAndMembership)
{
    auto* temple = Make<StaticProbe>(kTemple, 2, HexPos(30, 30, 0));
    Probe* man = Make(kMan, 2, HexPos(34, 30, 0));
    ASSERT_TRUE(temple && man);
    Tribe& two = *gs->tribes[2];
    // 90000 is close to the temple's 100000. If setting the same owner took the temple out and put
    // it back, the limit would drop for a moment and the mana would be cut.
    two.AddMana(90000);
    ASSERT_EQ(two.GetMana(), 90000u);
    // The ends of the list are remembered because removing and adding an object again could keep
    // the count at 2 and still change the order.
    const std::vector<BaseObject*> before = {gs->playerLists[2]->First(), gs->playerLists[2]->Last()};

    temple->SetOwner(2);
    man->SetOwner(2);
    EXPECT_EQ(two.GetManaLimit(), 100000u);
    EXPECT_EQ(two.GetMana(), 90000u);  // nothing cut
    EXPECT_EQ(two.GetFoodNeeded(), 3);
    EXPECT_EQ(gs->playerLists[2]->Count(), 2);
    EXPECT_EQ((std::vector<BaseObject*>{gs->playerLists[2]->First(), gs->playerLists[2]->Last()}), before);
}

TEST_F(OwnerTest, NobodyFightsAnObjectThatChangedSides)
{
    auto* hut = Make<StaticProbe>(kBuilding, 2, HexPos(20, 20, 0));
    Probe* a = Make(kMan, 3, HexPos(24, 20, 0));
    Probe* b = Make(kMan, 4, HexPos(25, 20, 0));
    Probe* other = Make(kMan, 4, HexPos(26, 20, 0));
    ASSERT_TRUE(hut && a && b && other);
    // One attacker belongs to tribe 3, which is about to own the hut, and the other to tribe 4,
    // which is not. Both must stop, so the rule is not limited to the new owner's units.
    for (Probe* p : {a, b}) {
        p->SetAttackTarget(hut);
        p->TaskCode = 8;
        p->SetIdleCountdown(20);
    }
    other->SetAttackTarget(a);
    // The hut's own attack has to end too, since its target belongs to the tribe it joins.
    hut->SetAttackTarget(a);
    hut->TaskCode = 8;

    hut->SetOwner(3);
    for (Probe* p : {a, b}) {
        EXPECT_EQ(p->GetAttackTarget(), nullptr);
        EXPECT_EQ(p->GetTaskCode(), ToUnderlying(TaskCodeId::None));
        EXPECT_EQ(p->GetIdleCountdown(), 0);
        EXPECT_TRUE(p->NeedsNewTask());
    }
    EXPECT_EQ(other->GetAttackTarget(), a);  // other fights go on
    EXPECT_EQ(hut->GetAttackTarget(), nullptr);
    EXPECT_EQ(hut->GetTaskCode(), ToUnderlying(TaskCodeId::None));
}

// ---- facing, throw range, door and seat hexes ----

TEST_F(OwnerTest, FacingFromDelta)
{
    struct Case {
        int dx, dy, facing;
    };
    // Facings run clockwise from 0 to 11, with 0 towards smaller rows and 3 towards larger
    // columns. Small sideways parts are dropped, so (10, -1) gives 3. Equal parts such as (5, -5)
    // give 2, while the steeper (2, -3) gives 1. No distance at all gives 6.
    const Case cases[] = {
        {0, -5, 0}, {0, 0, 6},  {-3, 0, 9}, {3, 0, 3},   {10, -1, 3}, {1, -10, 0},  {5, -5, 2},
        {-5, 5, 8}, {5, 5, 4},  {-5, -5, 10}, {2, -3, 1}, {2, 3, 5},   {-2, 3, 7},   {-2, -3, 11},
        {1, 10, 6}, {-1, 10, 6}, {-10, -1, 9}, {-1, -10, 0}, {10, 1, 3},
    };
    StaticObject o;
    for (const Case& c : cases) {
        // The start is away from the origin, so the result has to come from the difference of the
        // two points.
        o.FacingFromDelta(100, 200, 100 + c.dx, 200 + c.dy);
        EXPECT_EQ(o.GetFacing(), c.facing) << c.dx << "," << c.dy;
    }
}

TEST_F(OwnerTest, ThrowRange)
{
    Probe* man = Make(kMan, 1, HexPos(10, 10, 0));
    ASSERT_NE(man, nullptr);
    man->SetSmarts(6);
    man->HexPosition.level = 72;
    // The three parts add up to 11 on open ground. On a structure the same man gets 15.
    EXPECT_EQ(man->GetThrowRange(), 6 + 3 + 2);
    man->SetOnStructure(true);
    EXPECT_EQ(man->GetThrowRange(), 15);
}

TEST_F(OwnerTest, DoorHex)
{
    ObjectType& building = types->Table().Type(kBuilding);
    // The type row is changed again after the hut exists, and the later answers follow it, so the
    // door is worked out from the type at the time of the call.
    building.EntranceDirection = HexDirection::Of(3, 0, 0);  // no door direction
    building.EntranceDistance = 2;
    auto* hut = Make<StaticProbe>(kBuilding, 1, HexPos(10, 10, 0));
    ASSERT_NE(hut, nullptr);
    // Direction -1 becomes 5.
    HexCoord expect{10, 10};
    expect.Step(5);
    expect.Step(5);
    EXPECT_EQ(hut->GetDoorHex(nullptr), HexPos(expect.col, expect.row, 30));

    // A valid door; a larger visitor stands one step further out.
    building.EntranceDirection = HexDirection::Of(3, 0, 1);
    Probe* mammoth = Make(testtypes::kMammoth, 1, HexPos(20, 20, 0));
    ASSERT_NE(mammoth, nullptr);
    // The entrance distance of 2 leads from row 10 to row 12, and the mammoth's extra step to row
    // 13.
    EXPECT_EQ(hut->GetDoorHex(mammoth), HexPos(10, 13, 30));
    EXPECT_EQ(hut->GetDoorHex(nullptr), HexPos(10, 12, 30));
}

TEST_F(OwnerTest, SeatsAtACampfire)
{
    auto* fire = Make<StaticProbe>(testtypes::kCampfire, 1, HexPos(10, 10, 0));
    Probe* first = Make(kMan, 1, HexPos(14, 11, 0));
    Probe* second = Make(kMan, 1, HexPos(14, 10, 0));
    Probe* third = Make(kMan, 1, HexPos(6, 11, 0));
    ASSERT_TRUE(fire && first && second && third);

    // The first sits straight below, just outside the footprint.
    EXPECT_EQ(fire->GetSeatHex(first), HexPos(10, 12, 30));
    // The first man must be on his seat and registered as an occupant before the others ask,
    // because their seats are chosen beside his.
    first->SetHexPosition(10, 12, 30);
    ASSERT_TRUE(fire->AddOccupant(first));

    // The next sit beside a seated one, on the free hex nearest to them.
    EXPECT_EQ(fire->GetSeatHex(second), HexPos(11, 11, 30));
    // Coming from column 6 he gets the hex on the left, while the second, from column 14, gets the
    // one on the right. Asking does not take a seat, so the order of these two calls does not
    // matter.
    EXPECT_EQ(fire->GetSeatHex(third), HexPos(9, 11, 30));

    // A unit with the campfire task asks its door for its seat.
    third->TaskCode = ToUnderlying(TaskCodeId::GoToCampfire);
    EXPECT_EQ(fire->GetDoorHex(third), HexPos(9, 11, 30));

    // Other buildings seat nobody: their own hex.
    auto* hut = Make<StaticProbe>(kBuilding, 1, HexPos(30, 30, 0));
    ASSERT_NE(hut, nullptr);
    EXPECT_EQ(hut->GetSeatHex(first), hut->HexPosition);
}

TEST_F(OwnerTest, FootprintExploredByTheObserversOwner)
{
    auto* site = Make<StaticProbe>(kBuilding, 1, HexPos(20, 20, 0));
    Probe* nobody = Make(kMan, -1, HexPos(30, 30, 0));
    Probe* zero = Make(kMan, 0, HexPos(31, 30, 0));
    Probe* three = Make(kMan, 3, HexPos(32, 30, 0));
    ASSERT_TRUE(site && nobody && zero && three);

    // Owners -1 and 0 count as having explored the site although no cell has been marked. Owner 3
    // needs a marked cell.
    EXPECT_TRUE(nobody->IsFootprintExploredByOwner(site));
    EXPECT_TRUE(zero->IsFootprintExploredByOwner(site));
    EXPECT_FALSE(three->IsFootprintExploredByOwner(site));
    EXPECT_FALSE(three->IsFootprintExploredByOwner(nullptr));

    // Any hex of the footprint will do; one outside it will not.
    HexCoord outside{20, 20};
    outside.Step(0);
    outside.Step(0);
    // Owner 3 is bit 2 of the mask, one less than the owner number. Two steps in direction 0 lead
    // out of the footprint, so this mark does not help.
    Cell(outside.col, outside.row).SetExploredMask(1u << 2);
    EXPECT_FALSE(three->IsFootprintExploredByOwner(site));
    HexCoord ring{20, 20};
    ring.Step(2);
    // A single step from the centre is still inside the footprint, and one marked hex there is
    // enough.
    Cell(ring.col, ring.row).SetExploredMask(1u << 2);
    EXPECT_TRUE(three->IsFootprintExploredByOwner(site));
}

}  // namespace
