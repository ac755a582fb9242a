// What a computer player builds and researches next: the census weights of
// what it has, the working priorities adjusted for its mode, food, routes and
// resources, and the choice of the building type.
#include <algorithm>

#include "ai/ai_player.h"
#include "ai/ai_world.h"
#include "objects/job_id.h"
#include "objects/object_type_id.h"
#include "world/race_id.h"
#include "world/technology_id.h"
#include "world/technology_table.h"
#include "world/tribe.h"

// Turns the stored base priorities into the choice of the next building and the research to
// favour. ResetWorkingPriorities copies the bases into working arrays, the two Adjust methods
// shift those copies by stocks, mode, population and routes, and ChooseBuildingType takes the
// highest entry. The reset has to come first, because it overwrites whatever the adjustments
// added. Building and research meet in ChooseBuildingType: a wanted type whose technology is
// missing raises that technology's research category. The weights here are zero or negative, so
// adding one per structure makes a type less wanted the more of it stand.
int32_t AiPlayer::GetBuildingWeight(int32_t type) const
{
    switch (type) {
    case ToUnderlying(ObjectTypeId::NeanderthalHut): case ToUnderlying(ObjectTypeId::CroMagnonHut): return -180;
    case ToUnderlying(ObjectTypeId::DinosaurNest): return -90;
    case ToUnderlying(ObjectTypeId::NeanderthalCarver): case ToUnderlying(ObjectTypeId::CroMagnonCarver): case ToUnderlying(ObjectTypeId::SaurianCarver): return -100;
    case ToUnderlying(ObjectTypeId::NeanderthalArmory): case ToUnderlying(ObjectTypeId::CroMagnonArmory): case ToUnderlying(ObjectTypeId::SaurianArmory): return -130;
    // Up to ten researchers a further fire is strongly discouraged; from eleven on it costs only
    // 40. The totem poles below follow the same pattern with praying members, changing at six.
    case ToUnderlying(ObjectTypeId::Campfire): return jobCount[IdIndex(JobId::Research)] <= 10 ? -170 : -40;
    case ToUnderlying(ObjectTypeId::YakCorral): return -6;
    case ToUnderlying(ObjectTypeId::BeeHive): return -8;
    case ToUnderlying(ObjectTypeId::WheatField): return -3;
    case ToUnderlying(ObjectTypeId::WaterCistern): case ToUnderlying(ObjectTypeId::PoisonCistern): case ToUnderlying(ObjectTypeId::MedicineCistern): case ToUnderlying(ObjectTypeId::TarCistern): case ToUnderlying(ObjectTypeId::Raft): return -45;
    case ToUnderlying(ObjectTypeId::JavelinThrower): case ToUnderlying(ObjectTypeId::Catapult): return -8;
    case ToUnderlying(ObjectTypeId::Tower): return -10;
    case ToUnderlying(ObjectTypeId::EarthTotemPole): case ToUnderlying(ObjectTypeId::DeathTotemPole): case ToUnderlying(ObjectTypeId::SkyTotemPole): return jobCount[IdIndex(JobId::Pray)] <= 5 ? -50 : -10;
    case ToUnderlying(ObjectTypeId::EarthAltar): case ToUnderlying(ObjectTypeId::DeathAltar): case ToUnderlying(ObjectTypeId::SkyAltar): return -60;
    case ToUnderlying(ObjectTypeId::EarthTemple): case ToUnderlying(ObjectTypeId::DeathTemple): case ToUnderlying(ObjectTypeId::SkyTemple): return -120;
    case ToUnderlying(ObjectTypeId::RockShrine): return -40;
    case ToUnderlying(ObjectTypeId::RockIdol): return -7;
    case ToUnderlying(ObjectTypeId::Golem): return -8;
    case ToUnderlying(ObjectTypeId::Road): return -10;
    default: return 0;
    }
}

// The adjustments add to these arrays, so without a fresh copy they would pile up from one round
// to the next. Called after ChooseBuildingType, it also discards the 150 that method may have
// given a research category.
void AiPlayer::ResetWorkingPriorities()
{
    std::copy(std::begin(basePriority), std::end(basePriority), workPriority);
    std::copy(std::begin(baseResearchBias), std::end(baseResearchBias), researchPriority);
}

// Relies on the flag ChooseBuildingType left behind: while the best type was out of reach each
// call adds 30, for example 50, 80, 110, and once it was buildable the deficit drops to 0.
void AiPlayer::RaiseResearchDeficit() { researchDeficit = bestIsBuildable ? 0 : researchDeficit + 30; }

bool AiPlayer::CanBuildType(int32_t type) const
{
    const int32_t tech = TechnologyTable::RequiredTechForType(type);
    // A negative requirement rules the type out altogether, while None means it needs no
    // technology. A missing technology table counts as not owned.
    if (tech < 0) return false;
    if (tech == TechnologyId::None) return true;
    const TechnologyTable* table = ai::Tech();
    return table && table->IsOwned(playerSlot, tech);
}

void AiPlayer::AdjustResearchPriorities()
{
    const Tribe* tribe = OwnTribe();
    const TechnologyTable* tech = ai::Tech();
    if (!tribe || !tech) return;
    const int32_t i = intelligence, m = militarism, p = populationReserve;
    // Until Raft is owned the wood stock counts as 0, so category 1 keeps its full (40 - 0) * 3 =
    // 120 however much wood is stored. Stone and Roads work the same way for category 2.
    const int32_t wood = tech->IsOwned(playerSlot, ToUnderlying(TechnologyId::Raft)) ? tribe->GetWood() : 0;
    const int32_t stone = tech->IsOwned(playerSlot, ToUnderlying(TechnologyId::Roads)) ? tribe->GetStone() : 0;
    const int32_t food = tribe->GetFood();
    const int32_t foodNeeded = tribe->GetFoodNeeded();
    const int32_t tick = int32_t(ai::Tick());
    // Early bonuses that fade with game time: the first reaches 0 at tick 3000, the second at tick
    // 7500, apart from the 15 a Neanderthal player keeps.
    const int32_t early1 = std::max(0, 60 - tick / 50);
    const int32_t early2 = std::max(0, 25 - tick / 300) + (race == RaceId::Neanderthal ? 15 : 0);
    researchPriority[1] = (40 - wood) * 3 + early1 + (100 - m);
    researchPriority[2] = (40 - stone) * 3 + early2 + (100 - m);
    // Categories 0 to 2 are assigned, which replaces their copied bias; the others keep theirs.
    // With intelligence 50, reserve 20, 30 food needed and 40 in stock this gives (50 + 10 * 4) *
    // 2 = 180.
    researchPriority[0] = (i + (p + foodNeeded - food) * 4) * 2;

    int32_t count[kAiResearchCategories] = {};
    for (int32_t t = IdIndex(TechnologyId::None) + 1; t < kTechnologyCount; ++t) {
        const int32_t category = tech->GetTechCategory(t);
        if (category < 0 || category >= kAiResearchCategories) continue;
        if (tech->IsOwned(playerSlot, t)) {
            count[category] += 1;
        } else {
            const int32_t level = tech->GetLevel(t, playerSlot);
            if (level >= 0) count[category] += level;
        }
    }
    // The square makes a well-developed category fall back quickly: a count of 3 costs 36, a count
    // of 6 costs 144. That spreads research over the categories.
    for (int32_t k = 0; k < kAiResearchCategories; ++k) researchPriority[k] -= 4 * count[k] * count[k];
}

void AiPlayer::AdjustBuildPriorities()
{
    const Tribe* tribe = OwnTribe();
    if (!tribe) return;
    int32_t* w = workPriority;
    // Types from the race and religion helpers go through here without a check of their own, so an
    // id outside the table is dropped instead of written past the array.
    auto add = [w](int32_t type, int32_t v) {
        if (type >= 0 && type < kAiTypes) w[type] += v;
    };
    const int32_t r = race, g = religion;
    int32_t reserve = populationReserve;
    const int32_t food = tribe->GetFood();
    const int32_t foodNeeded = tribe->GetFoodNeeded();

    if (mode == kAiLowPopulation) {
        // With no hut yet, the hut comes first. Once one stands, the reserve becomes 20, which
        // feeds the food rule further down.
        if (RaceHutType(r) >= 0 && RaceHutType(r) < kAiTypes && structureTypeCount[RaceHutType(r)] == 0) add(RaceHutType(r), 50);
        else reserve = 20;
    }
    if (mode == kAiExpansion) {
        add(IdIndex(ObjectTypeId::Golem), -10);
        add(IdIndex(ObjectTypeId::Catapult), -10);
        add(IdIndex(ObjectTypeId::JavelinThrower), -10);
        add(RaceCarverType(r), 35);
    }
    if (mode >= kAiAttackPrep) {
        // War modes accept a smaller reserve: 4 in mode 4 gives 4 - 8, which is then fixed at -3.
        // With a negative reserve the test for too few civilians below can no longer hold.
        reserve -= 2 * mode;
        if (reserve < 0) reserve = -3;
        const int32_t fighters = (jobCount[IdIndex(JobId::Guard)] + jobCount[IdIndex(JobId::Sentry)] + jobCount[IdIndex(JobId::Hunt)] + jobCount[IdIndex(JobId::RaftFetching)] + jobCount[IdIndex(JobId::Warrior)]) *
                                 aggressiveness / 100;
        if (targetSeen == 3 && !targetRaftFlag) {
            // Fighters are scaled by aggressiveness: 40 of them at 50 count as 20, so the larger
            // raft bonus lasts while there are fewer than 5 rafts.
            add(IdIndex(ObjectTypeId::Raft), structureTypeCount[IdIndex(ObjectTypeId::Raft)] < fighters / 4 ? 100 : 50);
            add(IdIndex(ObjectTypeId::Road), 20);
        }
        add(IdIndex(ObjectTypeId::Road), 15);
    }
    if (food - foodNeeded < civilianCount || civilianCount < reserve) {
        // With 50 food needed, 40 in stock, a reserve of 20 and 15 civilians, v is 30, then 240,
        // then 280 because civilians are below the reserve. In mode 2 the hive gets 276.
        int32_t v = foodNeeded - food + reserve;
        v = v < 1 ? 0 : 8 * v;
        if (civilianCount < reserve) v += 40;
        add(IdIndex(ObjectTypeId::YakCorral), v);
        add(IdIndex(ObjectTypeId::BeeHive), v + 3 * mode - 10);
        add(IdIndex(ObjectTypeId::WheatField), v);
    }
    bool targetUnexplored = false;
    if (mode >= kAiAttackPrep) {
        if (BaseObject* target = Target())
            targetUnexplored = !ai::Explored(target->HexPosition.col, target->HexPosition.row, playerSlot);
    }
    // The factor is 0 in expansion and negative below it, so a missing wood site pushes rafts only
    // from attack preparation on: 35 in mode 3, 140 in mode 6.
    if (noWoodSite || targetUnexplored) add(IdIndex(ObjectTypeId::Raft), (mode - 2) * 35);
    if (boneSites == 0) add(ReligionTotemPoleType(g), 30);
    else add(ReligionAltarType(g), 5 + 4 * boneSites);
}

int32_t AiPlayer::ChooseBuildingType()
{
    const int32_t r = race;
    // Without a build centre the carver is returned at once, before priorities or technology are
    // looked at, and the research and last-type fields keep their values.
    if (buildCentreCount == 0) return RaceCarverType(r);
    // Two maxima run side by side: the best type the player can build now, and the top type
    // regardless of technology. Both comparisons are strict, so the lowest id wins a tie and an
    // entry of -10000 is never taken.
    int32_t best = -10000, bestType = -10000;
    int32_t top = -10000, topType = -10000;
    for (int32_t t = 0; t < kAiTypes; ++t) {
        // Religious structures are skipped because PlanRituals raises them with mana. The test
        // relies on their ids lying together in the enum.
        if (t >= ObjectTypeId::EarthTotemPole && t <= ObjectTypeId::SkyTemple) continue;
        if (mode == kAiLowPopulation && t != ObjectTypeId::YakCorral && t != ObjectTypeId::BeeHive && t != ObjectTypeId::WheatField && t != RaceHutType(r) && t != RaceCarverType(r)) continue;
        int32_t v = workPriority[t];
        // From 40 structures on only roads can still win, as -10000 cannot beat the starting
        // value.
        if (t != ObjectTypeId::Road && structureCount > 39) v = -10000;
        if (v > best && CanBuildType(t)) {
            best = v;
            bestType = t;
        }
        if (v > top) {
            top = v;
            topType = t;
        }
    }
    nothingToBuild = top < -99 ? 1 : 0;
    if (bestType < 0) {
        researchDeficit = 50;
        bestIsBuildable = 0;
    } else if (bestType == topType) {
        bestIsBuildable = 1;
        researchDeficit = 0;
    } else {
        // Reaching this branch means the top type is not buildable yet, since a buildable one
        // would also have become the best. Its research category gains 150 and the deficit becomes
        // half the gap: 120 against 60 gives 30.
        const int32_t tech = TechnologyTable::RequiredTechForType(topType);
        if (tech != TechnologyId::None) {
            const TechnologyTable* table = ai::Tech();
            const int32_t category = table ? table->GetTechCategory(tech) : -1;
            if (category >= 0 && category < kAiResearchCategories) researchPriority[category] += 150;
            researchDeficit = (top - best) / 2;
            bestIsBuildable = 0;
        }
    }
    lastBuildType = bestType;
    return bestType;
}
