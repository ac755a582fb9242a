// Corpses: the decay stages step by step, bones and skeletons left on the
// map and taken back, deletion, hot lava, the corpses that skip their
// stages, and the zombie that runs it all backwards and stands up.
#include <gtest/gtest.h>

#include <vector>

#include "core/game_random.h"
#include "map/hex_item_id.h"
#include "map/terrain_type_table.h"
#include "objects/object_type_id.h"
#include "object_world_fixture.h"

using namespace objworld;
using testtypes::kDecaying;
using testtypes::kSkeleton;
using testtypes::kWoman;

namespace {

constexpr int kRaptor = ToUnderlying(ObjectTypeId::Raptor);
constexpr int kTRex = ToUnderlying(ObjectTypeId::TRex);
constexpr int kBigBeast = 14;    // footprint 2: leaves a skeleton
constexpr int kRaptorBones = ToUnderlying(ObjectTypeId::RaptorSkeleton);
constexpr int kBone = ToUnderlying(HexItemId::Bone);
constexpr int kSkeletonItem = ToUnderlying(HexItemId::Skeleton);
constexpr int kStone = ToUnderlying(HexItemId::Stone);

// The fixture edits the shared type table before a test runs. kWoman and the three beasts all rot
// into kDecaying, and what differs between them is the skeleton type and the footprint radius. A
// test that needs another setup changes the table again before it makes its corpse.
class CorpseTest : public ObjectWorldTest {
protected:
    void SetUp() override
    {
        ObjectWorldTest::SetUp();
        // Freed before it is built, so a random table left over from earlier code cannot carry
        // over into this test. TearDown frees it again before the base fixture goes.
        FreeGameRandomTable();
        BuildGameRandomTable();
        ObjectTypeTable& t = types->Table();
        // Remains are of a creature category, as the game's own remains types.
        t.Type(kDecaying).Category = 6;
        t.Type(kSkeleton).Category = 6;
        t.Type(kRaptorBones).Category = 6;
        t.Type(kDecaying).Animations[0].Frames = 4;
        // Eight frames are what the zombie test counts through while the body rises: age 8 shows
        // frame 7, age 7 frame 6 and age 1 frame 0.
        t.Type(kWoman).Animations[15].Frames = 8;
        t.Type(kWoman).CorpseType = kDecaying;
        t.Type(kWoman).SkeletonType = kSkeleton;
        for (int type : {kRaptor, kTRex, kBigBeast}) {
            ObjectType& beast = t.Type(type);
            beast.Category = 6;
            beast.TypeFlags.LeavesCorpse = true;
            beast.FootprintRadius = 1;
            beast.CorpseType = kDecaying;
            beast.SkeletonType = kSkeleton;
        }
        // These two overrides must come after the loop, which has just given all three beasts the
        // plain skeleton and a radius of 1.
        t.Type(kRaptor).SkeletonType = kRaptorBones;
        t.Type(kBigBeast).FootprintRadius = 2;
    }
    void TearDown() override
    {
        FreeGameRandomTable();
        ObjectWorldTest::TearDown();
    }
    // A creature of `type` dead at `at`: off the sector lists, no owner, age 1.
    AnimateObject* Corpse(int type, HexPos at, int32_t age = 1)
    {
        auto* o = Make<AnimateObject>(type, 1, at);
        // An EXPECT with an explicit return stands here because a gtest ASSERT can't be used in a
        // function that returns a value. Callers check the null result with their own ASSERT_NE.
        EXPECT_NE(o, nullptr);
        if (!o) return nullptr;
        o->Strength = 10;
        // Damage far above the strength of 10 is what makes the creature dead.
        o->Damage = 100;
        o->PlaceFootprint(false, true);
        map.UnlinkObject(o);
        o->SetOwner(-1);
        // Written after SetOwner(-1), so the 1 stands whatever that call does to the field. The
        // zombie test expects Owner to be 1 again once the creature is up.
        o->LastOwner = 1;
        o->SetCorpseAge(age);
        return o;
    }
    int ItemAt(HexPos p) { return Cell(p.col, p.row).Item(); }
    // Steps the corpse until its age reaches `age` (counting up, or down for
    // a zombie); false when it does not within a bound.
    static bool StepTo(AnimateObject* o, int32_t age)
    {
        // The longest walk here is from age 1 to 1025, 1024 single steps, so 2000 is ample and
        // still ends a corpse that stops ageing. If the age is already right, no step is taken.
        for (int i = 0; i < 2000 && o->CorpseAge != age; ++i)
            if (!o->UpdateCorpse()) return false;
        return o->CorpseAge == age;
    }
    static HexPos Front(AnimateObject* o)
    {
        // A copy is stepped, so the corpse itself stays in its cell.
        HexPos p = o->HexPosition;
        p.Step(o->GetStep());
        return p;
    }
};

TEST_F(CorpseTest, ACorpseDecaysThroughItsStagesLeavesBonesAndGoes)
{
    struct Row {
        int32_t age;      // after the step that reaches it
        int type;
        int frame;
        int ownItem;
        int frontItem;
        bool deleted;
    };
    // One corpse walks through all the rows, so they must stay in ascending order of age. The type
    // changes at 64 and 256, the frame moves on at 96, 128 and 192, and the bones lie from 256
    // until the step to 1025 takes them back and flags the corpse deleted.
    const Row fourFrames[] = {
        {63, kWoman, 0, 0, 0, false},       {64, kDecaying, 0, 0, 0, false},
        {96, kDecaying, 1, 0, 0, false},    {128, kDecaying, 2, 0, 0, false},
        {192, kDecaying, 3, 0, 0, false},   {255, kDecaying, 3, 0, 0, false},
        {256, kSkeleton, 0, kBone, kBone, false}, {1024, kSkeleton, 0, kBone, kBone, false},
        {1025, kSkeleton, 0, 0, 0, true},
    };
    AnimateObject* o = Corpse(kWoman, HexPos(20, 20, 0));
    ASSERT_NE(o, nullptr);
    // A frame no row expects, so the check at age 64 proves that the change of type sets the frame
    // back to 0. Before 64 the frame isn't checked.
    o->Frame = 5;
    for (const Row& r : fourFrames) {
        ASSERT_TRUE(StepTo(o, r.age)) << "age " << r.age;
        EXPECT_EQ(o->Type, r.type) << "age " << r.age;
        if (r.age >= 64) {
            EXPECT_EQ(o->Frame, r.frame) << "age " << r.age;
        }
        EXPECT_EQ(ItemAt(o->HexPosition), r.ownItem) << "age " << r.age;
        EXPECT_EQ(ItemAt(Front(o)), r.frontItem) << "age " << r.age;
        EXPECT_EQ(o->HasObjectFlag(kObjDeleted), r.deleted) << "age " << r.age;
    }
}

TEST_F(CorpseTest, WithoutFourFramesTheCorpseShowsOnlyTwoStages)
{
    types->Table().Type(kDecaying).Animations[0].Frames = 2;
    AnimateObject* o = Corpse(kWoman, HexPos(20, 20, 0));
    ASSERT_NE(o, nullptr);
    // With two frames, ages 96 and 192 no longer change the picture. The single switch, from frame
    // 0 to 1, comes at 128.
    const std::vector<std::pair<int32_t, int>> frames = {{64, 0}, {96, 0}, {128, 1}, {192, 1}};
    for (auto [age, frame] : frames) {
        ASSERT_TRUE(StepTo(o, age)) << "age " << age;
        EXPECT_EQ(o->Frame, frame) << "age " << age;
    }
}

TEST_F(CorpseTest, InHotLavaACorpseDecaysEightTimesAsFast)
{
    AnimateObject* o = Corpse(kWoman, HexPos(20, 20, 0));
    ASSERT_NE(o, nullptr);
    Cell(20, 20).SetGround(ToUnderlying(GroundType::LavaHot));
    std::vector<int32_t> ages;
    // The first step goes from age 1 to 8, not 9, so after step n the age is 8n. Step 8 gives 64
    // and the decaying type, step 32 gives 256, step 128 gives 1024 and the corpse is still there,
    // and step 129 gives 1032, past the limit, and deletes it.
    for (int step = 1; step <= 129; ++step) {
        o->UpdateCorpse();
        ages.push_back(o->CorpseAge);
        if (step == 8) {
            EXPECT_EQ(o->Type, kDecaying);
        }
        EXPECT_EQ(o->HasObjectFlag(kObjDeleted), step == 129) << "step " << step;
    }
    EXPECT_EQ(ages[0], 8);
    EXPECT_EQ(ages[1], 16);
    EXPECT_EQ(ages[31], 256);
    EXPECT_EQ(ages[128], 1032);
    // Lava takes no bones.
    EXPECT_EQ(ItemAt(o->HexPosition), 0);
}

TEST_F(CorpseTest, ACorpseFlaggedToSkipItsStagesGoesAtItsTenthStepAndLeavesItemsAlone)
{
    AnimateObject* o = Corpse(kWoman, HexPos(20, 20, 0));
    ASSERT_NE(o, nullptr);
    o->SetObjectFlag(kObjDestroyedWithCarrier, true);
    // Laid by hand before the first step, so that a clean-up at deletion would show as a missing
    // bone.
    Cell(20, 20).SetItemBits(kBone);
    // Eight steps count normally from age 1 to 9. The ninth jumps to 100000, far past 1024, but
    // the deletion itself waits for the tenth.
    for (int step = 1; step <= 8; ++step) {
        o->UpdateCorpse();
        EXPECT_EQ(o->CorpseAge, step + 1);
    }
    o->UpdateCorpse();
    EXPECT_EQ(o->CorpseAge, 100000);
    EXPECT_FALSE(o->HasObjectFlag(kObjDeleted));
    o->UpdateCorpse();
    EXPECT_TRUE(o->HasObjectFlag(kObjDeleted));
    EXPECT_EQ(ItemAt(o->HexPosition), kBone);
}

TEST_F(CorpseTest, WhatACreatureLeavesDependsOnItsKind)
{
    struct Case {
        const char* who;
        int type;
        int ownItem;
        int frontItem;
    };
    const Case cases[] = {
        {"small creature", kWoman, kBone, kBone},
        {"raptor", kRaptor, kBone, 0},
        {"large creature", kBigBeast, kSkeletonItem, 0},
    };
    int col = 10;
    for (const Case& c : cases) {
        // Columns 20, 30 and 40 keep the corpses apart, so the bones of one can't be counted for
        // another.
        col += 10;
        // Age 255 is one step short of 256, where the remains are laid, so a single update is
        // enough.
        AnimateObject* o = Corpse(c.type, HexPos(col, 20, 0), 255);
        ASSERT_NE(o, nullptr) << c.who;
        o->UpdateCorpse();
        EXPECT_EQ(ItemAt(o->HexPosition), c.ownItem) << c.who;
        EXPECT_EQ(ItemAt(Front(o)), c.frontItem) << c.who;
    }
}

TEST_F(CorpseTest, AtDeletionOnlyTheBonesStillLyingAreTakenBack)
{
    struct Case {
        const char* who;
        int type;
        int frame;         // a small creature's skeleton frame
        int ownBefore, frontBefore;
        int ownAfter, frontAfter;
    };
    // The frame tells which of the two bones the skeleton still shows: 0 both, 1 its own cell, 2
    // the front cell. A bone the frame no longer shows isn't its to take. The raptor clears its
    // own cell alone, and the T-Rex removes even stones.
    const Case cases[] = {
        {"both bones lie", kWoman, 0, kBone, kBone, 0, 0},
        {"frame 1: its own cell only", kWoman, 1, kBone, kBone, 0, kBone},
        {"frame 2: the front cell only", kWoman, 2, kBone, kBone, kBone, 0},
        {"a stone is no bone", kWoman, 0, kStone, kStone, kStone, kStone},
        {"raptor", kRaptor, 0, kBone, kBone, 0, kBone},
        {"T-Rex clears everything", kTRex, 0, kStone, kStone, 0, 0},
    };
    int col = 10;
    for (const Case& c : cases) {
        col += 6;
        // Age 1024 is the last at which the corpse stays, so the one update below deletes it.
        AnimateObject* o = Corpse(c.type, HexPos(col, 20, 0), 1024);
        ASSERT_NE(o, nullptr) << c.who;
        Cell(col, 20).SetItemBits(c.ownBefore);
        const HexPos front = Front(o);
        Cell(front.col, front.row).SetItemBits(c.frontBefore);
        o->Frame = uint8_t(c.frame);
        o->UpdateCorpse();
        EXPECT_TRUE(o->HasObjectFlag(kObjDeleted)) << c.who;
        EXPECT_EQ(ItemAt(o->HexPosition), c.ownAfter) << c.who;
        EXPECT_EQ(ItemAt(front), c.frontAfter) << c.who;
    }
}

TEST_F(CorpseTest, AShoveledCorpseTurnsItsStepByTwoAtAge64)
{
    for (int dir : {4, 255}) {
        AnimateObject* o = Corpse(kWoman, HexPos(20, dir == 4 ? 20 : 30, 0), 63);
        ASSERT_NE(o, nullptr);
        // Directions wrap at six, so 4 turned by two gives 0. The value 255 is no direction and
        // must come through unchanged instead of being turned into one.
        o->StepRecord = HexDirection::Of(dir, 0, 1);
        o->CurrentAction = 16;
        o->UpdateCorpse();
        EXPECT_EQ(o->GetStep().Dir(), dir == 4 ? 0 : 255);
    }
}

TEST_F(CorpseTest, AZombieRunsItsDecayBackwardsAndStandsUp)
{
    AnimateObject* o = Corpse(kWoman, HexPos(20, 20, 0), 300);
    ASSERT_NE(o, nullptr);
    const HexPos front = Front(o);
    // The corpse was made at age 300 and never passed 256 on the way up, so nothing has laid its
    // bones. They are put down here for the zombie to take back.
    Cell(20, 20).SetItemBits(kBone);
    Cell(front.col, front.row).SetItemBits(kBone);
    o->SetZombie(true);
    struct Row {
        int32_t age;
        int frame;
        int ownItem;
    };
    // The thresholds mirror the way up: frame 3 holds from 255 down to 192, so 191 is the first
    // age with frame 2. The bones go on the step from 256 to 255, and from 63 down the body is a
    // kWoman again.
    const Row rows[] = {
        {256, 0, kBone}, {255, 3, 0}, {191, 2, 0}, {127, 1, 0}, {95, 0, 0},
        {63, 8, 0},      {8, 7, 0},   {7, 6, 0},   {1, 0, 0},
    };
    for (const Row& r : rows) {
        ASSERT_TRUE(StepTo(o, r.age)) << "age " << r.age;
        if (r.age != 256) {
            EXPECT_EQ(o->Frame, r.frame) << "age " << r.age;
        }
        EXPECT_EQ(ItemAt(o->HexPosition), r.ownItem) << "age " << r.age;
        EXPECT_EQ(o->FrameStep, 0) << "the frames are stepped here, not by the animation";
    }
    EXPECT_EQ(ItemAt(front), 0);
    EXPECT_EQ(o->CurrentAction, 15);
    EXPECT_EQ(o->Type, kWoman);
    // The step from age 1 to 0 is the one that raises it: LastOwner becomes the owner, the damage
    // is cleared, normal animation resumes and the object is back in the sector list. The cell is
    // free, so nothing shatters.
    EXPECT_TRUE(o->UpdateCorpse());
    EXPECT_EQ(o->CorpseAge, 0);
    EXPECT_EQ(o->Owner, 1);
    EXPECT_EQ(o->Damage, 0);
    EXPECT_EQ(o->CurrentAction, 0);
    EXPECT_EQ(o->FrameStep, 1);
    EXPECT_TRUE(InSector(o, 20, 20));
    EXPECT_FALSE(o->HasObjectFlag(kObjShatters));
}

TEST_F(CorpseTest, AZombieWithNoRoomBurstsOutUnlessItIsATRex)
{
    for (int type : {kWoman, kTRex}) {
        const HexPos at(type == kWoman ? 20 : 40, 20, 0);
        // At age 1 a single zombie step reaches 0, where the creature needs its cell.
        AnimateObject* o = Corpse(type, at, 1);
        ASSERT_NE(o, nullptr);
        // Someone stands where it lies.
        AnimateObject* blocker = Make<AnimateObject>(kWoman, 2, at);
        ASSERT_NE(blocker, nullptr);
        blocker->Strength = 10;
        o->SetZombie(true);
        EXPECT_TRUE(o->UpdateCorpse());
        EXPECT_EQ(o->CorpseAge, 0);
        EXPECT_EQ(o->HasObjectFlag(kObjShatters), type == kWoman) << type;
        // Bursting out hurts whoever stands there.
        if (type == kWoman) {
            // The damage is random, so a range is checked and not one figure.
            EXPECT_GE(blocker->Damage, 5);
            EXPECT_LE(blocker->Damage, 20);
        } else {
            EXPECT_EQ(blocker->Damage, 0);
        }
    }
}

}  // namespace
