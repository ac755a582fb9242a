/*
 * Sets up a computer player's record, derives its priorities from its personality, and saves,
 * loads and checks it. SetPersonality stores the traits and ends in SetBasePriorities, which also
 * reads race, religion and playerSlot, so those must be set first. Write and Read go through the
 * same field list, VisitFields, which keeps the two layouts alike. Read fills a separate record
 * and replaces the live one only after the length and range checks pass. Object ids are not
 * covered by those checks; ResolveIds and ForgetObject clear the ones that a Gamestate no longer
 * knows.
 */
#include "ai/ai_player.h"

#include <bit>
#include <type_traits>

#include "core/byte_io.h"
#include "core/game_random.h"
#include "core/log.h"
#include "objects/object_type_id.h"
#include "world/gamestate.h"
#include "world/race_id.h"
#include "world/religion_id.h"
#include "world/technology_table.h"

AiPlayer::AiPlayer(int32_t race, int32_t religion, int32_t slot)
{
    // Reset comes first because it wipes race, religion and slot too. It keeps structureCount,
    // which is why that field is set separately at the end.
    Reset();
    this->race = race;
    this->religion = religion;
    playerSlot = slot;
    // Starting from the slot number puts the players on different phases, so their turns in the
    // 16-phase job planning don't begin together.
    phaseCounter = uint32_t(slot);
    SetPersonality(50, 25, 50, 50);
    structureCount = 0;
}

// Assigns a freshly built record over this one. Personality, race and slot are lost with the rest,
// so the caller has to set them again before the player is used.
void AiPlayer::Reset()
{
    *this = AiPlayer(*this, 0);
}

// A record with every saved field zero apart from the start values; the
// unsaved census count is kept.
AiPlayer::AiPlayer(const AiPlayer& from, int) : structureCount(from.structureCount)
{
    mode = kAiExpansion;
    lastBuildType = -1;
    populationReserve = 2;
    for (int32_t& w : reserved192) w = -1;
}

void AiPlayer::SetPersonality(int32_t i, int32_t m, int32_t a, int32_t c)
{
    intelligence = i;
    militarism = m;
    aggressiveness = a;
    creativity = c;
    // Whole-number division: militarism 0 gives 6, 50 gives 4 and 100 gives 3. It must be set
    // before SetBasePriorities, which reads it through GetResearchBias.
    populationReserve = (100 - m) / 33 + 3;
    calmness = 100 - a;
    // A new draw for each slot, so two players with the same traits still judge threats
    // differently. A higher militarism lowers the offset and thereby raises the threat that
    // AssessThreats starts from.
    for (int32_t& offset : threatOffset) offset = LocalRandom(0, 250) - m;
    SetBasePriorities();
    mode = kAiExpansion;
}

int32_t AiPlayer::GetPersonality(int32_t& i, int32_t& m, int32_t& a, int32_t& c) const
{
    i = intelligence;
    m = militarism;
    a = aggressiveness;
    c = creativity;
    return mode;
}

// The default text holds a %i, so the caller must pass the mode as an argument when it prints the
// result.
const char* AiPlayer::ModeText(int32_t mode)
{
    switch (mode) {
    case kAiDisabled: return "MODE: DISABLED \n";
    case kAiLowPopulation: return "MODE: LOW POPULATION\n";
    case kAiExpansion: return "MODE: EXPANSION\n";
    case kAiAttackPrep: return "MODE: ATTACK PREP \n";
    case kAiAttackLaunched: return "MODE: ATTACK LAUNCHED\n";
    case kAiRedAlert: return "MODE: RED ALERT\n";
    case kAiArmageddon: return "MODE: ARMEGEDDON\n";
    default: return "UNKNOWN MODE: %i\n";
    }
}

// Some categories include a random draw, so two calls may differ; SetBasePriorities therefore
// stores the results in baseResearchBias. With intelligence 50 and a reserve of 4, category 0
// gives (12 + 8) * 2 = 40. A value of -10000 keeps a category out of reach for the other races.
int32_t AiPlayer::GetResearchBias(int32_t category) const
{
    const int32_t i = intelligence, m = militarism, a = aggressiveness, c = creativity;
    switch (category) {
    case 0: return (i / 4 + 2 * populationReserve) * 2;
    case 1: return LocalRandom(1, 25) + 25 - m / 4;
    case 2: return LocalRandom(1, 25) + 25 - m / 4 + (race == RaceId::Neanderthal ? 20 : 0);
    case 3: return m / 2 + 20;
    case 4: return 50 - m / 4;
    case 5: return race == RaceId::Cromagnon ? a / 2 + 50 : -10000;
    case 6: return race == RaceId::Saurian ? (m + c) / 8 + 50 : -10000;
    case 7: return race == RaceId::Neanderthal ? (m + a) / 8 + 50 : -10000;
    case 8: return -10000;
    default: return 0;
    }
}

void AiPlayer::SetBasePriorities()
{
    const int32_t m = militarism, a = aggressiveness, c = creativity;
    // Every type starts as unwanted, and the calls below lift those that suit the race and
    // religion. A type left out of them stays at -10000.
    for (int32_t& p : basePriority) p = -10000;
    // Values for a type outside the table are dropped, so the lookups by race and religion may
    // yield such a type without harm to other fields.
    auto set = [this](int32_t type, int32_t value) {
        if (type >= 0 && type < kAiTypes) basePriority[type] = value;
    };
    if (race == RaceId::Cromagnon) {
        set(IdIndex(ObjectTypeId::JavelinThrower), (100 - m) / 3 + 30);
        set(IdIndex(ObjectTypeId::Catapult), (100 - m) / 3 + 30);
        set(IdIndex(ObjectTypeId::Tower), (100 - m) / 3 + 10);
    }
    if (race == RaceId::Neanderthal) {
        set(IdIndex(ObjectTypeId::RockShrine), (100 - m) / 3 + 40);
        set(IdIndex(ObjectTypeId::Golem), (100 - m) / 3 + 30);
        set(IdIndex(ObjectTypeId::RockIdol), (100 - m) / 3 + (100 - a) / 2 + 20);
    }
    set(ReligionTotemPoleType(religion), 40);
    set(ReligionAltarType(religion), 30);
    set(ReligionTempleType(religion), 80);
    set(RaceHutType(race), 220);
    set(RaceCarverType(race), (100 - a) / 4 + 120);
    set(RaceArmoryType(race), m / 4 + 90);
    set(IdIndex(ObjectTypeId::Campfire), race == RaceId::Cromagnon ? 115 : 85);
    set(IdIndex(ObjectTypeId::YakCorral), 30);
    set(IdIndex(ObjectTypeId::BeeHive), m / 8 + 25);
    set(IdIndex(ObjectTypeId::WheatField), 40);
    for (int32_t t = IdIndex(ObjectTypeId::WaterCistern); t <= IdIndex(ObjectTypeId::TarCistern); ++t) set(t, -4000);
    set(IdIndex(ObjectTypeId::Road), c / 4 + 20);
    set(IdIndex(ObjectTypeId::Raft), 50);
    // The biases are set before the early return, so they are filled even when there is no
    // technology table to consult.
    for (int32_t k = 0; k < kAiResearchCategories; ++k) baseResearchBias[k] = GetResearchBias(k);
    const Gamestate* gs = GetGamestate();
    if (!gs || !gs->technology) return;
    // Runs last so that a technology the player isn't allowed overrides whatever value the type
    // was given above.
    for (int32_t type = 0; type < kAiTypes; ++type)
        if (!gs->technology->IsAllowed(playerSlot, TechnologyTable::RequiredTechForType(type)))
            basePriority[type] = -4000;
}

namespace {

// Writes or reads one field of any of the block's widths.
struct BlockWriter {
    ByteWriter& out;
    void operator()(const int32_t& v) { out.I32(v); }
    void operator()(const uint32_t& v) { out.U32(v); }
    void operator()(const uint8_t& v) { out.U8(v); }
    // A double goes out as its bit pattern, low half first: 1.0 is written as 0 and then
    // 0x3FF00000. BlockReader must put the halves together in the same order.
    void operator()(const double& v)
    {
        const uint64_t bits = std::bit_cast<uint64_t>(v);
        out.U32(uint32_t(bits));
        out.U32(uint32_t(bits >> 32));
    }
    // Elements are written one after another with no count in front, so the array sizes are part
    // of the format.
    template <class T, size_t N> void operator()(const T (&a)[N])
    {
        for (const T& v : a) (*this)(v);
    }
};

struct BlockReader {
    ByteReader& in;
    void operator()(int32_t& v) { v = in.I32(); }
    void operator()(uint32_t& v) { v = in.U32(); }
    void operator()(uint8_t& v) { v = in.U8(); }
    void operator()(double& v)
    {
        // The halves are read in two statements because the order of two calls within one
        // expression is not fixed.
        const uint64_t lo = in.U32();
        const uint64_t hi = in.U32();
        v = std::bit_cast<double>(lo | (hi << 32));
    }
    template <class T, size_t N> void operator()(T (&a)[N])
    {
        for (T& v : a) (*this)(v);
    }
};

}  // namespace

// The order of these calls is the layout of the saved block. Adding, removing or moving a field
// changes both Write and Read and makes older blocks unreadable or wrongly read, which is why
// reserved and padding fields are visited too. A field not listed here, such as structureCount, is
// not saved.
template <class F> void AiPlayer::VisitFields(F&& f)
{
    f(targetObject);
    f(buildCentres);
    f(spareReference);
    f(race);
    f(religion);
    f(intelligence);
    f(militarism);
    f(aggressiveness);
    f(creativity);
    f(populationReserve);
    f(calmness);
    f(maleCount);
    f(femaleCount);
    f(mode);
    f(reserved172);
    f(threatRound);
    f(playerSlot);
    f(researchCategory);
    f(lastBuildType);
    f(reserved192);
    f(siteSearchIndex);
    f(siteSearchType);
    f(reserved212);
    f(centreIndex);
    f(plannedSiteCount);
    f(civilianCount);
    f(reserved228);
    f(militaryStrength);
    f(unarmedGuardCount);
    f(reserved244);
    f(ritualCountdown);
    f(jobCount);
    f(reservedJobs);
    f(jobTarget);
    f(threatByPlayer);
    f(previousThreat);
    f(threatObjects);
    f(previousThreatObjects);
    f(threatOffset);
    f(previousThreatTotal);
    f(threatTotal);
    f(attackStartTick);
    f(reserved732);
    f(lastRaidTick);
    f(researchDeficit);
    f(reserved744);
    f(bestIsBuildable);
    f(reserved749);
    f(alertLevel);
    f(padding751);
    f(fetishCount);
    f(shieldCount);
    f(reserved760);
    f(basePriority);
    f(workPriority);
    f(structureTypeCount);
    f(baseResearchBias);
    f(researchPriority);
    f(reserved2460);
    f(boneSites);
    f(eggSites);
    f(reserved2472);
    f(targetSeen);
    f(targetRaftFlag);
    f(nothingToBuild);
    f(noWoodSite);
    f(noStoneSite);
    f(noEggOrBoneSite);
    f(attackUnderway);
    f(reserved2486);
    f(defenceFlag);
    f(raidFlag);
    f(padding2490);
    f(reserved2492);
    f(buildCentreCount);
    f(centresValid);
    f(padding2566);
    f(phaseCounter);
}

bool AiPlayer::Write(ByteWriter& file) const
{
    const size_t start = file.Size();
    // The cast is needed because VisitFields also serves reading and so isn't const; BlockWriter
    // takes its fields by const reference and changes none of them.
    const_cast<AiPlayer*>(this)->VisitFields(BlockWriter{file});
    // Catches a field list whose size no longer matches the block. The bytes are already in the
    // writer by then, so on false the caller has to discard them.
    return file.Size() - start == size_t(kAiBlockBytes);
}

// The fields that index tables or steer the game's choices; anything else
// out of range cannot be reached by play.
bool AiPlayer::Valid() const
{
    // A trait is a byte at most (a research file sets up to 255, a scenario
    // 0..100), and the reserve is what such a militarism gives, from -1 up.
    auto IsTrait = [](int32_t v) { return v >= 0 && v <= 255; };
    // The division drops the fraction towards zero: -155 / 33 is -4, and adding 3 gives the lower
    // limit of -1.
    auto IsReserve = [](int32_t v) { return v >= (100 - 255) / 33 + 3 && v <= 100; };
    const char* bad = nullptr;
    int32_t value = 0;
    // The first failed test sets the name and value for the message and ends the chain. The centre
    // count and index come first as they address buildCentres.
    if (buildCentreCount > kAiBuildCentres) bad = "centre count", value = buildCentreCount;
    else if (centreIndex < 0 || centreIndex >= kAiBuildCentres) bad = "centre index", value = centreIndex;
    else if (race < RaceId::None || race > RaceId::Saurian) bad = "race", value = race;
    else if (!IsTribeReligion(religion)) bad = "religion", value = religion;
    else if (alertLevel > 30) bad = "alert level", value = alertLevel;
    else if (mode < kAiDisabled || mode > kAiArmageddon) bad = "mode", value = mode;
    // The priorities multiply the personality and the reserve: far outside
    // what play sets, they would leave 32 bits.
    else if (!IsTrait(intelligence)) bad = "intelligence", value = intelligence;
    else if (!IsTrait(militarism)) bad = "militarism", value = militarism;
    else if (!IsTrait(aggressiveness)) bad = "aggressiveness", value = aggressiveness;
    else if (!IsTrait(creativity)) bad = "creativity", value = creativity;
    else if (!IsReserve(populationReserve)) bad = "population reserve", value = populationReserve;
    // The result can be ignored here, since a failure shows in bad. BasePrioritiesInRange on the
    // next line prints its own message instead.
    if (!bad) CheckThreatCensus(bad, value);
    if (!bad) return BasePrioritiesInRange();
    DebugPrintf("Computer player block refused: %s %i is out of range.\n", bad, value);
    return false;
}

// Expects bad to be null on entry, and leaves it so if all is well. Otherwise it names the first
// field out of range and leaves the printing to Valid.
bool AiPlayer::CheckThreatCensus(const char*& bad, int32_t& value) const
{
    // What the census takes sums and differences of: the offsets as the
    // personality draws them, the threats and the object counts far above
    // any world's, so that none of them leaves 32 bits.
    auto IsThreat = [](int32_t v) { return v >= -kMaxLoadedThreat && v <= kMaxLoadedThreat; };
    auto IsCount = [](int32_t v) { return v >= 0 && v <= kMaxLoadedThreatObjects; };
    for (int32_t p = 0; p < kAiSlots && !bad; ++p) {
        if (threatOffset[p] < kMinThreatOffset || threatOffset[p] > kMaxThreatOffset)
            bad = "threat offset", value = threatOffset[p];
        else if (!IsThreat(previousThreat[p])) bad = "previous threat", value = previousThreat[p];
        else if (!IsCount(threatObjects[p])) bad = "threat object count", value = threatObjects[p];
        else if (!IsCount(previousThreatObjects[p]))
            bad = "previous threat object count", value = previousThreatObjects[p];
    }
    // AssessThreats adds 10 to this total before comparing, so it needs room below the 32-bit
    // limit.
    if (!bad && !IsThreat(previousThreatTotal)) bad = "previous threat total", value = previousThreatTotal;
    return !bad;
}

bool AiPlayer::BasePrioritiesInRange() const
{
    // Every census starts its working priorities and research priorities
    // from these and adds weights to them: a base far outside what play sets
    // (a campfire's 115 with the sign bit set) would leave 32 bits there.
    auto inRange = [](int32_t v) { return v >= -kMaxBasePriority && v <= kMaxBasePriority; };
    for (int32_t type = 0; type < kAiTypes; ++type) {
        if (inRange(basePriority[type])) continue;
        DebugPrintf("Computer player block refused: base priority %i of type %i is out of range.\n",
                    basePriority[type], type);
        return false;
    }
    for (int32_t k = 0; k < kAiResearchCategories; ++k) {
        if (inRange(baseResearchBias[k])) continue;
        DebugPrintf("Computer player block refused: research bias %i of category %i is out of range.\n",
                    baseResearchBias[k], k);
        return false;
    }
    return true;
}

// On false the live record is unchanged, though the reader has moved on. The ids are still as
// saved, so ResolveIds has to run once the objects can be looked up.
bool AiPlayer::Read(ByteReader& file)
{
    AiPlayer read(*this, 0);
    read.VisitFields(BlockReader{file});
    // Tested before Valid, so that a block cut short is reported as such and not as a field out of
    // range.
    if (!file.Ok()) {
        DebugPrintf("Computer player block refused: it is short.\n");
        return false;
    }
    if (!read.Valid()) return false;
    // The block leaves out the census's structure count, yet the building
    // choice reads it before the next census runs; the per-type counts that
    // census saved add up to it (entry 130 holds the damage score).
    read.structureCount = 0;
    for (int32_t t = 0; t < kAiTypes; ++t)
        if (t != ObjectTypeId::Decaying) read.structureCount += read.structureTypeCount[t];
    *this = read;
    return true;
}

// An id of 0 means no object. Entries are cleared in place and buildCentreCount isn't lowered, so
// a listed centre may be 0 afterwards.
void AiPlayer::ResolveIds(const Gamestate& gs)
{
    auto resolve = [&gs](int32_t& id) {
        if (id != 0 && !gs.FindObject(id)) id = 0;
    };
    resolve(targetObject);
    for (int32_t& id : buildCentres) resolve(id);
    resolve(spareReference);
}

// Call this after the object has left the Gamestate: while FindObject still finds it, the
// references are kept. The cheap comparison with the held ids comes first, so the lookup is
// skipped for objects this player doesn't refer to.
void AiPlayer::ForgetObject(int32_t id, const Gamestate& gs)
{
    if (id == 0) return;
    bool held = targetObject == id || spareReference == id;
    for (int32_t centre : buildCentres) held = held || centre == id;
    if (!held || gs.FindObject(id)) return;
    auto drop = [id](int32_t& v) {
        if (v == id) v = 0;
    };
    drop(targetObject);
    for (int32_t& centre : buildCentres) drop(centre);
    drop(spareReference);
}
