// Every sample scenario, started as the program starts a mission and left
// alone (no order, no console line), is neither won nor lost in its first
// 6,000 ticks from nearly every start: ten minutes at normal speed, which a
// player has to look round, read the objectives and give the first orders
// before the computer players or the beasts decide the game. Not from every
// start: a computer player's camp grows while a camp left alone does not,
// and it sends its people against that camp; a beast that chased a foe it
// could not reach gives its post up and may walk into any camp. Where the
// draws go their worst way that ends a game early, on the river map from
// about one stream in seventy (the README gives the counts). So each scenario
// is played from several starts, and fails when more than one start in ten
// ends early.
//
// The computer players draw from the game thread's own random numbers. The
// program reads every mission it starts on this machine alone on its game
// thread, from the campaign (the briefing, Next Mission, Restart) as from the
// scenario chooser, and that read leaves the game thread's numbers where
// building the synchronised table leaves them (seeded with 10, the table's
// draws taken), followed by the read's own draws: a new program's game thread
// built the table at start-up and has drawn nothing since, and after another
// game the table went with that game's world and the read builds it again.
// So every such mission begins from one stream, the program's, however long
// the games before it ran (the shell's game-flow tests follow the program's
// own starts to check it). These cases stand in for the game thread: each
// mission is read on this thread after another game and played on it. From
// there the draws go their own way in every game, as the game thread also
// draws for what the player has on screen (a frame, a sound): a raid that
// comes late from one stream may come early from another. So each scenario
// is played from the program's stream and from other streams, seeded after
// the world is read (a seed before the read would be overridden by it).
//
// The default cases play every scenario from the program's stream and from
// one other stream that rotates from scenario to scenario, and neither may
// end early; the sweep (ctest label `sweep`, left out of scripts/test) plays
// every scenario from every stream, and two of its 25 starts may.
// EMBERFALL_SWEEP_STREAMS=FIRST-LAST plays the sweep from other seeds than
// 1-24, to confirm that the data hold beyond the streams the suite plays.
#include <gtest/gtest.h>

#include "play_world.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace play;

constexpr uint32_t kQuietTicks = 6000;

// The other streams are this thread's numbers seeded with 1..kStreams once
// the world is read.
constexpr uint32_t kStreams = 24;

// Stream 0 stands for the program's own.
constexpr uint32_t kProgramStream = 0;

// A scenario may end early from one start in this many, at the most.
constexpr size_t kStartsPerEarlyEnd = 10;

// Every scenario the sample data builder writes.
std::vector<std::string> EverySampleScenario()
{
    std::vector<std::string> names = SampleScenarioNames();
    for (const std::vector<std::string>& more : {MultiplayerScenarioNames(), CampaignScenarioNames()})
        names.insert(names.end(), more.begin(), more.end());
    return names;
}

// The campaign mission a file name holds ("saurian10.scn": 10), 0 for a file
// of another kind.
int32_t MissionOf(const std::string& name)
{
    for (const std::string& campaign : CampaignScenarioNames())
        if (campaign == name) return std::stoi(name.substr(name.size() - 6, 2));
    return 0;
}

// Writes the scenario `name` into `folder` when the fixture has not (it
// writes the small samples): only the missions a case plays are written.
bool WriteScenarioOf(const fs::path& folder, const std::string& name)
{
    const int32_t mission = MissionOf(name);
    if (mission > 0) return WriteCampaignScenarios(folder, mission, mission);
    return fs::exists(folder / name) || WriteMultiplayerScenarios(folder);
}

// Reads the scenario at `path` as the program reads a mission: nothing in
// the read may depend on what was seeded before it.
bool ReadMission(const fs::path& path)
{
    ResetObjectIds();
    SetNextTimedEventId(1);
    GameFileState state;
    return ReadScenario(path, ScenarioReadOptions{}, state) && GetGamestate();
}

// A scenario and the streams it is played from.
struct Starts {
    std::string scenario;
    std::vector<uint32_t> streams;
};

std::string StreamName(uint32_t stream)
{
    return stream == kProgramStream ? "the program's stream" : "stream " + std::to_string(stream);
}

void PrintTo(const Starts& starts, std::ostream* out)
{
    *out << starts.scenario << " from";
    for (size_t i = 0; i < starts.streams.size(); ++i) *out << (i ? ", " : " ") << StreamName(starts.streams[i]);
}

// What a game left alone came to: decided (won or lost), or undecided at the
// end of its quiet ticks, with the people the player has left.
struct Outcome {
    int32_t result = 0;
    uint32_t tick = 0;
    int32_t members = 0;

    // The victory test runs every 32 ticks: a camp whose last people fell
    // after the last test is lost all the same.
    bool EndedEarly() const { return result != 0 || members <= 0; }
};

std::string Describe(const std::string& scenario, uint32_t stream, const Outcome& outcome)
{
    const std::string what = outcome.result == 1   ? "was won"
                             : outcome.result == 2 ? "was lost"
                                                   : "had no people left";
    return scenario + " from " + StreamName(stream) + " " + what + " at tick " + std::to_string(outcome.tick);
}

class LeftAloneStart : public PlayWorldTest {
protected:
    // The mission started from the menus after another game: that world is
    // read, played a little and dropped, and the mission read after it; from
    // `stream` where it is not the program's own.
    bool StartAfterAnotherGame(const fs::path& mission, uint32_t stream = kProgramStream)
    {
        if (!ReadMission(folder / "scenario" / kScenario)) return false;
        {
            Game before;
            GameRecord record;
            if (!before.Start()) return false;
            while (GetGamestate()->tick < 64) before.PlayPass(record, nullptr);
        }
        DiscardLoadedWorld();
        if (!ReadMission(mission)) return false;
        if (stream != kProgramStream) SeedLocalRandom(stream);
        return true;
    }

    // Plays `scenario` from `stream`, started after another game and left
    // alone, until it is decided or its quiet ticks are over.
    void PlayLeftAlone(const std::string& scenario, uint32_t stream, Outcome& out)
    {
        ASSERT_TRUE(WriteScenarioOf(folder / "scenario", scenario));
        ASSERT_TRUE(StartAfterAnotherGame(folder / "scenario" / scenario, stream));
        Game game;
        ASSERT_TRUE(game.Start());
        Gamestate* gs = GetGamestate();
        GameRecord record;
        while (gs->tick < kQuietTicks && gs->result == 0) game.PlayPass(record, nullptr);
        out = {gs->result, gs->tick, gs->GetTribe(kPlayer)->CountMembers()};
        DiscardLoadedWorld();
    }
};

class LeftAlone : public LeftAloneStart, public ::testing::WithParamInterface<Starts> {};

TEST_P(LeftAlone, HoldsItsFirst6000TicksFromNineStartsInTen)
{
    const Starts& starts = GetParam();
    std::vector<std::string> early;
    for (uint32_t stream : starts.streams) {
        Outcome outcome;
        ASSERT_NO_FATAL_FAILURE(PlayLeftAlone(starts.scenario, stream, outcome));
        if (outcome.EndedEarly()) early.push_back(Describe(starts.scenario, stream, outcome));
    }
    std::string list;
    for (const std::string& line : early) list += "\n  " + line;
    // A passing sweep still names the games that ended early.
    if (!early.empty()) std::printf("Ended early:%s\n", list.c_str());
    EXPECT_LE(early.size(), starts.streams.size() / kStartsPerEarlyEnd)
        << early.size() << " of " << starts.streams.size() << " starts ended early:" << list;
}

// The other streams are other streams: none of them draws what the
// program's stream draws after the same read, so the sweep plays each
// scenario from as many different starts as it names.
TEST_F(LeftAloneStart, TheOtherStreamsAreNotTheProgramsOwn)
{
    constexpr int kDraws = 256;
    for (const char* name : {kScenario, "cromag01.scn", "mplay2_rv.scn"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(WriteScenarioOf(folder / "scenario", name));
        const fs::path path = folder / "scenario" / name;

        ASSERT_TRUE(StartAfterAnotherGame(path));
        std::vector<int32_t> programs;
        for (int i = 0; i < kDraws; ++i) programs.push_back(NextLocalRandom());
        DiscardLoadedWorld();

        // A seed replaces the whole state, so what a stream draws does not
        // depend on the read before it.
        for (uint32_t stream = 1; stream <= kStreams; ++stream) {
            SeedLocalRandom(stream);
            std::vector<int32_t> seeded;
            for (int i = 0; i < kDraws; ++i) seeded.push_back(NextLocalRandom());
            EXPECT_NE(seeded, programs) << "stream " << stream;
        }
    }
}

// Neanderthal 8 left alone, from the program's stream and from stream 4
// (whose rival raids the camp after about 14,500 ticks): the player hears
// "You are under attack!" before the first of its people dies to a foe, a
// death booked to another tribe or the wild. Deaths of old age, which come
// to the first members from about tick 13,000, are no foe's.
TEST_F(LeftAloneStart, NeanderthalEightHearsOfARaidBeforeItsFirstDeathToAFoe)
{
    constexpr uint32_t kWatchTicks = 20000;
    const std::string mission = "neander08.scn";
    ASSERT_TRUE(WriteScenarioOf(folder / "scenario", mission));
    std::vector<std::string> lines;
    links.shell.getText = [](int32_t id) { return std::string(id == 572 ? "notice" : ""); };
    links.ui.addMapMessage = [&](const std::string& text, int32_t, int32_t) { lines.push_back(text); };
    const std::vector<int32_t> memberTypes = {ToUnderlying(ObjectTypeId::NeanderthalMale),
                                              ToUnderlying(ObjectTypeId::NeanderthalFemale)};
    for (const uint32_t stream : {kProgramStream, 4u}) {
        SCOPED_TRACE("stream " + std::to_string(stream));
        lines.clear();
        ASSERT_TRUE(StartAfterAnotherGame(folder / "scenario" / mission, stream));
        Game game;
        ASSERT_TRUE(game.Start());
        Gamestate* gs = GetGamestate();
        GameRecord record;
        std::vector<int32_t> living;
        for (int32_t type : memberTypes)
            for (BaseObject* o : Own(type)) living.push_back(o->Id);
        ASSERT_FALSE(living.empty());
        uint32_t foeDeath = 0;
        bool toldFirst = false;
        while (gs->tick < kWatchTicks && gs->result == 0 && foeDeath == 0) {
            game.PlayPass(record, nullptr);
            const bool told = std::find(lines.begin(), lines.end(), "notice") != lines.end();
            std::erase_if(living, [&](int32_t id) {
                BaseObject* o = gs->FindObject(id);
                if (o && o->GetDamage() < int32_t(o->GetStrength(false)) * 10) return false;
                const int32_t by = o ? o->GetLastAttackerOwner() : -1;
                if (by >= 0 && by != kPlayer && foeDeath == 0) {
                    foeDeath = gs->tick;
                    toldFirst = told;
                }
                return true;
            });
        }
        if (foeDeath != 0) {
            EXPECT_TRUE(toldFirst) << "the first death to a foe, at tick " << foeDeath << ", was not told";
        }
        if (stream != kProgramStream) {
            EXPECT_NE(foeDeath, 0u) << "this stream's raid no longer reaches the camp in " << kWatchTicks
                                    << " ticks: watch a stream whose raid does";
        }
        DiscardLoadedWorld();
    }
}

// From the sixth mission on, the rivals come to a camp whose player stays at
// home: their scouts find it, and a raid or a ritual strikes one of its
// people or buildings within 10,000 ticks (from most streams between the
// fourth and the tenth minute), from the program's stream and from another;
// rivals of two pairs struck the camps of the eighth missions not at all in
// that time, and a player who built won before they came. A blow is
// one of the player's objects hurt by a rival, or one lost in the tick a
// rival books a kill (a person turned to stone is lost at once, with no
// blow to mark him).
constexpr uint32_t kRaidWithin = 10000;
constexpr int32_t kFirstRaidedMission = 6, kLastRaidedMission = 9;

class RaidedLeftAlone : public LeftAloneStart, public ::testing::WithParamInterface<Starts> {
protected:
    // The tick of the first rival blow on the camp of the game running,
    // left alone; 0 when none came within kRaidWithin ticks.
    static uint32_t FirstRivalBlow(Game& game)
    {
        Gamestate* gs = GetGamestate();
        const auto rivalKills = [gs] {
            int32_t kills = 0;
            for (int32_t slot = 1; slot <= 8; ++slot)
                if (const PlayerRecord* r = slot != kPlayer ? gs->GetPlayerRecord(slot) : nullptr) kills += r->GetTotal(2);
            return kills;
        };
        int32_t lost = gs->GetPlayerRecord(kPlayer)->GetTotal(0), kills = rivalKills();
        GameRecord record;
        while (gs->tick < kRaidWithin && gs->result == 0) {
            game.PlayPass(record, nullptr);
            const int32_t lostNow = gs->GetPlayerRecord(kPlayer)->GetTotal(0), killsNow = rivalKills();
            if (lostNow > lost && killsNow > kills) return gs->tick;
            lost = lostNow;
            kills = killsNow;
            for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o)) {
                const int32_t by = o->GetOwner() == kPlayer ? o->GetLastAttackerOwner() : -1;
                if (by >= 1 && by <= 8 && by != kPlayer) return gs->tick;
            }
        }
        return 0;
    }
};

TEST_P(RaidedLeftAlone, ARivalsRaidOrRitualStrikesTheCampWithin10000Ticks)
{
    const Starts& starts = GetParam();
    ASSERT_TRUE(WriteScenarioOf(folder / "scenario", starts.scenario));
    for (uint32_t stream : starts.streams) {
        SCOPED_TRACE(StreamName(stream));
        ASSERT_TRUE(StartAfterAnotherGame(folder / "scenario" / starts.scenario, stream));
        Game game;
        ASSERT_TRUE(game.Start());
        const uint32_t blow = FirstRivalBlow(game);
        std::printf("%s from %s: the first rival blow at tick %u\n", starts.scenario.c_str(), StreamName(stream).c_str(),
                    blow);
        EXPECT_NE(blow, 0u) << "no rival struck the camp within " << kRaidWithin << " ticks";
        DiscardLoadedWorld();
    }
}

// The missions whose rivals send scouts out from the start, each from the
// program's stream and one other, a different one from mission to mission.
std::vector<Starts> RaidedStarts()
{
    std::vector<Starts> out;
    uint32_t other = 1;
    for (const std::string& name : CampaignScenarioNames()) {
        const int32_t mission = MissionOf(name);
        if (mission < kFirstRaidedMission || mission > kLastRaidedMission) continue;
        out.push_back({name, {kProgramStream, other}});
        other = other % kStreams + 1;
    }
    return out;
}

// The default cases: each scenario from the program's stream and from one of
// the others, a different one from one scenario to the next.
std::vector<Starts> DefaultStarts()
{
    std::vector<Starts> out;
    const std::vector<std::string> names = EverySampleScenario();
    for (size_t i = 0; i < names.size(); ++i) out.push_back({names[i], {kProgramStream, 1 + uint32_t(i) % kStreams}});
    return out;
}

// The sweep: every scenario from the program's stream and every other one
// (seeds 1..kStreams, or EMBERFALL_SWEEP_STREAMS=FIRST-LAST).
std::vector<Starts> SweepStarts()
{
    uint32_t first = 1, last = kStreams;
    if (const char* range = std::getenv("EMBERFALL_SWEEP_STREAMS")) {
        unsigned a = 0, b = 0;
        if (std::sscanf(range, "%u-%u", &a, &b) == 2 && a >= 1 && a <= b) first = a, last = b;
        else std::fprintf(stderr, "EMBERFALL_SWEEP_STREAMS=%s is not FIRST-LAST (seeds from 1): seeds 1-%u played\n", range, kStreams);
    }
    std::vector<Starts> out;
    for (const std::string& name : EverySampleScenario()) {
        Starts starts{name, {kProgramStream}};
        for (uint32_t stream = first; stream <= last; ++stream) starts.streams.push_back(stream);
        out.push_back(starts);
    }
    return out;
}

std::string CaseName(const ::testing::TestParamInfo<Starts>& info)
{
    const std::string& name = info.param.scenario;
    return name.substr(0, name.find('.'));
}

INSTANTIATE_TEST_SUITE_P(EverySampleScenario, LeftAlone, ::testing::ValuesIn(DefaultStarts()), CaseName);
INSTANTIATE_TEST_SUITE_P(Sweep, LeftAlone, ::testing::ValuesIn(SweepStarts()), CaseName);
INSTANTIATE_TEST_SUITE_P(LateMissions, RaidedLeftAlone, ::testing::ValuesIn(RaidedStarts()), CaseName);

}  // namespace
