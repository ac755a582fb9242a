// The computer player's census of what it owns, the plan of how many units
// should do each job, and its watch over the other players' armed units.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "ai/ai_player.h"
#include "ai/ai_world.h"
#include "core/game_random.h"
#include "map/explored_blocks.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "net/command_sender.h"
#include "objects/job_id.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"
#include "objects/static_object.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/race_id.h"
#include "world/technology_id.h"
#include "world/technology_table.h"
#include "world/tribe.h"

namespace {

// The per-type count table's entry that holds the damage score instead: the
// type of a corpse, which no own structure has.
constexpr int32_t kDamageScoreEntry = IdIndex(ObjectTypeId::Decaying);

bool IsGuardJob(int32_t j) { return j == JobId::Warrior || j == JobId::Sentry || j == JobId::Hunt || j == JobId::Guard || j == JobId::RaftFetching; }

// One resource list entry that the census counts as usable.
bool UsableSite(const HexMap& map, const HexPos& p, int32_t player, int32_t itemLow, int32_t itemHigh)
{
    if (p.col < 0 || p.row < 0) return false;
    const HexCell* cell = map.GetCell(p.col, p.row);
    if (!cell) return false;
    if (!ai::Explored(p.col, p.row, player)) return false;
    const int32_t item = cell->Item();
    return item >= itemLow && item <= itemHigh && cell->MoveLimit() <= GetMovementLimit(7);
}

}  // namespace

// Rebuilds the counts from zero in one walk over the player's own objects, then hands them to the
// steps that choose what to build and who does which job.
void AiPlayer::TakeCensus()
{
    // This comes before the priorities are reset, because FindBuildCentres may change the race and
    // with it the base priorities that the working ones start from.
    if (!centresValid) FindBuildCentres();
    ResetWorkingPriorities();
    structureCount = civilianCount = militaryStrength = unarmedGuardCount = 0;
    fetishCount = shieldCount = plannedSiteCount = maleCount = femaleCount = 0;
    std::fill(std::begin(jobCount), std::end(jobCount), 0);
    std::fill(std::begin(structureTypeCount), std::end(structureTypeCount), uint8_t(0));
    int32_t carvers = 0;
    BaseObject* fallback = nullptr;
    // Each wreck adds 2 to this entry and each damaged structure 1. Two wrecks and one damaged
    // structure give 5, which PlanJobs turns into 20 more weight for building.
    uint8_t& damageScore = structureTypeCount[kDamageScoreEntry];

    for (BaseObject* o = ai::NextOwn(playerSlot, nullptr); o; o = ai::NextOwn(playerSlot, o)) {
        const int32_t t = o->Type;
        const int32_t job = ai::Job(o);
        if (ai::IsMember(o)) {
            const int32_t k = ai::Item(o);
            if (!ai::InHut(o)) {
                if (t == ObjectTypeId::NeanderthalMale || t == ObjectTypeId::CromagnonMale) maleCount += 1;
                if (t == ObjectTypeId::NeanderthalFemale || t == ObjectTypeId::CromagnonFemale) femaleCount += 1;
            }
            const bool armed = ai::IsFetish(k) || ai::IsShield(k);
            if (ai::IsFetish(k)) fetishCount += 1;
            else if (ai::IsShield(k)) shieldCount += 1;
            else civilianCount += 1;
            if (IsGuardJob(job)) {
                // An unarmed guard has already been added to civilianCount above, so PlanJobs
                // subtracts unarmedGuardCount to find the civilians free for work.
                if (!armed) unarmedGuardCount += 1;
                militaryStrength += ai::AttackRating(o);
            }
            if (job >= 0 && job < kAiJobs) jobCount[job] += 1;
        } else if (o->GetMovementClass() > 6) {
            militaryStrength += ai::AttackRating(o);
            if (t != ObjectTypeId::Raft && (job == JobId::Sentry || job == JobId::Guard || job == JobId::Hunt || job == JobId::RaftFetching)) jobCount[job] += 1;
        }
        if (BaseObject* vehicle = o->GetVehicle(); vehicle && vehicle->Type == ObjectTypeId::Raft) {
            // The raft keeps a tally of its riders for the computer player.
            const int32_t step = ai::TypeFootprint(t) >= 2 ? 7 : 1;
            // The tally is kept modulo 16: a rider with a footprint of 2 or more adds 7, so a
            // tally of 12 becomes 3.
            vehicle->SetAiGroup(uint8_t((vehicle->GetAiGroup() + step) % 16));
        }
        if (ai::IsBuildableType(t)) {
            const int32_t state = o->GetState(false);
            bool centreStep = false;
            // A wreck raises just the damage score. Its type is not counted as owned, so PlanJobs
            // treats a hut as missing once the last one is wrecked.
            if (state == ObjectState::Wrecked) {
                damageScore = uint8_t(damageScore + 2);
            } else if (state == ObjectState::Damaged) {
                structureCount += 1;
                workPriority[t] += GetBuildingWeight(t);
                structureTypeCount[t] = uint8_t(structureTypeCount[t] + 1);
                damageScore = uint8_t(damageScore + 1);
                centreStep = true;
            } else if (state == ObjectState::UnderConstruction) {
                workPriority[t] += GetBuildingWeight(t);
            } else {
                structureCount += 1;
                workPriority[t] += GetBuildingWeight(t);
                structureTypeCount[t] = uint8_t(structureTypeCount[t] + 1);
                militaryStrength += ai::AttackRating(o);
                centreStep = true;
            }
            if (centreStep) {
                // A carver beyond those listed makes FindBuildCentres rebuild the list at once.
                // Any carver met here also cancels the fallback, so a fallback left after the walk
                // means that no finished carver was found.
                if (IsCarverType(t)) {
                    carvers += 1;
                    // More carvers than the list holds never force a rebuild.
                    if (buildCentreCount < std::min(carvers, kAiBuildCentres)) FindBuildCentres();
                    fallback = nullptr;
                } else if (t >= 61 && t <= 67 && carvers == 0) {
                    fallback = o;
                }
            }
        }
        // A signpost without a line mark counts as a planned structure and moves the priority of
        // its type by half the usual weight. The range test guards the table index.
        if (t == ObjectTypeId::Signpost && !ai::HasLineMark(o)) {
            plannedSiteCount += 1;
            const int32_t b = o->GetBuildType();
            if (b >= 30 && b <= 179) workPriority[b] += GetBuildingWeight(b) / 2;
        }
    }
    if (!fallback) {
        // The count is cut to the carvers this walk met, up to the size of the list. Clearing
        // centresValid makes the next census rebuild the entries themselves.
        const uint8_t counted = uint8_t(std::min(carvers, kAiBuildCentres));
        // Fewer carvers than before: the list may name gone or lost ones.
        if (counted < buildCentreCount) centresValid = 0;
        buildCentreCount = counted;
    }
    if (civilianCount == 0) return;
    if (ai::MagicOnlyScenario() && fallback && (buildCentreCount == 0 || buildCentres[0] != fallback->Id)) {
        buildCentres[0] = fallback->Id;
        buildCentreCount = 1;
        FindBuildCentres();
    }
    CountResourceSites();
    AdjustResearchPriorities();
    AdjustBuildPriorities();
    ChooseBuildingType();
    RaiseResearchDeficit();
    // Jobs are planned at every sixteenth phase, in the phases below 15 and during an alert: at
    // phase 32 a plan is made, at 33 only if alertLevel is above zero.
    if (phaseCounter % 16 == 0 || phaseCounter < 15 || alertLevel != 0) PlanJobs();
}

// Lists up to kAiBuildCentres carvers and takes race and religion from the structures it passes.
// It is more than a lookup: it also sends members outside huts a command that clears their job, so
// a call interrupts their work.
void AiPlayer::FindBuildCentres()
{
    buildCentreCount = 0;
    for (BaseObject* o = ai::NextOwn(playerSlot, nullptr); o; o = ai::NextOwn(playerSlot, o)) {
        const int32_t t = o->Type;
        if (ai::IsStructure(o)) {
            if (IsCarverType(t)) {
                // Only the first carver may change the race, since buildCentreCount stays 0 until
                // it is stored below. Type 44 gives race 2, and the base priorities are worked out
                // again because they depend on the race.
                if (t != race + 42 && buildCentreCount == 0) {
                    race = t - 42;
                    SetBasePriorities();
                }
                if (buildCentreCount < kAiBuildCentres) buildCentres[buildCentreCount++] = o->Id;
            }
            if (t >= 61 && t <= 71) {
                // Type 66 gives 5 % 4 = religion 1. If structures disagree, the last one in the
                // walk decides.
                const int32_t r = (t - 61) % 4;
                if (r != religion) religion = r;
            }
        }
        if (ai::IsMember(o) && !ai::InHut(o)) ai::Sender().SendSetState(o, ToUnderlying(JobId::None));
    }
    centresValid = 1;
}

void AiPlayer::CountResourceSites()
{
    // Zeroed before the map is checked, so without a map both read as no sites, and PlanJobs then
    // gives jobs 5 and 6 no weight.
    boneSites = eggSites = 0;
    const HexMap* map = ai::Map();
    if (!map) return;
    for (int32_t i = kRingBufferSize - 1; i >= 0; --i) {
        if (UsableSite(*map, map->boneHexes[i], playerSlot, IdIndex(HexItemId::Bone), IdIndex(HexItemId::StoreBone))) boneSites += 1;
        if (UsableSite(*map, map->eggHexes[i], playerSlot, IdIndex(HexItemId::SaurianEgg), IdIndex(HexItemId::TRexEgg))) eggSites += 1;
    }
}

// The meaning of jobTarget changes on the way. It first holds weights; then the free civilians are
// shared out in proportion and it holds head counts, to which breeding, attack and surplus numbers
// are added. A change to a weight must therefore stand before the sharing.
void AiPlayer::PlanJobs()
{
    Tribe* tribe = OwnTribe();
    const TechnologyTable* tech = ai::Tech();
    if (!tribe || !tech) return;
    double* T = jobTarget;
    std::fill(T, T + kAiJobs, 0.0);
    const int32_t food = std::min(tribe->GetFood(), 30);
    const int32_t need = tribe->GetFoodNeeded();
    const int32_t wood = tribe->GetWood(), stone = tribe->GetStone();
    const int32_t tick = int32_t(ai::Tick());
    const int32_t r = race, g = religion;
    auto has = [this](int32_t type) { return type >= 0 && type < kAiTypes && structureTypeCount[type] != 0; };

    const int32_t cap = mode == kAiLowPopulation ? 130 : 175;
    const int32_t div = mode == kAiLowPopulation ? 1 : 3;
    // A stock squared passes 32 bits from 46,341 on, well inside the
    // store's capacity: the want is worked out in 64 bits and then held to
    // its cap, as it was wherever the square fitted.
    auto stockWant = [cap](int64_t stock, int64_t stillNeeded) {
        return int32_t(std::clamp<int64_t>(stock * stock + 100 - (3 * stillNeeded) / 4, 0, cap));
    };
    // The value grows with the stock, and the next lines subtract it from the cap. Outside low
    // population, 5 wood with none needed gives 125, and at tick 0 a weight of (175 - 125) / 3 +
    // 25 = 41. With 40 still needed, the value is 95 and the weight 51.
    int32_t w = stockWant(wood, tribe->GetWoodStillNeeded());
    int32_t s = stockWant(stone, tribe->GetStoneStillNeeded());
    w = std::max(1, (cap - w) / div + 25 - tick / 900);
    s = std::max(1, (cap - s) / div + 20 - tick / 1000);
    T[3] = w;
    T[4] = s;
    // Gathering stops above 9 in stock, but w and s keep their values and still lower the build
    // weight through big.
    if (mode == kAiLowPopulation || mode >= kAiAttackLaunched) {
        if (wood > 9) T[3] = 0;
        if (stone > 9) T[4] = 0;
    }
    if (boneSites != 0 && has(ReligionAltarType(g))) T[5] = 25;
    if (tribe->knownRituals <= 0) T[5] = 0;
    if (eggSites != 0 && food - need > -2 && r == RaceId::Saurian && has(IdIndex(ObjectTypeId::DinosaurNest))) T[6] = 30;

    // With w = 41, s = 36, no deficit and expansion mode, big is 51 and build is 60 - 51 + 10 =
    // 19, raised to 20. The damage and hut bonuses come after that floor, and a missing carver
    // overrides them all with 200.
    const int32_t big = std::max(w, s) * 10 / 8;
    int32_t build = 60 - researchDeficit - big;
    if (mode == kAiExpansion) build += 10;
    if (build < 20) build = 20;
    if (mode == kAiLowPopulation) build += 15;
    build += 4 * structureTypeCount[kDamageScoreEntry];
    if (!has(RaceHutType(r))) build += 20;
    if (!has(RaceCarverType(r))) build = 200;
    T[1] = build;

    if (has(IdIndex(ObjectTypeId::Campfire))) {
        int32_t research = researchDeficit + 30;
        if (mode == kAiLowPopulation) {
            if (tech->IsOwned(playerSlot, ToUnderlying(TechnologyId::WheatField))) {
                if (tech->HasTechLevel(playerSlot, ToUnderlying(TechnologyId::WoodCarving), 3) &&
                    tech->HasTechLevel(playerSlot, ToUnderlying(TechnologyId::StoneCarving), 3))
                    research = 0;
                else if (wood > 9 && stone > 9) research = 0;
            }
        } else if (tech->HasNothingLeftToResearch(playerSlot)) {
            research -= 27;
        } else if (mode == kAiAttackLaunched) {
            research -= 25;
        } else if (r == 2) {
            research += 20;
        }
        T[2] = research;
    }
    if (mode == kAiExpansion) T[8] = 25;
    else if (mode == kAiAttackPrep) T[8] = 10;
    if (has(IdIndex(ObjectTypeId::EarthTotemPole)) || has(IdIndex(ObjectTypeId::DeathTotemPole)) || has(IdIndex(ObjectTypeId::SkyTotemPole))) {
        // A militarism above 160 can make the last form negative; the loop before the sharing
        // raises such weights to 0.
        double pray = mode == kAiArmageddon      ? 50.0
                      : mode == kAiAttackLaunched ? 40.0 - militarism / 8.0
                                                  : 20.0 - militarism / 8.0;
        if (r == 1 && mode >= kAiExpansion) pray += 15;
        T[9] = pray;
    }

    // In attack preparation, 20 civilians with 2 unarmed guards among them and militarism 50 give
    // avail 18 and want 20 * 0.0055 * 50 - 2 = 3.5, which leaves 14.5 to share out.
    double avail = double(civilianCount - unarmedGuardCount);
    double want = 0;
    if (mode == kAiAttackPrep) want = civilianCount * 0.0055 * militarism;
    else if (mode == kAiAttackLaunched) want = civilianCount * 0.008 * militarism;
    else if (mode == kAiArmageddon) want = civilianCount;
    want -= unarmedGuardCount;
    if (mode >= kAiAttackPrep && want > 0) avail -= want;

    const int32_t breedUnits = r == 3 ? 1 : 2;
    bool breed = false;
    if (mode < kAiArmageddon && need < food && avail >= 2 && has(RaceHutType(r))) {
        avail -= breedUnits;
        breed = true;
    }
    // The end of the range is exclusive: jobs 1 to 7 lose their weight, 8 and 9 keep theirs.
    if (ai::MagicOnlyScenario()) std::fill(T + 1, T + 8, 0.0);

    double sum = 0;
    for (int32_t j = 0; j < kAiJobs; ++j) {
        if (T[j] < 0) T[j] = 0;
        sum += T[j];
    }
    int32_t first = 1, second = 1;
    double firstWeight = -10000, secondWeight = -10000;
    for (int32_t j = 0; j < kAiJobs; ++j) {
        if (T[j] > firstWeight) {
            second = first;
            secondWeight = firstWeight;
            first = j;
            firstWeight = T[j];
        } else if (T[j] > secondWeight) {
            second = j;
            secondWeight = T[j];
        }
    }
    double rest = 0;
    if (sum != 0) {
        for (int32_t j = 0; j < kAiJobs; ++j) {
            const double share = avail * T[j] / sum;
            T[j] = std::trunc(share);
            rest += share - T[j];
        }
    }
    // Truncation leaves people over, who go in turn to the two heaviest jobs. Seven civilians over
    // weights 40, 30 and 30 get 2 each, and the one left joins the first. The 0.01 margin absorbs
    // rounding error in rest.
    for (bool toFirst = true; rest > 0.01; toFirst = !toFirst) {
        T[toFirst ? first : second] += 1;
        rest -= 1;
    }
    if (breed) {
        if (r == 3 && eggSites != 0 && LocalRandom(0, 10) < 8 && civilianCount > 5) T[6] = breedUnits;
        else T[7] = breedUnits;
    }
    // Up to two surplus unarmed guards are tolerated; four of them outside the attack modes give
    // want = -4 and so T[0] = 4.
    if (want > 0) T[10] = want;
    else if (want < -2) T[0] = -want;

    GatherWood(nullptr);
    // T holds head counts by now: with 4 wood gatherers and no site, 3 move to job 8 and one
    // stays.
    if (noWoodSite && T[3] >= 2) {
        T[8] += T[3] - 1;
        T[3] = 1;
    }
    GatherStone(nullptr);
    if (noStoneSite && T[4] >= 2) {
        T[8] += T[4] - 1;
        T[4] = 1;
    }
}

// Scores each other player by the armed units seen, then compares the scores with a snapshot taken
// every fifth call to decide on an alert. A raised alertLevel in turn makes TakeCensus plan the
// jobs on every run.
void AiPlayer::AssessThreats()
{
    Gamestate* gs = ai::State();
    const HexMap* map = ai::Map();
    if (!gs || !map) return;
    for (int32_t p = 0; p < kAiSlots; ++p) {
        // The score starts from a personal bias, not from zero: with militarism 50 and a draw of
        // 100, the offset is 50 and the start value 150.
        threatByPlayer[p] = 200 - threatOffset[p];
        threatObjects[p] = 0;
    }
    BaseObject* base = centreIndex >= 0 && centreIndex < kAiBuildCentres ? Centre(centreIndex) : nullptr;
    const int32_t size = map->sizeCode;
    // The walk frees nothing and runs on the game thread alone, so the
    // objects need no pin while they are examined. The cheap tests go first.
    // Each object adds to its owner's sums alone, so the order of the walk
    // cannot change them: the objects come from the list's blocks of hexes,
    // and only an object on a hex the player explored counts, so the blocks
    // where the player has explored nothing are passed over unread.
    // Kept between walks so that none allocates.
    static std::vector<BaseObject*> candidates;
    candidates.clear();
    if (gs->objectList) {
        const PlayerExploredBlocks explored(*map, playerSlot);
        gs->objectList->CollectInBlocks(
            [](int32_t blockCol, int32_t blockRow, const void* context) {
                return static_cast<const PlayerExploredBlocks*>(context)->MayHaveExplored(blockCol, blockRow);
            },
            &explored, candidates);
    }
    for (BaseObject* o : candidates) {
        const int32_t owner = o->GetOwner();
        if (owner == playerSlot || owner < 0 || owner > 8) continue;
        // The block filter above is coarse, so the object's own hex is tested here as well.
        if (!ai::ExploredOn(*map, o->HexPosition.col, o->HexPosition.row, playerSlot) || o->GetMovementClass() < 7)
            continue;
        // Without a base every unit counts as 100 away. The lower limit of 1 keeps the division
        // below from dividing by zero.
        int32_t dist = 100;
        if (base) dist = std::max(1, ai::Distance(o, base));
        const int32_t rating = ai::AttackRating(o);
        // Threat falls with the square of the distance, in whole numbers: size 2 and rating 5 give
        // 640 / 64 = 10 at distance 8, but 2 at distance 16.
        threatByPlayer[owner] += size * 64 * rating / (dist * dist);
        BaseObject* target = o->GetAttackTarget();
        if (target && target->GetOwner() == playerSlot) threatByPlayer[owner] += rating * rating;
        threatObjects[owner] += 1;
    }
    threatTotal = 0;
    for (int32_t p = 0; p < kAiSlots; ++p)
        if (gs->humanPlayer[p]) threatTotal += threatByPlayer[p];
    // The alert fades by one a call unless the total has risen by 10 or more since the snapshot.
    // This runs before the check below, so a new alert starts at its full 30.
    if (threatTotal < previousThreatTotal + 10 && alertLevel != 0) alertLevel = uint8_t(alertLevel - 1);
    threatRound += 1;
    if (threatRound > 4) {
        previousThreatTotal = threatTotal;
        threatRound = 0;
        for (int32_t p = 0; p < kAiSlots; ++p) {
            if (!gs->humanPlayer[p]) continue;
            // Looks for a threat that jumps while the number of units hardly grows, as when known
            // units come closer or pick a target here. With calmness 50 the jump must exceed 150.
            // A player with no units in the last snapshot can't raise the alert.
            if (previousThreat[p] != 0 && previousThreatObjects[p] != 0 &&
                threatObjects[p] - previousThreatObjects[p] < 2 &&
                threatByPlayer[p] - previousThreat[p] > (150 - calmness) * 3 / 2)
                alertLevel = 30;
            previousThreat[p] = threatByPlayer[p];
            previousThreatObjects[p] = threatObjects[p];
        }
    }
}
