// Visits to structures and riding: stepping out through the entry with the
// exit walks, the temple circuit, armory practice, breeding in a hut, the
// rider's seat and putting a raft's passengers ashore, on a small world.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "core/game_random.h"
#include "objects/item_kind.h"
#include "objects/object_type_id.h"
#include "objects/order_code_id.h"
#include "object_world_fixture.h"
#include "objects/activity_id.h"

using namespace objworld;
using testtypes::kHut;
using testtypes::kMan;
using testtypes::kRaft;
using testtypes::kShaman;
using testtypes::kWoman;

namespace {

constexpr int kArmory = ToUnderlying(ObjectTypeId::NeanderthalArmory);
constexpr int kTower = ToUnderlying(ObjectTypeId::Tower);
constexpr int kNest = ToUnderlying(ObjectTypeId::DinosaurNest);  // the dinosaur nest

// Sets up five structure types with the same size, capacity and entrance, so differences between
// them in a test come from their type and category. Units and buildings belong to player 1 unless
// a test says otherwise.
class VisitTest : public ObjectWorldTest {
protected:
    void SetUp() override
    {
        ObjectWorldTest::SetUp();
        gs->humanPlayer[1] = 1;
        gs->localPlayer = 1;
        for (auto [type, category] : {std::pair{kArmory, 15}, {kTower, 22}, {kTemple, 19}, {kHut, 11}, {kNest, 14}}) {
            ObjectType& t = types->Table().Type(type);
            t.Category = uint8_t(category);
            t.Capacity = 3;
            t.MovementClass = 2;
            t.TypeName[0] = 'S';
            t.FootprintRadius = 2;  // the entry lies just outside the footprint
            // Direction 3 adds one to the row, so the entry lies in the building's own column at a
            // higher row. PutInside relies on this when it places a unit one row short of it.
            t.EntranceDirection = HexDirection::Of(3);
            t.EntranceDistance = 2;
        }
        // Rebuilding the table restarts the random sequence, so a test does not depend on draws
        // made by those before it.
        FreeGameRandomTable();
        BuildGameRandomTable();
    }
    AnimateObject* Unit(int type, HexPos at, int owner = 1)
    {
        auto* u = Make<AnimateObject>(type, owner, at);
        EXPECT_NE(u, nullptr);
        // EXPECT_NE records a failure but carries on, so the pointer still has to be tested before
        // it is used.
        if (u) u->Speed = 2;
        return u;
    }
    StaticObject* Building(int type, HexPos at, int owner = 1)
    {
        auto* b = Make<StaticObject>(type, owner, at);
        EXPECT_NE(b, nullptr);
        return b;
    }
    // Puts the unit inside the structure, one hex short of its entry, on
    // its way out.
    void PutInside(AnimateObject* u, BaseObject* structure, bool asTarget)
    {
        const HexPos entry = structure->GetDoorHex(u);
        u->SetHexPosition(entry.col, entry.row - 1, entry.level);
        // A failed ASSERT returns from this helper only, not from the test that called it, and it
        // requires the helper to return void.
        ASSERT_TRUE(structure->AddOccupant(u));
        u->SetInside(true);
        u->SetGarrisoned(true);
        // The visited structure may be held in either link. The cases below use TaskTarget for the
        // armory, tower and temple, and SecondTarget for the hut and nest.
        if (asTarget)
            u->TaskTarget = structure;
        else
            u->SecondTarget = structure;
        // The unit is one step from its destination, so the next DecideMovement takes it onto the
        // entry.
        u->Destination = entry;
    }
    static HexPos Walk(HexPos from, std::vector<int> dirs)
    {
        HexCoord c{from.col, from.row};
        // The steps are taken in order from the given hex, and the level is carried over
        // unchanged. An empty list gives the starting hex.
        for (int d : dirs) c.Step(d);
        return HexPos(c.col, c.row, from.level);
    }
    // The first draw of a fresh random sequence.
    static int32_t FirstDraw()
    {
        // The table is rebuilt twice: first to draw from the start of the sequence, then to rewind
        // it so that the code under test meets the same draw.
        FreeGameRandomTable();
        BuildGameRandomTable();
        const int32_t r = GameRandom(0, 1);
        FreeGameRandomTable();
        BuildGameRandomTable();
        return r;
    }
};

// A single DecideMovement from one hex short of the entry must do the whole exit: clear the inside
// state and both links, leave the occupant list, step to the entry and choose where to walk next.
TEST_F(VisitTest, LeavingThroughTheEntryEndsTheVisitAndTakesTheExitWalk)
{
    // The hut and nest pick between two exit walks by a random draw, so the draw has to be known
    // before the table of expected walks is built.
    const int32_t draw = FirstDraw();
    struct Case {
        const char* what;
        int structure;
        bool asTarget;
        int job;
        std::vector<int> walk;  // empty: the destination stays the entry
    };
    // The walk depends on the structure and, for a hut, also on the job. With a nonzero draw a hut
    // sends its visitor 0, 0, 5, 5 from the entry, otherwise 0, 0, 1, 1; a visitor with job 7
    // stops at the entry.
    const std::vector<Case> cases = {
        {"armory", kArmory, true, 12, {5, 5, 5, 4, 4, 4}},
        {"tower", kTower, true, 14, {4, 4, 5}},
        {"temple", kTemple, true, 9, {}},
        {"hut", kHut, false, 12, draw ? std::vector<int>{0, 0, 5, 5} : std::vector<int>{0, 0, 1, 1}},
        {"nest", kNest, false, 12, draw ? std::vector<int>{0, 0, 5, 4} : std::vector<int>{0, 0, 1, 1}},
        {"hut, breeder", kHut, false, 7, {}},
    };
    int col = 14;
    for (const Case& c : cases) {
        // The six cases stand at columns 30, 46, 62, 78, 94 and 110, far enough apart not to meet.
        // A seventh would start again at column 30.
        col += 16;
        if (col > 110) col = 30;
        const int row = c.structure == kNest || c.job == 7 ? 80 : 40;
        // Rewound for each case, so that a draw made by an earlier one can't shift the walk
        // expected here.
        FreeGameRandomTable();
        BuildGameRandomTable();
        StaticObject* building = Building(c.structure, HexPos(col, row, 0));
        // A bow, item 5, is put in each building so that the check at the end can tell a cleared
        // item from an untouched one.
        building->CarriedItem = ToUnderlying(ItemKind::Bow);
        AnimateObject* u = Unit(kMan, HexPos(col, row + 6, 0));
        u->Job = c.job;
        PutInside(u, building, c.asTarget);
        // The entry is read before the unit moves, so the expected position does not depend on
        // anything DecideMovement changes.
        const HexPos entry = building->GetDoorHex(u);
        u->DecideMovement(true);
        EXPECT_FALSE(u->IsInside()) << c.what;
        EXPECT_FALSE(u->IsGarrisoned()) << c.what;
        EXPECT_EQ(u->TaskTarget, nullptr) << c.what;
        EXPECT_EQ(u->SecondTarget, nullptr) << c.what;
        EXPECT_EQ(building->GetOccupantCount(), 0) << c.what;
        // Station is the hex of the step being taken now, while Destination is the end of the walk
        // beyond it.
        EXPECT_EQ(u->Station, entry) << c.what << ": the step out is to the entry";
        const HexPos goal = c.walk.empty() ? entry : Walk(entry, c.walk);
        EXPECT_EQ(u->Destination.col, goal.col) << c.what;
        EXPECT_EQ(u->Destination.row, goal.row) << c.what;
        // Leaving the temple also changes the visitor's job from 9 to 12.
        if (c.structure == kTemple) {
            EXPECT_EQ(u->Job, 12) << c.what;
        }
        // The last one out of a nest takes its egg mark with it.
        EXPECT_EQ(building->CarriedItem, c.structure == kNest ? 0 : 5) << c.what;
        if (c.job == 7) {
            // The sequence was rewound before this case, so the next draw is still the first one
            // if leaving used none.
            EXPECT_EQ(GameRandom(0, 1), draw) << "a breeder leaves without a draw";
        }
    }
}

// Counterpart of the nest case above: the item goes only with the last occupant, and here one
// remains.
TEST_F(VisitTest, AnOccupantLeavingWhileOthersStayKeepsTheNestsItem)
{
    // The variable is called hut but holds a nest, the structure whose item is cleared when it
    // empties.
    StaticObject* hut = Building(kNest, HexPos(40, 40, 0));
    hut->CarriedItem = ToUnderlying(ItemKind::Bow);
    AnimateObject* stays = Unit(kWoman, HexPos(46, 46, 0));
    ASSERT_TRUE(hut->AddOccupant(stays));
    AnimateObject* u = Unit(kMan, HexPos(40, 50, 0));
    PutInside(u, hut, false);
    u->DecideMovement(true);
    EXPECT_FALSE(u->IsInside());
    EXPECT_EQ(hut->CarriedItem, 5);
}

// Being inside is not enough to end a visit; the unit must also reach the entry. This one stands
// about twenty hexes away, so it takes one ordinary step from row 60 to 61 and stays an occupant.
TEST_F(VisitTest, AnInsideObjectFarFromTheEntryOnlyStepsTowardItsDestination)
{
    StaticObject* hut = Building(kHut, HexPos(40, 40, 0));
    AnimateObject* u = Unit(kMan, HexPos(60, 60, 0));
    ASSERT_TRUE(hut->AddOccupant(u));
    u->SetInside(true);
    u->SetGarrisoned(true);
    u->SecondTarget = hut;
    u->Destination = HexPos(60, 70, 0);
    u->DecideMovement(true);
    EXPECT_TRUE(u->IsInside()) << "the entry is elsewhere: still inside";
    EXPECT_EQ(u->Station.col, 60);
    EXPECT_EQ(u->Station.row, 61);
    EXPECT_EQ(hut->GetOccupantCount(), 1);
}

TEST_F(VisitTest, AWorshipperCirclesTheTemple)
{
    StaticObject* temple = Building(kTemple, HexPos(40, 40, 0));
    AnimateObject* u = Unit(kShaman, HexPos(40, 50, 0));
    // One step from the centre puts the worshipper on the ring of six hexes round the temple.
    const HexPos start = Walk(temple->HexPosition, {1});
    u->SetHexPosition(start.col, start.row, start.level);
    u->TaskTarget = temple;
    u->SetInside(true);
    u->SetGarrisoned(true);
    u->StayStart = 5;
    std::set<std::pair<int, int>> visited;
    for (int i = 0; i < 6; ++i) {
        // Recorded before the move, so the starting hex counts as the first of the six.
        visited.insert({u->HexPosition.col, u->HexPosition.row});
        u->ActOnTarget();
        EXPECT_EQ(u->ActionState, 7) << "praying";
        const HexPos next = u->Destination;
        // The next hex must touch both the temple and the present hex, which leaves two choices on
        // the ring. Turning back would repeat a hex and leave the visited set short of six.
        EXPECT_EQ(HexDistance(next.col, next.row, 40, 40), 1) << "the next hex lies round the temple";
        EXPECT_EQ(HexDistance(next.col, next.row, u->HexPosition.col, u->HexPosition.row), 1);
        // ActOnTarget only picks the destination here; the test moves the unit there itself to get
        // the next choice.
        u->SetHexPosition(next.col, next.row, next.level);
    }
    EXPECT_EQ(visited.size(), 6u) << "once round";
    EXPECT_EQ(u->HexPosition.col, start.col);
    EXPECT_EQ(u->HexPosition.row, start.row);
}

// Practice ends once elapsed ticks times smarts reach a limit set by the practice time. For time 2
// the limit is 32, so smarts 4 needs 8 elapsed ticks; the first run has 0 elapsed, which makes it
// the ninth run that ends it.
TEST_F(VisitTest, ArmoryPracticeEndsWhenTicksTimesSmartsReachTheTime)
{
    types->Table().Type(kMan).ItemKinds[5].Ranged = true;
    struct Case {
        const char* what;
        uint8_t practiceTime;
        uint8_t smarts;
        bool longAgo;    // started 2^28 ticks ago
        int ticks;       // ticks run
        bool finished;   // practice over by then
    };
    const std::vector<Case> cases = {
        {"time 0 ends on the first tick", 0, 3, false, 1, true},
        {"smarts 0 never ends", 5, 0, false, 400, false},
        {"ends when 4 x elapsed reaches 32", 2, 4, false, 9, true},
        {"not before", 2, 4, false, 8, false},
        // 2^28 ticks x smarts 16 is 2^32: a long practice never wraps round
        // to a short one.
        {"elapsed x smarts of 2^32", 255, 16, true, 1, true},
    };
    int col = 14;
    for (const Case& c : cases) {
        col += 16;
        types->Table().Type(kMan).PracticeTime[5] = c.practiceTime;
        StaticObject* armory = Building(kArmory, HexPos(col, 40, 0));
        AnimateObject* u = Unit(kMan, HexPos(col, 60, 0));
        const HexPos spot = Walk(armory->HexPosition, {5});
        u->SetHexPosition(spot.col, spot.row, spot.level);
        u->TaskTarget = armory;
        u->SetInside(true);
        u->WantedItem = 5;
        u->Smarts = c.smarts;
        // Earlier cases moved the clock on, so it is set back to the same start for each.
        gs->tick = 100;
        u->ActOnTarget();
        ASSERT_TRUE(u->IsPractising()) << c.what;
        EXPECT_EQ(u->CarriedItem, 5) << c.what << ": the bow is handed over";
        // To the ranged practice spot.
        const HexPos range = Walk(armory->HexPosition, {3});
        u->SetHexPosition(range.col, range.row, range.level);
        if (c.longAgo) {
            // Start 1 and tick 1 + 2^28 give exactly 2^28 elapsed ticks without running them.
            u->PracticeStart = 1;
            gs->tick = 1 + (1u << 28);
        }
        bool over = false;
        for (int t = 0; t < c.ticks && !over; ++t) {
            u->ActOnTarget();
            // A PracticeStart of -1 marks the end of practice. The loop stops there, so that a
            // further call can't begin something new and hide it.
            over = u->PracticeStart == -1;
            // The clock advances after the call, so run n sees n - 1 elapsed ticks.
            ++gs->tick;
        }
        EXPECT_EQ(over, c.finished) << c.what;
    }
}

TEST_F(VisitTest, RidersTakeTheirCarriersStepAndKnowWhenToStayAboard)
{
    AnimateObject* raft = Unit(kRaft, HexPos(40, 40, 0));
    AnimateObject* rider = Unit(kMan, HexPos(40, 60, 0));
    rider->Vehicle = raft;
    raft->LegDirection = NoStepDirection();
    // The seat follows the carrier's leg direction but is counted from the rider's own hex. Rider
    // and raft stand twenty rows apart here, which keeps the two positions distinct.
    rider->SeatRider(1);
    EXPECT_EQ(rider->Station, rider->HexPosition) << "no leg: the seat is the rider's own cell";

    raft->LegDirection = HexDirection::Of(3);
    rider->Destination = HexPos(10, 10, 0);
    rider->Activity = ToUnderlying(ActivityId::AttackCell);
    rider->SeatRider(1);
    EXPECT_EQ(rider->Station.row, rider->HexPosition.row + 1);
    EXPECT_EQ(rider->Destination, HexPos(10, 10, 0)) << "activity 9 keeps its destination";

    struct Case {
        int owner;
        bool leaving;
        bool crew;
        int raftJob;
        bool stays;
    };
    int column = 60;
    // The raft belongs to player 1. Its own side stays aboard unless leaving or unless the raft
    // has job 17, while a rider of another owner stays only as crew.
    for (const Case& c : std::vector<Case>{{1, false, false, 11, true}, {1, true, false, 11, false},
                                           {1, false, false, 17, false}, {2, false, false, 11, false},
                                           {2, false, true, 11, true}}) {
        // Each case on its own hex: two units never share one.
        column += 2;
        AnimateObject* r = Unit(kMan, HexPos(column, 20, 0), c.owner);
        r->Vehicle = raft;
        r->SetLeavingVehicle(c.leaving);
        r->SetRaftCrew(c.crew);
        raft->Job = c.raftJob;
        EXPECT_EQ(r->StaysAboard(), c.stays) << c.owner << c.leaving << c.crew << c.raftJob;
        r->Vehicle = nullptr;
    }

    // Boarding a raft forgets the raft's holder.
    raft->LinkedObject = rider;
    AnimateObject* boarding = Unit(kMan, HexPos(80, 20, 0));
    // The earlier riders had Vehicle assigned directly. SetVehicle does more: it also clears the
    // raft's LinkedObject.
    boarding->SetVehicle(raft, 0);
    EXPECT_EQ(raft->LinkedObject, nullptr);
    EXPECT_EQ(boarding->Vehicle, raft);
}

TEST_F(VisitTest, ARaftPutsItsPassengersAshoreOnceLandIsTwoHexesAhead)
{
    // Sea in rows 30..49 of column 40; land beyond.
    for (int row = 30; row < 50; ++row)
        for (int col = 36; col <= 44; ++col) {
            HexCell& cell = Cell(col, row);
            cell.SetLiquid(LiquidType::Sea);
            // The liquid level is set 20 above the ground, so the cell is covered by water and not
            // merely marked as sea.
            cell.SetLiquidLevel(cell.Height() + 20);
        }
    // The raft's movement class is set before the raft is made, since it is placed on a sea hex.
    types->Table().Type(kRaft).MovementClass = 13;
    AnimateObject* raft = Unit(kRaft, HexPos(40, 40, 0));
    ASSERT_NE(raft, nullptr);
    AnimateObject* rider = Unit(kMan, HexPos(60, 60, 0));
    ASSERT_TRUE(raft->AddOccupant(rider));
    rider->Vehicle = raft;
    rider->SetGoingAshore(true);
    // The destination is on land at row 56. From row 40 the hex two ahead is row 42, still sea;
    // from row 48 it is row 50, the first land row.
    raft->Destination = HexPos(40, 56, 0);
    rider->UpdateRiderDestination();
    EXPECT_NE(rider->Destination.row, 56) << "still at sea two hexes ahead";

    raft->SetHexPosition(40, 48, raft->HexPosition.level);
    rider->UpdateRiderDestination();
    EXPECT_EQ(rider->Destination.col, 40);
    EXPECT_EQ(rider->Destination.row, 56) << "the passenger walks on to the raft's destination";
}

// Plays the whole visit through Update, with no state placed by hand: the order, the way in, the
// birth and the way out.
TEST_F(VisitTest, TwoMatesOrderedTogetherBreedInTheHutAndComeOutByItsEntry)
{
    gs->GetTribe(1)->AddFood(100);
    StaticObject* hut = Building(kHut, HexPos(40, 40, 0));
    AnimateObject* man = Unit(kMan, HexPos(36, 52, 0));
    AnimateObject* woman = Unit(kWoman, HexPos(40, 54, 0));
    man->Job = 7;
    woman->Job = 7;
    ASSERT_EQ(man->OrderActOn(woman, 0, true), OrderResultId::Done);
    // Counted after the hut and both parents exist, so a later rise means that a new object was
    // made.
    const int32_t before = gs->objectList->Count();
    bool entered = false, born = false, out = false;
    // The limit of 3000 ticks keeps a visit that never finishes from hanging the test; the
    // expectations below then tell which stage was not reached.
    for (int t = 0; t < 3000 && !out; ++t) {
        ++gs->tick;
        man->Update(true);
        woman->Update(true);
        // These results latch: once true they stay true. Entering requires both parents to be
        // inside on the same tick.
        entered = entered || (man->IsInside() && woman->IsInside());
        born = born || gs->objectList->Count() > before;
        // The birth must come first, because both parents are also outside before they go in and
        // would otherwise count as having come out.
        out = born && !man->IsInside() && !woman->IsInside();
    }
    EXPECT_TRUE(entered) << "both went in";
    EXPECT_TRUE(born) << "a newborn was made";
    EXPECT_TRUE(out) << "both came out again";
    // The occupant list is walked from null to null. Only the parents are ruled out, so another
    // occupant, such as the newborn, would not fail the test.
    for (BaseObject* o = hut->NextOccupant(nullptr); o; o = hut->NextOccupant(o))
        EXPECT_TRUE(o != man && o != woman) << "the hut let both parents go";
}

}  // namespace
