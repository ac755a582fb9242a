// The rotation of a computer player's turn, its building choice, the site
// search and the signposts it sends.
#include "ai_fixture.h"

#include "core/byte_io.h"
#include "objects/object_type_id.h"
#include "world/race_id.h"
#include "world/technology_table.h"

#include <vector>

namespace {

class AiBuildingTest : public AiWorldTest {
protected:
    void SetUp() override
    {
        AiWorldTest::SetUp();
        ai = gs->aiPlayers[2].get();
        ai->race = 2;
        ai->SetPersonality(50, 40, 50, 50);
    }
    // Every working priority low, then the given ones.
    void OnlyPriorities(std::initializer_list<std::pair<int32_t, int32_t>> values)
    {
        std::fill(std::begin(ai->workPriority), std::end(ai->workPriority), -10000);
        for (auto [type, value] : values) ai->workPriority[type] = value;
    }
    AiPlayer* ai = nullptr;
};

TEST_F(AiBuildingTest, InactivePlayerKeepsItsPhaseAndSendsNothing)
{
    Member(3, 2, 40, 40, 0)->CreationTick = 0;
    ai->SetPersonality(0, 0, 0, 0);
    const uint32_t phase = ai->phaseCounter;
    for (int i = 0; i < 8; ++i) ai->Update();
    EXPECT_EQ(ai->phaseCounter, phase);
    EXPECT_EQ(ai->mode, kAiExpansion);
    EXPECT_TRUE(Sent().empty());

    ai->SetPersonality(50, 40, 50, 50);
    ai->mode = kAiDisabled;
    ai->Update();
    EXPECT_EQ(ai->phaseCounter, phase);
}

TEST_F(AiBuildingTest, PlacementWaitsWhilePlansPileUp)
{
    // (centres, planned sites, placement runs): with no centre up to 5
    // planned sites, with one up to 3, with two up to 8.
    const int32_t cases[][3] = {{0, 5, 1}, {0, 6, 0}, {1, 3, 1}, {1, 4, 0}, {2, 8, 1}, {2, 9, 0}};
    for (const auto& c : cases) {
        ai->buildCentreCount = uint8_t(c[0]);
        ai->plannedSiteCount = c[1];
        ai->mode = kAiExpansion;
        ai->civilianCount = 7;
        ai->PlaceBuilding();
        // The census of an empty player clears the counts it replaces.
        const bool placementRan = ai->civilianCount == 7;
        EXPECT_EQ(placementRan, c[2] != 0) << c[0] << " centres, " << c[1] << " planned";
    }
}

TEST_F(AiBuildingTest, FullAggressionPlacesNothingAndRunsNoCensusInPhaseTwo)
{
    ai->aggressiveness = 99;
    ai->civilianCount = 0;  // would force the census in any other case
    ai->phaseCounter = 2;
    ai->Update();
    EXPECT_EQ(ai->phaseCounter, 3u);
    EXPECT_EQ(ai->civilianCount, 0);
    EXPECT_EQ(ai->structureCount, 0);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(AiBuildingTest, BaseBuildingPrioritiesFollowRace)
{
    for (int32_t race : {IdIndex(RaceId::Neanderthal), IdIndex(RaceId::Cromagnon), IdIndex(RaceId::Saurian)}) {
        ai->race = race;
        ai->SetBasePriorities();
        const bool rock = race == RaceId::Neanderthal, engines = race == RaceId::Cromagnon;
        for (int32_t t : {IdIndex(ObjectTypeId::RockShrine), IdIndex(ObjectTypeId::RockIdol), IdIndex(ObjectTypeId::Golem)}) EXPECT_EQ(ai->basePriority[t] > 0, rock) << race << " type " << t;
        for (int32_t t : {IdIndex(ObjectTypeId::JavelinThrower), IdIndex(ObjectTypeId::Catapult), IdIndex(ObjectTypeId::Tower)}) EXPECT_EQ(ai->basePriority[t] > 0, engines) << race << " type " << t;
        if (!rock) {
            EXPECT_EQ(ai->basePriority[IdIndex(ObjectTypeId::RockShrine)], -10000);
        }
        EXPECT_EQ(ai->basePriority[RaceHutType(race)], 220);
    }
}

TEST_F(AiBuildingTest, ChoiceFallsBackToWhatCanBeBuiltAndAsksForResearch)
{
    ai->buildCentreCount = 1;
    ai->structureCount = 5;
    // The catapult needs a technology the player lacks; the campfire does not.
    const int32_t needed = TechnologyTable::RequiredTechForType(32);
    ASSERT_GT(needed, 0);
    tech().SetOwned(needed, 2, false);
    OnlyPriorities({{32, 300}, {50, 100}});
    std::fill(std::begin(ai->researchPriority), std::end(ai->researchPriority), 0);
    EXPECT_EQ(ai->ChooseBuildingType(), 50);
    EXPECT_FALSE(ai->bestIsBuildable);
    EXPECT_EQ(ai->researchDeficit, 100);
    EXPECT_EQ(ai->researchPriority[tech().GetTechCategory(needed)], 150);

    // Forty structures: only roads.
    for (int32_t type : {100, 53}) tech().SetOwned(TechnologyTable::RequiredTechForType(type), 2, true);
    ai->structureCount = 40;
    OnlyPriorities({{50, 500}, {100, 1}});
    EXPECT_EQ(ai->ChooseBuildingType(), 100);

    // Forty structures found by the census before a save: the loaded player
    // still builds only roads before its next census.
    ai->structureCount = 0;
    std::fill(std::begin(ai->structureTypeCount), std::end(ai->structureTypeCount), uint8_t(0));
    ai->structureTypeCount[41] = 25;
    ai->structureTypeCount[50] = 15;
    {
        ByteWriter out;
        ASSERT_TRUE(ai->Write(out));
        const std::vector<uint8_t> block = out.Take();
        ByteReader in(block);
        ASSERT_TRUE(ai->Read(in));
    }
    OnlyPriorities({{50, 500}, {100, 1}});
    EXPECT_EQ(ai->ChooseBuildingType(), 100);

    // Low population: only food, the own hut and the own carver.
    ai->structureCount = 5;
    ai->mode = kAiLowPopulation;
    OnlyPriorities({{50, 500}, {53, 10}});
    EXPECT_EQ(ai->ChooseBuildingType(), 53);

    // Nothing worth building.
    ai->mode = kAiExpansion;
    OnlyPriorities({{50, -100}});
    ai->ChooseBuildingType();
    EXPECT_TRUE(ai->nothingToBuild);
}

TEST_F(AiBuildingTest, RoadIsALineOfSignpostsCountedAtItsEnds)
{
    ai->OrderBuilding(100, HexPos(20, 20, 0), HexPos(24, 20, 0));
    EXPECT_EQ(Sent(), std::vector<std::string>({"signpost 100 2 20 20 1", "signpost 100 2 21 20 0",
                                                 "signpost 100 2 22 20 0", "signpost 100 2 23 20 0",
                                                 "signpost 100 2 24 20 1"}));
    ai->OrderBuilding(100, HexPos(20, 20, 0), HexPos(20, 20, 0));
    EXPECT_EQ(Sent(), std::vector<std::string>({"signpost 100 2 20 20 1"}));
    ai->OrderBuilding(100, HexPos(20, 20, 0), NoPosition());
    EXPECT_TRUE(Sent().empty());
    ai->OrderBuilding(50, HexPos(30, 31, 0), NoPosition());
    EXPECT_EQ(Sent(), std::vector<std::string>({"signpost 50 2 30 31 0"}));
}

TEST_F(AiBuildingTest, FailingSiteSearchResumesFurtherOutEachTime)
{
    StaticObject* carver = Make(44, 2, 60, 60);
    ASSERT_NE(carver, nullptr);
    Member(3, 2, 62, 60, 1);
    ai->TakeCensus();
    ASSERT_EQ(ai->buildCentreCount, 1);
    // Every hex near the carver is hidden behind raised ground.
    for (int32_t c = 0; c < map.width; ++c)
        for (int32_t r = 0; r < map.height; ++r) map.GetCell(c, r)->SetOcclusion(7);
    HexPos end = NoPosition();
    ai->siteSearchIndex = 0;
    EXPECT_EQ(ai->FindBuildingSite(50, 0, end), NoPosition());
    EXPECT_EQ(ai->siteSearchIndex, 27);
    EXPECT_EQ(ai->FindBuildingSite(50, 0, end), NoPosition());
    EXPECT_EQ(ai->siteSearchIndex, 54);

    // A free ring further out is found by the spiral and resets the search.
    for (int32_t i = 54; i < 81; ++i) {
        const HexPos p = map.GetSpiralHex(60, 60, 0, i);
        map.GetCell(p.col, p.row)->SetOcclusion(0);
    }
    const HexPos site = ai->FindBuildingSite(50, 0, end);
    EXPECT_NE(site, NoPosition());
    EXPECT_EQ(ai->siteSearchIndex, 2);
    EXPECT_GE(HexDistance(60, 60, site.col, site.row), 4);
}

TEST_F(AiBuildingTest, SitesAcrossDeepWaterAreRefusedExceptForRafts)
{
    for (int32_t r = 0; r < map.height; ++r) {
        HexCell* cell = map.GetCell(62, r);
        cell->SetLiquid(LiquidType::Sea);
        cell->SetLiquidLevel(cell->Height() + 200);
    }
    ai->race = 2;
    EXPECT_FALSE(ai->IsDryLineClear(60, 60, 64, 60));
    EXPECT_TRUE(ai->IsDryLineClear(60, 60, 61, 64));
    EXPECT_TRUE(ai->IsDryLineClear(64, 60, 66, 61));
}

TEST_F(AiBuildingTest, CrossingSearchSpansTheFirstWaterOnTheWay)
{
    ExploreAll(2);
    Make(44, 2, 40, 60);
    Member(3, 2, 43, 60, 1);  // beside the carver's footprint
    StaticObject* enemy = Make(50, 1, 80, 60);
    ASSERT_NE(enemy, nullptr);
    ai->TakeCensus();
    ai->targetObject = enemy->Id;
    HexCoord a{-1, -1}, b{-1, -1};
    EXPECT_FALSE(ai->FindCrossingSegment(a, b, false)) << "dry land all the way";

    for (int32_t c = 55; c <= 58; ++c)
        for (int32_t r = 0; r < map.height; ++r) {
            HexCell* cell = map.GetCell(c, r);
            cell->SetLiquid(LiquidType::Sea);
            cell->SetLiquidLevel(cell->Height() + 200);
            cell->SetMoveLimit(7);
        }
    ASSERT_TRUE(ai->FindCrossingSegment(a, b, false));
    EXPECT_EQ(a.col, 54);  // the last dry hex before the water
    EXPECT_GT(b.col, 58);  // land beyond it
    EXPECT_LE(HexDistance(a.col, a.row, b.col, b.row), 21);
}

}  // namespace
