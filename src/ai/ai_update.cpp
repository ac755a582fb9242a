// The four-tick rotation of a computer player and its building placement.
#include "ai/ai_player.h"
#include "ai/ai_world.h"
#include "core/game_random.h"

// An early return leaves phaseCounter as it was, so a player that is switched off resumes at the
// step it had reached.
void AiPlayer::Update()
{
    if (intelligence == 0 && militarism == 0 && aggressiveness == 0 && creativity == 0) return;
    if (mode == kAiDisabled) return;
    switch (phaseCounter % 4) {
    case 0: TakeCensus(); break;
    case 1: CommandUnits(); break;
    case 2: PlaceBuilding(); break;
    default:
        if (civilianCount != 0) AssessThreats();
        break;
    }
    phaseCounter += 1;
}

void AiPlayer::PlaceBuilding()
{
    if (aggressiveness == 99) return;
    int32_t pending = mode + plannedSiteCount - 1;
    int32_t limit = buildCentreCount;
    // Each centre allows five pending sites, so two centres cap at 10. With none, the cap is 5 but
    // pending drops by 2: mode 1 with 6 planned sites gives 4 and still passes.
    if (buildCentreCount == 0) {
        limit = 1;
        pending -= 2;
    }
    if (pending >= 5 * limit || civilianCount == 0) {
        TakeCensus();
        CommandUnits();
        return;
    }
    centreIndex = buildCentreCount >= 2 ? LocalRandom(0, buildCentreCount - 1) : 0;
    const int32_t type = ChooseBuildingType();
    if (type < 1) return;
    if (!bestIsBuildable && plannedSiteCount != 0) return;
    if (mode == kAiLowPopulation && plannedSiteCount >= 2) return;
    if (nothingToBuild) return;
    // The search index carries over between calls and belongs to one type, so a change of type
    // restarts it.
    if (siteSearchType != type) {
        siteSearchType = type;
        siteSearchIndex = 0;
    }
    HexPos end = NoPosition();
    const HexPos site = FindBuildingSite(type, centreIndex, end);
    if (site.col >= 0 && site.row >= 0) {
        OrderBuilding(type, site, end);
        lastBuildType = type;
    } else if (siteSearchIndex >= 20000 && type < kAiTypes) {
        basePriority[type] = -100;
    }
}
