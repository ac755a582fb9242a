/*
 * Keeps one player slot's economy and statistics, and decides from them what the tribe may feed,
 * cast, make or assign. Objects are tallied into the current counts during a tick; RollOver moves
 * these into the "last" arrays, and most Count methods read those, so their answers hold steady
 * while new tallies build up. Update rolls the counts first and only then refreshes ritual flags
 * and default job and item, because the availability checks rest on the rolled counts. Write and
 * ReadRecord share one fixed field order and must change together.
 */
#include "world/race_id.h"
#include "world/religion_id.h"
#include "world/tribe.h"

#include <cmath>
#include <algorithm>
#include <cstring>

#include "core/byte_io.h"
#include "core/log.h"
#include "core/game_random.h"
#include "objects/item_kind.h"
#include "objects/job_id.h"
#include "objects/object_type_table.h"
#include "objects/ritual_id.h"
#include "world/gamestate.h"
#include "world/sound_id.h"
#include "world/technology_table.h"
#include "world/shell_link.h"
#include "world/sound_link.h"

namespace {

// Gives null both for a ritual number out of range and while no type table exists, so callers test
// one pointer for both cases.
const RitualRecord* RitualOf(int32_t r)
{
    if (r < 0 || r >= kTribeRitualCount) return nullptr;
    const ObjectTypeTable* types = GetObjectTypeTable();
    return types ? &types->Ritual(r) : nullptr;
}

}  // namespace

// Reset has to come first, since it puts id and religion back to their defaults; SetReligion then
// also marks the tribe active.
Tribe::Tribe(int32_t tribeId, int32_t tribeReligion)
{
    Reset();
    id = tribeId;
    SetReligion(tribeReligion);
}

void Tribe::Reset()
{
    researchThisTick = strengthThisTick = 0;
    manaThisTick = 0;
    reserved2104 = 0;
    groupMode = 0;
    defaultItem = 0;
    id = 0;
    religion = ToUnderlying(ReligionId::Sky);
    active = 0;
    race = ToUnderlying(RaceId::Cromagnon);
    name = "Player";
    std::memset(allied, 0, sizeof allied);
    std::memset(ritualAvailable, 0, sizeof ritualAvailable);
    std::memset(lastTypeCounts, 0, sizeof lastTypeCounts);
    std::memset(typeCounts, 0, sizeof typeCounts);
    std::memset(lastJobCounts, 0, sizeof lastJobCounts);
    std::memset(jobCounts, 0, sizeof jobCounts);
    std::memset(lastItemCounts, 0, sizeof lastItemCounts);
    std::memset(itemCounts, 0, sizeof itemCounts);
    std::memset(lastShownItemCounts, 0, sizeof lastShownItemCounts);
    std::memset(shownItemCounts, 0, sizeof shownItemCounts);
    targetCount = suspendedCount = 0;
    std::memset(researchProgress, 0, sizeof researchProgress);
    std::memset(researchCategory, 0, sizeof researchCategory);
    currentResearch = ToUnderlying(TechnologyId::None);
    // Marks category 0 and replaces the currentResearch set just above: with the first
    // researchable technology, or with 0 while there is no technology table.
    SetResearchCategory(0);
    knownRituals = 6;
    mana = manaLimit = 0;
    food = foodNeeded = 0;
    stone = wood = spareStock = 0;
    // Adds nothing, but passes through AddToStock so that noStock is worked out again from the two
    // stocks just cleared. It must follow their clearing.
    AddStone(0);
    reserved2024 = 0;
    reserved2028 = 0;
    reserved2036 = 0;
    lastAttackedId = 0;
    defaultJob = ToUnderlying(JobId::Research);
}

void Tribe::SetReligion(int32_t value)
{
    religion = value;
    active = 1;
}

void Tribe::SetRace(int32_t value)
{
    // A value outside the range is ignored and the tribe keeps its former race.
    if (value >= RaceId::Neanderthal && value <= RaceId::Saurian) race = value;
}

bool Tribe::IsLocal() const
{
    const Gamestate* gs = GetGamestate();
    return gs && gs->localPlayer == id;
}

// ---- the "TRIB" chunk ----

bool Tribe::Write(ByteWriter& out) const
{
    // The tag is not part of the 2112-byte body. ReadRecord takes the fields back in exactly this
    // order and width, so a field added, moved or resized here needs the same change there. The
    // shown item counts are left out.
    out.Bytes("TRIB", 4);
    out.I32(id);
    out.I32(religion);
    out.U8(active);
    out.Bytes(ritualAvailable, sizeof ritualAvailable);
    for (int32_t v : lastTypeCounts) out.I32(v);
    for (int32_t v : typeCounts) out.I32(v);
    {
        // Jobs are counted only for the objects this machine's player
        // commands: the interface's figures, this machine's own.
        const auto own = out.PerMachinePart();
        for (int32_t v : lastJobCounts) out.I32(v);
        for (int32_t v : jobCounts) out.I32(v);
    }
    for (int32_t v : lastItemCounts) out.I32(v);
    for (int32_t v : itemCounts) out.I32(v);
    out.I32(targetCount);
    out.I32(suspendedCount);
    for (int32_t v : researchProgress) out.I32(v);
    out.I32(currentResearch);
    out.I32(knownRituals);
    out.U32(mana);
    out.U32(manaLimit);
    out.I32(food);
    out.I32(foodNeeded);
    out.I32(stone);
    out.I32(wood);
    out.I32(spareStock);
    out.I32(noStock);
    out.U8(reserved2024);
    // Zero bytes keep the next 32-bit field on a multiple of four: the byte at offset 2024 plus
    // three zeros puts reserved2028 at 2028. Likewise reserved2036 and the eight category bytes
    // end at 2045, and three zeros bring race to 2048.
    out.Zeros(3);
    out.I32(reserved2028);
    out.I32(lastAttackedId);
    out.U8(reserved2036);
    out.Bytes(researchCategory, sizeof researchCategory);
    out.Zeros(3);
    out.I32(race);
    out.FixedString(name, kTribeNameBytes);
    out.Bytes(allied, sizeof allied);
    out.I32(researchThisTick);
    out.I32(strengthThisTick);
    out.U32(manaThisTick);
    out.I32(reserved2104);
    out.U8(groupMode);
    out.U8(defaultJob);
    out.U8(defaultItem);
    // Brings the body to its full size: defaultItem stands at offset 2110, and this byte at 2111
    // completes 2112.
    out.Zeros(1);
    return true;
}

namespace {

void ReadRecord(ByteReader& in, Tribe& t)
{
    // Values are stored unchecked and reads are not tested one by one; Read asks in.Ok() once at
    // the end and then runs CheckRecord.
    t.id = in.I32();
    t.religion = in.I32();
    t.active = in.U8();
    in.Bytes(t.ritualAvailable, sizeof t.ritualAvailable);
    for (int32_t& v : t.lastTypeCounts) v = in.I32();
    for (int32_t& v : t.typeCounts) v = in.I32();
    for (int32_t& v : t.lastJobCounts) v = in.I32();
    for (int32_t& v : t.jobCounts) v = in.I32();
    for (int32_t& v : t.lastItemCounts) v = in.I32();
    for (int32_t& v : t.itemCounts) v = in.I32();
    t.targetCount = in.I32();
    t.suspendedCount = in.I32();
    for (int32_t& v : t.researchProgress) v = in.I32();
    t.currentResearch = in.I32();
    t.knownRituals = in.I32();
    t.mana = in.U32();
    t.manaLimit = in.U32();
    t.food = in.I32();
    t.foodNeeded = in.I32();
    t.stone = in.I32();
    t.wood = in.I32();
    t.spareStock = in.I32();
    t.noStock = in.I32();
    t.reserved2024 = in.U8();
    in.Skip(3);
    t.reserved2028 = in.I32();
    t.lastAttackedId = in.I32();
    t.reserved2036 = in.U8();
    in.Bytes(t.researchCategory, sizeof t.researchCategory);
    in.Skip(3);
    t.race = in.I32();
    // The name always ends inside its field: at most 30 characters.
    t.name = in.FixedString(kTribeNameBytes);
    if (t.name.size() > kTribeNameBytes - 1) t.name.resize(kTribeNameBytes - 1);
    in.Bytes(t.allied, sizeof t.allied);
    t.researchThisTick = in.I32();
    t.strengthThisTick = in.I32();
    t.manaThisTick = in.U32();
    t.reserved2104 = in.I32();
    t.groupMode = in.U8();
    t.defaultJob = in.U8();
    t.defaultItem = in.U8();
    in.Skip(1);
}

bool Refuse(const char* field, int32_t value)
{
    // Logs the field and returns false, so that a check can refuse and leave in a single
    // statement.
    DebugPrintf("Saved game refused: tribe %s %d out of range.\n", field, value);
    return false;
}

// Fields that index tables or enumerate choices must lie in their ranges.
bool CheckRecord(const Tribe& t)
{
    if (t.id < 0 || t.id >= kTribeSlots) return Refuse("id", t.id);
    if (t.religion > ReligionId::Sky) return Refuse("religion", t.religion);
    if (t.race < RaceId::None || t.race > RaceId::Saurian) return Refuse("race", t.race);
    if (t.currentResearch < 0 || t.currentResearch >= kTribeTechCount)
        return Refuse("current research", t.currentResearch);
    // The default job and item are unsigned bytes, so only their upper ends need a test.
    if (t.defaultJob >= kTribeJobCount) return Refuse("default job", t.defaultJob);
    if (t.defaultItem > kTribeItemCount) return Refuse("default item", t.defaultItem);
    // Stocks never go below nothing nor past the store's capacity in play.
    if (t.stone < 0 || t.stone > kStockCapacity) return Refuse("stone", t.stone);
    if (t.wood < 0 || t.wood > kStockCapacity) return Refuse("wood", t.wood);
    // The food tallies are running sums of at most 255 per building or
    // person: far past any world's, a saved one would overflow the next sum
    // and the computer player's reckoning with it.
    if (t.food < -kMaxFoodTally || t.food > kMaxFoodTally) return Refuse("food", t.food);
    if (t.foodNeeded < -kMaxFoodTally || t.foodNeeded > kMaxFoodTally) return Refuse("food needed", t.foodNeeded);
    return true;
}

}  // namespace

bool Tribe::Read(ByteReader& in)
{
    char tag[4] = {};
    in.Bytes(tag, 4);
    if (!in.Ok() || std::memcmp(tag, "TRIB", 4) != 0) {
        DebugPrint("Saved game refused: no \"TRIB\" chunk.\n");
        return false;
    }
    // The record is read into a scratch tribe and copied over this one only after each check has
    // passed, which is what leaves the tribe unchanged on failure. The shown item counts, absent
    // from the chunk, arrive as the zeros of the scratch tribe's Reset and stay so until objects
    // are counted again.
    Tribe read(0, 0);
    ReadRecord(in, read);
    // Tested before the ranges, so that a short chunk is reported as such and not as some field
    // out of range.
    if (!in.Ok()) {
        DebugPrint("Saved game refused: \"TRIB\" chunk cut short.\n");
        return false;
    }
    if (!CheckRecord(read)) return false;
    *this = read;
    return true;
}

// ---- stocks ----

int32_t Tribe::GetFood() const
{
    // Up to 10 the tally counts in full, and a negative tally returns here before reaching the
    // square root. Above 10 the result is the square root of ten times the tally, cut to a whole
    // number: 40 gives 20, so extra food brings less and less.
    if (food <= 10) return food;
    return int32_t(std::sqrt(10.0) * std::sqrt(double(food)));
}

bool Tribe::CanFeed(int32_t type) const
{
    int32_t need = 0;
    const ObjectTypeTable* types = GetObjectTypeTable();
    if (types && ObjectTypeTable::IsValidType(type)) need = types->Type(type).FoodNeeded;
    // Compares the damped figure from GetFood, not the raw tally. With food 40, worth 20, and 15
    // already needed, a type needing 5 leaves exactly 0 and can be fed. For an invalid type, need
    // stays 0 and the answer only tells whether the present need is met.
    return GetFood() - foodNeeded - need >= 0;
}

bool Tribe::AddToStock(int32_t& stock, int32_t n)
{
    // Worked out in 64 bits: a full store and a large gain pass 32.
    const int64_t after = int64_t(stock) + n;
    // A negative n withdraws, and a withdrawal larger than the stock is refused whole, never taken
    // in part.
    if (after < 0) return false;
    // What exceeds the capacity is lost, yet the call succeeds: 999990 plus 20 stores 999999 and
    // returns true.
    stock = int32_t(std::min<int64_t>(after, kStockCapacity));
    // The stock argument refers to stone or wood itself, so this sum already sees the new amount;
    // it must stay after the assignment.
    noStock = (stone + wood == 0) ? 1 : 0;
    return true;
}

bool Tribe::AddStone(int32_t n) { return AddToStock(stone, n); }

bool Tribe::AddWood(int32_t n) { return AddToStock(wood, n); }

bool Tribe::AddSpareStock(int32_t n)
{
    // Unlike stone and wood, this stock is not held to kStockCapacity and does not affect noStock.
    if (int64_t(spareStock) + n < 0) return false;
    spareStock += n;
    return true;
}

// ---- mana ----

void Tribe::AddMana(uint32_t n)
{
    uint32_t cap = GetManaLimit();
    // At or above the cap nothing is added, and neither tally moves.
    if (mana >= cap) return;
    uint32_t before = mana;
    mana += n;
    // Counts the full amount offered, while manaGathered below counts only what was kept. With
    // mana 1990, a cap of 2000 and n 50, this rises by 50 and manaGathered by 10.
    manaThisTick += n;
    // The second test catches a sum that wrapped past 32 bits and came out smaller than before.
    if (mana > cap || mana < before) mana = cap;
    // Kept for every player alike, so that every machine holds the same
    // world; the interface shows its own player's.
    if (Gamestate* gs = GetGamestate())
        if (PlayerRecord* rec = gs->GetPlayerRecord(id)) rec->manaGathered += int32_t(mana - before);
}

uint32_t Tribe::TakeMana(uint32_t n)
{
    // Takes what there is when n is more than the store, so a caller needing the full amount must
    // compare the returned value.
    uint32_t taken = n < mana ? n : mana;
    mana -= taken;
    return taken;
}

void Tribe::RaiseManaLimit(int32_t n)
{
    // A negative n lowers the limit through unsigned wraparound: 3000 with -500 gives 2500. Mana
    // above the new limit is then lost.
    manaLimit += uint32_t(n);
    if (mana > manaLimit) mana = manaLimit;
}

// ---- research ----

int32_t Tribe::AddResearch(int32_t tech, int32_t amount)
{
    if (tech < 0 || tech >= kTribeTechCount) return 0;
    // Held to 32 bits: a saved game's progress and tally may stand anywhere
    // in them.
    auto held = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    researchProgress[tech] = held(int64_t(researchProgress[tech]) + amount);
    researchThisTick = held(int64_t(researchThisTick) + amount);
    int32_t cost = 0;
    if (const Gamestate* gs = GetGamestate(); gs && gs->technology) cost = gs->technology->GetCost(tech, id);
    // Returns the work still to do: a cost of 100 with progress going from 90 to 105 gives -5, so
    // zero or less means the cost is met. Nothing is completed here; the caller acts on the
    // result. A technology number out of range also returns 0.
    return held(int64_t(cost) - researchProgress[tech]);
}

void Tribe::SetResearchCategory(int32_t category)
{
    if (category < 0 || category >= kTribeCategoryCount) return;
    // Clearing all marks first keeps at most one category marked.
    std::memset(researchCategory, 0, sizeof researchCategory);
    researchCategory[category] = 1;
    const Gamestate* gs = GetGamestate();
    currentResearch = (gs && gs->technology) ? gs->technology->FirstResearchable(category, id) : 0;
}

int32_t Tribe::GetResearchCategory() const
{
    // The lowest marked category wins. A loaded record may hold several marks, since CheckRecord
    // does not look at them.
    for (int c = 0; c < kTribeCategoryCount; ++c)
        if (researchCategory[c]) return c;
    return -1;
}

bool Tribe::SetResearch(int32_t tech)
{
    const Gamestate* gs = GetGamestate();
    // On refusal the current research stays as it was. On success the category mark is not
    // touched, so it need not match the chosen technology.
    if (!gs || !gs->technology || !gs->technology->IsAllowed(id, tech)) return false;
    currentResearch = tech;
    return true;
}

// ---- rituals ----

int32_t Tribe::GetRitualCost(int32_t ritual) const
{
    const RitualRecord* r = RitualOf(ritual);
    return r ? r->Cost : 0;
}

bool Tribe::CanCastRitual(int32_t ritual, bool ignoreCost) const
{
    // The range test on religion also guards the FirstReligionRitual call below.
    if (religion < ReligionId::Earth || knownRituals <= 0) return false;
    if (ritual < 0 || ritual >= kTribeRitualCount) return false;
    // Rituals below Stoneskin belong to no religion's run, so they skip these checks and depend on
    // mana alone.
    if (ritual >= RitualId::Stoneskin) {
        // Rituals 9..26 come in three runs of six, one per religion.
        int32_t first = FirstReligionRitual(religion);
        if (ritual < first || ritual >= first + kReligionRitualCount) return false;
        // Rituals are known in order from the start of the run: if it starts at 15 and
        // knownRituals is 2, then 15 and 16 pass and 17 is refused.
        if (ritual - first >= knownRituals) return false;
    }
    // Waives only the mana; religion and known rituals have been checked by now.
    if (ignoreCost) return true;
    // Mana is unsigned: an unset cost (-1) is out of reach, never free.
    return mana >= uint32_t(GetRitualCost(ritual));
}

bool Tribe::AnyRitualCastable() const
{
    for (int r = 0; r < kTribeRitualCount; ++r)
        if (CanCastRitual(r, false)) return true;
    return false;
}

// ---- jobs and items ----

bool Tribe::IsJobAvailable(int32_t job) const
{
    // The building counts are those of the last roll-over, so a new building opens its job only
    // once it has been counted and rolled. Nests open job 7 for Saurians only.
    switch (job) {
    case 1: case 11: case 12: case 14: case 15: case 17: return true;
    case 2: return CountCampfires() > 0;
    case 7: return CountHuts() > 0 || (race == RaceId::Saurian && CountNests() > 0);
    case 9: return CountTotemPoles() > 0;
    case 13: return CountTemples() > 0;
    default: return false;
    }
}

bool Tribe::IsItemAvailable(int32_t item) const
{
    switch (item) {
    case 1: return CountCarvers() > 0;
    case 3: return CountCampfires() > 0;
    case 4: case 5: case 7: case 8: case 10: return CountArmories() > 0;
    // Each of these four items needs its own building type, so the sum from CountCisterns would
    // not do. Mind the crossing: 14 goes with type 56 and 15 with 55.
    case 13: return lastTypeCounts[54] > 0;
    case 14: return lastTypeCounts[56] > 0;
    case 15: return lastTypeCounts[55] > 0;
    case 16: return lastTypeCounts[57] > 0;
    default: return false;
    }
}

// ---- statistics ----

void Tribe::RollOver(bool clearThisTick)
{
    // Update clears the tick's sums; RecountStatistics passes false, because counting again in the
    // same tick must not lose them.
    if (clearThisTick) {
        researchThisTick = strengthThisTick = 0;
        manaThisTick = 0;
        reserved2104 = 0;
    }
    // The copies must come before the clearing, or the finished counts would be lost.
    std::memcpy(lastTypeCounts, typeCounts, sizeof typeCounts);
    std::memcpy(lastJobCounts, jobCounts, sizeof jobCounts);
    std::memcpy(lastItemCounts, itemCounts, sizeof itemCounts);
    std::memset(typeCounts, 0, sizeof typeCounts);
    std::memset(jobCounts, 0, sizeof jobCounts);
    std::memset(itemCounts, 0, sizeof itemCounts);
    std::memcpy(lastShownItemCounts, shownItemCounts, sizeof shownItemCounts);
    std::memset(shownItemCounts, 0, sizeof shownItemCounts);
    // These two have no "last" copy, so they start again from zero and grow as objects are
    // counted.
    targetCount = suspendedCount = 0;
}

void Tribe::Update()
{
    SyncTracePoint("TribeUpdateStart %u");
    // In terrain edit mode the counts and the tick's sums stand as they are.
    if (!GetShellLink().TerrainEditMode()) RollOver(true);

    if (active) {
        bool fresh = false;
        for (int r = 0; r < kTribeRitualCount; ++r) {
            const RitualRecord* rec = RitualOf(r);
            // Knows nothing of knownRituals, so this flag can be set for a ritual that
            // CanCastRitual refuses. The unsigned cast turns a cost of -1 into 4294967295, beyond
            // practical reach.
            bool available = rec && (rec->Religion == religion || rec->Religion == ReligionId::All) && rec->Cost != 0 &&
                             mana >= uint32_t(rec->Cost);
            // The stored flag remembers the previous tick, so only a change to available counts as
            // fresh. With a cost of 500, mana going from 480 to 520 sets it once, and later ticks
            // stay quiet.
            if (available && !ritualAvailable[r]) {
                ritualAvailable[r] = 1;
                fresh = true;
            } else if (!available && ritualAvailable[r]) {
                ritualAvailable[r] = 0;
            }
        }
        // One sound serves however many rituals became available, and only for the player of this
        // machine; the flags themselves are kept for every active tribe.
        if (fresh && IsLocal()) GetSoundLink().PlaySound(ToUnderlying(SoundId::SpellActive));
    }

    const Gamestate* gs = GetGamestate();
    // Tick 0 is left out because a freshly reset tribe has zero counts, which make jobs that
    // depend on a building look unavailable. The change is one way: the former default does not
    // return when the building does.
    if (gs && gs->tick != 0 && (defaultJob == JobId::Research || defaultJob == JobId::Pray) && !IsJobAvailable(defaultJob))
        defaultJob = ToUnderlying(JobId::Hunt);
    switch (defaultItem) {
    case ToUnderlying(ItemKind::Torch): case ToUnderlying(ItemKind::Boomerang): case ToUnderlying(ItemKind::Bow):
    case ToUnderlying(ItemKind::ThrownAxe): case ToUnderlying(ItemKind::Club): case ToUnderlying(ItemKind::Javelin):
    case ToUnderlying(ItemKind::WaterBucket): case ToUnderlying(ItemKind::MedicineBucket):
    case ToUnderlying(ItemKind::PoisonBucket): case ToUnderlying(ItemKind::TarBucket):
        // Falls back to the pickaxe once the building that supplies the item is gone; default
        // items not listed above are never changed here.
        if (!IsItemAvailable(defaultItem)) defaultItem = ToUnderlying(ItemKind::Pickaxe);
        break;
    default:
        break;
    }
    SyncTracePoint("TribeUpdateEnd %u");
}

void Tribe::AddTypeCount(int32_t type)
{
    // Changes the current counts only, so the Count methods notice after the next roll-over.
    if (type >= 0 && type < kTribeTypeCount) typeCounts[type] += 1;
}

void Tribe::SubTypeCount(int32_t type)
{
    // There is no floor: a type not yet counted this tick goes below zero.
    if (type >= 0 && type < kTribeTypeCount) typeCounts[type] -= 1;
}

int32_t Tribe::SumTypes(std::initializer_list<int32_t> types) const
{
    int32_t n = 0;
    // Indexes without a range check, so lists may hold only types below kTribeTypeCount; a type
    // listed twice would count twice.
    for (int32_t t : types) n += lastTypeCounts[t];
    return n;
}

namespace {

int32_t SumItems(const int32_t (&counts)[kTribeItemCount], std::initializer_list<int32_t> items)
{
    int32_t n = 0;
    for (int32_t i : items) n += counts[i];
    return n;
}

// The members carrying a shield, and those carrying a weapon or a shield.
int32_t Shielded(const int32_t (&counts)[kTribeItemCount]) { return SumItems(counts, {6, 9, 11}); }
// The two item lists share no kind and CountObject adds one item per object, so nobody is counted
// twice.
int32_t Armed(const int32_t (&counts)[kTribeItemCount]) { return SumItems(counts, {4, 5, 7, 8, 10}) + Shielded(counts); }

}  // namespace

int32_t Tribe::CountObjects() const
{
    // CountObject keeps objects with owner 0 out of typeCounts, so the suspended ones, held by
    // player 0, are added separately here.
    int32_t n = suspendedCount;
    for (int32_t v : lastTypeCounts) n += v;
    return n;
}

int32_t Tribe::CountMembers() const { return SumTypes({0, 1, 2, 3, 4, 5, 10, 11}); }
int32_t Tribe::CountFighters() const
{
    // Adds tallies by type and by item, which can overlap: an object of type 0 carrying item 6
    // contributes 2.
    return SumTypes({0, 1, 3, 4, 10, 15, 16, 17, 18, 31, 32, 82}) + CountShieldBearers() + CountFetishBearers();
}
int32_t Tribe::CountArmedShown() const { return Armed(lastShownItemCounts); }
int32_t Tribe::CountShieldBearers() const { return Shielded(lastItemCounts); }
int32_t Tribe::CountFetishBearers() const { return SumItems(lastItemCounts, {12}); }
int32_t Tribe::CountMales() const { return SumTypes({0, 3}); }
// Type 10 is also what CountSaurians returns, so adding the two figures would count it twice.
int32_t Tribe::CountFemales() const { return SumTypes({1, 4, 10}); }
int32_t Tribe::CountDinosaurs() const { return SumTypes({15, 16, 17}); }
int32_t Tribe::CountBuildings() const
{
    // Buildings still under construction do not enter through CountObject, which returns before
    // the type count. Totem poles and temples are summed in CountSpecial instead.
    return SumTypes({33, 40, 41, 42, 43, 44, 45, 46, 47, 48, 50, 51, 52, 53, 54, 55, 56, 57});
}
int32_t Tribe::CountSpecial() const
{
    return SumTypes({18, 20, 31, 32, 61, 62, 63, 65, 66, 67, 69, 70, 71, 80, 81});
}
int32_t Tribe::CountSaurians() const { return SumTypes({10}); }
int32_t Tribe::CountCarvers() const { return SumTypes({43, 44, 45}); }
int32_t Tribe::CountCampfires() const { return SumTypes({50}); }
int32_t Tribe::CountTotemPoles() const { return SumTypes({61, 62, 63}); }
int32_t Tribe::CountTemples() const { return SumTypes({69, 70, 71}); }
int32_t Tribe::CountNests() const { return SumTypes({42}); }
int32_t Tribe::CountHuts() const { return SumTypes({40, 41}); }
int32_t Tribe::CountArmories() const { return SumTypes({46, 47, 48}); }
int32_t Tribe::CountCisterns() const { return SumTypes({54, 55, 56, 57}); }
