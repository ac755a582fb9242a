// The census of what a computer player owns, its build centres, the job plan
// and the threat watch.
#include "ai_fixture.h"

#include "core/byte_io.h"
#include "core/log.h"
#include "files/scenario_rules.h"
#include "objects/object_category.h"
#include "world/object_list.h"
#include "world/tribe.h"

#include <string>
#include <vector>

namespace {

class AiCensusTest : public AiWorldTest {
protected:
    void SetUp() override
    {
        AiWorldTest::SetUp();
        ai = gs->aiPlayers[2].get();
        ai->race = 2;
        ai->SetPersonality(50, 40, 50, 50);
    }
    AiPlayer* ai = nullptr;
};

TEST_F(AiCensusTest, CountsMembersByItemAndJobAndStructuresByCondition)
{
    Make(44, 2, 40, 40);                            // carver: the build centre
    // Ratings are the units' own (computed on creation); only the hunter's counts here.
    Member(3, 2, 42, 40, 11, 12)->AttackRating = 0;  // fetish on job 11
    Member(3, 2, 43, 40, 11, 0)->AttackRating = 0;   // unarmed guard
    Member(4, 2, 44, 40, 3, 0);                     // female gatherer
    Member(3, 2, 45, 40, 12, 6)->AttackRating = 9;  // shield-armed hunter
    StaticObject* hut = Make(41, 2, 50, 50);
    StaticObject* wreck = Make(41, 2, 55, 55);
    StaticObject* damaged = Make(47, 2, 60, 60);
    StaticObject* building = Make(50, 2, 65, 65);
    StaticObject* road = Make(102, 2, 70, 70);      // planned road end
    StaticObject* inner = Make(102, 2, 71, 70);     // inner road hex
    StaticObject* unitPlan = Make(102, 2, 72, 70);  // plans a unit type
    ASSERT_TRUE(hut && wreck && damaged && building && road && inner && unitPlan);
    wreck->State = 27;
    damaged->State = 26;
    damaged->AttackRating = 50;
    building->State = 21;
    road->SetBuildType(100);
    inner->SetBuildType(100);
    inner->Frame = 1;
    unitPlan->SetBuildType(3);

    ai->TakeCensus();
    EXPECT_EQ(ai->fetishCount, 1);
    EXPECT_EQ(ai->shieldCount, 1);
    EXPECT_EQ(ai->civilianCount, 2);
    EXPECT_EQ(ai->unarmedGuardCount, 1);
    EXPECT_EQ(ai->maleCount, 3);
    EXPECT_EQ(ai->femaleCount, 1);
    EXPECT_EQ(ai->jobCount[11], 2);
    EXPECT_EQ(ai->jobCount[12], 1);
    EXPECT_EQ(ai->jobCount[3], 1);
    EXPECT_EQ(ai->militaryStrength, 9);  // the damaged armory adds no rating
    // Carver, hut and damaged armory stand; the wreck and the site do not.
    EXPECT_EQ(ai->structureCount, 3);
    EXPECT_EQ(ai->structureTypeCount[41], 1);
    EXPECT_EQ(ai->structureTypeCount[47], 1);
    EXPECT_EQ(ai->structureTypeCount[50], 0);
    EXPECT_EQ(ai->structureTypeCount[130], 3);  // wreck 2 + damaged 1
    EXPECT_EQ(ai->plannedSiteCount, 2);         // road end and the unit plan
    // The campfire under construction lowers its priority like a finished
    // one; the planned road end counts half.
    EXPECT_EQ(ai->workPriority[50] - ai->basePriority[50], -170);
    EXPECT_EQ(ai->workPriority[100] - ai->basePriority[100] - (ai->mode >= 3 ? 15 : 0), -5);
    EXPECT_EQ(ai->buildCentreCount, 1);
}

TEST_F(AiCensusTest, FirstCarverDecidesTheRaceAndMembersAreSentIdleOnce)
{
    Make(45, 2, 40, 40);
    StaticObject* m = Member(10, 2, 42, 40, 3);
    ASSERT_NE(m, nullptr);
    ai->centresValid = 0;
    ai->TakeCensus();
    EXPECT_EQ(ai->race, 3);
    EXPECT_GT(ai->basePriority[45], 0);   // the Saurian carver
    EXPECT_EQ(ai->basePriority[31], -10000);
    EXPECT_EQ(Sent(), std::vector<std::string>({"job " + std::to_string(m->Id) + " 0"}));
    ai->TakeCensus();
    EXPECT_TRUE(Sent().empty());
}

TEST_F(AiCensusTest, MoreCarversThanTheListHoldsDoNotRebuildItEachCensus)
{
    for (int i = 0; i < 32; ++i) Make(44, 2, 10 + (i % 8) * 6, 20 + (i / 8) * 6);
    Member(3, 2, 100, 100, 3);
    ai->centresValid = 0;
    ai->TakeCensus();
    EXPECT_EQ(ai->buildCentreCount, kAiBuildCentres);
    Sent();
    ai->TakeCensus();
    EXPECT_TRUE(Sent().empty()) << "the list was rebuilt again";
}

TEST_F(AiCensusTest, LosingACarverMarksTheCentresForRebuilding)
{
    StaticObject* a = Make(44, 2, 40, 40);
    Make(44, 2, 60, 60);
    Member(3, 2, 42, 40, 3);
    ai->TakeCensus();
    ASSERT_EQ(ai->buildCentreCount, 2);
    ASSERT_TRUE(ai->centresValid);
    a->State = 27;  // wrecked: no longer a carver that counts
    ai->TakeCensus();
    EXPECT_EQ(ai->buildCentreCount, 1);
    EXPECT_FALSE(ai->centresValid);
}

TEST_F(AiCensusTest, JobPlanFavoursBuildingWithoutACarverAndSharesWholeUnits)
{
    for (int i = 0; i < 10; ++i) Member(i % 2 ? 3 : 4, 2, 40 + i, 40, 0);
    tribe(2).AddWood(5);
    ai->TakeCensus();  // no carver: the build weight is 200
    double shared = 0;
    for (int j = 0; j < kAiJobs; ++j) {
        EXPECT_EQ(ai->jobTarget[j], double(int64_t(ai->jobTarget[j]))) << "job " << j;
        if (j != 10 && j != 0 && j != 7 && j != 6 && j != 8) shared += ai->jobTarget[j];
    }
    for (int j = 2; j < kAiJobs; ++j) EXPECT_GE(ai->jobTarget[1], ai->jobTarget[j]) << "job " << j;
    EXPECT_GE(ai->jobTarget[1], 5);
    // The remainder goes out a unit at a time: at most one over.
    EXPECT_LE(shared, 10 + 1);
}

// The want of a stock grows with its square and is held to a cap a stock of
// a few dozen already reaches; a stock whose square passes 32 bits (the store
// holds up to 999,999) plans as any other stock past that.
TEST_F(AiCensusTest, JobPlanTakesAFullStoreAsAnyStockPastTheWantsCap)
{
    for (int i = 0; i < 10; ++i) Member(i % 2 ? 3 : 4, 2, 40 + i, 40, 0);
    tribe(2).AddWood(1000);
    tribe(2).AddStone(1000);
    ai->TakeCensus();
    std::vector<double> plan(std::begin(ai->jobTarget), std::end(ai->jobTarget));
    tribe(2).AddWood(kStockCapacity);
    tribe(2).AddStone(kStockCapacity);
    ASSERT_EQ(tribe(2).GetWood(), kStockCapacity);
    ASSERT_EQ(tribe(2).GetStone(), kStockCapacity);
    ai->TakeCensus();
    EXPECT_EQ(std::vector<double>(std::begin(ai->jobTarget), std::end(ai->jobTarget)), plan);
}

TEST_F(AiCensusTest, MagicOnlyLeavesWorkJobsUnplanned)
{
    GetScenarioRules().victory.flags |= 2u;
    for (int i = 0; i < 8; ++i) Member(i % 2 ? 3 : 4, 2, 40 + i, 40, 0);
    Make(44, 2, 30, 30);
    ai->TakeCensus();
    GetScenarioRules().victory.flags &= ~2u;
    for (int j = 1; j <= 5; ++j) EXPECT_EQ(ai->jobTarget[j], 0.0) << "job " << j;
}

TEST_F(AiCensusTest, ThreatSequenceRaisesTheAlertAndItDecays)
{
    ExploreAll(2);
    Make(44, 2, 40, 40);
    Member(3, 2, 42, 40, 3);
    ai->TakeCensus();
    std::fill(std::begin(ai->threatOffset), std::end(ai->threatOffset), 0);
    ai->SetPersonality(50, 0, 0, 50);  // calm 100: a rise above 75 alarms
    std::fill(std::begin(ai->threatOffset), std::end(ai->threatOffset), 0);

    // Beside the base's footprint, two hexes from its centre: distance 2.
    StaticObject* raider = Member(0, 1, 40, 42, 12);
    StaticObject* computerRaider = Member(0, 3, 40, 38, 12);
    ASSERT_TRUE(raider && computerRaider);
    raider->AttackRating = 1;
    computerRaider->AttackRating = 100;
    for (int i = 0; i < 5; ++i) ai->AssessThreats();  // first comparison stores
    EXPECT_EQ(ai->alertLevel, 0);
    raider->AttackRating = 4;  // 2 x 64 x 4 / 2^2 = 128 against 32 before
    for (int i = 0; i < 5; ++i) ai->AssessThreats();
    EXPECT_EQ(ai->alertLevel, 30);
    for (int i = 0; i < 30; ++i) ai->AssessThreats();
    EXPECT_EQ(ai->alertLevel, 0);
    // The computer opponent's far greater threat never counted.
    EXPECT_EQ(ai->threatTotal, 200 + 2 * 64 * 4 / (2 * 2));
}

TEST_F(AiCensusTest, ThreatWatchCountsEachOpponentUnitOnExploredGroundInACrowd)
{
    // Player 2 has explored the columns left of 50 only.
    for (int32_t c = 0; c < 50; ++c)
        for (int32_t r = 0; r < map.height; ++r) {
            HexCell* cell = map.GetCell(c, r);
            cell->SetExploredMask(cell->ExploredMask() | (1u << 1));
        }
    map.RecountExploredBlocks();
    Make(44, 2, 40, 40);
    // More of the player's own members than the walk looks ahead, before,
    // between and after the opponents' units.
    for (int i = 0; i < 30; ++i) Member(3, 2, 20 + i % 10, 20 + i / 10, 3);
    int seen = 0;
    for (int i = 0; i < 12; ++i) {
        const int32_t col = i % 3 == 0 ? 60 : 30 + i;
        ASSERT_TRUE(Member(0, 1, col, 50 + i, 12));
        if (col < 50) ++seen;
        for (int k = 0; k < 3; ++k) Member(3, 2, 10 + k, 60 + i, 3);
    }
    for (int i = 0; i < 20; ++i) Member(4, 2, 15, 20 + i, 3);
    ai->AssessThreats();
    EXPECT_EQ(seen, 8);
    EXPECT_EQ(ai->threatObjects[1], seen);
    EXPECT_EQ(ai->threatObjects[2], 0);
}

// A saved threat census as the census itself leaves it or refused whole: the
// offsets as the personality draws them, the threats and the counts of foes
// within what the census takes sums and differences of. What loads takes
// census after census, the comparisons included, and saves a block that
// loads again.
TEST_F(AiCensusTest, ASavedThreatCensusLoadsAndRunsOnOrIsRefusedWhole)
{
    ExploreAll(2);
    Make(44, 2, 40, 40);
    Member(3, 2, 42, 40, 3);
    StaticObject* raider = Member(0, 1, 40, 42, 12);
    ASSERT_NE(raider, nullptr);
    raider->AttackRating = 4;
    ai->TakeCensus();
    // The next census compares with the last: a threat and a count of foes
    // of the human player 1 are held from it.
    ai->threatRound = 4;
    ai->previousThreat[1] = 100;
    ai->previousThreatObjects[1] = 1;
    ai->previousThreatTotal = 50;
    ByteWriter out;
    ASSERT_TRUE(ai->Write(out));
    const std::vector<uint8_t> good = out.Take();
    // The census's fields in the block: threats, previous threats, counts of
    // foes, previous counts, offsets (nine each), then the previous total.
    constexpr size_t kPreviousThreat = 576, kThreatObjects = 612, kPreviousThreatObjects = 648, kThreatOffset = 684,
                     kPreviousThreatTotal = 720;
    auto at = [&](size_t offset) {
        ByteReader in(good.data() + offset, 4);
        return in.I32();
    };
    ASSERT_EQ(at(kPreviousThreat + 4), 100);
    ASSERT_EQ(at(kPreviousThreatObjects + 4), 1);
    ASSERT_EQ(at(kThreatOffset), ai->threatOffset[0]);
    ASSERT_EQ(at(kPreviousThreatTotal), 50);

    const struct {
        const char* name;
        size_t offset;
        int32_t value;
        const char* refusal;  // nullptr: it loads
    } cases[] = {
        {"the least offset", kThreatOffset + 4, kMinThreatOffset, nullptr},
        {"the greatest offset", kThreatOffset + 8 * 4, kMaxThreatOffset, nullptr},
        {"an offset below the least", kThreatOffset + 4, kMinThreatOffset - 1, "threat offset -256"},
        {"an offset above the greatest", kThreatOffset, kMaxThreatOffset + 1, "threat offset 251"},
        {"the least offset 32 bits hold", kThreatOffset + 4, INT32_MIN, "threat offset -2147483648"},
        {"the greatest previous total", kPreviousThreatTotal, kMaxLoadedThreat, nullptr},
        {"the least previous total", kPreviousThreatTotal, -kMaxLoadedThreat, nullptr},
        {"the greatest previous total 32 bits hold", kPreviousThreatTotal, INT32_MAX,
         "previous threat total 2147483647"},
        // One past either end of what loads is refused.
        {"a previous total just above the greatest", kPreviousThreatTotal, kMaxLoadedThreat + 1,
         "previous threat total 536870913"},
        {"a previous total just below the least", kPreviousThreatTotal, -kMaxLoadedThreat - 1,
         "previous threat total -536870913"},
        {"a previous threat just below the least", kPreviousThreat + 4, -kMaxLoadedThreat - 1,
         "previous threat -536870913"},
        {"the last slot's previous threat just below the least", kPreviousThreat + 8 * 4, -kMaxLoadedThreat - 1,
         "previous threat -536870913"},
        {"the greatest previous threat", kPreviousThreat + 4, kMaxLoadedThreat, nullptr},
        {"the least previous threat", kPreviousThreat + 4, -kMaxLoadedThreat, nullptr},
        {"a previous threat below the least", kPreviousThreat + 4, INT32_MIN, "previous threat -2147483648"},
        {"a previous threat above the greatest", kPreviousThreat + 4, kMaxLoadedThreat + 1,
         "previous threat 536870913"},
        {"the most foes counted before", kPreviousThreatObjects + 4, kMaxLoadedThreatObjects, nullptr},
        {"fewer than no foes counted before", kPreviousThreatObjects + 4, INT32_MIN,
         "previous threat object count -2147483648"},
        {"more foes than loadable counted before", kPreviousThreatObjects + 8 * 4, kMaxLoadedThreatObjects + 1,
         "previous threat object count 16777217"},
        {"the most foes counted", kThreatObjects + 4, kMaxLoadedThreatObjects, nullptr},
        {"fewer than no foes counted", kThreatObjects + 4, -1, "threat object count -1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> block = good;
        for (int b = 0; b < 4; ++b) block[c.offset + size_t(b)] = uint8_t(uint32_t(c.value) >> (8 * b));
        Log log;
        ByteWriter before;
        ASSERT_TRUE(ai->Write(before));
        ByteReader in(block);
        EXPECT_EQ(ai->Read(in), c.refusal == nullptr);
        if (c.refusal) {
            ByteWriter after;
            ASSERT_TRUE(ai->Write(after));
            EXPECT_EQ(after.Take(), before.Take());  // a refused block changes nothing
            const std::string line = "Computer player block refused: " + std::string(c.refusal) + " is out of range.";
            const auto lines = log.Lines();
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end());
            continue;
        }
        // Censuses across three comparisons, then a save that loads again.
        for (int i = 0; i < 15; ++i) ai->AssessThreats();
        ByteWriter again;
        ASSERT_TRUE(ai->Write(again));
        const std::vector<uint8_t> saved = again.Take();
        AiPlayer back(2, 0, 2);
        ByteReader reread(saved);
        EXPECT_TRUE(back.Read(reread));
    }
}

// A Saurian's remains keep the Saurians' category, as the Saurian corpse and
// skeleton types do; they still count nowhere as a living Saurian: on death
// they leave their owner, the player's list and the map's sectors, so the
// census, the tribe's counts, selection and the nearby searches pass them by
// at every stage of their decay.
TEST_F(AiCensusTest, ASaurianRemainsCountNowhereAsALivingSaurian)
{
    Make(45, 2, 40, 40);  // Saurian carver
    StaticObject* living = Member(10, 2, 42, 40, 3);
    StaticObject* dead = Member(10, 2, 44, 40, 3);
    ASSERT_TRUE(living && dead);
    Tribe* tribe = gs->GetTribe(2);
    PlayerObjectList* own = gs->GetPlayerList(2);
    ASSERT_TRUE(tribe && own);
    auto inSector = [&](BaseObject* o) {
        for (BaseObject* s = map.NextObjectInSector(nullptr, 44, 40, 0, 0); s; s = map.NextObjectInSector(s, 44, 40, 0, 0))
            if (s == o) return true;
        return false;
    };
    ai->TakeCensus();
    EXPECT_EQ(ai->civilianCount, 2);
    EXPECT_TRUE(inSector(dead));

    dead->Damage = 10 * int32_t(dead->GetStrength(false));
    dead->Update(true);  // the destruction sequence
    ASSERT_NE(dead->GetCorpseAge(), 0);
    struct Stage {
        int32_t age;
        int32_t type;
    };
    for (const Stage& s : {Stage{1, 10}, Stage{64, 132}, Stage{256, 133}}) {
        SCOPED_TRACE(s.age);
        dead->SetCorpseAge(s.age);
        ASSERT_EQ(dead->Type, s.type);
        EXPECT_EQ(dead->GetCategory(), ObjectCategory::Saurian);
        EXPECT_EQ(dead->GetOwner(), -1);
        EXPECT_EQ(dead->GetLastOwner(), 2);
        EXPECT_FALSE(own->Holds(dead));
        EXPECT_FALSE(inSector(dead));
        EXPECT_FALSE(dead->CanBeSelected(false, false));
        EXPECT_FALSE(dead->CanTakeOrders(false));
        ai->TakeCensus();
        EXPECT_EQ(ai->civilianCount, 1);
        tribe->RecountStatistics(false);
        EXPECT_EQ(tribe->CountMembers(), 1);
    }
}

}  // namespace
