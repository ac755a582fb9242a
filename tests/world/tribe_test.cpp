/*
 * Checks the tribe record by itself: stocks, food, mana, rituals, research, statistics and its
 * saved bytes. The tests set fields directly and then call a query or Update, without placing any
 * objects. Statistics are kept twice, as running counts and as last counts; Update moves the first
 * into the second and clears them, and the counting and availability queries read the last ones.
 * The final tests write a tribe to bytes, change chosen offsets and read it back; those offsets
 * are relative to the record, which begins after a four-byte tag.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "core/byte_io.h"
#include "objects/job_id.h"
#include "objects/object_type_id.h"
#include "objects/ritual_id.h"
#include "world_fixture.h"

namespace {

class TribeTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        // Known ritual records, independent of the built-in set-up: common
        // rituals 1..8 cost 100 x r, religion runs cost 500.
        for (int r = 0; r < kTribeRitualCount; ++r) {
            RitualRecord& rec = types->Ritual(r);
            rec.Cost = r == 0 ? -1 : (r <= 8 ? 100 * r : 500);
            // Integer division puts 9 to 14 in religion 0, 15 to 20 in religion 1 and 21 to 26 in
            // religion 2; ritual 12, for example, gives 3 / 6 = 0. The common rituals carry 3,
            // which none of those three runs uses.
            rec.Religion = r <= 8 ? 3 : uint8_t((r - 9) / 6);
        }
    }
};

// The constructor takes the id and the religion. A new tribe has an empty store, so noStock starts
// at 1.
TEST_F(TribeTest, ResetGivesTheStartingRecord)
{
    Tribe t(4, 1);
    EXPECT_EQ(t.id, 4);
    EXPECT_EQ(t.GetReligion(), 1);
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(t.race, 2);
    EXPECT_EQ(t.name, "Player");
    EXPECT_EQ(t.knownRituals, 6);
    EXPECT_EQ(t.noStock, 1);
    EXPECT_EQ(t.defaultJob, ToUnderlying(JobId::Research));
    EXPECT_EQ(t.GetResearchCategory(), 0);
    EXPECT_EQ(t.GetCurrentResearch(), 1);
    // The fixture's tribes take the religions in turn, so tribe 1 has religion 1. The test of
    // available rituals depends on that.
    for (int i = 0; i < kPlayerSlots; ++i) EXPECT_EQ(tribe(i).GetReligion(), i % 3);
}

// Up to 10, and below zero, the stored food is read as it is. Above that the reading is the square
// root of ten times the store, rounded down: 40 gives 20, 1000 gives 100 and 11 gives 10, from
// 10.48.
TEST_F(TribeTest, FoodAboveTenReadsAsTheRootRule)
{
    const struct { int raw; int read; } rows[] = {{-5, -5}, {0, 0}, {10, 10}, {11, 10}, {40, 20}, {1000, 100}, {250000, 1581}};
    Tribe& t = tribe(1);
    for (auto r : rows) {
        t.food = r.raw;
        EXPECT_EQ(t.GetFood(), r.read) << r.raw;
    }
    types->Type(ObjectTypeId::NeanderthalMale).FoodNeeded = 3;
    // 1000 stored reads as 100. One more member needs 3, so 97 + 3 just fits and 98 + 3 does not.
    t.food = 1000;
    t.foodNeeded = 97;
    EXPECT_TRUE(t.CanFeed(0));
    t.foodNeeded = 98;
    EXPECT_FALSE(t.CanFeed(0));
}

// A change that would take a stock below zero is refused as a whole and leaves the stock alone,
// while a gain above the capacity is accepted and cut to it.
TEST_F(TribeTest, StocksRefuseNegativeResultsAndStopAtCapacity)
{
    Tribe& t = tribe(1);
    EXPECT_TRUE(t.AddStone(10));
    EXPECT_EQ(t.noStock, 0);
    // 10 - 11 would be -1, so the call fails and the 10 stays. Taking exactly 10 is allowed and
    // sets noStock again.
    EXPECT_FALSE(t.AddStone(-11));
    EXPECT_EQ(t.GetStone(), 10);
    EXPECT_TRUE(t.AddStone(-10));
    EXPECT_EQ(t.noStock, 1);
    EXPECT_TRUE(t.AddWood(kStockCapacity + 5));
    EXPECT_EQ(t.GetWood(), kStockCapacity);
    // Adding the two as 32-bit numbers would overflow, so the limit has to be applied without
    // forming that sum.
    EXPECT_TRUE(t.AddWood(INT32_MAX));  // a full store and the largest gain
    EXPECT_EQ(t.GetWood(), kStockCapacity);
    EXPECT_FALSE(t.AddWood(-kStockCapacity - 1));
    EXPECT_TRUE(t.AddSpareStock(3));
    EXPECT_FALSE(t.AddSpareStock(-4));
    EXPECT_EQ(t.GetSpareStock(), 3);
}

// The tribe's tick counter takes the amount offered, and the player's total takes only what
// fitted. From 1990 with a cap of 2000, an offer of 50 counts as 50 in the first and 10 in the
// second.
TEST_F(TribeTest, ManaStopsAtTheCapAndCountsWhatWasAdded)
{
    gs->localPlayer = 1;
    Tribe& t = tribe(1);
    t.mana = 1990;
    t.AddMana(50);
    EXPECT_EQ(t.GetMana(), 2000u);
    EXPECT_EQ(t.manaThisTick, 50u);
    EXPECT_EQ(gs->players[1].manaGathered, 10);
    t.AddMana(50);  // already at the cap: nothing at all
    EXPECT_EQ(t.manaThisTick, 50u);
    EXPECT_EQ(gs->players[1].manaGathered, 10);

    Tribe& other = tribe(2);  // not this machine's: counted alike
    other.RaiseManaLimit(3000);
    other.AddMana(2500);
    EXPECT_EQ(other.GetMana(), 2500u);
    EXPECT_EQ(gs->players[2].manaGathered, 2500);
    // Lowering the limit also cuts the mana held, here from 2500 to 2000.
    other.RaiseManaLimit(-1000);
    EXPECT_EQ(other.GetMana(), 2000u);
    EXPECT_EQ(other.GetManaLimit(), 2000u);
    // Mana is unsigned, so asking for more than is held must return what there was and stop at 0
    // instead of wrapping round.
    EXPECT_EQ(other.TakeMana(2500), 2000u);
    EXPECT_EQ(other.GetMana(), 0u);
}

// Each religion has a run of six rituals, and the position in the run must be below the known
// count. Ritual 12 is at position 3 of the run starting at 9, so it needs 4 known; ritual 22 is at
// position 1 and needs 2. Ignoring the cost lifts only the mana condition.
TEST_F(TribeTest, RitualCastingFollowsReligionKnownCountAndMana)
{
    struct Row { int religion; int known; uint32_t mana; int ritual; bool ignoreCost; bool expect; };
    const Row rows[] = {
        {0, 3, 5000, 12, false, false},  // index 3 not known
        {0, 4, 5000, 12, false, true},
        {0, 4, 499, 12, false, false},
        {0, 4, 0, 12, true, true},
        {1, 6, 5000, 12, false, false},  // Death can never cast an Earth ritual
        {1, 6, 5000, 15, false, true},
        {2, 1, 5000, 21, false, true},
        {2, 1, 5000, 22, false, false},
        {2, 0, 5000, 3, false, false},   // nothing known at all
        {-1, 6, 5000, 3, false, false},  // no religion
        {1, 6, 300, 3, false, true},     // common rituals only need mana
        {1, 6, 299, 3, false, false},
        {0, 6, 5000, 27, true, false},
    };
    Tribe& t = tribe(3);
    for (const Row& r : rows) {
        t.religion = r.religion;
        t.knownRituals = r.known;
        t.mana = r.mana;
        EXPECT_EQ(t.CanCastRitual(r.ritual, r.ignoreCost), r.expect)
            << "religion " << r.religion << " known " << r.known << " ritual " << r.ritual;
    }
    t.religion = 0;
    // The cheapest ritual with a real cost is 1, at 100 mana. Ritual 0 has cost -1 and must not
    // count as castable, or 50 mana would be enough.
    t.mana = 50;
    EXPECT_FALSE(t.AnyRitualCastable());
    t.mana = 100;
    EXPECT_TRUE(t.AnyRitualCastable());
    EXPECT_EQ(t.GetRitualCost(IdIndex(RitualId::Offering)), 400);
}

// Update moves the running counts over, clears them and works out again which rituals can be cast.
// The sound plays once for the local player's tribe when rituals become available, however many
// there are.
TEST_F(TribeTest, UpdateRollsStatisticsOverAndTracksAvailableRituals)
{
    int sounds = 0;
    links.sound.playSound = [&](int32_t id) {
        EXPECT_EQ(id, 140);
        ++sounds;
    };
    gs->localPlayer = 1;
    Tribe& t = tribe(1);  // Death
    t.typeCounts[40] = 2;
    t.itemCounts[6] = 1;
    t.jobCounts[3] = 4;
    t.researchThisTick = 9;
    // 500 mana pays for rituals up to 5 and exactly for those of the tribe's own religion, but not
    // for ritual 6 at 600.
    t.mana = 500;
    types->Ritual(2).Cost = 0;
    t.Update();
    EXPECT_EQ(t.lastTypeCounts[40], 2);
    EXPECT_EQ(t.typeCounts[40], 0);
    EXPECT_EQ(t.lastItemCounts[6], 1);
    EXPECT_EQ(t.lastJobCounts[3], 4);
    EXPECT_EQ(t.researchThisTick, 0);
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(t.ritualAvailable[2], 0);   // cost 0 never becomes available
    EXPECT_EQ(t.ritualAvailable[0], 0);   // nor an unset one
    EXPECT_EQ(t.ritualAvailable[5], 1);
    EXPECT_EQ(t.ritualAvailable[6], 0);   // 600 > 500
    EXPECT_EQ(t.ritualAvailable[15], 1);  // own religion
    EXPECT_EQ(t.ritualAvailable[9], 0);   // Earth's
    // The same rituals are still available, so there is no new sound.
    t.Update();
    EXPECT_EQ(sounds, 1);  // nothing new
    t.mana = 100;
    t.Update();
    EXPECT_EQ(t.ritualAvailable[5], 0);
    EXPECT_EQ(t.ritualAvailable[1], 1);

    // An inactive tribe's rituals are not worked out, however much mana it has.
    Tribe& inactive = tribe(2);
    inactive.SetActive(false);
    inactive.mana = 5000;
    inactive.Update();
    EXPECT_EQ(inactive.ritualAvailable[1], 0);
}

// A default item whose building type is missing falls back to item 1. Each item needs its own
// type: 13 needs 54, 14 needs 56 and 4 needs 46, so a building of type 54 does not help item 14.
// Items 2 and 12 need none.
TEST_F(TribeTest, UpdateFallsBackFromUnavailableDefaults)
{
    struct Row { int item; int cistern; int expect; };
    const Row rows[] = {{13, -1, 1}, {13, 54, 13}, {14, 54, 1}, {14, 56, 14}, {12, -1, 12}, {4, 46, 4}, {4, -1, 1}, {2, -1, 2}};
    Tribe& t = tribe(4);
    for (const Row& r : rows) {
        t.defaultItem = uint8_t(r.item);
        // Goes into the running counts; Update has to move them over before the default can be
        // checked against them.
        if (r.cistern >= 0) t.typeCounts[r.cistern] = 1;
        t.Update();
        EXPECT_EQ(t.defaultItem, r.expect) << "item " << r.item;
        // Moves the now empty running counts over, so that the next row does not inherit this
        // row's building.
        t.Update();  // clears the counts again
    }
    gs->tick = 0;
    t.defaultJob = ToUnderlying(JobId::Research);
    t.Update();
    EXPECT_EQ(t.defaultJob, ToUnderlying(JobId::Research));  // not on the first tick
    // Past tick 0 the missing research job falls back to Hunt, while Breed is kept.
    gs->tick = 5;
    t.Update();
    EXPECT_EQ(t.defaultJob, ToUnderlying(JobId::Hunt));
    t.defaultJob = ToUnderlying(JobId::Breed);
    t.Update();
    EXPECT_EQ(t.defaultJob, ToUnderlying(JobId::Breed));
}

// Writes the last counts directly, since the availability checks read those and no Update runs
// here.
TEST_F(TribeTest, AvailabilityOfJobsAndItems)
{
    Tribe& t = tribe(5);
    EXPECT_TRUE(t.IsJobAvailable(11));
    EXPECT_FALSE(t.IsJobAvailable(7));
    t.lastTypeCounts[42] = 1;
    EXPECT_FALSE(t.IsJobAvailable(7));
    // Type 42 alone did not open job 7 for the starting race; it opens once the race is 3.
    t.race = 3;
    EXPECT_TRUE(t.IsJobAvailable(7));
    t.lastTypeCounts[70] = 1;
    EXPECT_TRUE(t.IsJobAvailable(13));
    EXPECT_FALSE(t.IsJobAvailable(3));
    EXPECT_FALSE(t.IsItemAvailable(1));
    t.lastTypeCounts[44] = 1;
    EXPECT_TRUE(t.IsItemAvailable(1));
    t.lastTypeCounts[55] = 1;
    EXPECT_TRUE(t.IsItemAvailable(15));
    EXPECT_FALSE(t.IsItemAvailable(16));
    EXPECT_FALSE(t.IsItemAvailable(2));
}

// With 1 of every type and 10 of every item, each sum shows how many kinds go into it.
// CountObjects gives 180 types plus the 3 suspended, and the shield bearers are three items at 10
// each.
TEST_F(TribeTest, CountsOverTheLastStatistics)
{
    Tribe& t = tribe(6);
    for (int type = 0; type < kTribeTypeCount; ++type) t.lastTypeCounts[type] = 1;
    for (int item = 0; item < kTribeItemCount; ++item) t.lastItemCounts[item] = 10;
    t.suspendedCount = 3;
    const std::pair<int32_t, int32_t> rows[] = {
        {t.CountObjects(), 183},     {t.CountMembers(), 8},       {t.CountFighters(), 12 + 30 + 10},
        {t.CountShieldBearers(), 30}, {t.CountFetishBearers(), 10},
        {t.CountMales(), 2},         {t.CountFemales(), 3},       {t.CountDinosaurs(), 3},
        {t.CountBuildings(), 18},    {t.CountSpecial(), 15},      {t.CountSaurians(), 1},
        {t.CountCarvers(), 3},       {t.CountCampfires(), 1},     {t.CountTotemPoles(), 3},
        {t.CountTemples(), 3},       {t.CountNests(), 1},         {t.CountHuts(), 2},
        {t.CountArmories(), 3},      {t.CountCisterns(), 4},
    };
    for (size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(rows[i].first, rows[i].second) << "row " << i;
    // Members of type 2 alone still count as a living tribe.
    Tribe& shamans = tribe(7);
    shamans.lastTypeCounts[2] = 1;
    EXPECT_EQ(shamans.CountMembers(), 1);
    // 179 is the last valid type. The next one, 180, and -1 lie outside the array and must be
    // ignored, so the count stays at 1.
    shamans.AddTypeCount(179);
    shamans.AddTypeCount(180);
    shamans.SubTypeCount(-1);
    EXPECT_EQ(shamans.typeCounts[179], 1);
}

TEST_F(TribeTest, TheShownArmedCountTakesEveryWeaponAndShieldCarried)
{
    // Weapons (4, 5, 7, 8, 10) and shields (6, 9, 11) arm a member; tools
    // and a fetish (12) do not.
    Tribe& t = tribe(6);
    for (int item = 0; item < kTribeItemCount; ++item) {
        // Cleared on every round, so that the result comes from a single item.
        std::fill(std::begin(t.lastShownItemCounts), std::end(t.lastShownItemCounts), 0);
        t.lastShownItemCounts[item] = 3;
        EXPECT_EQ(t.CountArmedShown(), item >= 4 && item <= 11 ? 3 : 0) << "item " << item;
    }
}

// AddResearch returns what is still to be paid: 500 towards technology 8 leaves 1500. Ids run from
// 0 to 28, so 29 and -1 just return 0.
TEST_F(TribeTest, ResearchFollowsTheTechnologyTable)
{
    Tribe& local = tribe(1);
    local.SetResearchCategory(3);
    EXPECT_EQ(local.GetCurrentResearch(), 8);
    // A tribe pays into the technology it is given (its workers give its
    // current research), alike on the machine whose player it is and on any
    // other.
    for (const int32_t machinesPlayer : {1, 2}) {
        SCOPED_TRACE(machinesPlayer);
        gs->localPlayer = machinesPlayer;
        // Both rounds start from nothing, so the same figures must come out whichever player the
        // machine has.
        local.researchProgress[8] = local.researchProgress[20] = local.researchThisTick = 0;
        EXPECT_EQ(local.AddResearch(local.GetCurrentResearch(), 500), 1500);
        local.AddResearch(20, 5);
        EXPECT_EQ(local.researchProgress[8], 500);
        EXPECT_EQ(local.researchProgress[20], 5);
        // The tick total takes both payments, 500 + 5, although technology 20 is not the current
        // research.
        EXPECT_EQ(local.researchThisTick, 505);
    }
    gs->localPlayer = 1;

    Tribe& other = tribe(2);
    EXPECT_EQ(other.AddResearch(10, 8000), 0);
    EXPECT_EQ(other.AddResearch(29, 5), 0);
    EXPECT_EQ(other.AddResearch(-1, 5), 0);
    // An unknown category is refused and the old one stays. In the same way SetResearch refuses a
    // technology that is not allowed and accepts one that is.
    other.SetResearchCategory(9);
    EXPECT_EQ(other.GetResearchCategory(), 0);
    tech().SetAllowed(12, 2, false);
    EXPECT_FALSE(other.SetResearch(12));
    EXPECT_TRUE(other.SetResearch(13));
    EXPECT_EQ(other.GetCurrentResearch(), 13);
}

// Race values outside 1 to 3 are ignored and the previous race stays, so the order of the rows
// matters: 0 and 4 still read 3, and -1 still reads 1.
TEST_F(TribeTest, SmallAccessors)
{
    Tribe& t = tribe(1);
    const struct { int value; int race; } rows[] = {{3, 3}, {0, 3}, {4, 3}, {1, 1}, {-1, 1}};
    for (auto r : rows) {
        t.SetRace(r.value);
        EXPECT_EQ(t.GetRace(), r.race);
    }
    t.SetLastAttackedId(77);
    EXPECT_EQ(t.GetLastAttackedId(), 77);
}

// Gives the bytes of a normal save, tag included, so that whole tribes can be compared.
std::vector<uint8_t> WriteTribe(const Tribe& t)
{
    ByteWriter w;
    t.Write(w);
    return w.Take();
}

TEST_F(TribeTest, TheWorldChecksumLeavesOutOnlyTheJobsCountedForThisMachinesPlayer)
{
    // The checksum's chunk is the saved one with the jobs zero: the carried
    // items, which victory reads, count on every machine.
    Tribe& t = tribe(3);
    // No count is zero, so a job count that slipped into the checksum would show.
    for (int i = 0; i < kTribeJobCount; ++i) t.jobCounts[i] = i + 1, t.lastJobCounts[i] = i + 2;
    for (int i = 0; i < kTribeItemCount; ++i) t.itemCounts[i] = i + 3, t.lastItemCounts[i] = i + 4;
    ByteWriter checksum = ByteWriter::ForChecksum();
    t.Write(checksum);
    Tribe withoutJobs = t;
    std::fill(std::begin(withoutJobs.jobCounts), std::end(withoutJobs.jobCounts), 0);
    std::fill(std::begin(withoutJobs.lastJobCounts), std::end(withoutJobs.lastJobCounts), 0);
    EXPECT_EQ(checksum.Take(), WriteTribe(withoutJobs));
    // Makes sure a normal save does contain the jobs; if it left them out too, the comparison
    // above would hold without proving anything.
    EXPECT_NE(WriteTribe(t), WriteTribe(withoutJobs));
}

// Sets the last element of several arrays, because a wrong length or start in front of them would
// shift these bytes. lastTypeCounts[179], for example, lies at 36 + 716 = 752.
TEST_F(TribeTest, TribChunkRoundTripsAtItsOffsets)
{
    Tribe& t = tribe(3);
    t.name = "Ashwalkers";
    t.race = 3;
    t.mana = 1234;
    t.allied[8] = 1;
    t.defaultItem = 5;
    t.researchProgress[28] = -7;
    t.lastTypeCounts[179] = 42;
    std::vector<uint8_t> bytes = WriteTribe(t);
    ASSERT_EQ(bytes.size(), 4u + kTribeRecordBytes);
    auto i32At = [&](size_t off) {
        ByteReader r(bytes.data() + 4 + off, 4);
        return r.I32();
    };
    EXPECT_EQ(i32At(0), 3);
    EXPECT_EQ(i32At(36 + 179 * 4), 42);
    EXPECT_EQ(i32At(1868 + 28 * 4), -7);
    EXPECT_EQ(i32At(1992), 1234);
    EXPECT_EQ(i32At(2048), 3);
    // Compares 11 bytes, the ten letters and the terminator.
    EXPECT_EQ(std::memcmp(bytes.data() + 4 + 2052, "Ashwalkers", 11), 0);
    EXPECT_EQ(bytes[4 + 2083 + 8], 1);
    EXPECT_EQ(bytes[4 + 2110], 5);

    Tribe copy(0, 0);
    ByteReader r(bytes);
    ASSERT_TRUE(copy.Read(r));
    // Writing the copy again compares each saved field at once, including those not set above.
    EXPECT_EQ(WriteTribe(copy), bytes);
}

// Puts one bad or borderline value at a time into a good record. Each pair of neighbouring values
// marks a limit: the id goes up to 8, the religion up to 2, the race from 0 to 3, the stocks from
// 0 to the capacity, and the food tallies equally far to both sides of zero.
TEST_F(TribeTest, TribReadRefusesFieldsOutOfRange)
{
    const std::vector<uint8_t> good = WriteTribe(tribe(2));
    struct Row { size_t offset; int32_t value; bool accepted; };
    const Row rows[] = {
        {0, 9, false},      {0, -1, false},     {0, 8, true},       // id
        {4, 3, false},      {4, -1, true},      {4, 2, true},       // religion: negative is none
        {2048, 4, false},   {2048, -1, false},  {2048, 0, true},    // race
        {1984, 29, false},  {1984, -1, false},  {1984, 28, true},   // current research
        {2008, -1, false},  {2008, kStockCapacity + 1, false},  {2008, kStockCapacity, true},  // stone
        {2012, -1, false},  {2012, 1 << 21, false},  {2012, 0, true},  {2012, kStockCapacity, true},  // wood
        {2000, kMaxFoodTally + 1, false},  {2000, -kMaxFoodTally - 1, false},  {2000, INT32_MIN, false},
        {2000, kMaxFoodTally, true},  {2000, -3, true},  // food
        {2004, kMaxFoodTally + 1, false},  {2004, INT32_MAX, false},  {2004, -kMaxFoodTally, true},  // food needed
    };
    for (const Row& r : rows) {
        std::vector<uint8_t> bytes = good;
        // Stores the value lowest byte first. The conversion to unsigned gives a negative value
        // its 32-bit pattern, so -1 becomes four bytes of 255.
        for (int i = 0; i < 4; ++i) bytes[4 + r.offset + i] = uint8_t(uint32_t(r.value) >> (8 * i));
        Tribe t(6, 0);
        // A mark that a refused read must leave alone, so Read may not store anything before it
        // has checked the record.
        t.mana = 77;
        ByteReader in(bytes);
        EXPECT_EQ(t.Read(in), r.accepted) << "offset " << r.offset << " value " << r.value;
        if (!r.accepted) {
            EXPECT_EQ(t.mana, 77u);  // refused: nothing changed
        }
    }
    // These two fields are single bytes, so the four-byte patch above would also overwrite what
    // lies next to them.
    const struct { size_t offset; uint8_t value; bool accepted; } bytesRows[] = {
        {2109, 18, false}, {2109, 17, true}, {2110, 31, false}, {2110, 30, true},
    };
    for (auto r : bytesRows) {
        std::vector<uint8_t> bytes = good;
        bytes[4 + r.offset] = r.value;
        Tribe t(6, 0);
        ByteReader in(bytes);
        EXPECT_EQ(t.Read(in), r.accepted) << "offset " << r.offset;
    }
}

// A name field filled to the end without a terminator is cut at 30 characters and does not run on
// into the alliance flags behind it.
TEST_F(TribeTest, TribReadEndsTheNameInsideItsField)
{
    std::vector<uint8_t> bytes = WriteTribe(tribe(1));
    std::memset(bytes.data() + 4 + 2052, 'A', kTribeNameBytes);  // no terminator
    Tribe t(0, 0);
    ByteReader in(bytes);
    ASSERT_TRUE(t.Read(in));
    EXPECT_EQ(t.name, std::string(30, 'A'));
    EXPECT_EQ(t.allied[0], 0);  // the next field is not part of the name

    std::vector<uint8_t> wrongTag = bytes;
    // Changes the last byte of the tag, which is enough for the chunk to be refused.
    wrongTag[3] = 'X';
    ByteReader w(wrongTag);
    EXPECT_FALSE(t.Read(w));
    // 100 bytes end inside the record, so the read must fail and not go past the end.
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 100);
    ByteReader c(cut);
    EXPECT_FALSE(t.Read(c));
}

}  // namespace
