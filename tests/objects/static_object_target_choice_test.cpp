// Target choice and flight on a small world: who looks for a fight at all,
// which foe scores best, the guard's and the busy player unit's limits, and
// the outnumbered unit that runs for its campfire calling for help.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_random.h"
#include "object_world_fixture.h"
#include "objects/activity_id.h"
#include "objects/item_kind.h"
#include "objects/job_id.h"
#include "objects/task_code_id.h"

using namespace objworld;
using testtypes::kCampfire;
using testtypes::kMan;

namespace {

constexpr uint8_t kClub = ToUnderlying(ItemKind::Club);
constexpr uint8_t kWood = ToUnderlying(ItemKind::BambooWood);

// Records its calls for help.
class Fighter : public AnimateObject {
public:
    void CallForHelp(BaseObject* attacker) override
    {
        ++calls;
        calledAgainst = attacker;
    }
    int calls = 0;
    BaseObject* calledAgainst = nullptr;
};

std::vector<int32_t> Peek(int32_t lo, int32_t hi)
{
    FreeGameRandomTable();
    BuildGameRandomTable();
    std::vector<int32_t> v{GameRandom(lo, hi)};
    FreeGameRandomTable();
    BuildGameRandomTable();
    return v;
}

class TargetChoiceTest : public ObjectWorldTest {
protected:
    void SetUp() override
    {
        ObjectWorldTest::SetUp();
        // Player 1 is human, player 2 a computer: they are foes.
        gs->humanPlayer[1] = 1;
        ObjectType& man = types->Table().Type(kMan);
        man.ItemKinds[kClub].MinDamage = 5;
        man.ItemKinds[kClub].MaxDamage = 5;
        FreeGameRandomTable();
        BuildGameRandomTable();
        // Both players have seen the ground.
        for (int col = 5; col < 120; ++col)
            for (int row = 5; row < 100; ++row)
                for (int player = 1; player <= 2; ++player) map.ExploreHex(col, row, player, true);
    }
    // A fighter seeing 11 hexes (its throw range) with a club.
    Fighter* Unit(HexPos at, int owner, int job = 12, uint8_t item = kClub, int rating = 10)
    {
        auto* u = Make<Fighter>(kMan, owner, at);
        EXPECT_NE(u, nullptr);
        if (!u) return nullptr;
        u->CarriedItem = item;
        u->Smarts = 8;
        u->Strength = 10;
        u->AttackRating = uint8_t(rating);
        u->TargetValue = 10;
        u->Job = job;
        u->Destination = u->HexPosition;
        return u;
    }
    // Only the one tribe allies the other, 0: no alliance between 1 and 2.
    void AlliedOneWay(int alliedBy)
    {
        for (int tribe = 1; tribe <= 2; ++tribe)
            for (int other = 0; other < kTribeSlots; ++other) gs->GetTribe(tribe)->allied[other] = 0;
        if (alliedBy != 0) gs->GetTribe(alliedBy)->allied[alliedBy == 1 ? 2 : 1] = 1;
    }
    // A fighter of a special structure's type (a bee swarm) that fights as
    // a man does.
    Fighter* SpecialUnit(HexPos at, int owner, int job)
    {
        types->Table().Type(kSwarm) = types->Table().Type(kMan);
        Fighter* u = Unit(at, owner, job);
        if (u) u->Type = uint8_t(kSwarm);
        return u;
    }
    // The player's marks of a box of hexes cleared.
    void Unexplore(int col0, int row0, int col1, int row1, int player)
    {
        for (int col = col0; col <= col1; ++col)
            for (int row = row0; row <= row1; ++row) map.UnexploreHex(col, row, player);
    }
    static constexpr int kSwarm = ToUnderlying(ObjectTypeId::BeeSwarm);
};

TEST_F(TargetChoiceTest, WhoTakesATarget)
{
    struct Case {
        const char* what;
        int owner;
        int job;
        uint8_t item;
        bool alerted;
        bool busy;      // a task and a destination elsewhere
        int distance;   // to the one foe
        bool takes;
    };
    const std::vector<Case> cases = {
        {"a breeder that was not hit keeps to its work", 2, 7, kClub, false, false, 3, false},
        {"a breeder that was hit fights back", 2, 7, kClub, true, false, 3, true},
        {"a hunter looks for foes by itself", 2, 12, kClub, false, false, 10, true},
        {"but not beyond its throw range", 2, 12, kClub, false, false, 12, false},
        {"a melee guard takes a foe 4 hexes away", 2, 14, kClub, false, false, 4, true},
        {"but not one 5 hexes away", 2, 14, kClub, false, false, 5, false},
        {"a player's busy unit ignores foes", 1, 12, kClub, false, true, 3, false},
        {"unless it was hit", 1, 12, kClub, true, true, 3, true},
        {"a carrier of wood never takes a target", 2, 12, kWood, true, false, 3, false},
        {"nor a carrier of stone", 2, 12, 20, true, false, 3, false},
    };
    // Each case far enough from the others that they do not see each other.
    int n = 0;
    for (const Case& c : cases) {
        const int column = 10 + 26 * (n % 4);
        const int row = 10 + 28 * (n / 4);
        ++n;
        Fighter* u = Unit(HexPos(column, row, 0), c.owner, c.job, c.item);
        Fighter* foe = Unit(HexPos(column, row + c.distance, 0), c.owner == 1 ? 2 : 1);
        ASSERT_TRUE(u && foe) << c.what;
        u->SetTaskFlag28(c.alerted);
        u->SetNeedsNewTask(true);
        if (c.busy) {
            u->TaskCode = ToUnderlying(TaskCodeId::Move);
            u->Destination = HexPos(column, row - 8, 0);
        }
        u->ChooseNextTask();
        EXPECT_EQ(u->GetAttackTarget() == foe, c.takes) << c.what;
        if (c.takes) {
            EXPECT_EQ(u->Activity, ToUnderlying(ActivityId::Attack)) << c.what;
        }
        if (c.job != 7 || c.alerted) {
            EXPECT_FALSE(u->GetTaskFlag28()) << c.what << ": the alert is used up";
            EXPECT_FALSE(u->NeedsNewTask()) << c.what;
        }
    }
}

// A raider strikes a builder: the builder's call reaches every guard and
// hunter of its tribe within 20 hexes, but a guard with a club answers only
// a raider within 4 hexes of itself, and keeps its post otherwise; a hunter
// goes from farther off. So guards at a campfire keep the campfire.
TEST_F(TargetChoiceTest, AGuardCalledToHelpFightsOnlyARaiderNearItself)
{
    auto* builder = Make<AnimateObject>(kMan, 1, HexPos(40, 41, 0));
    Fighter* raider = Unit(HexPos(40, 40, 0), 2);
    ASSERT_TRUE(builder && raider);
    builder->Job = ToUnderlying(JobId::Build);
    struct Case {
        const char* what;
        int job;
        int distance;  // from the raider
        bool answers;
    };
    const Case cases[] = {
        {"a guard 4 hexes from the raider", ToUnderlying(JobId::Guard), 4, true},
        {"a guard 5 hexes from the raider", ToUnderlying(JobId::Guard), 5, false},
        {"a guard 8 hexes from the raider", ToUnderlying(JobId::Guard), 8, false},
        {"a hunter 10 hexes from the raider", ToUnderlying(JobId::Hunt), 10, true},
    };
    std::vector<Fighter*> helpers;
    for (const Case& c : cases) {
        helpers.push_back(Unit(HexPos(40, 40 + c.distance, 0), 1, c.job));
        ASSERT_NE(helpers.back(), nullptr) << c.what;
        ASSERT_EQ(helpers.back()->DistanceTo(raider), c.distance) << c.what;
    }
    builder->TakeDamage(5, raider, 0, 0);
    for (size_t i = 0; i < helpers.size(); ++i) {
        EXPECT_TRUE(helpers[i]->GetTaskFlag28()) << cases[i].what << ": called";
        helpers[i]->ChooseNextTask();
        EXPECT_EQ(helpers[i]->GetAttackTarget() == raider, cases[i].answers) << cases[i].what;
    }
}

TEST_F(TargetChoiceTest, TheBestScoreWinsAndAUselessTargetIsReplaced)
{
    Fighter* u = Unit(HexPos(30, 30, 0), 2);
    Fighter* valued = Unit(HexPos(30, 36, 0), 1);
    Fighter* nearer = Unit(HexPos(30, 33, 0), 1);
    ASSERT_TRUE(u && valued && nearer);
    // A foe of value 20 hit for 5 scores 100 + 200000 and beats a nearer
    // foe of value 10.
    valued->TargetValue = 20;
    u->ChooseNextTask();
    EXPECT_EQ(u->GetAttackTarget(), valued);

    // A target that cannot be hurt scores -1500: any foe scoring above it
    // replaces it.
    valued->Armour = 15;
    nearer->TargetValue = uint8_t(int8_t(-90));
    u->ChooseNextTask();
    EXPECT_EQ(u->GetAttackTarget(), nearer);

    // A foe of the lowest value is never chosen.
    Fighter* v = Unit(HexPos(50, 30, 0), 2);
    Fighter* worthless = Unit(HexPos(50, 32, 0), 1);
    ASSERT_TRUE(v && worthless);
    worthless->TargetValue = uint8_t(int8_t(-100));
    v->ChooseNextTask();
    EXPECT_EQ(v->GetAttackTarget(), nullptr);
}

TEST_F(TargetChoiceTest, AnOutnumberedCarrierRunsForItsCampfireAndCallsForHelp)
{
    StaticObject* campfire = Make<StaticObject>(kCampfire, 2, HexPos(40, 12, 0));
    ASSERT_NE(campfire, nullptr);
    Fighter* carrier = Unit(HexPos(40, 30, 0), 2, 0, kWood, 5);
    Fighter* a = Unit(HexPos(40, 33, 0), 1);
    Fighter* b = Unit(HexPos(42, 33, 0), 1);
    ASSERT_TRUE(carrier && a && b);
    carrier->SetTaskFlag28(true);
    carrier->ChooseNextTask();
    EXPECT_EQ(carrier->GetAttackTarget(), nullptr);
    EXPECT_EQ(carrier->GetWanderDirection().Dir(), 0) << "up the map, toward the campfire";
    EXPECT_EQ(carrier->Activity, ToUnderlying(ActivityId::Wander));
    EXPECT_EQ(carrier->calls, 1);

    // While it flees, each look round calls for help again.
    carrier->SetTaskFlag28(true);
    carrier->ChooseNextTask();
    EXPECT_EQ(carrier->calls, 2);
    EXPECT_EQ(carrier->GetWanderDirection().Dir(), 0);

    // Once its side is the stronger the flight ends.
    a->Owner = 2;
    b->Owner = 2;
    carrier->SetTaskFlag28(true);
    carrier->ChooseNextTask();
    EXPECT_EQ(carrier->GetWanderDirection().Dir(), kNoDirection);
}

TEST_F(TargetChoiceTest, WithoutACampfireTheFlightTakesARandomDirection)
{
    Fighter* carrier = Unit(HexPos(40, 30, 0), 2, 0, kWood, 5);
    Fighter* foe = Unit(HexPos(40, 33, 0), 1);
    ASSERT_TRUE(carrier && foe);
    const int32_t draw = Peek(0, 5)[0];
    carrier->SetTaskFlag28(true);
    carrier->ChooseNextTask();
    EXPECT_EQ(carrier->GetWanderDirection().Dir(), draw);
    EXPECT_EQ(carrier->Activity, ToUnderlying(ActivityId::Wander));

    // A fighter that takes a target is never outnumbered and does not flee.
    Fighter* fighter = Unit(HexPos(60, 30, 0), 2, 12, kClub, 5);
    Fighter* strong = Unit(HexPos(60, 33, 0), 1, 12, kClub, 50);
    ASSERT_TRUE(fighter && strong);
    fighter->ChooseNextTask();
    EXPECT_EQ(fighter->GetAttackTarget(), strong);
    EXPECT_EQ(fighter->GetWanderDirection().Dir(), kNoDirection);
    EXPECT_EQ(fighter->Activity, ToUnderlying(ActivityId::Attack));
}

// A player's guard armed for distance, sent to a new post, takes the foe
// that strikes it on the way as its target but walks on, and shoots only at
// the post. Struck again by the same foe (in its range, so the foe is also
// the best it sees), it looks round once more: it keeps the foe in hand and
// keeps walking, neither stopped nor turned by the rule that sets an idle
// holder of a foe fighting. Standing at the post, that rule does turn it on
// the foe.
TEST_F(TargetChoiceTest, AnArcherGuardOnItsWayHoldingAFoeWalksOn)
{
    constexpr uint8_t kBow = ToUnderlying(ItemKind::Bow);
    ObjectType& man = types->Table().Type(kMan);
    man.ItemKinds[kBow].Ranged = true;
    man.ItemKinds[kBow].MinDamage = 4;
    man.ItemKinds[kBow].MaxDamage = 4;
    Fighter* guard = Unit(HexPos(40, 40, 0), 1, 14, kBow);
    Fighter* foe = Unit(HexPos(40, 44, 0), 2);
    ASSERT_TRUE(guard && foe);
    ASSERT_TRUE(guard->IsInAttackRange(foe, 0));
    const HexPos post(40, 20, 0);
    guard->SetPostPosition(post.col, post.row, post.level);
    guard->SetDestination(post.col, post.row, post.level);
    guard->StartTask(ToUnderlying(TaskCodeId::Move));
    guard->SetAttackTarget(foe);
    ASSERT_EQ(guard->Activity, ToUnderlying(ActivityId::Move));
    const HexPos way = guard->GetDestination();

    guard->SetTaskFlag28(true);
    guard->ChooseNextTask();
    EXPECT_EQ(guard->GetAttackTarget(), foe);
    EXPECT_EQ(guard->Activity, ToUnderlying(ActivityId::Move)) << "it is turned from its way";
    EXPECT_EQ(guard->GetTaskCode(), TaskCodeId::Move);
    EXPECT_EQ(guard->GetDestination(), way);

    // Arrived and idle, it shoots at the foe it holds.
    guard->ClearTask(false, 0, true, true);
    ASSERT_EQ(guard->Activity, ToUnderlying(ActivityId::None));
    guard->ChooseNextTask();
    EXPECT_EQ(guard->GetAttackTarget(), foe);
    EXPECT_EQ(guard->Activity, ToUnderlying(ActivityId::Attack));
}

// An idle fighter looks round once, holding a target or not: it fights a
// foe there, held or new, and lets go of a held target that is no foe. Its
// own tribe's view alone makes a friend: a tribe that allies the fighter's
// one way does not stop its blows. A foe at its last hit point is still
// fought; one whose damage has reached its strength x 10 is dead and is
// not. A computer player's special structure fights a foe on ground its
// tribe has not explored; a human player's does not, while a human
// player's fighter of any other kind does.
TEST_F(TargetChoiceTest, AnIdleFighterFightsAFoeHeldOrNewOnlyWhileItStandsToBeFought)
{
    struct Case {
        const char* what;
        bool held;
        int owner;         // the fighter's; the target is the other player's
        bool special;      // the fighter is a special structure
        int alliedBy;      // the tribe that allies the other's, 0: none
        int32_t damage;    // the target's, of 100 hit points
        bool unexplored;   // the fighter's tribe has not seen the target
        bool fought;
    };
    const Case cases[] = {
        {"a held foe", true, 1, false, 0, 0, false, true},
        {"a held foe whose tribe the fighter's has allied", true, 1, false, 1, 0, false, false},
        {"a held foe whose tribe has allied the fighter's, one way only", true, 1, false, 2, 0, false, true},
        {"the same for a computer player's fighter", true, 2, false, 1, 0, false, true},
        {"a held foe at its last hit point", true, 1, false, 0, 99, false, true},
        {"a held foe whose damage has reached its strength x 10", true, 1, false, 0, 100, false, false},
        {"a computer player's special structure, a held foe unexplored", true, 2, true, 0, 0, true, true},
        {"a human player's special structure, a held foe unexplored", true, 1, true, 0, 0, true, false},
        {"a human player's special structure, a held foe explored", true, 1, true, 0, 0, false, true},
        {"a human player's fighter, a held foe unexplored", true, 1, false, 0, 0, true, true},
        {"a new foe whose tribe the fighter's has allied", false, 2, false, 2, 0, false, false},
        {"a new foe whose tribe has allied the fighter's, one way only", false, 1, false, 2, 0, false, true},
        {"a new foe at its last hit point", false, 2, false, 0, 99, false, true},
        {"a new foe whose damage has reached its strength x 10", false, 2, false, 0, 100, false, false},
        {"a computer player's special structure, a new foe unexplored", false, 2, true, 0, 0, true, true},
        {"a human player's special structure, a new foe unexplored", false, 1, true, 0, 0, true, false},
        {"a human player's fighter, a new foe unexplored", false, 1, false, 0, 0, true, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int column = 10 + 26 * (n % 4);
        const int row = 10 + 22 * (n / 4);
        ++n;
        AlliedOneWay(c.alliedBy);
        const HexPos at(column, row, 0);
        const int hunt = ToUnderlying(JobId::Hunt);
        Fighter* u = c.special ? SpecialUnit(at, c.owner, hunt) : Unit(at, c.owner, hunt);
        Fighter* target = Unit(HexPos(column, row + 1, 0), c.owner == 1 ? 2 : 1);
        ASSERT_TRUE(u && target);
        ASSERT_EQ(target->GetStrength(false), 10);
        target->Damage = c.damage;
        if (c.unexplored) Unexplore(column - 3, row - 2, column + 3, row + 4, c.owner);
        ASSERT_EQ(u->IsFootprintExploredByOwner(target), !c.unexplored);
        if (c.held) u->SetAttackTarget(target);
        ASSERT_EQ(u->Activity, ToUnderlying(ActivityId::None));
        u->ChooseNextTask();
        EXPECT_EQ(u->GetAttackTarget() == target, c.fought);
        EXPECT_EQ(u->Activity == ToUnderlying(ActivityId::Attack), c.fought);
    }
}

}  // namespace
