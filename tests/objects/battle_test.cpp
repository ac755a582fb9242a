// A small battle played out tick by tick on a small world: two tribes
// ordered at each other close in, strike, take their hits at the key frame
// and die, counted in both players' statistics; archers shoot from where
// they stand; a carrier that is hit among stronger foes runs for its
// campfire and its friends answer its call; an idle guard lets go of a
// held target that is no foe, while a fight under way goes on when the two
// tribes ally; a guard sent at a far foe turns back at the first blow unless
// the order was forced; and two runs from the same start end alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/game_random.h"
#include "core/log.h"
#include "net/command_execution.h"
#include "net/game_messages.h"
#include "support/played_command.h"
#include "object_world_fixture.h"
#include "objects/activity_id.h"
#include "objects/item_kind.h"
#include "objects/object_state.h"
#include "objects/order_code_id.h"
#include "objects/task_code_id.h"

using namespace objworld;
using testtypes::kCampfire;
using testtypes::kMan;

namespace {

constexpr uint8_t kClub = ToUnderlying(ItemKind::Club);
constexpr uint8_t kBow = ToUnderlying(ItemKind::Bow);
constexpr uint8_t kWood = ToUnderlying(ItemKind::BambooWood);
constexpr int kArrow = testtypes::kSpear;

class BattleTest : public ObjectWorldTest {
protected:
    void SetUp() override
    {
        ObjectWorldTest::SetUp();
        Arm();
        // Both players have seen the battlefield.
        for (int col = 10; col < 80; ++col)
            for (int row = 10; row < 80; ++row)
                for (int player = 1; player <= 2; ++player) map.ExploreHex(col, row, player, true);
    }
    void TearDown() override
    {
        SyncTraceEnabled = false;
        ObjectWorldTest::TearDown();
    }
    // Player 1 is human and player 2 a computer, so they are foes; both
    // fight with clubs and bows whose blow lands half-way through a
    // six-tick swing.
    void Arm()
    {
        gs->humanPlayer[1] = 1;
        gs->localPlayer = 1;
        ObjectType& man = types->Table().Type(kMan);
        man.Animations[8].Frames = 4;
        man.Animations[8].Duration = 6;
        ItemKindRecord& club = man.ItemKinds[kClub];
        club.MinDamage = 6;
        club.MaxDamage = 12;
        club.HitTime = 3;
        ItemKindRecord& bow = man.ItemKinds[kBow];
        bow.Ranged = true;
        bow.MinDamage = 4;
        bow.MaxDamage = 6;
        bow.HitTime = 3;
        man.ProjectileTypes[kBow] = kArrow;
        FreeGameRandomTable();
        BuildGameRandomTable();
    }
    AnimateObject* Unit(HexPos at, int owner, uint8_t item, int job = 12)
    {
        auto* u = Make<AnimateObject>(kMan, owner, at);
        EXPECT_NE(u, nullptr);
        if (!u) return nullptr;
        u->CarriedItem = item;
        u->Strength = 6;
        u->Speed = 2;
        u->Smarts = 5;
        u->Job = job;
        u->UpdateCombatRatings();
        units.push_back(u);
        return u;
    }
    static bool Alive(AnimateObject* u)
    {
        return !u->HasObjectFlag(kObjDeleted) && u->GetDamage() < int32_t(u->GetStrength(false)) * 10;
    }
    // One tick of every unit still standing; a quarter of them take the
    // full update each tick, in turn.
    void Tick()
    {
        ++gs->tick;
        for (AnimateObject* u : units)
            if (!u->HasObjectFlag(kObjDeleted)) u->Update(((uint32_t(u->Id) + gs->tick) & 3u) == 0);
    }

    // The alliance command as a player gives it in play: `tribe` allies
    // `other` (one way; each side gives its own).
    static void Ally(int32_t tribe, int32_t other)
    {
        PlayerCommand command;
        command.subCommand = kPlayerAllianceOn;
        command.value1 = tribe;
        command.value2 = other;
        ASSERT_EQ(ExecuteAsPlayed(command), CommandOutcome::Done);
    }

    std::vector<AnimateObject*> units;
};

TEST_F(BattleTest, TwoTribesOrderedAtEachOtherChaseStrikeAndDie)
{
    std::vector<AnimateObject*> red, blue;
    for (int i = 0; i < 3; ++i) {
        red.push_back(Unit(HexPos(30 + 3 * i, 30, 0), 1, kClub));
        blue.push_back(Unit(HexPos(30 + 3 * i, 38, 0), 2, kClub));
    }
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(red[size_t(i)] && blue[size_t(i)]);
        ASSERT_EQ(red[size_t(i)]->OrderActOn(blue[size_t(i)], 0, true), OrderResultId::Done);
        ASSERT_EQ(blue[size_t(i)]->OrderActOn(red[size_t(i)], 0, true), OrderResultId::Done);
    }
    bool struck = false;
    bool closedIn = false;
    for (int t = 0; t < 600; ++t) {
        Tick();
        for (AnimateObject* u : units) {
            if (u->GetActionState() == ObjectState::Strike) struck = true;
            if (Alive(u) && u->GetAttackTarget() && u->DistanceTo(u->GetAttackTarget()) <= 1) closedIn = true;
        }
        int redLeft = 0, blueLeft = 0;
        for (size_t i = 0; i < 3; ++i) {
            redLeft += Alive(red[i]);
            blueLeft += Alive(blue[i]);
        }
        if (redLeft + blueLeft <= 3) break;
    }
    EXPECT_TRUE(closedIn) << "they chase";
    EXPECT_TRUE(struck) << "they strike";
    int dead = 0;
    for (AnimateObject* u : units) dead += !Alive(u);
    EXPECT_GE(dead, 3) << "one of each pair dies";
    // Every death is a loss for its player and a kill for the other.
    const PlayerRecord* one = gs->GetPlayerRecord(1);
    const PlayerRecord* two = gs->GetPlayerRecord(2);
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->GetTotal(0) + two->GetTotal(0), dead);
    EXPECT_EQ(one->GetTotal(2), two->GetTotal(0));
    EXPECT_EQ(two->GetTotal(2), one->GetTotal(0));
}

TEST_F(BattleTest, ArchersShootFromWhereTheyStand)
{
    AnimateObject* archer = Unit(HexPos(40, 30, 0), 1, kBow);
    // An unarmed foe that does not come for it.
    AnimateObject* target = Unit(HexPos(40, 36, 0), 2, 0, 0);
    ASSERT_TRUE(archer && target);
    ASSERT_EQ(archer->OrderActOn(target, 0, true), OrderResultId::Done);
    // The foe is within its range from the start: it never takes a step.
    ASSERT_TRUE(archer->IsInAttackRange(target, 0));
    const HexPos start = archer->HexPosition;
    int attacks = 0;
    int firstShot = -1;
    for (int t = 0; t < 60; ++t) {
        const uint8_t before = archer->GetAttackCooldown();
        Tick();
        if (archer->GetAttackCooldown() > before) {
            ++attacks;
            if (firstShot < 0) firstShot = t;
        }
        EXPECT_EQ(archer->HexPosition, start) << t;
        EXPECT_EQ(archer->GetDestination(), start) << t;
    }
    EXPECT_EQ(firstShot, 0) << "it shoots at once";
    EXPECT_GE(attacks, 3);
    int arrows = 0;
    for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o)) arrows += o->Type == kArrow;
    EXPECT_GE(arrows, 1);
}

TEST_F(BattleTest, AnArcherOutOfRangeClosesOnlyToItsRange)
{
    AnimateObject* archer = Unit(HexPos(40, 30, 0), 1, kBow);
    AnimateObject* target = Unit(HexPos(40, 44, 0), 2, 0, 0);
    ASSERT_TRUE(archer && target);
    ASSERT_FALSE(archer->IsInAttackRange(target, 0));
    ASSERT_EQ(archer->OrderActOn(target, 0, true), OrderResultId::Done);
    int nearest = archer->DistanceTo(target);
    int attacks = 0;
    for (int t = 0; t < 80; ++t) {
        const uint8_t before = archer->GetAttackCooldown();
        Tick();
        attacks += archer->GetAttackCooldown() > before;
        nearest = std::min(nearest, archer->DistanceTo(target));
    }
    EXPECT_EQ(nearest, archer->GetAttackRange()) << "it stops where it can shoot";
    EXPECT_GE(attacks, 2);
}

TEST_F(BattleTest, AHitCarrierAmongStrongerFoesRunsForItsCampfireAndItsFriendsAnswer)
{
    // Player 2's camp: its campfire to the north, a carrier of wood, and a
    // hunter farther off than it can see the fight from.
    StaticObject* campfire = Make<StaticObject>(kCampfire, 2, HexPos(40, 14, 0));
    AnimateObject* carrier = Unit(HexPos(40, 30, 0), 2, kWood, 0);
    AnimateObject* friendUnit = Unit(HexPos(52, 30, 0), 2, kClub);
    AnimateObject* a = Unit(HexPos(40, 34, 0), 1, kClub);
    AnimateObject* b = Unit(HexPos(38, 34, 0), 1, kClub);
    ASSERT_TRUE(campfire && carrier && friendUnit && a && b);
    ASSERT_GT(friendUnit->DistanceTo(a), friendUnit->GetThrowRange());
    ASSERT_EQ(a->OrderActOn(carrier, 0, true), OrderResultId::Done);
    ASSERT_EQ(b->OrderActOn(carrier, 0, true), OrderResultId::Done);
    bool fled = false;
    bool answered = false;
    for (int t = 0; t < 200 && !(fled && answered); ++t) {
        Tick();
        if (carrier->GetActivity() == ActivityId::Wander && carrier->GetWanderDirection().Dir() == 0) fled = true;
        BaseObject* foe = friendUnit->GetAttackTarget();
        if (foe == a || foe == b) answered = true;
    }
    EXPECT_GT(carrier->GetDamage(), 0);
    EXPECT_TRUE(fled) << "it turns north, toward its campfire";
    EXPECT_TRUE(answered) << "the hunter comes at one of the attackers";
}

// A ground click given in a fight, plain or forced (the Alt key's flag): an
// order waits while a blow is swung, as its command does, then a hunter
// walks off; at a plain click the first blow it takes turns it back on its
// attacker and the walk is forgotten, at a forced one it walks on whatever
// strikes it and strikes nobody.
TEST_F(BattleTest, AHunterOrderedOutOfAFightTurnsBackWhenStruckUnlessTheOrderIsForced)
{
    for (const int32_t mode : {0, 1}) {
        SCOPED_TRACE(mode == 0 ? "a plain click" : "a forced click");
        for (AnimateObject* u : units) u->TakeDamage(kMaxDamage, nullptr, 0, 0);
        units.clear();
        AnimateObject* hunter = Unit(HexPos(40, 40, 0), 1, kClub);
        AnimateObject* foe = Unit(HexPos(40, 42, 0), 2, kClub);
        ASSERT_TRUE(hunter && foe);
        foe->Strength = 20;
        ASSERT_EQ(hunter->OrderActOn(foe, 0, true), OrderResultId::Done);
        ASSERT_EQ(foe->OrderActOn(hunter, 0, true), OrderResultId::Done);
        for (int t = 0; t < 30; ++t) Tick();
        ASSERT_EQ(hunter->GetAttackTarget(), foe) << "they fight";
        const HexPos goal(40, 20, 0);
        int waited = 0;
        while (hunter->OrderMoveTo(goal, mode, true) == OrderResultId::NotNow && waited < 20) {
            Tick();
            ++waited;
        }
        ASSERT_LT(waited, 20) << "the order is taken once the blow is swung";
        ASSERT_EQ(hunter->GetTaskCode(), TaskCodeId::Move);
        // What it does until it reaches the place (where a forced order
        // ends, and it may take on a foe that followed it).
        bool struck = false, turned = false;
        for (int t = 0; t < 150 && Alive(hunter) && hunter->DistanceToCell(goal.col, goal.row) > 1; ++t) {
            Tick();
            struck = struck || hunter->GetActionState() == ObjectState::Strike;
            turned = turned || (hunter->GetAttackTarget() == foe && hunter->GetTaskCode() != TaskCodeId::Move);
        }
        if (mode == 0) {
            EXPECT_TRUE(turned) << "a blow turns it back on the foe";
            EXPECT_TRUE(struck);
            EXPECT_GT(hunter->DistanceToCell(goal.col, goal.row), 10) << "it stays in the fight";
        } else {
            EXPECT_FALSE(turned);
            EXPECT_FALSE(struck) << "it strikes nobody on its way";
            EXPECT_LE(hunter->DistanceToCell(goal.col, goal.row), 1) << "it reaches the place";
        }
    }
}

// A guard keeps its post where it was last sent: one armed for distance sent
// past foes takes the one that strikes it as its target but walks on to its
// new post, and there it shoots at that foe (it does not stand idle with the
// foe in hand while the foe clubs it).
TEST_F(BattleTest, AnArcherGuardSentPastFoesWalksOnToItsPostBeforeItShoots)
{
    AnimateObject* guard = Unit(HexPos(40, 60, 0), 1, kBow, 14);
    std::vector<AnimateObject*> foes;
    for (int i = 0; i < 2; ++i) foes.push_back(Unit(HexPos(37 + 6 * i, 46, 0), 2, kClub));
    ASSERT_TRUE(guard && foes[0] && foes[1]);
    guard->Strength = 30;
    const HexPos post(40, 36, 0);
    ASSERT_EQ(guard->OrderMoveTo(post, 0, true), OrderResultId::Done);
    bool targeted = false, shotOnTheWay = false, arrived = false, shotThere = false;
    for (int t = 0; t < 300 && Alive(guard); ++t) {
        const uint8_t before = guard->GetAttackCooldown();
        Tick();
        const bool shot = guard->GetAttackCooldown() > before;
        arrived = arrived || guard->DistanceToCell(post.col, post.row) == 0;
        if (!arrived) {
            targeted = targeted || guard->GetAttackTarget() != nullptr;
            shotOnTheWay = shotOnTheWay || shot;
        } else {
            shotThere = shotThere || shot;
        }
    }
    EXPECT_GT(guard->GetDamage(), 0) << "the foes strike it on its way";
    EXPECT_TRUE(targeted) << "it takes a foe as its target";
    EXPECT_FALSE(shotOnTheWay);
    EXPECT_TRUE(arrived);
    EXPECT_TRUE(shotThere) << "at its post it shoots";
}

// An idle guard with a club holds a target beside it that is no foe (any
// more): one of its own tribe, one whose tribe its own has since allied by
// the alliance command (either side's guard), one that is lost, one turned
// to stone. It lets go of it and strikes nothing; a guard holding a foe
// strikes it.
TEST_F(BattleTest, AnIdleGuardLetsGoOfAHeldTargetThatIsNoFoe)
{
    struct Case {
        const char* what;
        int guardOwner;
        int targetOwner;
        int allies;  // the tribe that allies the other's, 0: none
        bool lost;
        bool struck;
        bool stone = false;
    };
    const Case cases[] = {
        {"one of its own tribe", 1, 1, 0, false, false},
        {"a foe whose tribe its own (the player's) has allied", 1, 2, 1, false, false},
        {"a foe whose tribe its own (the computer's) has allied", 2, 1, 2, false, false},
        {"a lost (dormant) one of a third tribe", 2, 3, 0, true, false},
        {"a foe", 1, 2, 0, false, true},
        {"a foe whose tribe has allied the guard's, one way only", 1, 2, 2, false, true},
        {"a foe turned to stone", 1, 2, 0, false, false, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (AnimateObject* u : units) u->TakeDamage(kMaxDamage, nullptr, 0, 0);
        units.clear();
        for (int tribe = 1; tribe <= 2; ++tribe)
            for (int other = 0; other < kTribeSlots; ++other) gs->GetTribe(tribe)->allied[other] = 0;
        const HexPos stand(20 + 8 * n++, 40, 0);
        AnimateObject* guard = Unit(stand, c.guardOwner, kClub, 14);
        // Unarmed, so that it strikes nobody itself.
        AnimateObject* target = Unit(HexPos(stand.col, stand.row + 1, 0), c.targetOwner, 0, 0);
        ASSERT_TRUE(guard && target);
        guard->SetPostPosition(stand.col, stand.row, stand.level);
        if (c.lost) {
            // As a scenario leaves it: owned by the wild until a person
            // sees its hex, then its tribe's again.
            target->SetOwner(0);
            target->SetLost(true);
            HexCell* cell = map.GetCell(target->HexPosition.col, target->HexPosition.row);
            ASSERT_NE(cell, nullptr);
            cell->SetExploredMask(cell->ExploredMask() & ~1u);
        }
        if (c.stone) target->SetPetrified(true);
        guard->SetAttackTarget(target);
        ASSERT_EQ(guard->GetActivity(), ActivityId::None);
        if (c.allies != 0) Ally(c.allies, c.allies == 1 ? 2 : 1);
        int32_t heldFor = 0;
        for (int t = 0; t < 90; ++t) {
            Tick();
            if (guard->GetAttackTarget() == target) ++heldFor;
        }
        if (c.lost) {
            ASSERT_TRUE(target->IsLost(false)) << "it woke";
        }
        if (c.struck) {
            EXPECT_GT(target->GetDamage(), 0) << "it strikes the foe it holds";
        } else {
            EXPECT_EQ(target->GetDamage(), 0) << "it strikes what it holds";
            EXPECT_EQ(guard->GetAttackTarget(), nullptr) << "it keeps holding it";
            EXPECT_NE(guard->GetActivity(), ActivityId::Attack);
        }
    }
}

// Two fighters at blows when their tribes ally: nothing in the attack stops
// for a side changing, and the target choice only stops counting a friend as
// a target to beat, so the fight goes on until one of them is ordered off
// (or a foe worth more comes near).
TEST_F(BattleTest, AFightUnderWayGoesOnWhenTheTribesAlly)
{
    AnimateObject* a = Unit(HexPos(40, 40, 0), 1, kClub);
    AnimateObject* b = Unit(HexPos(40, 42, 0), 2, kClub);
    ASSERT_TRUE(a && b);
    a->Strength = 30;
    b->Strength = 30;
    ASSERT_EQ(a->OrderActOn(b, 0, true), OrderResultId::Done);
    ASSERT_EQ(b->OrderActOn(a, 0, true), OrderResultId::Done);
    for (int t = 0; t < 40; ++t) Tick();
    ASSERT_GT(a->GetDamage() + b->GetDamage(), 0) << "they fight";
    Ally(1, 2);
    Ally(2, 1);
    ASSERT_TRUE(a->IsFriendly(b) && b->IsFriendly(a));
    const int32_t before = a->GetDamage() + b->GetDamage();
    for (int t = 0; t < 60 && Alive(a) && Alive(b); ++t) Tick();
    EXPECT_GT(a->GetDamage() + b->GetDamage(), before) << "blows still land";
    EXPECT_TRUE(a->GetAttackTarget() == b || !Alive(b)) << "one lets go of its new ally";
    EXPECT_TRUE(b->GetAttackTarget() == a || !Alive(a)) << "the other lets go of its new ally";
}

// A guard sent at a foe far beyond its reach, with a club-armed foe standing
// by the way. At a plain click it walks toward the far foe until the club
// strikes it; it then turns on its attacker, the attack order is forgotten,
// and a guard with no order keeps to its post: one armed for distance walks
// back there at once, one with a club when it has beaten the attacker. At a
// forced (Ctrl) click it walks on whatever strikes it and strikes the foe it
// was sent at.
TEST_F(BattleTest, AGuardSentAtAFarFoeTurnsBackWhenStruckUnlessTheOrderIsForced)
{
    for (int n = 0; n < 4; ++n) {
        const uint8_t weapon = n < 2 ? kBow : kClub;
        const int32_t mode = n % 2;
        SCOPED_TRACE(std::string(weapon == kBow ? "a bow, " : "a club, ") +
                     (mode == 0 ? "a plain click" : "a forced click"));
        for (AnimateObject* u : units) u->TakeDamage(kMaxDamage, nullptr, 0, 0);
        units.clear();
        const int col = 16 + 16 * n;
        const HexPos post(col, 70, 0);
        AnimateObject* guard = Unit(post, 1, weapon, 14);
        // Unarmed and idle: it neither comes nor runs.
        AnimateObject* far = Unit(HexPos(col, 40, 0), 2, 0, 0);
        // By the way, it takes on whoever passes within its sight.
        AnimateObject* club = Unit(HexPos(col + 1, 60, 0), 2, kClub, 12);
        ASSERT_TRUE(guard && far && club);
        guard->Strength = 40;
        guard->SetPostPosition(post.col, post.row, post.level);
        ASSERT_GT(guard->DistanceTo(far), guard->GetAttackRange() + 10);
        ASSERT_EQ(guard->OrderActOn(far, mode, true), OrderResultId::Done);
        bool struck = false, hitFar = false;
        int nearest = guard->DistanceTo(far);
        for (int t = 0; t < 400 && Alive(guard); ++t) {
            const uint8_t before = guard->GetAttackCooldown();
            Tick();
            struck = struck || guard->GetDamage() > 0;
            nearest = std::min(nearest, guard->DistanceTo(far));
            hitFar = hitFar || (guard->GetAttackCooldown() > before && guard->GetAttackTarget() == far);
        }
        ASSERT_TRUE(Alive(guard));
        EXPECT_TRUE(struck) << "the club meets it on its way";
        if (mode == 0) {
            EXPECT_NE(guard->GetTaskCode(), TaskCodeId::Attack) << "the order holds";
            EXPECT_NE(guard->GetAttackTarget(), far);
            EXPECT_FALSE(hitFar);
            EXPECT_GT(nearest, guard->GetAttackRange()) << "it came within range of the far foe";
            EXPECT_LE(guard->DistanceToCell(post.col, post.row), 1) << "it is not back at its post";
        } else {
            EXPECT_TRUE(guard->GetAttackTarget() == far || !Alive(far)) << "it turned from the foe it was sent at";
            EXPECT_LE(nearest, guard->GetAttackRange()) << "it never came within range of the foe it was sent at";
            EXPECT_TRUE(hitFar);
        }
    }
}

TEST_F(BattleTest, TwoRunsFromTheSameStartEndAlike)
{
    std::vector<HexCell> ground;
    for (int row = 0; row < map.height; ++row)
        for (int col = 0; col < map.width; ++col) ground.push_back(Cell(col, row));
    auto run = [&] {
        for (int row = 0; row < map.height; ++row)
            for (int col = 0; col < map.width; ++col) Cell(col, row) = ground[size_t(row * map.width + col)];
        gs.reset();
        SetGamestate(nullptr);
        gs = std::make_unique<Gamestate>();
        SetGamestate(gs.get());
        gs->Create();
        ResetObjectIds();
        units.clear();
        Arm();
        std::vector<AnimateObject*> red, blue;
        for (int i = 0; i < 3; ++i) {
            red.push_back(Unit(HexPos(30 + 3 * i, 30, 0), 1, i == 2 ? kBow : kClub));
            blue.push_back(Unit(HexPos(30 + 3 * i, 37, 0), 2, kClub));
        }
        Unit(HexPos(45, 33, 0), 2, kWood, 0);
        for (size_t i = 0; i < 3; ++i) red[i]->OrderActOn(blue[i], 0, true);
        SyncTraceEnabled = true;
        // The trace: where every unit stands and how hurt it is, each tick.
        std::vector<int32_t> trace;
        for (int t = 0; t < 250; ++t) {
            Tick();
            for (AnimateObject* u : units) {
                trace.push_back(u->WorldPosition.x);
                trace.push_back(u->WorldPosition.y);
                trace.push_back(u->GetDamage());
                trace.push_back(u->GetActivity());
            }
        }
        SyncTraceEnabled = false;
        for (int p = 1; p <= 2; ++p)
            for (int k = 0; k < 4; ++k) trace.push_back(gs->GetPlayerRecord(p)->GetTotal(k));
        for (int i = 0; i < 4; ++i) trace.push_back(GameRandom(0, 1000));
        return trace;
    };
    const std::vector<int32_t> first = run();
    const std::vector<int32_t> second = run();
    EXPECT_EQ(first, second);
    int32_t losses = 0;
    for (size_t k = first.size() - 12; k < first.size() - 4; k += 4) losses += first[k];
    EXPECT_GT(losses, 0) << "the battle is fought to a death";
}

}  // namespace

