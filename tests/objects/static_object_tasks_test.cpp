// Starting a task: which activity, which target and whether the code is kept.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base_object_test_types.h"
#include "objects/activity_id.h"
#include "objects/animate_object.h"
#include "objects/task_code_id.h"

using namespace testtypes;

namespace {

// A member whose own-building searches answer from a fixed table.
class Searcher : public AnimateObject {
public:
    std::map<int32_t, BaseObject*> buildings;  // by category
    std::map<int32_t, BaseObject*> ofType;     // by type
    int clears = 0;
    // A category missing from the table yields null, which is how a case plays a player without
    // that building. Using find() rather than operator[] keeps a lookup from adding an entry.
    BaseObject* FindOwnBuilding(int32_t category) override
    {
        auto it = buildings.find(category);
        return it == buildings.end() ? nullptr : it->second;
    }
    BaseObject* FindNearestOwnOfType(int32_t type, int32_t) override
    {
        auto it = ofType.find(type);
        return it == ofType.end() ? nullptr : it->second;
    }
    // Only counts the calls and leaves the object as it was, so a test can still read the task
    // fields that held before the clear.
    void ClearTask(bool, uint8_t, bool, bool) override { ++clears; }
};

// The type tables are built once for the suite and shared by its tests; types_ goes back to null
// after the delete so that it does not dangle.
class StartTaskTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { types_ = new TestTypes(); }
    static void TearDownTestSuite()
    {
        delete types_;
        types_ = nullptr;
    }
    static TestTypes* types_;
};
TestTypes* StartTaskTest::types_ = nullptr;

TEST_F(StartTaskTest, CodesAndWantedItemsChooseActivityTargetsAndStoredCode)
{
    // These serve by address: the expected columns compare pointers, so the object that comes back
    // shows which building was picked. The well is left out of the category table and can be
    // reached only through the type table.
    StaticObject armory, campfire, carver, nest, temple, totem, well;
    const std::map<int32_t, BaseObject*> all = {{10, &campfire}, {12, &carver}, {14, &nest},
                                                {15, &armory},   {19, &temple}, {21, &totem}};
    StaticObject oldTarget, oldSecond;
    // No row expects this activity as a newly started one, so finding it afterwards means
    // StartTask left the activity alone.
    constexpr ActivityId kOldActivity = ActivityId::GoToSecondTarget;  // each case starts in it
    constexpr TaskCodeId kOldCode = TaskCodeId(99);                    // and with this code, which has no row
    struct Case {
        const char* what;
        TaskCodeId code;
        uint8_t wanted;
        uint8_t carried;
        bool withBuildings;
        bool garrisoned;
        ActivityId activity;    // expected
        BaseObject* target;     // expected
        BaseObject* second;     // expected
        TaskCodeId storedCode;  // expected
        uint8_t wantedAfter;    // expected
    };
    // A failed search changes nothing except that the wanted item drops to 0: a bow (5) without an
    // armory keeps code 99, the old activity and the old targets, and ends with item 0. A
    // garrisoned member also keeps its activity and targets, but stores the new code and keeps
    // item 5, so having no buildings does not count as a failure there. Item 6 behaves the same
    // way without being garrisoned.
    const std::vector<Case> cases = {
        {"move", TaskCodeId::Move, 0, 0, true, false, ActivityId::Move, &oldTarget, &oldSecond, TaskCodeId::Move, 0},
        {"attack", TaskCodeId::Attack, 0, 0, true, false, ActivityId::Attack, &oldTarget, &oldSecond, TaskCodeId::Attack, 0},
        {"strike keeps the activity", TaskCodeId::ArmCatapult, 0, 0, true, false, kOldActivity, &oldTarget, &oldSecond, TaskCodeId::ArmCatapult, 0},
        {"deliver", TaskCodeId::DeliverToConstruction, 0, 0, true, false, ActivityId::GoToConstruction, &oldTarget, &oldSecond, TaskCodeId::DeliverToConstruction, 0},
        {"act on target", TaskCodeId::ActOnTarget, 0, 0, true, false, ActivityId::ActOnTarget, &oldTarget, &oldSecond, TaskCodeId::ActOnTarget, 0},
        {"none", TaskCodeId::None, 0, 0, true, false, ActivityId::None, &oldTarget, &oldSecond, TaskCodeId::None, 0},
        {"no row of its own", TaskCodeId(13), 0, 0, true, false, ActivityId::None, &oldTarget, &oldSecond, TaskCodeId(13), 0},
        {"above 32", TaskCodeId(40), 0, 0, true, false, ActivityId::None, &oldTarget, &oldSecond, TaskCodeId(40), 0},
        {"carver", TaskCodeId::GoToCarver, 0, 0, true, false, ActivityId::UseSecondTarget, &oldTarget, &carver, TaskCodeId::GoToCarver, 0},
        {"no carver", TaskCodeId::GoToCarver, 0, 0, false, false, kOldActivity, &oldTarget, &oldSecond, kOldCode, 0},
        {"fetch a bow", TaskCodeId::FetchWantedItem, 5, 0, true, false, ActivityId::ActOnTarget, &armory, &oldSecond, TaskCodeId::FetchWantedItem, 5},
        {"fetch a bow, no armory", TaskCodeId::FetchWantedItem, 5, 0, false, false, kOldActivity, &oldTarget, &oldSecond, kOldCode, 0},
        {"fetch a torch", TaskCodeId::FetchWantedItem, 3, 0, true, false, ActivityId::ActOnTarget, &campfire, &oldSecond, TaskCodeId::FetchWantedItem, 3},
        {"fetch a fetish", TaskCodeId::FetchWantedItem, 12, 0, false, false, ActivityId::ActOnTarget, &oldTarget, &oldSecond, TaskCodeId::FetchWantedItem, 12},
        {"fetch a bucket", TaskCodeId::FetchWantedItem, 15, 0, true, false, ActivityId::ActOnTarget, &well, &oldSecond, TaskCodeId::FetchWantedItem, 15},
        {"fetch a bucket, no source", TaskCodeId::FetchWantedItem, 14, 0, true, false, kOldActivity, &oldTarget, &oldSecond, kOldCode, 0},
        {"fetch wood", TaskCodeId::FetchWantedItem, 17, 0, true, false, ActivityId::UseSecondTarget, &oldTarget, &carver, TaskCodeId::FetchWantedItem, 17},
        {"fetch a pickaxe, no carver", TaskCodeId::FetchWantedItem, 1, 0, false, false, kOldActivity, &oldTarget, &oldSecond, kOldCode, 0},
        {"fetch an egg", TaskCodeId::FetchWantedItem, 28, 0, true, false, ActivityId::UseSecondTarget, &oldTarget, &nest, TaskCodeId::FetchWantedItem, 28},
        {"fetch spear and shield", TaskCodeId::FetchWantedItem, 6, 0, true, false, kOldActivity, &oldTarget, &oldSecond, TaskCodeId::FetchWantedItem, 6},
        {"fetch while garrisoned", TaskCodeId::FetchWantedItem, 5, 0, false, true, kOldActivity, &oldTarget, &oldSecond, TaskCodeId::FetchWantedItem, 5},
        {"campfire", TaskCodeId::GoToCampfire, 0, 0, true, false, ActivityId::ActOnTarget, &campfire, &oldSecond, TaskCodeId::GoToCampfire, 0},
        {"campfire while garrisoned", TaskCodeId::GoToCampfire, 0, 0, false, true, kOldActivity, &oldTarget, &oldSecond, TaskCodeId::GoToCampfire, 0},
        {"temple with a fetish", TaskCodeId::GoToTempleOrTotemPole, 0, 12, true, false, ActivityId::ActOnTarget, &temple, &oldSecond, TaskCodeId::GoToTempleOrTotemPole, 0},
        {"totem without a fetish", TaskCodeId::GoToTempleOrTotemPole, 0, 0, true, false, ActivityId::ActOnTarget, &totem, &oldSecond, TaskCodeId::GoToTempleOrTotemPole, 0},
        {"neither temple nor totem", TaskCodeId::GoToTempleOrTotemPole, 0, 12, false, false, kOldActivity, &oldTarget, &oldSecond, kOldCode, 0},
    };
    for (const auto& c : cases) {
        Searcher obj;
        if (c.withBuildings) obj.buildings = all;
        // Set even when withBuildings is false. Item 15 is answered from this entry, while item 14
        // finds nothing although both tables are filled.
        obj.ofType[55] = &well;
        obj.TaskCode = ToUnderlying(kOldCode);
        obj.Activity = ToUnderlying(kOldActivity);
        obj.TaskTarget = &oldTarget;
        obj.SecondTarget = &oldSecond;
        obj.CarriedItem = c.carried;
        // Must come before StartTask, which chooses the building for a fetch task from the wanted
        // item.
        obj.SetWantedItem(c.wanted);
        obj.SetGarrisoned(c.garrisoned);
        obj.StartTask(ToUnderlying(c.code));
        EXPECT_EQ(obj.GetActivity(), c.activity) << c.what;
        EXPECT_EQ(obj.GetTarget(), c.target) << c.what;
        EXPECT_EQ(obj.GetSecondTarget(), c.second) << c.what;
        EXPECT_EQ(obj.GetTaskCode(), c.storedCode) << c.what;
        EXPECT_EQ(obj.GetWantedItem(), c.wantedAfter) << c.what;
        // A failed search for a carver, an armory or a temple keeps the old task and does not
        // clear it; a missing campfire takes the other path, tested below.
        EXPECT_EQ(obj.clears, 0) << c.what;
    }
}

// Both tables are empty, so the campfire search gives null. Unlike the failures in the table
// above, this one takes the task argument from 7 to 0 and calls ClearTask once. The code still
// reads Move because StartTask did not store the new one and the overridden ClearTask touches
// nothing.
TEST_F(StartTaskTest, ACampfireTaskWithoutACampfireForgetsItsArgumentAndClearsTheTask)
{
    Searcher obj;
    obj.TaskCode = ToUnderlying(TaskCodeId::Move);
    obj.SetTaskArgument(7);
    obj.StartTask(ToUnderlying(TaskCodeId::GoToCampfire));
    EXPECT_EQ(obj.GetTaskArgument(), 0);
    EXPECT_EQ(obj.clears, 1);
    EXPECT_EQ(obj.GetTaskCode(), ToUnderlying(TaskCodeId::Move));
}

// SetActivity does more than store: it raises the replan flag and puts the side step count back to
// 1. The starting values 0 and 5 differ from the expected ones, so a setter that merely stored the
// activity would fail here.
TEST_F(StartTaskTest, SettingTheActivityMakesTheMoverPlanAfresh)
{
    AnimateObject obj;
    obj.SetReplanFlag(0);
    obj.SetSideStepCount(5);
    obj.SetActivity(4);
    EXPECT_EQ(obj.GetActivity(), 4);
    EXPECT_EQ(obj.GetReplanFlag(), 1);
    EXPECT_EQ(obj.GetSideStepCount(), 1);
}

}  // namespace
