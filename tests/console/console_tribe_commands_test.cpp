// Tribe, resource and computer-player commands and the research settings
// file, on a real 128 x 128 world.
#include "ai/ai_player.h"
#include "console/console_research_file.h"
#include "console_world.h"
#include "map/hex_geometry.h"
#include "objects/object_type_id.h"
#include "world/race_id.h"
#include "world/technology_table.h"
#include "world/tribe.h"
#include "world/victory.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>

namespace {

// Puts a new map and game state behind each test and offers short ways to reach a tribe, a
// computer player's values and a technology's state. Most tests bring a slot to a known state, run
// a typed line, and then check both the reply and the slot. The research file tests also write
// settings files into the temporary folder, where the commands look for them.
class ConsoleTribes : public ConsoleWorldTest {
protected:
    void SetUp() override
    {
        ConsoleWorldTest::SetUp();
        MakeMap();
        gs = GetGamestate();
    }

    Tribe& T(int32_t slot) { return *gs->tribes[slot]; }

    // The order is INT, MIL, AGG, CRE, the same as in the command's own help, so index 3 is CRE.
    std::array<int32_t, 4> Personality(int32_t slot)
    {
        std::array<int32_t, 4> v{};
        gs->aiPlayers[slot]->GetPersonality(v[0], v[1], v[2], v[3]);
        return v;
    }

    // 2 owned, 1 researchable, 0 forbidden.
    int32_t TechState(int32_t slot, int32_t tech)
    {
        // Ownership is asked first, so an owned technology reads 2 whether or not it is also
        // allowed. Mind the argument order: these queries take the tribe first, while SetOwned and
        // SetAllowed take the technology first.
        return gs->technology->IsOwned(slot, tech) ? 2 : gs->technology->IsAllowed(slot, tech) ? 1 : 0;
    }

    void WriteText(const std::string& name, const std::string& text)
    {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before a command reads it. Binary mode leaves the \r\n pairs alone.
        std::ofstream(folder / name, std::ios::binary) << text;
    }

    Gamestate* gs = nullptr;
};

}  // namespace

TEST_F(ConsoleTribes, StocksManaAndRituals)
{
    // Adding the negative of the stock empties it. The next line uses the same method to reach
    // exactly 100, whatever the tribe started with.
    T(1).AddStone(-T(1).GetStone());
    T(2).AddStone(100 - T(2).GetStone());
    EXPECT_TRUE(Run("stone"));
    // With neither amount nor tribe the line acts on tribe 1 and adds 1000, cut to what the store
    // can hold.
    EXPECT_EQ(T(1).GetStone(), std::min(1000, T(1).GetStoneCapacity()));
    EXPECT_TRUE(Run("stone -50 2"));
    EXPECT_EQ(T(2).GetStone(), 50);
    EXPECT_TRUE(Run("stone -50 2"));  // would leave nothing: kept
    EXPECT_EQ(T(2).GetStone(), 50);
    const struct {
        const char* line;
        const char* reply;
    } refused[] = {{"stone 10 8", "Tribe out of range 8.\n\n"},
                   {"wood 10 -1", "Tribe out of range -1.\n\n"},
                   {"mana 10 8", "Tribe out of range 8.\n\n"},
                   {"spells 0", "Function \"spells\" [-tribe-].\n\n"},
                   {"spells 1 2", "Function \"spells\" [-tribe-].\n\n"}};
    // Each refusal must give both a false result and its exact text. For "spells", tribe 0 and a
    // surplus parameter get the usage line, not the range message.
    for (const auto& c : refused) {
        EXPECT_FALSE(Run(c.line)) << c.line;
        EXPECT_EQ(Output(), c.reply) << c.line;
    }
    T(1).TakeMana(T(1).GetMana());
    // Taking mana from an empty pool is no error: the line succeeds and the pool stays at 0.
    EXPECT_TRUE(Run("mana -5"));
    EXPECT_EQ(T(1).GetMana(), 0u);
    // Without an amount the pool is filled to the tribe's own limit.
    EXPECT_TRUE(Run("mana"));
    EXPECT_EQ(T(1).GetMana(), T(1).GetManaLimit());

    // Starts from a single ritual and an inactive tribe, so that both effects of the line can be
    // seen.
    T(3).SetRitualsKnown(1);
    T(3).SetActive(false);
    EXPECT_TRUE(Run("spells 3"));
    EXPECT_EQ(T(3).knownRituals, 6);
    EXPECT_TRUE(T(3).IsActive());
}

// Each tribe range at its last value acts on that tribe; one past is refused
// (the refusals sit with the commands above).
TEST_F(ConsoleTribes, TribeRangesActOnTheirLastTribe)
{
    // The stocks of both end slots are emptied first, so that afterwards each must equal the
    // amount typed.
    for (int32_t slot : {0, 7}) {
        T(slot).AddStone(-T(slot).GetStone());
        T(slot).AddWood(-T(slot).GetWood());
        T(slot).TakeMana(T(slot).GetMana());
    }
    T(7).SetActive(false);
    T(7).SetRitualsKnown(1);
    // Every amount is different, so one that landed on the wrong tribe or in the wrong stock would
    // be noticed.
    const char* const taken[] = {"stone 30 0", "stone 31 7", "wood 32 0", "wood 33 7",
                                 "mana 34 0",  "mana 35 7",  "spells 1", "spells 7"};
    for (const char* line : taken) EXPECT_TRUE(Run(line)) << line;
    EXPECT_EQ(T(0).GetStone(), 30);
    EXPECT_EQ(T(7).GetStone(), 31);
    EXPECT_EQ(T(0).GetWood(), 32);
    EXPECT_EQ(T(7).GetWood(), 33);
    EXPECT_EQ(T(0).GetMana(), 34u);
    EXPECT_EQ(T(7).GetMana(), 35u);
    EXPECT_EQ(T(7).knownRituals, 6);
    EXPECT_TRUE(T(7).IsActive());
    // Slot 8 is refused here although the race words below accept it: the two command groups have
    // different upper ends.
    EXPECT_FALSE(Run("spells 8"));
    EXPECT_EQ(Output(), "Function \"spells\" [-tribe-].\n\n");

    // The race words reach slot 8; the computer values run 0 to 99.
    EXPECT_TRUE(Run("SAU 8"));
    EXPECT_EQ(T(8).GetRace(), 3);
    EXPECT_TRUE(Run("CRO 0"));
    EXPECT_EQ(T(0).GetRace(), 2);
    // Four different values show that each line changes only its own: 12 and 13 must still be
    // there after both ends are set.
    gs->aiPlayers[8]->SetPersonality(11, 12, 13, 14);
    EXPECT_TRUE(Run("AI 8 INT 0"));
    EXPECT_TRUE(Run("AI 8 CRE 99"));
    EXPECT_EQ(Personality(8), (std::array<int32_t, 4>{0, 12, 13, 99}));
}

TEST_F(ConsoleTribes, RaceAndReligionWordsKeepToTheNineSlots)
{
    // A race or religion word without a number falls back to the local player, so this decides
    // which tribe the bare words below act on.
    gs->localPlayer = 2;
    EXPECT_TRUE(Run("NEA 3"));
    EXPECT_EQ(Output(), "Tribe: 3 - NEANDRETHAL\n\n");
    EXPECT_EQ(T(3).GetRace(), 1);
    EXPECT_TRUE(Run("saurian"));
    EXPECT_EQ(T(2).GetRace(), 3);
    // The bad slots run from one past the end and one below zero up to the largest 32-bit number,
    // and all get the same reply.
    for (const char* line : {"CRO 9", "earth -1", "agnostic 200", "SAU 2147483647"}) {
        EXPECT_FALSE(Run(line)) << line;
        EXPECT_EQ(Output(), "Tribe out of range\n\n") << line;
    }
    EXPECT_TRUE(Run("agnostic"));
    EXPECT_EQ(Output(), "Tribe: 2 - NO RELIGION\n\n");
    EXPECT_EQ(T(2).knownRituals, 0);
    EXPECT_FALSE(T(2).IsActive());
    EXPECT_TRUE(Run("earth"));
    EXPECT_EQ(Output(), "Tribe: 2 - EARTH\n\n");
    // Choosing a religion undoes what "agnostic" did: the rituals go from 0 back to 6 and the
    // tribe is active again.
    EXPECT_EQ(T(2).GetReligion(), 0);
    EXPECT_EQ(T(2).knownRituals, 6);
    EXPECT_TRUE(T(2).IsActive());
    // The host was told once for each religion word and in the order typed. The race words and the
    // refused lines left no call.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"norituals", "rituals"}));
}

TEST_F(ConsoleTribes, ComputerPersonalities)
{
    gs->aiPlayers[3]->SetPersonality(10, 20, 30, 40);
    EXPECT_FALSE(Run("AI"));
    EXPECT_EQ(Output(), "AI tribe {INT,MIL,AGG,CRE} value.\n\n");
    EXPECT_TRUE(Run("AI 3"));
    EXPECT_EQ(host.Replies()[0], "Tribe: 3  ");
    EXPECT_TRUE(Run("AI -1"));
    // Tribe -1 stands for all nine slots, and each one prints six pieces, 54 in total.
    EXPECT_EQ(host.Replies().size(), 9u * 6u);
    // A longer word that begins with the short form is accepted, and the next line shows that case
    // does not matter either.
    EXPECT_TRUE(Run("AI 3 MILITARY 70"));
    EXPECT_EQ(Personality(3), (std::array<int32_t, 4>{10, 70, 30, 40}));
    EXPECT_TRUE(Run("AI -1 cre 10"));
    for (int32_t p = 0; p <= 8; ++p) EXPECT_EQ(Personality(p)[3], 10) << p;
    const struct {
        const char* line;
        const char* reply;
    } refused[] = {{"AI 3 XYZ 5", "Valid attribures are {INT,MIL,AGG,CRE}.\n\n"},
                   {"AI 3 INT 100", "Valid values are 0-99\n\n"},
                   {"AI 3 INT -1", "Valid values are 0-99\n\n"},
                   {"AI 3 INT", "AI tribe {INT,MIL,AGG,CRE} value.\n\n"}};
    // Checks the result as well as the text. 100 is one past the top of the value range and -1 one
    // below its bottom.
    for (const auto& c : refused) {
        EXPECT_FALSE(Run(c.line)) << c.line;
        EXPECT_EQ(Output(), c.reply) << c.line;
    }
}

TEST_F(ConsoleTribes, ResearchFileRoundTrip)
{
    for (int32_t slot : {2, 3}) {
        // A tribe needs an object to get a section in the file, as the missing section for tribe 4
        // shows further down. The recount then brings the tribe's statistics up to date with the
        // new object.
        ASSERT_NE(gs->CreateObject(IdIndex(ObjectTypeId::CromagnonMale), slot, HexToWorld(HexPos(20 + slot * 4, 20, 0)), false), nullptr);
        T(slot).RecountStatistics(false);
    }
    T(2).SetRace(ToUnderlying(RaceId::Neanderthal));
    T(3).SetRace(ToUnderlying(RaceId::Saurian));
    gs->aiPlayers[2]->SetPersonality(11, 22, 33, 44);
    gs->aiPlayers[3]->SetPersonality(90, 80, 70, 60);
    T(2).AddWood(40 - T(2).GetWood());
    T(3).AddStone(77 - T(3).GetStone());
    T(3).TakeMana(T(3).GetMana());
    T(3).AddMana(300);
    T(2).SetRitualsKnown(3);
    // The technology comes first and the tribe second: tribe 2 owns 4, and on the next line tribe
    // 3 is forbidden 8.
    gs->technology->SetOwned(4, 2, true);
    gs->technology->SetAllowed(8, 3, false);
    GetVictoryRule().condition = kVictoryEveryoneDead;
    GetVictoryRule().types[2] = 15;
    GetVictoryRule().counts[2] = 4;
    GetVictoryRule().flags = 1;

    EXPECT_TRUE(Run("rsave mission"));
    EXPECT_EQ(Output(), "Saved values to file.\n\n");
    // Technologies are numbered from 1 to 28, so 29 entries are needed and entry 0 stays unused.
    // The states are noted after saving and before anything is changed, as the measure for the
    // later load.
    std::array<std::array<int32_t, 29>, 9> techs{};
    for (int32_t p : {2, 3})
        for (int32_t t = 1; t <= 28; ++t) techs[p][t] = TechState(p, t);
    const std::string text = ReadFile("Research-mission.ini");
    EXPECT_NE(text.find("[Tribe:2]"), std::string::npos);
    EXPECT_EQ(text.find("[Tribe:4]"), std::string::npos);  // no objects, no section
    EXPECT_NE(text.find("Condition=EVERYONE_DEAD"), std::string::npos);

    // Everything changed, then read back.
    T(2).SetRace(ToUnderlying(RaceId::Cromagnon));
    T(3).SetRace(ToUnderlying(RaceId::Cromagnon));
    gs->aiPlayers[2]->SetPersonality(1, 1, 1, 1);
    gs->aiPlayers[3]->SetPersonality(1, 1, 1, 1);
    // Wood becomes 45 and stone 7, while the file holds 40 and 77. Loading must therefore set the
    // stocks and not add to them.
    T(2).AddWood(5);
    T(3).AddStone(-70);
    T(3).TakeMana(100);
    T(2).SetRitualsKnown(6);
    for (int32_t p : {2, 3})
        for (int32_t t = 1; t <= 28; ++t) {
            // Every technology becomes researchable, so both the owned and the forbidden states
            // must come back from the file.
            gs->technology->SetOwned(t, p, false);
            gs->technology->SetAllowed(t, p, true);
        }
    // A fresh rule wipes condition, types, counts and flags, so nothing left in memory can pass
    // for a loaded value.
    GetVictoryRule() = VictoryRule{};

    EXPECT_TRUE(Run("rload mission"));
    EXPECT_EQ(Output(), "Loaded values from file.\n\n");
    EXPECT_EQ(T(2).GetRace(), 1);
    EXPECT_EQ(T(3).GetRace(), 3);
    EXPECT_EQ(Personality(2), (std::array<int32_t, 4>{11, 22, 33, 44}));
    EXPECT_EQ(Personality(3), (std::array<int32_t, 4>{90, 80, 70, 60}));
    EXPECT_EQ(T(2).GetWood(), 40);
    EXPECT_EQ(T(3).GetStone(), 77);
    EXPECT_EQ(T(3).GetMana(), 300u);
    EXPECT_EQ(T(2).knownRituals, 3);
    for (int32_t p : {2, 3})
        for (int32_t t = 1; t <= 28; ++t) {
            if (t == 24) continue;
            EXPECT_EQ(TechState(p, t), techs[p][t]) << p << " " << t;
        }
    // These two fixed values guard the comparison above, which would also pass if the noted states
    // had been wrong from the start.
    EXPECT_EQ(TechState(2, 4), 2);
    EXPECT_EQ(TechState(3, 8), 0);
    EXPECT_EQ(GetVictoryRule().condition, kVictoryEveryoneDead);
    EXPECT_EQ(GetVictoryRule().types[2], 15);
    EXPECT_EQ(GetVictoryRule().counts[2], 4);
    EXPECT_EQ(GetVictoryRule().flags, 1u);
}

TEST_F(ConsoleTribes, ResearchFileReadRules)
{
    // Tribes 4 and 5 begin with values different from the defaults, so the checks can tell what
    // was read from what was kept.
    T(4).AddWood(40 - T(4).GetWood());
    T(4).SetRitualsKnown(5);
    T(5).SetRitualsKnown(2);
    T(5).SetRace(ToUnderlying(RaceId::Cromagnon));
    // The mixed case in headings, keys and words and the spaces around one "=" are deliberate
    // input: the reader has to accept them.
    WriteText("Research-hand.ini",
              "[victory conditions]\r\nCondition = total_units_of_two\r\nType-0=300\r\nCount-0=-1\r\n"
              "[SCENARIO SETTINGS]\r\nQUEST=true\r\nMAGIC-ONLY=YES\r\n"
              "[tribe:4]\r\nTRIBE=saurian\r\nRaft=researchable\r\nWall=Forbidden\r\nBeehive=have\r\n"
              "StartWood=25\r\nStartStone=0\r\nMagicStopLevel=3\r\nAIintelligence=300\r\n"
              "[Tribe:5]\r\nTRIBE=ELF\r\nMagicStopLevel=255\r\n");
    // Starts with magic-only on and quest off. "true" switches quest on, while "YES" does not
    // count as true, so that flag is cleared and 1 remains.
    GetVictoryRule().flags = 2;
    EXPECT_TRUE(Run("rload hand"));
    const VictoryRule& rule = GetVictoryRule();
    EXPECT_EQ(rule.condition, 1);
    // Only the low byte is kept: 300 - 256 = 44, and -1 becomes 255.
    EXPECT_EQ(rule.types[0], 44);
    EXPECT_EQ(rule.counts[0], 255);
    EXPECT_EQ(rule.flags, 1u);  // quest on, magic-only off
    EXPECT_EQ(T(4).GetRace(), 3);
    EXPECT_EQ(TechState(4, 1), 2);
    EXPECT_EQ(TechState(4, 8), 0);
    EXPECT_EQ(TechState(4, 5), 1);  // missing key: researchable
    EXPECT_EQ(T(4).GetWood(), 25);
    EXPECT_EQ(T(4).knownRituals, 3);
    // The 300 wraps to 44 here as well, and the three values without a key read as 50.
    EXPECT_EQ(Personality(4), (std::array<int32_t, 4>{44, 50, 50, 50}));
    // "ELF" is no known race, so tribe 5 stays Cromagnon. Its stop level of 255 likewise leaves
    // the 2 rituals it had.
    EXPECT_EQ(T(5).GetRace(), 2);
    EXPECT_EQ(T(5).knownRituals, 2);
    EXPECT_EQ(Personality(6), (std::array<int32_t, 4>{50, 50, 50, 50}));

    const struct {
        const char* line;
        std::vector<std::string> replies;
        int alerts;
    } cases[] = {
        {"rload nothing", {"Problem - ask the programmers!\n\n"}, 1},
        {"rsave", {"Function \"rsave\" requires a file name.\n\n"}, 0},
        {"rload", {"Function \"rload\" requires a file name.\n\n"}, 0},
        {"rsave ../up", {"Problem - ask the programmers!\n\n"}, 1},
    };
    for (const auto& c : cases) {
        // The host keeps adding up alerts, so the count restarts for each line. The replies need
        // no reset, since Run clears them.
        host.alerts = 0;
        Run(c.line);
        EXPECT_EQ(host.Replies(), c.replies) << c.line;
        EXPECT_EQ(host.alerts, c.alerts) << c.line;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.parent_path() / "Research-..ini"));
}

// A start stock read from the file is held as the scenario rules hold one:
// past the store's capacity it fills the store, a negative one is refused
// (the store keeps what it has), and 0 keeps it. Numbers follow the file's
// 32-bit rule, so one past 2^31 reads as a negative. Nothing on the way
// passes 32 bits, whatever the tribe held before.
TEST_F(ConsoleTribes, ResearchFileStartStocksAreHeldWithinTheStore)
{
    const struct {
        // Kept as text because it goes into the file unchanged, including numbers that do not fit
        // into 32 bits.
        const char* value;
        int32_t stock;  // -1: what the tribe had
    } cases[] = {
        {"0", -1},
        {"40", 40},
        {"999999", kStockCapacity},
        {"1000000", kStockCapacity},
        {"2147483647", kStockCapacity},
        {"2147483648", -1},
        {"-2147483648", -1},
        {"-40", -1},
    };
    // The row "999999" spells the capacity out as text and the next one is a single unit above it.
    // If the constant changed, those rows would no longer test the edge, so the test stops here.
    ASSERT_EQ(kStockCapacity, 999999);
    for (const auto& c : cases) {
        // Each value is tried over an empty, a partly filled and a full store. 40 over 25 must
        // give 40 and not 65, and -40 over 25 must leave 25.
        for (const int32_t had : {0, 25, kStockCapacity}) {
            SCOPED_TRACE(std::string(c.value) + " over " + std::to_string(had));
            // The difference may be negative, for example when a full store is brought down to 0.
            // It has to succeed, because the checks below rely on the starting stock.
            ASSERT_TRUE(T(4).AddWood(had - T(4).GetWood()));
            ASSERT_TRUE(T(4).AddStone(had - T(4).GetStone()));
            // Opening the file for writing discards its old contents, so only the current pair of
            // values is read.
            WriteText("Research-stocks.ini", std::string("[Tribe:4]\r\nStartWood=") + c.value + "\r\nStartStone=" +
                                                 c.value + "\r\n");
            ASSERT_TRUE(Run("rload stocks"));
            const int32_t expected = c.stock < 0 ? had : c.stock;
            EXPECT_EQ(T(4).GetWood(), expected);
            EXPECT_EQ(T(4).GetStone(), expected);
        }
    }
}
