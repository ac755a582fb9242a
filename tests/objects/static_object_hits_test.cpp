// What a hit does, step by step: the hit flags, fire and poison, the hit
// mark, the under-attack alert, a site's lost materials, the flinch, the
// death report and a shrine's collapse; and the blast around a hex, which
// picks its victims before it hurts any.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_random.h"
#include "core/text_table.h"
#include "objects/item_kind.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"
#include "object_world_fixture.h"
#include "platform/temp_dir.h"
#include "world/tribe.h"

using namespace objworld;
using testtypes::kHut;
using testtypes::kMan;
using testtypes::kWoman;

namespace {

constexpr int kFragment = 147;
constexpr int kJavelin = ToUnderlying(ObjectTypeId::Javelin);
constexpr int kExplodingRock = ToUnderlying(ObjectTypeId::ExplodingRock);

class HitTest : public ObjectWorldTest {
protected:
    void SetUp() override
    {
        ObjectWorldTest::SetUp();
        ObjectType& man = types->Table().Type(kMan);
        // Many tests do their sums with these 100 points: two blows of 60 kill, 99 leaves the unit
        // alive with one point, and 25 is exactly a quarter.
        man.BaseStrength = 10;                 // 100 hit points
        man.ItemKinds[8].MaxDamage = 10;       // a club
        man.ItemKinds[3].ArmourRule = 2;       // a torch sets fire
        man.ItemKinds[3].MaxDamage = 4;
        // Four frames make 3 the last index, which is the frame a flinching carrier is expected to
        // start from.
        man.Animations[12].Frames = 4;         // the flinch
        types->Table().Type(kFragment).Category = 24;
        for (int t : {kJavelin, kExplodingRock}) {
            ObjectType& p = types->Table().Type(t);
            p.TypeName[0] = 'P';
            p.Category = 24;
            p.FootprintRadius = 0;
            p.HeightStoreys = 0;
        }
        FreeGameRandomTable();
        BuildGameRandomTable();
        gs->localPlayer = 1;
        gs->humanPlayer[1] = 1;
    }
    AnimateObject* Unit(HexPos at, int owner)
    {
        auto* u = Make<AnimateObject>(kMan, owner, at);
        EXPECT_NE(u, nullptr);
        return u;
    }
    // Puts an object in view for the tests that listen for sounds: its rectangle lies wholly
    // inside an 800 by 600 view, and the fog value of its own cell is set. It must be called after
    // the object has its position and before the blow.
    void OnScreen(BaseObject* o)
    {
        links.display.view.width = 800;
        links.display.view.height = 600;
        Cell(o->HexPosition.col, o->HexPosition.row).SetLocalFog(1);
        o->ScreenRect[0] = 100, o->ScreenRect[1] = 100, o->ScreenRect[2] = 180, o->ScreenRect[3] = 164;
        o->LastDisplayTime = 0;
    }
};

// Three outcomes are told apart. An ordinary hit sets the flags and adds its damage (10 + 7 = 17),
// a unit that is deleted or in action state 15 ignores the blow completely, and one already at
// kMaxDamage gets the flags but records neither damage nor attacker.
TEST_F(HitTest, AHitSetsItsFlagsUnlessTheObjectIsGoneOrAlreadyDestroyed)
{
    AnimateObject* foe = Unit(HexPos(30, 30, 0), 2);
    struct Case {
        const char* what;
        uint8_t actionState;
        bool deleted;
        int32_t damageBefore;
        bool flagged;
        int32_t damageAfter;
        int32_t lastHit;
    };
    const std::vector<Case> cases = {
        {"an ordinary hit", 0, false, 10, true, 17, 7},
        {"action state 15 takes nothing", 15, false, 10, false, 10, -1},
        {"a deleted object takes nothing", 0, true, 10, false, 10, -1},
        {"a destroyed object is only marked", 0, false, kMaxDamage, true, kMaxDamage, -1},
    };
    int col = 20;
    for (const Case& c : cases) {
        AnimateObject* u = Unit(HexPos(col += 4, 20, 0), 1);
        u->SetPlayerOrdered(true);  // keeps the flinch out of this table
        u->Damage = c.damageBefore;
        u->ActionState = c.actionState;
        u->SetObjectFlag(kObjDeleted, c.deleted);
        // Both fields start from values the blow must visibly change: the countdown drops from 9
        // to 0 whenever the flags are set, and -1 is replaced by the amount only when the hit
        // counts.
        u->IdleCountdown = 9;
        u->AuxCounter = -1;
        u->TakeDamage(7, foe, 0, 0);
        EXPECT_EQ(u->Damage, c.damageAfter) << c.what;
        EXPECT_EQ(u->HasStatusFlag(kStFlag6), c.flagged) << c.what;
        EXPECT_EQ(u->HasObjectFlag(kObjReconsider), c.flagged) << c.what;
        EXPECT_EQ(u->IdleCountdown, c.flagged ? 0 : 9) << c.what;
        EXPECT_EQ(u->AuxCounter, c.lastHit) << c.what << ": the latest hit";
        // The expected owner follows lastHit rather than flagged, because a destroyed object is
        // flagged without its attacker being remembered.
        EXPECT_EQ(u->GetLastAttackerOwner(), c.lastHit > 0 ? 2 : -1) << c.what;
        u->SetObjectFlag(kObjDeleted, false);
        u->ActionState = 0;
    }
}

// Fire needs a blow that does damage plus either a burn argument or a weapon that sets fire by
// itself. Poison takes the dose it is given but works only on units, so the building row passes
// the same dose of 6 and expects 0.
TEST_F(HitTest, FireAndPoisonFollowTheBlowAndWhatIsHit)
{
    AnimateObject* foe = Unit(HexPos(30, 30, 0), 2);
    StaticProbe* hut = Make<StaticProbe>(kBuilding, 1, HexPos(50, 50, 0));
    ASSERT_NE(hut, nullptr);
    // Both types get the same flammability, so a difference between the unit and building rows
    // cannot come from the type.
    types->Table().Type(kMan).TypeFlags.Flammability = 3;
    types->Table().Type(kBuilding).TypeFlags.Flammability = 3;
    struct Case {
        const char* what;
        bool building;
        uint8_t weapon;
        int32_t amount;
        int32_t burn;
        int32_t dose;
        bool burning;
        uint8_t poison;
    };
    const std::vector<Case> cases = {
        {"a plain blow", false, 8, 5, 0, 0, false, 0},
        {"a burning blow", false, 8, 5, 1, 0, true, 0},
        {"a torch sets fire by itself", false, 3, 5, 0, 0, true, 0},
        {"a blow that does nothing sets no fire", false, 8, 0, 1, 0, false, 0},
        {"poison on a unit", false, 8, 5, 0, 6, false, 6},
        {"no poison for a building", true, 8, 5, 0, 6, false, 0},
        {"a building burns too", true, 8, 5, 1, 0, true, 0},
    };
    int col = 20;
    for (const Case& c : cases) {
        foe->CarriedItem = c.weapon;
        StaticObject* victim = hut;
        if (!c.building) victim = Unit(HexPos(col += 4, 20, 0), 1);
        // The building is shared by several rows, so fire and poison left by one row must be
        // cleared before the next.
        victim->Burning = 0;
        victim->PoisonLevel = 0;
        victim->TakeDamage(c.amount, foe, c.burn, c.dose);
        EXPECT_EQ(victim->Burning != 0, c.burning) << c.what;
        EXPECT_EQ(victim->PoisonLevel, c.poison) << c.what;
    }
}

TEST_F(HitTest, AHitMarkFacesTheAttackerAndNeverOverwritesABusyOne)
{
    AnimateObject* u = Unit(HexPos(30, 20, 0), 1);
    AnimateObject* below = Unit(HexPos(30, 21, 0), 2);
    u->SetPlayerOrdered(true);
    // The mark goes into the entry the cursor points at, and the cursor then moves on. Starting at
    // 4 shows that the cursor, not a search from entry 0, picks the place.
    u->OverlayCursor = 4;
    u->TakeDamage(3, below, 0, 0);
    EXPECT_EQ(u->OverlayAge[4], 0);
    EXPECT_EQ(u->OverlaySide[4], 3) << "the attacker stands below";
    EXPECT_LE(u->OverlayKind[4], 2);
    EXPECT_EQ(u->OverlayCursor, 5);

    // The next entry is still showing an older hit: this one goes unmarked.
    u->OverlayAge[5] = 12;
    u->TakeDamage(3, below, 0, 0);
    EXPECT_EQ(u->OverlayAge[5], 12);
    EXPECT_EQ(u->OverlayCursor, 5);

    // The ring wraps after the tenth entry; a hit without an attacker
    // still gets a side.
    u->OverlayAge[5] = -1;
    u->OverlayCursor = 9;
    u->TakeDamage(3, nullptr, 0, 0);
    EXPECT_EQ(u->OverlayAge[9], 0);
    // With no attacker there is no direction to check, so any of the six sides 0 to 5 is accepted.
    EXPECT_LE(u->OverlaySide[9], 5);
    EXPECT_EQ(u->OverlayCursor, 0);
}

TEST_F(HitTest, AShrineChipsIntoFragmentsInsteadOfAMarkAndCollapsesWhenDestroyed)
{
    links.shell.effectsLevel = [] { return 3; };
    StaticProbe* temple = Make<StaticProbe>(kTemple, 1, HexPos(60, 60, 0));
    ASSERT_NE(temple, nullptr);
    // The strength is high enough for the shrine to survive the two blows of 40, so the fragments
    // counted first come from chipping and not from the collapse.
    temple->Strength = 50;
    // Counts by walking the whole object list, so fragments of earlier blows are included. The
    // later checks therefore use sums or compare with a count taken before the blow.
    auto fragments = [&] {
        int n = 0;
        for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o))
            if (o->Type == kFragment) ++n;
        return n;
    };
    temple->TakeDamage(40, nullptr, 0, 0);
    EXPECT_EQ(temple->OverlayAge[0], -1) << "no mark on a shrine";
    // Integer division gives 44 / 5 = 8 at effects level 3. At level 2 the same blow gives 8 / 2 =
    // 4, which brings the running total to 12.
    EXPECT_EQ(fragments(), 8) << "(40 + 4) / 5 fragments";

    links.shell.effectsLevel = [] { return 2; };
    temple->TakeDamage(40, nullptr, 0, 0);
    EXPECT_EQ(fragments(), 8 + 4) << "half as many at effects level 2";

    const int before = fragments();
    temple->TakeDamage(kMaxDamage, nullptr, 0, 0);
    EXPECT_TRUE(temple->HasObjectFlag(kObjNoRemains));
    EXPECT_TRUE(temple->HasObjectFlag(kObjVanishing));
    // The two earlier blows left no mark and did not use up an entry, so the destroying blow's
    // mark lands in entry 0.
    EXPECT_EQ(temple->OverlayAge[0], 0) << "a destroying blow marks even a shrine";
    EXPECT_GT(fragments(), before) << "a ring of fragments";
}

TEST_F(HitTest, TheLocalPlayerIsAlertedOnceWhenAForeignerAttacks)
{
    std::vector<std::string> lines;
    std::vector<int32_t> voices;
    links.ui.addMapMessage = [&](const std::string& text, int32_t, int32_t) { lines.push_back(text); };
    links.sound.playVoice = [&](int32_t id, const BaseObject*) { voices.push_back(id); };
    // Only id 572 yields text. If another message were sent, it would appear as an empty string in
    // the list and fail the comparison.
    links.shell.getText = [](int32_t id) { return id == 572 ? std::string("Attack!") : std::string(); };
    // A tick other than zero is needed, because alertTick is reset to 0 before each case and has
    // to show whether it was written.
    gs->tick = 77;
    struct Case {
        const char* what;
        int victimOwner;
        int attackerOwner;  // -2: no attacker
        bool alerted;
    };
    const std::vector<Case> cases = {
        {"a foreigner hits the local player", 1, 2, true},
        {"the wild hits the local player", 1, 0, true},
        {"one's own unit hits", 1, 1, false},
        {"a hit from nowhere", 1, -2, false},
        {"another player is hit", 3, 2, false},
    };
    int col = 20;
    for (const Case& c : cases) {
        // An active alert silences further hits, as the end of this loop checks, so it must be
        // cleared or only the first case could raise one.
        gs->alertActive = 0;
        gs->alertTick = 0;
        lines.clear();
        voices.clear();
        AnimateObject* u = Unit(HexPos(col += 4, 20, 0), c.victimOwner);
        // Owner -1 would still create an attacker; only -2 stands for a blow with none. Owner 0,
        // the wild, counts as a foreigner and raises the alert like any rival.
        AnimateObject* foe = c.attackerOwner >= -1 ? Unit(HexPos(col, 22, 0), c.attackerOwner) : nullptr;
        u->SetPlayerOrdered(true);
        u->TakeDamage(5, foe, 0, 0);
        EXPECT_EQ(gs->alertActive != 0, c.alerted) << c.what;
        EXPECT_EQ(gs->alertTick, c.alerted ? 77 : 0) << c.what;
        EXPECT_EQ(lines, c.alerted ? std::vector<std::string>{"Attack!"} : std::vector<std::string>{}) << c.what;
        EXPECT_EQ(voices, c.alerted ? std::vector<int32_t>{0} : std::vector<int32_t>{}) << c.what;
        if (c.alerted) {
            // Until the alert is over, further hits stay quiet.
            u->TakeDamage(5, foe, 0, 0);
            EXPECT_EQ(lines.size(), 1u) << c.what;
        }
    }
}

TEST_F(HitTest, TheImpactSoundIsAsHeavyAsTheBlowAndTheConsoleCanFollowTheAttacker)
{
    std::vector<int32_t> strengths;
    // The recorder also checks that the sound is asked for with -1 for column and row, so the
    // place is left to the objects passed along with it.
    links.sound.playImpactSound = [&](BaseObject*, BaseObject*, int32_t col, int32_t row, int32_t s) {
        EXPECT_EQ(col, -1);
        EXPECT_EQ(row, -1);
        strengths.push_back(s);
    };
    AnimateObject* u = Unit(HexPos(30, 20, 0), 1);
    AnimateObject* foe = Unit(HexPos(30, 22, 0), 2);
    u->SetPlayerOrdered(true);
    OnScreen(u);
    u->TakeDamage(25, foe, 0, 0);  // a quarter of 100 hit points
    u->TakeDamage(24, foe, 0, 0);
    u->TakeDamage(0, foe, 0, 0);
    u->TakeDamage(5, nullptr, 0, 0);
    // Four blows give three entries. A blow of 25 reaches a quarter of the 100 points and sounds
    // at strength 2, 24 falls just short and gives 1, and 0 gives 0. The last blow has no attacker
    // and makes no impact sound. Together they deal 54, so the unit lives through all of them.
    EXPECT_EQ(strengths, (std::vector<int32_t>{2, 1, 0}));

    EXPECT_TRUE(links.shell.centredOn.empty());
    // At this debug level the view centres on the attacker's hex, row 22, and not on the victim's,
    // row 20. The empty list checked just before shows that the earlier hits did not move the
    // view.
    links.shell.consoleDebugLevel = 13;
    u->TakeDamage(1, foe, 0, 0);
    ASSERT_EQ(links.shell.centredOn.size(), 1u);
    EXPECT_EQ(links.shell.centredOn[0][0], 30);
    EXPECT_EQ(links.shell.centredOn[0][1], 22);
}

// Materials are given up until the damage fits what the remaining ones leave uncovered. Four
// deliveries cover 16 of 20 points, so the site starts at damage 4 and a hit of 5 makes 9. Three
// deliveries would allow 20 - 12 = 8, which is too little; two allow 12, so two are lost. With
// none delivered the limit is 20, and 15 + 10 passes it, so the site collapses.
TEST_F(HitTest, AConstructionSiteLosesMaterialsUntilItsDamageIsCoveredAndCollapsesWithNone)
{
    // 20 hit points over 5 materials: each delivery covers 4.
    struct Case {
        const char* what;
        uint8_t stone;
        uint8_t wood;
        int32_t damage;  // -1: what the deliveries allow
        int32_t amount;
        int delivered;
        bool collapsed;
    };
    const std::vector<Case> cases = {
        {"a small hit costs what it needs", 2, 2, -1, 5, 2, false},
        {"only wood is left to lose", 0, 2, -1, 3, 1, false},
        {"a hit the deliveries cover costs nothing", 2, 2, 0, 4, 4, false},
        {"a site with nothing delivered collapses", 0, 0, 15, 10, 0, true},
        {"a heavy hit takes all and more", 2, 2, -1, 100, 0, true},
    };
    int col = 20;
    for (const Case& c : cases) {
        StaticProbe* site = Make<StaticProbe>(kBuilding, 1, HexPos(col += 8, 50, 0));
        ASSERT_NE(site, nullptr);
        site->Strength = 2;
        site->DeliveredStone = c.stone;
        site->DeliveredWood = c.wood;
        // GetConstructionDamage depends on the strength and the deliveries, so those fields have
        // to be set first.
        site->Damage = c.damage < 0 ? site->GetConstructionDamage() : c.damage;
        // The state is brought up to date after the fields change and then read back. The
        // assertion stops the test if the object is not in the state the hit is meant to meet.
        site->GetState(true);
        ASSERT_EQ(site->GetState(false), 21) << c.what;
        site->TakeDamage(c.amount, nullptr, 0, 0);
        EXPECT_EQ(site->DeliveredStone + site->DeliveredWood, c.delivered) << c.what;
        EXPECT_EQ(site->HasObjectFlag(kObjNoRemains) && site->HasObjectFlag(kObjVanishing), c.collapsed) << c.what;
        if (!c.collapsed) {
            // This is the rule that holds for a standing site: its damage never exceeds what its
            // remaining deliveries allow.
            EXPECT_LE(site->Damage, site->GetConstructionDamage()) << c.what;
        }
    }
}

// Being alerted and flinching are separate outcomes. An enemy's blow alerts any unit without a
// player's order, whereas the flinch also needs a load in hand; a weapon or the shrine stone does
// not count as one. A friend's blow and an ordered unit give neither, even with wood in hand.
TEST_F(HitTest, AnEnemyHitAlertsTheVictimAndALoadCarrierFlinches)
{
    struct Case {
        const char* what;
        uint8_t item;
        bool ordered;
        int attackerOwner;
        bool alerted;
        bool flinches;
    };
    const std::vector<Case> cases = {
        {"a carrier of wood", 17, false, 2, true, true},
        {"a carrier of water", 13, false, 2, true, true},
        {"a fighter stands firm", 8, false, 2, true, false},
        {"the shrine stone is no load", 23, false, 2, true, false},
        {"an ordered unit keeps to its order", 17, true, 2, false, false},
        {"a friend's blow", 17, false, 1, false, false},
    };
    int col = 20;
    for (const Case& c : cases) {
        AnimateObject* u = Unit(HexPos(col += 4, 20, 0), 1);
        AnimateObject* foe = Unit(HexPos(col, 22, 0), c.attackerOwner);
        u->CarriedItem = c.item;
        u->SetPlayerOrdered(c.ordered);
        u->TakeDamage(5, foe, 0, 0);
        EXPECT_EQ(u->HasStatusFlag(kStNeedsNewTask) && u->HasStatusFlag(kStTaskFlag28), c.alerted) << c.what;
        // The flinch shows as the TakeAndPut action, entered at the animation's last frame.
        EXPECT_EQ(u->ActionState == ObjectState::TakeAndPut, c.flinches) << c.what;
        if (c.flinches) {
            EXPECT_EQ(u->Frame, 3) << c.what << ": from the last frame";
        }
    }
}

TEST_F(HitTest, ADeathIsReportedOnceAndCountedOnEveryMachine)
{
    std::vector<std::string> lines;
    links.ui.addMapMessage = [&](const std::string& text, int32_t, int32_t) { lines.push_back(text); };
    links.shell.getText = [](int32_t id) { return id == 574 ? std::string("%s died") : std::string(); };
    AnimateObject* mine = Unit(HexPos(30, 20, 0), 1);
    AnimateObject* theirs = Unit(HexPos(40, 20, 0), 3);
    AnimateObject* foe = Unit(HexPos(30, 22, 0), 2);
    gs->alertActive = 1;  // no alert line in the way
    // The killer is given the victim as its target so the test can see that the death releases it.
    foe->SetAttackTarget(mine);
    // The first blow leaves 40 of 100 points and the second kills. Since 60 is at least half of
    // the full strength, the body also shatters.
    mine->TakeDamage(60, foe, 0, 0);
    mine->TakeDamage(60, foe, 0, 0);
    EXPECT_EQ(gs->GetPlayerRecord(1)->GetTotal(0), 1) << "a unit lost";
    EXPECT_EQ(gs->GetPlayerRecord(2)->GetTotal(2), 1) << "a unit killed";
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(foe->AttackTarget, nullptr) << "the killer looks for another foe";
    EXPECT_TRUE(mine->HasObjectFlag(kObjShatters)) << "a blow of half its strength shatters";

    // A remote player's unit killed by nobody in particular is counted here
    // too, told to nobody, and a blow that is not heavy leaves remains.
    theirs->TakeDamage(99, nullptr, 0, 0);
    // The blow of 99 leaves one point, so the death comes from a blow of 1. That is far below half
    // the strength, and the unit does not shatter even though its total damage is the full 100.
    theirs->TakeDamage(1, nullptr, 0, 0);
    EXPECT_EQ(gs->GetPlayerRecord(3)->GetTotal(0), 1);
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_FALSE(theirs->HasObjectFlag(kObjShatters));
    // Blows on the dead change nothing more.
    theirs->TakeDamage(5, foe, 0, 0);
    EXPECT_EQ(gs->GetPlayerRecord(3)->GetTotal(0), 1);
    // The foe strikes the dead unit by name here, and its kill count must stay at 1: a later blow
    // cannot claim a death that had no killer.
    EXPECT_EQ(gs->GetPlayerRecord(2)->GetTotal(2), 1);
}

// The message log of a camp that fights and loses: a line for each of the
// local player's people killed, naming who died, and nothing more for the
// same deaths, for the remains or for the camp that falls with the game.
TEST_F(HitTest, EachOfThePlayersDeadIsOneLineThatNamesWhoDied)
{
    // This test reads its messages from a real text file, so the line put together from the %s
    // pattern and the type's name is checked as the player would see it.
    TempDir dir;
    ASSERT_TRUE(LoadTextTableFrom(dir.Write("text.ini", "[Text]\n498=Neanderthal Man\n499=Neanderthal Woman\n"
                                                         "511=Neanderthal Hut\n574=%s has died.\n575=%s was destroyed.\n")));
    // Frees the loaded table when the test ends, including when a later assertion leaves it early.
    // It is declared after the load, so it does not run if the load itself fails.
    struct TextsGo {
        ~TextsGo() { FreeTextTable(); }
    } textsGo;
    links.shell.getText = [](int32_t id) { return std::string(GetText(id)); };
    std::vector<std::string> lines;
    links.ui.addMapMessage = [&](const std::string& text, int32_t, int32_t) { lines.push_back(text); };
    // Gives women the same 100 points as men, so one series of blows kills every victim.
    types->Table().Type(kWoman).BaseStrength = 10;
    types->Table().Type(kHut).MovementClass = 2;
    gs->alertActive = 1;  // no alert line in the way

    AnimateObject* man = Unit(HexPos(30, 20, 0), 1);
    AnimateObject* woman = Make<AnimateObject>(kWoman, 1, HexPos(34, 20, 0));
    AnimateObject* stranger = Make<AnimateObject>(kWoman, 3, HexPos(38, 20, 0));
    StaticObject* hut = MakeBuilt<StaticObject>(kHut, 1, HexPos(50, 50, 0));
    AnimateObject* foe = Unit(HexPos(32, 22, 0), 2);
    ASSERT_TRUE(woman && stranger && hut && foe);
    // Blows light enough to leave remains; the killing blow and the ones on
    // the dead after it.
    for (AnimateObject* victim : {man, woman, stranger})
        for (int blow = 0; blow < 5; ++blow) victim->TakeDamage(30, foe, 0, 0);
    // Five blows of 30 go to each victim. The fourth brings the damage to 120 and kills, and the
    // fifth falls on the dead and adds no line. Each blow stays below 50, so remains are left. The
    // stranger dies too, but belongs to player 3 and is not announced.
    EXPECT_EQ(lines, (std::vector<std::string>{"Neanderthal Man has died.", "Neanderthal Woman has died."}));
    EXPECT_EQ(gs->GetPlayerRecord(1)->GetTotal(0), 2);

    // The dead leave their remains, whose owner is gone, and the remains
    // sink out of sight (the sinking reports its object's end by its owner).
    ++gs->tick;
    for (AnimateObject* dead : {man, woman}) {
        // The update turns the dead unit into ownerless remains. The end of the remains is then
        // reported with that negative owner, which must not produce a second line for the same
        // person.
        dead->Update(true);
        ASSERT_LT(dead->GetOwner(), 0);
        dead->ReportDestroyed(dead->GetOwner(), 0);
    }
    EXPECT_EQ(lines.size(), 2u);

    // The game is lost and what is left of the camp falls with it.
    gs->result = 2;
    gs->GetTribe(1)->Eliminate();
    EXPECT_GE(hut->GetDamage(), kMaxDamage);
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_EQ(gs->GetPlayerRecord(1)->GetTotal(1), 1) << "the fallen hut is counted all the same";
}

// A victim that runs off to another sector when it is hit.
class Runner : public AnimateObject {
public:
    using BaseObject::TakeDamage;
    // The ordinary hit is handled in full before the runner moves, so its change of sector happens
    // in the middle of the blast that is hurting it.
    void TakeDamage(int32_t amount, BaseObject* attacker, int32_t burn, int32_t dose, int32_t striker) override
    {
        ++hits;
        StaticObject::TakeDamage(amount, attacker, burn, dose, striker);
        SetHexPosition(44, 44, 0);
    }
    // Counts the blows received, because the damage alone would not show whether the blast struck
    // the runner twice.
    int hits = 0;
};

TEST_F(HitTest, ABlastChoosesItsVictimsBeforeItHurtsAny)
{
    // The runner stands first in the first sector walked and runs to the
    // last one, ahead of the others of its sector.
    std::vector<AnimateObject*> others = {Unit(HexPos(37, 37, 0), 2), Unit(HexPos(38, 37, 0), 2)};
    Runner* runner = Make<Runner>(kMan, 2, HexPos(36, 37, 0));
    ASSERT_NE(runner, nullptr);
    AnimateObject* rock = Make<AnimateObject>(kExplodingRock, 1, HexPos(40, 40, 0));
    ASSERT_NE(rock, nullptr);
    rock->CarriedItem = ToUnderlying(ItemKind::MagicStone);  // keeps the full force
    // The radius of 20 covers both the runner's first hex and the one it flees to. A blast that
    // looked up victims while hurting them could meet the runner again in its new sector, or lose
    // its place among the units left in the old one. One hit on the runner and damage to both
    // others rule out each case.
    rock->DamageArea(40, 40, 0, 200, 20);
    EXPECT_EQ(runner->hits, 1);
    for (AnimateObject* o : others) EXPECT_GT(o->Damage, 0) << "hurt though the runner left their sector";
}

// The force is divided by one more than the distance, and armour is then taken off without going
// below zero. From 60 this gives 60 on the spot, 30 at one hex and 20 at two. Armour 5 turns 30
// into 25, and armour 40 turns it into 0.
TEST_F(HitTest, ABlastWeakensWithDistanceAndArmourAndSparesFriendsAndItsThrower)
{
    AnimateObject* thrower = Unit(HexPos(44, 40, 0), 1);
    AnimateObject* rock = Make<AnimateObject>(kExplodingRock, 1, HexPos(40, 40, 0));
    ASSERT_NE(rock, nullptr);
    // The rock finds its thrower through this link, and the hits are then credited to the thrower.
    rock->LinkedObject = thrower;
    rock->CarriedItem = ToUnderlying(ItemKind::MagicStone);
    struct Case {
        const char* what;
        HexPos at;
        int owner;
        uint8_t armour;
        int32_t damage;
    };
    const std::vector<Case> cases = {
        {"on the spot", HexPos(40, 40, 0), 2, 0, 60},
        {"a hex away", HexPos(40, 41, 0), 2, 0, 30},
        {"armour soaks", HexPos(40, 39, 0), 2, 5, 25},
        {"armour never heals", HexPos(41, 40, 0), 2, 40, 0},
        {"two hexes away", HexPos(40, 42, 0), 2, 0, 20},
        {"beyond the radius", HexPos(40, 43, 0), 2, 0, 0},
        {"a friend", HexPos(39, 40, 0), 1, 0, 0},
    };
    std::vector<AnimateObject*> victims;
    for (const Case& c : cases) {
        victims.push_back(Unit(c.at, c.owner));
        victims.back()->Armour = c.armour;
        victims.back()->SetPlayerOrdered(true);
    }
    rock->DamageArea(40, 40, 0, 60, 2);
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(victims[i]->Damage, cases[i].damage) << cases[i].what;
    EXPECT_EQ(thrower->Damage, 0);
    EXPECT_EQ(victims[1]->GetLastAttackerOwner(), 1) << "the thrower is the attacker";

    // The thrower's own target is hurt even when it is a friend.
    thrower->AttackTarget = victims.back();
    rock->DamageArea(40, 40, 0, 60, 2);
    EXPECT_EQ(victims.back()->Damage, 30);

    // A rock that carries no magic stone hits with a fifth of the force.
    rock->CarriedItem = 0;
    const int32_t before = victims[0]->Damage;
    rock->DamageArea(40, 40, 0, 60, 2);
    // The difference is measured because this victim already carries the damage of two earlier
    // blasts. Without the stone the force is 60 / 5 = 12, and at distance 0 all of it arrives.
    EXPECT_EQ(victims[0]->Damage - before, 12);
}

// A blast whose thrower has fallen, or that a spell sent, strikes for the
// player who sent it: the blow is booked to that player and the local
// player hears of it as of any foe's blow. A blast that no player sent (a
// volcano's rock) is booked to no one. Only a thrower standing there is
// answered: with none, the victim turns on nobody.
TEST_F(HitTest, ABlastIsBookedToThePlayerWhoSentItThoughItsThrowerIsGone)
{
    std::vector<std::string> lines;
    links.ui.addMapMessage = [&](const std::string& text, int32_t, int32_t) { lines.push_back(text); };
    links.shell.getText = [](int32_t id) { return id == 572 ? std::string("Attack!") : std::string(); };
    gs->tick = 77;
    struct Case {
        const char* what;
        int victimOwner;
        int sender;    // the blast's last owner: the player who sent it, -1 none
        bool thrower;  // its thrower still stands and holds it
        bool alerted;
        int bookedTo;  // the victim's last attacker afterwards
    };
    const std::vector<Case> cases = {
        {"a rival's blast whose thrower has fallen", 1, 2, false, true, 2},
        {"a rival's blast from its thrower", 1, 2, true, true, 2},
        {"the wild's blast", 1, 0, false, true, 0},
        {"a blast no player sent", 1, -1, false, false, -1},
        {"a rival's blast on a third player's people", 3, 2, false, false, 2},
    };
    int col = 20;
    for (const Case& c : cases) {
        gs->alertActive = 0;
        lines.clear();
        col += 6;
        AnimateObject* victim = Unit(HexPos(col, 20, 0), c.victimOwner);
        AnimateObject* rock = Make<AnimateObject>(kExplodingRock, -1, HexPos(col, 20, 0));
        ASSERT_TRUE(victim && rock) << c.what;
        // The rock is created without an owner, so the sender can only be learned from its last
        // owner. With -1 here as well, the blow is booked to no one and raises no alert.
        rock->SetLastOwner(c.sender);
        rock->CarriedItem = ToUnderlying(ItemKind::MagicStone);  // the full force
        // The thrower stands 6 rows from the blast, whose radius is 0, so it cannot be among the
        // victims.
        rock->LinkedObject = c.thrower ? Unit(HexPos(col, 26, 0), c.sender) : nullptr;
        Tribe* tribe = gs->GetTribe(c.victimOwner);
        ASSERT_NE(tribe, nullptr) << c.what;
        // The tribe is shared between cases, so the id recorded by an earlier call for help must
        // be wiped before it can be compared with this victim's.
        tribe->SetLastAttackedId(-1);
        rock->DamageArea(col, 20, 0, 30, 0);
        EXPECT_EQ(victim->Damage, 30) << c.what;
        EXPECT_EQ(victim->GetLastAttackerOwner(), c.bookedTo) << c.what;
        EXPECT_EQ(gs->alertActive != 0, c.alerted) << c.what;
        EXPECT_EQ(lines, c.alerted ? std::vector<std::string>{"Attack!"} : std::vector<std::string>{}) << c.what;
        // Booking and alert depend on the sender, but fighting back and calling for help need an
        // attacker object to turn on. That is why these two checks follow the thrower column and
        // not the alerted one.
        EXPECT_EQ(victim->HasStatusFlag(kStTaskFlag28), c.thrower) << c.what << ": only a thrower is answered";
        EXPECT_EQ(tribe->GetLastAttackedId() == victim->Id, c.thrower) << c.what << ": help is called against a thrower only";
    }

    // The killing blast counts as a kill of the player who sent it.
    AnimateObject* victim = Unit(HexPos(80, 20, 0), 1);
    AnimateObject* rock = Make<AnimateObject>(kExplodingRock, -1, HexPos(80, 20, 0));
    ASSERT_TRUE(victim && rock);
    rock->SetLastOwner(2);
    rock->CarriedItem = ToUnderlying(ItemKind::MagicStone);
    rock->DamageArea(80, 20, 0, 200, 0);
    // The cases above dealt 30 points each and killed nobody, so both totals of 1 come from this
    // blast of 200 alone.
    EXPECT_EQ(gs->GetPlayerRecord(1)->GetTotal(0), 1) << "a unit lost";
    EXPECT_EQ(gs->GetPlayerRecord(2)->GetTotal(2), 1) << "a unit killed by the sender";
}

TEST_F(HitTest, AJavelinHitsOnlyAlongItsFlightAndOnlyOnce)
{
    AnimateObject* javelin = Make<AnimateObject>(kJavelin, 1, HexPos(40, 40, 0));
    ASSERT_NE(javelin, nullptr);
    javelin->StepRecord = HexDirection::Of(0);  // flying up
    AnimateObject* beside = Unit(HexPos(41, 40, 0), 2);
    AnimateObject* ahead = Unit(HexPos(40, 39, 0), 2);
    // The javelin flies up the column. The unit beside it is one hex away but off that line and
    // takes nothing. The one ahead takes the full 10, where distance would have halved it to 5.
    javelin->DamageArea(40, 40, 0, 10, 1);
    EXPECT_EQ(beside->Damage, 0);
    EXPECT_EQ(ahead->Damage, 10) << "counted as on the spot";

    AnimateObject* behind = Unit(HexPos(40, 41, 0), 2);
    javelin->DamageArea(40, 40, 0, 10, 1);
    // Units now stand on the line both ahead and behind. The sum goes from 10 to 20, so this call
    // hurt exactly one of them, and the test does not fix which.
    EXPECT_EQ(ahead->Damage + behind->Damage, 20) << "one more victim only";
}

}  // namespace

namespace {

// Eliminating a tribe must go through the same counting as deaths in battle: units go into total 0
// and buildings into total 1 of the player's record.
TEST_F(HitTest, AnEliminatedTribeLosesItsMembersAndBuildingsForTheRecord)
{
    AnimateObject* member = Unit(HexPos(30, 20, 0), 3);
    StaticProbe* hut = Make<StaticProbe>(kBuilding, 3, HexPos(50, 50, 0));
    ASSERT_NE(hut, nullptr);
    gs->GetTribe(3)->Eliminate();
    // Ten points per point of strength is the damage at which a unit is dead.
    EXPECT_GE(member->Damage, int32_t(member->GetStrength(false)) * 10);
    EXPECT_EQ(gs->GetPlayerRecord(3)->GetTotal(0), 1) << "a unit lost";
    EXPECT_EQ(gs->GetPlayerRecord(3)->GetTotal(1), 1) << "a building lost";
}

}  // namespace

namespace {

// A blow on a garrisoned hut also strikes defenders beside the door, but only when the attacker
// itself stands at the door. Distance from the door and concealment each protect a defender.
TEST_F(HitTest, AFoeAtTheDoorShootsTheDefendersStandingBesideIt)
{
    types->Table().Type(testtypes::kHut).EntranceDistance = 2;
    StaticProbe* hut = Make<StaticProbe>(testtypes::kHut, 1, HexPos(60, 30, 0));
    ASSERT_NE(hut, nullptr);
    AnimateObject* elsewhere = Unit(HexPos(66, 30, 0), 2);
    const HexPos door = hut->GetDoorHex(elsewhere);
    // The later positions are worked out from the door hex, so the test first makes sure that the
    // entrance distance of 2 was applied.
    ASSERT_EQ(HexDistance(door.col, door.row, 60, 30), 2);
    AnimateObject* atDoor = Make<AnimateObject>(kMan, 2, door);
    ASSERT_NE(atDoor, nullptr);
    // One defender beside the door, one at the far side, one hidden.
    AnimateObject* near = Unit(HexPos(door.col, door.row - 1, 0), 1);
    AnimateObject* far = Unit(HexPos(60, 33, 0), 1);
    AnimateObject* hidden = Unit(HexPos(door.col, door.row - 2, 0), 1);
    for (AnimateObject* d : {near, far, hidden}) {
        ASSERT_TRUE(hut->AddOccupant(d));
        d->SetGarrisoned(true);
    }
    hidden->SetConcealed(true);
    // The concealed defender is moved to a hex right next to the door, so that only its
    // concealment, and not its distance, can spare it.
    hidden->SetHexPosition(door.col + 1, door.row, 0);

    hut->TakeDamage(1, elsewhere, 0, 0);
    EXPECT_EQ(near->Damage, 0) << "a foe away from the door shoots nobody";
    hut->TakeDamage(1, atDoor, 0, 0);
    // The hut takes a blow of 1, but the defender beside the door is set to kMaxDamage. The size
    // of the blow does not carry over to it.
    EXPECT_EQ(near->Damage, kMaxDamage);
    EXPECT_EQ(far->Damage, 0);
    EXPECT_EQ(hidden->Damage, 0);
}

}  // namespace

namespace {

// The type's own death sound is normally played. A building with sound 119 and no wood delivered
// plays 109 instead. The hut has no wood either but keeps its 57, and the catapult keeps 119 under
// the same deliveries, so neither missing wood nor the sound number is enough by itself.
TEST_F(HitTest, AStructureOnScreenCrashesAsItIsWrecked)
{
    std::vector<int32_t> voices;
    links.sound.playVoice = [&](int32_t id, const BaseObject*) { voices.push_back(id); };
    struct Case {
        const char* what;
        int type;
        int32_t sound;
        uint8_t wood;
        uint8_t stone;
        std::vector<int32_t> heard;
    };
    constexpr int kCatapult = ToUnderlying(ObjectTypeId::Catapult);
    types->Table().Type(kCatapult).Category = 9;
    types->Table().Type(kCatapult).TypeName[0] = 'C';
    const std::vector<Case> cases = {
        {"its own crash", testtypes::kHut, 57, 0, 0, {57}},
        {"no wood delivered: the stone crash", kBuilding, 119, 0, 3, {109}},
        {"a catapult keeps its own", kCatapult, 119, 0, 3, {119}},
    };
    int col = 20;
    for (const Case& c : cases) {
        types->Table().Type(c.type).SoundIds[kSoundDeath] = c.sound;
        StaticProbe* s = Make<StaticProbe>(c.type, 1, HexPos(col += 8, 60, 0));
        ASSERT_NE(s, nullptr) << c.what;
        s->DeliveredWood = c.wood;
        s->DeliveredStone = c.stone;
        // Damage is cleared and the state refreshed, so the structure starts whole and goes to
        // wrecked within the single blow below.
        s->Damage = 0;
        s->GetState(true);
        OnScreen(s);
        // The list is emptied just before the blow, so sounds made while the structure was being
        // set up are not counted as its crash.
        voices.clear();
        s->TakeDamage(s->GetMaxHitPoints(), nullptr, 0, 0);
        EXPECT_EQ(voices, c.heard) << c.what;
    }
}

}  // namespace
