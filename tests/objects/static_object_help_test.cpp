// Which targets a computer player's fighter leaves alone, where a ranged
// fighter steps back to, and which friends answer a call for help.
#include <gtest/gtest.h>

#include <vector>

#include "core/game_random.h"
#include "object_world_fixture.h"
#include "objects/activity_id.h"
#include "objects/item_kind.h"
#include "objects/job_id.h"
#include "map/hex_geometry.h"
#include "world/victory.h"

using namespace objworld;
using testtypes::kMan;

namespace {

// The constants are byte-sized so the same value can index a type's ItemKinds and be stored in a
// unit's CarriedItem.
constexpr uint8_t kClub = ToUnderlying(ItemKind::Club);
constexpr uint8_t kBow = ToUnderlying(ItemKind::Bow);

class HelpTest : public ObjectWorldTest {
protected:
    void SetUp() override
    {
        ObjectWorldTest::SetUp();
        ObjectType& man = types->Table().Type(kMan);
        // With this maximum a club carrier ends up with an attack rating of 10, the number the
        // quota test asserts and computes with. Changing it changes how many friends that test
        // must see answering.
        man.ItemKinds[kClub].MaxDamage = 10;
        man.ItemKinds[kClub].StructureRule = 1;
        man.ItemKinds[kBow].MaxDamage = 6;
        man.ItemKinds[kBow].Ranged = true;
        // The table is freed and rebuilt for each test, so the draws one test makes do not carry
        // over into the next.
        FreeGameRandomTable();
        BuildGameRandomTable();
        // Everyone has explored the whole map; player 1 is the human.
        for (int col = 0; col < map.width; ++col)
            for (int row = 0; row < map.height; ++row) Cell(col, row).SetExploredMask(0xff);
        gs->localPlayer = 1;
        // Only player 1 is marked human here. The tests use owners 2 and 3 as computer players,
        // and the radius test asserts this for player 2 before relying on it.
        gs->humanPlayer[1] = 1;
    }
    void TearDown() override
    {
        // The victory rule is reached through a free function and outlives the fixture, so the
        // quest bit set by the avoidance test has to be cleared here or it would leak into later
        // tests.
        GetVictoryRule().flags = 0;
        ObjectWorldTest::TearDown();
    }
    // A unit with smarts 2: a bow reaches 5 hexes.
    AnimateObject* Unit(HexPos at, int owner, uint8_t item)
    {
        auto* u = Make<AnimateObject>(kMan, owner, at);
        // EXPECT is used because the ASSERT macros need a function returning void. A failed
        // creation is therefore recorded and passed on as null, and the caller has to check it
        // where that matters.
        EXPECT_NE(u, nullptr);
        if (!u) return nullptr;
        u->Smarts = 2;
        u->CarriedItem = item;
        // The ratings must be refreshed after Smarts and CarriedItem are written, or they would
        // still describe the unit without its weapon.
        u->UpdateCombatRatings();
        return u;
    }
    // A friend counts as having answered only if it holds the attacker in SecondLink and both
    // status flags are set. Nothing here clears these marks, so a unit that answered once keeps
    // reading as answered. A second call in the same test therefore needs fresh units or a cleared
    // link.
    bool Answered(StaticObject* o, BaseObject* attacker)
    {
        return o->SecondLink == attacker && o->HasStatusFlag(kStNeedsNewTask) && o->HasStatusFlag(kStTaskFlag28);
    }
};

TEST_F(HelpTest, AComputerPlayersFighterAvoidsWhatItCannotFightOnEvenTerms)
{
    AnimateObject* archer = Unit(HexPos(20, 20, 0), 2, kBow);
    // The positions below depend on this reach of 5: the near foe stands 3 hexes away and is in
    // reach, while the far ones stand at least 10 away and are not.
    ASSERT_EQ(archer->GetAttackRange(), 5);
    AnimateObject* human = Unit(HexPos(20, 24, 0), 1, kBow);
    StaticObject* hut = Make<StaticObject>(kBuilding, 1, HexPos(30, 20, 0));
    ASSERT_NE(hut, nullptr);
    AnimateObject* near = Unit(HexPos(20, 23, 0), 1, kClub);
    AnimateObject* farMelee = Unit(HexPos(20, 30, 0), 1, kClub);
    AnimateObject* farArcher = Unit(HexPos(20, 32, 0), 1, kBow);
    AnimateObject* archerAtSea = Unit(HexPos(24, 32, 0), 1, kBow);
    // Only this hex is flooded. Its archer and the one on dry land carry the same weapon and are
    // both out of reach, so the water alone accounts for their different results.
    Flood(24, 32);
    struct Case {
        const char* what;
        StaticObject* who;
        BaseObject* target;
        bool quest;
        bool avoid;
    };
    const std::vector<Case> cases = {
        {"a human's unit decides for itself", human, nullptr, false, false},
        {"nothing to fight", archer, nullptr, false, true},
        {"a building in a quest", archer, hut, true, true},
        {"a building otherwise", archer, hut, false, false},
        {"a foe in reach", archer, near, false, false},
        {"a foe that reaches less", archer, farMelee, false, false},
        {"a foe as far-reaching on dry land", archer, farArcher, false, false},
        {"a foe as far-reaching in the water", archer, archerAtSea, false, true},
    };
    for (const Case& c : cases) {
        // The flags are written on every pass, zero included, so the quest case does not affect
        // the building case that follows it.
        GetVictoryRule().flags = c.quest ? 1u : 0u;
        EXPECT_EQ(c.who->ShouldAvoidTarget(c.target), c.avoid) << c.what;
    }
}

TEST_F(HelpTest, AFasterArcherStepsBackFromAMeleeFoeThatCanJustReachIt)
{
    // The foe stands two rows below the archer at row 20, so the opposite hex is at row 19. Speed
    // 5 against 3 and bow against club are the conditions that allow the retreat, and the table
    // below breaks them one at a time.
    AnimateObject* archer = Unit(HexPos(30, 20, 0), 1, kBow);
    AnimateObject* foe = Unit(HexPos(30, 22, 0), 2, kClub);
    archer->Speed = 5;
    foe->Speed = 3;
    const HexPos back = archer->GetRetreatPosition(foe);
    EXPECT_EQ(back.col, 30);
    EXPECT_EQ(back.row, 19) << "straight away from the foe below";
    // The level returned must be the height of the ground stepped onto, not the archer's current
    // level.
    EXPECT_EQ(back.level, Cell(30, 19).Height());

    EXPECT_EQ(archer->GetRetreatPosition(nullptr), NoPosition());
    struct Case {
        const char* what;
        uint8_t archerSpeed;
        uint8_t foeItem;
        HexPos foeAt;
    };
    const std::vector<Case> cases = {
        {"no faster than the foe", 3, kClub, HexPos(30, 22, 0)},
        {"a foe that cannot hurt it", 5, 0, HexPos(30, 22, 0)},
        {"a foe that reaches as far", 5, kBow, HexPos(30, 22, 0)},
        {"a foe still far off", 5, kClub, HexPos(30, 24, 0)},
    };
    for (const Case& c : cases) {
        // Speed, weapon and hex are all rewritten on each pass because both units are reused. A
        // value left over from the previous case would break a second condition and hide which one
        // caused the refusal.
        archer->Speed = c.archerSpeed;
        foe->CarriedItem = c.foeItem;
        foe->SetHexPosition(c.foeAt.col, c.foeAt.row, c.foeAt.level);
        EXPECT_EQ(archer->GetRetreatPosition(foe), NoPosition()) << c.what;
    }

    // No way back: the hex behind is taken.
    ASSERT_NE(Unit(HexPos(30, 19, 0), 1, 0), nullptr);
    EXPECT_EQ(archer->GetRetreatPosition(foe), NoPosition());

    // Fighting, an archer heads for that hex instead of its foe.
    AnimateObject* fighter = Unit(HexPos(50, 20, 0), 1, kBow);
    AnimateObject* other = Unit(HexPos(50, 22, 0), 2, kClub);
    fighter->Speed = 5;
    other->Speed = 3;
    fighter->Activity = ToUnderlying(ActivityId::Attack);
    fighter->AttackTarget = other;
    // The destination starts as the fighter's own hex, so the new value can only come from
    // DecideMovement. The pair repeats the first geometry in column 50, far from the units already
    // placed.
    fighter->Destination = fighter->HexPosition;
    fighter->DecideMovement(0);
    EXPECT_EQ(fighter->Destination, HexPos(50, 19, Cell(50, 19).Height()));
}

TEST_F(HelpTest, NearbyArmedFriendsAnswerACallForHelp)
{
    AnimateObject* victim = Unit(HexPos(40, 40, 0), 1, kClub);
    AnimateObject* attacker = Unit(HexPos(40, 44, 0), 2, kClub);
    AnimateObject* friendNear = Unit(HexPos(42, 40, 0), 1, kClub);
    AnimateObject* friendFar = Unit(HexPos(40, 60, 0), 1, kClub);
    AnimateObject* unarmed = Unit(HexPos(38, 40, 0), 1, 0);
    AnimateObject* ordered = Unit(HexPos(44, 40, 0), 1, kClub);
    // This friend is armed and only 4 columns from the victim, so the player's order is the one
    // thing that keeps it from answering.
    ordered->SetPlayerOrdered(true);
    AnimateObject* stranger = Unit(HexPos(36, 40, 0), 3, kClub);
    victim->CallForHelp(attacker);
    // The call also records the victim's id in its tribe. The hit tests read the same record to
    // tell whether help was called at all.
    EXPECT_EQ(gs->GetTribe(1)->GetLastAttackedId(), victim->Id);
    EXPECT_TRUE(Answered(victim, attacker)) << "the victim itself fights back";
    EXPECT_TRUE(Answered(friendNear, attacker));
    EXPECT_FALSE(Answered(friendFar, attacker)) << "beyond 10 hexes";
    EXPECT_FALSE(Answered(unarmed, attacker)) << "it could do no harm";
    EXPECT_FALSE(Answered(ordered, attacker)) << "it keeps to its player's order";
    EXPECT_FALSE(Answered(stranger, attacker)) << "another tribe";

    // Without an attacker the victim's own target is the foe.
    AnimateObject* other = Unit(HexPos(46, 40, 0), 1, kClub);
    // The new friend is created after the first call, so its marks can only come from the second
    // one, where the null argument makes the victim's AttackTarget the foe.
    victim->AttackTarget = attacker;
    victim->CallForHelp(nullptr);
    EXPECT_TRUE(Answered(other, attacker));
}

TEST_F(HelpTest, FriendsBusyWithABetterFoeAndThoseBeyondTheQuotaStay)
{
    AnimateObject* victim = Unit(HexPos(40, 40, 0), 1, 0);
    AnimateObject* attacker = Unit(HexPos(40, 48, 0), 2, kClub);
    ASSERT_EQ(int8_t(attacker->AttackRating), 10);
    // A friend fighting a foe within reach while the attacker is out of it.
    AnimateObject* busy = Unit(HexPos(46, 46, 0), 1, kClub);
    AnimateObject* foe = Unit(HexPos(46, 47, 0), 2, kClub);
    // The foe is one hex from this friend and within reach of its club, while the attacker is 6
    // columns away. Leaving the foe would mean giving up a fight it can already carry on.
    busy->AttackTarget = foe;
    victim->CallForHelp(attacker);
    EXPECT_FALSE(Answered(busy, attacker));

    // The quota: attack rating 10 / 4 + 7 = 9; the call stops after the
    // tenth taker.
    std::vector<AnimateObject*> friends;
    // Twelve friends are offered, all at most 6 columns and 3 rows from the victim and so within
    // 10 hexes. The quota, not distance or a lack of candidates, must be what ends the call.
    // Integer division gives 10 / 4 = 2, hence 2 + 7 = 9.
    for (int i = 0; i < 12; ++i) friends.push_back(Unit(HexPos(34 + i, 43, 0), 1, kClub));
    victim->CallForHelp(attacker);
    int answered = 0;
    for (AnimateObject* f : friends) answered += Answered(f, attacker) ? 1 : 0;
    EXPECT_EQ(answered, 10);
}

TEST_F(HelpTest, AnEnemysBlowCallsTheVictimsFriends)
{
    AnimateObject* victim = Unit(HexPos(40, 40, 0), 1, 0);
    AnimateObject* attacker = Unit(HexPos(40, 42, 0), 2, kClub);
    AnimateObject* buddy = Unit(HexPos(42, 40, 0), 1, kClub);
    victim->TakeDamage(3, attacker, 0, 0);
    EXPECT_TRUE(Answered(buddy, attacker));
    // A blow from one's own side calls nobody.
    AnimateObject* clumsy = Unit(HexPos(40, 36, 0), 1, kClub);
    // Only the link is cleared and checked. The status flags from the first blow are still set, so
    // a new answer would show up as a non-null SecondLink.
    buddy->SecondLink = nullptr;
    victim->TakeDamage(3, clumsy, 0, 0);
    EXPECT_EQ(buddy->SecondLink, nullptr);
}

}  // namespace

// How far friends come: a human player's by their job (10 hexes, 20 for
// hunters, guards and sentries, 5 for breeders), a computer player's ten
// further (research two nearer, breeders never). A friend exactly at its
// radius comes; one hex past it stays.
TEST_F(HelpTest, FriendsComeFromExactlyTheirHelpRadiusAndNotAHexFurther)
{
    ASSERT_FALSE(gs->humanPlayer[2]);
    struct Friend {
        int32_t job;
        int32_t distance;
        bool comes;
    };
    struct Call {
        int owner;
        int col;
        std::vector<Friend> friends;
    };
    const int32_t none = ToUnderlying(JobId::None), hunt = ToUnderlying(JobId::Hunt),
                  breed = ToUnderlying(JobId::Breed), research = ToUnderlying(JobId::Research);
    // Each pair of distances brackets one radius: the first must come and the next hex must not.
    // The computer's researcher, for example, comes from 10 - 2 = 8 hexes but not from 9. At most
    // three friends per call are expected to come, so the quota of the earlier test never
    // interferes. The victims stand 60 columns apart to keep the two groups separate.
    const Call calls[] = {
        {1, 30, {{none, 10, true}, {none, 11, false}, {hunt, 20, true}, {hunt, 21, false}, {breed, 5, true},
                 {breed, 6, false}}},
        {2, 90, {{none, 20, true}, {none, 21, false}, {hunt, 30, true}, {hunt, 31, false}, {research, 8, true},
                 {research, 9, false}, {breed, 3, false}}},
    };
    for (const Call& call : calls) {
        SCOPED_TRACE(call.owner == 1 ? "human" : "computer");
        AnimateObject* victim = Unit(HexPos(call.col, 40, 0), call.owner, kClub);
        AnimateObject* attacker = Unit(HexPos(call.col, 42, 0), 3, kClub);
        ASSERT_TRUE(victim && attacker);
        std::vector<AnimateObject*> friends;
        for (const Friend& f : call.friends) {
            // All friends stand in the victim's column so that the row offset equals the hex
            // distance. This line checks that assumption before a result depends on it.
            ASSERT_EQ(HexDistance(call.col, 40, call.col, 40 + f.distance), f.distance);
            AnimateObject* u = Unit(HexPos(call.col, 40 + f.distance, 0), call.owner, kClub);
            ASSERT_NE(u, nullptr);
            u->Job = f.job;
            friends.push_back(u);
        }
        victim->CallForHelp(attacker);
        for (size_t i = 0; i < friends.size(); ++i)
            EXPECT_EQ(Answered(friends[i], attacker), call.friends[i].comes)
                << "job " << call.friends[i].job << " at " << call.friends[i].distance;
    }
}
