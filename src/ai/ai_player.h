// A computer player: its personality, mode, census results, priorities and
// threat bookkeeping, and the block each one carries in saved games.
#pragma once

#include <cstdint>

#include "map/hex_types.h"
#include "objects/job_id.h"
#include "objects/object_type_id.h"

class BaseObject;
class ByteReader;
class ByteWriter;
class CommandSender;
class Gamestate;
class HexMap;
class Tribe;

// What a computer player is doing now; chosen by its unit orders.
enum AiMode : int32_t {
    kAiDisabled = 0,
    kAiLowPopulation = 1,
    kAiExpansion = 2,
    kAiAttackPrep = 3,
    kAiAttackLaunched = 4,
    kAiRedAlert = 5,
    kAiArmageddon = 6,
};

constexpr int kAiBuildCentres = 30;
constexpr int kAiJobs = kJobCount;
constexpr int kAiSlots = 9;
constexpr int kAiTypes = kObjectTypeCount;
constexpr int kAiResearchCategories = 9;
// One computer player's block in the object part of a saved game.
constexpr int kAiBlockBytes = 2572;
// The threat offsets the personality draws: 0..250 less a militarism of
// 0..255.
constexpr int32_t kMinThreatOffset = -255;
constexpr int32_t kMaxThreatOffset = 250;
// A loaded census's threats, either way: a foe adds at most
// 5 x 64 x 127 + 127 x 127 (about 57,000) to its owner's, so this is far
// above what any world gives, and a difference of two stays in 32 bits.
constexpr int32_t kMaxLoadedThreat = 1 << 29;
// A loaded census's counts of foes: far above the objects of any world.
constexpr int32_t kMaxLoadedThreatObjects = 1 << 24;
// The base building priorities and research biases, either way. Play sets
// them from -10,000 (never wanted) to a few hundred, and a failed road search
// raises the raft's by 20 up to this; the census and the building choice add
// and subtract weights of a few hundred per structure to them, which stays
// far inside 32 bits from here.
constexpr int32_t kMaxBasePriority = 1 << 20;
// A computer player more aggressive than this launches raids while its camp
// still expands, once it has seen its target; one less aggressive raids only
// once grown (preparing or launching an attack), and one of aggressiveness 0
// never sets out to raid.
constexpr int32_t kRaidWhileExpandingAbove = 35;

class AiPlayer {
public:
    // Reset, then the given race, religion and slot, the phase counter at the
    // slot (so neighbouring slots run different phases in one tick) and the
    // personality 50, 25, 50, 50.
    AiPlayer(int32_t race, int32_t religion, int32_t slot);

    // Clears every field to its start value: mode 2, no personality.
    void Reset();
    // Stores a personality (each 0..100) and what follows from it; draws nine
    // LocalRandom values for the threat offsets.
    void SetPersonality(int32_t intelligence, int32_t militarism, int32_t aggressiveness, int32_t creativity);
    // The four personality values; returns the mode.
    int32_t GetPersonality(int32_t& intelligence, int32_t& militarism, int32_t& aggressiveness,
        int32_t& creativity) const;
    // The console's line for a mode ("MODE: EXPANSION\n", ...).
    static const char* ModeText(int32_t mode);

    // Appends the 2572-byte block; false when the block could not be written.
    bool Write(ByteWriter& file) const;
    // Reads one block into this record. False on a short block or on a field
    // outside what the game can ever hold (one log line); the record is then
    // left unchanged.
    bool Read(ByteReader& file);
    // Drops every saved object id whose object no longer exists.
    void ResolveIds(const Gamestate& gs);
    // Drops the ids naming `id`, an object that has just left the world's
    // object list, unless another object still answers to it. Ids are looked
    // up at each use, so play goes on as before; the ids kept are then those
    // a load of the world keeps (ResolveIds).
    void ForgetObject(int32_t id, const Gamestate& gs);

    // Base building priorities per type and research biases per category,
    // from race, religion, personality and the technologies allowed.
    void SetBasePriorities();
    // The base research priority of a category 0..8 (0 outside); draws
    // LocalRandom for categories 1 and 2.
    int32_t GetResearchBias(int32_t category) const;

    // ---- the update rotation (ai_update.cpp) ----
    // One call per game tick for a computer-run slot: census, unit orders,
    // building placement or threat assessment in rotation. Game thread,
    // single machine or host only.
    void Update();
    // Phase 2: chooses a building type and a site and orders a signpost.
    void PlaceBuilding();

    // ---- priorities (ai_priorities.cpp) ----
    // The census weight of one structure of a type: 0 or negative.
    int32_t GetBuildingWeight(int32_t type) const;
    void ResetWorkingPriorities();
    void AdjustResearchPriorities();
    void AdjustBuildPriorities();
    // The type to build next, or a negative value when nothing can be built.
    int32_t ChooseBuildingType();
    // Whether the player owns the technology the type needs.
    bool CanBuildType(int32_t type) const;
    void RaiseResearchDeficit();

    // ---- census, jobs and threats (ai_census.cpp) ----
    void TakeCensus();
    void FindBuildCentres();
    void CountResourceSites();
    // Shares the civilians out over the jobs into `jobTarget`.
    void PlanJobs();
    void AssessThreats();

    // ---- sites and building orders (ai_sites.cpp) ----
    // The stretch across the first obstacle between the base and the target;
    // false when there is none (road: also when no road fits it).
    bool FindCrossingSegment(HexCoord& start, HexCoord& end, bool road);
    // A site for the type, or no position; a road also yields its other end.
    HexPos FindBuildingSite(int32_t type, int32_t centre, HexPos& end);
    // A failed road search turns the player to rafts: the raft's base
    // priority gains 20, up to kMaxBasePriority.
    void RaiseRaftPriority();
    BaseObject* FindFirstOwnStructure() const;
    bool IsDryLineClear(int32_t fromCol, int32_t fromRow, int32_t toCol, int32_t toRow) const;
    // Sends the signposts for a building, or a line of them for a road.
    void OrderBuilding(int32_t type, HexPos site, HexPos end);

    // ---- unit orders (ai_unit_orders.cpp) ----
    void CommandUnits();
    void ChooseMode();
    // A post for a sentry near an own structure, or (-1, -1).
    HexCoord ChooseSentryPost();
    void CommandRaft(BaseObject* raft);
    bool CrewSiegeEngine(BaseObject* engine);
    void ChooseResearch();
    static bool IsCombatItem(int32_t kind);

    // ---- work assignment and breeders (ai_work.cpp) ----
    // Puts a member to a job; returns the job it was given.
    int32_t AssignWork(BaseObject* unit, int32_t job);
    void StartJob1(BaseObject* unit);
    void StartJob2(BaseObject* unit);
    void StartJob7(BaseObject* unit);
    void StartJob8(BaseObject* unit);
    void StartJob9(BaseObject* unit);
    void StartGuardJob(BaseObject* unit);
    // The gatherers; wood and stone also search without a unit.
    void GatherWood(BaseObject* unit);
    void GatherStone(BaseObject* unit);
    void GatherBone(BaseObject* unit);
    void GatherEggs(BaseObject* unit);
    BaseObject* FindNearestOwnOfType(BaseObject* unit, int32_t type) const;
    void BalanceBreeders();
    void ChooseBestBreeders();

    // ---- attacks (ai_attack.cpp) ----
    void PlanAttack();
    BaseObject* ChooseTarget(bool weighted);
    void LaunchAttack(BaseObject* target);
    void FlankAttack(BaseObject* target);
    BaseObject* FindFlankPoint(BaseObject* target, HexCoord& point);
    void LaunchRaid();
    void LaunchSkirmish();

    // ---- rituals (ai_rituals.cpp) ----
    void PlanRituals();
    bool CastRitual(int32_t ritual);
    void RestoreBreedingSexes();
    BaseObject* PickConvert(int32_t kind);
    BaseObject* PickHunterNearTarget();
    BaseObject* PickStrandedUnit();
    BaseObject* PickEngagedHunter();
    BaseObject* PickStrongCreature();
    BaseObject* PickEnemyUnit();

    // ---- the world as the computer player sees it (ai_world.cpp) ----
    // The target and build centre entry as objects (null when gone).
    BaseObject* Target() const;
    BaseObject* Centre(int32_t index) const;
    // The last valid build centre, else a ready campfire, a ready totem pole
    // or the first own object; null when the player has nothing.
    BaseObject* HomeObject() const;
    Tribe* OwnTribe() const;

    // The objects it works around, held as ids and looked up at each use so
    // that a removed object is never reached. An id is dropped once its
    // object leaves the world (ForgetObject).
    int32_t targetObject = 0;
    int32_t buildCentres[kAiBuildCentres] = {};
    int32_t spareReference = 0;

    int32_t structureCount = 0;  // recomputed by each census, not saved (a load sums the per-type counts)
    int32_t race = 0;
    int32_t religion = 0;
    int32_t intelligence = 0;
    int32_t militarism = 0;
    int32_t aggressiveness = 0;
    int32_t creativity = 0;
    int32_t populationReserve = 0;
    int32_t calmness = 0;
    int32_t maleCount = 0;
    int32_t femaleCount = 0;
    int32_t mode = kAiExpansion;
    int32_t reserved172 = 0;
    int32_t threatRound = 0;
    int32_t playerSlot = 0;
    int32_t researchCategory = 0;
    int32_t lastBuildType = -1;
    int32_t reserved192[3] = {-1, -1, -1};
    int32_t siteSearchIndex = 0;
    int32_t siteSearchType = 0;
    int32_t reserved212 = 0;
    int32_t centreIndex = 0;
    int32_t plannedSiteCount = 0;
    int32_t civilianCount = 0;
    int32_t reserved228[2] = {};
    int32_t militaryStrength = 0;
    int32_t unarmedGuardCount = 0;
    int32_t reserved244 = 0;
    int32_t ritualCountdown = 0;
    int32_t jobCount[kAiJobs] = {};
    int32_t reservedJobs[kAiJobs] = {};
    double jobTarget[kAiJobs] = {};
    int32_t threatByPlayer[kAiSlots] = {};
    int32_t previousThreat[kAiSlots] = {};
    int32_t threatObjects[kAiSlots] = {};
    int32_t previousThreatObjects[kAiSlots] = {};
    int32_t threatOffset[kAiSlots] = {};
    int32_t previousThreatTotal = 0;
    int32_t threatTotal = 0;
    int32_t attackStartTick = 0;
    int32_t reserved732 = 0;
    int32_t lastRaidTick = 0;
    int32_t researchDeficit = 0;
    int32_t reserved744 = 0;
    uint8_t bestIsBuildable = 0;
    uint8_t reserved749 = 0;
    uint8_t alertLevel = 0;
    uint8_t padding751 = 0;
    int32_t fetishCount = 0;
    int32_t shieldCount = 0;
    int32_t reserved760[2] = {};
    int32_t basePriority[kAiTypes] = {};
    int32_t workPriority[kAiTypes] = {};
    uint8_t structureTypeCount[kAiTypes] = {};
    int32_t baseResearchBias[kAiResearchCategories] = {};
    int32_t researchPriority[kAiResearchCategories] = {};
    int32_t reserved2460 = 0;
    int32_t boneSites = 0;
    int32_t eggSites = 0;
    int32_t reserved2472 = 0;
    int32_t targetSeen = 0;
    uint8_t targetRaftFlag = 0;
    uint8_t nothingToBuild = 0;
    uint8_t noWoodSite = 0;
    uint8_t noStoneSite = 0;
    uint8_t noEggOrBoneSite = 0;
    uint8_t attackUnderway = 0;
    uint8_t reserved2486[2] = {};
    uint8_t defenceFlag = 0;
    uint8_t raidFlag = 0;
    uint8_t padding2490[2] = {};
    int32_t reserved2492[18] = {};  // 17 reserved words and the one at 2560
    uint8_t buildCentreCount = 0;
    uint8_t centresValid = 0;
    uint8_t padding2566[2] = {};
    uint32_t phaseCounter = 0;

private:
    // The unit-order rules for a creature or engine, and a signpost's expiry.
    void CommandCreature(BaseObject* o, int32_t* breedCount);
    void ExpireSignpost(BaseObject* signpost);
    static bool UnderConstructionOrHome(BaseObject* o);
    // The structure near which sentries are posted, or null.
    BaseObject* FindSentryBase();
    // The bone or egg search of a gatherer: a move order to the nearest one.
    void GatherFromList(BaseObject* unit, bool eggs);

    // A reset record: saved fields at their start values, `structureCount`
    // kept from `from`.
    AiPlayer(const AiPlayer& from, int);
    // Every saved field in block order, through one visitor, so that the
    // writer and the reader can never disagree on the layout.
    template <class F> void VisitFields(F&& f);
    bool Valid() const;
    // The saved threat census within what the census's arithmetic takes;
    // names the first field that is not in `bad` and its value in `value`.
    bool CheckThreatCensus(const char*& bad, int32_t& value) const;
    // The base priorities and research biases within what the census's
    // arithmetic takes; logs the first that is not.
    bool BasePrioritiesInRange() const;

    // Kept for one pass of unit orders only; not saved.
    bool passRunning_ = false;
    bool sentryBaseKnown_ = false;
    BaseObject* sentryBase_ = nullptr;
};
