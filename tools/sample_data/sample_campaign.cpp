#include "sample_campaign.h"

namespace {

// The asks grow as the campaign goes on; the fifth mission and the last are
// won by fighting instead of building, the last against two tribes.
constexpr CampaignGoal kGoals[kCampaignMissions] = {
    {false, 2, 2, 0, 0, 1, 2},
    {false, 0, 0, 2, 2, 1, 3},
    {false, 3, 2, 2, 0, 1, 3},
    {false, 3, 3, 2, 2, 1, 3},
    {true, 0, 0, 0, 0, 1, 2},
    {false, 4, 3, 3, 2, 1, 4},
    {false, 4, 4, 3, 3, 1, 4},
    {false, 5, 4, 4, 3, 1, 4},
    {false, 5, 5, 4, 4, 1, 4},
    {true, 0, 0, 0, 0, 2, 2},
};

}  // namespace

const CampaignGoal& CampaignGoalOf(int32_t mission)
{
    if (mission < 1) mission = 1;
    if (mission > kCampaignMissions) mission = kCampaignMissions;
    return kGoals[mission - 1];
}
