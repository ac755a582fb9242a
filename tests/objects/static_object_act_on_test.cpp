// The order to act on an object (command 1002): which task it gives for
// each kind of orderer and target, its result byte, and the smaller orders
// it hands over to, on a small world.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "object_world_fixture.h"
#include "objects/activity_id.h"
#include "objects/item_kind.h"
#include "objects/object_type_id.h"
#include "objects/order_code_id.h"
#include "objects/task_code_id.h"

using namespace objworld;
using testtypes::kCampfire;
using testtypes::kHut;
using testtypes::kMan;
using testtypes::kRaft;
using testtypes::kWoman;

namespace {

constexpr int kShamanType = ToUnderlying(ObjectTypeId::NeanderthalShaman);
constexpr int kArmory = ToUnderlying(ObjectTypeId::NeanderthalArmory);
constexpr int kCistern = ToUnderlying(ObjectTypeId::PoisonCistern);
constexpr int kTower = ToUnderlying(ObjectTypeId::Tower);
constexpr int kPterodactyl = ToUnderlying(ObjectTypeId::Pterodactyl);
constexpr int kCatapult = ToUnderlying(ObjectTypeId::Catapult);

// Fixture that puts real AnimateObject and StaticObject instances on the map. Probe would only
// store the code passed to StartTask, while these tests read the task, activity and targets that
// the real classes set.
class ActOnTest : public ObjectWorldTest {
protected:
    void SetUp() override
    {
        // The base set-up must come first: it creates the game state and the type table that the
        // lines below write to.
        ObjectWorldTest::SetUp();
        // Player 1 is the human at this machine and the default owner in Unit and Building, so a
        // plain call makes objects of the same side.
        gs->humanPlayer[1] = 1;
        gs->localPlayer = 1;
        auto structure = [&](int type, int category, int capacity) {
            ObjectType& t = types->Table().Type(type);
            t.Category = uint8_t(category);
            t.Capacity = uint8_t(capacity);
            t.MovementClass = 2;
            t.TypeName[0] = 'S';
            t.EntranceDirection = HexDirection::Of(3);
            t.EntranceDistance = 2;
        };
        structure(kArmory, 15, 2);
        structure(kCistern, 16, 2);
        structure(kTower, 22, 2);
        structure(kTemple, 19, 4);
        structure(kHut, 11, 3);
        // The campfire's six places are the number the full-campfire test below fills; change both
        // together.
        structure(kCampfire, 10, 6);
        types->Table().Type(kPterodactyl).Category = 6;
        types->Table().Type(kPterodactyl).TypeName[0] = 'P';
        types->Table().Type(kCatapult).Category = 9;
        types->Table().Type(kCatapult).TypeName[0] = 'C';
    }
    // A unit that is ready for orders, with its job already set, since the job decides what an
    // order turns into. EXPECT is used because gtest's ASSERT macros need a function that returns
    // void; a refused unit therefore comes back as null and the caller must cope with it.
    AnimateObject* Unit(int type, HexPos at, int owner = 1, int job = 12)
    {
        auto* u = Make<AnimateObject>(type, owner, at);
        EXPECT_NE(u, nullptr);
        if (u) u->Job = job;
        return u;
    }
    // Unlike MakeBuilt, this delivers no wood or stone and does not compute the building's state;
    // a test that needs a particular ActionState sets it by hand.
    StaticObject* Building(int type, HexPos at, int owner = 1)
    {
        auto* b = Make<StaticObject>(type, owner, at);
        EXPECT_NE(b, nullptr);
        return b;
    }
};

// What the orderer ends up doing.
struct Outcome {
    OrderResultId result = OrderResultId::Done;
    TaskCodeId taskCode = TaskCodeId::None;
    ActivityId activity = ActivityId::None;
    // The item kind as a plain number: in the cases below 8 is the club, 7 the thrown axe, 3 the
    // torch and 15 the water bucket.
    uint8_t wanted = 0;
    std::string target;  // "none", "it" (the order's target) or "other"
};

// Each case makes an orderer, lets the case build its target, gives one order and compares five
// results. The cases share one world, so objects of earlier cases are still on the map when later
// ones run.
TEST_F(ActOnTest, TheDecisionFollowsOrdererAndTarget)
{
    struct Case {
        const char* what;
        // It gets the orderer too, so that a case can hand it an item before the order or return
        // the orderer itself as the target.
        std::function<BaseObject*(AnimateObject& orderer, HexPos at)> setUp;  // builds the target at `at`
        int type;
        int job;
        int mode;
        Outcome expected;
    };
    // The lambdas run only when the loop reaches their case, so a target does not exist before its
    // turn. The expected values are filled by position: result, task, activity, wanted item, held
    // target.
    const std::vector<Case> cases = {
        {"no target", [&](AnimateObject&, HexPos) { return nullptr; }, kMan, 12, 0, {OrderResultId::Done, TaskCodeId::None, ActivityId::None, 0, "none"}},
        {"a target without owner", [&](AnimateObject&, HexPos at) { return Unit(kMan, at, -1); }, kMan, 12, 0,
         {OrderResultId::Done, TaskCodeId::None, ActivityId::None, 0, "none"}},
        {"a man at the armory fetches a club",
         [&](AnimateObject&, HexPos at) { return Building(kArmory, at); }, kMan, 12, 0, {OrderResultId::Done, TaskCodeId::FetchWantedItem, ActivityId::ActOnTarget, 8, "it"}},
        {"a woman at the armory fetches a thrown axe",
         [&](AnimateObject&, HexPos at) { return Building(kArmory, at); }, kWoman, 12, 0, {OrderResultId::Done, TaskCodeId::FetchWantedItem, ActivityId::ActOnTarget, 7, "it"}},
        {"a sentry does not equip at the armory",
         [&](AnimateObject&, HexPos at) { return Building(kArmory, at); }, kMan, 11, 0, {OrderResultId::Done, TaskCodeId::None, ActivityId::None, 0, "none"}},
        {"a torch from the campfire", [&](AnimateObject&, HexPos at) { return Building(kCampfire, at); }, kMan,
         12, 0, {OrderResultId::Done, TaskCodeId::FetchWantedItem, ActivityId::ActOnTarget, 3, "it"}},
        {"a bucket from the cistern", [&](AnimateObject&, HexPos at) { return Building(kCistern, at); }, kMan,
         12, 0, {OrderResultId::Done, TaskCodeId::FetchWantedItem, ActivityId::ActOnTarget, 15, "it"}},
        {"a shaman prays at the temple", [&](AnimateObject&, HexPos at) { return Building(kTemple, at); },
         kShamanType, 12, 0, {OrderResultId::Done, TaskCodeId::ActOnTarget, ActivityId::ActOnTarget, 0, "it"}},
        {"a tribe member mans the tower", [&](AnimateObject&, HexPos at) { return Building(kTower, at); }, kMan,
         12, 0, {OrderResultId::Done, TaskCodeId::ActOnTarget, ActivityId::ActOnTarget, 0, "it"}},
        {"a man does not use the temple", [&](AnimateObject&, HexPos at) { return Building(kTemple, at); }, kMan,
         12, 0, {OrderResultId::Done, TaskCodeId::None, ActivityId::None, 0, "none"}},
        {"a researcher with a torch goes to the lit campfire",
         [&](AnimateObject& o, HexPos at) {
             // The torch must be in hand before the order; without it the same researcher is sent
             // to fetch one, as a later case shows.
             o.CarriedItem = ToUnderlying(ItemKind::Torch);
             StaticObject* fire = Building(kCampfire, at);
             // State 23 makes the fire count as lit. The next case differs only in leaving this
             // out, and its researcher gets no task.
             fire->ActionState = 23;
             return fire;
         },
         kMan, 2, 0, {OrderResultId::Done, TaskCodeId::GoToCampfire, ActivityId::ActOnTarget, 0, "it"}},
        {"a researcher with a torch ignores an unlit campfire",
         [&](AnimateObject& o, HexPos at) {
             o.CarriedItem = ToUnderlying(ItemKind::Torch);
             return Building(kCampfire, at);
         },
         kMan, 2, 0, {OrderResultId::Done, TaskCodeId::None, ActivityId::None, 0, "none"}},
        {"a researcher without a torch fetches one first",
         [&](AnimateObject&, HexPos at) { return Building(kCampfire, at); }, kMan, 2, 0, {OrderResultId::Done, TaskCodeId::FetchWantedItem, ActivityId::ActOnTarget, 3, "it"}},
        {"an unarmed pterodactyl seizes a tribe member",
         [&](AnimateObject&, HexPos at) { return Unit(kMan, at, 2); }, kPterodactyl, 12, 0, {OrderResultId::Done, TaskCodeId::Attack, ActivityId::Attack, 0, "none"}},
        {"a catapult ordered onto itself prepares to load", [&](AnimateObject& o, HexPos) { return &o; }, kCatapult, 12, 0,
         {OrderResultId::Done, TaskCodeId::ArmCatapult, ActivityId::None, 0, "none"}},
    };
    // Each case has a row of its own, seven apart: the first uses row 13 and the fifteenth row
    // 111. On a map 128 hexes high, 17 cases fit (row 125); an eighteenth would need row 132.
    int row = 6;
    for (const Case& c : cases) {
        row += 7;
        AnimateObject* orderer = Unit(c.type, HexPos(10, row, 0), 1, c.job);
        ASSERT_NE(orderer, nullptr) << c.what;
        // The target is built after the orderer and 30 columns away from it, in the same row.
        BaseObject* target = c.setUp(*orderer, HexPos(40, row, 0));
        const uint8_t result = orderer->OrderActOn(target, c.mode, true);
        EXPECT_EQ(result, c.expected.result) << c.what;
        EXPECT_EQ(orderer->TaskCode, c.expected.taskCode) << c.what;
        EXPECT_EQ(orderer->Activity, c.expected.activity) << c.what;
        EXPECT_EQ(orderer->WantedItem, c.expected.wanted) << c.what;
        // Null is tested first, so that the case without a target reads "none"; comparing first
        // would call a null TaskTarget equal to the null target and read "it".
        const std::string held = !orderer->TaskTarget ? "none" : orderer->TaskTarget == target ? "it" : "other";
        EXPECT_EQ(held, c.expected.target) << c.what;
        // The seized unit is held in AttackTarget, while TaskTarget stays empty, so the comparison
        // above cannot show whom the pterodactyl went for.
        if (c.type == kPterodactyl) {
            EXPECT_EQ(orderer->AttackTarget, target) << c.what;
        }
    }
}

// Conditions that settle an order before its target is considered, or that leave the orderer
// without a task although the target is of the right kind.
TEST_F(ActOnTest, ReadinessAndPlacesThatCannotTakeMoreAnswerFirst)
{
    AnimateObject* man = Unit(kMan, HexPos(20, 20, 0));
    StaticObject* armory = Building(kArmory, HexPos(30, 30, 0));
    man->SetConcealed(true);
    EXPECT_EQ(man->OrderActOn(armory, 0, true), OrderResultId::Refused) << "a hidden unit refuses for good";
    // Shown again, so that the next answer comes from ActionTicks alone.
    man->SetConcealed(false);
    man->ActionTicks = 3;
    EXPECT_EQ(man->OrderActOn(armory, 0, true), OrderResultId::NotNow) << "a unit in mid-action takes it next tick";
    // The same man and armory would otherwise give wanted item 8, so zero shows that neither
    // turned-down order left anything behind.
    EXPECT_EQ(man->WantedItem, 0);

    // A full campfire takes no researcher.
    StaticObject* fire = Building(kCampfire, HexPos(40, 30, 0));
    fire->ActionState = 23;
    // Six occupants fill the capacity of six from SetUp. The lit fire, the torch and job 2 match
    // the case above that gives GoToCampfire, so only the lack of room can make the difference.
    fire->OccupantCount = 6;
    AnimateObject* researcher = Unit(kMan, HexPos(20, 30, 0), 1, 2);
    researcher->CarriedItem = ToUnderlying(ItemKind::Torch);
    // Done does not mean that a task was given: the order is finished with, and the researcher
    // stays idle.
    EXPECT_EQ(researcher->OrderActOn(fire, 0, true), OrderResultId::Done);
    EXPECT_EQ(researcher->TaskCode, ToUnderlying(TaskCodeId::None));

    // An empty raft carries no orders of its own.
    AnimateObject* raft = Unit(kRaft, HexPos(40, 40, 0));
    EXPECT_EQ(raft->OrderActOn(armory, 0, true), OrderResultId::Done);
    EXPECT_EQ(raft->TaskCode, ToUnderlying(TaskCodeId::None));
}

TEST_F(ActOnTest, ABucketCarrierDousesAnOwnBurningBuilding)
{
    StaticObject* hut = Building(kHut, HexPos(30, 30, 0));
    hut->Burning = 1;
    AnimateObject* carrier = Unit(kMan, HexPos(20, 20, 0), 1, 1);
    carrier->CarriedItem = ToUnderlying(ItemKind::WaterBucket);
    EXPECT_EQ(carrier->OrderActOn(hut, 0, true), OrderResultId::Done);
    // Dousing runs as an attack on the building: the tribe's own hut becomes the AttackTarget and
    // the carrier walks to it.
    EXPECT_EQ(carrier->Activity, ToUnderlying(ActivityId::Attack));
    EXPECT_EQ(carrier->AttackTarget, hut);
    EXPECT_EQ(carrier->Destination.col, 30);

    // A breeder leaves the fire alone.
    AnimateObject* breeder = Unit(kMan, HexPos(20, 24, 0), 1, 7);
    // Same bucket and same burning hut as for the carrier; only the job differs, 7 in place of 1.
    breeder->CarriedItem = ToUnderlying(ItemKind::WaterBucket);
    breeder->OrderActOn(hut, 0, true);
    EXPECT_NE(breeder->Activity, ToUnderlying(ActivityId::Attack));
}

TEST_F(ActOnTest, ABreederSentToAHutWalksToItsEntryAndTwoMatesPairUp)
{
    gs->GetTribe(1)->AddFood(100);
    StaticObject* hut = Building(kHut, HexPos(30, 30, 0));
    AnimateObject* man = Unit(kMan, HexPos(20, 20, 0), 1, 7);
    EXPECT_EQ(man->OrderActOn(hut, 0, true), OrderResultId::Done);
    // The entry depends on who asks, so it is fetched for this man. The destination must be that
    // hex; only column and row are compared, not the level.
    const HexPos entry = hut->GetDoorHex(man);
    EXPECT_EQ(man->Destination.col, entry.col);
    EXPECT_EQ(man->Destination.row, entry.row);

    AnimateObject* woman = Unit(kWoman, HexPos(22, 20, 0), 1, 7);
    AnimateObject* suitor = Unit(kMan, HexPos(24, 20, 0), 1, 7);
    // Only the suitor is given an order, yet both sides must change: each becomes the other's
    // TaskTarget, both count as mating and both follow.
    EXPECT_EQ(suitor->OrderActOn(woman, 0, true), OrderResultId::Done);
    EXPECT_EQ(suitor->TaskTarget, woman);
    EXPECT_EQ(woman->TaskTarget, suitor);
    EXPECT_TRUE(suitor->IsMating() && woman->IsMating());
    EXPECT_EQ(suitor->Activity, ToUnderlying(ActivityId::Follow));
    EXPECT_EQ(woman->Activity, ToUnderlying(ActivityId::Follow));

    // Two men do not pair.
    AnimateObject* other = Unit(kMan, HexPos(26, 20, 0), 1, 7);
    AnimateObject* third = Unit(kMan, HexPos(28, 20, 0), 1, 7);
    // Owner and job are those of the pair above, so only the sexes differ. The result byte is left
    // open; what matters is that no mating starts.
    third->OrderActOn(other, 0, true);
    EXPECT_FALSE(third->IsMating());
}

TEST_F(ActOnTest, AGarrisonedTowerGuardShootsOnlyWhatItCanHurt)
{
    StaticObject* tower = Building(kTower, HexPos(30, 30, 0));
    AnimateObject* guard = Unit(kMan, HexPos(36, 30, 0));
    // The guard is placed in the tower by hand, through the target and both flags, in place of an
    // order to walk there and enter.
    guard->TaskTarget = tower;
    guard->SetGarrisoned(true);
    guard->SetOnStructure(true);
    EXPECT_EQ(guard->OrderFromGarrison(nullptr, 0), OrderResultId::NotNow) << "no target: the caller goes on";
    AnimateObject* foe = Unit(kMan, HexPos(34, 34, 0), 2);
    // The order is answered Done even though no attack follows, so the check on AttackTarget is
    // what tells the two apart.
    EXPECT_EQ(guard->OrderActOn(foe, 0, true), OrderResultId::Done);
    EXPECT_EQ(guard->AttackTarget, nullptr) << "a foe it cannot damage is left alone";
}

TEST_F(ActOnTest, FriendsAndFoes)
{
    // One unit is asked about every other; between cases only the other's owner and player 1's
    // settings change.
    AnimateObject* mine = Unit(kMan, HexPos(20, 20, 0), 1);
    struct Case {
        int theirs;
        bool allied;
        bool computerBoth;
        bool friendly;
    };
    const std::vector<Case> cases = {
        {1, false, false, true},   // same owner
        {0, false, false, false},  // the wild
        {2, true, false, true},    // allied
        {2, false, false, false},  // a human player and another
        {3, false, true, true},    // two computer players
    };
    int row = 24;
    for (const Case& c : cases) {
        AnimateObject* other = Unit(kMan, HexPos(24, row += 3, 0), c.theirs);
        // Written for every case, so the alliance of the third case is gone again in the fourth,
        // which has the same owner 2 and must be unfriendly.
        gs->GetTribe(1)->allied[2] = c.allied ? 1 : 0;
        // Player 1 turns into a computer player for the last case only; owner 3 is not marked
        // human in this test, which makes both of them computer players.
        gs->humanPlayer[1] = c.computerBoth ? 0 : 1;
        EXPECT_EQ(mine->IsFriendly(other), c.friendly) << "owner " << c.theirs;
    }
    EXPECT_FALSE(mine->IsFriendly(nullptr));
}

}  // namespace
