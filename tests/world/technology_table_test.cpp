#include "core/byte_io.h"
#include "world_fixture.h"

namespace {

struct TechRow {
    int tech;
    int cost;         // at level 0 for player 1
    int category;     // GetCategory
    bool levelled;
    int next;
};

TEST_F(WorldTest, TechnologyDefaultsFollowTheTable)
{
    const TechRow rows[] = {
        {0, 2000, -1, false, -1},  {1, 2000, 0, false, 2},    {3, 8000, 0, true, 3},
        {5, 4000, 1, true, 5},     {7, 2000, 2, true, 7},     {14, 16000, 4, false, 15},
        {15, 32000, 4, true, 15},  {22, 16000, 6, false, 23}, {24, 2000, -1, false, -1},
        {25, 2000, 7, false, 26},  {28, 16000, 7, true, 28},
    };
    for (const TechRow& r : rows) {
        SCOPED_TRACE(r.tech);
        EXPECT_EQ(tech().GetCost(r.tech, 1), r.cost);
        EXPECT_EQ(TechnologyTable::GetCategory(r.tech), r.category);
        EXPECT_EQ(tech().GetLevel(r.tech, 1), r.levelled ? 0 : -1);
        EXPECT_EQ(tech().GetNextInChain(r.tech), r.next);
    }
    EXPECT_EQ(tech().GetTechCategory(24), kNoResearchCategory);
    EXPECT_EQ(tech().GetTechCategory(29), 8);
    EXPECT_EQ(TechnologyTable::GetCategory(29), -1);
    EXPECT_STREQ(tech().info[19].key, "Heavy Weapon Improvement");
    for (int p = 0; p < kTechPlayerSlots; ++p) {
        EXPECT_TRUE(tech().IsOwned(p, 0));
        EXPECT_FALSE(tech().IsOwned(p, 1));
    }
    EXPECT_FALSE(tech().IsOwned(9, 0));
    EXPECT_FALSE(tech().IsOwned(1, -1));
}

TEST_F(WorldTest, TechnologyCostDoublesPerLevelAboveOne)
{
    const struct { int level; int cost; } rows[] = {{0, 8000}, {1, 8000}, {2, 16000}, {3, 32000}, {4, 64000}};
    for (auto r : rows) {
        tech().state[10].level[2] = r.level;
        EXPECT_EQ(tech().GetCost(10, 2), r.cost) << "level " << r.level;
    }
    tech().state[10].level[2] = 1000;  // absurd level from a file saturates
    EXPECT_EQ(tech().GetCost(10, 2), INT32_MAX);
    EXPECT_EQ(tech().GetCost(-1, 2), 0);
    EXPECT_EQ(tech().GetCost(29, 2), 0);
}

TEST_F(WorldTest, MagicBonusIsNeverAllowedToAnInactiveTribe)
{
    EXPECT_TRUE(tech().IsAllowed(3, 28));
    tribe(3).SetActive(false);
    EXPECT_FALSE(tech().IsAllowed(3, 28));
    EXPECT_TRUE(tech().IsAllowed(3, 27));
    EXPECT_TRUE(tech().IsAllowed(3, 0));
    EXPECT_FALSE(tech().IsAllowed(9, 1));
}

TEST_F(WorldTest, SetOwnedStoresOnlyOnOffTechnologies)
{
    EXPECT_FALSE(tech().SetOwned(4, 1, true));
    EXPECT_TRUE(tech().IsOwned(1, 4));
    EXPECT_TRUE(tech().SetOwned(4, 1, false));
    EXPECT_FALSE(tech().IsOwned(1, 4));

    tech().state[5].owned[1] = 1;  // a levelled technology with a stray flag
    EXPECT_TRUE(tech().SetOwned(5, 1, true));
    EXPECT_FALSE(tech().IsOwned(1, 5));
    EXPECT_FALSE(tech().SetOwned(5, 9, true));
}

TEST_F(WorldTest, HasTechLevelReadsOwnedOrLevel)
{
    EXPECT_TRUE(tech().HasTechLevel(1, 0, 5));
    EXPECT_FALSE(tech().HasTechLevel(1, 4, 0));
    tech().SetOwned(4, 1, true);
    EXPECT_TRUE(tech().HasTechLevel(1, 4, 0));
    tech().state[10].level[1] = 2;
    EXPECT_TRUE(tech().HasTechLevel(1, 10, 2));
    EXPECT_FALSE(tech().HasTechLevel(1, 10, 3));
    EXPECT_FALSE(tech().HasTechLevel(-1, 10, 0));
}

TEST_F(WorldTest, ResearchableTechnologiesSkipOwnedAndForbidden)
{
    EXPECT_EQ(tech().FirstResearchable(4, 2), 11);
    EXPECT_EQ(tech().SecondResearchable(4, 2), 12);
    tech().SetOwned(11, 2, true);
    tech().SetAllowed(12, 2, false);
    EXPECT_EQ(tech().FirstResearchable(4, 2), 13);
    EXPECT_EQ(tech().SecondResearchable(4, 2), 14);
    for (int t = 13; t <= 14; ++t) tech().SetAllowed(t, 2, false);
    // A levelled technology stays researchable at any level.
    EXPECT_EQ(tech().FirstResearchable(4, 2), 15);
    EXPECT_EQ(tech().SecondResearchable(4, 2), 15);
    tech().SetAllowed(15, 2, false);
    EXPECT_EQ(tech().FirstResearchable(4, 2), 0);
    EXPECT_EQ(tech().SecondResearchable(4, 2), 0);
    EXPECT_EQ(tech().FirstResearchable(8, 2), 0);
}

TEST_F(WorldTest, NextCategorySkipsCategoriesOfOtherRaces)
{
    for (int t = 11; t <= 15; ++t) tech().SetAllowed(t, 4, false);
    const struct { int race; int from; int expect; } rows[] = {
        {1, 4, 7},  // skips 5 and 6
        {2, 4, 5},
        {3, 4, 6},
        {1, 3, 3},  // a category with something left is its own answer
        {3, 7, 0},  // wraps after 7
    };
    for (auto r : rows) {
        tribe(4).race = r.race;
        EXPECT_EQ(tech().NextCategory(r.from, 4), r.expect) << "race " << r.race << " from " << r.from;
    }
    // Nothing researchable anywhere: back at the start.
    for (int t = 1; t < kTechnologyCount; ++t) tech().SetAllowed(t, 4, false);
    EXPECT_EQ(tech().NextCategory(2, 4), 2);
}

TEST_F(WorldTest, ClearingTheAllowedFlagOfTheCurrentResearchMovesOn)
{
    Tribe& t = tribe(5);
    t.race = 2;
    t.SetResearchCategory(1);
    EXPECT_EQ(t.GetCurrentResearch(), 4);
    tech().SetAllowed(5, 5, false);
    EXPECT_EQ(t.GetResearchCategory(), 1);  // not the current research
    tech().SetAllowed(4, 5, false);
    EXPECT_EQ(t.GetResearchCategory(), 2);
    EXPECT_EQ(t.GetCurrentResearch(), 6);
}

TEST_F(WorldTest, NothingLeftToResearchOnceEverythingIsOwnedOrLevelled)
{
    EXPECT_FALSE(tech().HasNothingLeftToResearch(6));
    tech().GrantSwitchTechs(6);
    EXPECT_FALSE(tech().HasNothingLeftToResearch(6));
    for (int t = 0; t < kTechnologyCount; ++t)
        if (tech().IsLevelled(t, 6)) tech().state[t].level[6] = 1;
    EXPECT_TRUE(tech().HasNothingLeftToResearch(6));
    EXPECT_FALSE(tech().IsOwned(7, 1));  // other players untouched
    EXPECT_FALSE(tech().HasNothingLeftToResearch(9));
}

TEST_F(WorldTest, ScenarioSetUpOwnsTheEarlierTechnologiesOfAChain)
{
    tech().SetOwned(18, 2, true);  // Catapult
    tech().SetAllowed(16, 3, false);
    tech().SetOwned(18, 3, true);
    tech().SetupScenario();
    EXPECT_TRUE(tech().IsOwned(2, 17));
    EXPECT_TRUE(tech().IsOwned(2, 16));
    EXPECT_FALSE(tech().IsOwned(2, 20));
    EXPECT_TRUE(tech().IsOwned(3, 17));
    EXPECT_FALSE(tech().IsOwned(3, 16));  // not allowed, so not given
}

TEST_F(WorldTest, ScenarioSetUpPicksResearchFromCategoryOneWhenTheMarkedOneIsDone)
{
    Tribe& t = tribe(1);
    t.SetResearchCategory(2);
    tech().SetOwned(6, 1, true);
    tech().SetAllowed(7, 1, false);
    tech().SetupScenario();
    EXPECT_EQ(t.GetResearchCategory(), 1);
    EXPECT_EQ(t.GetCurrentResearch(), 4);
}

TEST_F(WorldTest, RequiredTechnologyOfObjectTypes)
{
    const struct { int type; int tech; } rows[] = {
        {30, 4}, {31, 17}, {32, 18}, {33, 16}, {34, 8}, {46, 9}, {48, 9}, {52, 1}, {53, 2}, {54, 11},
        {55, 12}, {56, 13}, {57, 14}, {80, 25}, {81, 26}, {82, 27}, {100, 6}, {0, 0}, {49, 0}, {179, 0},
    };
    for (auto r : rows) EXPECT_EQ(TechnologyTable::RequiredTechForType(r.type), r.tech) << r.type;
}

TEST_F(WorldTest, TechnologyTextsUseTheLocalPlayersLevels)
{
    links.shell.getText = [](int32_t id) { return "T" + std::to_string(id); };
    gs->localPlayer = 2;
    tech().state[10].level[2] = 2;
    tech().state[7].level[2] = 1;
    const struct { int tech; const char* next; const char* done; } rows[] = {
        {10, "+3 T99", "+2 T99"}, {7, "x3 T88", "x2 T88"}, {4, "T78", "T78s"},
        {16, "T96", "T96"},       {29, "Invalid Technology", "Invalid Technology"},
    };
    for (auto r : rows) {
        EXPECT_EQ(tech().FormatNextLevelText(r.tech), r.next);
        EXPECT_EQ(tech().FormatCompletedText(r.tech), r.done);
    }
    tribe(2).currentResearch = 10;
    EXPECT_EQ(tech().FormatResearchText(10), "+4 T99");
    EXPECT_EQ(tech().FormatResearchText(7), "x3 T88");
}

TEST_F(WorldTest, TechChunkRoundTripsAndRefusesBadInput)
{
    tech().SetOwned(9, 3, true);
    tech().SetAllowed(20, 4, false);
    tech().state[23].level[8] = 3;
    ByteWriter w;
    ASSERT_TRUE(tech().Write(w));
    ASSERT_EQ(w.Size(), 4u + kTechChunkBodyBytes);

    TechnologyTable copy;
    ByteReader r(w.Data());
    ASSERT_TRUE(copy.Read(r));
    for (int t = 0; t < kTechnologyCount; ++t) EXPECT_EQ(copy.state[t], tech().state[t]) << t;
    ByteWriter again;
    copy.Write(again);
    EXPECT_EQ(again.Data(), w.Data());

    std::vector<uint8_t> bad = w.Data();
    bad[0] = 'X';
    TechnologyTable untouched;
    ByteReader rb(bad);
    EXPECT_FALSE(untouched.Read(rb));
    std::vector<uint8_t> cut(w.Data().begin(), w.Data().end() - 1);
    ByteReader rc(cut);
    EXPECT_FALSE(untouched.Read(rc));
    EXPECT_FALSE(untouched.IsOwned(3, 9));  // a refused chunk changes nothing
}

}  // namespace
