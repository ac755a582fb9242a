// The damage of a hit, the combat ratings, hit points, the attack range and
// reach, and the attacker load of an attack target, on a small world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_random.h"
#include "core/text_table.h"
#include "object_world_fixture.h"
#include "objects/item_kind.h"
#include "objects/object_texts.h"
#include "objects/object_type_id.h"
#include "world/religion_id.h"
#include "world/technology_table.h"

using namespace objworld;
using testtypes::kHut;
using testtypes::kMan;

namespace {

// Checks the numbers of combat on a small world where the fixture writes the weapon records by
// hand, so that expected damage can be worked out from them. A test places units with Unit, gives
// them an item, armour or spirit, and compares what the object's own methods return. Damage comes
// either as a fixed bound, checked exactly, or as a roll, checked by its range. Unit types, tribe
// religion, technology levels and player records are shared through the fixture, so the order of
// changes within a test matters.
constexpr int kBeeSwarm = ToUnderlying(ObjectTypeId::BeeSwarm);
constexpr int kShark = ToUnderlying(ObjectTypeId::Shark);
constexpr int kCatapult = ToUnderlying(ObjectTypeId::Catapult);

class CombatTest : public ObjectWorldTest {
protected:
    // The base SetUp comes first because the type table used below belongs to it. Records are
    // edited in place, and later tests overwrite some of them again, so a new weapon value here
    // shifts the expected numbers throughout these tests.
    void SetUp() override
    {
        ObjectWorldTest::SetUp();
        ObjectType& man = types->Table().Type(kMan);
        // Takes plain ints and narrows them to the record's byte fields, so damage must stay
        // within 0 to 255. AddStrength is switched off for each weapon, which keeps the expected
        // hits at the figures given here.
        auto weapon = [&](int item, int lo, int hi, bool ranged, int structureRule, int armourRule) {
            ItemKindRecord& k = man.ItemKinds[item];
            k.MinDamage = uint8_t(lo);
            k.MaxDamage = uint8_t(hi);
            k.Ranged = ranged;
            k.StructureRule = uint8_t(structureRule);
            k.ArmourRule = uint8_t(armourRule);
            k.AddStrength = false;
        };
        weapon(8, 5, 10, false, 1, 0);   // club
        weapon(5, 3, 8, true, 0, 0);     // bow: no use against buildings
        weapon(9, 20, 40, false, 2, 0);  // axe & shield: fells a building at once
        weapon(4, 6, 6, true, 1, 0);     // boomerang
        weapon(12, 0, 0, false, 1, 0);   // the Fetish
        // The swarm's least and most are both 4, so any spread seen in its stings must come from
        // the swarm's own multiplier and not from the weapon roll.
        types->Table().Type(kBeeSwarm).Category = 7;
        types->Table().Type(kBeeSwarm).ItemKinds[0].MaxDamage = 4;
        types->Table().Type(kBeeSwarm).ItemKinds[0].MinDamage = 4;
        types->Table().Type(kShark).Category = 5;
        types->Table().Type(kCatapult).Category = 9;
        types->Table().Type(kCatapult).TypeName[0] = 'C';
        types->Table().Type(kCatapult).ItemKinds[0].Ranged = true;
        // Rebuilding the random table starts the draws of each test from a fresh table, whatever
        // an earlier test has used up.
        FreeGameRandomTable();
        BuildGameRandomTable();
    }
    // Uses EXPECT because gtest's ASSERT macros work only in functions returning void. A failed
    // creation is therefore reported but still returned as null, and a caller that wants to stop
    // there must assert on the pointer itself.
    AnimateObject* Unit(int type, HexPos at, int owner = 1)
    {
        auto* u = Make<AnimateObject>(type, owner, at);
        EXPECT_NE(u, nullptr);
        return u;
    }
};

// One table drives ComputeDamage through weapon, target, mode and armour. The club's most of 10
// less armour 3 gives 7, and less armour 8 gives 2.
TEST_F(CombatTest, DamageFollowsTheDamageWordModeArmourAndTarget)
{
    AnimateObject* attacker = Unit(kMan, HexPos(20, 20, 0));
    AnimateObject* victim = Unit(kMan, HexPos(30, 20, 0), 2);
    StaticObject* hut = Make<StaticObject>(kHut, 2, HexPos(40, 40, 0));
    ASSERT_NE(hut, nullptr);
    struct Case {
        const char* what;
        uint8_t item;
        BaseObject* target;
        // Mode 1 asks for the most, 2 for the least and 0 for a roll. Mode 3 also gives the most,
        // and is the one that brings out the shrine stone's 300.
        int mode;
        uint8_t armour;
        int expected;
    };
    // The armour rows walk over the edges of the club's 10: armour 9 leaves 1, armour 10 to 14
    // would leave nothing but is held at 1, and armour 15 lets nothing through. The axe row has
    // armour 5 on the hut to show that felling outright ignores it, and the boomerang keeps its
    // full 6 against armour 4.
    const std::vector<Case> cases = {
        {"the most, no target", 8, nullptr, 1, 0, 10},
        {"the least", 8, nullptr, 2, 0, 5},
        {"armour is taken off", 8, victim, 1, 3, 7},
        {"armour two below the hit", 8, victim, 1, 8, 2},
        {"armour one below the hit", 8, victim, 1, 9, 1},
        {"armour equal to the hit leaves 1", 8, victim, 1, 10, 1},
        {"armour one above the hit leaves 1", 8, victim, 1, 11, 1},
        {"armour 14 leaves 1 of a small hit", 8, victim, 1, 14, 1},
        {"armour 15 or more takes it all", 8, victim, 1, 15, 0},
        {"a bow does nothing to a building", 5, hut, 1, 0, 0},
        {"an axe fells a building outright", 9, hut, 1, 5, kMaxDamage},
        {"a boomerang gives the armour back", 4, victim, 1, 4, 6},
        {"the shrine stone, least", 23, nullptr, 2, 0, 150},
        {"the shrine stone, its own most", 23, nullptr, 3, 0, 300},
        {"the shrine stone in a hit", 23, victim, 0, 0, 5},
        {"a material hurts nobody", 18, victim, 1, 0, 0},
        {"a water bucket on what does not burn", 13, victim, 1, 0, 0},
        {"poison on a unit", 15, victim, 1, 0, 1},
        {"poison on a building", 15, hut, 1, 0, 0},
        {"poison estimated without a target", 15, nullptr, 1, 0, 5},
    };
    for (const Case& c : cases) {
        attacker->CarriedItem = c.item;
        // Armour stays on the target from one case to the next, so it is written again each time.
        // The downcast holds only while the targets in the table are StaticObjects or derive from
        // one.
        if (c.target) static_cast<StaticObject*>(c.target)->Armour = c.armour;
        EXPECT_EQ(attacker->ComputeDamage(c.target, c.mode), c.expected) << c.what;
    }

    // A rolled hit lies between the least and the most.
    attacker->CarriedItem = ToUnderlying(ItemKind::Club);
    // With no armour the bounds of the roll are the club's own 5 and 10. Any armour left here
    // would lower both.
    victim->Armour = 0;
    for (int i = 0; i < 20; ++i) {
        const int32_t d = attacker->ComputeDamage(victim, 0);
        EXPECT_GE(d, 5);
        EXPECT_LE(d, 10);
    }
    // Nothing hits what is not an object of the game or hides inside.
    victim->SetConcealed(true);
    // The same call on a visible victim would give the club's most, 10, since its armour is 0. The
    // result of 0 therefore comes from the hiding alone.
    EXPECT_EQ(attacker->ComputeDamage(victim, 1), 0);
}

// The attacker's tribe has weapon level 3, so the club's most rises from 10 to 13 while its least
// stays at 5. Reading the victim's tribe would give 17 instead.
TEST_F(CombatTest, TheWeaponTechnologyOfTheAttackersTribeRaisesTheMostOnly)
{
    AnimateObject* attacker = Unit(kMan, HexPos(20, 20, 0));
    AnimateObject* victim = Unit(kMan, HexPos(30, 20, 0), 2);
    ASSERT_TRUE(attacker && victim);
    // Every technology at a level of its own; the weapons of tribe 1 at 3,
    // of tribe 2 at 7.
    for (int tech = 0; tech < kTechnologyCount; ++tech)
        for (int player = 0; player < kTechPlayerSlots; ++player)
            gs->technology->state[tech].level[player] = 20 + tech + player;
    // Row 10 holds the weapon level. The filling above gives the neighbouring entries large
    // values, so a wrong row shows at once: row 9 for player 1 holds 30 and would make the most
    // 40.
    gs->technology->state[10].level[1] = 3;
    gs->technology->state[10].level[2] = 7;
    attacker->CarriedItem = ToUnderlying(ItemKind::Club);  // club: 5 .. 10
    victim->Armour = 4;
    EXPECT_EQ(attacker->ComputeDamage(nullptr, 1), 13);
    EXPECT_EQ(attacker->ComputeDamage(nullptr, 2), 5) << "the least stays";
    EXPECT_EQ(attacker->ComputeDamage(victim, 1), 13 - 4);
    for (int i = 0; i < 40; ++i) {
        const int32_t d = attacker->ComputeDamage(nullptr, 0);
        EXPECT_GE(d, 5);
        EXPECT_LE(d, 13);
    }
    // The most of the empty hand is set to 0 while the tribe's level is still 3. A result of 3
    // would mean that the bonus was added without a weapon.
    attacker->CarriedItem = 0;  // bare hands: no weapon to improve
    types->Table().Type(kMan).ItemKinds[0].MaxDamage = 0;
    EXPECT_EQ(attacker->ComputeDamage(nullptr, 1), 0);
}

// The sum of weapon and technology is capped first and armour comes off afterwards. At level 40
// the sum is 290, capped to 255, and armour 4 leaves 251; taking armour off before the cap would
// leave 255.
TEST_F(CombatTest, TheWeaponsMostWithItsTechnologyStopsAt255)
{
    AnimateObject* attacker = Unit(kMan, HexPos(20, 20, 0));
    AnimateObject* victim = Unit(kMan, HexPos(30, 20, 0), 2);
    ASSERT_TRUE(attacker && victim);
    attacker->CarriedItem = ToUnderlying(ItemKind::Club);  // club
    types->Table().Type(kMan).ItemKinds[8].MinDamage = 240;
    types->Table().Type(kMan).ItemKinds[8].MaxDamage = 250;
    victim->Armour = 4;
    struct Case {
        uint8_t tech;
        int32_t most;
    };
    // A sum cut to a byte would give 0 and 1 past the cap, and a cap one off
    // would show at 254 or 255 exactly.
    const Case cases[] = {{4, 254}, {5, 255}, {6, 255}, {7, 255}, {40, 255}};
    for (const Case& c : cases) {
        gs->technology->state[10].level[1] = c.tech;
        // The level is a byte, which a stream would print as a character, so the message casts it
        // to int.
        EXPECT_EQ(attacker->ComputeDamage(nullptr, 1), c.most) << "technology " << int(c.tech);
        EXPECT_EQ(attacker->ComputeDamage(nullptr, 3), c.most) << "technology " << int(c.tech);
        EXPECT_EQ(attacker->ComputeDamage(victim, 1), c.most - 4) << "technology " << int(c.tech);
        EXPECT_EQ(attacker->ComputeDamage(nullptr, 2), 240) << "technology " << int(c.tech);
        for (int i = 0; i < 30; ++i) {
            const int32_t d = attacker->ComputeDamage(nullptr, 0);
            EXPECT_GE(d, 240);
            EXPECT_LE(d, c.most);
        }
    }
}

// The Fetish record has 0 for both damage bounds, so the hits seen here come from the religion's
// rule. With Earth the spirit of 30 is the hit and armour 5 brings it to 25; with Sky the same
// armour changes nothing. The religion is changed between calls on one shaman, so it must be read
// at each call.
TEST_F(CombatTest, TheFetishHitsByTheReligionOfItsTribe)
{
    AnimateObject* shaman = Unit(kMan, HexPos(20, 20, 0));
    AnimateObject* victim = Unit(kMan, HexPos(30, 20, 0), 2);
    StaticObject* hut = Make<StaticObject>(kHut, 2, HexPos(40, 40, 0));
    shaman->CarriedItem = ToUnderlying(ItemKind::Fetish);
    shaman->Spirit = 30;
    victim->Armour = 5;
    gs->GetTribe(1)->SetReligion(ToUnderlying(ReligionId::Earth));  // Earth: the spirit
    EXPECT_EQ(shaman->ComputeDamage(nullptr, 1), 30);
    EXPECT_EQ(shaman->ComputeDamage(victim, 1), 25);
    gs->GetTribe(1)->SetReligion(ToUnderlying(ReligionId::Sky));  // Sky: the armour does not help
    EXPECT_EQ(shaman->ComputeDamage(victim, 1), 30);
    gs->GetTribe(1)->SetReligion(ToUnderlying(ReligionId::Death));  // Death: a token hit on units only
    EXPECT_EQ(shaman->ComputeDamage(victim, 1), 1);
    EXPECT_EQ(shaman->ComputeDamage(hut, 1), 0);
}

TEST_F(CombatTest, ABeeSwarmsRolledStingIsUpToTenTimesItsDamage)
{
    AnimateObject* swarm = Unit(kBeeSwarm, HexPos(20, 20, 0), 0);
    AnimateObject* victim = Unit(kMan, HexPos(30, 20, 0), 2);
    victim->Armour = 0;
    bool above = false;
    for (int i = 0; i < 40; ++i) {
        const int32_t d = swarm->ComputeDamage(victim, 0);
        EXPECT_GE(d, 4);
        EXPECT_LE(d, 40);
        // Both bounds of the sting are 4, so a multiplier from 1 to 10 yields 4, 8 and so on up to
        // 40. The flag asks for at least one of 40 rolls above 4, or a multiplier stuck at 1 would
        // pass.
        EXPECT_EQ(d % 4, 0);
        above = above || d > 4;
    }
    EXPECT_TRUE(above);
}

TEST_F(CombatTest, RangeAndReach)
{
    AnimateObject* archer = Unit(kMan, HexPos(20, 20, 0));
    archer->CarriedItem = ToUnderlying(ItemKind::Bow);
    archer->Smarts = 6;
    // Compares the two ranges with each other instead of with a number, so the throw range formula
    // can change without touching this test.
    EXPECT_EQ(archer->GetAttackRange(), archer->GetThrowRange());
    archer->CarriedItem = ToUnderlying(ItemKind::Club);
    EXPECT_EQ(archer->GetAttackRange(), 1) << "melee";
    archer->CarriedItem = ToUnderlying(ItemKind::BambooWood);
    EXPECT_EQ(archer->GetAttackRange(), 0) << "a material is no weapon";
    // Owned by the wild, which sees everything.
    AnimateObject* catapult = Unit(kCatapult, HexPos(60, 60, 0), 0);
    EXPECT_EQ(catapult->GetAttackRange(), 20);

    // Targets are 2 and 10 hexes down the same column. Both lie inside the range of 20, so the
    // first is refused for being too close.
    AnimateObject* near = Unit(kMan, HexPos(60, 62, 0), 2);
    AnimateObject* far = Unit(kMan, HexPos(60, 70, 0), 2);
    EXPECT_FALSE(catapult->IsInAttackRange(near, 0)) << "a catapult cannot hit within 2";
    EXPECT_TRUE(catapult->IsInAttackRange(far, 0));
    EXPECT_FALSE(catapult->IsInAttackRange(nullptr, 0));

    AnimateObject* fighter = Unit(kMan, HexPos(40, 40, 0), 0);
    fighter->CarriedItem = ToUnderlying(ItemKind::Club);
    // Rows 41 and 43 lie 1 and 3 hexes from the fighter, on either side of the melee range of 1.
    AnimateObject* beside = Unit(kMan, HexPos(40, 41, 0), 2);
    AnimateObject* twoAway = Unit(kMan, HexPos(40, 43, 0), 2);
    EXPECT_TRUE(fighter->IsInAttackRange(beside, 0));
    EXPECT_FALSE(fighter->IsInAttackRange(twoAway, 0));
}

// The load sits on the target and moves with the attacker. Foe holds 2 + 1 = 3; when the melee
// unit turns to the other, foe drops to 1 and the other gains 2. Weapons are handed out before
// targets are set because the weapon decides the weight.
TEST_F(CombatTest, AnAttackTargetCarriesTheAttackersLoad)
{
    AnimateObject* foe = Unit(kMan, HexPos(30, 20, 0), 2);
    AnimateObject* other = Unit(kMan, HexPos(34, 20, 0), 2);
    AnimateObject* melee = Unit(kMan, HexPos(20, 20, 0));
    melee->CarriedItem = ToUnderlying(ItemKind::Club);
    AnimateObject* archer = Unit(kMan, HexPos(20, 24, 0));
    archer->CarriedItem = ToUnderlying(ItemKind::Bow);
    melee->SetAttackTarget(foe);
    archer->SetAttackTarget(foe);
    EXPECT_EQ(foe->AttackerLoad, 3) << "2 for a melee attacker, 1 for a ranged one";
    melee->SetAttackTarget(other);
    EXPECT_EQ(foe->AttackerLoad, 1);
    EXPECT_EQ(other->AttackerLoad, 2);
    melee->SetPlayerOrdered(true);
    melee->SetAttackTarget(nullptr);
    EXPECT_EQ(other->AttackerLoad, 0);
    EXPECT_FALSE(melee->IsPlayerOrdered()) << "no target, no player's order";

    // A lost object takes no new target.
    archer->SetLost(true);
    archer->SetAttackTarget(other);
    EXPECT_EQ(archer->AttackTarget, foe);
}

TEST_F(CombatTest, RatingsAndHitPoints)
{
    AnimateObject* fighter = Unit(kMan, HexPos(20, 20, 0));
    fighter->CarriedItem = ToUnderlying(ItemKind::Bow);  // ranged: 8 + 2
    fighter->Strength = 10;
    fighter->Armour = 3;
    fighter->Damage = 50;
    EXPECT_EQ(fighter->GetHitPoints(), 50);
    EXPECT_EQ(fighter->GetMaxHitPoints(), 100);
    // The ratio is in parts of 1024: 50 of 100 hit points is 50 * 1024 / 100 = 512.
    EXPECT_EQ(fighter->GetHealthRatio(), 512);
    fighter->UpdateCombatRatings();
    EXPECT_EQ(int8_t(fighter->AttackRating), 10 + 3);
    // Works out as 20 - 5 = 15. The casts read the ratings as signed bytes, which the -100 below
    // needs: as an unsigned byte it would read 156.
    EXPECT_EQ(int8_t(fighter->TargetValue), 2 * 10 - (10 * 512 >> 10));

    AnimateObject* wild = Unit(kMan, HexPos(30, 20, 0), -1);
    wild->UpdateCombatRatings();
    EXPECT_EQ(int8_t(wild->AttackRating), 0);
    EXPECT_EQ(int8_t(wild->TargetValue), -100);
}

// Level 0 means unhurt, 1 below half and 2 from exactly half upward. Strength 10 and Spirit 3 are
// set so that the bonus lifts the total from 100 to 130; other values would move the turning point
// away from 65. Both level methods must agree on each row.
TEST_F(CombatTest, TheWoundLevelTurnsAtHalfTheHitPointsWithTheStrengthBonus)
{
    AnimateObject* fighter = Unit(kMan, HexPos(20, 20, 0));
    fighter->Strength = 10;
    fighter->Spirit = 3;
    struct Case {
        bool bonus;
        int32_t damage;
        uint8_t level;
    };
    // Half of 100 hit points is 50; with the bonus, half of 130 is 65.
    const Case cases[] = {
        {false, 0, 0}, {false, 1, 1}, {false, 49, 1}, {false, 50, 2}, {false, 51, 2}, {false, 100, 2},
        {true, 0, 0},  {true, 1, 1},  {true, 64, 1},  {true, 65, 2},  {true, 66, 2},
    };
    for (const Case& c : cases) {
        fighter->SetStrengthBonus(c.bonus);
        fighter->Damage = c.damage;
        EXPECT_EQ(fighter->GetWoundLevel(), c.level) << "damage " << c.damage << (c.bonus ? " with bonus" : "");
        EXPECT_EQ(fighter->GetHurtLevel(), c.level) << "damage " << c.damage << (c.bonus ? " with bonus" : "");
    }
}

// ReportDestroyed takes the owner who lost the object, then the destroyer. Totals 0 and 1 count
// units and buildings lost, 2 and 3 units and buildings destroyed.
TEST_F(CombatTest, ADeathIsCountedForBothSidesAndTheLocalPlayerHearsOfIt)
{
    gs->localPlayer = 1;
    std::vector<std::string> lines;
    // The hook writes into a local vector by reference, so it may be called only while this test
    // body runs.
    links.ui.addMapMessage = [&](const std::string& text, int32_t, int32_t) { lines.push_back(text); };
    links.shell.getText = [](int32_t id) {
        return id == 574 ? std::string("%s fell %s") : id == 575 ? std::string("%s burnt") : std::string();
    };
    AnimateObject* mine = Unit(kMan, HexPos(20, 20, 0), 1);
    mine->ReportDestroyed(1, 2);
    EXPECT_EQ(gs->GetPlayerRecord(1)->GetTotal(0), 1) << "a unit lost";
    EXPECT_EQ(gs->GetPlayerRecord(2)->GetTotal(2), 1) << "a unit destroyed";
    // Asserted and not merely expected, because the next line reads the first element.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], std::string(GetObjectTypeText(kMan)) + " fell %s") << "only the first placeholder is filled";

    // Killing one's own counts the loss, not a kill; another player's loss
    // is counted alike but told to nobody here.
    mine->ReportDestroyed(1, 1);
    EXPECT_EQ(gs->GetPlayerRecord(1)->GetTotal(0), 2);
    EXPECT_EQ(gs->GetPlayerRecord(1)->GetTotal(2), 0);
    AnimateObject* theirs = Unit(kMan, HexPos(30, 20, 0), 2);
    theirs->ReportDestroyed(2, 1);
    EXPECT_EQ(gs->GetPlayerRecord(2)->GetTotal(0), 1);
    EXPECT_EQ(gs->GetPlayerRecord(1)->GetTotal(2), 1);
    // The second line came from the unit killed by its own side; the loss of player 2 added none.
    EXPECT_EQ(lines.size(), 2u);

    StaticObject* hut = Make<StaticObject>(kHut, 1, HexPos(40, 40, 0));
    hut->ReportDestroyed(1, 2);
    EXPECT_EQ(gs->GetPlayerRecord(1)->GetTotal(1), 1);
    EXPECT_EQ(gs->GetPlayerRecord(2)->GetTotal(3), 1);
    EXPECT_EQ(lines.back(), std::string(GetObjectTypeText(kHut)) + " burnt");
}

}  // namespace
