// Wandering: the walk along a heading, the sidestep around what blocks it,
// the side chosen by tick period and id, and the single random draw per call.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/game_random.h"
#include "object_world_fixture.h"
#include "objects/activity_id.h"

using namespace objworld;
using testtypes::kMan;

namespace {

class WanderTest : public ObjectWorldTest {
protected:
    void SetUp() override
    {
        ObjectWorldTest::SetUp();
        FreeGameRandomTable();
        BuildGameRandomTable();
    }
    void TearDown() override
    {
        FreeGameRandomTable();
        ObjectWorldTest::TearDown();
    }
    AnimateObject* Walker(HexPos at = HexPos(20, 20, 0))
    {
        auto* u = Make<AnimateObject>(kMan, 1, at);
        EXPECT_NE(u, nullptr);
        if (u) StartWander(u, 0);
        return u;
    }
    static void StartWander(AnimateObject* u, int heading)
    {
        u->WanderDirection = HexDirection::Of(heading, 0, 1);
        u->WanderTurn = HexDirection::Of(kNoDirection, 0, 1);
        u->Activity = ToUnderlying(ActivityId::Wander);
    }
    static HexPos Next(HexPos from, int dir)
    {
        from.Step(HexDirection::Of(NormalizeDirection(dir), 0, 1));
        return from;
    }
    void Block(HexPos at) { Cell(at.col, at.row).SetMoveLimit(7); }
    // Starts the random sequence afresh and skips to the first draw of
    // GameRandom(0, 50) that does not end the wander.
    static void SkipToAWalkingDraw()
    {
        FreeGameRandomTable();
        BuildGameRandomTable();
        int skip = 0;
        while (GameRandom(0, 50) == 0) ++skip;
        FreeGameRandomTable();
        BuildGameRandomTable();
        for (int i = 0; i < skip; ++i) GameRandom(0, 50);
    }
    // +1 or -1: the side the unit takes when blocked at the current tick.
    int SideOf(const AnimateObject* u) const
    {
        return ((((gs->tick >> 10) & 1) + uint32_t(u->Id)) & 1) ? 1 : -1;
    }
    static bool SameCell(HexPos a, HexPos b) { return a.col == b.col && a.row == b.row; }
};

TEST_F(WanderTest, WithoutAHeadingTheUnitLeavesTheWander)
{
    struct Case {
        bool garrisoned;
        bool onStructure;
        bool target;
        bool secondTarget;
        ActivityId activity;
    };
    const Case cases[] = {
        {false, false, true, true, ActivityId::None},  // in the open: back to idle
        {true, false, true, false, ActivityId::ActOnTarget},  // garrisoned with a target: act on it
        {true, true, true, true, ActivityId::UseSecondTarget},    // on a structure: the second target instead
        {true, false, false, true, ActivityId::UseSecondTarget},
        {true, true, true, false, ActivityId::None},
    };
    AnimateObject* u = Walker();
    auto* hut = Make<StaticProbe>(testtypes::kHut, 1, HexPos(30, 30, 0));
    ASSERT_NE(hut, nullptr);
    for (const Case& c : cases) {
        u->WanderDirection = HexDirection::Of(kNoDirection, 0, 1);
        u->Activity = ToUnderlying(ActivityId::Wander);
        u->SetGarrisoned(c.garrisoned);
        u->SetOnStructure(c.onStructure);
        u->TaskTarget = c.target ? hut : nullptr;
        u->SecondTarget = c.secondTarget ? hut : nullptr;
        u->ActWander();
        EXPECT_EQ(u->Activity, c.activity) << c.garrisoned << c.onStructure << c.target << c.secondTarget;
    }
    u->TaskTarget = nullptr;
    u->SecondTarget = nullptr;
    // A heading whose valid flag is clear counts as none.
    u->WanderDirection = HexDirection::Of(2, 0, 0);
    u->Activity = ToUnderlying(ActivityId::Wander);
    u->SetGarrisoned(false);
    u->ActWander();
    EXPECT_EQ(u->Activity, ToUnderlying(ActivityId::None));
}

TEST_F(WanderTest, EveryCallDrawsOnceAndADrawOfZeroEndsTheWander)
{
    // The draws a run of calls will see, taken from the same sequence.
    constexpr int kCalls = 200;
    std::vector<int32_t> draws;
    for (int i = 0; i < kCalls + 1; ++i) draws.push_back(GameRandom(0, 50));
    ASSERT_NE(std::count(draws.begin(), draws.end() - 1, 0), 0) << "the sequence holds no stop";
    FreeGameRandomTable();
    BuildGameRandomTable();

    AnimateObject* u = Walker();
    // A wall ahead on every other call makes some calls sidestep and some
    // end for lack of room, but none may draw twice or not at all.
    const HexPos home = u->HexPosition;
    for (int i = 0; i < kCalls; ++i) {
        StartWander(u, i % 6);
        u->SetHexPosition(home.col, home.row, home.level);
        for (int d = 0; d < 6; ++d) Cell(Next(home, d).col, Next(home, d).row).SetMoveLimit(0);
        if (i % 3 == 1) Block(Next(home, i % 6));
        if (i % 3 == 2)
            for (int d = -1; d <= 1; ++d) Block(Next(home, i % 6 + d));
        u->ActWander();
        const bool ended = u->WanderDirection.dir == int8_t(kNoDirection);
        EXPECT_EQ(ended, draws[size_t(i)] == 0 || i % 3 == 2) << "call " << i;
        if (ended) {
            EXPECT_TRUE(u->Destination == u->HexPosition);
            EXPECT_EQ(u->WanderTurn.dir, int8_t(kNoDirection));
        }
    }
    EXPECT_EQ(GameRandom(0, 50), draws[kCalls]);
}

TEST_F(WanderTest, SidestepsPassTheObstacleOnTheChosenSide)
{
    AnimateObject* u = Walker();
    const HexPos home = u->HexPosition;
    const int s = SideOf(u);
    const int h = 0;
    struct Case {
        const char* what;
        std::vector<int> blocked;   // directions from home, relative to the heading
        int goesTo;                 // relative direction of the destination; 99 stays
        int side;
        int turn;                   // relative turn direction; 99 none
        bool ended;
    };
    const Case cases[] = {
        {"open ahead", {}, 0, 0, 99, false},
        {"ahead blocked", {0}, s, s, 0, false},
        {"ahead and the chosen side blocked", {0, s}, -s, s, -2 * s, false},
        {"the whole front blocked", {0, 1, -1}, 99, 0, 99, true},
    };
    for (const Case& c : cases) {
        SkipToAWalkingDraw();
        u->SetHexPosition(home.col, home.row, home.level);
        StartWander(u, h);
        for (int d = 0; d < 6; ++d) Cell(Next(home, d).col, Next(home, d).row).SetMoveLimit(0);
        for (int d : c.blocked) Block(Next(home, h + d));
        u->ActWander();
        if (c.goesTo == 99) {
            EXPECT_TRUE(SameCell(u->Destination, home)) << c.what;
        } else {
            EXPECT_TRUE(SameCell(u->Destination, Next(home, h + c.goesTo))) << c.what;
        }
        EXPECT_EQ(u->WanderDirection.levelStep, c.ended ? 0 : c.side) << c.what;
        EXPECT_EQ(u->WanderDirection.dir, c.ended ? int8_t(kNoDirection) : int8_t(h)) << c.what;
        EXPECT_EQ(u->WanderTurn.dir, c.turn == 99 ? int8_t(kNoDirection) : int8_t(NormalizeDirection(h + c.turn)))
            << c.what;
    }
}

TEST_F(WanderTest, AfterASidestepTheWalkerTurnsBackToItsHeading)
{
    AnimateObject* u = Walker();
    const HexPos home = u->HexPosition;
    const int s = SideOf(u);
    Block(Next(home, 0));
    SkipToAWalkingDraw();
    u->ActWander();
    const HexPos aside = Next(home, s);
    ASSERT_TRUE(SameCell(u->Destination, aside));
    // Standing aside, the way ahead is open again: straight on, side cleared.
    u->SetHexPosition(aside.col, aside.row, aside.level);
    SkipToAWalkingDraw();
    u->ActWander();
    EXPECT_TRUE(SameCell(u->Destination, Next(aside, 0)));
    EXPECT_EQ(u->WanderDirection.levelStep, 0);
    EXPECT_EQ(u->WanderTurn.dir, int8_t(kNoDirection));
    EXPECT_EQ(u->RouteStep, uint8_t(255));
}

TEST_F(WanderTest, TheSideFollowsTheIdParityAndTheTickPeriod)
{
    AnimateObject* a = Walker(HexPos(20, 20, 0));
    AnimateObject* b = Walker(HexPos(30, 20, 0));
    ASSERT_EQ((a->Id + b->Id) % 2, 1) << "the two walkers need ids of different parity";
    auto blockedSide = [&](AnimateObject* u) {
        StartWander(u, 0);
        const HexPos at = u->HexPosition;
        Block(Next(at, 0));
        SkipToAWalkingDraw();
        u->ActWander();
        return int(u->WanderDirection.levelStep);
    };
    gs->tick = 5;
    const int sideA = blockedSide(a);
    EXPECT_EQ(blockedSide(b), -sideA);
    gs->tick = 1023;
    EXPECT_EQ(blockedSide(a), sideA);  // the same period: the same side
    gs->tick = 1024;
    EXPECT_EQ(blockedSide(a), -sideA);
}

}  // namespace
