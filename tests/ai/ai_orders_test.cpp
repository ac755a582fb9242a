// The orders a computer player gives its units: the mode, releases and new
// work, creatures, expired plans, the research command, gatherers, attacks
// and rituals, each checked as the exact commands it sends.
#include "ai_fixture.h"

#include <algorithm>
#include <random>

#include "files/scenario_rules.h"
#include "objects/item_kind.h"
#include "objects/job_id.h"
#include "objects/object_type_id.h"
#include "objects/ritual_id.h"
#include "world/object_list.h"
#include "world/technology_table.h"
#include "world/tribe.h"

namespace {

std::string Job(BaseObject* o, int32_t job) { return "job " + std::to_string(o->Id) + " " + std::to_string(job); }
std::string Drop(BaseObject* o) { return "action " + std::to_string(o->Id) + " 6"; }
using Lines = std::vector<std::string>;

class AiOrdersTest : public AiWorldTest {
protected:
    void SetUp() override
    {
        AiWorldTest::SetUp();
        ai = gs->aiPlayers[2].get();
        ai->race = 2;
        ai->SetPersonality(50, 40, 50, 50);
        ai->phaseCounter = 17;  // an ordering pass without planning
        std::fill(std::begin(ai->researchPriority), std::end(ai->researchPriority), 0);
        tribe(2).researchCategory[0] = 1;  // already researching: no research command
    }
    AiPlayer* ai = nullptr;
};

TEST_F(AiOrdersTest, WithoutMembersOnlyIdleHuntersAreSentHunting)
{
    // The player's list holds the newest object first.
    Make(41, 2, 60, 60);
    Member(15, 2, 48, 40, 3);
    StaticObject* rex = Member(17, 2, 44, 40, 0);
    StaticObject* raptor = Member(15, 2, 40, 40, 0);
    tribe(2).researchCategory[0] = 0;
    ai->CommandUnits();
    EXPECT_EQ(Sent(), Lines({Job(raptor, 12), Job(rex, 12)}));  // and no research
}

TEST_F(AiOrdersTest, SurplusGuardsDropTheirItemsAndGoIdle)
{
    StaticObject* young = Member(3, 2, 43, 40, 0);
    Member(3, 2, 42, 40, 11, 4);
    StaticObject* b = Member(3, 2, 41, 40, 11, 4);
    StaticObject* a = Member(3, 2, 40, 40, 11, 4);
    young->CreationTick = int32_t(gs->tick) - 199;
    ai->civilianCount = 4;
    ai->jobTarget[0] = 2.0;
    ai->jobCount[0] = 1;
    ai->jobTarget[1] = 5.0;
    ai->CommandUnits();
    EXPECT_EQ(Sent(), Lines({Drop(a), Job(a, 0), Drop(b), Job(b, 0)}));
    EXPECT_EQ(ai->jobTarget[0], 0.0);
}

TEST_F(AiOrdersTest, OverstaffedWorkersMoveToTheFirstShortJob)
{
    StaticObject* shaman = Member(4, 2, 41, 40, 5, 12);
    StaticObject* bones = Member(3, 2, 40, 40, 5);
    ai->civilianCount = 2;
    ai->jobCount[5] = 4;
    ai->jobTarget[5] = 2.9;
    ai->jobTarget[2] = 2.0;
    ai->CommandUnits();
    // The second, asked to research too, puts the Fetish down as a gatherer
    // does and is turned to prayer by it.
    EXPECT_EQ(Sent(), Lines({Job(bones, 2), Drop(shaman), Job(shaman, 9), "action " + std::to_string(shaman->Id) + " 12"}));
    EXPECT_EQ(ai->jobCount[5], 2);
    EXPECT_EQ(ai->jobCount[2], 1);
    EXPECT_EQ(ai->jobCount[9], 1);
    EXPECT_EQ(ai->jobTarget[2], 1.0);
    EXPECT_EQ(ai->jobTarget[9], 1.0);
}

TEST_F(AiOrdersTest, AssignWorkCorrectsTheJobByTheCarriedItem)
{
    struct Case {
        int32_t item, asked, given;
    } cases[] = {
        {17, 7, 1},   // wood to a breeder: build instead
        {17, 11, 11}, // a guard keeps his job
        {12, 3, 9},   // the Fetish always prays
        {25, 2, 5},   // bone goes to bone work
        {0, 14, 14},  // above 13: idle, yet reported as asked
    };
    int32_t col = 40;
    for (const Case& c : cases) {
        StaticObject* o = Member(3, 2, col += 2, 40, 0, c.item);  // each on a hex of its own
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(ai->AssignWork(o, c.asked), c.given) << "item " << c.item << " asked " << c.asked;
        const Lines sent = Sent();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent[0], Job(o, c.asked > 13 ? 0 : c.given == 11 ? 10 + (AiPlayer::IsCombatItem(c.item) ? 1 : 0) : c.given));
    }
}

TEST_F(AiOrdersTest, ModeFollowsPopulationStrengthAndTime)
{
    struct Case {
        uint32_t tick;
        int32_t aggressiveness, civilians, shields, strength, fighters;
        uint8_t alert;
        int32_t mode;
    } cases[] = {
        {1000, 99, 40, 0, 0, 0, 0, kAiArmageddon},
        {1000, 50, 40, 0, 0, 0, 5, kAiRedAlert},
        {1000, 50, 3, 0, 0, 0, 0, kAiLowPopulation},
        {60000, 50, 5, 10, 0, 0, 0, kAiArmageddon},
        {12500, 50, 20, 0, 0, 0, 0, kAiExpansion},  // threshold 34 - 8 - 5 = 21
        {12500, 50, 21, 0, 0, 0, 0, kAiAttackPrep},
        {12500, 50, 21, 0, 500, 6, 0, kAiAttackLaunched},
        {12500, 0, 40, 0, 500, 6, 0, kAiAttackPrep},  // never attacks
    };
    for (const Case& c : cases) {
        gs->tick = c.tick;
        ai->aggressiveness = c.aggressiveness;
        ai->civilianCount = c.civilians;
        ai->shieldCount = c.shields;
        ai->militaryStrength = c.strength;
        ai->jobCount[11] = c.fighters;
        ai->alertLevel = c.alert;
        ai->mode = kAiExpansion;
        ai->attackUnderway = 0;
        ai->ChooseMode();
        EXPECT_EQ(ai->mode, c.mode) << "tick " << c.tick << " civilians " << c.civilians;
    }
}

TEST_F(AiOrdersTest, StalePlansAreRemovedByTheirLifetime)
{
    Make(44, 2, 20, 20);
    Member(3, 2, 22, 20, 1);
    ai->TakeCensus();
    Sent();
    ai->phaseCounter = 17;
    ai->lastBuildType = 100;
    StaticObject* road = Make(102, 2, 40, 40);
    StaticObject* other = Make(102, 2, 50, 50);
    road->SetBuildType(100);
    other->SetBuildType(50);
    struct Case {
        uint32_t age;
        Lines destroyed;
    } cases[] = {{1349, {}}, {1350, {"destroy " + std::to_string(other->Id)}},
                 {8100, {"destroy " + std::to_string(road->Id), "destroy " + std::to_string(other->Id)}}};
    for (const Case& c : cases) {
        gs->tick = c.age;
        ai->CommandUnits();
        Lines destroyed;
        for (const std::string& line : Sent())
            if (line.rfind("destroy", 0) == 0) destroyed.push_back(line);
        EXPECT_EQ(destroyed, c.destroyed) << "age " << c.age;
    }
}

TEST_F(AiOrdersTest, IdleCreaturesBecomeSentriesInAttackModes)
{
    Make(41, 2, 90, 90);
    // The sentry's post lies beside the only structure, so no structure is
    // left to post another sentry at.
    Member(3, 2, 40, 40, 11)->SetPostPosition(88, 90, 0);
    StaticObject* raptor = Member(15, 2, 60, 60, 0);
    ai->mode = kAiAttackPrep;
    ai->buildCentreCount = 1;
    ai->civilianCount = 1;
    EXPECT_EQ(ai->ChooseSentryPost(), (HexCoord{-1, -1}));
    ai->CommandUnits();
    EXPECT_EQ(Sent(), Lines({Job(raptor, 11)}));
    ai->mode = kAiExpansion;
    ai->CommandUnits();
    EXPECT_EQ(Sent(), Lines({Job(raptor, 8)}));
}

TEST_F(AiOrdersTest, ResearchGoesToTheFirstOfEqualCategories)
{
    tribe(2).researchCategory[0] = 0;
    ai->ChooseResearch();
    EXPECT_EQ(ai->researchCategory, 0);
    EXPECT_EQ(Sent(), Lines({"research 2 0"}));
    ai->researchPriority[5] = 3;
    ai->researchPriority[6] = 3;
    ai->ChooseResearch();
    EXPECT_EQ(Sent(), Lines({"research 2 5"}));
}

TEST_F(AiOrdersTest, GatherersAreSentToTheBestResourceHex)
{
    ExploreAll(2);
    Make(44, 2, 40, 40);
    Member(3, 2, 42, 40, 3);  // beside the carver's footprint
    ai->TakeCensus();
    Sent();
    // Two trees at the same distance: the higher list entry wins.
    for (auto [index, col] : {std::pair{10, 50}, std::pair{11, 30}}) {
        map.woodHexes[index] = HexPos(col, 40, 0);
        map.GetCell(col, 40)->SetItemBits(46);  // a fir, felled in several strokes
        map.GetCell(col, 40)->SetItemAmount(10);
    }
    StaticObject* cutter = Member(3, 2, 41, 41, 3);
    ai->GatherWood(cutter);
    EXPECT_EQ(Sent(), Lines({"move " + std::to_string(cutter->Id) + " 30 40 0"}));

    // A stone pile 40 hexes away counts as 5 and beats gold 6 hexes away.
    map.quarryHexes[3] = HexPos(80, 40, 0);
    map.GetCell(80, 40)->SetItemBits(20);
    map.quarryHexes[4] = HexPos(46, 40, 0);
    map.GetCell(46, 40)->SetItemBits(22);
    StaticObject* mason = Member(3, 2, 41, 42, 4);
    ai->GatherStone(mason);
    EXPECT_EQ(Sent(), Lines({"move " + std::to_string(mason->Id) + " 80 40 0"}));
}

TEST_F(AiOrdersTest, ATreeFelledInStrokesIsAWoodSiteOnlyAboveThreeStrokesLeft)
{
    ExploreAll(2);
    Make(44, 2, 40, 40);
    Member(3, 2, 42, 40, 3);  // beside the carver's footprint
    ai->TakeCensus();
    Sent();
    // A near fir with `amount` strokes left and a far one with plenty.
    map.woodHexes[20] = HexPos(46, 40, 0);
    map.woodHexes[21] = HexPos(70, 40, 0);
    map.GetCell(70, 40)->SetItemBits(46);
    map.GetCell(70, 40)->SetItemAmount(10);
    map.GetCell(46, 40)->SetItemBits(46);
    struct Case {
        int amount;
        int col;
    };
    for (const Case c : {Case{2, 70}, Case{3, 70}, Case{4, 46}, Case{5, 46}}) {
        map.GetCell(46, 40)->SetItemAmount(c.amount);
        StaticObject* cutter = Member(3, 2, 41, 41 + c.amount, 3);
        ai->noWoodSite = 1;
        ai->GatherWood(cutter);
        EXPECT_EQ(Sent(), Lines({"move " + std::to_string(cutter->Id) + " " + std::to_string(c.col) + " 40 0"}))
            << "near fir with " << c.amount << " strokes";
        EXPECT_EQ(ai->noWoodSite, 0);
    }
    // With the far fir gone too, there is no site.
    map.GetCell(70, 40)->SetItemAmount(3);
    map.GetCell(46, 40)->SetItemAmount(3);
    ai->GatherWood(nullptr);
    EXPECT_EQ(ai->noWoodSite, 1);
}

TEST_F(AiOrdersTest, ASearchWithNeitherCentreNorUnitClearsItsFlag)
{
    // A player without a carver has nothing to search from: the flags must
    // not read "no site", or the planner cuts its gatherers to one.
    ExploreAll(2);
    map.woodHexes[10] = HexPos(50, 40, 0);
    map.GetCell(50, 40)->SetItemBits(46);
    map.GetCell(50, 40)->SetItemAmount(10);
    ASSERT_EQ(ai->buildCentreCount, 0);
    ai->noWoodSite = 1;
    ai->noStoneSite = 1;
    ai->GatherWood(nullptr);
    ai->GatherStone(nullptr);
    EXPECT_EQ(ai->noWoodSite, 0);
    EXPECT_EQ(ai->noStoneSite, 0);
    EXPECT_EQ(Sent(), Lines{});
}

TEST_F(AiOrdersTest, QuestScenarioKeepsTheComputerWithoutTarget)
{
    Make(44, 2, 40, 40);
    Member(3, 2, 42, 40, 3);  // beside the carver's footprint
    Make(50, 1, 60, 40);
    ai->TakeCensus();
    GetScenarioRules().victory.flags |= 1u;
    EXPECT_EQ(ai->ChooseTarget(true), nullptr);
    GetScenarioRules().victory.flags &= ~1u;
    EXPECT_NE(ai->ChooseTarget(true), nullptr);
}

TEST_F(AiOrdersTest, WeightedTargetPrefersNearSeenBuildings)
{
    Make(44, 2, 40, 40);
    Member(3, 2, 42, 40, 3);  // beside the carver's footprint
    ai->TakeCensus();
    // Far enough from the carver for buildings to stand.
    StaticObject* campfire = Make(50, 1, 48, 40);  // 8 hexes: 24 - 130 - 100 when seen
    StaticObject* hut = Make(41, 1, 40, 49);       // 9 hexes: 27 - 180
    ASSERT_TRUE(campfire && hut);
    campfire->TargetValue = 0;
    hut->TargetValue = 0;
    // Nothing seen yet, whatever the objects explored around themselves.
    for (int32_t c = 0; c < map.width; ++c)
        for (int32_t r = 0; r < map.height; ++r) map.GetCell(c, r)->SetExploredMask(0);
    EXPECT_EQ(ai->ChooseTarget(true), hut);        // neither seen: -153 beats -106
    HexCell* seen = map.GetCell(48, 40);
    seen->SetExploredMask(seen->ExploredMask() | (1u << (2 - 1)));
    EXPECT_EQ(ai->ChooseTarget(true), campfire);   // seen: -206
}

TEST_F(AiOrdersTest, PlayerWithoutManaCastsNothing)
{
    Make(44, 2, 40, 40);
    Member(4, 2, 42, 40, 0);  // beside the carver's footprint
    ai->TakeCensus();
    Sent();
    ai->PlanRituals();
    EXPECT_TRUE(Sent().empty());
}

TEST_F(AiOrdersTest, TempleIsRaisedWhenThereAreMoreShamansThanTemplesServe)
{
    Make(44, 2, 40, 40);
    Member(4, 2, 42, 40, 0);  // beside the carver's footprint
    ai->TakeCensus();
    Sent();
    tribe(2).RaiseManaLimit(100000);
    tribe(2).AddMana(uint32_t(tribe(2).GetRitualCost(IdIndex(RitualId::RaiseTemple)) + 10));
    ai->PlanRituals();
    const Lines sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].rfind("spell 8 -1 ", 0), 0u) << sent[0];
}

// Worlds of armed males and women with the Fetish (so both are restored),
// some or all at home, whose order in the object list differs from the
// order they joined it: the warrior is the last armed male along the list,
// the shaman the last woman with the Fetish out of her hut, else the first
// one in a hut.
struct SexWorld {
    const char* name;
    uint32_t seed;
    int32_t members;
    int32_t atHomeInThree;  // of every three members, how many rest at home
    bool twins;             // the warrior has a twin of the same group and id
};

class AiSexRestoreTest : public AiOrdersTest, public ::testing::WithParamInterface<SexWorld> {
protected:
    static uint32_t GroupOf(const BaseObject* o) { return (o->ObjectFlags & kObjUpdateGroupMask) >> kObjUpdateGroupShift; }

    // The walk along the list.
    void Walk(BaseObject*& warrior, BaseObject*& shaman) const
    {
        warrior = shaman = nullptr;
        for (BaseObject* o = gs->objectList->First(); o; o = gs->objectList->Next(o)) {
            if (o->GetOwner() != 2) continue;
            const int32_t t = o->Type;
            const bool female = t == 1 || t == 2 || t == 4 || t == 5 || t == 11;
            if ((t == 0 || t == 3 || t == 10) && IsShieldWeaponItem(o->GetItem())) warrior = o;
            if ((t == 10 || female) && IsFetishItem(o->GetItem()) && (!shaman || !o->IsGarrisoned())) shaman = o;
        }
    }
};

TEST_P(AiSexRestoreTest, TheWarriorAndShamanAreTheOnesTheListsOrderPicks)
{
    const SexWorld& world = GetParam();
    std::mt19937 rng(world.seed);
    using enum ObjectTypeId;
    constexpr int32_t kTypes[] = {IdIndex(NeanderthalMale), IdIndex(CromagnonMale), IdIndex(Saurian), IdIndex(NeanderthalFemale),
                                  IdIndex(CromagnonFemale), IdIndex(NeanderthalShaman), IdIndex(CromagnonShaman), IdIndex(SaurianShaman)};
    std::vector<StaticObject*> made;
    for (int32_t i = 0; i < world.members; ++i) {
        const int32_t type = kTypes[rng() % 8];
        const int32_t owner = rng() % 4 == 0 ? 3 : 2;
        const bool male = type == NeanderthalMale || type == CromagnonMale || (type == Saurian && rng() % 2 == 0);
        const int32_t item = male ? ToUnderlying(ItemKind::SpearAndShield) : ToUnderlying(ItemKind::Fetish);
        const int32_t col = 20 + int32_t(rng() % 60), row = 20 + int32_t(rng() % 60);
        StaticObject* o = Member(type, owner, col, row, 0, item);
        ASSERT_NE(o, nullptr);
        if (int32_t(rng() % 3) < world.atHomeInThree) o->SetGarrisoned(true);
        made.push_back(o);
    }
    // Members join the list again in other update groups, so the list's
    // order is no longer the order of joining.
    ObjectList& list = *gs->objectList;
    for (int32_t i = 0; i < world.members; ++i) {
        StaticObject* o = made[rng() % made.size()];
        ASSERT_TRUE(list.Unlink(o));
        ASSERT_TRUE(list.InsertSorted(o, int32_t(rng() % 17)));
    }
    BaseObject* warrior = nullptr;
    BaseObject* shaman = nullptr;
    Walk(warrior, shaman);
    ASSERT_NE(warrior, nullptr);
    ASSERT_NE(shaman, nullptr);
    if (world.twins) {
        // Another armed male takes the warrior's group and id: it joins the
        // list just before the warrior and the array after it. An object
        // ahead of both in the array then leaves and joins again, which moves
        // the twin into its place: the array now holds the two in the list's
        // order, which their group and id cannot tell.
        StaticObject* twin = nullptr;
        for (StaticObject* o : made)
            if (o != warrior && o->GetOwner() == 2 && (o->Type == ObjectTypeId::NeanderthalMale || o->Type == ObjectTypeId::CromagnonMale)) twin = o;
        ASSERT_NE(twin, nullptr);
        ASSERT_TRUE(list.Unlink(twin));
        twin->Id = warrior->Id;
        ASSERT_TRUE(list.InsertSorted(twin, int32_t(GroupOf(warrior))));
        BaseObject* ahead = list.InAnyOrder().front();
        ASSERT_NE(ahead, warrior);
        const int32_t group = int32_t(GroupOf(ahead));
        ASSERT_TRUE(list.Unlink(ahead));
        ASSERT_TRUE(list.InsertSorted(ahead, group));
        Walk(warrior, shaman);
        const std::vector<BaseObject*>& all = list.InAnyOrder();
        ASSERT_LT(std::find(all.begin(), all.end(), twin), std::find(all.begin(), all.end(), warrior));
    }
    const std::string dispel = "spell " + std::to_string(ToUnderlying(RitualId::Dispel)) + " ";
    const auto castBy = [&](BaseObject* o) {
        return dispel + std::to_string(o->Id) + " " + std::to_string(o->HexPosition.col) + " " +
               std::to_string(o->HexPosition.row) + " ";
    };
    Sent();
    ai->RestoreBreedingSexes();
    const Lines sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].rfind(castBy(warrior), 0), 0u) << sent[0];
    if (shaman->IsGarrisoned()) {
        EXPECT_EQ(sent[1], "action " + std::to_string(shaman->Id) + " 9");
    } else {
        EXPECT_EQ(sent[1].rfind(castBy(shaman), 0), 0u) << sent[1];
    }
}

INSTANTIATE_TEST_SUITE_P(Worlds, AiSexRestoreTest,
                         ::testing::Values(SexWorld{"Few", 11, 6, 1, false}, SexWorld{"Crowd", 12, 60, 1, false},
                                           SexWorld{"OtherCrowd", 13, 60, 1, false},
                                           SexWorld{"AllAtHome", 15, 30, 3, false}, SexWorld{"Twins", 14, 40, 0, true}),
                         [](const ::testing::TestParamInfo<SexWorld>& info) { return info.param.name; });

}  // namespace

// A raid needs three units free to go: with two nothing is sent and the raid
// clock stays; with three the slowest hunts the target and the others guard
// it. A raid waits 400 ticks less the aggressiveness after the last one.
TEST_F(AiOrdersTest, ARaidSetsOutWithThreeFreeUnitsAndNotBeforeItsTime)
{
    Make(50, 2, 40, 40);                      // the computer player's home
    StaticObject* foe = Make(50, 1, 70, 70);  // the human player's campfire
    ASSERT_NE(foe, nullptr);
    const uint32_t wait = uint32_t(400 - ai->aggressiveness);
    std::vector<StaticObject*> raptors;
    auto targets = [](const Lines& sent) {
        return std::count_if(sent.begin(), sent.end(), [](const std::string& l) { return l.rfind("target ", 0) == 0; });
    };
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        raptors.push_back(Member(15, 2, 44 + 2 * n, 40, ToUnderlying(JobId::Sentry)));
        ASSERT_NE(raptors.back(), nullptr);
        ai->lastRaidTick = int32_t(gs->tick - wait);
        ai->attackUnderway = 0;
        ai->LaunchRaid();
        const Lines sent = Sent();
        if (n < 3) {
            EXPECT_EQ(sent, Lines{});
            EXPECT_EQ(ai->lastRaidTick, int32_t(gs->tick - wait));
            EXPECT_EQ(ai->attackUnderway, 0);
            continue;
        }
        EXPECT_EQ(targets(sent), 3);
        EXPECT_NE(std::find(sent.begin(), sent.end(), "target " + std::to_string(raptors[2]->Id) + " " +
                                                          std::to_string(foe->Id) + " 0"),
                  sent.end());
        EXPECT_EQ(ai->lastRaidTick, int32_t(gs->tick));
        EXPECT_EQ(ai->attackUnderway, 1);
    }
    // One tick short of the wait: no raid.
    ai->lastRaidTick = int32_t(gs->tick - wait + 1);
    ai->LaunchRaid();
    EXPECT_EQ(Sent(), Lines{});
}

// A skirmish sends the first three free units whatever their ratings, and
// after them only a unit rated above every one sent before.
TEST_F(AiOrdersTest, ASkirmishTakesThreeUnitsAndThenOnlyBetterOnes)
{
    Make(50, 2, 40, 40);
    StaticObject* foe = Make(50, 1, 70, 70);
    ASSERT_NE(foe, nullptr);
    ai->targetObject = foe->Id;
    // The player's list holds the newest first: made in the opposite order
    // to the walk.
    const int32_t ratings[] = {5, 9, 2, 9, 12};  // in walk order
    std::vector<StaticObject*> units(5);
    for (int i = 4; i >= 0; --i) {
        units[size_t(i)] = Member(15, 2, 44 + 2 * i, 44, ToUnderlying(JobId::Sentry));
        ASSERT_NE(units[size_t(i)], nullptr);
        units[size_t(i)]->AttackRating = uint8_t(ratings[i]);
    }
    ai->lastRaidTick = int32_t(gs->tick - uint32_t(400 - ai->aggressiveness));
    ai->LaunchSkirmish();
    const Lines sent = Sent();
    // Sent: the first three (5, 9 and 2) and the 12; the second 9 is no
    // better than the best before it.
    for (int i = 0; i < 5; ++i) {
        const bool goes = i != 3;
        const std::string order = "target " + std::to_string(units[size_t(i)]->Id) + " " + std::to_string(foe->Id) + " 0";
        EXPECT_EQ(std::find(sent.begin(), sent.end(), order) != sent.end(), goes) << "unit " << i;
        EXPECT_EQ(std::find(sent.begin(), sent.end(), Job(units[size_t(i)], 12)) != sent.end(), goes) << "unit " << i;
    }
    EXPECT_EQ(ai->lastRaidTick, int32_t(gs->tick));
    EXPECT_EQ(ai->attackUnderway, 1);
}
