// Ending tasks, changing jobs, right of way, structure use and make-way
// requests on a small world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "object_world_fixture.h"
#include "objects/activity_id.h"
#include "objects/item_kind.h"
#include "objects/job_id.h"
#include "objects/make_way_kind_id.h"
#include "objects/object_type_id.h"
#include "objects/task_code_id.h"
#include "world/interface_link.h"

using namespace objworld;
using testtypes::kMan;
using testtypes::kRaft;
using testtypes::kWoman;

namespace {

// The enumerator as a plain int, which is the form the unit helper below takes for its type.
constexpr int kSignpost = ToUnderlying(ObjectTypeId::Signpost);

// Every job test here runs on the shared object world, extended with a local human player and a
// usable Signpost type. Tests build units through the helper, put them straight into the state a
// rule depends on, make one call and then read the fields back.
class JobsTest : public ObjectWorldTest {
protected:
    // The base setup has to come first, because the lines after it change the world and the type
    // table on top of what it prepares.
    void SetUp() override
    {
        ObjectWorldTest::SetUp();
        // Units belong to player 1 unless a test says otherwise, so the default unit is owned by
        // the local human player. The test about taking orders depends on this.
        gs->humanPlayer[1] = 1;
        gs->localPlayer = 1;
        types->Table().Type(kSignpost).Category = 12;
        types->Table().Type(kSignpost).MovementClass = 7;
        types->Table().Type(kSignpost).TypeName[0] = 'S';
    }
    // A failed creation is recorded with EXPECT, since gtest's ASSERT macros cannot be used in a
    // function that returns a value. The default hex is the same on each call, so a test with
    // several units passes positions of its own.
    AnimateObject* Unit(int type = kMan, int owner = 1, HexPos at = HexPos(20, 20, 0))
    {
        AnimateObject* u = Make<AnimateObject>(type, owner, at);
        EXPECT_NE(u, nullptr);
        return u;
    }
};

TEST_F(JobsTest, ClearTaskEndsTheTaskInItsSteps)
{
    struct Case {
        const char* what;
        bool quiet;
        bool clearWaypoints;
        bool garrisoned;
        // The expected state of the kObjReconsider flag after the call. It comes back on in the
        // plain case alone: both the quiet case and the garrisoned one, which is quiet too, leave
        // it off.
        bool attackedAfter;      // expected
        bool waypointsKept;      // expected
        // Covers the first and second target together. The attack target is not part of this, as
        // it is expected to be gone in all three cases.
        bool targetsKept;        // expected
    };
    const std::vector<Case> cases = {
        {"plain", false, true, false, true, false, false},
        {"quiet, waypoints kept", true, false, false, false, true, false},
        {"garrisoned keeps both targets", true, true, true, false, false, true},
    };
    // Raised before use, so the three cases stand on rows 20, 30 and 40.
    int32_t row = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        row += 10;  // each case's unit and hut on hexes of their own
        AnimateObject* u = Unit(kMan, 1, HexPos(20, row, 0));
        StaticObject* hut = Make<StaticObject>(testtypes::kHut, 1, HexPos(30, row, 0));
        ASSERT_NE(hut, nullptr);
        u->StartTask(ToUnderlying(TaskCodeId::Move));
        u->SetTarget(hut);
        u->SetSecondTarget(hut);
        u->SetAttackTarget(hut);
        // Choosing a collect site also reserves its cell. The assertion after it proves the
        // reservation was there, so the later check shows that ClearTask released it, and the next
        // case can reserve the same cell again.
        u->SetCollectSite(25, 25);
        ASSERT_TRUE(Cell(25, 25).CollectReserved());
        u->SetBuildSite(3, 4);
        u->SetBuildType(41);
        u->SetWantedItem(5);
        u->SetWaypoint(0, 9, 9, 0);
        u->SetPlayerOrdered(true);
        u->SetWaitingForRoute(true);
        u->SetRouteRequestPending(true);
        u->SetGarrisoned(c.garrisoned);
        // Switched off just before the call, so that finding the flag set afterwards can be put
        // down to ClearTask and not to the setup.
        u->ObjectFlags &= ~kObjReconsider;
        const uint16_t generation = u->GetTaskGeneration();

        u->ClearTask(c.quiet, 20, true, c.clearWaypoints);

        EXPECT_EQ(u->GetTaskCode(), ToUnderlying(TaskCodeId::None));
        EXPECT_EQ(u->GetActivity(), ToUnderlying(ActivityId::None));
        EXPECT_EQ(u->GetAttackTarget(), nullptr);
        // Comparing two bools lets one line check both outcomes: the target must still be the hut
        // when it is kept, and must not be when it is dropped.
        EXPECT_EQ(u->GetTarget() == hut, c.targetsKept);
        EXPECT_EQ(u->GetSecondTarget() == hut, c.targetsKept);
        EXPECT_EQ(u->HasObjectFlag(kObjReconsider), c.attackedAfter);
        EXPECT_EQ(u->GetWaypoint(0) == HexPos(9, 9, 0), c.waypointsKept);
        EXPECT_FALSE(Cell(25, 25).CollectReserved());
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(u->GetCollectSite(), (HexCoord{-1, -1}));
        EXPECT_EQ(u->GetBuildSite(), (HexCoord{-1, -1}));
        EXPECT_EQ(u->GetBuildType(), 0);
        EXPECT_EQ(u->GetWantedItem(), 0);
        EXPECT_EQ(u->GetIdleCountdown(), 20);
        EXPECT_FALSE(u->IsPlayerOrdered());
        EXPECT_FALSE(u->IsWaitingForRoute());
        EXPECT_FALSE(u->IsRouteRequestPending());
        // The sum is computed as int, so it is cast back to 16 bits. A generation of 65535 would
        // then be expected to wrap to 0, as the counter itself does.
        EXPECT_EQ(u->GetTaskGeneration(), uint16_t(generation + 1));
    }
}

TEST_F(JobsTest, MatingPartnersGiveUpTogetherAndAShamanInItsTempleKeepsItsTask)
{
    AnimateObject* man = Unit(kMan);
    AnimateObject* woman = Unit(kWoman, 1, HexPos(21, 20, 0));
    // The pair is linked both ways, each flagged as mating and targeting the other. Only the woman
    // has a task running, which lets the test see it end.
    man->SetMating(true);
    man->SetTarget(woman);
    woman->SetMating(true);
    woman->SetTarget(man);
    woman->StartTask(ToUnderlying(TaskCodeId::ActOnTarget));
    // Called on the man alone, yet it must also clear the woman's target, task and mating flag.
    // Otherwise she would be left acting on a partner who has given up.
    man->ClearTask(false, 0, true, true);
    EXPECT_EQ(woman->GetTarget(), nullptr);
    EXPECT_EQ(woman->GetTaskCode(), ToUnderlying(TaskCodeId::None));
    EXPECT_FALSE(woman->IsMating());
    EXPECT_FALSE(man->IsMating());

    StaticObject* temple = Make<StaticObject>(kTemple, 1, HexPos(40, 40, 0));
    ASSERT_NE(temple, nullptr);
    AnimateObject* shaman = Unit(testtypes::kShaman, 1, HexPos(24, 20, 0));
    // The protected state is built from several parts: a shaman who carries the Fetish, is inside,
    // and has the temple as target of a running task.
    shaman->CarriedItem = ToUnderlying(ItemKind::Fetish);
    shaman->SetInside(true);
    shaman->SetTarget(temple);
    shaman->StartTask(ToUnderlying(TaskCodeId::ActOnTarget));
    const uint16_t generation = shaman->GetTaskGeneration();
    shaman->ClearTask(false, 0, true, true);
    EXPECT_EQ(shaman->GetTaskCode(), ToUnderlying(TaskCodeId::ActOnTarget));
    EXPECT_EQ(shaman->GetTarget(), temple);
    // An unchanged generation shows that the call did not count as the end of a task, beyond the
    // task and target merely looking the same.
    EXPECT_EQ(shaman->GetTaskGeneration(), generation);
    // Nor does it take another job than praying.
    shaman->SetJob(ToUnderlying(JobId::Build));
    EXPECT_EQ(shaman->GetJob(), 0);
}

// Leaving the Breed job must reach out to other units: those of the breeder's tribe that target
// her lose that target. The breeder's own running task ends as well, because the job really
// changes.
TEST_F(JobsTest, ABreederChangingJobReleasesEveryoneHeadingForIt)
{
    AnimateObject* breeder = Unit(kWoman);
    breeder->SetJob(ToUnderlying(JobId::Breed));
    ASSERT_EQ(breeder->GetJob(), 7);
    AnimateObject* suitor = Unit(kMan, 1, HexPos(22, 20, 0));
    // Owned by player 2 and otherwise set up like the suitor, so the owner is what decides the
    // different result.
    AnimateObject* stranger = Unit(kMan, 2, HexPos(23, 20, 0));
    suitor->SetTarget(breeder);
    stranger->SetTarget(breeder);
    breeder->StartTask(ToUnderlying(TaskCodeId::Move));
    breeder->SetJob(ToUnderlying(JobId::Research));
    EXPECT_EQ(breeder->GetJob(), 2);
    EXPECT_EQ(suitor->GetTarget(), nullptr);
    EXPECT_EQ(stranger->GetTarget(), breeder) << "only the breeder's own tribe is searched";
    EXPECT_EQ(breeder->GetTaskCode(), ToUnderlying(TaskCodeId::None));
}

TEST_F(JobsTest, SetJobRefusesRedirectsAndRetakesThePost)
{
    // A zombie keeps only the hunting-type jobs.
    struct ZombieCase {
        int32_t asked;
        int32_t kept;
    };
    int32_t column = 20;
    // Jobs 2 and 15 are both turned into 12, while 11, 0 and 17 are stored as asked. The column
    // grows inside the call, which puts the five zombies on columns 22 to 30.
    for (const ZombieCase& c : std::vector<ZombieCase>{{2, 12}, {11, 11}, {15, 12}, {0, 0}, {17, 17}}) {
        AnimateObject* z = Unit(kMan, 1, HexPos(column += 2, 60, 0));
        z->SetZombie(true);
        z->SetJob(c.asked);
        EXPECT_EQ(z->GetJob(), c.kept) << c.asked;
    }

    // A signpost stores any job and does nothing else.
    AnimateObject* sign = Unit(kSignpost, 1, HexPos(50, 50, 0));
    // Cleared first, because the check below is about SetJob leaving the flag alone on a signpost.
    sign->ObjectFlags &= ~kObjReconsider;
    sign->SetJob(ToUnderlying(JobId::GatherWood));
    EXPECT_EQ(sign->GetJob(), 3);
    EXPECT_FALSE(sign->HasObjectFlag(kObjReconsider));

    // A fixed structure keeps its job; an object without a last owner too.
    StaticObject* building = Make<StaticObject>(kBuilding, 1, HexPos(60, 60, 0));
    ASSERT_NE(building, nullptr);
    building->SetJob(ToUnderlying(JobId::Build));
    EXPECT_EQ(building->GetJob(), 0);
    // Created with owner -1, so it has never had an owner to remember, and the Build job is
    // refused.
    AnimateObject* wild = Unit(kMan, -1, HexPos(70, 70, 0));
    wild->SetJob(ToUnderlying(JobId::Build));
    EXPECT_EQ(wild->GetJob(), 0);

    // The same job again re-takes the post and drops the assignment, with no
    // attacked mark and no cleared task.
    AnimateObject* guard = Unit(kMan, 1, HexPos(30, 20, 0));
    AnimateObject* ward = Unit(kWoman, 1, HexPos(31, 20, 0));
    // This first call is a real change from job 0. The assignment and the task are added after it,
    // so that the second call with the same job is the one being tested.
    guard->SetJob(ToUnderlying(JobId::Guard));
    guard->SetAssignment(ward);
    ASSERT_EQ(ward->GetAssigneeCount(), 1);
    guard->StartTask(ToUnderlying(TaskCodeId::Move));
    guard->ObjectFlags &= ~kObjReconsider;
    // Moves the post away from where the guard stands. Finding it equal to the guard's hex later
    // proves that repeating the job wrote it again.
    guard->SetPostPosition(0, 0, 0);
    guard->SetJob(ToUnderlying(JobId::Guard));
    EXPECT_EQ(guard->PostPosition, guard->HexPosition);
    EXPECT_EQ(guard->GetAssignedObject(), nullptr);
    EXPECT_EQ(ward->GetAssigneeCount(), 0);
    EXPECT_FALSE(guard->HasObjectFlag(kObjReconsider));
    EXPECT_EQ(guard->GetTaskCode(), ToUnderlying(TaskCodeId::Move));

    // Gathering restarts the work after 30 ticks and swaps a bow for the Pickaxe.
    AnimateObject* gatherer = Unit(kMan, 1, HexPos(34, 20, 0));
    gatherer->CarriedItem = ToUnderlying(ItemKind::Bow);
    gatherer->StartTask(ToUnderlying(TaskCodeId::Move));
    // A change from job 0 to 15, so the running Move ends here, unlike the guard's, which survived
    // being given the same job twice.
    gatherer->SetJob(ToUnderlying(JobId::Gather));
    EXPECT_EQ(gatherer->GetJob(), 15);
    EXPECT_EQ(gatherer->GetTaskCode(), ToUnderlying(TaskCodeId::None));
    EXPECT_EQ(gatherer->GetIdleCountdown(), 30);
}

// The higher rank goes first, and the id matters only when ranks are equal. A has the higher id in
// each pair, so the cases it loses show rank overriding id.
TEST_F(JobsTest, RightOfWayRanksThenIds)
{
    struct Case {
        const char* what;
        uint8_t itemA;
        bool garrisonA;
        bool matingA;
        uint8_t itemB;
        bool aWins;  // A (the higher id) against B
    };
    // The numbers in the names are ranks, not item codes. In the garrisoned case A carries item
    // 13, which ranks 3 and would lose to wood at 10. The garrison raises A to 15, so it wins.
    const std::vector<Case> cases = {
        {"equal ranks: the higher id goes first", 0, false, false, 0, true},
        {"Pickaxe 8 against wood 10", 1, false, false, 17, false},
        {"torch 5 against a spear 6", 3, false, false, 6, false},
        {"ranged 3 against a Fetish 5", 13, false, false, 12, false},
        {"garrisoned 15 never yields", 13, true, false, 17, true},
        {"mating 12 against wood 10", 0, false, true, 17, true},
    };
    int32_t row = 28;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        row += 2;  // each pair on hexes of its own
        AnimateObject* b = Unit(kMan, 1, HexPos(20, row, 0));
        AnimateObject* a = Unit(kMan, 1, HexPos(22, row, 0));
        // The id order comes from the order of creation, B before A. The first case would mean
        // nothing if this did not hold.
        ASSERT_GT(a->Id, b->Id);
        a->CarriedItem = c.itemA;
        b->CarriedItem = c.itemB;
        a->SetGarrisoned(c.garrisonA);
        a->SetMating(c.matingA);
        EXPECT_EQ(a->HasRightOfWay(b), c.aWins);
        // Asked from the other side the answer must be the opposite, so that of two units that
        // meet exactly one yields.
        EXPECT_EQ(b->HasRightOfWay(a), !c.aWins);
    }
    AnimateObject* u = Unit();
    EXPECT_TRUE(u->HasRightOfWay(nullptr));
    // Against itself a unit has neither the higher rank nor the higher id.
    EXPECT_FALSE(u->HasRightOfWay(u));
}

TEST_F(JobsTest, StructuresServeTheRightUnits)
{
    struct Case {
        const char* what;
        int structureType;
        int32_t unitType;
        int32_t owner;
        int32_t item;
        bool usable;
    };
    // Neighbouring rows differ in few inputs, to show which one decides. The hut serves a man of
    // owner 1, but not owner 2 and not item 6. Item 5 is accepted at the campfire and refused by
    // the carver.
    const std::vector<Case> cases = {
        {"hut, man", testtypes::kHut, 0, 1, 0, true},
        {"hut, another owner", testtypes::kHut, 0, 2, 0, false},
        {"hut, with a shield weapon", testtypes::kHut, 0, 1, 6, false},
        {"campfire, any item", testtypes::kCampfire, 0, 1, 5, true},
        {"carver with a bow", kBuilding, 0, 1, 5, false},
        {"carver plain-handed", kBuilding, 0, 1, 1, true},
        {"temple, shaman", kTemple, 2, 1, 0, true},
        {"temple, man", kTemple, 0, 1, 0, false},
        {"raft", kRaft, 0, 1, 0, true},
        {"rock idol: never", kRockIdol, 0, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StaticObject* s = Make<StaticObject>(c.structureType, 1, HexPos(80, 80, 0), true);
        ASSERT_NE(s, nullptr);
        // The check takes type, owner and item as values, so no unit has to exist.
        EXPECT_EQ(s->CanBeUsedBy(c.unitType, c.owner, c.item), c.usable);
    }
}

// Who takes orders: outside select mode only the local player's objects
// (player 1 here), and not while garrisoned; in select mode any object that
// can be selected, whoever owns it.
TEST_F(JobsTest, OnlyTheLocalPlayersFreeObjectsTakeOrdersOutsideSelectMode)
{
    struct Selecting : InterfaceLink {
        bool SelectMode() override { return true; }
    };
    struct Case {
        const char* name;
        int owner;
        bool garrisoned;
        bool selectMode;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"the local player's unit", 1, false, false, true},
        {"another player's unit", 2, false, false, false},
        {"a wild unit", 0, false, false, false},
        {"the local player's garrisoned unit", 1, true, false, false},
        {"another player's unit in select mode", 2, false, true, true},
        {"another player's garrisoned unit in select mode", 2, true, true, false},
        {"an ownerless unit in select mode", -1, false, true, false},
    };
    // Declared outside the loop so that it outlives each use of the pointer handed to
    // SetInterfaceLink.
    Selecting selecting;
    int column = 10;
    for (const Case& c : cases) {
        AnimateObject* u = Unit(kMan, c.owner, HexPos(column += 4, 90, 0));
        // Stands before the link is installed, so a failure that leaves the test here cannot leave
        // the link pointing at a destroyed local.
        ASSERT_NE(u, nullptr) << c.name;
        u->SetGarrisoned(c.garrisoned);
        SetInterfaceLink(c.selectMode ? &selecting : nullptr);
        EXPECT_EQ(u->CanTakeOrders(false), c.expected) << c.name;
        // The link is shared state beyond this test, so it is reset after each case. The check
        // above is an EXPECT, which carries on after a failure, and this line is still reached.
        SetInterfaceLink(nullptr);
    }
}

TEST_F(JobsTest, MakeWayAsksEveryMoverInReachAndRefusesScares)
{
    AnimateObject* mover = Unit(kMan, 1, HexPos(40, 40, 0));
    AnimateObject* first = Unit(kMan, 1, HexPos(41, 40, 0));
    AnimateObject* second = Unit(kMan, 1, HexPos(40, 41, 0));
    AnimateObject* foreign = Unit(kMan, 2, HexPos(39, 40, 0));
    // Both stand at their destination: the mover, with the higher id, asks them.
    for (AnimateObject* o : {first, second, foreign}) o->Destination = o->HexPosition;
    // The mover was created first and ids grow with creation, so without this it would have the
    // lowest id of the four and no right of way among equals.
    mover->Id = 1000;
    BaseObject* last = mover->RequestMakeWay(40, 40, ToUnderlying(MakeWayKindId::MakeWay), 1);
    EXPECT_NE(last, nullptr);
    for (AnimateObject* o : {first, second}) {
        EXPECT_EQ(o->GetMakeWayKind(), ToUnderlying(MakeWayKindId::MakeWay));
        EXPECT_EQ(o->GetMakeWayObject(), mover);
    }
    // It is as close to the mover as the others and also at its destination, but it belongs to
    // player 2 and is not asked.
    EXPECT_EQ(foreign->GetMakeWayKind(), ToUnderlying(MakeWayKindId::None));
    // Kind 4 skips the owner test and is refused all the same.
    EXPECT_FALSE(mover->AskToMakeWay(foreign, ToUnderlying(MakeWayKindId::Scared), mover));

    // A make-way chain that loops ends at its bound instead of hanging the
    // game; its last object, `second`, has a lower id than the newcomer and
    // so no right of way over it.
    first->SetMakeWayObject(second);
    // Pointing at itself closes the loop: mover, first, second, second and so on, with no null to
    // stop at.
    second->SetMakeWayObject(second);
    mover->SetMakeWayKind(ToUnderlying(MakeWayKindId::MakeWay));
    mover->SetMakeWayObject(first);
    AnimateObject* third = Unit(kMan, 1, HexPos(42, 40, 0));
    third->Destination = third->HexPosition;
    EXPECT_FALSE(mover->AskToMakeWay(third, ToUnderlying(MakeWayKindId::MakeWay), mover));
    // With id 1 the newcomer ranks below `second`, the object where the chain stops, so the same
    // request is now granted.
    third->Id = 1;
    EXPECT_TRUE(mover->AskToMakeWay(third, ToUnderlying(MakeWayKindId::MakeWay), mover));
}

}  // namespace

namespace {

TEST_F(JobsTest, TheCarriedItemChoosesTheShownType)
{
    // Both table rows are filled in, since the unit switches between the two types as its item
    // changes.
    types->Table().Type(ObjectTypeId::CromagnonFemale).Category = 2;
    types->Table().Type(ObjectTypeId::CromagnonFemale).TypeName[0] = 'C';
    types->Table().Type(ObjectTypeId::CromagnonShaman).Category = 2;
    types->Table().Type(ObjectTypeId::CromagnonShaman).TypeName[0] = 'S';
    AnimateObject* cro = Unit(4, 1, HexPos(20, 40, 0));
    cro->SetItem(ToUnderlying(ItemKind::Fetish));
    EXPECT_EQ(cro->Type, 5) << "a Cromagnon woman with the Fetish is a shaman";
    cro->SetItem(0);
    // Taking the Fetish away restores type 4, so the change works in both directions.
    EXPECT_EQ(cro->Type, 4);

    AnimateObject* man = Unit(kMan, 1, HexPos(22, 40, 0));
    man->SetItem(ToUnderlying(ItemKind::Bone));
    EXPECT_EQ(man->GetItem(), 26) << "a bone is carried as bones";
    EXPECT_EQ(man->GetLastMaterial(), 26);
    man->SetItem(ToUnderlying(ItemKind::Pickaxe));
    // Wood goes in after the Pickaxe, then the hands are emptied. The result is item 1, not 0, and
    // the last material moves from 26 to 17.
    man->SetItem(ToUnderlying(ItemKind::Wood));
    man->SetItem(0);
    EXPECT_EQ(man->GetItem(), 1) << "one who held a Pickaxe keeps it";
    EXPECT_EQ(man->GetLastMaterial(), 17) << "the material it carried is remembered";

    // Without a last owner the item stays as it was.
    AnimateObject* stray = Unit(kMan, -1, HexPos(24, 40, 0));
    // Written to the field directly, because SetItem is the call expected to have no effect on
    // this unit.
    stray->CarriedItem = ToUnderlying(ItemKind::Torch);
    stray->SetItem(ToUnderlying(ItemKind::Bow));
    EXPECT_EQ(stray->GetItem(), 3);
}

}  // namespace
