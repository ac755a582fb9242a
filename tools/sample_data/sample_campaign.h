// What each mission of the sample campaign asks, the same for every tribe:
// the scenario's victory rule is built from it and the briefing's goal says
// it in words, so that the two cannot drift apart.
#pragma once

#include <cstdint>

inline constexpr int32_t kCampaignMissions = 10;

struct CampaignGoal {
    // True: won when every other tribe is dead. False: won when the player's
    // tribe has at least these numbers of its own buildings standing
    // (0: not asked).
    bool defeatRivals;
    int32_t homes;     // huts, or the Saurians' nests
    int32_t carvers;
    int32_t armories;
    int32_t totems;    // totem poles of the tribe's religion
    // The computer tribes against the player: how many camps, and the pairs
    // of members in each.
    int32_t rivals;
    int32_t rivalPairs;
    // The wood and stone in the player's store at the start. The first
    // missions give too little for what they ask, so that the people must
    // gather before the buildings can be finished; the rivals' stores are
    // those of every sample camp. A later building mission gives more stone
    // to a tribe whose buildings cost more than this and the camp's quarry
    // pay for (sample_scenarios.cpp).
    int32_t startWood;
    int32_t startStone;
    // How many of its religion's six rituals each rival tribe knows (they
    // come in rising strength: the first strengthens the rival's own people,
    // from the third on they strike the player's people and buildings). The
    // first missions teach with rivals that cannot reach the player's camp
    // by ritual; the briefing names what the later ones can.
    int32_t rivalRituals;
};

// The goal of mission 1..kCampaignMissions.
const CampaignGoal& CampaignGoalOf(int32_t mission);

// The name of mission 1..kCampaignMissions, the same for every tribe: the
// chooser's row and the game title (objectives.ini's Name1..10), and so also
// the title stored in the mission's scenario, which a mission started afresh
// takes as its game title.
const char* CampaignMissionName(int32_t mission);
