#include "sample_campaign.h"

#include "sample_world.h"

#include "objects/object_type_id.h"
#include "objects/object_type_table.h"

#include <algorithm>

namespace {

// The asks grow as the campaign goes on; the fifth mission and the last are
// won by fighting instead of building, the last against two tribes. The
// first two start with a store of ten wood and ten stone: enough for one
// hut (nest) of any tribe, but never for both buildings mission 1 asks, nor
// for mission 2's armory.
//
// The rival tribes of the first five missions and of the last (two of them)
// start small, two pairs and their shaman: a tribe that small builds its
// camp up before it sends anyone out, so the player has the first minutes to
// look round and give orders however the game's draws fall. A tribe of three
// pairs sends scouts out from the start, and once they have seen the
// player's camp its shamans strike it: in the building missions from the
// sixth on, a camp left alone meets their rituals from about its fourth
// minute, and a player who starts building after five minutes mostly before
// its goal stands (with two pairs the first raid came after the goal stood,
// in the eighth not within twenty minutes). Their warriors, no more
// aggressive than kRaidWhileExpandingAbove, come once their own camp has
// grown: to a camp left alone from about its tenth minute.
constexpr int32_t kRivalPairs = 2;

// The first two missions teach, so their rivals must not take the camp of
// a player still learning. With the personality their worlds drew and three
// pairs at the camp, the Saurians' bone gatherers, drawn by the dead the
// guards left round the camp, and the warriors after them took a Cromagnon
// camp left alone from its thirteenth minute on, and the camp of a player
// still waiting for its first buildings in its eighteenth. A calmer rival
// alone did not hold them off; five pairs at the camp did, into the
// eighteenth minute or later. A rival that never sets out to raid keeps the
// Neanderthal camp left alone for the whole half hour (at 10 the Cromagnon
// raiders took it from the twenty-sixth minute); the Cromagnon camp, which
// the Saurians' bone gatherers find, still falls from the thirteenth.
constexpr int32_t kFirstMissionsAggressiveness = 0;

// The computer players of the later missions raid a little more readily
// every second mission, from a calm start (a rival of 30 + the mission's
// number raided camps of the sixth and seventh missions left alone before
// their tenth minute), and two rival tribes each as calmly as one.
constexpr int32_t LaterAggressiveness(int32_t mission)
{
    return 28 + mission / 2;
}
constexpr int32_t kTwoRivalsAggressiveness = 33;

constexpr CampaignGoal kGoals[kCampaignMissions] = {
    {false, 2, 2, 0, 0, 1, kRivalPairs, 10, 10, 1, kFirstMissionsAggressiveness},
    {false, 0, 0, 2, 2, 1, kRivalPairs, 10, 10, 1, kFirstMissionsAggressiveness},
    {false, 3, 2, 2, 0, 1, kRivalPairs, kSampleWood, kSampleStone, 2, LaterAggressiveness(3)},
    {false, 3, 3, 2, 2, 1, kRivalPairs, kSampleWood, kSampleStone, 2, LaterAggressiveness(4)},
    {true, 0, 0, 0, 0, 1, kRivalPairs, kSampleWood, kSampleStone, 3, LaterAggressiveness(5)},
    {false, 4, 3, 3, 2, 1, kScoutingRivalPairs, kSampleWood, kSampleStone, 3, LaterAggressiveness(6)},
    {false, 4, 4, 3, 3, 1, kScoutingRivalPairs, kSampleWood, kSampleStone, 4, LaterAggressiveness(7)},
    {false, 5, 4, 4, 3, 1, kScoutingRivalPairs, kSampleWood, kSampleStone, 4, LaterAggressiveness(8)},
    {false, 5, 5, 4, 4, 1, kScoutingRivalPairs, kSampleWood, kSampleStone, 5, LaterAggressiveness(9)},
    {true, 0, 0, 0, 0, 2, kRivalPairs, kSampleWood, kSampleStone, 6, kTwoRivalsAggressiveness},
};

// The chooser's row puts the tribe and number before the name and
// " (Small)" after it, in a list 200 pixels wide: a name is kept short
// enough for the whole row to show.
const char* const kMissionNames[kCampaignMissions] = {
    "First Fire", "Arms and Spirits", "Stone and Bone", "River Crossing", "Hunting Grounds",
    "Shaman's Path", "Rafts at Dawn", "The Great Herd", "Burning Hills", "The Last Stand",
};

}  // namespace

const CampaignGoal& CampaignGoalOf(int32_t mission)
{
    if (mission < 1) mission = 1;
    if (mission > kCampaignMissions) mission = kCampaignMissions;
    return kGoals[mission - 1];
}

const char* CampaignMissionName(int32_t mission)
{
    if (mission < 1) mission = 1;
    if (mission > kCampaignMissions) mission = kCampaignMissions;
    return kMissionNames[mission - 1];
}

// The Cromagnons' last mission is won by fighting through two grown camps:
// camps of two pairs and a shaman fell to the player's first warriors
// within two minutes, twelve rivals killed. Four pairs, four of them armed
// on guard, with a second hut and an altar, are fought through with losses
// by the player's war band from every stream tried; five pairs, or a third
// hut, took the war band from half the streams or more.
CampaignRivalCamp CampaignRivalCampOf(int32_t race, int32_t mission)
{
    const CampaignGoal& goal = CampaignGoalOf(mission);
    if (race != 2 || mission != kCampaignMissions) return {goal.rivalPairs};
    return {4, 4, 1, true};
}

namespace {

// The stone the camp's own quarry gives at the least, dug out by the
// gatherers the player sends there (two a hex or more, and the later
// missions' camps see eight hexes of it or more from the start: a
// Saurian's camp sees less of it than the others').
constexpr int32_t kCampQuarryStone = 16;

}  // namespace

CampaignMaterials CampaignGoalCost(const ObjectTypeTable& types, int32_t race, int32_t mission)
{
    const CampaignGoal& goal = CampaignGoalOf(mission);
    CampaignMaterials cost;
    if (goal.defeatRivals) return cost;
    const int32_t asks[][2] = {{RaceHutType(race), goal.homes}, {RaceCarverType(race), goal.carvers},
                               {RaceArmoryType(race), goal.armories}};
    for (const auto& [type, count] : asks) {
        const int32_t more = std::max(count - 1, 0);
        cost.wood += more * types.Type(type).WoodNeeded;
        cost.stone += more * types.Type(type).StoneNeeded;
    }
    return cost;
}

// The goal's store, or, where the tribe's buildings that the goal asks
// beyond the camp's own cost more stone than that and the camp's quarry
// give (the Neanderthals build in stone), that cost less what the quarry
// gives. The gatherers find no other quarry by themselves: the others lie
// beyond what the tribe has seen.
CampaignMaterials CampaignStartStore(const ObjectTypeTable& types, int32_t race, int32_t mission)
{
    const CampaignGoal& goal = CampaignGoalOf(mission);
    return {goal.startWood,
            std::max(goal.startStone, CampaignGoalCost(types, race, mission).stone - kCampQuarryStone)};
}
