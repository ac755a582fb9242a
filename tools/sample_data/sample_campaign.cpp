#include "sample_campaign.h"

#include "sample_world.h"

namespace {

// The asks grow as the campaign goes on; the fifth mission and the last are
// won by fighting instead of building, the last against two tribes. The
// first two start with a store of ten wood and ten stone: enough for one
// hut (nest) of any tribe, but never for both buildings mission 1 asks, nor
// for mission 2's armory.
//
// Every rival tribe starts small, two pairs and its shaman, in every
// mission: a tribe that small builds its camp up before it raids, so the
// player has the first minutes to look round and give orders however the
// game's draws fall (with three and four pairs, rivals took camps left alone
// from the fifth minute on). The later
// missions ask more of the player instead, and their rivals raid more
// readily once grown (the scenarios' aggressiveness).
constexpr int32_t kRivalPairs = 2;

constexpr CampaignGoal kGoals[kCampaignMissions] = {
    {false, 2, 2, 0, 0, 1, kRivalPairs, 10, 10, 1},
    {false, 0, 0, 2, 2, 1, kRivalPairs, 10, 10, 1},
    {false, 3, 2, 2, 0, 1, kRivalPairs, kSampleWood, kSampleStone, 2},
    {false, 3, 3, 2, 2, 1, kRivalPairs, kSampleWood, kSampleStone, 2},
    {true, 0, 0, 0, 0, 1, kRivalPairs, kSampleWood, kSampleStone, 3},
    {false, 4, 3, 3, 2, 1, kRivalPairs, kSampleWood, kSampleStone, 3},
    {false, 4, 4, 3, 3, 1, kRivalPairs, kSampleWood, kSampleStone, 4},
    {false, 5, 4, 4, 3, 1, kRivalPairs, kSampleWood, kSampleStone, 4},
    {false, 5, 5, 4, 4, 1, kRivalPairs, kSampleWood, kSampleStone, 5},
    {true, 0, 0, 0, 0, 2, kRivalPairs, kSampleWood, kSampleStone, 6},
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
