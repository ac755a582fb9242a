#include "sample_campaign.h"

#include "sample_world.h"

namespace {

// The asks grow as the campaign goes on; the fifth mission and the last are
// won by fighting instead of building, the last against two tribes. The
// first two start with a store of ten wood and ten stone: enough for one
// hut (nest) of any tribe, but never for both buildings mission 1 asks, nor
// for mission 2's armory.
constexpr CampaignGoal kGoals[kCampaignMissions] = {
    {false, 2, 2, 0, 0, 1, 2, 10, 10},
    {false, 0, 0, 2, 2, 1, 3, 10, 10},
    {false, 3, 2, 2, 0, 1, 3, kSampleWood, kSampleStone},
    {false, 3, 3, 2, 2, 1, 3, kSampleWood, kSampleStone},
    {true, 0, 0, 0, 0, 1, 2, kSampleWood, kSampleStone},
    {false, 4, 3, 3, 2, 1, 4, kSampleWood, kSampleStone},
    {false, 4, 4, 3, 3, 1, 4, kSampleWood, kSampleStone},
    {false, 5, 4, 4, 3, 1, 4, kSampleWood, kSampleStone},
    {false, 5, 5, 4, 4, 1, 4, kSampleWood, kSampleStone},
    {true, 0, 0, 0, 0, 2, 2, kSampleWood, kSampleStone},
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
