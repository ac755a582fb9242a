// The end-to-end play test: the sample scenario "small_valley.scn" with two
// computer players and one scripted player, played as the game loop plays a
// single machine's game. The scripted player's orders, building, research,
// ritual and typed console lines travel through the session's turn commands
// like a player's. The game runs 20,000 ticks, is saved, loaded into a fresh
// world and played on; the same scenario is played again with the same
// stream, must pass through the same states, and plays on from the world
// that was never saved. The session's own synchronisation test compares the
// games' synchronisation values at every test tick, and a digest of the
// world at every tick finds a difference at the tick it starts.
#include <gtest/gtest.h>

#include "fingerprint.h"
#include "play_world.h"

#include <chrono>
#include <cstdio>

namespace {

using namespace play;

class PlayTest : public PlayWorldTest {};

TEST_F(PlayTest, ScriptedGameWithTwoComputerPlayersPlaysTheSameTwiceAndAcrossASave)
{
    const auto began = std::chrono::steady_clock::now();
    uint64_t ticksPlayed = 0;

    // ---- the first game: played, saved, loaded and played on ----
    GameRecord first;
    std::vector<uint8_t> saved;
    GameRecord continued;
    {
        ASSERT_TRUE(LoadScenario());
        Game game;
        ASSERT_TRUE(game.Start());
        EXPECT_EQ(game.PlayTo(kTicksBeforeSave, first, nullptr), "");
        ticksPlayed += kTicksBeforeSave;
        EXPECT_EQ(game.host.syncLost, 0);
        EXPECT_EQ(first.syncValues.size(), kTicksBeforeSave / kSyncEvery);

        // Everything the scripted player did had its effect.
        const ScriptEffects& e = game.script.effects;
        SCOPED_TRACE(e.notes);
        EXPECT_TRUE(e.consoleStocked) << "the typed lines gave no wood";
        EXPECT_TRUE(e.consoleMade) << "the typed line made no member";
        EXPECT_TRUE(e.moved) << "the ordered member never came near its goal";
        EXPECT_TRUE(e.hutBuilt) << "the placed hut was never built";
        EXPECT_TRUE(e.researched) << "the research never progressed";
        EXPECT_TRUE(e.ritualWorked) << "the ritual raised no totem pole";
        EXPECT_TRUE(e.attacked) << "the hunted animal was never hurt";
        for (uint16_t kind : {kCmdMoveOrder, kCmdTargetOrder, kCmdSetState, kCmdAction, kCmdPlaceSignpost,
                              kCmdResearchCategory, kCmdSpell, kMsgConsoleLine})
            EXPECT_GT(game.host.executed[kind], 0) << "no command of kind " << kind << " executed";
        // The computer players played as well.
        EXPECT_GT(game.host.computerCommands, 0) << "the computer players sent nothing";

        saved = game.SaveAtTurnStart();
        ASSERT_FALSE(saved.empty());
    }
    DiscardLoadedWorld();

    {
        ASSERT_TRUE(LoadSave(saved));
        Game game;
        ASSERT_TRUE(game.Start());
        game.Resume();
        game.PlayOn(kTicksBeforeSave + kPlayOnTicks, continued, nullptr);
        ticksPlayed += kPlayOnTicks;
        EXPECT_EQ(game.host.syncLost, 0);
        EXPECT_EQ(GetGamestate()->tick, kTicksBeforeSave + kPlayOnTicks);
    }
    DiscardLoadedWorld();

    // ---- the second game: the same stream again, compared with the first
    // at every tick, then played on from the world never saved and compared
    // with the loaded game; the other game's values reach the session's own
    // synchronisation test as the other machine's ----
    {
        ASSERT_TRUE(LoadScenario());
        Game game;
        ASSERT_TRUE(game.Start());
        game.host.machines = 2;
        GameRecord second;
        EXPECT_EQ(game.PlayTo(kTicksBeforeSave, second, &first), "")
            << "the scenario played differently the second time";
        ticksPlayed += kTicksBeforeSave;
        EXPECT_EQ(game.host.syncLost, 0) << "the second game's synchronisation values differ from the first's";
        EXPECT_EQ(game.host.left, 0);
        EXPECT_EQ(second.syncValues, first.syncValues);
        const std::vector<uint8_t> again = game.SaveAtTurnStart();
        // Every value met its pair in the session's own test (the last one
        // by the turn's start that the save waits for).
        EXPECT_EQ(game.session.syncChecksPassed(), second.syncValues.size());
        EXPECT_TRUE(again == saved) << "the saves at the same tick differ: " << FirstDifference(again, saved);

        // The never-saved game goes on from where a load leaves what the file
        // does not hold: the random numbers, the id counter and the routes.
        AlignWithLoadedWorld();
        GameRecord neverSaved;
        EXPECT_EQ(game.PlayOn(kTicksBeforeSave + kPlayOnTicks, neverSaved, &continued), "")
            << "the loaded game went on differently from the game never saved";
        ticksPlayed += kPlayOnTicks;
        EXPECT_EQ(game.host.syncLost, 0) << "the continued game's synchronisation values differ";
        EXPECT_EQ(game.host.left, 0);
        EXPECT_EQ(neverSaved.syncValues, continued.syncValues);
        EXPECT_EQ(game.session.syncChecksPassed(), second.syncValues.size() + neverSaved.syncValues.size());
        EXPECT_TRUE(neverSaved.finalSave == continued.finalSave)
            << "the final saves differ: " << FirstDifference(neverSaved.finalSave, continued.finalSave);
    }

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    const double rate = seconds > 0 ? double(ticksPlayed) / seconds : 0.0;
    RecordProperty("ticks", std::to_string(ticksPlayed));
    RecordProperty("ticks_per_second", std::to_string(int64_t(rate)));
    std::printf("play test: %llu ticks in %.1f s, %.0f ticks per second\n",
                static_cast<unsigned long long>(ticksPlayed), seconds, rate);
    // What was played is what was played before: a change meant to leave
    // the game alone leaves these values, and one meant to change the game
    // sets them anew in fingerprint.h.
    const GameFingerprint before = FingerprintOf(first), after = FingerprintOf(continued);
    std::printf("play test fingerprint: save %016llx states %016llx, loaded game save %016llx states %016llx\n",
                static_cast<unsigned long long>(before.save), static_cast<unsigned long long>(before.states),
                static_cast<unsigned long long>(after.save), static_cast<unsigned long long>(after.states));
    const bool asStored = before.save == kPlayedSave && before.states == kPlayedStates &&
                          after.save == kLoadedGameSave && after.states == kLoadedGameStates;
    EXPECT_TRUE(asStored) << "the scripted game played otherwise than tests/play/fingerprint.h holds. If the "
                             "change is meant to alter the game, set there the values printed above and say why "
                             "in the commit";
}

}  // namespace
