// Idle behaviour: lost and garrisoned units, making way for a mover or a
// planned building, fleeing an alarm, the idle countdown of human and
// computer players' units, siege engines kept clear of marker posts, the
// tornado's hunt and storm walk, the burning run, the pterodactyl's landing,
// the terrain cover test, and a builder stepping clear of a placed site.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/game_random.h"
#include "objects/item_kind.h"
#include "objects/object_type_id.h"
#include "object_world_fixture.h"
#include "objects/activity_id.h"
#include "objects/make_way_kind_id.h"
#include "objects/task_code_id.h"

using namespace objworld;
using testtypes::kHut;
using testtypes::kMan;

namespace {

constexpr int kAnimal = 22;       // category 6, walks
constexpr int kPterodactyl = ToUnderlying(ObjectTypeId::Pterodactyl);
constexpr int kTornado = ToUnderlying(ObjectTypeId::Tornado);
constexpr int kMarkerPost = ToUnderlying(ObjectTypeId::MarkerPost);

// A mobile object that counts the calls of the job and roaming operations,
// whose own behaviour is not what these tests look at.
class IdleProbe : public AnimateObject {
public:
    // Both overrides only count, so a call that resumes the job or roams leaves Activity,
    // Destination and the countdown alone. What a test then reads in those fields was put there by
    // ActIdle itself.
    void ResumeJob() override { ++resumed; }
    void Roam() override { ++roamed; }
    int resumed = 0;
    int roamed = 0;
};

// Sets up player 1 as the human and local player, while player 2 serves as the computer's side in
// the tests below. Types get their category and movement class here, before a unit of them is
// made. Most tests then put one unit into a state by hand, call ActIdle once and read what it
// decided, without running any ticks.
class IdleTest : public ObjectWorldTest {
protected:
    void SetUp() override
    {
        ObjectWorldTest::SetUp();
        gs->humanPlayer[1] = 1;
        gs->localPlayer = 1;
        // The random table is freed and built again for each test, so the random choices in the
        // storm walk and the burning run do not depend on how much an earlier test drew from it.
        FreeGameRandomTable();
        BuildGameRandomTable();
        ObjectTypeTable& t = types->Table();
        t.Type(kAnimal).Category = 6;
        t.Type(kAnimal).MovementClass = 7;
        t.Type(kPterodactyl).Category = 6;
        t.Type(kPterodactyl).MovementClass = 16;
        t.Type(kTornado).Category = 7;
        t.Type(kTornado).MovementClass = 7;
        t.Type(kMarkerPost).Category = 12;
        t.Type(kMarkerPost).MovementClass = 2;
        t.Type(kEngine).MovementClass = 9;
        t.Type(kHut).MovementClass = 2;
    }
    void TearDown() override
    {
        FreeGameRandomTable();
        ObjectWorldTest::TearDown();
    }
    // Makes a unit that stands at its own destination, so a destination elsewhere after ActIdle is
    // a fresh decision. A failed Make is reported without ending the test, as a function that
    // returns a value cannot use ASSERT; callers get null back and have to check it before use.
    IdleProbe* Unit(int type, int owner, HexPos at)
    {
        IdleProbe* u = Make<IdleProbe>(type, owner, at);
        EXPECT_NE(u, nullptr) << "type " << type << " at " << at.col << "," << at.row;
        if (u) {
            u->Strength = 10;
            u->Destination = u->HexPosition;
        }
        return u;
    }
    static int32_t Distance(HexPos a, HexPos b) { return HexDistance(a.col, a.row, b.col, b.row); }
};

// The first call has to leave the countdown at 8. With the editor on, the same unit idles like any
// other of a human player: above 5 the countdown drops by two, from 8 to 6.
TEST_F(IdleTest, ALostUnitIdlesOnlyWhileTheTerrainEditorIsOn)
{
    IdleProbe* u = Unit(kMan, 1, HexPos(20, 20, 0));
    u->IdleCountdown = 8;
    u->SetStatusFlag(kStLost, true);
    u->ActIdle();
    EXPECT_EQ(u->IdleCountdown, 8);
    links.shell.terrainEditMode = [] { return true; };
    u->ActIdle();
    EXPECT_EQ(u->IdleCountdown, 6);
}

TEST_F(IdleTest, AGarrisonedUnitBesideItsHutGoesBackIn)
{
    auto* hut = Make<StaticProbe>(kHut, 1, HexPos(30, 30, 0));
    ASSERT_NE(hut, nullptr);
    struct Case {
        HexPos at;
        int32_t job;
        bool garrisoned;
        ActivityId activity;
    };
    const HexPos at = hut->HexPosition;
    // Walks the given number of steps in one direction from the hut's hex, so the result lies
    // exactly that many hexes away.
    auto beside = [&](int dir, int far) {
        HexPos p = at;
        for (int i = 0; i < far; ++i) p.Step(HexDirection::Of(dir, 0, 1));
        return p;
    };
    const Case cases[] = {
        {beside(3, 1), 0, true, ActivityId::UseSecondTarget},
        {beside(3, 2), 0, true, ActivityId::None},   // two hexes away: not sent back
        {beside(0, 1), 7, true, ActivityId::None},   // breeding
        {beside(1, 1), 0, false, ActivityId::None},  // not an occupant
    };
    for (const Case& c : cases) {
        IdleProbe* u = Unit(kMan, 1, c.at);
        ASSERT_NE(u, nullptr);
        u->Job = c.job;
        u->SetGarrisoned(c.garrisoned);
        // The hut is set as second target in every case, so the cases differ just in distance, job
        // and the garrisoned flag. With the countdown at 8 the job is not yet due and cannot be
        // the cause of a new activity.
        u->SecondTarget = hut;
        u->IdleCountdown = 8;
        u->ActIdle();
        EXPECT_EQ(u->Activity, c.activity) << c.at.col << "," << c.at.row << " job " << c.job;
        // The units of earlier cases stay in the world, so their reference to the hut is dropped
        // once the case is checked.
        u->SecondTarget = nullptr;
    }
}

TEST_F(IdleTest, AUnitMakesWayForAPlannedBuildingAsFarAsItsFootprintReaches)
{
    // A planned site (footprint 0) for a building of footprint 2: units
    // within twice the building's footprint step away.
    auto* site = Make<AnimateObject>(kPlannedSite, 1, HexPos(20, 20, 0));
    ASSERT_NE(site, nullptr);
    site->BuildType = kBuilding;
    // Measured from hex to hex the limit falls between 5 and 6: the unit at row 25 still steps
    // away from the site at row 20, the one at row 26 does not.
    struct Case {
        HexPos at;
        bool steps;
    };
    // The distance to a planned site counts from the edge of the building.
    const Case cases[] = {{HexPos(20, 23, 0), true}, {HexPos(23, 20, 0), true}, {HexPos(20, 25, 0), true},
                          {HexPos(20, 26, 0), false}};
    for (const Case& c : cases) {
        IdleProbe* u = Unit(kMan, 1, c.at);
        ASSERT_NE(u, nullptr);
        u->IdleCountdown = 8;
        u->MakeWayKind = ToUnderlying(MakeWayKindId::MakeWay);
        u->MakeWayObject = site;
        u->ActIdle();
        if (c.steps) {
            EXPECT_EQ(u->Activity, ToUnderlying(ActivityId::Move));
            // One call aims exactly one hex farther out, for example from distance 3 to distance
            // 4. The request stays set while the unit steps, so later calls carry it on; it is
            // cleared by the call that finds the unit far enough away.
            EXPECT_EQ(Distance(u->Destination, site->HexPosition), Distance(c.at, site->HexPosition) + 1);
            EXPECT_EQ(u->MakeWayKind, ToUnderlying(MakeWayKindId::MakeWay));
        } else {
            EXPECT_EQ(u->Activity, ToUnderlying(ActivityId::None));
            EXPECT_EQ(u->MakeWayKind, ToUnderlying(MakeWayKindId::None));
            EXPECT_EQ(u->MakeWayObject, nullptr);
        }
        // Making way does not stop the idle countdown's turn.
        EXPECT_EQ(u->IdleCountdown, 8) << "make-way replaces the owner's idling";
        u->MakeWayObject = nullptr;
    }
    // Without the object the request simply ends.
    IdleProbe* u = Unit(kMan, 1, HexPos(26, 26, 0));
    u->MakeWayKind = ToUnderlying(MakeWayKindId::MakeWay);
    u->ActIdle();
    EXPECT_EQ(u->MakeWayKind, ToUnderlying(MakeWayKindId::None));
}

// The unit stands two hexes from the site, near enough to have to make way, but it has a vehicle.
// It may then step just onto a neighbouring hex marked as raft. The first round clears the mark on
// all six neighbours and expects no step; the second sets it and expects a move.
TEST_F(IdleTest, ARiderOnlyStepsAwayOntoTheRaft)
{
    auto* site = Make<AnimateObject>(kPlannedSite, 1, HexPos(20, 20, 0));
    ASSERT_NE(site, nullptr);
    site->BuildType = kBuilding;
    // An object of the hut type plays the raft. It stands far from the rider, which shows that the
    // mark on the neighbouring cells decides the step and not the place of the vehicle.
    auto* raft = Make<StaticProbe>(kHut, 1, HexPos(40, 40, 0));
    ASSERT_NE(raft, nullptr);
    IdleProbe* u = Unit(kMan, 1, HexPos(20, 22, 0));
    u->Vehicle = raft;
    for (bool marked : {false, true}) {
        for (int d = 0; d < 6; ++d) {
            HexPos n = u->HexPosition;
            n.Step(HexDirection::Of(d, 0, 1));
            Cell(n.col, n.row).SetRaftHere(marked);
        }
        // Request and activity are set again in both rounds, since the call of the first round may
        // have changed them and the second has to start from the same state.
        u->MakeWayKind = ToUnderlying(MakeWayKindId::MakeWay);
        u->MakeWayObject = site;
        u->Activity = ToUnderlying(ActivityId::None);
        u->ActIdle();
        EXPECT_EQ(u->Activity, ToUnderlying(marked ? ActivityId::Move : ActivityId::None));
    }
    u->Vehicle = nullptr;
}

TEST_F(IdleTest, AScaredUnitRunsUntilItIsOutsideTheRadius)
{
    IdleProbe* u = Unit(kMan, 1, HexPos(20, 22, 0));
    const HexPos fire(20, 20, 0);
    u->Job = 0;
    // A scare borrows two fields: the post position holds the hex of the alarm and Power holds the
    // radius to get out of. Code that reads either of them has to look at MakeWayKind first.
    u->MakeWayKind = ToUnderlying(MakeWayKindId::Scared);
    u->SetPostPosition(fire.col, fire.row, fire.level);
    u->Power = 3;
    u->ActIdle();
    EXPECT_EQ(u->Activity, ToUnderlying(ActivityId::Move));
    // From distance 2 the unit aims for distance 3. That is still inside the radius of 3, so the
    // scare stays on; at distance 4 it ends, and both borrowed fields are given back.
    EXPECT_EQ(Distance(u->Destination, fire), 3);
    EXPECT_EQ(u->MakeWayKind, ToUnderlying(MakeWayKindId::Scared));
    // Once outside the radius the scare is over and forgotten.
    u->SetHexPosition(20, 24, 0);
    u->ActIdle();
    EXPECT_EQ(u->MakeWayKind, ToUnderlying(MakeWayKindId::None));
    EXPECT_EQ(u->Power, 0);
    EXPECT_TRUE(u->GetPostPosition() == NoPosition());
}

// For jobs 11 and 14 the post is not simply emptied when the scare ends, as it is for a unit
// without a job: the unit's destination becomes its post. The units start at rows 37 and 40, far
// outside the radius of 3 around row 20, so the very first call ends the scare.
TEST_F(IdleTest, ASentryWhoseScareEndsKeepsItsDestinationAsItsPost)
{
    for (int32_t job : {11, 14}) {
        IdleProbe* u = Unit(kMan, 1, HexPos(20, 26 + job, 0));
        u->Job = job;
        u->MakeWayKind = ToUnderlying(MakeWayKindId::Scared);
        u->SetPostPosition(20, 20, 0);
        u->Power = 3;
        u->Destination = HexPos(21, 30 + job, 0);
        u->ActIdle();
        EXPECT_EQ(u->MakeWayKind, ToUnderlying(MakeWayKindId::None));
        EXPECT_TRUE(u->GetPostPosition() == HexPos(21, 30 + job, 0)) << "job " << job;
    }
}

// The unit is two hexes from the alarm and so still inside the radius of 3, but all six neighbours
// are closed by their move limit. The scare is then dropped as if it were over, instead of being
// kept for another try, and no move starts.
TEST_F(IdleTest, AScaredUnitWithNowhereToRunCalmsDown)
{
    IdleProbe* u = Unit(kMan, 1, HexPos(20, 22, 0));
    for (int d = 0; d < 6; ++d) {
        HexPos n = u->HexPosition;
        n.Step(HexDirection::Of(d, 0, 1));
        Cell(n.col, n.row).SetMoveLimit(7);
    }
    u->MakeWayKind = ToUnderlying(MakeWayKindId::Scared);
    u->SetPostPosition(20, 20, 0);
    u->Power = 3;
    u->ActIdle();
    EXPECT_EQ(u->MakeWayKind, ToUnderlying(MakeWayKindId::None));
    EXPECT_EQ(u->Power, 0);
    EXPECT_EQ(u->Activity, ToUnderlying(ActivityId::None));
}

// The countdown falls by two while above a threshold and by one from there down. The threshold is
// 5 for a human player's unit (6 to 4, 5 to 4) and 10 for a computer player's (11 to 9, 10 to 9).
// At zero the job resumes, and a computer unit's countdown starts over from its tribe's food need,
// or from 10 if there is no tribe. An animal roams with its countdown untouched, unless it has job
// 8, which counts down instead.
TEST_F(IdleTest, TheIdleCountdownRunsDownAndResumesTheJobAtZero)
{
    Tribe* tribe = gs->GetTribe(2);
    ASSERT_NE(tribe, nullptr);
    struct Case {
        const char* who;
        int type;
        int owner;
        int lastOwner;
        int32_t job;
        uint8_t countdown;
        uint8_t after;
        int resumed;
        int roamed;
    };
    const Case cases[] = {
        {"human member, due", kMan, 1, 1, 0, 0, 0, 1, 0},
        {"human member, above 5", kMan, 1, 1, 0, 6, 4, 0, 0},
        {"human member, 5", kMan, 1, 1, 0, 5, 4, 0, 0},
        {"human animal", kAnimal, 1, 1, 0, 6, 6, 0, 1},
        {"human scout animal", kAnimal, 1, 1, 8, 3, 2, 0, 0},
        {"computer member, due: the tribe's food need", kMan, 2, 2, 0, 0, 300 & 0xff, 1, 0},
        {"computer member, above 10", kMan, 2, 2, 0, 11, 9, 0, 0},
        {"computer member, 10", kMan, 2, 2, 0, 10, 9, 0, 0},
        {"computer animal", kAnimal, 2, 2, 0, 6, 6, 0, 1},
        {"ownerless member, due: no tribe to ask", kMan, -1, -1, 0, 0, 10, 1, 0},
        {"member whose last owner is no slot", kMan, 2, 12, 0, 0, 10, 1, 0},
    };
    int row = 10;
    for (const Case& c : cases) {
        IdleProbe* u = Unit(c.type, c.owner, HexPos(20, row, 0));
        row += 2;
        ASSERT_NE(u, nullptr) << c.who;
        // The tribe is found through the last owner and not the present one: the last case belongs
        // to player 2 but has 12 as last owner, and gets the fallback of 10.
        u->LastOwner = int8_t(c.lastOwner);
        u->Job = c.job;
        u->IdleCountdown = c.countdown;
        // Adding the difference brings the food need to exactly 300 before each case, whatever it
        // was. As 300 does not fit the one-byte countdown, the case that reads it expects 300 -
        // 256 = 44.
        tribe->AddFoodNeeded(300 - tribe->GetFoodNeeded());
        u->ActIdle();
        EXPECT_EQ(u->IdleCountdown, c.after) << c.who;
        EXPECT_EQ(u->resumed, c.resumed) << c.who;
        EXPECT_EQ(u->roamed, c.roamed) << c.who;
    }
}

// The farther of the two kinds of post decides whether the engine steps away: at three hexes it
// does, at four it stays. With the marker at five and the signpost at two it therefore stays,
// although the signpost is close by. The engine roams once in every case, whether it moves or not.
TEST_F(IdleTest, ASiegeEngineStepsAwayOnlyWhenTheFartherPostIsNear)
{
    struct Case {
        const char* what;
        int markerRow;   // -1 none
        int signRow;     // -1 none
        bool moves;
    };
    // The engine stands at row 20; posts stand in its column.
    const Case cases[] = {
        {"a marker post two hexes away", 22, -1, true},
        {"a marker post four hexes away", 24, -1, false},
        {"a signpost two hexes away", -1, 22, true},
        {"a marker five and a signpost two hexes away", 25, 18, false},
        {"a marker three and a signpost two hexes away", 23, 18, true},
    };
    // Each case plays for a human player of its own, so that no post of
    // another case is found.
    int col = 10;
    int owner = 2;
    for (const Case& c : cases) {
        col += 8;
        ++owner;
        gs->humanPlayer[owner] = 1;
        IdleProbe* engine = Unit(kEngine, owner, HexPos(col, 20, 0));
        ASSERT_NE(engine, nullptr) << c.what;
        std::vector<BaseObject*> posts;
        if (c.markerRow >= 0) posts.push_back(Make<StaticProbe>(kMarkerPost, owner, HexPos(col, c.markerRow, 0)));
        // The signpost is added after the marker, so that the last entry is the signpost where
        // there is one and the marker otherwise. The check on the direction of the step below
        // relies on this order.
        if (c.signRow >= 0) posts.push_back(Make<AnimateObject>(kPlannedSite, owner, HexPos(col, c.signRow, 0)));
        for (BaseObject* p : posts) ASSERT_NE(p, nullptr) << c.what;
        engine->ActIdle();
        EXPECT_EQ(engine->Activity, ToUnderlying(c.moves ? ActivityId::Move : ActivityId::None)) << c.what;
        EXPECT_EQ(engine->roamed, 1) << c.what;
        if (c.moves) {
            // Away from the chosen post: the signpost when it is within 6.
            const BaseObject* from = posts.back();
            EXPECT_GT(Distance(engine->Destination, from->HexPosition), Distance(engine->HexPosition, from->HexPosition))
                << c.what;
        }
    }
}

// The lowest score wins. A hut scores its plain distance and a man four times his, so a hut is
// chosen over a man who is nearer, up to a point: at two hexes he scores 4 x 2 = 8 and beats the
// hut's 10.
TEST_F(IdleTest, TheTornadoHuntsTheNearestVictimWithStructuresCountingFourTimes)
{
    IdleProbe* tornado = Unit(kTornado, -1, HexPos(40, 40, 0));
    ASSERT_NE(tornado, nullptr);
    auto* hut = Make<StaticProbe>(kHut, 1, HexPos(40, 50, 0));
    ASSERT_NE(hut, nullptr);
    hut->Strength = 10;
    IdleProbe* man = Unit(kMan, 1, HexPos(40, 43, 0));
    // The man scores 4 x 3 = 12, the hut 10: the hut.
    tornado->ActIdle();
    EXPECT_EQ(tornado->Activity, ToUnderlying(ActivityId::Move));
    EXPECT_TRUE(tornado->Destination.col == 40 && tornado->Destination.row == 50);
    // Closer, the man wins.
    man->SetHexPosition(40, 42, 0);
    tornado->ActIdle();
    EXPECT_TRUE(tornado->Destination.col == 40 && tornado->Destination.row == 42);
    // In the sea he is left alone, and so is a destroyed structure.
    Flood(40, 42);
    tornado->ActIdle();
    EXPECT_TRUE(tornado->Destination.col == 40 && tornado->Destination.row == 50);
    // The hex is drained and the hut's damage put far above its strength of 10, so it counts as
    // destroyed. The man's 24 would lose to the hut's 10, so his being chosen shows that the hut
    // no longer takes part.
    Cell(40, 42).SetLiquid(LiquidType::None);
    hut->Damage = 100;
    man->SetHexPosition(40, 46, 0);  // 4 x 6 = 24: farther than the hut would be
    tornado->ActIdle();
    EXPECT_TRUE(tornado->Destination.col == 40 && tornado->Destination.row == 46);
}

// The storm walk is random, so it is repeated for 20 rounds and checked against bounds instead of
// one fixed hex: at most 21 hexes away in the open, and at most 2 inside a closed ring at distance
// 3.
TEST_F(IdleTest, WithoutVictimsTheTornadoStormsAboutAndStopsAtTheFirstBlockedHex)
{
    IdleProbe* tornado = Unit(kTornado, -1, HexPos(40, 40, 0));
    ASSERT_NE(tornado, nullptr);
    // A victim 25 hexes away is out of reach.
    ASSERT_NE(Unit(kMan, 1, HexPos(40, 65, 0)), nullptr);
    for (int round = 0; round < 20; ++round) {
        // The destination is put back on the tornado's own hex before each round. Left where the
        // last walk ended, it could let one walk build on another, and the bounds below would no
        // longer hold.
        tornado->Destination = tornado->HexPosition;
        tornado->ActIdle();
        EXPECT_EQ(tornado->Activity, ToUnderlying(ActivityId::Move));
        EXPECT_LE(Distance(tornado->Destination, tornado->HexPosition), 21);
    }
    // Fenced in at distance 3 from its destination, it never passes the fence.
    for (int i = 0; i < HexesWithinRadius(3); ++i) {
        // The spiral runs over the hexes out to distance 3, and the test on the distance picks the
        // outer ring of 18. Closing that ring without a gap is what makes the bound of 2 certain
        // for any random path.
        const HexPos h = HexMap::ComputeSpiralHex(40, 40, 0, i);
        if (Distance(h, HexPos(40, 40, 0)) == 3) Cell(h.col, h.row).SetMoveLimit(7);
    }
    for (int round = 0; round < 20; ++round) {
        tornado->Destination = tornado->HexPosition;
        tornado->ActIdle();
        EXPECT_LE(Distance(tornado->Destination, HexPos(40, 40, 0)), 2);
    }
}

// The two units differ in type alone: both burn and both belong to player 2. The animal gets a
// random goal within 10 hexes; the engine keeps its destination and no activity starts.
TEST_F(IdleTest, ABurningCreatureRunsAboutButABurningStructureDoesNot)
{
    IdleProbe* u = Unit(kAnimal, 2, HexPos(20, 20, 0));
    u->Burning = 1;
    u->ActIdle();
    EXPECT_EQ(u->Activity, ToUnderlying(ActivityId::Move));
    EXPECT_LE(Distance(u->Destination, u->HexPosition), 10);

    IdleProbe* engine = Unit(kEngine, 2, HexPos(30, 20, 0));
    engine->Burning = 1;
    engine->ActIdle();
    EXPECT_EQ(engine->Activity, ToUnderlying(ActivityId::None));
    EXPECT_TRUE(engine->Destination == engine->HexPosition);
}

// A burning run that finds no goal must not end the turn: the same call still goes on to the
// landing. The item below the creature and a countdown of 10, well under 200, make the landing
// due.
TEST_F(IdleTest, ABurningPterodactylOnABlockedSpotStaysAndStillLands)
{
    // This one walks, so that closed hexes close it in.
    types->Table().Type(kPterodactyl).MovementClass = 7;
    IdleProbe* p = Unit(kPterodactyl, 2, HexPos(20, 20, 0));
    ASSERT_NE(p, nullptr);
    // Every hex within seven is closed, so the run finds nowhere to go.
    for (int i = 1; i < HexesWithinRadius(7); ++i) {
        const HexPos h = HexMap::ComputeSpiralHex(20, 20, 0, i);
        Cell(h.col, h.row).SetMoveLimit(7);
    }
    Cell(20, 20).SetItemBits(27);
    p->Burning = 1;
    p->IdleCountdown = 10;
    p->ActIdle();
    EXPECT_TRUE(p->Destination.col == 20 && p->Destination.row == 20);
    EXPECT_EQ(p->TaskCode, ToUnderlying(TaskCodeId::Move));
}

// Over an item it takes, the countdown drops to 0 once it is below 200, and the landing starts on
// the same call. At 200 it first goes to 199 and waits for another call. Over the sea it drops to
// 0 as well, but no landing follows. Over an item it does not take, the countdown stays as it was.
TEST_F(IdleTest, APterodactylLandsOnAnItemOnceItsCountdownIsBelow200)
{
    struct Case {
        uint8_t countdown;
        int item;
        bool sea;
        uint8_t after;
        bool lands;
    };
    const Case cases[] = {
        {199, 27, false, 0, true},    // an egg
        {200, 27, false, 199, false}, // counts down first
        {50, 20, false, 0, true},     // stone
        {50, 14, false, 0, true},     // a bucket
        {50, 27, true, 0, false},     // under water: no landing
        {50, 3, false, 50, false},    // not a thing it takes
    };
    int col = 10;
    for (const Case& c : cases) {
        col += 4;
        IdleProbe* p = Unit(kPterodactyl, 2, HexPos(col, 20, 0));
        ASSERT_NE(p, nullptr);
        // A height of 30 makes the level of the landing visible: the destination has to lie on the
        // ground of the hex, at level 30, and not just have the right column and row.
        Cell(col, 20).SetHeight(30);
        Cell(col, 20).SetItemBits(c.item);
        if (c.sea) Flood(col, 20);
        p->IdleCountdown = c.countdown;
        p->ActIdle();
        EXPECT_EQ(p->IdleCountdown, c.after) << int(c.countdown) << " item " << c.item;
        EXPECT_EQ(p->TaskCode, ToUnderlying(c.lands ? TaskCodeId::Move : TaskCodeId::None)) << int(c.countdown) << " item " << c.item;
        if (c.lands) {
            EXPECT_TRUE(p->Destination == HexPos(col, 20, 30));
        }
    }
    // Carrying something, it does not land.
    IdleProbe* p = Unit(kPterodactyl, 2, HexPos(50, 30, 0));
    Cell(50, 30).SetItemBits(27);
    p->CarriedItem = ToUnderlying(ItemKind::Stone);
    p->IdleCountdown = 100;
    p->ActIdle();
    // The item below would have brought the countdown to 0, so the unchanged 100 shows that a
    // carried item stops the landing before the countdown is touched.
    EXPECT_EQ(p->IdleCountdown, 100);
}

// Each row further down the screen takes 12 off a hill's height, and what is left must reach the
// unit's top at 24. Two rows down, 60 leaves 36 and hides it, while 47 leaves 23 and just fails.
// One row down, 36 leaves exactly 24, which is enough.
TEST_F(IdleTest, GroundFurtherDownTheScreenHidesAUnit)
{
    struct Case {
        int hillRow;
        int hillCol;
        int32_t height;
        bool hidden;
    };
    // The unit stands at (20, 20) and is one storey tall: its top is 24
    // above its ground; the hills' heights are given above that ground.
    const Case cases[] = {
        {22, 20, 60, true},    // 60 - 24 >= 24
        {22, 20, 47, false},
        {21, 20, 36, true},    // 36 - 12 >= 24
        {18, 20, 200, false},  // behind it on screen
        {22, 21, 200, false},  // another column
        {-1, 0, 0, false},     // flat ground
    };
    IdleProbe* u = Unit(kMan, 1, HexPos(20, 20, 0));
    const int32_t ground = u->HexPosition.level;
    // The cases give heights relative to the unit's ground, so unit and cell must agree on that
    // level, or the worked numbers would be off.
    ASSERT_EQ(ground, Cell(20, 20).Height());
    for (const Case& c : cases) {
        if (c.hillRow >= 0) {
            Cell(c.hillCol, c.hillRow).SetHeight(ground + c.height);
            // The map keeps a top for each column beside the cell heights, so a change of height
            // is passed on with the old value first and the new one second. The restore below
            // swaps the two, which gives the next case flat ground again.
            map.UpdateColumnTop(c.hillCol, c.hillRow, ground, ground + c.height);
        }
        EXPECT_EQ(u->IsHiddenByTerrain(), c.hidden) << c.hillCol << "," << c.hillRow << " height " << c.height;
        if (c.hillRow >= 0) {
            Cell(c.hillCol, c.hillRow).SetHeight(ground);
            map.UpdateColumnTop(c.hillCol, c.hillRow, ground + c.height, ground);
        }
    }
}

// A hill of 60 two rows down hides the unit, as in the first case of the cover test. The one call
// does two things: it counts down from 4 to 3, by one as it is not above 5, and sends the unit to
// a neighbouring hex.
TEST_F(IdleTest, AHiddenHumanUnitStepsOutToANeighbour)
{
    IdleProbe* u = Unit(kMan, 1, HexPos(20, 20, 0));
    const int32_t ground = u->HexPosition.level;
    Cell(20, 22).SetHeight(ground + 60);
    map.UpdateColumnTop(20, 22, ground, ground + 60);
    ASSERT_TRUE(u->IsHiddenByTerrain());
    u->IdleCountdown = 4;
    u->ActIdle();
    EXPECT_EQ(Distance(u->Destination, u->HexPosition), 1);
    EXPECT_EQ(u->Activity, ToUnderlying(ActivityId::Move));
    EXPECT_EQ(u->IdleCountdown, 3);
}

// The builder's own build type has to be set before it makes way; until then the call leaves the
// destination and the request as they are. After that each call aims one hex farther out, from
// distance 1 up to 6, where the request ends while the activity goes on.
TEST_F(IdleTest, ABuilderStepsClearOfAPlannedSiteUntilFarEnough)
{
    auto* site = Make<AnimateObject>(kPlannedSite, 1, HexPos(20, 20, 0));
    ASSERT_NE(site, nullptr);
    site->BuildType = kBuilding;
    IdleProbe* b = Unit(kMan, 1, HexPos(20, 21, 0));
    b->Activity = ToUnderlying(ActivityId::GoToConstruction);
    b->MakeWayKind = ToUnderlying(MakeWayKindId::MakeWay);
    b->MakeWayObject = site;

    // No build type: nothing happens.
    b->ActGoToConstruction();
    EXPECT_TRUE(b->Destination == b->HexPosition);
    EXPECT_EQ(b->MakeWayKind, ToUnderlying(MakeWayKindId::MakeWay));

    b->BuildType = kBuilding;
    int steps = 0;
    // No ticks run here, so the test puts the builder on its destination by hand after each call.
    // The limit of 10 steps ends the loop if the request is never cleared; five steps are enough
    // to get from distance 1 to 6.
    while (b->MakeWayKind == MakeWayKindId::MakeWay && steps < 10) {
        b->ActGoToConstruction();
        // The call that ends the request gives no further step, so the check on the distance is
        // left out for it.
        if (b->MakeWayKind != MakeWayKindId::MakeWay) break;
        EXPECT_EQ(Distance(b->Destination, site->HexPosition), Distance(b->HexPosition, site->HexPosition) + 1);
        b->SetHexPosition(b->Destination.col, b->Destination.row, b->Destination.level);
        ++steps;
    }
    EXPECT_EQ(b->MakeWayKind, ToUnderlying(MakeWayKindId::None));
    EXPECT_EQ(b->MakeWayObject, nullptr);
    // Beyond twice the footprint of 2, counted from the building's edge.
    EXPECT_EQ(Distance(b->HexPosition, site->HexPosition), 6);
    EXPECT_EQ(b->Activity, ToUnderlying(ActivityId::GoToConstruction)) << "the activity stays";
}

// A scared unit with closed neighbours gives up, but a builder making way does not. From row 22,
// with the site at row 20, it still aims for row 23, the next hex on the straight line away,
// although that hex is closed.
TEST_F(IdleTest, ABoxedInBuilderStillAimsStraightAway)
{
    auto* site = Make<AnimateObject>(kPlannedSite, 1, HexPos(20, 20, 0));
    ASSERT_NE(site, nullptr);
    site->BuildType = kBuilding;
    IdleProbe* b = Unit(kMan, 1, HexPos(20, 22, 0));
    b->BuildType = kBuilding;
    b->MakeWayKind = ToUnderlying(MakeWayKindId::MakeWay);
    b->MakeWayObject = site;
    for (int d = 0; d < 6; ++d) {
        HexPos n = b->HexPosition;
        n.Step(HexDirection::Of(d, 0, 1));
        Cell(n.col, n.row).SetMoveLimit(7);
    }
    b->ActGoToConstruction();
    EXPECT_TRUE(b->Destination.col == 20 && b->Destination.row == 23);
}

// This test runs the real update over many ticks, so the guards are plain AnimateObjects and not
// probes: their own movement and roaming are what brings them out and back.
TEST_F(IdleTest, AGroupScaredByAFireFleesAndReturnsToItsPosts)
{
    // Three computer-owned guards of a hut stand a hex beyond their posts
    // (two hexes out from the hut) when a fire breaks out at the hut.
    auto* hut = Make<StaticProbe>(kHut, 2, HexPos(40, 40, 0));
    ASSERT_NE(hut, nullptr);
    const HexPos centre = hut->HexPosition;
    std::vector<AnimateObject*> guards;
    // Directions 0, 2 and 4 spread the guards evenly around the hut. Three steps out puts them on
    // the edge of the scare's radius of 3, which still reaches them.
    for (int dir : {0, 2, 4}) {
        HexPos at = centre;
        for (int i = 0; i < 3; ++i) at.Step(HexDirection::Of(dir, 0, 1));
        auto* g = Make<AnimateObject>(kAnimal, 2, at);
        ASSERT_NE(g, nullptr);
        g->Speed = 2;
        g->Strength = 10;
        g->Job = 14;
        g->SetAssignment(hut);
        g->Destination = g->HexPosition;
        guards.push_back(g);
    }
    gs->ScareObjectsNear(centre.col, centre.row, 3);
    for (AnimateObject* g : guards) {
        EXPECT_EQ(g->MakeWayKind, ToUnderlying(MakeWayKindId::Scared));
        EXPECT_EQ(g->Power, 3);
        EXPECT_TRUE(g->PostPosition == HexPos(centre.col, centre.row, 0));
    }
    std::vector<int32_t> farthest(guards.size(), 0);
    for (int t = 0; t < 600; ++t) {
        ++gs->tick;
        for (size_t i = 0; i < guards.size(); ++i) {
            guards[i]->Update(true);
            // The greatest distance is recorded on every tick, as the guards are back at their
            // posts by the end and their final places would not show that they had fled.
            farthest[i] = std::max(farthest[i], Distance(guards[i]->HexPosition, centre));
        }
    }
    for (size_t i = 0; i < guards.size(); ++i) {
        AnimateObject* g = guards[i];
        // Fled until more than the radius from its post, then back to it.
        EXPECT_GE(farthest[i], 6) << "guard " << i;
        EXPECT_EQ(g->MakeWayKind, ToUnderlying(MakeWayKindId::None)) << "guard " << i;
        EXPECT_EQ(g->Power, 0) << "guard " << i;
        EXPECT_EQ(Distance(g->HexPosition, centre), 2) << "guard " << i;
        EXPECT_TRUE(g->HexPosition.col == g->GetPostPosition().col && g->HexPosition.row == g->GetPostPosition().row)
            << "guard " << i;
    }
}

}  // namespace
