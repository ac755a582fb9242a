/*
 * Tests a Gamestate from creation to teardown: its owned structures, pausing, sub-step clock,
 * statistics, timers, saved chunk and wind, and the hooks that let a map own it. The WorldTest
 * cases work on the fixture's state gs, replace the callbacks in links to watch or steer the
 * outside world, and set now to control time. One state at a time is the registered one, so tests
 * that build a second state register it before use and put gs back at the end. The last two tests
 * go without the fixture because the map itself creates the state there.
 */
#include <algorithm>

#include "ai/ai_player.h"
#include "core/byte_io.h"
#include "core/log.h"
#include "core/game_random.h"
#include "map/hex_map.h"
#include "map/map_hooks.h"
#include "world/object_list.h"
#include "world/world_collaborators.h"
#include "world_fixture.h"

namespace {

TEST_F(WorldTest, CreationDrawsTwentySevenValuesIntoThePersonalities)
{
    // The fixture's state and the random table go first, so that the expected values are drawn
    // from a newly built table. Freeing the table again afterwards puts Create at the start of the
    // same sequence.
    gs.reset();
    FreeGameRandomTable();
    BuildGameRandomTable();
    // Nine slots take three draws each, which makes 27. The 28th value is kept to show where the
    // sequence stands after Create.
    int32_t expected[28];
    for (int32_t& v : expected) v = GameRandom(10, 90);
    FreeGameRandomTable();

    gs = std::make_unique<Gamestate>();
    SetGamestate(gs.get());
    gs->Create();
    for (int i = 0; i < kPlayerSlots; ++i) {
        const AiPlayer& ai = *gs->aiPlayers[i];
        EXPECT_EQ(ai.playerSlot, i);
        EXPECT_EQ(ai.race, 2);
        EXPECT_EQ(ai.intelligence, 50);
        // Each slot draws creativity first, then aggressiveness, then militarism. Slot 2, for
        // example, holds values 6, 7 and 8 in that order, so swapping two draws in Create breaks
        // this test even though the total stays 27.
        EXPECT_EQ(ai.militarism, expected[3 * i + 2]) << "slot " << i;
        EXPECT_EQ(ai.aggressiveness, expected[3 * i + 1]);
        EXPECT_EQ(ai.creativity, expected[3 * i]);
    }
    EXPECT_EQ(GameRandom(10, 90), expected[27]);  // exactly 27 were drawn
}

TEST_F(WorldTest, CreationBuildsEveryOwnedStructure)
{
    EXPECT_TRUE(gs->drawList && gs->objectList && gs->deletedList && gs->technology && gs->timedEvents);
    EXPECT_TRUE(gs->pathFinder && gs->pathCache);
    for (int i = 0; i < kPlayerSlots; ++i) {
        EXPECT_TRUE(gs->playerLists[i] && gs->tribes[i] && gs->aiPlayers[i]);
        EXPECT_EQ(gs->tribes[i]->id, i);
        EXPECT_EQ(gs->players[i].counting, 1);
    }
    EXPECT_EQ(gs->localPlayer, 1);
    EXPECT_EQ(gs->humanPlayer[1], 1);
    EXPECT_EQ(gs->mode, kModeNone);
    EXPECT_EQ(gs->victoryLatched, 1);
    EXPECT_EQ(gs->viewBookmarks[11], ViewBookmark{});
    EXPECT_EQ(gs->averageFrameRate, 10.0);
    // Slots run from 0 to 8. An index outside that range gives a null pointer on either side, so
    // callers can test the result instead of checking the index first.
    EXPECT_EQ(gs->GetTribe(9), nullptr);
    EXPECT_EQ(gs->GetPlayerList(-1), nullptr);
}

// Who frees the worker depends on the display window. While one exists the state leaves it to the
// shell's destroyPathWorker callback; without one it does the work itself, which is why destroyed
// stays at 1 in the second half.
TEST_F(WorldTest, CreationAsksForThePathWorkerAndDestructionStopsIt)
{
    int created = 0, destroyed = 0;
    auto& s = links;
    s.shell.createPathWorker = [&] {
        ++created;
        SetPathWorker(new PathWorker);
    };
    s.shell.displayWindowExists = [] { return true; };
    s.shell.destroyPathWorker = [&] {
        ++destroyed;
        delete GetPathWorker();
    };
    gs->Create();
    EXPECT_EQ(created, 1);
    ASSERT_NE(GetPathWorker(), nullptr);
    gs.reset();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(GetPathWorker(), nullptr);
    EXPECT_EQ(GetGamestate(), nullptr);

    // Without a display window the state stops and frees the worker itself.
    s.shell.displayWindowExists = nullptr;
    gs = std::make_unique<Gamestate>();
    gs->Create();
    ASSERT_NE(GetPathWorker(), nullptr);
    gs.reset();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(GetPathWorker(), nullptr);
}

// Pauses are counted, so play resumes only when the depth is back at 0. The sound callbacks fire
// on the first pause and the last resume, not on the nested ones between them.
TEST_F(WorldTest, PauseRequestsNest)
{
    int paused = 0, resumed = 0;
    auto& s = links;
    s.sound.pauseAllSounds = [&] { ++paused; };
    s.sound.resumeAllSounds = [&] { ++resumed; };

    gs->SetMode(kModeLoaded, false);
    gs->SetMode(kModePaused, false);  // ignored outside play
    EXPECT_EQ(gs->mode, kModeLoaded);
    gs->SetMode(kModeRunning, false);
    gs->SetMode(kModePaused, false);
    gs->SetMode(kModePaused, false);
    EXPECT_EQ(gs->pauseDepth, 2);
    EXPECT_EQ(paused, 1);
    gs->SetMode(kModeRunning, false);
    EXPECT_EQ(gs->mode, kModePaused);  // paused twice, resumed once
    EXPECT_EQ(resumed, 0);
    // The depth is 1 here, so the toggle counts as the one resume still owed and takes it to 0.
    gs->TogglePause();
    EXPECT_EQ(gs->mode, kModeRunning);
    EXPECT_EQ(gs->pauseDepth, 0);
    EXPECT_EQ(resumed, 1);

    // In a network game only a forced pause counts.
    s.session.singleMachine = [] { return false; };
    gs->SetMode(kModePaused, false);
    EXPECT_EQ(gs->mode, kModeRunning);
    gs->SetMode(kModePaused, true);
    EXPECT_EQ(gs->mode, kModePaused);
    // Entering the loaded mode drops the pause depth, so no leftover pause carries over into the
    // next run. The toggle that follows changes nothing, as the game is neither running nor
    // paused.
    gs->SetMode(kModeLoaded, false);
    EXPECT_EQ(gs->pauseDepth, 0);
    gs->TogglePause();
    EXPECT_EQ(gs->mode, kModeLoaded);
}

// A world held where its network game ended: closing dialogs (as many as
// were ever opened over it) never runs it again; only the end of the game,
// which forces the resume, lets it go.
TEST_F(WorldTest, AHeldWorldResumesOnlyWhenForced)
{
    bool held = true;
    links.session.worldHeld = [&] { return held; };
    gs->SetMode(kModeRunning, false);
    gs->SetMode(kModePaused, true);
    gs->SetMode(kModePaused, false);  // a dialog opens...
    for (int closed = 0; closed < 3; ++closed) gs->SetMode(kModeRunning, false);  // ...and more close
    gs->TogglePause();
    EXPECT_EQ(gs->mode, kModePaused);
    // The forced pause and the dialog's pause make 2. The three resumes and the toggle were
    // refused without lowering the depth, so two forced resumes are needed to reach 0.
    EXPECT_EQ(gs->pauseDepth, 2);
    gs->SetMode(kModeRunning, true);
    gs->SetMode(kModeRunning, true);
    EXPECT_EQ(gs->mode, kModeRunning);
    // Without the hold a resume counts as before.
    held = false;
    gs->SetMode(kModePaused, false);
    gs->SetMode(kModeRunning, false);
    EXPECT_EQ(gs->mode, kModeRunning);
}

// With a tick of 100 ms, each of the 16 sub-steps lasts 6.25 ms. The frame callback copies
// scrollingFrame while the request is being made, because AdvanceSubStep has cleared the flag
// again by the time it returns.
class SubStepTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        auto& s = links;
        s.shell.gameSpeedMs = [] { return 100; };
        s.shell.requestFrame = [this] {
            ++frames;
            scrollingSeen = gs->scrollingFrame;
        };
    }
    int frames = 0;
    uint8_t scrollingSeen = 0;
};

// This is the one test of the group that leaves animStep as creation set it. The others give it a
// non-zero value first, so they exercise a clock that is already going.
TEST_F(SubStepTest, FirstCallOfAGameStartsTheClockAtOne)
{
    EXPECT_EQ(gs->AdvanceSubStep(false, false), now);
    EXPECT_EQ(gs->subStep, 1u);
    EXPECT_EQ(gs->animStep, 1u);
    EXPECT_EQ(gs->stillAnimStep, 1u);
    EXPECT_EQ(frames, 1);
}

// The sub-step is the elapsed time times 16 divided by the period, rounded down and held at 16. At
// 1007 that is 7 * 16 / 100 = 1, at 1099 it is 15, and at 1150 it would be 24 but stays 16.
TEST_F(SubStepTest, SubStepsSpreadOverTheTickPeriod)
{
    gs->animStep = 100;
    gs->tickStartTime = 1000;
    struct Row { uint32_t now; uint32_t subStep; int frames; };
    // The frame count rises only when the sub-step changes, so the second call at 1007 asks for no
    // frame. The jump from 1 to 8 costs a single frame, since skipped sub-steps are not drawn one
    // by one.
    const Row rows[] = {{1000, 0, 0}, {1003, 0, 0}, {1007, 1, 1}, {1007, 1, 1}, {1050, 8, 2}, {1099, 15, 3}, {1150, 16, 4}, {1200, 16, 4}};
    for (const Row& r : rows) {
        now = r.now;
        gs->AdvanceSubStep(false, false);
        EXPECT_EQ(gs->subStep, r.subStep) << "at " << r.now;
        EXPECT_EQ(frames, r.frames) << "at " << r.now;
    }
    // The animation clock moves by the sub-steps passed, not by the frames drawn: 100 + 16 = 116
    // after four frames.
    EXPECT_EQ(gs->animStep, 116u);
    EXPECT_EQ(gs->framesThisTick, 4);
    // The time is recorded when sub-step 16 is first reached, at 1150. The later call at 1200 must
    // not move it, because the next tick's overrun is measured from it.
    EXPECT_EQ(gs->subStepsDoneTime, 1150u);
}

TEST_F(SubStepTest, TheSlowestAndFastestSpeedsCutTheTickInSixteenExactly)
{
    struct Row {
        int32_t speed;
        uint32_t elapsed;
        uint32_t subStep;
    };
    // Sixteen sub-steps a tick: at 200 ms each lasts 12.5 ms, at 50 ms 3.125.
    const Row rows[] = {
        {200, 12, 0},  {200, 13, 1},  {200, 24, 1}, {200, 25, 2}, {200, 187, 14}, {200, 188, 15},
        {200, 199, 15}, {200, 200, 16}, {50, 3, 0},  {50, 4, 1},   {50, 46, 14},  {50, 47, 15},
        {50, 49, 15},  {50, 50, 16},
    };
    for (const Row& r : rows) {
        links.shell.gameSpeedMs = [&] { return r.speed; };
        // The state carries over between rows, so the step, the start and both end times are set
        // again. A leftover overrun would otherwise be added to the next row's elapsed time.
        gs->animStep = 100;
        gs->subStep = 0;
        gs->tickStartTime = 1000;
        gs->tickEndTime = gs->subStepsDoneTime = 0;
        now = 1000 + r.elapsed;
        gs->AdvanceSubStep(false, false);
        EXPECT_EQ(gs->subStep, r.subStep) << r.speed << " ms, " << r.elapsed << " elapsed";
    }
}

TEST_F(SubStepTest, PreviousTickOverrunCountsTowardsTheNext)
{
    gs->animStep = 5;
    gs->tickStartTime = 2000;
    gs->subStepsDoneTime = 1950;
    gs->tickEndTime = 1975;  // the last tick ran 25 ms past its sub-steps
    // 25 ms have passed since the tick began and 25 ms of overrun are added, so 50 of 100 ms count
    // and the result is sub-step 8 instead of 4.
    now = 2025;
    gs->AdvanceSubStep(false, false);
    EXPECT_EQ(gs->subStep, 8u);
}

TEST_F(SubStepTest, CatchUpGoesStraightToTheEnd)
{
    gs->animStep = 7;
    gs->subStep = 3;
    gs->AdvanceSubStep(true, true);
    EXPECT_EQ(gs->subStep, 16u);
    // Going from sub-step 3 to 16 adds the 13 remaining steps to the animation clock: 7 + 13 = 20.
    EXPECT_EQ(gs->animStep, 20u);
    EXPECT_EQ(gs->stillAnimStep, 0u);  // a scrolling frame
    EXPECT_EQ(scrollingSeen, 1);
    EXPECT_EQ(gs->scrollingFrame, 0);
    EXPECT_EQ(frames, 1);
    gs->AdvanceSubStep(true, false);
    EXPECT_EQ(frames, 1);  // nothing left this tick
}

// Only the animation clock stands still during terrain editing. The frame is still requested, so
// the view keeps being drawn.
TEST_F(SubStepTest, TerrainEditingHoldsTheAnimationClock)
{
    links.shell.terrainEditMode = [] { return true; };
    gs->animStep = 9;
    gs->AdvanceSubStep(true, false);
    EXPECT_EQ(gs->animStep, 9u);
    EXPECT_EQ(frames, 1);
}

TEST_F(WorldTest, PlayerRecordCountsByIndex)
{
    PlayerRecord& p = gs->players[4];
    p.AddStat(2, 3);
    // Valid statistic indexes are 0 to 3. Adding to 4 or -1 is ignored, and reading 4 gives 0.
    p.AddStat(4, 9);
    p.AddStat(-1, 9);
    EXPECT_EQ(p.GetRecent(2), 3);
    EXPECT_EQ(p.GetPeriod(2), 3);
    EXPECT_EQ(p.GetTotal(2), 3);
    EXPECT_EQ(p.GetTotal(4), 0);
    // With counting off, the recent figure stays at 3 while the total still grows to 4.
    p.counting = 0;
    p.AddStat(2, 1);
    EXPECT_EQ(p.GetRecent(2), 3);
    EXPECT_EQ(p.GetTotal(2), 4);
    gs->statsReserved[0] = 5;
    // Besides clearing its own recent and period figures and turning counting back on, the record
    // clears statsReserved in the game state. The total survives.
    p.ResetPeriod();
    EXPECT_EQ(p.counting, 1);
    EXPECT_EQ(p.GetPeriod(2), 0);
    EXPECT_EQ(p.GetRecent(2), 0);
    EXPECT_EQ(p.GetTotal(2), 4);
    EXPECT_EQ(gs->statsReserved[0], 0);
    p.manaGathered = 8;
    p.ResetAll();
    // A full reset clears the totals and gathered amounts too but leaves counting at 1, so the
    // record is not equal to a zeroed one.
    EXPECT_EQ(p, PlayerRecord{.counting = 1});
}

// The rate is frames per elapsed second, and a phase's share is its time over the same interval:
// 250 of 1000 ms is 25 percent. The phase times are cleared after each measurement so that the
// next share starts from 0.
TEST_F(WorldTest, FrameTimersMeasureRatesAndPhaseShares)
{
    gs->lastMeasureTime = now;
    gs->phaseTime[5] = 250;
    now += 1000;
    gs->UpdateFrameTimers(50);
    EXPECT_EQ(gs->frameRate, 50);
    EXPECT_EQ(gs->phasePercent[5], 25);
    EXPECT_EQ(gs->phaseTime[5], 0);
    EXPECT_EQ(gs->frameRateSamples, 0u);  // not before tick 50
    gs->tick = 51;
    now += 500;
    gs->UpdateFrameTimers(10);
    EXPECT_EQ(gs->frameRate, 20);
    // The first sample replaces the initial average of 10.0 instead of being mixed with it. The
    // next one gives (20 + 3000) / 2 = 1510.
    EXPECT_EQ(gs->averageFrameRate, 20.0);
    gs->UpdateFrameTimers(3);  // no time passed: counted as 1 ms
    EXPECT_EQ(gs->frameRate, 3000);
    EXPECT_EQ(gs->averageFrameRate, 1510.0);
}

TEST_F(WorldTest, ClearSpellTargetForgetsThePendingRitual)
{
    int deselected = 0;
    links.ui.deselectRitualButtons = [&] { ++deselected; };
    gs->pendingSpell = 12;
    gs->spellTargetCol = 4;
    gs->spellTargetRow = 5;
    gs->ClearSpellTarget();
    EXPECT_EQ(gs->pendingSpell, 0);
    EXPECT_EQ(gs->spellTargetCol, -1);
    EXPECT_EQ(gs->spellTargetRow, -1);
    EXPECT_EQ(deselected, 1);
}

// ---- the "GAME" chunk ----

constexpr size_t kGameChunkBytes = 4 + 764 + 9 * (4 + 2112) + 4 + 1624;

void Poke32(std::vector<uint8_t>& b, size_t offset, int32_t v)
{
    // The value is stored low byte first, the order the chunk uses. Converting to unsigned before
    // the shift keeps negative values such as -1 well defined.
    for (int i = 0; i < 4; ++i) b[offset + i] = uint8_t(uint32_t(v) >> (8 * i));
}

int32_t Peek32(const std::vector<uint8_t>& b, size_t offset)
{
    ByteReader r(b.data() + offset, 4);
    return r.I32();
}

class GameChunkTest : public WorldTest {
protected:
    std::vector<uint8_t> Written()
    {
        ByteWriter w;
        EXPECT_TRUE(gs->Write(w));
        return w.Take();
    }
    // Gives fields from different parts of the chunk distinct, mostly non-default values, so that
    // a field that is skipped or read from the wrong offset shows up in the round trip.
    void Fill()
    {
        gs->localPlayer = 3;
        gs->humanPlayer[3] = 1;
        gs->tick = 4321;
        gs->subStep = 16;
        gs->animStep = 99999;
        gs->mode = kModePaused;
        gs->windX = -111;
        gs->windY = 63;
        gs->windSpeed = 256;
        gs->viewBookmarks[4] = ViewBookmark{120, -7};
        gs->lastBookmark = 4;
        gs->victoryAltType = 15;
        gs->placementType = 50;
        gs->players[8].AddStat(3, 17);
        gs->players[8].stoneGathered = 5;
        gs->alertActive = 1;
        gs->alertTick = 4000;
        gs->tribes[5]->name = "Riverfolk";
        gs->tribes[5]->AddWood(321);
        // The two numbers are passed here as 16, 7, while IsOwned takes the same pair as 7, 16.
        gs->technology->SetOwned(16, 7, true);
    }
};

TEST_F(GameChunkTest, RoundTripsByteForByteAtTheFieldOffsets)
{
    Fill();
    const std::vector<uint8_t> bytes = Written();
    ASSERT_EQ(bytes.size(), kGameChunkBytes);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "GAME");
    // Offsets count from the end of the four-byte tag, hence the added 4 below. Player records
    // take 64 bytes each from offset 172, so slot 8 begins at 684 and the nine end at 748, where
    // alertActive lies.
    const struct { size_t offset; int32_t value; } fields[] = {
        {0, 3}, {16, 4321}, {28, 16}, {32, 99999}, {44, -111}, {48, 63}, {52, 256},
        {64 + 8 * 4, 120}, {64 + 8 * 4 + 4, -7}, {64 + 8 * 11, -10000}, {160, 4}, {164, 15}, {168, 50},
        {172 + 64 * 8 + 4 * 12, 17}, {172 + 64 * 8 + 56, 5}, {760, 4000},
    };
    for (auto f : fields) EXPECT_EQ(Peek32(bytes, 4 + f.offset), f.value) << "offset " << f.offset;
    EXPECT_EQ(bytes[4 + 4 + 3], 1);   // human slot 3
    EXPECT_EQ(bytes[4 + 40], kModePaused);
    EXPECT_EQ(bytes[4 + 748], 1);
    // The tag and the 764-byte block fill the first 768 bytes, and each tribe takes 2116 with its
    // own tag, so tribe 5 begins at 768 + 5 * 2116 = 11348.
    EXPECT_EQ(std::string(bytes.begin() + 768 + 5 * 2116, bytes.begin() + 768 + 5 * 2116 + 4), "TRIB");
    EXPECT_EQ(std::string(bytes.end() - 1628, bytes.end() - 1624), "TECH");

    Gamestate copy;
    SetGamestate(&copy);
    ByteReader in(bytes);
    ASSERT_TRUE(copy.Read(in));
    EXPECT_EQ(in.Remaining(), 0u);
    ByteWriter again;
    ASSERT_TRUE(copy.Write(again));
    // Comparing the second write with the first covers the whole chunk, including fields the
    // offset table does not name.
    EXPECT_EQ(again.Data(), bytes);
    EXPECT_EQ(copy.tribes[5]->name, "Riverfolk");
    EXPECT_EQ(copy.tribes[5]->GetWood(), 321);
    EXPECT_TRUE(copy.technology->IsOwned(7, 16));
    SetGamestate(gs.get());
}

TEST_F(GameChunkTest, WrongTagFailsAfterAFreshCreate)
{
    std::vector<uint8_t> bytes = Written();
    bytes[0] = 'g';
    Gamestate other;
    SetGamestate(&other);
    ByteReader in(bytes);
    EXPECT_FALSE(other.Read(in));
    EXPECT_TRUE(other.drawList && other.tribes[8]);  // Create ran first
    SetGamestate(gs.get());
}

TEST_F(GameChunkTest, CorruptedRecordsAreRefusedWithALogLine)
{
    Log log;
    Fill();
    const std::vector<uint8_t> good = Written();
    // Points past the first tribe's tag to its data. Adding 2116 * n reaches tribe n, and going
    // back 4 from there reaches its tag, which the rows for missing tags overwrite.
    const size_t trib0 = 4 + 764 + 4;
    const size_t tech = kGameChunkBytes - 1624;
    struct Row { size_t offset; int32_t value; int width; bool accepted; const char* logged; };
    // The rows pair values on both sides of a limit: the local player may be -1 to 8 and the
    // bookmark 0 to 11. A width of 1 changes a single byte, which the mode needs because it is
    // stored as one.
    const Row rows[] = {
        {4 + 0, 9, 4, false, "local player 9"},
        {4 + 0, -2, 4, false, "local player -2"},
        {4 + 0, -1, 4, true, nullptr},
        {4 + 0, 8, 4, true, nullptr},
        {4 + 40, 4, 1, false, "game mode 4"},
        {4 + 40, 6, 1, false, "game mode 6"},
        {4 + 40, 2, 1, true, nullptr},
        {4 + 160, 12, 4, false, "bookmark 12"},
        {4 + 160, -1, 4, false, "bookmark -1"},
        {4 + 160, 11, 4, true, nullptr},
        {4 + 164, 14, 4, false, "victory goal type 14"},
        {4 + 168, 180, 4, false, "placement type 180"},
        {4 + 28, 17, 4, false, "sub-step 17"},
        // Sums of ticks stay in signed 32 bits for as long again.
        {4 + 16, 1 << 30, 4, true, nullptr},
        {4 + 16, (1 << 30) + 1, 4, false, "tick 1073741825"},
        {4 + 16, INT32_MAX, 4, false, "tick 2147483647"},
        {4 + 16, -1, 4, false, "tick 4294967295"},
        {trib0 + 2048, 7, 4, false, "tribe race 7"},
        {trib0 + 2116 * 8 + 4, 5, 4, false, "tribe religion 5"},
        {trib0 + 2116 * 2 + 1984, 40, 4, false, "tribe current research 40"},
        {trib0 + 2116 * 3 - 4, 0, 1, false, "no \"TRIB\" chunk"},
        {tech - 4, 0, 1, false, "no \"TECH\" chunk"},
    };
    for (const Row& r : rows) {
        std::vector<uint8_t> bytes = good;
        if (r.width == 4) Poke32(bytes, r.offset, r.value);
        else bytes[r.offset] = uint8_t(r.value);
        Gamestate state;
        SetGamestate(&state);
        ByteReader in(bytes);
        EXPECT_EQ(state.Read(in), r.accepted) << "offset " << r.offset << " value " << r.value;
        if (r.logged) {
            const std::vector<std::string> lines = log.Lines();
            ASSERT_FALSE(lines.empty());
            EXPECT_NE(lines.back().find(r.logged), std::string::npos) << lines.back();
        }
        // The block is checked in full before it is taken over, so a refused one leaves the values
        // from creation. Rows that fail later, in a tribe or the technology, are left out because
        // the block has been accepted by then.
        if (!r.accepted && r.offset < 4 + 764) {
            EXPECT_EQ(state.localPlayer, 1);  // the saved block was not taken
            EXPECT_EQ(state.tick, 0u);
        }
    }
    // A chunk cut short anywhere is refused.
    for (size_t size : {size_t(3), size_t(500), size_t(768 + 2000), kGameChunkBytes - 1}) {
        Gamestate state;
        SetGamestate(&state);
        ByteReader in(good.data(), size);
        EXPECT_FALSE(state.Read(in)) << size;
    }
    // A game loaded a while before the latest tick plays that while on and
    // saves a chunk that loads again.
    std::vector<uint8_t> late = good;
    // Starting 600 ticks below the limit and playing 600 ends exactly on 1 << 30, the last tick a
    // load accepts.
    Poke32(late, 4 + 16, (1 << 30) - 600);
    Gamestate state;
    SetGamestate(&state);
    ByteReader in(late);
    ASSERT_TRUE(state.Read(in));
    links.shell.now = [this] { return now += 7; };  // the sub-steps come due
    for (int t = 0; t < 600; ++t) {
        state.objectList->UpdateAll(t % 4 == 0);
        state.tick += 1;
    }
    ByteWriter out;
    ASSERT_TRUE(state.Write(out));
    Gamestate again;
    SetGamestate(&again);
    ByteReader back(out.Data());
    EXPECT_TRUE(again.Read(back));
    EXPECT_EQ(again.tick, 1u << 30);
    // One tick more and the game is not saved, rather than saved into a file
    // no load takes; the world checksum still covers it.
    again.tick += 1;
    ByteWriter past;
    EXPECT_FALSE(again.Write(past));
    EXPECT_EQ(log.Lines().back(), "Game not saved: tick 1073741825 is past the latest a saved game may hold.");
    ByteWriter checksum = ByteWriter::ForChecksum();
    // The tick limit applies to writers for saved games only. A checksum writer must succeed past
    // it, or long games could no longer be compared.
    EXPECT_TRUE(again.Write(checksum));
    SetGamestate(gs.get());
}

}  // namespace

namespace {

// Holds the map's wind at a chosen direction: the 32-tick rule refuses every
// change while the map's last change is this tick.
struct HeldWind {
    HexMap& map;
    void Hold(int dir)
    {
        map.wind = HexDirection::Of(dir, 0, 1);
        // The state's tick stays 0 in the test that uses this, so a last change at tick 0 is
        // always too recent for another.
        map.windChangeTick = 0;
    }
};

TEST_F(WorldTest, WindVectorFollowsTheMapsDirectionWhenReconsidered)
{
    HexMap map;
    HeldWind held{map};
    // Each row is the vector for one direction, about 128 long: 111 and 63 give roughly 127.6.
    const int32_t expected[6][2] = {{0, -128}, {111, -63}, {111, 63}, {0, 128}, {-111, 63}, {-111, -63}};
    bool seen[6] = {};
    int reconsidered = 0;
    int32_t lastX = gs->windX, lastY = gs->windY;
    // Most calls may leave the wind alone, so the loop runs until 40 changes have been seen, with
    // 60000 as a stop. Each direction is held for seven calls, which lets the changes fall on
    // different ones.
    for (int t = 0; t < 60000 && reconsidered < 40; ++t) {
        int dir = (t / 7) % 6;
        held.Hold(dir);
        gs->UpdateWind(2);
        EXPECT_EQ(gs->windSpeed, 256);
        if (gs->windX != lastX || gs->windY != lastY) {
            // Only a reconsidered tick moves the vector, and then to the held
            // direction's.
            EXPECT_EQ(gs->windX, expected[dir][0]) << "dir " << dir;
            EXPECT_EQ(gs->windY, expected[dir][1]) << "dir " << dir;
            EXPECT_EQ(map.wind.dir, dir);  // the 32-tick rule kept it
            seen[dir] = true;
            ++reconsidered;
        }
        lastX = gs->windX;
        lastY = gs->windY;
    }
    for (int d = 0; d < 6; ++d) EXPECT_TRUE(seen[d]) << "direction " << d << " never reconsidered";
    // The speed is 128 times the argument: 1 gives 128, and 2 gave 256 above.
    gs->UpdateWind(1);
    EXPECT_EQ(gs->windSpeed, 128);
}

TEST_F(WorldTest, WindWithoutDirectionPicksOne)
{
    HexMap map;
    map.wind = HexDirection{};  // none
    // Puts the last change well over 32 ticks back, so the rule that held the wind in the previous
    // test does not block a new direction here.
    map.windChangeTick = -1000;
    for (int t = 0; t < 60000 && !(map.wind.valid && map.wind.dir >= 0); ++t) gs->UpdateWind(2);
    ASSERT_TRUE(map.wind.valid);
    EXPECT_GE(map.wind.dir, 0);
    EXPECT_LE(map.wind.dir, 5);
    EXPECT_NE(gs->windX | gs->windY, 0);
}

}  // namespace

namespace {

TEST(GamestateMapHooks, TheMapCreatesAndDestroysItsGameState)
{
    FakeLinks links;
    links.session.networkGameOpen = [] { return true; };  // no definitions file
    // The hooks are shared by the whole test program, so the earlier set is kept and put back
    // after the map is gone. Restoring it sooner would leave the map's teardown without the hook
    // that frees the state.
    const HexMapHooks saved = GetHexMapHooks();
    InstallGamestateMapHooks();
    {
        HexMap map;
        ASSERT_TRUE(map.Create(2));
        Gamestate* gs = GetGamestate();
        ASSERT_NE(gs, nullptr);
        EXPECT_TRUE(gs->drawList && gs->tribes[8]);
        gs->tick = 77;
        // The hook reads the tick from the live state, so a change made after the map was created
        // is seen at once.
        EXPECT_EQ(GetHexMapHooks().gameTick(), 77u);
    }
    EXPECT_EQ(GetGamestate(), nullptr);
    SetHexMapHooks(saved);
}

}  // namespace

namespace {

TEST(GamestateMapHooks, AStateDeletedBeforeItsMapIsNotFreedTwice)
{
    FakeLinks links;
    links.session.networkGameOpen = [] { return true; };
    const HexMapHooks saved = GetHexMapHooks();
    InstallGamestateMapHooks();
    {
        HexMap map;
        ASSERT_TRUE(map.Create(2));
        Gamestate* gs = GetGamestate();
        ASSERT_NE(gs, nullptr);
        // Deleting the state also clears the registered pointer. The map's teardown depends on
        // that to see that the state has already gone.
        delete gs;
        EXPECT_EQ(GetGamestate(), nullptr);
    }  // the map's own teardown finds nothing left to free
    EXPECT_EQ(GetGamestate(), nullptr);
    SetHexMapHooks(saved);
}

}  // namespace
