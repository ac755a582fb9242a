// AnimateObject: reset values and the accessors with behaviour of their own.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base_object_test_types.h"
#include "objects/animate_object.h"
#include "objects/item_kind.h"
#include "world/gamestate.h"
#include "world/object_list.h"

using namespace testtypes;

namespace {

// One TestTypes instance is built for the whole suite and shared by its tests. The test bodies
// don't name types_, so whatever it provides reaches them through its construction.
class AnimateObjectTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { types_ = new TestTypes(); }
    static void TearDownTestSuite()
    {
        // The pointer is cleared with the delete, so no stale address is left if the suite is set
        // up again in the same process, as with repeated runs.
        delete types_;
        types_ = nullptr;
    }
    static TestTypes* types_;
};
TestTypes* AnimateObjectTest::types_ = nullptr;

// The object is default-constructed and nothing is set on it, so each value checked here comes
// from construction alone. Most "nothing yet" values are sentinels such as -1, 255 or NoPosition()
// rather than zero.
TEST_F(AnimateObjectTest, FreshObjectHoldsTheResetValues)
{
    AnimateObject obj;
    EXPECT_FALSE(obj.IsBaseObject());
    EXPECT_FALSE(obj.IsStaticObject());
    EXPECT_TRUE(obj.IsAnimateObject());
    EXPECT_EQ(obj.GetOwner(), -1) << "the StaticObject reset ran too";
    EXPECT_EQ(obj.GetTimeToImpact(), -1);
    EXPECT_EQ(obj.GetSpareByte(), 255);
    // 0x2800 is bits 11 and 13, so a fresh object does not start with an empty flag word. The next
    // test masks these bits out through kEffectFlagsReset.
    EXPECT_EQ(obj.EffectFlags, 0x2800u);
    EXPECT_EQ(obj.GetLaunchStart(), NoWorldPosition());
    EXPECT_EQ(obj.GetDestination(), NoPosition());
    EXPECT_EQ(obj.GetStation(), NoPosition());
    EXPECT_EQ(obj.GetLegDirection(), NoStepDirection());
    EXPECT_EQ(obj.GetWanderDirection(), HexDirection::Of(255, 0, 1));
    EXPECT_EQ(obj.GetWanderTurn(), HexDirection::Of(255, 0, 1));
    EXPECT_EQ(obj.GetReplanFlag(), 1);
    EXPECT_EQ(obj.SearchCooldown, 10);
    // The waypoint slots are empty one by one, and the index of -1 below points at none of them.
    for (int i = 0; i < kWaypointCount; ++i) EXPECT_EQ(obj.GetWaypoint(i), NoPosition());
    EXPECT_EQ(obj.WaypointIndex, -1);
    EXPECT_EQ(obj.GetBuildSite(), NoCoordinate());
    EXPECT_EQ(obj.GetCollectSite(), NoCoordinate());
    EXPECT_EQ(obj.GetTaskArgument(), -1);
    EXPECT_EQ(obj.GetRouteStep(), 255);
    EXPECT_EQ(obj.GetLoadCount(), 10);
    EXPECT_EQ(obj.GetVehicle(), nullptr);
    EXPECT_EQ(obj.GetAssignedObject(), nullptr);
}

// Each creature condition lives in its own bit of EffectFlags.
TEST_F(AnimateObjectTest, CreatureConditionsUseTheirOwnBits)
{
    // The name only labels a failure; the accessors in the row decide what is tested. A failure
    // labelled "Flying", for instance, concerns SetWaterWalking and IsWaterWalking.
    struct Case {
        const char* name;
        uint32_t bit;
        std::function<void(AnimateObject&, bool)> set;
        std::function<bool(AnimateObject&)> get;
    };
    const std::vector<Case> cases = {
        {"Ageless", kEfAgeless, [](AnimateObject& o, bool b) { o.SetAgeless(b); }, [](AnimateObject& o) { return o.IsAgeless(); }},
        {"SmartsBlessed", kEfSmartsBonus, [](AnimateObject& o, bool b) { o.SetSmartsBonus(b); }, [](AnimateObject& o) { return o.HasSmartsBonus(); }},
        {"Aflame", kEfEnraged, [](AnimateObject& o, bool b) { o.SetEnraged(b); }, [](AnimateObject& o) { return o.IsEnraged(); }},
        {"ArmourBlessed", kEfArmourBonus, [](AnimateObject& o, bool b) { o.SetArmourBonus(b); }, [](AnimateObject& o) { return o.HasArmourBonus(); }},
        {"Plague", kEfPoisoned, [](AnimateObject& o, bool b) { o.SetPoisoned(b); }, [](AnimateObject& o) { return o.IsPoisoned(); }},
        {"StrengthBlessed", kEfStrengthBonus, [](AnimateObject& o, bool b) { o.SetStrengthBonus(b); }, [](AnimateObject& o) { return o.HasStrengthBonus(); }},
        {"Flying", kEfWaterWalking, [](AnimateObject& o, bool b) { o.SetWaterWalking(b); }, [](AnimateObject& o) { return o.IsWaterWalking(); }},
        {"Zombie", kEfZombie, [](AnimateObject& o, bool b) { o.SetZombie(b); }, [](AnimateObject& o) { return o.IsZombie(); }},
        {"Flag18", kEfMarked, [](AnimateObject& o, bool b) { o.SetMarked(b); }, [](AnimateObject& o) { return o.IsMarked(); }},
    };
    for (const auto& c : cases) {
        // A new object for each row keeps a bit left behind by one setter from hiding a fault in
        // the next.
        AnimateObject obj;
        c.set(obj, true);
        EXPECT_TRUE(c.get(obj)) << c.name;
        // With the reset bits masked out, exactly the row's bit may remain. A setter that also
        // raised a neighbouring bit would pass the getter check above but fail here.
        EXPECT_EQ(obj.EffectFlags & ~kEffectFlagsReset, c.bit) << c.name;
        c.set(obj, false);
        EXPECT_FALSE(c.get(obj)) << c.name;
        // The whole word is compared this time, so clearing a condition must also leave the reset
        // bits standing.
        EXPECT_EQ(obj.EffectFlags, kEffectFlagsReset) << c.name;
    }
    // SetPoisoned changes more than its flag: it also brings the poison level to 1. The loop looks
    // at EffectFlags alone, so this needs its own check.
    AnimateObject sick;
    sick.SetPoisoned(true);
    EXPECT_EQ(sick.GetPoisonLevel(), 1) << "the plague brings one poison";
}

// Together the rows and the fields below account for all 32 bits of MobileFlags: sixteen single
// flags, a nibble in bits 1 to 4, the AI group in bits 16 to 19 and a signed byte in bits 20 to
// 27.
TEST_F(AnimateObjectTest, MovementFlagsUseTheirOwnBits)
{
    struct Case {
        const char* name;
        uint32_t bit;
        std::function<void(AnimateObject&, bool)> set;
        std::function<bool(AnimateObject&)> get;
    };
// Builds one row from a bit number and two method names. #Get turns the getter's name into the
// failure label, and the unsigned 1u keeps the shift to bit 31 out of the sign bit.
#define MOVE_FLAG(bit, Get, Set) \
    {#Get, 1u << (bit), [](AnimateObject& o, bool b) { o.Set(b); }, [](AnimateObject& o) { return o.Get(); }}
    const std::vector<Case> cases = {
        MOVE_FLAG(0, IsSpareFlag0, SetSpareFlag0),
        MOVE_FLAG(5, IsStepping, SetStepping),
        MOVE_FLAG(6, IsSpareFlag6, SetSpareFlag6),
        MOVE_FLAG(7, IsInside, SetInside),
        MOVE_FLAG(8, IsSpareFlag8, SetSpareFlag8),
        MOVE_FLAG(9, IsSpareFlag9, SetSpareFlag9),
        MOVE_FLAG(10, IsGarrisoned, SetGarrisoned),
        MOVE_FLAG(11, IsConcealed, SetConcealed),
        MOVE_FLAG(12, IsCarried, SetCarried),
        MOVE_FLAG(13, IsOnStructure, SetOnStructure),
        MOVE_FLAG(14, IsWaitingForRoute, SetWaitingForRoute),
        MOVE_FLAG(15, IsRouteRequestPending, SetRouteRequestPending),
        MOVE_FLAG(28, IsGoingAshore, SetGoingAshore),
        MOVE_FLAG(29, IsRaftCrew, SetRaftCrew),
        MOVE_FLAG(30, IsLeavingVehicle, SetLeavingVehicle),
        MOVE_FLAG(31, IsOrderedToObject, SetOrderedToObject),
    };
#undef MOVE_FLAG
    for (const auto& c : cases) {
        AnimateObject obj;
        c.set(obj, true);
        EXPECT_TRUE(c.get(obj)) << c.name;
        // MobileFlags starts at zero, unlike EffectFlags, so the word can be compared without a
        // mask.
        EXPECT_EQ(obj.MobileFlags, c.bit) << c.name;
        c.set(obj, false);
        EXPECT_EQ(obj.MobileFlags, 0u) << c.name;
    }
    AnimateObject obj;
    EXPECT_TRUE(obj.IsBetweenSteps());
    obj.SetStepping(true);
    EXPECT_FALSE(obj.IsBetweenSteps());
    // Both values are one bit too wide for their four-bit fields: 0x1f is cut to 0xf and 0x13 to
    // 0x3.
    obj.SetSpareNibble(0x1f);
    obj.SetAiGroup(0x13);
    EXPECT_EQ(obj.GetSpareNibble(), 0xf);
    EXPECT_EQ(obj.GetAiGroup(), 0x3);
    // The stepping bit is still set from above, so the word is 0x20 | 0x1e | 0x30000 = 0x3003e. An
    // uncut AI group of 0x13 would have spilled into bit 20, the start of the signed byte.
    EXPECT_EQ(obj.MobileFlags, (1u << 5) | (0xfu << 1) | (0x3u << 16));
    // The byte is written straight into bits 20 to 27 as 0xfe. Read as a signed byte that is 254 -
    // 256 = -2, so the getter has to extend the sign.
    obj.MobileFlags |= 0xfeu << 20;
    EXPECT_EQ(obj.GetSpareSignedByte(), -2);
}

TEST_F(AnimateObjectTest, FlightAndWorkFlagsUseTheirOwnBits)
{
    // The member pointers fix the accessors' exact signatures. Making one of these getters const,
    // for example, would stop the table from compiling.
    struct Flag {
        int bit;
        void (AnimateObject::*set)(bool);
        bool (AnimateObject::*get)();
    };
    const Flag flags[] = {
        {0, &AnimateObject::SetLandingPending, &AnimateObject::IsLandingPending},
        {1, &AnimateObject::SetInFlight, &AnimateObject::IsInFlight},
        {4, &AnimateObject::SetGuidedFall, &AnimateObject::IsGuidedFall},
        {5, &AnimateObject::SetGliding, &AnimateObject::IsGliding},
        {6, &AnimateObject::SetReplaced, &AnimateObject::IsReplaced},
        {7, &AnimateObject::SetHarmless, &AnimateObject::IsHarmless},
        {8, &AnimateObject::SetStrikeFrameFlag, &AnimateObject::GetStrikeFrameFlag},
        {9, &AnimateObject::SetSteeredByRider, &AnimateObject::IsSteeredByRider},
    };
    for (const Flag& f : flags) {
        AnimateObject one;
        (one.*f.set)(true);
        // The whole word is compared, so a setter may not touch any other bit of FlightFlags.
        EXPECT_EQ(one.FlightFlags, 1u << f.bit) << f.bit;
        EXPECT_TRUE((one.*f.get)()) << f.bit;
        (one.*f.set)(false);
        EXPECT_EQ(one.FlightFlags, 0u) << f.bit;
    }

    AnimateObject obj;

    // Each field gets a different value, so swapped or overlapping fields show up in the packed
    // word. Here it is 0x12 + 0x3400 + 0x30000 + 0x1580000 = 0x15b3412, with the material starting
    // at bit 18.
    obj.SetSpareWorkByte(0x12);
    obj.SetWorkCountdown(0x34);
    obj.SetLastMaterial(0x56);
    obj.SetMating(true);
    obj.SetPractising(true);
    EXPECT_EQ(obj.WorkFlags, 0x12u | (0x34u << 8) | (1u << 16) | (1u << 17) | (0x56u << 18));  // paired, practising
    EXPECT_EQ(obj.GetSpareWorkByte(), 0x12);
    EXPECT_EQ(obj.GetWorkCountdown(), 0x34);
    EXPECT_EQ(obj.GetLastMaterial(), 0x56);
    // Zeroing the field in bits 8 to 15 must leave its neighbours on both sides alone, the byte
    // below and the mating bit above.
    obj.SetWorkCountdown(0);
    EXPECT_EQ(obj.GetSpareWorkByte(), 0x12) << "each field changes only its bits";
    EXPECT_TRUE(obj.IsMating());
}

TEST_F(AnimateObjectTest, VanishingWithThePostMirrorsIntoTheObjectFlags)
{
    AnimateObject obj;
    // kObjRemoved is set beforehand to show that concealing leaves it alone while revealing clears
    // it.
    obj.ObjectFlags = kObjRemoved;
    obj.SetConcealed(true);
    EXPECT_TRUE(obj.HasObjectFlag(kObjVanishing));
    EXPECT_TRUE(obj.HasObjectFlag(kObjRemoved));
    // Ending concealment drops two object flags, kObjVanishing and kObjRemoved, although
    // SetConcealed(true) was not what set the second one here.
    obj.SetConcealed(false);
    EXPECT_FALSE(obj.HasObjectFlag(kObjVanishing));
    EXPECT_FALSE(obj.HasObjectFlag(kObjRemoved));
}

// SetAssignment keeps both ends in step: it lowers the count of the object left behind and raises
// that of the new one. Changing the link without it would leave the counts wrong.
TEST_F(AnimateObjectTest, MovingAGuardKeepsBothGuardCounts)
{
    // The assigned objects are declared before the units, so they are destroyed after them; second
    // still points at a when the test ends.
    StaticObject a, b;
    AnimateObject guard, second;
    guard.SetAssignment(&a);
    second.SetAssignment(&a);
    EXPECT_EQ(a.GetAssigneeCount(), 2);
    guard.SetAssignment(&b);
    EXPECT_EQ(a.GetAssigneeCount(), 1);
    EXPECT_EQ(b.GetAssigneeCount(), 1);
    EXPECT_EQ(guard.GetAssignedObject(), &b);
    guard.SetAssignment(nullptr);
    EXPECT_EQ(b.GetAssigneeCount(), 0);
    EXPECT_EQ(guard.GetAssignedObject(), nullptr);
}

// The list holds 25 cells in fixed slots. A cell added to a full list wipes the earlier ones and
// goes into slot 0.
TEST_F(AnimateObjectTest, VisitedHexesFillAndStartOverWhenFull)
{
    AnimateObject obj;
    EXPECT_FALSE(obj.IsUnreachableCell(3, 4));
    obj.AddUnreachableCell(3, 4);
    EXPECT_TRUE(obj.IsUnreachableCell(3, 4));
    // A fresh list consists of free entries, so a lookup that merely compared coordinates would
    // report (0, 0) as unreachable.
    EXPECT_FALSE(obj.IsUnreachableCell(0, 0)) << "(0, 0) marks a free entry";
    // The count starts at 1 because (3, 4) already has a slot. The loop adds (11, 1) to (34, 1),
    // which fills the list exactly and must not yet restart it.
    for (int i = 1; i < kUnreachableSlots; ++i) obj.AddUnreachableCell(10 + i, 1);
    EXPECT_TRUE(obj.IsUnreachableCell(3, 4));
    EXPECT_TRUE(obj.IsUnreachableCell(34, 1));
    obj.AddUnreachableCell(99, 99);  // the 26th: the list starts over
    EXPECT_TRUE(obj.IsUnreachableCell(99, 99));
    EXPECT_FALSE(obj.IsUnreachableCell(3, 4));
    EXPECT_EQ(obj.UnreachableCells[0], (HexCoord{99, 99}));
    obj.ClearUnreachableCells();
    EXPECT_FALSE(obj.IsUnreachableCell(99, 99));
}

TEST_F(AnimateObjectTest, KnownObjectsAreKeptByIdAndStartOverWhenFull)
{
    AnimateObject obj;
    std::vector<std::unique_ptr<StaticObject>> others;
    // One object more than the list holds, with Ids 100 to 125. The indices 24 and 25 used below
    // are the last that fits and the first that doesn't, so they depend on kUnreachableSlots being
    // 25.
    for (int i = 0; i < kUnreachableSlots + 1; ++i) {
        others.push_back(std::make_unique<StaticObject>());
        others.back()->Id = 100 + i;
    }
    // Adding null must not use up a slot. If it did, the 25 real objects would no longer fit and
    // others[0] would be lost before its check.
    obj.AddUnreachableObject(nullptr);
    EXPECT_FALSE(obj.IsUnreachableObject(nullptr));
    for (int i = 0; i < kUnreachableSlots; ++i) obj.AddUnreachableObject(others[i].get());
    EXPECT_TRUE(obj.IsUnreachableObject(others[0].get()));
    EXPECT_TRUE(obj.IsUnreachableObject(others[24].get()));
    obj.AddUnreachableObject(others[25].get());
    EXPECT_TRUE(obj.IsUnreachableObject(others[25].get()));
    EXPECT_FALSE(obj.IsUnreachableObject(others[0].get()));
    obj.ClearUnreachableObjects();
    EXPECT_FALSE(obj.IsUnreachableObject(others[25].get()));
}

// With a game state in place, remembered Ids can be checked against the object list. A full list
// then reuses the slot of an object that is gone instead of starting over.
TEST_F(AnimateObjectTest, AKnownObjectThatIsGoneFreesItsEntry)
{
    Gamestate state;
    state.drawList = std::make_unique<DrawList>();
    state.objectList = std::make_unique<ObjectList>(state.drawList.get());
    SetGamestate(&state);
    std::vector<StaticObject*> world;
    for (int i = 0; i < kUnreachableSlots; ++i) {
        auto* o = new StaticObject;  // the draw list frees it
        o->Id = 100 + i;
        ASSERT_TRUE(state.drawList->Insert(o, true));
        ASSERT_TRUE(state.objectList->InsertSorted(o, 1));
        world.push_back(o);
    }
    AnimateObject seeker;
    for (StaticObject* o : world) seeker.AddUnreachableObject(o);
    // The object is taken out of both lists, and world[3] is not used as a pointer after that. The
    // seeker still holds its Id, 103, in slot 3.
    ASSERT_TRUE(state.objectList->Unlink(world[3]));
    ASSERT_TRUE(state.drawList->Remove(world[3], false));

    StaticObject newcomer;
    newcomer.Id = 500;
    seeker.AddUnreachableObject(&newcomer);
    // Only slot 3 changes. Had the list started over, 500 would be in slot 0 and world[0] would be
    // forgotten.
    EXPECT_EQ(seeker.UnreachableObjects[3], 500) << "the entry of the vanished object is reused";
    EXPECT_TRUE(seeker.IsUnreachableObject(world[0]));
    EXPECT_TRUE(seeker.IsUnreachableObject(world[24]));
    // The global pointer is cleared before the local state it refers to goes out of scope.
    SetGamestate(nullptr);
}

// A route word packs five entries of six bits, each a three-bit direction below a three-bit count.
// Entry e starts at bit 6 * (e - 1), so entry 5 starts at bit 24.
TEST_F(AnimateObjectTest, PathStepsAndWaypointsStayInsideTheirStorage)
{
    AnimateObject obj;
    obj.SetRouteEntryDirection(2, 1, 5);
    obj.SetRouteEntryCount(2, 1, 3);
    obj.SetRouteEntryDirection(2, 5, 7);
    // Only three bits are kept, so a count of 0xff is stored as 7 and the word becomes 0x3f00001d.
    obj.SetRouteEntryCount(2, 5, 0xff);
    EXPECT_EQ(obj.RouteRecord[2], 5u | (3u << 3) | (7u << 24) | (7u << 27));
    // Entries count from 1 and words from 0. Entry 0 would need a negative shift and entry 6 would
    // begin at bit 30, so calls outside the ranges are ignored.
    obj.SetRouteEntryDirection(2, 0, 7);
    obj.SetRouteEntryDirection(2, 6, 7);
    obj.SetRouteEntryDirection(10, 1, 7);
    obj.SetRouteEntryDirection(-1, 1, 7);
    EXPECT_EQ(obj.RouteRecord[2], 5u | (3u << 3) | (7u << 24) | (7u << 27)) << "entries 1..5 of words 0..9 only";

    uint32_t route[kRouteWords] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    obj.SetRouteRecord(route);
    EXPECT_EQ(obj.GetRouteRecord()[9], 10u);

    obj.SetWaypoint(9, 1, 2, 3);
    obj.SetWaypoint(10, 4, 5, 6);
    obj.SetWaypoint(-1, 4, 5, 6);
    EXPECT_EQ(obj.GetWaypoint(9), HexPos(1, 2, 3));
    // Reading past the last slot gives the same NoPosition() as an empty slot, so a caller can't
    // tell the two apart.
    EXPECT_EQ(obj.GetWaypoint(10), NoPosition());
    obj.ClearWaypoints();
    EXPECT_EQ(obj.GetWaypoint(9), NoPosition());

    EXPECT_EQ(obj.GetTaskGeneration(), 0);
    obj.TaskGeneration = 0xffff;
    obj.BumpTaskGeneration();
    EXPECT_EQ(obj.GetTaskGeneration(), 0) << "wraps within 16 bits";
}

TEST_F(AnimateObjectTest, TypeDependentQueries)
{
    // The strike pause depends on the carried item: the same man waits 6 with a water bucket but 3
    // with a boomerang.
    AnimateObject thrower;
    thrower.Type = kMan;
    thrower.CarriedItem = ToUnderlying(ItemKind::WaterBucket);
    EXPECT_EQ(thrower.GetStrikePause(), 6);
    thrower.CarriedItem = ToUnderlying(ItemKind::Boomerang);
    EXPECT_EQ(thrower.GetStrikePause(), 3);

    AnimateObject flyer;
    flyer.Type = kFlyer;
    EXPECT_TRUE(flyer.IsFlyingClass());
    flyer.CarriedItem = ToUnderlying(ItemKind::Torch);
    EXPECT_FALSE(flyer.IsFlyingClass()) << "a torch bearer";
    // The torch is put away first, so that water walking alone accounts for the next refusal.
    flyer.CarriedItem = 0;
    flyer.SetWaterWalking(true);
    EXPECT_FALSE(flyer.IsFlyingClass());

    // The baseline is a living, ungarrisoned man with an owner. Each condition is broken by itself
    // and restored before the next, so each refusal has one cause.
    AnimateObject member;
    member.Type = kMan;
    member.Owner = 2;
    EXPECT_TRUE(member.IsBlessable());
    EXPECT_TRUE(member.HasPlayerOwner());
    member.CorpseAge = 1;
    EXPECT_FALSE(member.IsBlessable());
    member.CorpseAge = 0;
    member.SetGarrisoned(true);
    EXPECT_FALSE(member.IsBlessable());
    member.SetGarrisoned(false);
    member.Owner = -1;
    EXPECT_FALSE(member.IsBlessable());
    EXPECT_FALSE(member.HasPlayerOwner());
    // The mammoth has the same owner as the baseline man, which leaves its type as the reason for
    // the refusal.
    AnimateObject animal;
    animal.Type = kMammoth;
    animal.Owner = 2;
    EXPECT_FALSE(animal.IsBlessable());
}

}  // namespace
