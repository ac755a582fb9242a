// Starting a task: which activity, which target and whether the code is kept.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base_object_test_types.h"
#include "objects/activity_id.h"
#include "objects/animate_object.h"

using namespace testtypes;

namespace {

// A member whose own-building searches answer from a fixed table.
class Searcher : public AnimateObject {
public:
    std::map<int32_t, BaseObject*> buildings;  // by category
    std::map<int32_t, BaseObject*> ofType;     // by type
    int clears = 0;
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
    void ClearTask(bool, uint8_t, bool, bool) override { ++clears; }
};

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
    StaticObject armory, campfire, carver, nest, temple, totem, well;
    const std::map<int32_t, BaseObject*> all = {{10, &campfire}, {12, &carver}, {14, &nest},
                                                {15, &armory},   {19, &temple}, {21, &totem}};
    StaticObject oldTarget, oldSecond;
    constexpr ActivityId kOldActivity = ActivityId::GoToSecondTarget;  // each case starts in it
    struct Case {
        const char* what;
        uint8_t code;
        uint8_t wanted;
        uint8_t carried;
        bool withBuildings;
        bool garrisoned;
        ActivityId activity;    // expected
        BaseObject* target;     // expected
        BaseObject* second;     // expected
        uint8_t storedCode;     // expected; 99 = the old code stays
        uint8_t wantedAfter;    // expected
    };
    const std::vector<Case> cases = {
        {"move", 1, 0, 0, true, false, ActivityId::Move, &oldTarget, &oldSecond, 1, 0},
        {"attack", 2, 0, 0, true, false, ActivityId::Attack, &oldTarget, &oldSecond, 2, 0},
        {"strike keeps the activity", 3, 0, 0, true, false, kOldActivity, &oldTarget, &oldSecond, 3, 0},
        {"deliver", 7, 0, 0, true, false, ActivityId::GoToConstruction, &oldTarget, &oldSecond, 7, 0},
        {"act on target", 10, 0, 0, true, false, ActivityId::ActOnTarget, &oldTarget, &oldSecond, 10, 0},
        {"none", 0, 0, 0, true, false, ActivityId::None, &oldTarget, &oldSecond, 0, 0},
        {"no row of its own", 13, 0, 0, true, false, ActivityId::None, &oldTarget, &oldSecond, 13, 0},
        {"above 32", 40, 0, 0, true, false, ActivityId::None, &oldTarget, &oldSecond, 40, 0},
        {"carver", 15, 0, 0, true, false, ActivityId::UseSecondTarget, &oldTarget, &carver, 15, 0},
        {"no carver", 15, 0, 0, false, false, kOldActivity, &oldTarget, &oldSecond, 99, 0},
        {"fetch a bow", 11, 5, 0, true, false, ActivityId::ActOnTarget, &armory, &oldSecond, 11, 5},
        {"fetch a bow, no armory", 11, 5, 0, false, false, kOldActivity, &oldTarget, &oldSecond, 99, 0},
        {"fetch a torch", 11, 3, 0, true, false, ActivityId::ActOnTarget, &campfire, &oldSecond, 11, 3},
        {"fetch a fetish", 11, 12, 0, false, false, ActivityId::ActOnTarget, &oldTarget, &oldSecond, 11, 12},
        {"fetch a bucket", 11, 15, 0, true, false, ActivityId::ActOnTarget, &well, &oldSecond, 11, 15},
        {"fetch a bucket, no source", 11, 14, 0, true, false, kOldActivity, &oldTarget, &oldSecond, 99, 0},
        {"fetch wood", 11, 17, 0, true, false, ActivityId::UseSecondTarget, &oldTarget, &carver, 11, 17},
        {"fetch a pickaxe, no carver", 11, 1, 0, false, false, kOldActivity, &oldTarget, &oldSecond, 99, 0},
        {"fetch an egg", 11, 28, 0, true, false, ActivityId::UseSecondTarget, &oldTarget, &nest, 11, 28},
        {"fetch spear and shield", 11, 6, 0, true, false, kOldActivity, &oldTarget, &oldSecond, 11, 6},
        {"fetch while garrisoned", 11, 5, 0, false, true, kOldActivity, &oldTarget, &oldSecond, 11, 5},
        {"campfire", 32, 0, 0, true, false, ActivityId::ActOnTarget, &campfire, &oldSecond, 32, 0},
        {"campfire while garrisoned", 32, 0, 0, false, true, kOldActivity, &oldTarget, &oldSecond, 32, 0},
        {"temple with a fetish", 12, 0, 12, true, false, ActivityId::ActOnTarget, &temple, &oldSecond, 12, 0},
        {"totem without a fetish", 12, 0, 0, true, false, ActivityId::ActOnTarget, &totem, &oldSecond, 12, 0},
        {"neither temple nor totem", 12, 0, 12, false, false, kOldActivity, &oldTarget, &oldSecond, 99, 0},
    };
    for (const auto& c : cases) {
        Searcher obj;
        if (c.withBuildings) obj.buildings = all;
        obj.ofType[55] = &well;
        obj.TaskCode = 99;
        obj.Activity = ToUnderlying(kOldActivity);
        obj.TaskTarget = &oldTarget;
        obj.SecondTarget = &oldSecond;
        obj.CarriedItem = c.carried;
        obj.SetWantedItem(c.wanted);
        obj.SetGarrisoned(c.garrisoned);
        obj.StartTask(c.code);
        EXPECT_EQ(obj.GetActivity(), c.activity) << c.what;
        EXPECT_EQ(obj.GetTarget(), c.target) << c.what;
        EXPECT_EQ(obj.GetSecondTarget(), c.second) << c.what;
        EXPECT_EQ(obj.GetTaskCode(), c.storedCode) << c.what;
        EXPECT_EQ(obj.GetWantedItem(), c.wantedAfter) << c.what;
        EXPECT_EQ(obj.clears, 0) << c.what;
    }
}

TEST_F(StartTaskTest, ACampfireTaskWithoutACampfireForgetsItsArgumentAndClearsTheTask)
{
    Searcher obj;
    obj.TaskCode = 1;
    obj.SetTaskArgument(7);
    obj.StartTask(32);
    EXPECT_EQ(obj.GetTaskArgument(), 0);
    EXPECT_EQ(obj.clears, 1);
    EXPECT_EQ(obj.GetTaskCode(), 1);
}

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
