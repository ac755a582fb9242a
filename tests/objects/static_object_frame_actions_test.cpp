// Key-frame actions: dying, wrecks, repeated actions, the strike at its hit
// time, the catapult release with its aim and scatter, and work strokes.
#include "object_world_fixture.h"

#include "core/game_random.h"

using namespace objworld;
using testtypes::kMan;

namespace {

constexpr int kCatapult = 32;
constexpr int kStone = 113;

std::vector<int32_t> Peek(const std::vector<std::pair<int32_t, int32_t>>& ranges)
{
    FreeGameRandomTable();
    BuildGameRandomTable();
    std::vector<int32_t> v;
    for (auto [lo, hi] : ranges) v.push_back(GameRandom(lo, hi));
    FreeGameRandomTable();
    BuildGameRandomTable();
    return v;
}

// Records the launch and fixes the damage a blow computes.
class Fighter : public AnimateObject {
public:
    int32_t ComputeDamage(BaseObject*, int32_t) override { return damage; }
    bool LaunchAt(int32_t col, int32_t row, int32_t level, int32_t elevation) override
    {
        launched = HexPos(col, row, level);
        launchElevation = elevation;
        return reachable;
    }
    int32_t damage = 7;
    HexPos launched = NoPosition();
    int32_t launchElevation = 0;
    bool reachable = true;
};

class FrameActionTest : public ObjectWorldTest {
protected:
    void SetUp() override
    {
        ObjectWorldTest::SetUp();
        ObjectTypeTable& t = types->Table();
        t.Type(kMan).Animations[20].Duration = 12;
        t.Type(kMan).Animations[10].Duration = 3;
        t.Type(kMan).Animations[8].Duration = 9;
        t.Type(kMan).ItemKinds[2].HitTime = 5;
        t.Type(kMan).ItemKinds[2].MaxDamage = 4;
        t.Type(kCatapult).Category = 9;
        t.Type(kStone).Category = 24;
    }
};

TEST_F(FrameActionTest, ADyingObjectIsDeletedAtTheEndOfItsAnimation)
{
    auto* man = Make<AnimateObject>(kMan, 1, HexPos(30, 30, 0));
    ASSERT_NE(man, nullptr);
    man->SetActionState(20);
    man->SetAction(20);
    ASSERT_EQ(man->GetState(true), 20);
    for (int i = 1; i < 12; ++i) EXPECT_FALSE(man->PerformFrameAction()) << i;
    EXPECT_TRUE(man->PerformFrameAction());
    EXPECT_TRUE(man->HasObjectFlag(kObjDeleted));
}

TEST_F(FrameActionTest, AWreckAgesThenSinks)
{
    types->Table().Type(kBuilding).Animations[27].Frames = 2;
    auto* hut = Make<StaticObject>(kBuilding, 1, HexPos(40, 40, 0));
    ASSERT_NE(hut, nullptr);
    hut->SetActionState(27);
    hut->SetAction(27);
    ASSERT_EQ(hut->GetState(true), 27);
    hut->PerformFrameAction();
    EXPECT_EQ(hut->CorpseAge, 0);  // not started: never changes
    hut->CorpseAge = 1;
    for (int i = 0; i < 199; ++i) hut->PerformFrameAction();
    EXPECT_EQ(hut->CorpseAge, 200);
    EXPECT_FALSE(hut->HasCondition());
    hut->PerformFrameAction();
    EXPECT_TRUE(hut->HasCondition());
}

TEST_F(FrameActionTest, ARepeatedActionSpendsOneRepetitionPerPlay)
{
    auto* man = Make<AnimateObject>(kMan, 1, HexPos(30, 30, 0));
    ASSERT_NE(man, nullptr);
    man->SetActionState(10);
    man->SetAction(10);
    man->GetState(true);
    man->ActionRepeats = 2;
    for (int i = 0; i < 3; ++i) man->PerformFrameAction();
    EXPECT_EQ(man->ActionRepeats, 1);
    EXPECT_EQ(man->GetActionState(), 10);
    for (int i = 0; i < 3; ++i) man->PerformFrameAction();
    EXPECT_EQ(man->ActionRepeats, 0);
    EXPECT_EQ(man->GetActionState(), 0);
}

TEST_F(FrameActionTest, AStrikeLandsAtItsHitTimeAndRestsAtTheEnd)
{
    auto* fighter = Make<Fighter>(kMan, 1, HexPos(30, 30, 0));
    auto* foe = Make<AnimateObject>(kMan, 2, HexPos(31, 30, 0));
    ASSERT_TRUE(fighter && foe);
    foe->Strength = 10;
    fighter->CarriedItem = 2;
    fighter->AttackTarget = foe;
    fighter->SetActionState(8);
    fighter->SetAction(8);
    fighter->GetState(true);
    fighter->ActionRepeats = 1;
    for (int tick = 1; tick <= 9; ++tick) {
        fighter->PerformFrameAction();
        EXPECT_EQ(foe->Damage, tick >= 5 ? 7 : 0) << tick;
    }
    EXPECT_EQ(fighter->GetActionState(), 0);
    EXPECT_EQ(fighter->FrameStep, 1);

    // A pending target is not struck.
    foe->Damage = 0;
    fighter->SetAttackPending(true);
    fighter->SetActionState(8);
    fighter->SetAction(8);
    fighter->ActionRepeats = 1;
    fighter->ActionTicks = 0;
    for (int tick = 1; tick <= 9; ++tick) fighter->PerformFrameAction();
    EXPECT_EQ(foe->Damage, 0);
}

TEST_F(FrameActionTest, ACatapultShotsAimAndScatterFollowTheDraws)
{
    auto* catapult = Make<AnimateObject>(kCatapult, 1, HexPos(40, 40, 0));
    auto* target = Make<AnimateObject>(kMan, 2, HexPos(40, 52, 0));
    auto* shot = Make<Fighter>(kStone, 1, HexPos(40, 40, 0));
    ASSERT_TRUE(catapult && target && shot);
    catapult->AttackTarget = target;
    shot->LinkedObject = catapult;
    shot->SetCarried(true);

    // 12 hexes away: 2 scatter steps for a roll of 7..10, 1 for 3..6, none for 1..2.
    const std::vector<int32_t> draws = Peek({{1, 10}, {0, 5}, {0, 5}});
    const int32_t steps = 2 - (draws[0] <= 6) - (draws[0] <= 2);
    HexPos expected = target->HexPosition;
    for (int i = 0; i < steps; ++i) {
        const HexCoord n = NeighbourOf(expected.col, expected.row, draws[1 + i]);
        expected = HexPos(n.col, n.row, expected.level);
    }
    EXPECT_FALSE(shot->PerformFrameAction());
    EXPECT_EQ(shot->launched, expected);
    EXPECT_EQ(shot->launchElevation, 45);
    EXPECT_FALSE(shot->IsCarried());

    // Without a target the shot flies along the catapult's facing, at most
    // 15 hexes, then scatters up to 2.
    auto* second = Make<Fighter>(kStone, 1, HexPos(40, 40, 0));
    ASSERT_NE(second, nullptr);
    catapult->AttackTarget = nullptr;
    catapult->StepRecord = HexDirection::Of(3, 0, 1);
    second->LinkedObject = catapult;
    second->SetCarried(true);
    const std::vector<int32_t> more = Peek({{1, 10}, {0, 5}, {0, 5}});
    HexPos along = second->HexPosition;
    for (int i = 0; i < 15; ++i) along.row += 1;
    const int32_t scatter = 2 - (more[0] <= 6) - (more[0] <= 2);
    for (int i = 0; i < scatter; ++i) {
        const HexCoord n = NeighbourOf(along.col, along.row, more[1 + i]);
        along = HexPos(n.col, n.row, along.level);
    }
    second->reachable = false;  // no solution: the shot destroys itself
    second->PerformFrameAction();
    EXPECT_EQ(second->launched.col, along.col);
    EXPECT_EQ(second->launched.row, along.row);
    EXPECT_EQ(second->Damage, kMaxDamage);
}

TEST_F(FrameActionTest, StrokesDigAQuarryAndLevelASite)
{
    auto* digger = Make<Fighter>(kMan, 1, HexPos(30, 30, 0));
    ASSERT_NE(digger, nullptr);
    // A quarry at a site of height 0 finishes at once.
    Cell(50, 50).SetHeight(0);
    Cell(50, 50).SetGround(2);
    digger->SetCollectSite(50, 50);
    digger->SetWorkKind(59);
    digger->SetWorkMotion(3);
    EXPECT_TRUE(digger->PerformWorkStroke());
    EXPECT_EQ(Cell(50, 50).Ground(), 1);
    EXPECT_EQ(digger->GetWorkMotion(), 2);

    // A building site in front is brought down toward the planned level.
    auto* leveller = Make<Fighter>(kMan, 1, HexPos(60, 60, 0));
    ASSERT_NE(leveller, nullptr);
    leveller->StepRecord = HexDirection::Of(3, 0, 1);
    const HexCoord front = NeighbourOf(60, 60, 3);
    HexCell& ground = Cell(front.col, front.row);
    const int32_t high = ground.Height() + 9;
    map.SetGroundHeight(front.col, front.row, high, false, false, false, false);
    ground.SetGround(4);
    leveller->SetBuildType(uint8_t(kBuilding));
    leveller->SetBuildSite(60, 60);
    leveller->SetPostPosition(60, 60, high - 9);
    leveller->SetWorkMotion(1);
    leveller->SetActionState(8);
    EXPECT_FALSE(leveller->PerformWorkStroke());
    EXPECT_EQ(ground.Height(), high - 2);
    EXPECT_EQ(ground.Ground(), 13);
    EXPECT_EQ(leveller->GetActionState(), 0);
    EXPECT_EQ(leveller->GetActivity(), 5);

    // Cromagnon men spend two strokes a blow while strokes remain.
    types->Table().Type(3).Category = 2;
    auto* man = Make<Fighter>(3, 1, HexPos(80, 30, 0));
    ASSERT_NE(man, nullptr);
    man->SetBuildSite(80, 30);
    man->SetBuildType(uint8_t(kBuilding));
    man->SetWorkMotion(5);
    std::vector<int> left;
    for (int i = 0; i < 2; ++i) {
        man->PerformWorkStroke();
        left.push_back(man->GetWorkMotion());
    }
    EXPECT_EQ(left, (std::vector<int>{3, 1}));
}

}  // namespace
