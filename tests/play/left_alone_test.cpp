// Every sample scenario, started as the program starts a game and left alone
// (no order, no console line), is neither won nor lost in its first 6,000
// ticks: ten minutes at normal speed, which a player has to look round, read
// the objectives and give the first orders before the computer players or
// the beasts decide the game. The computer players draw from this machine's
// own random numbers, which the menus start from 0 and a new thread from 1:
// each scenario is played from both, as a raid that comes early in one
// stream may come in another.
// One case per scenario and stream, so that the ctest parts spread them over
// the cores.
#include <gtest/gtest.h>

#include "play_world.h"


#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace play;

constexpr uint32_t kQuietTicks = 6000;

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

// The starts of this machine's random numbers the scenarios are played from.
constexpr uint32_t kLocalSeeds[] = {0, 1};

class LeftAlone : public PlayWorldTest, public ::testing::WithParamInterface<std::tuple<std::string, uint32_t>> {};

TEST_P(LeftAlone, IsNeitherWonNorLostInItsFirst6000Ticks)
{
    const auto& [name, seed] = GetParam();
    // The fixture writes the small samples; the others are written here,
    // only the ones this case plays.
    const int32_t mission = MissionOf(name);
    if (mission > 0) {
        ASSERT_TRUE(WriteCampaignScenarios(folder / "scenario", mission, mission));
    } else {
        ASSERT_TRUE(WriteMultiplayerScenarios(folder / "scenario"));
    }
    ASSERT_TRUE(StartScenarioAfresh(folder / "scenario" / name, seed));
    Game game;
    ASSERT_TRUE(game.Start());
    Gamestate* gs = GetGamestate();
    GameRecord record;
    while (gs->tick < kQuietTicks && gs->result == 0) game.PlayPass(record, nullptr);
    EXPECT_EQ(gs->result, 0) << name << " from random start " << seed << " was " << (gs->result == 1 ? "won" : "lost") << " at tick " << gs->tick;
    EXPECT_GT(gs->GetTribe(kPlayer)->CountMembers(), 0);
    DiscardLoadedWorld();
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<std::string, uint32_t>>& info)
{
    const std::string& name = std::get<0>(info.param);
    return name.substr(0, name.find('.')) + "_random" + std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(EverySampleScenario, LeftAlone,
                         ::testing::Combine(::testing::ValuesIn(EverySampleScenario()), ::testing::ValuesIn(kLocalSeeds)),
                         CaseName);

}  // namespace
