// AnimateObject: reset values and the accessors with behaviour of their own.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base_object_test_types.h"
#include "objects/animate_object.h"
#include "world/gamestate.h"
#include "world/object_list.h"

using namespace testtypes;

namespace {

class AnimateObjectTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { types_ = new TestTypes(); }
    static void TearDownTestSuite()
    {
        delete types_;
        types_ = nullptr;
    }
    static TestTypes* types_;
};
TestTypes* AnimateObjectTest::types_ = nullptr;

TEST_F(AnimateObjectTest, FreshObjectHoldsTheResetValues)
{
    AnimateObject obj;
    EXPECT_FALSE(obj.IsBaseObject());
    EXPECT_FALSE(obj.IsStaticObject());
    EXPECT_TRUE(obj.IsAnimateObject());
    EXPECT_EQ(obj.GetOwner(), -1) << "the StaticObject reset ran too";
    EXPECT_EQ(obj.GetEffectValue2(), -1);
    EXPECT_EQ(obj.GetEffectByte2(), 255);
    EXPECT_EQ(obj.CreatureFlags, 0x2800u);
    EXPECT_EQ(obj.GetLaunchStart(), NoWorldPosition());
    EXPECT_EQ(obj.GetDestination(), NoPosition());
    EXPECT_EQ(obj.GetStation(), NoPosition());
    EXPECT_EQ(obj.GetStepRecordRaw(), NoStepDirection());
    EXPECT_EQ(obj.GetDirectionB(), HexDirection::Of(255, 0, 1));
    EXPECT_EQ(obj.GetDirectionC(), HexDirection::Of(255, 0, 1));
    EXPECT_EQ(obj.GetActivityFreshA(), 1);
    EXPECT_EQ(obj.SearchCooldown, 10);
    for (int i = 0; i < kWaypointCount; ++i) EXPECT_EQ(obj.GetWaypoint(i), NoPosition());
    EXPECT_EQ(obj.WaypointIndex, -1);
    EXPECT_EQ(obj.GetBuildSite(), NoCoordinate());
    EXPECT_EQ(obj.GetCollectSite(), NoCoordinate());
    EXPECT_EQ(obj.GetWorkValue2(), -1);
    EXPECT_EQ(obj.GetRouteByte(), 255);
    EXPECT_EQ(obj.GetBaseCapacity(), 10);
    EXPECT_EQ(obj.GetVehicle(), nullptr);
    EXPECT_EQ(obj.GetGuardedObject(), nullptr);
}

// Each creature condition lives in its own bit of CreatureFlags.
TEST_F(AnimateObjectTest, CreatureConditionsUseTheirOwnBits)
{
    struct Case {
        const char* name;
        uint32_t bit;
        std::function<void(AnimateObject&, bool)> set;
        std::function<bool(AnimateObject&)> get;
    };
    const std::vector<Case> cases = {
        {"Ageless", kCrAgeless, [](AnimateObject& o, bool b) { o.SetAgeless(b); }, [](AnimateObject& o) { return o.IsAgeless(); }},
        {"SmartsBlessed", kCrSmartsBlessed, [](AnimateObject& o, bool b) { o.SetSmartsBlessed(b); }, [](AnimateObject& o) { return o.IsSmartsBlessed(); }},
        {"Aflame", kCrAflame, [](AnimateObject& o, bool b) { o.SetAflame(b); }, [](AnimateObject& o) { return o.IsAflame(); }},
        {"ArmourBlessed", kCrArmourBlessed, [](AnimateObject& o, bool b) { o.SetArmourBlessed(b); }, [](AnimateObject& o) { return o.IsArmourBlessed(); }},
        {"Plague", kCrPlague, [](AnimateObject& o, bool b) { o.SetPlague(b); }, [](AnimateObject& o) { return o.HasPlague(); }},
        {"StrengthBlessed", kCrStrengthBlessed, [](AnimateObject& o, bool b) { o.SetStrengthBlessed(b); }, [](AnimateObject& o) { return o.IsStrengthBlessed(); }},
        {"Flying", kCrFlying, [](AnimateObject& o, bool b) { o.SetFlying(b); }, [](AnimateObject& o) { return o.IsFlying(); }},
        {"Zombie", kCrZombie, [](AnimateObject& o, bool b) { o.SetZombie(b); }, [](AnimateObject& o) { return o.IsZombie(); }},
        {"Flag18", kCrFlag18, [](AnimateObject& o, bool b) { o.SetCreatureFlag18(b); }, [](AnimateObject& o) { return o.GetCreatureFlag18(); }},
    };
    for (const auto& c : cases) {
        AnimateObject obj;
        c.set(obj, true);
        EXPECT_TRUE(c.get(obj)) << c.name;
        EXPECT_EQ(obj.CreatureFlags & ~kCreatureFlagsReset, c.bit) << c.name;
        c.set(obj, false);
        EXPECT_FALSE(c.get(obj)) << c.name;
        EXPECT_EQ(obj.CreatureFlags, kCreatureFlagsReset) << c.name;
    }
    AnimateObject sick;
    sick.SetPlague(true);
    EXPECT_EQ(sick.GetPoisonLevel(), 1) << "the plague brings one poison";
}

TEST_F(AnimateObjectTest, MovementFlagsUseTheirOwnBits)
{
    struct Case {
        const char* name;
        uint32_t bit;
        std::function<void(AnimateObject&, bool)> set;
        std::function<bool(AnimateObject&)> get;
    };
#define MOVE_FLAG(bit, Get, Set) \
    {#Get, 1u << (bit), [](AnimateObject& o, bool b) { o.Set(b); }, [](AnimateObject& o) { return o.Get(); }}
    const std::vector<Case> cases = {
        MOVE_FLAG(0, GetMoveFlag0, SetMoveFlag0),
        MOVE_FLAG(5, GetMoveFlag5, SetMoveFlag5),
        MOVE_FLAG(6, GetMoveFlag6, SetMoveFlag6),
        MOVE_FLAG(7, IsFootprintLifted, SetFootprintLifted),
        MOVE_FLAG(8, GetMoveFlag8, SetMoveFlag8),
        MOVE_FLAG(9, GetMoveFlag9, SetMoveFlag9),
        MOVE_FLAG(10, IsGarrisoned, SetGarrisoned),
        MOVE_FLAG(11, VanishesWithPost, SetVanishesWithPost),
        MOVE_FLAG(12, IsLoaded, SetLoaded),
        MOVE_FLAG(13, GetHoverFlag, SetHoverFlag),
        MOVE_FLAG(14, IsRouteQueued, SetRouteQueued),
        MOVE_FLAG(15, IsRouteWanted, SetRouteWanted),
        MOVE_FLAG(28, IsBoundForRaft, SetBoundForRaft),
        MOVE_FLAG(29, GetMoveFlag29, SetMoveFlag29),
        MOVE_FLAG(30, IsOnCommandedMove, SetOnCommandedMove),
        MOVE_FLAG(31, GetMoveFlag31, SetMoveFlag31),
    };
#undef MOVE_FLAG
    for (const auto& c : cases) {
        AnimateObject obj;
        c.set(obj, true);
        EXPECT_TRUE(c.get(obj)) << c.name;
        EXPECT_EQ(obj.MoveFlags, c.bit) << c.name;
        c.set(obj, false);
        EXPECT_EQ(obj.MoveFlags, 0u) << c.name;
    }
    AnimateObject obj;
    EXPECT_TRUE(obj.IsMoveFlag5Clear());
    obj.SetMoveFlag5(true);
    EXPECT_FALSE(obj.IsMoveFlag5Clear());
    obj.SetMoveNibble(0x1f);
    obj.SetMoveNibble2(0x13);
    EXPECT_EQ(obj.GetMoveNibble(), 0xf);
    EXPECT_EQ(obj.GetMoveNibble2(), 0x3);
    EXPECT_EQ(obj.MoveFlags, (1u << 5) | (0xfu << 1) | (0x3u << 16));
    obj.MoveFlags |= 0xfeu << 20;
    EXPECT_EQ(obj.GetMoveByteHigh(), -2);
}

TEST_F(AnimateObjectTest, FlightAndWorkFlagsUseTheirOwnBits)
{
    struct Flag {
        int bit;
        void (AnimateObject::*set)(bool);
        bool (AnimateObject::*get)();
    };
    const Flag flags[] = {
        {0, &AnimateObject::SetFlightFlag0, &AnimateObject::GetFlightFlag0},
        {1, &AnimateObject::SetInFlight, &AnimateObject::IsInFlight},
        {4, &AnimateObject::SetFlightFlag4, &AnimateObject::GetFlightFlag4},
        {5, &AnimateObject::SetFlightFlag5, &AnimateObject::GetFlightFlag5},
        {6, &AnimateObject::SetFlightFlag6, &AnimateObject::GetFlightFlag6},
        {7, &AnimateObject::SetFlightFlag7, &AnimateObject::GetFlightFlag7},
        {8, &AnimateObject::SetArmed, &AnimateObject::IsArmed},
        {9, &AnimateObject::SetFlightFlag9, &AnimateObject::GetFlightFlag9},
    };
    for (const Flag& f : flags) {
        AnimateObject one;
        (one.*f.set)(true);
        EXPECT_EQ(one.FlightFlags, 1u << f.bit) << f.bit;
        EXPECT_TRUE((one.*f.get)()) << f.bit;
        (one.*f.set)(false);
        EXPECT_EQ(one.FlightFlags, 0u) << f.bit;
    }

    AnimateObject obj;

    obj.SetWorkCodeA(0x12);
    obj.SetWorkStrokes(0x34);
    obj.SetWorkCodeC(0x56);
    obj.SetPaired(true);
    obj.SetPractising(true);
    EXPECT_EQ(obj.WorkFlags, 0x12u | (0x34u << 8) | (1u << 16) | (1u << 17) | (0x56u << 18));  // paired, practising
    EXPECT_EQ(obj.GetWorkCodeA(), 0x12);
    EXPECT_EQ(obj.GetWorkStrokes(), 0x34);
    EXPECT_EQ(obj.GetWorkCodeC(), 0x56);
    obj.SetWorkStrokes(0);
    EXPECT_EQ(obj.GetWorkCodeA(), 0x12) << "each field changes only its bits";
    EXPECT_TRUE(obj.IsPaired());
}

TEST_F(AnimateObjectTest, VanishingWithThePostMirrorsIntoTheObjectFlags)
{
    AnimateObject obj;
    obj.ObjectFlags = kObjRemoved;
    obj.SetVanishesWithPost(true);
    EXPECT_TRUE(obj.HasObjectFlag(kObjVanishing));
    EXPECT_TRUE(obj.HasObjectFlag(kObjRemoved));
    obj.SetVanishesWithPost(false);
    EXPECT_FALSE(obj.HasObjectFlag(kObjVanishing));
    EXPECT_FALSE(obj.HasObjectFlag(kObjRemoved));
}

TEST_F(AnimateObjectTest, MovingAGuardKeepsBothGuardCounts)
{
    StaticObject a, b;
    AnimateObject guard, second;
    guard.SetGuardedObject(&a);
    second.SetGuardedObject(&a);
    EXPECT_EQ(a.GetGuardCount(), 2);
    guard.SetGuardedObject(&b);
    EXPECT_EQ(a.GetGuardCount(), 1);
    EXPECT_EQ(b.GetGuardCount(), 1);
    EXPECT_EQ(guard.GetGuardedObject(), &b);
    guard.SetGuardedObject(nullptr);
    EXPECT_EQ(b.GetGuardCount(), 0);
    EXPECT_EQ(guard.GetGuardedObject(), nullptr);
}

TEST_F(AnimateObjectTest, VisitedHexesFillAndStartOverWhenFull)
{
    AnimateObject obj;
    EXPECT_FALSE(obj.IsVisitedHex(3, 4));
    obj.AddVisitedHex(3, 4);
    EXPECT_TRUE(obj.IsVisitedHex(3, 4));
    EXPECT_FALSE(obj.IsVisitedHex(0, 0)) << "(0, 0) marks a free entry";
    for (int i = 1; i < kMemorySlots; ++i) obj.AddVisitedHex(10 + i, 1);
    EXPECT_TRUE(obj.IsVisitedHex(3, 4));
    EXPECT_TRUE(obj.IsVisitedHex(34, 1));
    obj.AddVisitedHex(99, 99);  // the 26th: the list starts over
    EXPECT_TRUE(obj.IsVisitedHex(99, 99));
    EXPECT_FALSE(obj.IsVisitedHex(3, 4));
    EXPECT_EQ(obj.VisitedHexes[0], (HexCoord{99, 99}));
    obj.ClearVisitedHexes();
    EXPECT_FALSE(obj.IsVisitedHex(99, 99));
}

TEST_F(AnimateObjectTest, KnownObjectsAreKeptByIdAndStartOverWhenFull)
{
    AnimateObject obj;
    std::vector<std::unique_ptr<StaticObject>> others;
    for (int i = 0; i < kMemorySlots + 1; ++i) {
        others.push_back(std::make_unique<StaticObject>());
        others.back()->Id = 100 + i;
    }
    obj.AddKnownObject(nullptr);
    EXPECT_FALSE(obj.IsKnownObject(nullptr));
    for (int i = 0; i < kMemorySlots; ++i) obj.AddKnownObject(others[i].get());
    EXPECT_TRUE(obj.IsKnownObject(others[0].get()));
    EXPECT_TRUE(obj.IsKnownObject(others[24].get()));
    obj.AddKnownObject(others[25].get());
    EXPECT_TRUE(obj.IsKnownObject(others[25].get()));
    EXPECT_FALSE(obj.IsKnownObject(others[0].get()));
    obj.ClearKnownObjects();
    EXPECT_FALSE(obj.IsKnownObject(others[25].get()));
}

TEST_F(AnimateObjectTest, AKnownObjectThatIsGoneFreesItsEntry)
{
    Gamestate state;
    state.drawList = std::make_unique<DrawList>();
    state.objectList = std::make_unique<ObjectList>(state.drawList.get());
    SetGamestate(&state);
    std::vector<StaticObject*> world;
    for (int i = 0; i < kMemorySlots; ++i) {
        auto* o = new StaticObject;  // the draw list frees it
        o->Id = 100 + i;
        ASSERT_TRUE(state.drawList->Insert(o, true));
        ASSERT_TRUE(state.objectList->InsertSorted(o, 1));
        world.push_back(o);
    }
    AnimateObject seeker;
    for (StaticObject* o : world) seeker.AddKnownObject(o);
    ASSERT_TRUE(state.objectList->Unlink(world[3]));
    ASSERT_TRUE(state.drawList->Remove(world[3], false));

    StaticObject newcomer;
    newcomer.Id = 500;
    seeker.AddKnownObject(&newcomer);
    EXPECT_EQ(seeker.KnownObjects[3], 500) << "the entry of the vanished object is reused";
    EXPECT_TRUE(seeker.IsKnownObject(world[0]));
    EXPECT_TRUE(seeker.IsKnownObject(world[24]));
    SetGamestate(nullptr);
}

TEST_F(AnimateObjectTest, PathStepsAndWaypointsStayInsideTheirStorage)
{
    AnimateObject obj;
    obj.SetPathStepA(2, 1, 5);
    obj.SetPathStepB(2, 1, 3);
    obj.SetPathStepA(2, 5, 7);
    obj.SetPathStepB(2, 5, 0xff);
    EXPECT_EQ(obj.Path[2], 5u | (3u << 3) | (7u << 24) | (7u << 27));
    obj.SetPathStepA(2, 0, 7);
    obj.SetPathStepA(2, 6, 7);
    obj.SetPathStepA(10, 1, 7);
    obj.SetPathStepA(-1, 1, 7);
    EXPECT_EQ(obj.Path[2], 5u | (3u << 3) | (7u << 24) | (7u << 27)) << "entries 1..5 of words 0..9 only";

    uint32_t route[kPathWords] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    obj.CopyPath(route);
    EXPECT_EQ(obj.GetPathAddress()[9], 10u);

    obj.SetWaypoint(9, 1, 2, 3);
    obj.SetWaypoint(10, 4, 5, 6);
    obj.SetWaypoint(-1, 4, 5, 6);
    EXPECT_EQ(obj.GetWaypoint(9), HexPos(1, 2, 3));
    EXPECT_EQ(obj.GetWaypoint(10), NoPosition());
    obj.ClearWaypoints();
    EXPECT_EQ(obj.GetWaypoint(9), NoPosition());

    EXPECT_EQ(obj.GetPathSerial(), 0);
    obj.PathSerial = 0xffff;
    obj.BumpPathSerial();
    EXPECT_EQ(obj.GetPathSerial(), 0) << "wraps within 16 bits";
}

TEST_F(AnimateObjectTest, TypeDependentQueries)
{
    AnimateObject thrower;
    thrower.Type = kMan;
    thrower.CarriedItem = 13;
    EXPECT_EQ(thrower.GetStrikeKindForItem(), 6);
    thrower.CarriedItem = 4;
    EXPECT_EQ(thrower.GetStrikeKindForItem(), 3);

    AnimateObject flyer;
    flyer.Type = kFlyer;
    EXPECT_TRUE(flyer.HasMovementClass16());
    flyer.CarriedItem = 3;
    EXPECT_FALSE(flyer.HasMovementClass16()) << "a torch bearer";
    flyer.CarriedItem = 0;
    flyer.SetFlying(true);
    EXPECT_FALSE(flyer.HasMovementClass16());

    AnimateObject member;
    member.Type = kMan;
    member.Owner = 2;
    EXPECT_TRUE(member.IsActiveTribeMember());
    EXPECT_TRUE(member.HasValidOwner());
    member.Growth = 1;
    EXPECT_FALSE(member.IsActiveTribeMember());
    member.Growth = 0;
    member.SetGarrisoned(true);
    EXPECT_FALSE(member.IsActiveTribeMember());
    member.SetGarrisoned(false);
    member.Owner = -1;
    EXPECT_FALSE(member.IsActiveTribeMember());
    EXPECT_FALSE(member.HasValidOwner());
    AnimateObject animal;
    animal.Type = kMammoth;
    animal.Owner = 2;
    EXPECT_FALSE(animal.IsActiveTribeMember());
}

}  // namespace
