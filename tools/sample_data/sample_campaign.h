// What each mission of the sample campaign asks, the same for every tribe,
// and what its rivals are set to do: the scenario is built from it and the
// briefing says it in words, so that the two cannot drift apart.
#pragma once

#include <cstdint>

class ObjectTypeTable;

inline constexpr int32_t kCampaignMissions = 10;

// A rival tribe of this many pairs or more sends scouts out from the start,
// and its raids follow once they have found the player's camp; a smaller one
// builds its camp up first and raids only once grown.
inline constexpr int32_t kScoutingRivalPairs = 3;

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
    // pay for (CampaignStartStore).
    int32_t startWood;
    int32_t startStone;
    // How many of its religion's six rituals each rival tribe knows (they
    // come in rising strength: the first strengthens the rival's own people,
    // from the third on they strike the player's people and buildings). The
    // first missions teach with rivals that cannot reach the player's camp
    // by ritual; the briefing names what the later ones can.
    int32_t rivalRituals;
    // How readily the rivals set out to raid: their computer players'
    // aggressiveness (0: never; above kRaidWhileExpandingAbove, in
    // ai/ai_player.h: while their camp still grows; between: once grown).
    // The briefing's warning follows it.
    int32_t rivalAggressiveness;
};

// The goal of mission 1..kCampaignMissions.
const CampaignGoal& CampaignGoalOf(int32_t mission);

// The name of mission 1..kCampaignMissions, the same for every tribe: the
// chooser's row and the game title (objectives.ini's Name1..10), and so also
// the title stored in the mission's scenario, which a mission started afresh
// takes as its game title.
const char* CampaignMissionName(int32_t mission);

// Wood and stone.
struct CampaignMaterials {
    int32_t wood = 0;
    int32_t stone = 0;
};

// What the buildings that mission 1..kCampaignMissions asks of race 1..3
// beyond the camp's own (one of each) cost, priced by `types`; totem poles
// rise by a ritual, for mana alone. Nothing for a mission won by fighting.
CampaignMaterials CampaignGoalCost(const ObjectTypeTable& types, int32_t race, int32_t mission);

// The wood and stone in the player's store at the start of the mission: the
// goal's, with more stone where the tribe's buildings cost more than that
// and the camp's own quarry give.
CampaignMaterials CampaignStartStore(const ObjectTypeTable& types, int32_t race, int32_t mission);

// The camps of a mission's rival tribes, as mission 1..kCampaignMissions of
// race 1..3 opens: the pairs in each, how many of the members (a man, then
// a woman, pair by pair) start armed on guard, and a grown camp's more
// huts and altar. Most missions' rivals start as the goal's rivalPairs and
// no more; the Cromagnons' last faces grown camps.
struct CampaignRivalCamp {
    int32_t pairs;
    int32_t guards = 0;
    int32_t moreHuts = 0;
    bool altar = false;
};
CampaignRivalCamp CampaignRivalCampOf(int32_t race, int32_t mission);
