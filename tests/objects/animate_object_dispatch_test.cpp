// The mobile object's tick and activity dispatcher in the cases that are
// rules of their own: a sinking creature stands still, a T-rex swallows its
// prey, worshippers feed their tribe's mana, torch carriers light the plants
// in their way, watchers step off their tower's top, an armed catapult with
// no target comes down empty, computer players' rafts fetch a crew and their
// sentries take up posts, pterodactyls pick up what lies under them and a
// stunted plant is struck from a hex further. The action animations that
// play backward (putting an item down, the flinch of a hit carrier, a
// catapult's throw) put down, drop and release what they carry, and a task
// cleared or a weapon put away during one leaves the next animation playing
// forward. A catapult that asks to load arms on its own tick.
#include <gtest/gtest.h>

#include <vector>

#include "core/game_random.h"
#include "map/hex_item_id.h"
#include "object_world_fixture.h"
#include "objects/activity_id.h"
#include "objects/item_kind.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"
#include "objects/order_code_id.h"
#include "objects/task_code_id.h"
#include "world/object_factory.h"

using namespace objworld;
using testtypes::kMan;

namespace {

constexpr int kTRex = ToUnderlying(ObjectTypeId::TRex);
constexpr int kPterodactyl = ToUnderlying(ObjectTypeId::Pterodactyl);
constexpr int kCatapult = ToUnderlying(ObjectTypeId::Catapult);
constexpr int kTower = ToUnderlying(ObjectTypeId::Tower);
constexpr int kExplodingRock = ToUnderlying(ObjectTypeId::ExplodingRock);
constexpr uint8_t kPickaxe = ToUnderlying(ItemKind::Pickaxe);
constexpr uint8_t kTorch = ToUnderlying(ItemKind::Torch);
constexpr uint8_t kBow = ToUnderlying(ItemKind::Bow);
constexpr uint8_t kClub = ToUnderlying(ItemKind::Club);
constexpr uint8_t kWood = ToUnderlying(ItemKind::BambooWood);
constexpr uint8_t kWaterBucket = ToUnderlying(ItemKind::WaterBucket);
constexpr int kGrass = ToUnderlying(HexItemId::Bamboo);      // a plant that burns and cannot be chopped
constexpr int kTree = ToUnderlying(HexItemId::PalmTree);       // a plant that is chopped
constexpr int kStunted = ToUnderlying(HexItemId::Stunted);    // a low plant reached from further away

// Gives the type table the few animations, item values and plant records the cases below depend
// on. Several tests set action states by hand and then expect a blow, a throw or a drop, so a
// change to a frame count or a damage bound here can shift what they see.
class DispatchTest : public ObjectWorldTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since the lines after it write into gs and types.
        ObjectWorldTest::SetUp();
        // Player 1 is the human one, so the tests use owner 2 wherever they need a computer
        // player: the raft looking for a crew and the sentries taking up posts.
        gs->humanPlayer[1] = 1;
        gs->localPlayer = 1;
        // Freed before it is built again, so that a test starts on a newly built table and not on
        // one that an earlier test has already used.
        FreeGameRandomTable();
        BuildGameRandomTable();
        ObjectTypeTable& table = types->Table();
        ObjectType& rex = table.Type(kTRex);
        rex.Category = 7;
        rex.TypeName[0] = 'R';
        rex.FootprintRadius = 2;
        // Eight is well above the two ticks that the bite test runs, so the strike animation is
        // still playing when the prey is swallowed.
        for (int state : {8, 9}) {
            rex.Animations[state].Frames = 8;
            rex.Animations[state].Duration = 8;
        }
        ObjectType& ptero = table.Type(kPterodactyl);
        ptero.Category = 6;
        ptero.MovementClass = 16;
        ptero.TypeName[0] = 'P';
        ObjectType& catapult = table.Type(kCatapult);
        catapult.Category = 9;
        catapult.TypeName[0] = 'C';
        catapult.ItemKinds[0].Ranged = true;
        // Equal bounds leave the damage no spread, here as for the club below, so a test does not
        // depend on a random roll.
        catapult.ItemKinds[0].MinDamage = 20;
        catapult.ItemKinds[0].MaxDamage = 20;
        catapult.ProjectileTypes[0] = kExplodingRock;
        ObjectType& tower = table.Type(kTower);
        tower.Category = 22;
        tower.TypeName[0] = 'W';
        // The watcher test puts its unit 72 above the tower's own level as the top of these two
        // storeys; change the two together.
        tower.HeightStoreys = 2;
        tower.FootprintRadius = 2;
        tower.Capacity = 3;
        tower.MovementClass = 2;
        ObjectType& rock = table.Type(kExplodingRock);
        rock.Category = 24;
        rock.TypeName[0] = 'X';
        ObjectType& man = table.Type(kMan);
        man.ItemKinds[kClub].MinDamage = 5;
        man.ItemKinds[kClub].MaxDamage = 5;
        man.ItemKinds[kBow].Ranged = true;
        // State 8 is the strike and 12 the state a hit carrier goes into. Both get frames because
        // the tests play them through and expect something to happen on the way.
        for (int state : {8, 12}) {
            man.Animations[state].Frames = 4;
            man.Animations[state].Duration = 4;
        }
        HexItemRecord& grass = table.HexItem(kGrass);
        grass.ItemClass = 5;
        grass.ItemFlags = 1;
        HexItemRecord& tree = table.HexItem(kTree);
        tree.ItemClass = 5;
        // Tree and grass share their class and flag 1. The choppable flag is what keeps the torch
        // from lighting the tree, while the grass, which lacks it, burns.
        tree.ItemFlags = 1 | kHexItemChoppable;
        tree.ItemRadius = 2;
        tree.ItemSpread = 1;
        HexItemRecord& stunted = table.HexItem(kStunted);
        stunted.ItemClass = 5;
        stunted.ItemRadius = 2;
        // Class and radius match the tree's. What differs is the spread, 0 against 1, and the
        // flags left unset; the test of the two-hex strike relies on this difference.
        stunted.ItemSpread = 0;
    }
    void TearDown() override
    {
        // The hooks outlive a single test, so they go back to their defaults here; otherwise an
        // allocator put in by one test would still make the objects of the next.
        GetObjectFactoryHooks() = ObjectFactoryHooks{};
        ObjectWorldTest::TearDown();
    }
    AnimateObject* Unit(HexPos at, int owner = 1, uint8_t item = 0, int type = kMan)
    {
        auto* u = Make<AnimateObject>(type, owner, at);
        // EXPECT and not ASSERT, because a gtest ASSERT cannot be used in a function that returns
        // a value. The result can therefore be null, and callers check it before they use it.
        EXPECT_NE(u, nullptr);
        if (u) {
            u->CarriedItem = item;
            u->Strength = 10;
            u->Speed = 2;
        }
        return u;
    }
    // A hex at the height of its ground.
    HexPos At(int col, int row) { return HexPos(col, row, Cell(col, row).Height()); }
    int CountOfType(int type)
    {
        int n = 0;
        // An object marked as deleted can still be on the list, so it is left out of the count.
        // Next(nullptr) gives the first object, and a null result ends the walk.
        for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o))
            if (o->Type == type && !o->HasObjectFlag(kObjDeleted)) ++n;
        return n;
    }
    // Runs the object's frame actions until its action animation has ended,
    // at most `limit` ticks.
    void PlayAction(BaseObject* o, int limit = 40)
    {
        // Calls PerformFrameAction directly and not Update, so the activity dispatcher does not
        // step in while the animation plays. The limit keeps an animation that does not end from
        // hanging the test, which means that returning is no proof of state 0; a test that needs
        // it checks for it.
        for (int t = 0; t < limit && o->GetActionState() != 0; ++t) {
            ++gs->tick;
            o->PerformFrameAction();
        }
    }
};

TEST_F(DispatchTest, ASinkingCreatureDoesNothingElseUntilItIsGone)
{
    AnimateObject* u = Unit(At(20, 20));
    ASSERT_NE(u, nullptr);
    // Five columns to go: without a destination, staying on the same hex would prove nothing about
    // the sinking.
    u->SetDestination(25, 20, At(25, 20).level);
    u->SequenceLength = 4;  // the sinking sequence runs
    ++gs->tick;
    EXPECT_FALSE(u->Update(true));
    EXPECT_TRUE(u->IsBetweenSteps());
    EXPECT_EQ(u->HexPosition, At(20, 20));
}

TEST_F(DispatchTest, ATRexSwallowsItsPreyAtTheSecondTickOfItsBite)
{
    AnimateObject* rex = Unit(At(30, 30), 0, 0, kTRex);
    AnimateObject* prey = Unit(At(30, 32), 1);
    ASSERT_TRUE(rex && prey);
    // The bite: the strike animation runs, and the jaws have closed.
    rex->AttackTarget = prey;
    // These lines build by hand the state of a strike under way, with one repeat left and the tick
    // counter at zero, so that the two updates below are the first and second tick of the bite.
    rex->SetObjectFlag(kObjStruck, true);
    rex->SetActionState(ToUnderlying(ObjectState::Strike));
    rex->SetAction(8);
    rex->ActionRepeats = 1;
    rex->ActionTicks = 0;
    ++gs->tick;
    rex->Update(false);
    EXPECT_EQ(prey->GetDamage(), 0) << "not before the second tick";
    ++gs->tick;
    rex->Update(false);
    // Not an ordinary blow: the damage jumps to at least ten times the prey's strength at once,
    // and the two flags show that it disappears without leaving remains.
    EXPECT_GE(prey->GetDamage(), int32_t(prey->GetStrength(false)) * 10);
    EXPECT_TRUE(prey->HasObjectFlag(kObjNoRemains));
    EXPECT_TRUE(prey->HasObjectFlag(kObjVanishing));
}

TEST_F(DispatchTest, AWorshipperInsideItsTempleFeedsItsTribesMana)
{
    StaticObject* temple = MakeBuilt(kTemple, 1, At(40, 40));
    // Beside the temple: further away a garrisoned creature has lost its post.
    AnimateObject* u = Unit(At(40, 41));
    ASSERT_TRUE(temple && u);
    types->Table().Type(kMan).Animations[7].Frames = 2;
    u->TaskTarget = temple;
    u->SetGarrisoned(true);
    u->Spirit = 5;
    u->SetActionState(ToUnderlying(ObjectState::FetishBearer));
    u->SetAction(7);
    // Checks the premise before counting: unless the creature is in state 7, the loop below would
    // not be measuring worship.
    ASSERT_EQ(u->GetState(true), 7);
    Tribe* tribe = gs->GetTribe(1);
    const uint32_t before = tribe->GetMana();
    uint32_t gained = 0;
    for (int t = 0; t < 4; ++t) {
        ++gs->tick;
        // Put back to 0 on each pass, so that the 2 expected after Update was set by that very
        // tick and is not left over from the one before.
        temple->SetWorkPhase(0);
        const uint32_t mana = tribe->GetMana();
        u->Update(false);
        EXPECT_EQ(temple->GetWorkPhase(), 2);
        gained += tribe->GetMana() - mana;
    }
    // Every other tick: twice its spirit.
    EXPECT_EQ(gained, 2u * 2u * 5u);
    EXPECT_EQ(tribe->GetMana(), before + gained);
}

TEST_F(DispatchTest, ATorchCarrierLightsTheGrassInItsWayButNotATree)
{
    struct Case {
        const char* what;
        int item;
        bool lit;
    };
    const std::vector<Case> cases = {{"grass", kGrass, true}, {"tree", kTree, false}};
    int col = 20;
    for (const Case& c : cases) {
        AnimateObject* u = Unit(At(col, 50), 1, kTorch);
        ASSERT_NE(u, nullptr);
        HexCell& ahead = Cell(col, 51);
        ahead.SetItemBits(c.item);
        // Heading past the plant, but it does not step this tick.
        u->SetDestination(col, 53, At(col, 53).level);
        u->SetStation(u->HexPosition.col, u->HexPosition.row, u->HexPosition.level);
        // Waiting for a route holds the unit on its hex, so the plant at row 51 is lit from row 50
        // and not by walking into it. The ASSERT after Update confirms that no step was taken.
        u->SetWaitingForRoute(true);
        ++gs->tick;
        u->Update(true);
        ASSERT_TRUE(u->IsBetweenSteps());
        EXPECT_EQ(ahead.Burning(), c.lit) << c.what;
        col += 10;
    }
}

TEST_F(DispatchTest, AWatcherOnItsTowerTopStepsToThePostBesideIt)
{
    StaticObject* tower = MakeBuilt(kTower, 1, At(60, 60));
    ASSERT_NE(tower, nullptr);
    const HexPos top(60, 60, tower->HexPosition.level + 72);
    AnimateObject* u = Unit(At(64, 60));
    ASSERT_NE(u, nullptr);
    u->SetHexPosition(top.col, top.row, top.level);
    u->TaskTarget = tower;
    u->SetGarrisoned(true);
    u->SetOnStructure(true);
    // One more than the current tick is the tick on which Update runs below, so the stay has only
    // just begun and cannot have run out.
    u->StayStart = int32_t(gs->tick) + 1;
    // The destination is the hex it already stands on, so a different one after Update must have
    // come from the dispatcher.
    u->SetDestination(top.col, top.row, top.level);
    ++gs->tick;
    u->Update(false);
    const HexPos dest = u->GetDestination();
    // Which of the neighbouring hexes is chosen is left open; it must be one hex from the tower's
    // centre, and the post must be that same hex.
    EXPECT_EQ(HexDistance(dest.col, dest.row, 60, 60), 1);
    EXPECT_EQ(u->GetPostPosition(), dest);
    EXPECT_EQ(u->GetActivity(), ToUnderlying(ActivityId::Move));
}

TEST_F(DispatchTest, AnArmedCatapultWithNoTargetComesDownEmpty)
{
    AnimateObject* catapult = Unit(At(30, 30), 1, kWood, kCatapult);
    ASSERT_NE(catapult, nullptr);
    catapult->SetActionState(ToUnderlying(ObjectState::CatapultArming));
    catapult->SetAction(19);
    // This flag marks the catapult as armed. No attack target is set, so RunActivity has nothing
    // to fire at and must lower the arm, using up the wood it carries.
    catapult->SetStrikeFrameFlag(true);
    catapult->Activity = ToUnderlying(ActivityId::Move);
    catapult->RunActivity(true);
    EXPECT_FALSE(catapult->GetStrikeFrameFlag());
    EXPECT_EQ(catapult->GetActionState(), 8);
    EXPECT_EQ(catapult->GetItem(), 0);
    EXPECT_EQ(catapult->GetAttackCooldown(), 20);
    EXPECT_EQ(catapult->FrameStep, -1);
    // The arm comes down and nothing is thrown.
    PlayAction(catapult);
    EXPECT_EQ(catapult->GetActionState(), 0);
    EXPECT_EQ(CountOfType(kExplodingRock), 0);
}

TEST_F(DispatchTest, AComputerPlayersEmptyRaftFetchesTheNearestCrew)
{
    const int computer = 2;
    AnimateObject* raft = Unit(At(70, 70), computer, 0, testtypes::kRaft);
    AnimateObject* worker = Unit(At(70, 76), computer);
    AnimateObject* hunter = Unit(At(70, 80), computer);
    AnimateObject* idle = Unit(At(70, 72), computer);
    ASSERT_TRUE(raft && worker && hunter && idle);
    // The jobs decide the choice, not the distance alone. The idle man is nearest at 2 hexes and
    // is still passed over; between the worker at 6 and the hunter at 10, the hunter's 100 points
    // outweigh the 4 hexes.
    worker->Job = 8;
    hunter->Job = 12;
    idle->Job = 3;
    raft->RunActivity(true);
    EXPECT_EQ(raft->GetJob(), 16);
    // The hunter, though further than the worker, scores 100 less.
    EXPECT_EQ(raft->GetDestination().col, hunter->HexPosition.col);
    EXPECT_EQ(raft->GetDestination().row, hunter->HexPosition.row);
}

// Counts the job work its tick runs.
class Worker : public Probe {
public:
    void DoJobWork(bool reconsider) override
    {
        // Counted before the base class runs, so a call counts even when the work itself comes to
        // nothing.
        ++jobWork;
        Probe::DoJobWork(reconsider);
    }
    int jobWork = 0;
};

TEST_F(DispatchTest, ABurningRaftGoesOnWithItsJobWorkAsABurningCreatureDoesNot)
{
    struct Case {
        int type;
        bool burning;
        int jobWork;
    };
    const Case cases[] = {
        {kMan, false, 1}, {kMan, true, 0}, {testtypes::kRaft, false, 1}, {testtypes::kRaft, true, 1},
    };
    ObjectType& raft = types->Table().Type(testtypes::kRaft);
    raft.MovementClass = 13;  // floats
    raft.HeightStoreys = 0;
    int col = 20;
    for (const Case& c : cases) {
        HexPos at = At(col, 100);
        if (c.type == testtypes::kRaft) {
            // A raft floats on the surface, above the water that would put
            // a fire out.
            Flood(col, 100, 1);
            // At() gives the height of the ground, which now lies under water, so the level is
            // raised to the surface before the raft is made.
            at.level = Cell(col, 100).LiquidLevel();
        }
        auto* u = Make<Worker>(c.type, 1, at, true);
        ASSERT_NE(u, nullptr);
        u->SetBurning(c.burning);
        ++gs->tick;
        u->Update(true);
        // Confirms that the fire neither went out nor started during the tick; otherwise the job
        // count below would belong to the wrong case.
        EXPECT_EQ(u->IsBurning(), c.burning) << "type " << c.type << " at level " << u->HexPosition.level;
        EXPECT_EQ(u->jobWork, c.jobWork) << "type " << c.type << (c.burning ? " burning" : "");
        col += 10;
    }
}

TEST_F(DispatchTest, AComputerPlayersSentryTakesUpAPostOnlyWithAWeaponForIt)
{
    struct Case {
        uint8_t item;
        int owner;
        int job;
    };
    const std::vector<Case> cases = {
        {kBow, 2, 11}, {kTorch, 2, 11}, {kClub, 2, 11}, {kPickaxe, 2, 10}, {kBow, 1, 10},  // player 1 is human
    };
    int col = 10;
    for (const Case& c : cases) {
        AnimateObject* u = Unit(At(col, 90), c.owner, c.item);
        ASSERT_NE(u, nullptr);
        // Job 10 is the common start and 11 the sentry's job. The pickaxe case changes the item
        // and the last case the owner: it has the same bow as the first, but a human player's unit
        // stays in job 10.
        u->Job = 10;
        u->RunActivity(false);
        EXPECT_EQ(u->GetJob(), c.job) << "item " << int(c.item) << " owner " << c.owner;
        col += 5;
    }
}

TEST_F(DispatchTest, APterodactylPicksUpTheWoodUnderIt)
{
    struct Case {
        int owner;
        bool takes;
    };
    int col = 20;
    for (const Case& c : {Case{1, true}, Case{2, false}}) {
        AnimateObject* ptero = Unit(At(col, 100), c.owner, 0, kPterodactyl);
        ASSERT_NE(ptero, nullptr);
        Cell(col, 100).SetItemBits(kWood);
        // Landed on the ground.
        ptero->HexPosition.level = Cell(col, 100).Height();
        // Destination and position are the same hex and level, so ActMove finds the flyer arrived
        // and not still on its way.
        ptero->SetDestination(col, 100, ptero->HexPosition.level);
        ptero->Activity = ToUnderlying(ActivityId::Move);
        ptero->ActMove();
        EXPECT_EQ(ptero->GetItem(), c.takes ? kWood : 0) << "owner " << c.owner;
        // The wood must leave the hex exactly when the flyer has it, so that it is neither doubled
        // nor lost.
        EXPECT_EQ(Cell(col, 100).Item(), c.takes ? 0 : kWood);
        if (c.takes) {
            EXPECT_EQ(ptero->GetTaskCode(), ToUnderlying(TaskCodeId::Move));
        }
        col += 10;
    }
}

TEST_F(DispatchTest, AStuntedPlantIsStruckFromTwoHexesAway)
{
    struct Case {
        int item;
        bool strikes;
    };
    int col = 20;
    for (const Case& c : {Case{kStunted, true}, Case{kTree, false}}) {
        AnimateObject* u = Unit(At(col, 110), 1, kClub);
        ASSERT_NE(u, nullptr);
        Cell(col, 112).SetItemBits(c.item);
        u->SetDestination(col, 112, At(col, 112).level);
        // Direction 3 is straight down, toward the plant two rows on. Already facing it, the unit
        // needs no turn, and the single call below is enough to show whether it strikes.
        u->SetStep(HexDirection::Of(3, 0, 1).Packed());
        u->Activity = ToUnderlying(ActivityId::AttackCell);
        u->ActAttackCell();
        EXPECT_EQ(u->GetActionState() == ObjectState::Strike, c.strikes) << "item " << c.item;
        col += 10;
    }
}

TEST_F(DispatchTest, AnItemTheJobHasNoUseForIsPutDownBesideTheUnit)
{
    AnimateObject* u = Unit(At(80, 20), 1, kWaterBucket);
    ASSERT_NE(u, nullptr);
    u->Job = 1;  // a builder has no use for a bucket
    ASSERT_TRUE(u->CanCarryWorkItem());
    u->SetStep(HexDirection::Of(3, 0, 1).Packed());
    // Putting the bucket down takes an animation, so the loop allows up to 20 ticks and stops as
    // soon as the bucket has left the hand.
    for (int t = 0; t < 20 && u->GetItem() == kWaterBucket; ++t) {
        ++gs->tick;
        u->Update(true);
    }
    EXPECT_NE(u->GetItem(), kWaterBucket);
    // The hex straight ahead: the unit at row 20 faces direction 3, which leads to row 21.
    EXPECT_EQ(Cell(80, 21).Item(), kWaterBucket);
}

TEST_F(DispatchTest, AHitCarrierDropsItsBucket)
{
    AnimateObject* carrier = Unit(At(90, 40), 1, kWaterBucket);
    AnimateObject* foe = Unit(At(90, 41), 2, kClub);
    ASSERT_TRUE(carrier && foe);
    // Direction 0 is straight up, so the carrier has its back to the foe at row 41 and the bucket
    // is expected in front of it, at row 39.
    carrier->SetStep(HexDirection::Of(0, 0, 1).Packed());
    carrier->TakeDamage(1, foe, 0, 0);
    ASSERT_EQ(carrier->GetActionState(), 12);
    PlayAction(carrier);
    EXPECT_NE(carrier->GetItem(), kWaterBucket);
    EXPECT_EQ(Cell(90, 39).Item(), kWaterBucket);
}

TEST_F(DispatchTest, ACatapultThrowsOnlyTheShotItLoaded)
{
    AnimateObject* catapult = Unit(At(100, 60), 1, kWood, kCatapult);
    AnimateObject* foe = Unit(At(100, 70), 2);
    ASSERT_TRUE(catapult && foe);
    catapult->AttackTarget = foe;
    catapult->SetActionState(ToUnderlying(ObjectState::CatapultArming));
    catapult->SetStrikeFrameFlag(true);
    catapult->Strike();
    // The attack step lifts the pending mark once it has struck.
    catapult->SetAttackPending(false);
    // With the pending mark still set, a swing lands no blow, and the zero damage checked below
    // would prove nothing.
    ASSERT_EQ(catapult->GetActionState(), 8);
    ASSERT_EQ(CountOfType(kExplodingRock), 1);
    // The shot already exists at this point, made by Strike itself, so it is part of this count.
    // An object made while the arm swings would raise the number.
    const int32_t objects = gs->objectList->Count();
    PlayAction(catapult);
    // The throw makes and hits nothing by itself: only the loaded shot flies.
    EXPECT_EQ(foe->GetDamage(), 0);
    EXPECT_EQ(gs->objectList->Count(), objects);
    EXPECT_EQ(CountOfType(kExplodingRock), 1);
}

TEST_F(DispatchTest, AWorkStrokeCutShortLeavesTheNextBlowItsForwardHalf)
{
    AnimateObject* u = Unit(At(110, 20), 1, kClub);
    AnimateObject* foe = Unit(At(110, 21), 2);
    ASSERT_TRUE(u && foe);
    // Cut short while the recovery half of a work stroke plays backward.
    u->SetWorkCountdown(3);
    u->FrameStep = -1;
    u->ClearTask(false, 0, true, true);
    // If the backward step of -1 survived the cleared task, the next strike would start by playing
    // backward and miss the forward half in which its blow falls.
    EXPECT_EQ(u->FrameStep, 1);
    // The next strike deals its blow.
    u->SetAttackTarget(foe);
    // SetAttackTarget marks the new foe as pending, and a blow does not land while that mark
    // stands. The strike is set up by hand here, without ActAttack to clear the mark, so the test
    // does it.
    u->SetAttackPending(false);
    u->SetActionState(ToUnderlying(ObjectState::Strike));
    u->SetAction(8);
    u->ActionRepeats = 1;
    u->ActionTicks = 0;
    PlayAction(u);
    EXPECT_GT(foe->GetDamage(), 0);
}

TEST_F(DispatchTest, ACatapultArmsOnItsTickAndThenThrows)
{
    // Loading needs an animation to run through. Four ticks fit well within the ten allowed below
    // for the armed flag to appear.
    types->Table().Type(kCatapult).Animations[19].Frames = 4;
    types->Table().Type(kCatapult).Animations[19].Duration = 4;
    AnimateObject* catapult = Unit(At(100, 80), 1, kWood, kCatapult);
    AnimateObject* foe = Unit(At(100, 90), 2);
    ASSERT_TRUE(catapult && foe);
    catapult->AttackTarget = foe;
    // The first of two calls: unarmed, Strike only sets the loading task. Update then turns the
    // task into state 19 and clears it, the frame actions set the armed flag, and the second
    // Strike makes the shot.
    catapult->Strike();
    ASSERT_EQ(catapult->GetTaskCode(), ToUnderlying(TaskCodeId::ArmCatapult)) << "not armed: it asks to load";
    ++gs->tick;
    catapult->Update(true);
    EXPECT_EQ(catapult->GetActionState(), 19);
    EXPECT_EQ(catapult->GetTaskCode(), ToUnderlying(TaskCodeId::None));
    for (int t = 0; t < 10 && !catapult->GetStrikeFrameFlag(); ++t) {
        ++gs->tick;
        catapult->PerformFrameAction();
    }
    ASSERT_TRUE(catapult->GetStrikeFrameFlag()) << "armed at the end of the loading animation";
    catapult->Strike();
    EXPECT_EQ(catapult->GetActionState(), 8);
    EXPECT_EQ(CountOfType(kExplodingRock), 1);
}

TEST_F(DispatchTest, PuttingAWeaponAwayMidSwingEndsTheSwing)
{
    AnimateObject* u = Unit(At(110, 30), 1, kBow);
    ASSERT_NE(u, nullptr);
    u->SetActionState(ToUnderlying(ObjectState::Strike));
    u->SetAction(8);
    u->ActionRepeats = 1;
    // Stands for a swing caught while it plays backward. Dropping the bow has to reset the state,
    // the repeats and this step together, since a leftover -1 would carry over into the next
    // animation.
    u->FrameStep = -1;
    u->OrderAt(ToUnderlying(OrderCodeId::DropCarried), -1, -1);
    EXPECT_NE(u->GetItem(), kBow);
    EXPECT_EQ(u->GetActionState(), 0);
    EXPECT_EQ(u->ActionRepeats, 0);
    EXPECT_EQ(u->FrameStep, 1);
}

}  // namespace
