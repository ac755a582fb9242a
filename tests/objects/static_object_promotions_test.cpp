// Job rules, shaman and hero promotions, petrifying, waking lost objects,
// fire and the bucket spills, restoring, and the message of a supplied
// construction site, on a small world.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/text_table.h"
#include "object_world_fixture.h"
#include "objects/item_kind.h"
#include "objects/object_texts.h"
#include "objects/object_type_id.h"
#include "objects/ritual_id.h"
#include "world/religion_id.h"

using namespace objworld;
using testtypes::kMan;
using testtypes::kRaft;
using testtypes::kWoman;

namespace {

// Puts units and buildings on the small world of the base fixture, writes their fields directly to
// reach a wanted state, then calls one rule and checks the fields it changed. SetUp supplies the
// type categories, the ritual costs and a player 1 who is both human and local, which the
// promotion and message tests rely on. Totals that belong to a tribe, such as mana and food, are
// read before the act and compared as a difference. The two construction site tests swap in their
// own text and message callbacks, so that a message becomes a line in a vector.
constexpr int kFemaleB = ToUnderlying(ObjectTypeId::CromagnonFemale);
constexpr int kMaleB = ToUnderlying(ObjectTypeId::CromagnonMale);
constexpr int kSaurian = ToUnderlying(ObjectTypeId::Saurian);
constexpr int kBeeSwarm = ToUnderlying(ObjectTypeId::BeeSwarm);
constexpr int kTRex = ToUnderlying(ObjectTypeId::TRex);
constexpr int kLyingItem = ToUnderlying(ObjectTypeId::LyingItem);

class PromotionTest : public ObjectWorldTest {
protected:
    void SetUp() override
    {
        ObjectWorldTest::SetUp();
        for (int t : {kMaleB, kFemaleB, kSaurian}) {
            types->Table().Type(t).Category = t == kSaurian ? 3 : 2;
            types->Table().Type(t).TypeName[0] = 'M';
        }
        types->Table().Type(kBeeSwarm).Category = 7;
        types->Table().Type(kTRex).Category = 6;
        types->Table().Type(kLyingItem).Category = 25;
        // The promotion test adds 500 mana, more than either cost, and takes the expected price
        // from GetRitualCost instead of repeating a number from here.
        types->Table().Ritual(1).Cost = 100;
        types->Table().Ritual(2).Cost = 150;
        // Human and local are two separate settings: the shaman's new job is checked for a human
        // player, while the message of a supplied site goes to the local one.
        gs->humanPlayer[1] = 1;
        gs->localPlayer = 1;
    }
    // Uses EXPECT_NE because the ASSERT macros return without a value and so cannot stand in a
    // function that returns a pointer. A failed creation therefore still hands back null, and a
    // caller that wants to stop there has to assert again.
    AnimateObject* Unit(int type = kMan, int owner = 1, HexPos at = HexPos(20, 20, 0))
    {
        auto* u = Make<AnimateObject>(type, owner, at);
        EXPECT_NE(u, nullptr);
        return u;
    }
    // Returns a reference, so mana, religion and food changed through it are changed in the game
    // state itself. The slot must hold a tribe, since the pointer is dereferenced unchecked.
    Tribe& TribeOf(int slot) { return *gs->GetTribe(slot); }
};

TEST_F(PromotionTest, JobRulesFollowKindItemAndEffects)
{
    AnimateObject* raft = Unit(kRaft, 1, HexPos(30, 30, 0));
    // The two flags at the end have defaults, so a row names them only when it needs rage or a
    // raft.
    struct Case {
        const char* what;
        int type;
        uint8_t item;
        int job;
        bool expected;
        bool enraged = false;
        bool onWorkingRaft = false;
    };
    // Several rows come in pairs that differ in one value, so a failure points at the rule. With
    // item 9 in hand a man is refused job 1 but takes job 12, which shows that the item bars some
    // jobs and not others.
    const std::vector<Case> cases = {
        {"a man builds", kMan, 0, 1, true},
        {"a man with a shield does not build", kMan, 9, 1, false},
        {"a man with a shield hunts", kMan, 9, 12, true},
        {"a man gathers", kMan, 0, 15, true},
        {"a man with the Fetish gathers not", kMan, 12, 15, false},
        {"a man takes no raft job", kMan, 0, 17, false},
        {"a raft takes the raft job", kRaft, 0, 17, true},
        {"a raft guards nothing", kRaft, 0, 14, false},
        {"an unknown job", kMan, 0, 5, false},
        {"a bee swarm only keeps sentry", kBeeSwarm, 0, 12, false},
        {"a bee swarm keeps sentry", kBeeSwarm, 0, 11, true},
        {"an enraged man only hunts", kMan, 0, 1, false, true},
        {"an enraged man hunts", kMan, 0, 12, true, true},
        {"a rider of a working raft does not breed", kMan, 0, 7, false, false, true},
        {"a rider of a working raft guards", kMan, 0, 14, true, false, true},
        {"a rider of a working raft keeps no sentry", kMan, 0, 11, false, false, true},
        {"a hut takes no job", testtypes::kHut, 0, 12, false},
    };
    // The row is raised before it is used, so the 17 cases stand on rows 13, 16 and so on to 61.
    // The units stay on the map after their case, and the spacing keeps them off each other's
    // hexes.
    int row = 10;
    for (const Case& c : cases) {
        AnimateObject* u = Unit(c.type, 1, HexPos(20, row += 3, 0));
        ASSERT_NE(u, nullptr) << c.what;
        u->CarriedItem = c.item;
        u->SetEnraged(c.enraged);
        // Job 11 is what makes the raft a working one here. It keeps that job afterwards, which
        // does not disturb later rows, because they refer to this raft only if they set Vehicle
        // again.
        if (c.onWorkingRaft) {
            u->Vehicle = raft;
            raft->Job = 11;
        }
        EXPECT_EQ(u->CanDoJob(c.job), c.expected) << c.what;
        // Cuts the link to the shared raft once the check is done, so that no unit left on the map
        // goes on riding it.
        u->Vehicle = nullptr;
    }
}

TEST_F(PromotionTest, WallBreakersFetchesAndPutDowns)
{
    AnimateObject* man = Unit();
    AnimateObject* rex = Unit(kTRex, 1, HexPos(30, 30, 0));
    man->CarriedItem = ToUnderlying(ItemKind::Bow);
    EXPECT_FALSE(man->CanAttackWalls()) << "a bow breaks no wall";
    man->CarriedItem = ToUnderlying(ItemKind::Club);
    EXPECT_TRUE(man->CanAttackWalls());
    EXPECT_TRUE(rex->CanAttackWalls());

    man->CarriedItem = 0;
    man->Job = 2;  // a researcher fetches only ranged weapons and the torch
    EXPECT_TRUE(man->CanFetchItem(5));
    EXPECT_TRUE(man->CanFetchItem(3));
    // Item 5 was accepted a moment ago under job 2 with the same empty hands, so the job alone
    // causes this refusal.
    man->Job = 15;
    EXPECT_FALSE(man->CanFetchItem(5)) << "a gatherer fetches nothing";
    EXPECT_FALSE(man->CanFetchItem(1));
    man->Job = 12;
    EXPECT_TRUE(man->CanFetchItem(1));
    // Job 12 has just accepted item 1, so the change of answer comes from what the man now holds.
    man->CarriedItem = ToUnderlying(ItemKind::Pickaxe);
    EXPECT_FALSE(man->CanFetchItem(1)) << "the item already carried";
    EXPECT_FALSE(rex->CanFetchItem(1)) << "not a tribe member";

    struct Carry {
        int job;
        uint8_t item;
        bool putDown;
    };
    // One man serves for all rows, since each row overwrites both job and item. The answer hangs
    // on the pair: item 18 gives true for job 2 but false for jobs 1, 3 and 15, while item 13
    // gives true for jobs 1 and 15.
    for (const Carry& c : std::vector<Carry>{{2, 18, true}, {1, 18, false}, {1, 13, true}, {15, 13, true},
                                             {15, 18, false}, {12, 30, true}, {12, 5, false}, {12, 1, false},
                                             {3, 18, false}}) {
        man->Job = c.job;
        man->CarriedItem = c.item;
        EXPECT_EQ(man->CanCarryWorkItem(), c.putDown) << "job " << c.job << " item " << int(c.item);
    }
}

TEST_F(PromotionTest, PromotionsAddWithoutWrappingAndTheTribePays)
{
    Tribe& tribe = TribeOf(1);
    tribe.SetReligion(ToUnderlying(ReligionId::Earth));  // Earth: the armour bonus
    tribe.AddMana(500);
    // Read back after the addition, so the later comparison holds whatever mana the tribe started
    // with.
    const uint32_t mana = tribe.GetMana();

    AnimateObject* woman = Unit(kWoman, 1);
    // Doubling 200 gives 400, which would wrap to 144 in eight bits. The expected 255 shows that
    // the sum is capped.
    woman->Spirit = 200;
    woman->Job = 15;  // a shaman cannot gather
    ASSERT_TRUE(woman->BecomeShaman(true));
    EXPECT_EQ(woman->CarriedItem, 12);
    EXPECT_EQ(woman->Spirit, 255) << "doubled spirit stops at 255";
    EXPECT_TRUE(woman->HasArmourBonus());
    EXPECT_TRUE(woman->IsAgeless());
    EXPECT_EQ(woman->Job, 12) << "a human player's shaman hunts";
    // Compared before any further promotion is tried, so the difference is the price of this one
    // ritual.
    EXPECT_EQ(tribe.GetMana(), mana - uint32_t(tribe.GetRitualCost(IdIndex(RitualId::Shaman))));
    EXPECT_FALSE(woman->BecomeShaman(false)) << "she carries the Fetish already";

    AnimateObject* man = Unit(kMan, 1, HexPos(24, 20, 0));
    // 200 + 100 is 300, which would wrap to 44 in eight bits. Armour starts one below the top for
    // the same reason: a bonus of two or more would wrap past 255 if it were not capped.
    man->Strength = 200;
    man->Spirit = 100;
    man->Armour = 254;
    ASSERT_TRUE(man->BecomeHero(false));
    EXPECT_EQ(man->CarriedItem, 9);
    EXPECT_EQ(man->Strength, 255) << "strength + spirit stops at 255";
    EXPECT_EQ(man->Armour, 255);
    EXPECT_FALSE(Unit(kWoman, 1, HexPos(28, 20, 0))->BecomeHero(false)) << "a woman is no hero";
    EXPECT_FALSE(Unit(kMan, 1, HexPos(32, 20, 0))->BecomeShaman(false)) << "a man is no shaman";

    // A Saurian may take either.
    AnimateObject* saurian = Unit(kSaurian, 1, HexPos(36, 20, 0));
    EXPECT_TRUE(saurian->BecomeHero(false));
    AnimateObject* other = Unit(kSaurian, 1, HexPos(40, 20, 0));
    EXPECT_TRUE(other->BecomeShaman(false));

    // Without mana for the ritual nothing changes.
    tribe.TakeMana(tribe.GetMana());
    AnimateObject* poor = Unit(kFemaleB, 1, HexPos(44, 20, 0));
    // Remembered before the attempt, because a refused promotion must not have handed over the new
    // item first.
    const uint8_t item = poor->CarriedItem;
    EXPECT_FALSE(poor->BecomeShaman(true));
    EXPECT_EQ(poor->CarriedItem, item);
    // Owner stays 1 and only LastOwner is set to -1, a state in which the promotion must be
    // refused.
    AnimateObject* ownerless = Unit(kFemaleB, 1, HexPos(48, 20, 0));
    ownerless->LastOwner = -1;
    EXPECT_FALSE(ownerless->BecomeShaman(false));
}

TEST_F(PromotionTest, PetrifyingTakesTheOwnerAndReleasingGivesItBack)
{
    AnimateObject* man = Unit();
    // Fire, poison and tar are all set beforehand, so that the zeros checked below are the work of
    // SetPetrified and not the starting values.
    man->Burning = 1;
    man->PoisonLevel = 30;
    man->SetTarCoated(true);
    ASSERT_TRUE(man->CanBePetrified());
    man->SetPetrified(true);
    EXPECT_TRUE(man->IsPetrified());
    EXPECT_EQ(man->Owner, 0);
    EXPECT_EQ(man->Burning, 0);
    EXPECT_EQ(man->PoisonLevel, 0);
    EXPECT_FALSE(man->IsTarred());
    EXPECT_FALSE(man->CanBePetrified()) << "already stone";
    // Has to come before the release, while the man is still stone. Afterwards the refusal to burn
    // would no longer be tested.
    man->SetBurning(true);
    EXPECT_EQ(man->Burning, 0) << "stone does not burn";
    man->SetPetrified(false);
    // Owner read 0 while he was stone, so the former owner has to be kept elsewhere for the
    // release to bring back 1.
    EXPECT_EQ(man->Owner, 1);
    EXPECT_EQ(man->Damage, 0);

    // A raft breaks whether it is turned to stone or back.
    types->Table().Type(kRaft).MovementClass = 13;
    Flood(30, 30);  // a raft is put only on water
    AnimateObject* raft = Unit(kRaft, 1, HexPos(30, 30, 0));
    // The raft was never turned to stone. The release call alone takes it to kMaxDamage, whereas
    // the released man above kept a damage of 0.
    raft->SetPetrified(false);
    EXPECT_EQ(raft->Damage, kMaxDamage);
    EXPECT_TRUE(raft->HasObjectFlag(kObjNoRemains | kObjShatters | kObjVanishing));

    EXPECT_FALSE(Unit(kBeeSwarm, 1, HexPos(34, 30, 0))->CanBePetrified());
    AnimateObject* wild = Unit(kMan, -1, HexPos(38, 30, 0));
    EXPECT_FALSE(wild->CanBePetrified()) << "no owner";
}

TEST_F(PromotionTest, WakingALostObjectGivesItBackWithAJob)
{
    AnimateObject* swarm = Unit(kBeeSwarm, 1);
    swarm->SetLost(true);
    swarm->ScenarioTag = 40;
    swarm->SetOwner(0);  // held by the wild meanwhile
    // Written after SetOwner, so that LastOwner is 1 at the moment of waking whatever SetOwner did
    // to it.
    swarm->LastOwner = 1;
    EXPECT_TRUE(swarm->IsLost(true));
    swarm->SetLost(false);
    EXPECT_FALSE(swarm->IsLost(true));
    EXPECT_EQ(swarm->Owner, 1);
    // 11 is the sentry job, which the job table above accepts for a swarm while it refuses the
    // hunt.
    EXPECT_EQ(swarm->Job, 11);
    EXPECT_EQ(swarm->ScenarioTag, 0);

    AnimateObject* computers = Unit(kMan, 2, HexPos(30, 20, 0));
    // This man was never marked lost, yet the call still gives him job 12. Player 2 is not marked
    // human in SetUp.
    computers->SetLost(false);
    EXPECT_EQ(computers->Job, 12);
}

TEST_F(PromotionTest, ABurningTarBucketSpillsAndFlammabilityFollowsCoatingAndSea)
{
    // Class 3 is chosen to differ from the 2 expected of a tar carrier, so the second check proves
    // that the bucket replaces the class value and does not merely repeat it.
    types->Table().Type(kMan).TypeFlags.Flammability = 3;
    AnimateObject* man = Unit(kMan, 1, HexPos(20, 20, Cell(20, 20).Height()));
    EXPECT_EQ(man->GetFlammability(), 3);
    man->CarriedItem = ToUnderlying(ItemKind::TarBucket);
    EXPECT_EQ(man->GetFlammability(), 2) << "a tar carrier counts as 2 whatever its class";

    // The drops are a plain effect that may fly over the carrier's own hex.
    ObjectType& drop = types->Table().Type(ObjectTypeId::WaterDroplet);
    drop.Category = 24;
    drop.FootprintRadius = 0;
    drop.HeightStoreys = 0;
    // Taken just before the fire. Only growth is checked, so the number of drops may change
    // without breaking the test.
    const int32_t before = gs->objectList->Count();
    man->SetBurning(true);
    EXPECT_EQ(man->Burning, 1);
    EXPECT_TRUE(man->IsTarred()) << "the spilt tar coats the carrier";
    EXPECT_GT(gs->objectList->Count(), before) << "the tar flies off in drops";

    // Not flammable where the sea stands above the ground; a raft still is.
    HexCell& sea = Cell(40, 40);
    sea.SetLiquid(LiquidType::Sea);
    sea.SetLiquidLevel(sea.Height() + 20);
    // The man type still has flammability 3 from above, so the 0 can come only from the sea
    // standing 20 over the ground.
    AnimateObject* swimmer = Unit(kMan, 1, HexPos(40, 40, sea.Height()));
    ASSERT_NE(swimmer, nullptr);
    EXPECT_EQ(swimmer->GetFlammability(), 0);
}

TEST_F(PromotionTest, ALyingItemPutOutHasBurntUp)
{
    map.SetItem(HexPos(20, 20, 0), 18, 0);
    AnimateObject* item = Unit(kLyingItem, -1);
    // Set directly, so that the next call is a change from burning to put out, the step that uses
    // the item up.
    item->Burning = 1;
    item->SetBurning(false);
    EXPECT_EQ(Cell(20, 20).Item(), 0);
    EXPECT_GE(item->Damage, kMaxDamage);
}

TEST_F(PromotionTest, RestoringMendsAndBooksTheFoodAnew)
{
    types->Table().Type(kBuilding).FoodProduced = 4;
    StaticObject* farm = Make<StaticObject>(kBuilding, 1, HexPos(20, 20, 0));
    ASSERT_NE(farm, nullptr);
    farm->FoodOutput = 1;
    farm->Damage = 300;
    farm->SetShowsDamage(true);
    // Read after FoodOutput was set to 1 by hand. Restore must take that old 1 out of the total
    // and book the type's 4, a net gain of 3; adding 4 alone would count the farm twice.
    const int32_t food = TribeOf(1).GetFood();
    farm->Restore();
    EXPECT_EQ(farm->Damage, 0);
    EXPECT_FALSE(farm->GetShowsDamage());
    EXPECT_EQ(farm->FoodOutput, 4);
    EXPECT_EQ(TribeOf(1).GetFood(), food - 1 + 4);
}

TEST_F(PromotionTest, ASiteWithExactlyWhatItNeedsTellsTheLocalPlayer)
{
    std::vector<std::string> lines;
    links.ui.addMapMessage = [&](const std::string& text, int32_t, int32_t) { lines.push_back(text); };
    // Every id but 587 yields an empty text, so a message built from another id would fail the
    // comparison. The extra placeholders are there to catch a name filled in more than once, or
    // text passed on as a format.
    links.shell.getText = [](int32_t id) { return id == 587 ? std::string("%s ready %s %n") : std::string(); };
    StaticObject* site = Make<StaticObject>(kBuilding, 1, HexPos(20, 20, 0));
    ASSERT_NE(site, nullptr);
    site->CurrentAction = 21;
    site->ActionState = 21;
    ASSERT_EQ(site->GetState(true), 21);
    // The loads arrive one at a time, as builders bring them.
    for (uint8_t n = 1; n <= 3; ++n) site->SetDeliveredStone(n);
    EXPECT_TRUE(lines.empty()) << "the wood is still missing";
    site->SetDeliveredWood(1);
    EXPECT_TRUE(lines.empty());
    // Three stone and two wood are exactly what this type needs, so the message comes with this
    // load and not with the one before.
    site->SetDeliveredWood(2);
    ASSERT_EQ(lines.size(), 1u);
    // Only the first placeholder takes the name; the rest stays plain text.
    EXPECT_EQ(lines[0], std::string(GetObjectTypeText(kBuilding)) + " ready %s %n");

    site->SetDeliveredWood(3);  // more than needed: no message
    EXPECT_EQ(lines.size(), 1u);

    // Another player's site, supplied the same way, is not told here.
    StaticObject* theirs = Make<StaticObject>(kBuilding, 2, HexPos(30, 20, 0));
    ASSERT_NE(theirs, nullptr);
    theirs->CurrentAction = 21;
    theirs->ActionState = 21;
    ASSERT_EQ(theirs->GetState(true), 21);
    for (uint8_t n = 1; n <= 3; ++n) theirs->SetDeliveredStone(n);
    for (uint8_t n = 1; n <= 2; ++n) theirs->SetDeliveredWood(n);
    EXPECT_EQ(lines.size(), 1u) << "a rival's site was told to the local player";
}

// Each site is told once, when its last load arrives; storing the counts
// again, or setting them whole at once, tells nothing. Only a site that lost
// a load and got it back is told again.
TEST_F(PromotionTest, ASiteIsToldOnlyWhenItsLastLoadArrives)
{
    std::vector<std::string> lines;
    links.ui.addMapMessage = [&](const std::string& text, int32_t, int32_t) { lines.push_back(text); };
    links.shell.getText = [](int32_t id) { return id == 587 ? std::string("%s ready") : std::string(); };
    // The column is raised before use, so the sites stand at columns 20, 30 and 40, well clear of
    // one another.
    int32_t col = 10;
    auto site = [&] {
        StaticObject* s = Make<StaticObject>(kBuilding, 1, HexPos(col += 10, 20, 0));
        if (!s) return s;
        s->CurrentAction = 21;
        s->ActionState = 21;
        // The answer is dropped here. The previous test asserts that the same call gives 21 for a
        // site set up this way.
        s->GetState(true);
        return s;
    };
    struct Case {
        const char* what;
        std::function<void(StaticObject&)> act;
        size_t told;
    };
    // In the first row wood jumps from 0 to 2 in one call, so no single last load ever arrives and
    // nothing is told.
    const Case cases[] = {
        {"the needs stored at once, stone then wood (a building made whole)",
         [](StaticObject& s) { s.SetDeliveredStone(3), s.SetDeliveredWood(2); }, 0},
        {"the last load, then the same counts stored again and again",
         [](StaticObject& s) {
             // The step from wood 1 to wood 2 completes the needs and tells once. The ten calls
             // that follow store unchanged counts and must add nothing.
             s.SetDeliveredStone(3), s.SetDeliveredWood(1), s.SetDeliveredWood(2);
             for (int i = 0; i < 5; ++i) s.SetDeliveredWood(2), s.SetDeliveredStone(3);
         },
         1},
        {"a load lost and brought back",
         [](StaticObject& s) {
             s.SetDeliveredStone(2), s.SetDeliveredWood(2), s.SetDeliveredStone(3);
             s.DeliveredStone = 2;  // knocked off by a blow
             // The state is worked out again while the stone count stands at 2, before the load
             // returns. Going back to 3 then counts as a second completion, which makes two
             // messages in all.
             s.GetState(true);
             s.SetDeliveredStone(3);
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied before the site is made, so a message sent while making it would be counted
        // against the case too.
        lines.clear();
        StaticObject* s = site();
        ASSERT_NE(s, nullptr);
        c.act(*s);
        EXPECT_EQ(lines.size(), c.told);
    }
}

}  // namespace
