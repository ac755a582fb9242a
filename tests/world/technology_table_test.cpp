/*
 * Checks the technology table for ownership, allowance, levels, costs, the walk through research
 * categories, and its saved chunk. Two kinds of technology behave differently throughout: an
 * on/off one is owned or not and reads level -1, while a levelled one counts up from 0 and keeps
 * no owned flag. The tests use the setters where their side effects matter and write the state
 * arrays directly to reach a given level. A tribe holds its own research category and current
 * research, and changes to the table can move both on, so several tests change the table and then
 * read the tribe.
 */
#include "core/byte_io.h"
#include "core/log.h"
#include "world_fixture.h"

namespace {

// Expected defaults of one technology. An unlevelled row expects GetLevel to give -1, not 0. A
// levelled row names itself as next, since more research in it raises the same technology; next is
// -1 where no chain goes on.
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
    // The two category lookups do not agree outside the researchable technologies. For 24 one
    // gives kNoResearchCategory and the other -1; for 29 one gives 8 and the other -1. Swapping
    // one for the other changes these answers.
    EXPECT_EQ(tech().GetTechCategory(24), kNoResearchCategory);
    EXPECT_EQ(tech().GetTechCategory(29), 8);
    EXPECT_EQ(TechnologyTable::GetCategory(29), -1);
    EXPECT_STREQ(tech().info[19].key, "Heavy Weapon Improvement");
    for (int p = 0; p < kTechPlayerSlots; ++p) {
        EXPECT_TRUE(tech().IsOwned(p, 0));
        EXPECT_FALSE(tech().IsOwned(p, 1));
    }
    // A player or technology out of range reads as not owned.
    EXPECT_FALSE(tech().IsOwned(9, 0));
    EXPECT_FALSE(tech().IsOwned(1, -1));
}

TEST_F(WorldTest, TechnologyCostDoublesPerLevelAboveOne)
{
    // Levels 0 and 1 both cost the base 8000; above that the cost is 8000 * 2^(level - 1), so
    // level 4 costs 8000 * 8 = 64000.
    const struct { int level; int cost; } rows[] = {{0, 8000}, {1, 8000}, {2, 16000}, {3, 32000}, {4, 64000}};
    for (auto r : rows) {
        tech().state[10].level[2] = r.level;
        EXPECT_EQ(tech().GetCost(10, 2), r.cost) << "level " << r.level;
    }
    tech().state[10].level[2] = 1000;  // absurd level from a file saturates
    EXPECT_EQ(tech().GetCost(10, 2), INT32_MAX);
    // A technology out of range costs 0, so a cost of 0 must not be read as a free technology.
    EXPECT_EQ(tech().GetCost(-1, 2), 0);
    EXPECT_EQ(tech().GetCost(29, 2), 0);
}

TEST_F(WorldTest, MagicBonusIsNeverAllowedToAnInactiveTribe)
{
    // Only 28 follows the tribe's active state here: the same inactive tribe 3 is still allowed 27
    // and 0.
    EXPECT_TRUE(tech().IsAllowed(3, 28));
    tribe(3).SetActive(false);
    EXPECT_FALSE(tech().IsAllowed(3, 28));
    EXPECT_TRUE(tech().IsAllowed(3, 27));
    EXPECT_TRUE(tech().IsAllowed(3, 0));
    EXPECT_FALSE(tech().IsAllowed(9, 1));
}

TEST_F(WorldTest, SetOwnedStoresOnlyOnOffTechnologies)
{
    // The result is the flag as it stood before the call, not a sign of success: granting 4 gives
    // false, and taking it away again gives true.
    EXPECT_FALSE(tech().SetOwned(4, 1, true));
    EXPECT_TRUE(tech().IsOwned(1, 4));
    EXPECT_TRUE(tech().SetOwned(4, 1, false));
    EXPECT_FALSE(tech().IsOwned(1, 4));

    tech().state[5].owned[1] = 1;  // a levelled technology with a stray flag
    // Asking to own a levelled technology clears the stray flag even though true is passed. The
    // true that comes back is the old flag.
    EXPECT_TRUE(tech().SetOwned(5, 1, true));
    EXPECT_FALSE(tech().IsOwned(1, 5));
    EXPECT_FALSE(tech().SetOwned(5, 9, true));
}

TEST_F(WorldTest, HasTechLevelReadsOwnedOrLevel)
{
    // For an on/off technology the level asked for is ignored: 0 is owned, so even level 5 passes,
    // while 4 fails at level 0 until it is owned. A levelled one passes when its level is at least
    // the one asked for.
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
    // The arguments are category, then player. Owning 11 and forbidding 12 both remove a
    // candidate, so the first pick moves from 11 to 13.
    EXPECT_EQ(tech().FirstResearchable(4, 2), 11);
    EXPECT_EQ(tech().SecondResearchable(4, 2), 12);
    tech().SetOwned(11, 2, true);
    tech().SetAllowed(12, 2, false);
    EXPECT_EQ(tech().FirstResearchable(4, 2), 13);
    EXPECT_EQ(tech().SecondResearchable(4, 2), 14);
    for (int t = 13; t <= 14; ++t) tech().SetAllowed(t, 2, false);
    // A levelled technology stays researchable at any level.
    EXPECT_EQ(tech().FirstResearchable(4, 2), 15);
    // With a single candidate left, the second pick repeats the first instead of giving 0; 0 comes
    // only once the category is empty.
    EXPECT_EQ(tech().SecondResearchable(4, 2), 15);
    tech().SetAllowed(15, 2, false);
    EXPECT_EQ(tech().FirstResearchable(4, 2), 0);
    EXPECT_EQ(tech().SecondResearchable(4, 2), 0);
    EXPECT_EQ(tech().FirstResearchable(8, 2), 0);
}

TEST_F(WorldTest, NextCategorySkipsCategoriesOfOtherRaces)
{
    // Empties category 4 for tribe 4, so a search that starts there has to walk on, and the race
    // decides where it stops.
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
    // The search ends after one round and gives back the category it was asked about, so an
    // unchanged answer does not prove there is something to research in it.
    EXPECT_EQ(tech().NextCategory(2, 4), 2);
}

TEST_F(WorldTest, ClearingTheAllowedFlagOfTheCurrentResearchMovesOn)
{
    Tribe& t = tribe(5);
    t.race = 2;
    t.SetResearchCategory(1);
    EXPECT_EQ(t.GetCurrentResearch(), 4);
    // Forbidding 5 first leaves 4 as the last candidate of category 1. Forbidding 4 then empties
    // the category, which is why the research moves on to 6 in category 2 and not to 5.
    tech().SetAllowed(5, 5, false);
    EXPECT_EQ(t.GetResearchCategory(), 1);  // not the current research
    tech().SetAllowed(4, 5, false);
    EXPECT_EQ(t.GetResearchCategory(), 2);
    EXPECT_EQ(t.GetCurrentResearch(), 6);
}

TEST_F(WorldTest, NothingLeftToResearchOnceEverythingIsOwnedOrLevelled)
{
    EXPECT_FALSE(tech().HasNothingLeftToResearch(6));
    // The grant covers on/off technologies only. Levelled ones still at 0 count as something left,
    // and level 1 is enough to settle them, although they can be researched further.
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
    // Owning 18 gives the links before it, 17 and 16, at set-up but not 20. For player 3 the
    // forbidden 16 is left out while 17 is still given.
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
    // With 6 owned and 7 forbidden, category 2 has nothing to offer. Set-up then searches from
    // category 1, not onward from 2, and finds 4.
    tech().SetOwned(6, 1, true);
    tech().SetAllowed(7, 1, false);
    tech().SetupScenario();
    EXPECT_EQ(t.GetResearchCategory(), 1);
    EXPECT_EQ(t.GetCurrentResearch(), 4);
}

TEST_F(WorldTest, RequiredTechnologyOfObjectTypes)
{
    // A type that needs nothing answers 0, the technology each player slot owns from the start.
    // Several types may share one technology, as 46 and 48 share 9.
    const struct { int type; int tech; } rows[] = {
        {30, 4}, {31, 17}, {32, 18}, {33, 16}, {34, 8}, {46, 9}, {48, 9}, {52, 1}, {53, 2}, {54, 11},
        {55, 12}, {56, 13}, {57, 14}, {80, 25}, {81, 26}, {82, 27}, {100, 6}, {0, 0}, {49, 0}, {179, 0},
    };
    for (auto r : rows) EXPECT_EQ(TechnologyTable::RequiredTechForType(r.type), r.tech) << r.type;
}

TEST_F(WorldTest, TechnologyTextsUseTheLocalPlayersLevels)
{
    // Echoes the text id, so the expected strings show which text was looked up.
    links.shell.getText = [](int32_t id) { return "T" + std::to_string(id); };
    gs->localPlayer = 2;
    tech().state[10].level[2] = 2;
    tech().state[7].level[2] = 1;
    // Level 2 of technology 10 reads +2 when done and +3 as the next step. Technology 7 shows a
    // factor one above its level: level 1 is x2 when done and x3 next.
    const struct { int tech; const char* next; const char* done; } rows[] = {
        {10, "+3 T99", "+2 T99"}, {7, "x3 T88", "x2 T88"}, {4, "T78", "T78s"},
        {16, "T96", "T96"},       {29, "Invalid Technology", "Invalid Technology"},
    };
    for (auto r : rows) {
        EXPECT_EQ(tech().FormatNextLevelText(r.tech), r.next);
        EXPECT_EQ(tech().FormatCompletedText(r.tech), r.done);
    }
    // While 10 is being researched its text looks one level further, from +3 to +4. Technology 7
    // is not the current research and keeps its next-level text.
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
    // Four bytes stand before a body of fixed size, so the chunk's length does not depend on the
    // state it holds.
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

// Research raises a level one at a time, each level's cost twice the last's
// until the cost saturates at INT32_MAX, which no research pays: the level
// it saturates at is the highest play gives.
TEST_F(WorldTest, ResearchStopsAtTheLevelWhoseCostSaturates)
{
    // The limit follows from the base cost. For 3 at 8000, level 19 costs 8000 * 2^18 =
    // 2097152000, which still fits, and level 20 would double that past INT32_MAX. A limit of -1
    // marks technologies without levels.
    const struct {
        int tech;
        int maxLevel;
    } rows[] = {{3, 20}, {5, 21}, {7, 22}, {10, 20}, {15, 18}, {19, 19}, {23, 18}, {28, 19}, {1, -1}, {24, -1},
                {0, -1}, {29, -1}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.tech);
        EXPECT_EQ(tech().MaxLevel(r.tech), r.maxLevel);
        if (r.maxLevel < 0) continue;
        tech().state[r.tech].level[2] = r.maxLevel - 1;
        EXPECT_LT(tech().GetCost(r.tech, 2), INT32_MAX);  // the last level research pays for
        tech().state[r.tech].level[2] = r.maxLevel;
        EXPECT_EQ(tech().GetCost(r.tech, 2), INT32_MAX);
    }

    // A levelled technology at its highest level is no longer researchable,
    // and progress towards it is held at the most 32 bits hold.
    Tribe& t = tribe(2);
    // With 8 and 9 owned, technology 10 alone decides whether category 3 has anything left.
    tech().SetOwned(8, 2, true);
    tech().SetOwned(9, 2, true);
    tech().state[10].level[2] = 20;
    t.SetResearchCategory(3);
    EXPECT_EQ(t.GetCurrentResearch(), 0);
    EXPECT_EQ(tech().FirstResearchable(3, 2), 0);
    tech().state[10].level[2] = 19;
    EXPECT_EQ(tech().FirstResearchable(3, 2), 10);

    tech().state[10].level[2] = 20;
    // Set directly, because picking category 3 with 10 at its highest level gives current research
    // 0.
    t.currentResearch = 10;
    t.researchProgress[10] = INT32_MAX - 3;
    EXPECT_EQ(t.AddResearch(10, 200), 0);  // held at the most 32 bits hold, not wrapped
    EXPECT_EQ(t.researchProgress[10], INT32_MAX);
}

// A saved level research cannot give is refused with a line that names the
// player, the technology and the level; every level research can give loads.
TEST_F(WorldTest, TechChunkRefusesLevelsResearchCannotGive)
{
    const struct {
        const char* what;
        int tech;
        int player;
        int32_t level;
        bool loads;
    } cases[] = {
        {"levelled at 0", 23, 2, 0, true},
        {"levelled at its highest", 23, 2, 18, true},
        {"levelled one above its highest", 23, 2, 19, false},
        {"levelled at 2^30", 23, 2, 1 << 30, false},
        {"levelled at INT32_MAX", 3, 8, INT32_MAX, false},
        {"levelled below 0", 7, 1, -1, false},
        {"levelled far below 0", 7, 0, INT32_MIN, false},
        {"on/off as on/off", 4, 8, -1, true},
        {"on/off with a level", 4, 8, 0, false},
        {"on/off with ASCII bytes", 21, 3, 0x41414141, false},
        {"technology none with a level", 0, 5, 1, false},
        {"technology 24 with a level", 24, 5, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TechnologyTable written;
        // Write does not check levels, so a bad one reaches the chunk and it is Read that has to
        // refuse it. An on/off technology must be saved as -1; even 0 is refused.
        written.state[c.tech].level[c.player] = c.level;
        ByteWriter w;
        ASSERT_TRUE(written.Write(w));
        TechnologyTable read;
        read.state[5].level[1] = 7;  // what a refused chunk must leave
        ByteReader r(w.Data());
        LogCapture log;
        EXPECT_EQ(read.Read(r), c.loads);
        if (c.loads) {
            EXPECT_EQ(read.state[c.tech], written.state[c.tech]);
            EXPECT_EQ(log.Text(), "");
        } else {
            EXPECT_EQ(read.state[5].level[1], 7);
            EXPECT_NE(log.Text().find("player " + std::to_string(c.player) + " has technology " +
                                      std::to_string(c.tech) + " at level " + std::to_string(c.level)),
                      std::string::npos)
                << log.Text();
        }
    }
}

}  // namespace
