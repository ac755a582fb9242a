// Key-frame actions: dying, wrecks, repeated actions, the strike at its hit
// time, projectiles launched by a strike, take and put, the catapult release
// with its aim and scatter, and work strokes.
#include "object_world_fixture.h"

#include "core/game_random.h"
#include "map/ground_type.h"
#include "objects/activity_id.h"
#include "objects/item_kind.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"
#include "objects/work_kind_id.h"
#include "world/object_factory.h"
#include "world/religion_id.h"

using namespace objworld;
using testtypes::kMan;

namespace {

// Drives PerformFrameAction tick by tick and checks what happens at the key moments of an
// animation, and calls PerformWorkStroke directly for digging and levelling. Small subclasses
// replace damage, launching, taking and putting, so that the timing is seen apart from those
// rules. A test sets an action state, its repeats and its frame step, then counts ticks against
// the durations written in SetUp. Random aim is checked by drawing the same numbers beforehand,
// which works only if the table is rebuilt in between.
constexpr int kCatapult = ToUnderlying(ObjectTypeId::Catapult);
constexpr int kStone = 113;

// Draws the given ranges from a fresh table and then rebuilds it, so the next code to draw gets
// the same numbers. The ranges must match that code's calls in bounds and order, and nothing may
// draw between this call and the action under test.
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
    // Ignores target and mode, so a blow is worth 7 whatever the weapon records say. A test that
    // sees 7 in Damage or Power knows that the value passed through this method.
    int32_t ComputeDamage(BaseObject*, int32_t) override { return damage; }
    // Stores the aim without moving anything. The return value stands for whether a flight path
    // exists, so a test can force the failure branch by clearing reachable.
    bool LaunchAt(int32_t col, int32_t row, int32_t level, int32_t elevation) override
    {
        launched = HexPos(col, row, level);
        launchElevation = elevation;
        return reachable;
    }
    int32_t damage = 7;
    // Starts at no position, so a launch that did not happen cannot be mistaken for one at a real
    // hex.
    HexPos launched = NoPosition();
    int32_t launchElevation = 0;
    bool reachable = true;
};

// Takes from a store and uses its item as the test says, so the frame
// actions are seen apart from the carrying (tested with the work actions).
class Carrier : public AnimateObject {
public:
    // A storeGives of 0 plays the empty store, and a useLeaves of 0 means the item was used up.
    // Since both methods overwrite CarriedItem, a call at the wrong tick shows in the hands.
    void DoTake() override { CarriedItem = storeGives; }
    void DoPut() override { CarriedItem = useLeaves; }
    uint8_t storeGives = 0;
    uint8_t useLeaves = 0;
};

// A projectile the factory makes; records that it was started.
class Shot : public AnimateObject {
public:
    // Counts calls instead of setting a flag, so a projectile started twice is noticed too.
    void HomeOnTarget() override { ++started; }
    int started = 0;
};

class FrameActionTest : public ObjectWorldTest {
protected:
    // Durations are in ticks, one PerformFrameAction call each. Item 2 hits at tick 5 of the
    // 9-tick strike, which leaves room to see that the blow falls neither at the start nor at the
    // end.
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

// ---- take and put ----

TEST_F(FrameActionTest, TakeAndPutAlternateUntilTheHandsSayTheActionIsOver)
{
    constexpr int kLength = 4;
    constexpr uint8_t kTorch = ToUnderlying(ItemKind::Torch);
    constexpr uint8_t kLog = 7;
    types->Table().Type(kMan).Animations[12].Duration = kLength;
    struct Case {
        const char* what;
        int8_t half;        // FrameStep: 1 take, -1 put
        uint8_t carried;
        uint8_t storeGives;
        uint8_t useLeaves;
        // after the first key moment
        uint8_t carriedAfter;
        int8_t halfAfter;
        uint8_t frameAfter;  // it was 2
        bool endsNextTick;   // the key moment comes again at once and ends it
        bool playsAgain;     // a full play follows
        bool endedAtOnce;
    };
    // Taking the log keeps the take half and plays it in full again. An empty store turns to the
    // put half, whose key moment comes on the next tick and ends the action because the hands are
    // free. Putting down a torch that stays in the hand turns back to the take half for another
    // full play.
    const Case cases[] = {
        {"take something", 1, 0, kLog, 0, kLog, 1, 1, false, true, false},
        {"take from an empty store", 1, 0, 0, 0, 0, -1, 2, true, false, false},
        {"take with full hands", 1, kLog, kLog, 0, kLog, 1, 0, false, false, true},
        {"put the last of it", -1, kLog, 0, 0, 0, -1, 0, true, false, false},
        {"put and keep a torch", -1, kLog, 0, kTorch, kTorch, 1, 2, false, true, false},
        {"put with free hands", -1, 0, 0, 0, 0, -1, 0, false, false, true},
    };
    int32_t column = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* man = Make<Carrier>(kMan, 1, HexPos(column += 2, 30, 0));  // each on a hex of its own
        ASSERT_NE(man, nullptr);
        man->storeGives = c.storeGives;
        man->useLeaves = c.useLeaves;
        man->CarriedItem = c.carried;
        man->SetActionState(ToUnderlying(ObjectState::TakeAndPut));
        man->SetAction(12);
        man->GetState(true);
        // Repeats, step and frame are written after the state calls, so the play starts from the
        // case's values whatever those calls leave behind. Frame starts at 2 to tell a kept frame
        // from one set to 0 or 1.
        man->ActionRepeats = 1;
        man->FrameStep = c.half;
        man->Frame = 2;
        // Runs three of the four ticks; the call after the check is the fourth and brings the key
        // moment.
        for (int tick = 1; tick < kLength; ++tick) man->PerformFrameAction();
        EXPECT_EQ(man->CarriedItem, c.carried);  // nothing before the key moment
        man->PerformFrameAction();

        EXPECT_EQ(man->CarriedItem, c.carriedAfter);
        if (c.endedAtOnce) {
            EXPECT_EQ(man->GetActionState(), 0);
            EXPECT_EQ(man->ActionRepeats, 0);
            EXPECT_EQ(man->Frame, 0);
            continue;
        }
        EXPECT_EQ(man->GetActionState(), 12);
        EXPECT_EQ(man->ActionRepeats, 1);
        EXPECT_EQ(man->FrameStep, c.halfAfter);
        EXPECT_EQ(man->Frame, c.frameAfter);
        man->PerformFrameAction();
        EXPECT_EQ(man->GetActionState(), c.endsNextTick ? 0 : 12);
        if (c.playsAgain) {
            // Together with the tick above this makes three ticks of the new play, one short of
            // its length of 4, so the action must still be running.
            for (int tick = 2; tick < kLength; ++tick) man->PerformFrameAction();
            EXPECT_EQ(man->GetActionState(), 12);
        }
    }
}

TEST_F(FrameActionTest, AnItemTakenPlaysTheTakeAgainAndThenEnds)
{
    types->Table().Type(kMan).Animations[12].Duration = 3;
    auto* man = Make<Carrier>(kMan, 1, HexPos(30, 30, 0));
    ASSERT_NE(man, nullptr);
    man->storeGives = 7;
    man->SetActionState(ToUnderlying(ObjectState::TakeAndPut));
    man->SetAction(12);
    man->GetState(true);
    man->ActionRepeats = 1;
    man->FrameStep = 1;
    int ticks = 0;
    // The bound of 20 ticks keeps a fault in the ending from hanging the test. With a duration of
    // 3, the first play takes the item at tick 3 and the second ends at tick 6.
    while (man->GetActionState() == ObjectState::TakeAndPut && ticks < 20) {
        man->PerformFrameAction();
        ++ticks;
    }
    EXPECT_EQ(ticks, 6);  // the take half twice, then the full hands end it
    EXPECT_EQ(man->CarriedItem, 7);
    EXPECT_EQ(man->ActionRepeats, 0);
}

// ---- projectiles ----

class LaunchTest : public FrameActionTest {
protected:
    static constexpr uint8_t kSling = ToUnderlying(ItemKind::Bow);
    static constexpr uint8_t kFetish = ToUnderlying(ItemKind::Fetish);

    // Extends the base set-up with projectile types and per-item launch offsets. The strike is
    // shortened from 9 ticks to 6, a length that Strike has to match.
    void SetUp() override
    {
        FrameActionTest::SetUp();
        GetObjectFactoryHooks() = ObjectFactoryHooks{};
        // Objects the factory makes in the Animate class become Shots, which is what lets ShotsOf
        // cast them and read the started count.
        GetObjectFactoryHooks().Allocate = [](ObjectClass cls, int32_t) -> BaseObject* {
            if (cls == ObjectClass::Animate) return new Shot();
            if (cls == ObjectClass::Static) return new StaticObject();
            return new BaseObject();
        };
        ObjectTypeTable& t = types->Table();
        for (int type : {kSpearType, 153, 155, 166}) {
            t.Type(type).Category = 24;
            t.Type(type).BaseSpeed = 1;
        }
        ObjectType& man = t.Type(kMan);
        man.Animations[8].Duration = 6;
        for (uint8_t item : {kSling, kFetish}) {
            man.ItemKinds[item].Ranged = true;
            // A hit time of 0 places the launch at the end of the strike animation.
            man.ItemKinds[item].HitTime = 0;
            man.ProjectileTypes[item] = kSpearType;
            for (int dir = 0; dir < 6; ++dir) {
                // The x offset differs for each direction, 2 for direction 0 up to 7 for direction
                // 5, so an offset taken from the wrong facing gives a wrong position.
                man.LaunchOffsetX[item][dir] = 2 + dir;
                man.LaunchOffsetY[item][dir] = -1;
                man.LaunchOffsetZ[item][dir] = 3;
            }
        }
    }

    // The hooks are reached through a shared accessor and outlive the fixture. Without this reset,
    // later tests would still have their objects made by this allocator.
    void TearDown() override
    {
        GetObjectFactoryHooks() = ObjectFactoryHooks{};
        FrameActionTest::TearDown();
    }

    // A thrower at (30, 30) facing down its column at a foe six hexes away,
    // struck at the end of its strike animation.
    Fighter* Thrower(uint8_t item, int owner = 1)
    {
        // Each pair on columns of its own: a unit fills its hex.
        column += 4;
        auto* thrower = Make<Fighter>(kMan, owner, HexPos(column, 30, 0));
        // Each call replaces foe, so the member refers to the target of the latest thrower only.
        foe = Make<AnimateObject>(kMan, 2, HexPos(column, 36, 0));
        if (!thrower || !foe) return nullptr;
        thrower->CarriedItem = item;
        // The spirit of 9 is what the poison level of a bolt is compared with later.
        thrower->Spirit = 9;
        thrower->StepRecord = HexDirection::Of(3);
        thrower->AttackTarget = foe;
        thrower->SetAttackPending(false);  // struck: the mark of a new target is gone
        thrower->SetActionState(ToUnderlying(ObjectState::Strike));
        thrower->SetAction(8);
        thrower->GetState(true);
        thrower->ActionRepeats = 1;
        thrower->FrameStep = 1;
        return thrower;
    }

    // Six ticks are one full play of the strike as this fixture sets it. Fewer would stop before
    // the launch.
    static void Strike(Fighter& f)
    {
        for (int tick = 0; tick < 6; ++tick) f.PerformFrameAction();
    }

    // The objects of the type made since the test began.
    std::vector<Shot*> ShotsOf(int type)
    {
        std::vector<Shot*> found;
        for (BaseObject* o = gs->objectList->First(); o; o = gs->objectList->Next(o))
            if (o->Type == type) found.push_back(static_cast<Shot*>(o));
        return found;
    }

    static constexpr int kSpearType = testtypes::kSpear;
    AnimateObject* foe = nullptr;
    int32_t column = 26;
};

// Follows one shot from its starting point to its owner, target, power and heading. The thrower
// faces direction 3, so its offsets are 2 + 3 = 5, -1 and 3, each times 1024 in world units.
TEST_F(LaunchTest, AProjectileLeavesFromTheItemsOffsetTowardTheTarget)
{
    Fighter* thrower = Thrower(kSling);
    ASSERT_NE(thrower, nullptr);
    Strike(*thrower);
    const std::vector<Shot*> shots = ShotsOf(kSpearType);
    ASSERT_EQ(shots.size(), 1u);
    const Shot& shot = *shots[0];
    const WorldPos from = thrower->WorldPosition;
    // Direction 3's offsets, in level units.
    EXPECT_EQ(shot.WorldPosition.x, from.x + 5 * 1024);
    EXPECT_EQ(shot.WorldPosition.y, from.y - 1024);
    EXPECT_EQ(shot.WorldPosition.z, from.z + 3 * 1024);
    EXPECT_EQ(const_cast<Shot&>(shot).GetLastOwner(), 1);
    EXPECT_EQ(shot.AttackTarget, foe);
    // The power is the 7 that Fighter returns as damage, carried along by the projectile.
    EXPECT_EQ(shot.Power, 7);
    // It flies down the column, and down to the foe's lower level.
    EXPECT_EQ(shot.StepRecord.Dir(), 3);
    EXPECT_EQ(shot.StepRecord.levelStep, -1);
    EXPECT_EQ(shot.LinkedObject, thrower);
    EXPECT_EQ(shot.started, 1);
    EXPECT_FALSE(const_cast<Shot&>(shot).IsBurning());

    // The strike half is over: the recovery half follows.
    EXPECT_EQ(thrower->FrameStep, -1);
    EXPECT_EQ(thrower->ActionRepeats, 1);
}

// Without a facing there is no direction to look up an offset for, so the shot starts exactly
// where the thrower stands.
TEST_F(LaunchTest, AThrowerFacingNoDirectionLaunchesFromItsOwnPosition)
{
    Fighter* thrower = Thrower(kSling);
    ASSERT_NE(thrower, nullptr);
    thrower->StepRecord = HexDirection::None();
    Strike(*thrower);
    const std::vector<Shot*> shots = ShotsOf(kSpearType);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0]->WorldPosition, thrower->WorldPosition);
}

TEST_F(LaunchTest, AFetishThrowsTheBoltOfItsBearersReligion)
{
    struct Case {
        int religion;
        int bolt;
        bool burns;
        int poison;
    };
    // Three religions, three bolt types: the first burns, the second carries the thrower's spirit
    // of 9 as poison and the third does neither. Religion is set before the strike, since the bolt
    // is chosen at launch.
    for (const Case c : {Case{0, 153, true, 0}, Case{1, 166, false, 9}, Case{2, 155, false, 0}}) {
        SCOPED_TRACE(c.religion);
        gs->GetTribe(1)->SetReligion(c.religion);
        Fighter* thrower = Thrower(kFetish);
        ASSERT_NE(thrower, nullptr);
        Strike(*thrower);
        const std::vector<Shot*> shots = ShotsOf(c.bolt);
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_EQ(shots[0]->IsBurning(), c.burns);
        EXPECT_EQ(shots[0]->GetPoisonLevel(), c.poison);
        EXPECT_EQ(shots[0]->AttackTarget, foe);
        shots[0]->SetObjectFlag(kObjDeleted, true);
        shots[0]->Type = 0;  // out of the next case's count
    }

    // A bearer who never had a tribe throws nothing.
    Fighter* stray = Thrower(kFetish, -1);
    ASSERT_NE(stray, nullptr);
    ASSERT_EQ(stray->GetLastOwner(), -1);
    Strike(*stray);
    for (int bolt : {153, 155, 166}) EXPECT_TRUE(ShotsOf(bolt).empty()) << bolt;
}

// Same bearer, religion and bolt type as the burning case before, so the missing fire comes from
// the practising mark. Power and direction still pass to the shot.
TEST_F(LaunchTest, APractiseShotCarriesItsPowerButNeitherFireNorPoison)
{
    gs->GetTribe(1)->SetReligion(ToUnderlying(ReligionId::Earth));
    Fighter* thrower = Thrower(kFetish);
    ASSERT_NE(thrower, nullptr);
    thrower->SetPractising(true);
    thrower->SetActionState(ToUnderlying(ObjectState::Strike));
    thrower->SetAction(8);
    Strike(*thrower);
    const std::vector<Shot*> shots = ShotsOf(153);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_TRUE(shots[0]->IsPractising());
    EXPECT_EQ(shots[0]->Power, 7);
    EXPECT_FALSE(shots[0]->IsBurning());
    EXPECT_EQ(shots[0]->StepRecord.Dir(), 3);
}

// The return value tells the caller that the object is gone: false for 11 ticks, true on the
// twelfth. The object is flagged as deleted and can still be read here.
TEST_F(FrameActionTest, ADyingObjectIsDeletedAtTheEndOfItsAnimation)
{
    auto* man = Make<AnimateObject>(kMan, 1, HexPos(30, 30, 0));
    ASSERT_NE(man, nullptr);
    man->SetActionState(ToUnderlying(ObjectState::Dying));
    man->SetAction(20);
    ASSERT_EQ(man->GetState(true), 20);
    for (int i = 1; i < 12; ++i) EXPECT_FALSE(man->PerformFrameAction()) << i;
    EXPECT_TRUE(man->PerformFrameAction());
    EXPECT_TRUE(man->HasObjectFlag(kObjDeleted));
}

// The age works as a counter that runs only once it is above 0. From 1, 199 ticks bring it to 200
// with no condition set; the next tick sets it.
TEST_F(FrameActionTest, AWreckAgesThenSinks)
{
    types->Table().Type(kBuilding).Animations[27].Frames = 2;
    auto* hut = Make<StaticObject>(kBuilding, 1, HexPos(40, 40, 0));
    ASSERT_NE(hut, nullptr);
    hut->SetActionState(ToUnderlying(ObjectState::Wrecked));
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

// A play lasts 3 ticks, so two repeats last 6. The state stays while a repeat is left and returns
// to 0 with the last one.
TEST_F(FrameActionTest, ARepeatedActionSpendsOneRepetitionPerPlay)
{
    auto* man = Make<AnimateObject>(kMan, 1, HexPos(30, 30, 0));
    ASSERT_NE(man, nullptr);
    man->SetActionState(ToUnderlying(ObjectState::TRexArmed));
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
    fighter->SetAttackPending(false);
    fighter->SetActionState(ToUnderlying(ObjectState::Strike));
    fighter->SetAction(8);
    fighter->GetState(true);
    fighter->ActionRepeats = 1;
    for (int tick = 1; tick <= 9; ++tick) {
        fighter->PerformFrameAction();
        // The damage must appear at tick 5 and stay at 7 until tick 9. A blow landing again on a
        // later tick would show as 14.
        EXPECT_EQ(foe->Damage, tick >= 5 ? 7 : 0) << tick;
    }
    EXPECT_EQ(fighter->GetActionState(), 0);
    EXPECT_EQ(fighter->FrameStep, 1);

    // A pending target is not struck.
    foe->Damage = 0;
    fighter->SetAttackPending(true);
    fighter->SetActionState(ToUnderlying(ObjectState::Strike));
    fighter->SetAction(8);
    fighter->ActionRepeats = 1;
    // Setting the tick count back to 0 lets the second strike run its full 9 ticks and pass its
    // hit time, so the missing damage is due to the pending mark and not to timing.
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
    catapult->SetAttackPending(false);
    shot->LinkedObject = catapult;
    shot->SetCarried(true);

    // 12 hexes away: 2 scatter steps for a roll of 7..10, 1 for 3..6, none for 1..2.
    const std::vector<int32_t> draws = Peek({{1, 10}, {0, 5}, {0, 5}});
    // Each comparison counts as 1 when true. A roll of 8 gives 2 steps, 5 gives 2 - 1 = 1, and 2
    // gives 2 - 1 - 1 = 0. Both directions are drawn ahead even when fewer steps use them.
    const int32_t steps = 2 - (draws[0] <= 6) - (draws[0] <= 2);
    HexPos expected = target->HexPosition;
    for (int i = 0; i < steps; ++i) {
        // Each step starts from the hex the last one reached, so the two directions add up and
        // their order matters.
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
    // Facing 3 runs down the column, which is why the expected path below adds 1 to the row each
    // time: from row 40, 15 hexes end at row 55 before the scatter.
    catapult->StepRecord = HexDirection::Of(3, 0, 1);
    second->LinkedObject = catapult;
    second->SetCarried(true);
    const std::vector<int32_t> more = Peek({{1, 10}, {0, 5}, {0, 5}});
    HexPos along = second->HexPosition;
    for (int i = 0; i < 15; ++i) along.row += 1;
    // The same rule as above on new draws. The table was rebuilt by the second Peek, so draws
    // spent on the first shot have no effect here.
    const int32_t scatter = 2 - (more[0] <= 6) - (more[0] <= 2);
    for (int i = 0; i < scatter; ++i) {
        const HexCoord n = NeighbourOf(along.col, along.row, more[1 + i]);
        along = HexPos(n.col, n.row, along.level);
    }
    // LaunchAt still records the aim before it reports failure, so the scatter can be checked
    // together with the self-destruction.
    second->reachable = false;  // no solution: the shot destroys itself
    second->PerformFrameAction();
    EXPECT_EQ(second->launched.col, along.col);
    EXPECT_EQ(second->launched.row, along.row);
    EXPECT_EQ(second->Damage, kMaxDamage);
}

// Calls the work stroke directly, without an animation, for three workers: one digging, one
// levelling and one who spends strokes in pairs.
TEST_F(FrameActionTest, StrokesDigAQuarryAndLevelASite)
{
    auto* digger = Make<Fighter>(kMan, 1, HexPos(30, 30, 0));
    ASSERT_NE(digger, nullptr);
    // A quarry at a site of height 0 finishes at once; with no other stone
    // ground about, the digger's work ends there.
    Cell(50, 50).SetHeight(0);
    Cell(50, 50).SetGround(ToUnderlying(GroundType::Quarry));
    digger->SetCollectSite(50, 50);
    digger->SetWorkKind(ToUnderlying(WorkKindId::Quarry));
    digger->SetWorkCountdown(3);
    EXPECT_TRUE(digger->PerformWorkStroke());
    EXPECT_EQ(Cell(50, 50).Ground(), 1);
    // The countdown falls from 3 to 0 in one stroke because the work itself is over, and the site
    // is cleared to -1, -1.
    EXPECT_EQ(digger->GetWorkCountdown(), 0);
    EXPECT_EQ(digger->GetCollectSite(), (HexCoord{-1, -1}));

    // A building site in front is brought down toward the planned level.
    auto* leveller = Make<Fighter>(kMan, 1, HexPos(60, 60, 0));
    ASSERT_NE(leveller, nullptr);
    leveller->StepRecord = HexDirection::Of(3, 0, 1);
    const HexCoord front = NeighbourOf(60, 60, 3);
    HexCell& ground = Cell(front.col, front.row);
    // The raised height is worked out before the ground changes. The planned level given below is
    // high - 9, the cell's old height, so the stroke has 9 levels to bring down.
    const int32_t high = ground.Height() + 9;
    map.SetGroundHeight(front.col, front.row, high, false, false, false, false);
    ground.SetGround(ToUnderlying(GroundType::Sand));
    leveller->SetBuildType(uint8_t(kBuilding));
    leveller->SetBuildSite(60, 60);
    leveller->SetPostPosition(60, 60, high - 9);
    leveller->SetWorkCountdown(1);
    leveller->SetActionState(ToUnderlying(ObjectState::Strike));
    EXPECT_FALSE(leveller->PerformWorkStroke());
    // One stroke lowers the ground by 2, not by the whole 9. It was also the last in the
    // countdown, so the action ends and the worker goes on to the construction activity although
    // the site is not yet level.
    EXPECT_EQ(ground.Height(), high - 2);
    EXPECT_EQ(ground.Ground(), 13);
    EXPECT_EQ(leveller->GetActionState(), 0);
    EXPECT_EQ(leveller->GetActivity(), ToUnderlying(ActivityId::GoToConstruction));

    // Cromagnon men spend two strokes a blow while strokes remain.
    types->Table().Type(ObjectTypeId::CromagnonMale).Category = 2;
    auto* man = Make<Fighter>(IdIndex(ObjectTypeId::CromagnonMale), 1, HexPos(80, 30, 0));
    ASSERT_NE(man, nullptr);
    man->SetBuildSite(80, 30);
    man->SetBuildType(uint8_t(kBuilding));
    // An odd count shows the pairs clearly: 5 - 2 = 3, then 3 - 2 = 1.
    man->SetWorkCountdown(5);
    std::vector<int> left;
    for (int i = 0; i < 2; ++i) {
        man->PerformWorkStroke();
        left.push_back(man->GetWorkCountdown());
    }
    EXPECT_EQ(left, (std::vector<int>{3, 1}));
}

}  // namespace
