// A tribe: the economic and statistical record of one player slot 0..8:
// religion and race, stocks, mana, research, rituals known and available, the
// default job and item of new members, alliances and the statistics of the
// objects the player owns this tick and last tick. Saved as a "TRIB" chunk.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "objects/item_kind.h"
#include "objects/job_id.h"
#include "objects/object_type_id.h"
#include "objects/ritual_id.h"
#include "world/race_id.h"
#include "world/religion_id.h"
#include "world/technology_id.h"

class BaseObject;
class ByteReader;
class ByteWriter;

constexpr int kTribeSlots = 9;
constexpr int kTribeTypeCount = kObjectTypeCount;
constexpr int kTribeJobCount = kJobCount;
constexpr int kTribeItemCount = kDefinedItemKindCount;  // item kinds 0..29
constexpr int kTribeTechCount = kTechnologyCount;
constexpr int kTribeRitualCount = kRitualCount;
constexpr int kTribeCategoryCount = 8;   // research categories 0..7
constexpr int kTribeNameBytes = 31;      // the name field, zero included
constexpr int kTribeRecordBytes = 2112;  // body of the "TRIB" chunk
constexpr int32_t kStockCapacity = 999999;
// The furthest a tribe's food produced or needed lies from nothing at load.
constexpr int32_t kMaxFoodTally = 1 << 24;
constexpr uint32_t kMinManaCap = 2000;

class Tribe {
public:
    Tribe(int32_t id, int32_t religion);
    ~Tribe() { Reset(); }

    void Reset();

    // The "TRIB" chunk. Read refuses a short record, a wrong tag or a field
    // out of its range (logging which), and then leaves the tribe unchanged.
    bool Write(ByteWriter& out) const;
    bool Read(ByteReader& in);

    // Religion: 0 Earth, 1 Death, 2 Sky; also makes the tribe active.
    void SetReligion(int32_t religion);
    int32_t GetReligion() const { return religion; }

    // Stocks.
    int32_t GetFood() const;
    void AddFood(int32_t n) { food += n; }
    int32_t GetFoodNeeded() const { return foodNeeded; }
    void AddFoodNeeded(int32_t n) { foodNeeded += n; }
    bool CanFeed(int32_t type) const;
    int32_t GetStone() const { return stone; }
    int32_t GetWood() const { return wood; }
    int32_t GetStoneCapacity() const { return kStockCapacity; }
    int32_t GetWoodCapacity() const { return kStockCapacity; }
    bool AddStone(int32_t n);
    bool AddWood(int32_t n);
    int32_t GetSpareStock() const { return spareStock; }
    bool AddSpareStock(int32_t n);
    int32_t GetWoodStillNeeded() const;
    int32_t GetStoneStillNeeded() const;

    // Mana.
    void AddMana(uint32_t n);
    uint32_t TakeMana(uint32_t n);
    void RaiseManaLimit(int32_t n);
    uint32_t GetMana() const { return mana; }
    uint32_t GetManaLimit() const { return manaLimit < kMinManaCap ? kMinManaCap : manaLimit; }

    // Research.
    int32_t AddResearch(int32_t tech, int32_t amount);
    void SetResearchCategory(int32_t category);
    bool SetResearch(int32_t tech);
    int32_t GetCurrentResearch() const { return currentResearch; }
    // The marked research category, -1 when none is marked.
    int32_t GetResearchCategory() const;

    // Rituals.
    int32_t GetRitualCost(int32_t ritual) const;
    bool CanCastRitual(int32_t ritual, bool ignoreCost) const;
    bool AnyRitualCastable() const;
    void SetRitualsKnown(int32_t count) { knownRituals = count; }

    // Jobs, items and buildings.
    bool IsJobAvailable(int32_t job) const;
    bool IsItemAvailable(int32_t item) const;
    BaseObject* FindReadyBuilding(int32_t category) const;
    void AttachBuildersToSite(BaseObject* site) const;

    // Small accessors.
    bool IsActive() const { return active != 0; }
    void SetActive(bool value) { active = value ? 1 : 0; }
    void SetRace(int32_t value);
    int32_t GetRace() const { return race; }
    void SetLastAttackedId(int32_t value) { lastAttackedId = value; }
    int32_t GetLastAttackedId() const { return lastAttackedId; }

    // Statistics.
    void Update();
    void CountObject(BaseObject* object);
    void RecountStatistics(bool keepCurrent);
    void Eliminate();
    void AddTypeCount(int32_t type);
    void SubTypeCount(int32_t type);
    int32_t CountObjects() const;
    int32_t CountMembers() const;
    int32_t CountFighters() const;
    // The members carrying a weapon or a shield among those this machine's
    // player commands: what the interface shows.
    int32_t CountArmedShown() const;
    int32_t CountShieldBearers() const;
    int32_t CountFetishBearers() const;
    int32_t CountMales() const;
    int32_t CountFemales() const;
    int32_t CountDinosaurs() const;
    int32_t CountBuildings() const;
    int32_t CountSpecial() const;
    int32_t CountSaurians() const;
    int32_t CountCarvers() const;
    int32_t CountCampfires() const;
    int32_t CountTotemPoles() const;
    int32_t CountTemples() const;
    int32_t CountNests() const;
    int32_t CountHuts() const;
    int32_t CountArmories() const;
    int32_t CountCisterns() const;

    // The saved record, in file order.
    int32_t id = 0;
    int32_t religion = ToUnderlying(ReligionId::Sky);
    uint8_t active = 0;
    uint8_t ritualAvailable[kTribeRitualCount] = {};
    int32_t lastTypeCounts[kTribeTypeCount] = {};
    int32_t typeCounts[kTribeTypeCount] = {};
    int32_t lastJobCounts[kTribeJobCount] = {};
    int32_t jobCounts[kTribeJobCount] = {};
    int32_t lastItemCounts[kTribeItemCount] = {};
    int32_t itemCounts[kTribeItemCount] = {};
    int32_t targetCount = 0;
    int32_t suspendedCount = 0;
    int32_t researchProgress[kTribeTechCount] = {};
    int32_t currentResearch = ToUnderlying(TechnologyId::None);
    int32_t knownRituals = 6;
    uint32_t mana = 0;
    uint32_t manaLimit = 0;
    int32_t food = 0;
    int32_t foodNeeded = 0;
    int32_t stone = 0;
    int32_t wood = 0;
    int32_t spareStock = 0;
    int32_t noStock = 1;
    uint8_t reserved2024 = 0;
    int32_t reserved2028 = 0;
    int32_t lastAttackedId = 0;
    uint8_t reserved2036 = 0;
    uint8_t researchCategory[kTribeCategoryCount] = {};
    int32_t race = ToUnderlying(RaceId::Cromagnon);
    std::string name = "Player";          // at most 30 characters
    uint8_t allied[kTribeSlots] = {};
    int32_t researchThisTick = 0;
    int32_t strengthThisTick = 0;
    uint32_t manaThisTick = 0;
    int32_t reserved2104 = 0;
    uint8_t groupMode = 0;
    uint8_t defaultJob = ToUnderlying(JobId::Research);
    uint8_t defaultItem = 0;

    // The carried items of the objects this machine's player commands, kept
    // for the interface only: which objects these are depends on this
    // machine (its player, what its display took off the screen), so they
    // are neither saved nor read by any rule of the game.
    int32_t lastShownItemCounts[kTribeItemCount] = {};
    int32_t shownItemCounts[kTribeItemCount] = {};

private:
    // Adds `n` to `stock` (stone or wood), held to the store's capacity;
    // false, and nothing changed, when the stock would go below nothing.
    bool AddToStock(int32_t& stock, int32_t n);
    void RollOver(bool clearThisTick);
    bool IsLocal() const;
    int32_t SumTypes(std::initializer_list<int32_t> types) const;
};
