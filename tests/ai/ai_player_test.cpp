// The computer player's record: start values, personality, and its block in
// saved games (layout, round trips, refused fields, ids of objects gone).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "ai/ai_player.h"
#include "core/byte_io.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "objects/base_object.h"
#include "objects/object_lifecycle.h"
#include "net/game_messages.h"
#include "objects/object_type_id.h"
#include "world/object_list.h"
#include "world/path_finder.h"
#include "world/path_finder_result.h"
#include "world/world_fixture.h"

namespace {

// Works on any record, so two records are compared by comparing their blocks: only saved fields
// take part, and a field left out of the block, such as structureCount, needs a check of its own.
// The write is checked with EXPECT because gtest's ASSERT macros can't be used in a function that
// returns a value.
std::vector<uint8_t> Block(const AiPlayer& ai)
{
    ByteWriter out;
    EXPECT_TRUE(ai.Write(out));
    return out.Take();
}

// Puts the lowest byte first whatever the host. Each byte is widened to unsigned before its shift,
// so a high byte of 0x80 or more doesn't shift into the sign of an int; four bytes of 0xff come
// back as -1. The caller keeps at + 3 inside the block, as nothing here checks it.
int32_t I32At(const std::vector<uint8_t>& b, size_t at)
{
    return int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24);
}

// The inverse of I32At, overwriting four bytes in place without growing the block. Shifting the
// unsigned value gives negatives their two's complement bytes: -1 becomes four times 0xff.
void PutI32(std::vector<uint8_t>& b, size_t at, int32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(uint32_t(v) >> (8 * i));
}

using AiPlayerTest = WorldTest;

TEST_F(AiPlayerTest, FreshRecordAndPersonality)
{
    AiPlayer ai(2, 0, 5);
    int32_t i = 0, m = 0, a = 0, c = 0;
    // The four personality values come back through the references, in the order intelligence,
    // militarism, aggressiveness, creativity, while the mode is the return value.
    EXPECT_EQ(ai.GetPersonality(i, m, a, c), kAiExpansion);
    EXPECT_EQ(std::vector<int32_t>({i, m, a, c}), std::vector<int32_t>({50, 25, 50, 50}));
    EXPECT_EQ(ai.phaseCounter, 5u);
    EXPECT_EQ(ai.lastBuildType, -1);
    EXPECT_EQ(ai.calmness, 50);
    // The offsets are held to a range, ends included, not to exact values.
    for (int32_t offset : ai.threatOffset) EXPECT_TRUE(offset >= -25 && offset <= 225);

    // Population reserve across the militarism bands.
    const int32_t reserves[][2] = {{100, 3}, {68, 3}, {67, 4}, {35, 4}, {34, 5}, {2, 5}, {1, 6}, {0, 6}};
    // The pairs stand on both sides of each step. They fit 3 + (100 - militarism) / 33 in whole
    // numbers: 68 gives 32 / 33 = 0 and so 3, 67 gives 33 / 33 = 1 and so 4, and 1 gives 99 / 33 =
    // 3 and so 6.
    for (const auto& r : reserves) {
        ai.SetPersonality(50, r[0], 50, 50);
        EXPECT_EQ(ai.populationReserve, r[1]) << "militarism " << r[0];
    }

    // Moved off its start value first, so that the check after Reset shows the mode was really put
    // back.
    ai.mode = kAiRedAlert;
    // Reset doesn't return to the constructor's values: the personality goes to zeros instead of
    // 50, 25, 50, 50, and the reserve to 2, not the 6 that SetPersonality works out for militarism
    // 0.
    ai.Reset();
    EXPECT_EQ(ai.GetPersonality(i, m, a, c), kAiExpansion);
    EXPECT_EQ(std::vector<int32_t>({i, m, a, c}), std::vector<int32_t>({0, 0, 0, 0}));
    EXPECT_EQ(ai.populationReserve, 2);
    EXPECT_EQ(ai.reserved192[2], -1);
    EXPECT_EQ(ai.basePriority[40], 0);

    EXPECT_STREQ(AiPlayer::ModeText(6), "MODE: ARMEGEDDON\n");
    // 7 is one past the last mode. The text comes back with its %i unfilled, so putting the number
    // in is left to the caller.
    EXPECT_STREQ(AiPlayer::ModeText(7), "UNKNOWN MODE: %i\n");
}

TEST_F(AiPlayerTest, BasePrioritiesFollowRaceReligionAndPersonality)
{
    AiPlayer ai(1, 2, 3);
    // Four different values, so a formula that read the wrong trait would give another result.
    ai.SetPersonality(40, 70, 20, 80);
    EXPECT_EQ(ai.basePriority[40], 220);              // hut of race 1
    // Comes to 140: a less aggressive player rates this type higher.
    EXPECT_EQ(ai.basePriority[43], (100 - 20) / 4 + 120);
    // Whole-number division: 70 / 4 is 17, so the priority is 107.
    EXPECT_EQ(ai.basePriority[46], 70 / 4 + 90);
    EXPECT_EQ(ai.basePriority[50], 85);
    EXPECT_EQ(ai.basePriority[63], 40);               // totem pole of the sky religion
    EXPECT_EQ(ai.basePriority[31], -10000);            // a race-2 engine
    EXPECT_EQ(ai.basePriority[54], -4000);
    // Militarism 70 gives a reserve of 3, so this is (10 + 6) * 2 = 32.
    EXPECT_EQ(ai.baseResearchBias[0], (40 / 4 + 2 * ai.populationReserve) * 2);
    EXPECT_EQ(ai.baseResearchBias[3], 70 / 2 + 20);
    EXPECT_EQ(ai.baseResearchBias[5], -10000);
    EXPECT_EQ(ai.baseResearchBias[7], (70 + 20) / 8 + 50);
    // The last category is 8; an index past it answers 0 instead of reading beyond the biases.
    EXPECT_EQ(ai.GetResearchBias(9), 0);
}

TEST_F(AiPlayerTest, BlockLayoutAndRoundTrip)
{
    AiPlayer ai(3, 1, 4);
    ai.targetObject = 77;
    // The last of the thirty entries. They start at byte 4, so this one lies at 4 + 4 * 29 = 120,
    // which also checks the length of the array.
    ai.buildCentres[29] = 88;
    ai.mode = kAiAttackPrep;
    ai.jobTarget[0] = 2.5;
    ai.threatOffset[0] = -12;
    ai.alertLevel = 30;
    ai.basePriority[0] = 111;
    ai.workPriority[0] = 222;
    ai.structureTypeCount[130] = 9;
    ai.baseResearchBias[0] = 333;
    ai.targetSeen = 3;
    ai.raidFlag = 1;
    ai.buildCentreCount = 30;
    ai.centresValid = 1;
    ai.phaseCounter = 0xdeadbeef;
    const std::vector<uint8_t> b = Block(ai);
    // Stops the test on a wrong size, since the reads below index the block unchecked.
    ASSERT_EQ(b.size(), size_t(kAiBlockBytes));
    EXPECT_EQ(I32At(b, 0), 77);
    EXPECT_EQ(I32At(b, 120), 88);
    EXPECT_EQ(I32At(b, 128), 3);
    EXPECT_EQ(I32At(b, 132), 1);
    EXPECT_EQ(I32At(b, 168), kAiAttackPrep);
    EXPECT_EQ(I32At(b, 180), 4);
    EXPECT_EQ(I32At(b, 192), -1);
    double target = 0;
    // Offset 396 is not a multiple of eight, so the double is copied out instead of being read
    // through a pointer.
    std::memcpy(&target, &b[396], 8);  // little-endian host
    EXPECT_EQ(target, 2.5);
    EXPECT_EQ(I32At(b, 684), -12);
    EXPECT_EQ(b[750], 30);
    EXPECT_EQ(I32At(b, 768), 111);
    EXPECT_EQ(I32At(b, 1488), 222);
    EXPECT_EQ(b[2208 + 130], 9);
    EXPECT_EQ(I32At(b, 2388), 333);
    EXPECT_EQ(I32At(b, 2476), 3);
    EXPECT_EQ(b[2489], 1);
    EXPECT_EQ(b[2564], 30);
    EXPECT_EQ(b[2565], 1);
    // The value has its top bit set and reads as a negative int32_t, hence the cast back to
    // unsigned.
    EXPECT_EQ(uint32_t(I32At(b, 2568)), 0xdeadbeefu);

    // Built with another race, religion and slot, so equal blocks afterwards mean that Read
    // replaced them all.
    AiPlayer back(2, 0, 0);
    back.structureCount = 6;
    ByteReader in(b);
    ASSERT_TRUE(back.Read(in));
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(Block(back), b);
    // Not saved: the loaded record adds up the census's per-type counts
    // (the damage score in entry 130 is none of them), not what it held.
    EXPECT_EQ(back.structureCount, 0);
}

// The loaded count is the sum of the per-type counts, about the threshold of
// forty at which the building choice turns to roads alone.
TEST_F(AiPlayerTest, LoadedRecordCountsTheStructuresItsCensusFound)
{
    AiPlayer ai(2, 0, 2);
    ai.structureTypeCount[41] = 30;
    ai.structureTypeCount[50] = 9;
    ai.structureTypeCount[130] = 200;
    // 30 + 9 + last: 39, 40 and 239. The 200 in entry 130 would show at once if it were added, and
    // the 200 in the last entry must count as an unsigned byte.
    for (const auto& [last, count] : {std::pair{0, 39}, std::pair{1, 40}, std::pair{200, 239}}) {
        ai.structureTypeCount[179] = uint8_t(last);
        const std::vector<uint8_t> b = Block(ai);
        AiPlayer back(2, 0, 2);
        ByteReader in(b);
        ASSERT_TRUE(back.Read(in));
        EXPECT_EQ(back.structureCount, count) << "with " << last << " of the last type";
    }
}

TEST_F(AiPlayerTest, BadBlocksAreRefusedAndChangeNothing)
{
    const AiPlayer good(2, 0, 1);
    // `byte` tells whether the field at `at` is one byte wide or a four-byte integer; writing four
    // bytes over a one-byte field would spoil its neighbours too.
    struct Case {
        const char* name;
        size_t at;
        int32_t value;
        bool byte;
    };
    const Case cases[] = {
        {"centre count", 2564, 31, true},
        {"centre index", 216, 30, false},
        {"negative centre index", 216, -1, false},
        {"race", 128, 4, false},
        {"religion", 132, 3, false},
        {"no religion", 132, -1, false},
        {"alert", 750, 31, true},
        {"mode", 168, 7, false},
        {"negative mode", 168, -1, false},
        {"intelligence", 136, 256, false},
        {"negative militarism", 140, -1, false},
        {"aggressiveness", 144, 0x7fffffff, false},
        {"creativity", 148, 256, false},
        {"population reserve", 152, 1 << 30, false},
        {"population reserve below the least", 152, -2, false},
        // A campfire's 115 with the sign bit set: the census took the first
        // campfire's weight off it past the least int.
        {"campfire base priority", 768 + 4 * 50, INT32_MIN + 115, false},
        {"raft base priority past the most", 768 + 4 * 30, kMaxBasePriority + 1, false},
        {"base priority of the last type", 768 + 4 * (kAiTypes - 1), -kMaxBasePriority - 1, false},
        {"research bias", 2388 + 4 * 3, INT32_MAX - 100, false},
        {"research bias of the last category", 2388 + 4 * 8, -kMaxBasePriority - 1, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = Block(good);
        if (c.byte) b[c.at] = uint8_t(c.value);
        else PutI32(b, c.at, c.value);
        // Slot 7 differs from the good block's slot 1, so even a refused read that had copied only
        // the slot would change the block compared below.
        AiPlayer ai(2, 0, 7);
        const std::vector<uint8_t> before = Block(ai);
        ByteReader in(b);
        EXPECT_FALSE(ai.Read(in)) << c.name;
        EXPECT_EQ(Block(ai), before) << c.name;
    }
    // The personality's ends (a research file sets up to 255), the
    // reserve's (militarism 255 gives -1) and the base priorities' and
    // research biases' still load.
    const struct {
        size_t at;
        int32_t least, most;
    } ends[] = {{136, 0, 255}, {140, 0, 255}, {144, 0, 255}, {148, 0, 255}, {152, -1, 100},
                {768 + 4 * 30, -kMaxBasePriority, kMaxBasePriority}, {2388 + 4 * 8, -kMaxBasePriority, kMaxBasePriority}};
    for (const auto& [at, least, most] : ends) {
        for (int32_t value : {least, most}) {
            std::vector<uint8_t> edge = Block(good);
            PutI32(edge, at, value);
            AiPlayer ai(2, 0, 7);
            ByteReader in(edge);
            EXPECT_TRUE(ai.Read(in)) << "offset " << at << " holding " << value;
        }
    }
    // A block one byte short is refused as well, and the slot stays 7 instead of taking the
    // block's 1.
    std::vector<uint8_t> b = Block(good);
    b.pop_back();
    AiPlayer ai(2, 0, 7);
    ByteReader in(b);
    EXPECT_FALSE(ai.Read(in));
    EXPECT_EQ(ai.playerSlot, 7);
}

// Failed road searches raise the raft's base priority by 20 each, never past
// what a load takes back: a game's own save always loads.
TEST_F(AiPlayerTest, FailedRoadSearchesRaiseTheRaftNoFurtherThanALoadTakes)
{
    AiPlayer ai(2, 0, 3);
    const int32_t raft = IdIndex(ObjectTypeId::Raft);
    ai.basePriority[raft] = 50;
    ai.RaiseRaftPriority();
    EXPECT_EQ(ai.basePriority[raft], 70);
    // Only 10 below the limit, so a full step of 20 would overshoot; the raise stops at the limit,
    // and a further one leaves it there.
    ai.basePriority[raft] = kMaxBasePriority - 10;
    ai.RaiseRaftPriority();
    EXPECT_EQ(ai.basePriority[raft], kMaxBasePriority);
    ai.RaiseRaftPriority();
    EXPECT_EQ(ai.basePriority[raft], kMaxBasePriority);
    const std::vector<uint8_t> b = Block(ai);
    AiPlayer back(2, 0, 3);
    ByteReader in(b);
    ASSERT_TRUE(back.Read(in));
    EXPECT_EQ(Block(back), b);
}

class AiPlayerWorldTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        map = std::make_unique<HexMap>();
        ASSERT_TRUE(map->Create(2));
        ResetObjectIds();
    }
    // The map is released last, so it still stands while the base class tears down.
    void TearDown() override
    {
        WorldTest::TearDown();
        map.reset();
    }
    std::unique_ptr<HexMap> map;
};

TEST_F(AiPlayerWorldTest, SavedGameKeepsRecordsAndDropsIdsOfObjectsGone)
{
    BaseObject* target = gs->CreateObject(IdIndex(ObjectTypeId::NeanderthalHut), 1, HexToWorld(HexPos(20, 20, 0)), false);
    ASSERT_NE(target, nullptr);
    // Refers into the present Gamestate, so it must not be used once gs is reset below; the loaded
    // record is reached through `back`.
    AiPlayer& ai = *gs->aiPlayers[2];
    ai.targetObject = target->Id;
    ai.buildCentres[0] = target->Id;
    ai.buildCentres[1] = target->Id + 500;  // no such object
    ai.mode = kAiRedAlert;
    ai.phaseCounter = 41;
    ByteWriter out;
    ASSERT_TRUE(gs->WriteObjects(out));
    const std::vector<uint8_t> saved = out.Take();

    // Changes after the save are undone by the load.
    ai.mode = kAiExpansion;
    ai.targetObject = 0;
    // The old world is destroyed before the new one is built, and SetGamestate then points the
    // global access at the new one before Create and the load run.
    gs.reset();
    gs = std::make_unique<Gamestate>();
    SetGamestate(gs.get());
    gs->Create();
    ByteReader in(saved);
    ASSERT_TRUE(gs->ReadObjects(in));
    const AiPlayer& back = *gs->aiPlayers[2];
    EXPECT_EQ(back.mode, kAiRedAlert);
    EXPECT_EQ(back.phaseCounter, 41u);
    ASSERT_NE(gs->FindObject(back.targetObject), nullptr);
    EXPECT_EQ(back.buildCentres[0], back.targetObject);
    EXPECT_EQ(back.buildCentres[1], 0);
    ByteWriter again;
    ASSERT_TRUE(gs->WriteObjects(again));
    // Only the dropped id differs.
    const std::vector<uint8_t> block = Block(back);
    // Finds where slot 2's block begins by its contents. The search runs in the second save
    // because `back` already has the dropped id as 0, which the first save doesn't.
    const auto at = std::search(again.Data().begin(), again.Data().end(), block.begin(), block.end());
    ASSERT_NE(at, again.Data().end());
    std::vector<uint8_t> expected = saved;
    // buildCentres[1] lies 8 bytes into the block, after the target and the first centre. The
    // position found in the second save also holds in the first, as zeroing an id changes no
    // lengths.
    PutI32(expected, size_t(at - again.Data().begin()) + 8, 0);
    EXPECT_EQ(again.Data(), expected);
}

TEST_F(AiPlayerWorldTest, RefusedComputerPlayerBlockLeavesTheWorldAsItWas)
{
    ASSERT_NE(gs->CreateObject(IdIndex(ObjectTypeId::NeanderthalHut), 1, HexToWorld(HexPos(20, 20, 0)), false), nullptr);
    ByteWriter out;
    ASSERT_TRUE(gs->WriteObjects(out));
    std::vector<uint8_t> saved = out.Take();
    // Find slot 8's block by its slot field and give it a bad mode.
    const std::vector<uint8_t> slot8 = Block(*gs->aiPlayers[8]);
    auto at = std::search(saved.begin(), saved.end(), slot8.begin(), slot8.end());
    ASSERT_NE(at, saved.end());
    // Offset 168 is the mode, and 9 is above the highest one, 6. The rest of the save stays valid,
    // so the refusal comes from this field alone.
    PutI32(saved, size_t(at - saved.begin()) + 168, 9);

    gs.reset();
    gs = std::make_unique<Gamestate>();
    SetGamestate(gs.get());
    gs->Create();
    // A mark in another slot: had the load taken over slot 3 before refusing slot 8, this mode
    // would be lost. The empty draw list below likewise shows that the saved hut was not left
    // behind.
    gs->aiPlayers[3]->mode = kAiAttackLaunched;
    ByteReader in(saved);
    EXPECT_FALSE(gs->ReadObjects(in));
    EXPECT_EQ(gs->drawList->Count(), 0);
    EXPECT_EQ(gs->aiPlayers[3]->mode, kAiAttackLaunched);
}

}  // namespace

namespace {

TEST_F(AiPlayerTest, RouteAnswerSetsOnlyTheComputerPlayersTargetSeen)
{
    PathResultCommand cmd;
    cmd.objectId = 12345;  // no such unit: the answer is for the player only
    cmd.aiSlot = 3;
    cmd.result = kPathFound;
    // The message is a byte copy of the command, so it has to be built again after each change to
    // cmd.
    std::vector<uint8_t> message = BuildGameMessage(cmd);
    EXPECT_TRUE(ExecutePathResultCommand(message.data(), message.size(), true));
    EXPECT_EQ(gs->aiPlayers[3]->targetSeen, 2);
    cmd.result = kPathWithdrawn;
    message = BuildGameMessage(cmd);
    EXPECT_TRUE(ExecutePathResultCommand(message.data(), message.size(), true));
    EXPECT_EQ(gs->aiPlayers[3]->targetSeen, 3);
    EXPECT_EQ(gs->aiPlayers[2]->targetSeen, 0);
    EXPECT_TRUE(ExecutePathResultCommand(message.data(), message.size(), false));  // only the host answers
    // The withdrawn answer would have left targetSeen at 3 either way. A found one would set it to
    // 2, so the 3 below proves that a call with false is accepted but changes nothing.
    cmd.result = kPathFound;
    message = BuildGameMessage(cmd);
    EXPECT_TRUE(ExecutePathResultCommand(message.data(), message.size(), false));
    EXPECT_EQ(gs->aiPlayers[3]->targetSeen, 3);
}

}  // namespace
