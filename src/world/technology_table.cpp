/*
 * Holds the rules of research: what each technology costs, who owns or may research it, and what
 * comes next. SetDefaults fills the fixed facts and the per-player state from one constant table,
 * and a load or a scenario then changes the state. On/off technologies use the owned flag and keep
 * level -1, while levelled ones count from 0 and leave the flag clear. The choice of research
 * builds on IsAllowed, then IsResearchable, FirstResearchable and NextCategory. The text methods
 * read the local player's level and take names from the shell.
 */
#include "objects/object_type_id.h"
#include "world/race_id.h"
#include "world/technology_table.h"

#include <cstdio>
#include <cstring>

#include "core/byte_io.h"
#include "core/log.h"
#include "world/gamestate.h"
#include "world/tribe.h"
#include "world/shell_link.h"

namespace {

// One row of fixed facts, copied into the info table by SetDefaults. IsLevelledTechnology also
// reads the rows directly.
struct TechDefault {
    TechnologyId tech;
    const char* key;
    // Id of the localised name, looked up through the shell when a text is formatted.
    int32_t nameText;
    int32_t baseCost;
    // None at the start of a chain.
    TechnologyId previous;
    // The last technology of a chain names itself here, and SetupScenario takes that as the end of
    // its walk.
    TechnologyId next;
    uint8_t category;
    // True for a technology that is researched again and again for levels; false for one that is
    // simply owned or not.
    bool levelled;
};

// Each category is one chain that ends in its only levelled technology. None and Uncategorised
// have no row, so they keep the plain values SetDefaults gives every entry and count as not
// levelled.
constexpr TechDefault kDefaults[] = {
    {TechnologyId::Beehive, "Beehive", 82, 2000, TechnologyId::None, TechnologyId::WheatField, 0, false},
    {TechnologyId::WheatField, "Wheat Field", 76, 4000, TechnologyId::Beehive, TechnologyId::WheatFieldFood, 0, false},
    {TechnologyId::WheatFieldFood, "Wheat Field Food", 77, 8000, TechnologyId::WheatField, TechnologyId::WheatFieldFood, 0, true},
    {TechnologyId::Raft, "Raft", 78, 2000, TechnologyId::None, TechnologyId::WoodCarving, 1, false},
    {TechnologyId::WoodCarving, "Wood Carving", 87, 4000, TechnologyId::Raft, TechnologyId::WoodCarving, 1, true},
    {TechnologyId::Roads, "Roads", 102, 2000, TechnologyId::None, TechnologyId::StoneCarving, 2, false},
    {TechnologyId::StoneCarving, "Stone Carving", 88, 2000, TechnologyId::Roads, TechnologyId::StoneCarving, 2, true},
    {TechnologyId::Wall, "Wall", 95, 2000, TechnologyId::None, TechnologyId::Armory, 3, false},
    {TechnologyId::Armory, "Armory", 98, 4000, TechnologyId::Wall, TechnologyId::WeaponDamage, 3, false},
    {TechnologyId::WeaponDamage, "Weapon Damage", 99, 8000, TechnologyId::Armory, TechnologyId::WeaponDamage, 3, true},
    {TechnologyId::WaterCistern, "Water Cistern", 89, 2000, TechnologyId::None, TechnologyId::PoisonCistern, 4, false},
    {TechnologyId::PoisonCistern, "Poison Cistern", 91, 4000, TechnologyId::WaterCistern, TechnologyId::MedicineCistern, 4, false},
    {TechnologyId::MedicineCistern, "Medicine Cistern", 90, 8000, TechnologyId::PoisonCistern, TechnologyId::TarCistern, 4, false},
    {TechnologyId::TarCistern, "Tar Cistern", 97, 16000, TechnologyId::MedicineCistern, TechnologyId::RefillRate, 4, false},
    {TechnologyId::RefillRate, "Refill Rate", 100, 32000, TechnologyId::TarCistern, TechnologyId::RefillRate, 4, true},
    {TechnologyId::Tower, "Tower", 96, 2000, TechnologyId::None, TechnologyId::JavelinThrower, 5, false},
    {TechnologyId::JavelinThrower, "Javelin Thrower", 79, 4000, TechnologyId::Tower, TechnologyId::Catapult, 5, false},
    {TechnologyId::Catapult, "Catapult", 80, 8000, TechnologyId::JavelinThrower, TechnologyId::HeavyWeaponImprovement, 5, false},
    {TechnologyId::HeavyWeaponImprovement, "Heavy Weapon Improvement", 83, 16000, TechnologyId::Catapult, TechnologyId::HeavyWeaponImprovement, 5, true},
    {TechnologyId::RaptorBreeding, "Raptor Breeding", 81, 2000, TechnologyId::None, TechnologyId::PterodactylBreeding, 6, false},
    {TechnologyId::PterodactylBreeding, "Pterodactyl Breeding", 85, 4000, TechnologyId::RaptorBreeding, TechnologyId::TRexBreeding, 6, false},
    {TechnologyId::TRexBreeding, "T-Rex Breeding", 86, 16000, TechnologyId::PterodactylBreeding, TechnologyId::GeneticsBonus, 6, false},
    {TechnologyId::GeneticsBonus, "Genetics Bonus", 169, 32000, TechnologyId::TRexBreeding, TechnologyId::GeneticsBonus, 6, true},
    {TechnologyId::RockShrine, "Rock Shrine", 330, 2000, TechnologyId::None, TechnologyId::RockIdol, 7, false},
    {TechnologyId::RockIdol, "Rock Idol", 94, 4000, TechnologyId::RockShrine, TechnologyId::RockGolem, 7, false},
    {TechnologyId::RockGolem, "Rock Golem", 221, 8000, TechnologyId::RockIdol, TechnologyId::MagicBonus, 7, false},
    {TechnologyId::MagicBonus, "Magic Bonus", 101, 16000, TechnologyId::RockGolem, TechnologyId::MagicBonus, 7, true},
};

// First and last technology of each research category.
constexpr TechnologyId kCategoryFirst[kResearchCategoryCount] = {
    TechnologyId::Beehive, TechnologyId::Raft,        TechnologyId::Roads,          TechnologyId::Wall,
    TechnologyId::WaterCistern, TechnologyId::Tower, TechnologyId::RaptorBreeding, TechnologyId::RockShrine};
// Indexed by category in step with kCategoryFirst. Both ends are inclusive, and the scans visit
// every id between them, so a category's ids must stay consecutive.
constexpr TechnologyId kCategoryLast[kResearchCategoryCount] = {
    TechnologyId::WheatFieldFood, TechnologyId::WoodCarving,   TechnologyId::StoneCarving,
    TechnologyId::WeaponDamage,   TechnologyId::RefillRate,    TechnologyId::HeavyWeaponImprovement,
    TechnologyId::GeneticsBonus,  TechnologyId::MagicBonus};

// Null when there is no game state as well as when the state has no such tribe, so callers test a
// single result.
Tribe* TribeOf(int32_t player)
{
    Gamestate* gs = GetGamestate();
    return gs ? gs->GetTribe(player) : nullptr;
}

// Categories 5, 6 and 7 belong to one race each.
bool CategoryOpenToRace(int32_t category, int32_t race)
{
    if (category == 5) return race == RaceId::Cromagnon;
    if (category == 6) return race == RaceId::Saurian;
    if (category == 7) return race == RaceId::Neanderthal;
    // Categories 0 to 4 are shared by all races.
    return true;
}

// With the default shell link the text is empty, so formatted names come out blank.
std::string NameText(int32_t id)
{
    return GetShellLink().GetText(id);
}

}  // namespace

// Clears every entry first and applies the constant table second, because the table pass turns
// level -1 into 0 for the levelled technologies. Everything is allowed at the start and only None
// is owned.
void TechnologyTable::SetDefaults()
{
    for (int t = 0; t < kTechnologyCount; ++t) {
        TechnologyState& st = state[t];
        std::memset(st.owned, 0, sizeof st.owned);
        std::memset(st.allowed, 1, sizeof st.allowed);
        // -1 marks an on/off technology; the rows below raise the levelled ones to 0.
        for (int32_t& l : st.level) l = -1;
        info[t] = TechnologyInfo{};
    }
    // None stands for "no requirement", so every player owns it.
    std::memset(state[IdIndex(TechnologyId::None)].owned, 1, sizeof state[IdIndex(TechnologyId::None)].owned);
    for (const TechDefault& d : kDefaults) {
        TechnologyInfo& in = info[IdIndex(d.tech)];
        in.key = d.key;
        in.nameText = d.nameText;
        in.baseCost = d.baseCost;
        in.previous = ToUnderlying(d.previous);
        in.next = ToUnderlying(d.next);
        in.category = d.category;
        if (d.levelled)
            for (int32_t& l : state[IdIndex(d.tech)].level) l = 0;
    }
}

// Saves only the per-player state. Costs, names and chains are not written. The field order and
// the two filler bytes must match Read exactly.
bool TechnologyTable::Write(ByteWriter& out) const
{
    out.Bytes("TECH", 4);
    for (const TechnologyState& st : state) {
        out.Bytes(st.owned, sizeof st.owned);
        out.Bytes(st.allowed, sizeof st.allowed);
        out.Zeros(2);
        for (int32_t l : st.level) out.I32(l);
    }
    return true;
}

// Loads into a local copy and replaces the table only after every check has passed, so a refused
// save leaves the current state as it was. Base costs must already be set, because the highest
// level accepted is derived from them.
bool TechnologyTable::Read(ByteReader& in)
{
    char tag[4] = {};
    in.Bytes(tag, 4);
    // The tag is four bytes with no terminator, hence memcmp and not a string compare.
    if (!in.Ok() || std::memcmp(tag, "TECH", 4) != 0) {
        DebugPrint("Saved game refused: no \"TECH\" chunk.\n");
        return false;
    }
    TechnologyState read[kTechnologyCount];
    for (TechnologyState& st : read) {
        in.Bytes(st.owned, sizeof st.owned);
        in.Bytes(st.allowed, sizeof st.allowed);
        // Steps over the two zero bytes that Write puts after the flags.
        in.Skip(2);
        for (int32_t& l : st.level) l = in.I32();
    }
    // One test after the loop covers every record; values read past the end of the data are
    // dropped with the local copy.
    if (!in.Ok()) {
        DebugPrint("Saved game refused: \"TECH\" chunk cut short.\n");
        return false;
    }
    // Research raises a level one at a time and never past its maximum; an
    // on/off technology keeps -1 for everyone. The computer players square
    // the sums of these levels, so a level play never gives must not load.
    for (int t = 0; t < kTechnologyCount; ++t) {
        for (int p = 0; p < kTechPlayerSlots; ++p) {
            if (IsReachableLevel(t, read[t].level[p])) continue;
            DebugPrintf("Saved game refused: player %i has technology %i at level %i (%s).\n", p, t,
                        read[t].level[p], IsLevelledTechnology(t) ? "above what research gives" : "an on/off technology");
            return false;
        }
    }
    // Nothing can fail from here on, so the table is never left half loaded.
    for (int t = 0; t < kTechnologyCount; ++t) state[t] = read[t];
    return true;
}

// Price of the next step for a player. An unknown technology costs 0 and an unknown player pays
// the base cost. On/off technologies stay at level -1 and so cost the base as well.
int32_t TechnologyTable::GetCost(int32_t tech, int32_t player) const
{
    if (!Valid(tech)) return 0;
    int32_t base = info[tech].baseCost;
    if (!ValidPlayer(player)) return base;
    int32_t level = state[tech].level[player];
    if (level <= 1) return base;
    // Doubling per level; a level no real game reaches saturates instead of
    // overflowing.
    int64_t cost = base;
    // Starts at 1 because levels 0 and 1 both cost the base: base 8000 at level 3 doubles twice,
    // to 32000. The 64-bit value passes the limit by at most one doubling before the loop stops.
    for (int32_t i = 1; i < level && cost < INT32_MAX; ++i) cost *= 2;
    return cost > INT32_MAX ? INT32_MAX : int32_t(cost);
}

// Answers from the constant table and not from the player's state, so Read can use it to judge
// levels that have not been accepted yet.
bool TechnologyTable::IsLevelledTechnology(int32_t tech)
{
    for (const TechDefault& d : kDefaults)
        if (d.tech == tech) return d.levelled;
    return false;
}

// The highest level is the first one whose cost GetCost has to cap at INT32_MAX. It follows the
// current base cost, so a cheaper technology has more levels. On/off or unknown technologies give
// -1.
int32_t TechnologyTable::MaxLevel(int32_t tech) const
{
    if (!Valid(tech) || !IsLevelledTechnology(tech)) return -1;
    // Levels 0 and 1 cost the base; each level above doubles it.
    const int64_t base = info[tech].baseCost > 0 ? info[tech].baseCost : 1;
    // With base 8000, 18 doublings give 2097152000, which still fits, and the 19th does not, so
    // the result is 1 + 19 = 20.
    int32_t level = 1;
    for (int64_t cost = base; cost < INT32_MAX; cost *= 2) ++level;
    return level;
}

bool TechnologyTable::IsReachableLevel(int32_t tech, int32_t level) const
{
    if (!Valid(tech)) return false;
    // An on/off technology may only hold the -1 it got from SetDefaults.
    if (!IsLevelledTechnology(tech)) return level == -1;
    return level >= 0 && level <= MaxLevel(tech);
}

// -1 means either an on/off technology or an invalid argument; callers cannot tell the two apart.
int32_t TechnologyTable::GetLevel(int32_t tech, int32_t player) const
{
    if (!Valid(tech) || !ValidPlayer(player)) return -1;
    return state[tech].level[player];
}

// Reads the owned flag only. SetOwned and GrantSwitchTechs do not set it for a levelled
// technology, so ask HasTechLevel about those.
bool TechnologyTable::IsOwned(int32_t player, int32_t tech) const
{
    if (tech < 0 || !ValidPlayer(player) || !Valid(tech)) return false;
    if (tech == TechnologyId::None) return true;
    return state[tech].owned[player] != 0;
}

// For an on/off technology minLevel is ignored and ownership decides. None passes whatever level
// is asked for.
bool TechnologyTable::HasTechLevel(int32_t player, int32_t tech, int32_t minLevel) const
{
    if (!Valid(tech) || !ValidPlayer(player)) return false;
    if (tech == TechnologyId::None) return true;
    if (!IsLevelled(tech, player)) return state[tech].owned[player] != 0;
    return state[tech].level[player] >= minLevel;
}

// None is allowed for every valid player, so a type without a requirement passes this test.
bool TechnologyTable::IsAllowed(int32_t player, int32_t tech) const
{
    if (tech < 0 || !ValidPlayer(player) || !Valid(tech)) return false;
    if (tech == TechnologyId::None) return true;
    // Magic Bonus also needs an active tribe, whatever its flag says. This reaches every method
    // that asks here, such as IsResearchable and HasNothingLeftToResearch.
    if (tech == TechnologyId::MagicBonus) {
        const Tribe* t = TribeOf(player);
        if (!t || !t->IsActive()) return false;
    }
    return state[tech].allowed[player] != 0;
}

// Returns the flag's value from before the call, which lets a caller restore it. The result is
// false for invalid arguments too.
bool TechnologyTable::SetOwned(int32_t tech, int32_t player, bool owned)
{
    if (!Valid(tech) || !ValidPlayer(player)) return false;
    bool previous = state[tech].owned[player] != 0;
    // A levelled technology always gets 0 here, even when owned is true, because its level carries
    // the progress.
    state[tech].owned[player] = (owned && !IsLevelled(tech, player)) ? 1 : 0;
    return previous;
}

// Forbidding the technology a tribe is researching can also move the tribe to another category.
// None cannot be forbidden.
void TechnologyTable::SetAllowed(int32_t tech, int32_t player, bool allowed)
{
    if (tech == TechnologyId::None || !Valid(tech) || !ValidPlayer(player)) return;
    state[tech].allowed[player] = allowed ? 1 : 0;
    if (allowed) return;
    Tribe* tribe = TribeOf(player);
    // Other tribes' choices are unaffected, so there is nothing more to do unless this very
    // technology is being researched.
    if (!tribe || tribe->GetCurrentResearch() != tech) return;
    int32_t category = GetCategory(tech);
    // The flag was cleared above, so this search no longer finds the forbidden technology. If the
    // category still offers another one, the tribe stays in it.
    if (category < 0 || FirstResearchable(category, player) != TechnologyId::None) return;
    int32_t next = NextCategory(category, player);
    // NextCategory returns its argument when no category has anything left, and the tribe then
    // keeps its category.
    if (next != category) tribe->SetResearchCategory(next);
}

// Player -1 means every slot. The allowed flags are not consulted, and levelled technologies are
// left at their level.
void TechnologyTable::GrantSwitchTechs(int32_t player)
{
    for (int p = 0; p < kTechPlayerSlots; ++p) {
        if (player != -1 && p != player) continue;
        for (int t = 0; t < kTechnologyCount; ++t)
            if (!IsLevelled(t, p)) state[t].owned[p] = 1;
    }
}

// Finds the category by id range, without the info table. None and Uncategorised (24) lie outside
// every run and give -1.
int32_t TechnologyTable::GetCategory(int32_t tech)
{
    for (int c = 0; c < kResearchCategoryCount; ++c)
        if (tech >= kCategoryFirst[c] && tech <= kCategoryLast[c]) return c;
    return -1;
}

// Reads the category stored in the info table, unlike GetCategory. Ids past the end of the table
// give 8, one more than the last category.
int32_t TechnologyTable::GetTechCategory(int32_t tech) const
{
    if (tech < 0) return kNoResearchCategory;
    if (tech >= kTechnologyCount) return 8;
    return info[tech].category;
}

// The last technology of a chain returns itself, so a caller walking the chain must stop when the
// id no longer changes.
int32_t TechnologyTable::GetNextInChain(int32_t tech) const
{
    return Valid(tech) ? info[tech].next : -1;
}

// The three races' armories share one technology. A type not listed gives None, which IsOwned and
// IsAllowed accept for any valid player, so it needs no research.
int32_t TechnologyTable::RequiredTechForType(int32_t type)
{
    switch (type) {
    case ToUnderlying(ObjectTypeId::Raft): return ToUnderlying(TechnologyId::Raft);
    case ToUnderlying(ObjectTypeId::JavelinThrower): return ToUnderlying(TechnologyId::JavelinThrower);
    case ToUnderlying(ObjectTypeId::Catapult): return ToUnderlying(TechnologyId::Catapult);
    case ToUnderlying(ObjectTypeId::Tower): return ToUnderlying(TechnologyId::Tower);
    case ToUnderlying(ObjectTypeId::Wall): return ToUnderlying(TechnologyId::Wall);
    case ToUnderlying(ObjectTypeId::NeanderthalArmory):
    case ToUnderlying(ObjectTypeId::CroMagnonArmory):
    case ToUnderlying(ObjectTypeId::SaurianArmory): return ToUnderlying(TechnologyId::Armory);
    case ToUnderlying(ObjectTypeId::BeeHive): return ToUnderlying(TechnologyId::Beehive);
    case ToUnderlying(ObjectTypeId::WheatField): return ToUnderlying(TechnologyId::WheatField);
    case ToUnderlying(ObjectTypeId::WaterCistern): return ToUnderlying(TechnologyId::WaterCistern);
    case ToUnderlying(ObjectTypeId::PoisonCistern): return ToUnderlying(TechnologyId::PoisonCistern);
    case ToUnderlying(ObjectTypeId::MedicineCistern): return ToUnderlying(TechnologyId::MedicineCistern);
    case ToUnderlying(ObjectTypeId::TarCistern): return ToUnderlying(TechnologyId::TarCistern);
    case ToUnderlying(ObjectTypeId::RockShrine): return ToUnderlying(TechnologyId::RockShrine);
    case ToUnderlying(ObjectTypeId::RockIdol): return ToUnderlying(TechnologyId::RockIdol);
    case ToUnderlying(ObjectTypeId::Golem): return ToUnderlying(TechnologyId::RockGolem);
    case ToUnderlying(ObjectTypeId::Road): return ToUnderlying(TechnologyId::Roads);
    default: return ToUnderlying(TechnologyId::None);
    }
}

// Does not check that the previous technology is owned. The order within a chain comes from
// callers that scan a category from its lowest id.
bool TechnologyTable::IsResearchable(int32_t tech, int32_t player) const
{
    if (!IsAllowed(player, tech)) return false;
    // A levelled technology at its highest level has nothing left to give.
    if (IsLevelled(tech, player)) return state[tech].level[player] < MaxLevel(tech);
    return state[tech].owned[player] == 0;
}

// Returns the lowest researchable id of the category, or None when nothing is left or an argument
// is out of range. The player's race is not checked here; NextCategory does that.
int32_t TechnologyTable::FirstResearchable(int32_t category, int32_t player) const
{
    if (category < 0 || category >= kResearchCategoryCount || !ValidPlayer(player))
        return ToUnderlying(TechnologyId::None);
    for (int t = IdIndex(kCategoryFirst[category]); t <= IdIndex(kCategoryLast[category]); ++t)
        if (IsResearchable(t, player)) return t;
    return ToUnderlying(TechnologyId::None);
}

// The choice that follows the first one. With all of category 3 allowed and only Wall owned,
// Armory is first and Weapon Damage is returned.
int32_t TechnologyTable::SecondResearchable(int32_t category, int32_t player) const
{
    if (category < 0 || category >= kResearchCategoryCount || !ValidPlayer(player))
        return ToUnderlying(TechnologyId::None);
    int32_t first = ToUnderlying(TechnologyId::None);
    for (int t = IdIndex(kCategoryFirst[category]); t <= IdIndex(kCategoryLast[category]); ++t) {
        if (!IsResearchable(t, player)) continue;
        if (first != TechnologyId::None) return t;
        first = t;
    }
    // With a single candidate this returns that one, and with no candidate None.
    return first;
}

// The search begins with the given category itself, so the answer can be the same category. That
// also happens when no category has anything left, so callers check the result with
// FirstResearchable.
int32_t TechnologyTable::NextCategory(int32_t category, int32_t player) const
{
    if (category < 0 || category >= kResearchCategoryCount) return category;
    const Tribe* tribe = TribeOf(player);
    int32_t race = tribe ? tribe->GetRace() : 0;
    int32_t c = category;
    for (int step = 0; step < kResearchCategoryCount; ++step) {
        if (CategoryOpenToRace(c, race) && FirstResearchable(c, player) != TechnologyId::None) return c;
        // Wraps from the last category to 0, so each category is tried once.
        c = (c + 1) % kResearchCategoryCount;
    }
    return category;
}

// An invalid player gives false. Technologies without a category and those not allowed do not
// count.
bool TechnologyTable::HasNothingLeftToResearch(int32_t player) const
{
    if (!ValidPlayer(player)) return false;
    for (int t = IdIndex(TechnologyId::None) + 1; t < kTechnologyCount; ++t) {
        if (info[t].category == kNoResearchCategory || !IsAllowed(player, t)) continue;
        // One level is enough here, though IsResearchable keeps offering a levelled technology up
        // to its maximum. This can therefore be true while research still goes on.
        if (IsLevelled(t, player) ? state[t].level[player] < 1 : state[t].owned[player] == 0) return false;
    }
    return true;
}

// Completes ownership for each player first and picks the research second, because the pick skips
// what is already owned. Needs the allowed and owned flags of the scenario to be in place.
void TechnologyTable::SetupScenario()
{
    for (int p = 0; p < kTechPlayerSlots; ++p) {
        for (int j = IdIndex(TechnologyId::None) + 1; j < kTechnologyCount; ++j) {
            if (!IsAllowed(p, j) || IsOwned(p, j)) continue;
            // Follow the chain to its end (a technology that is its own next).
            int32_t t = j;
            // The count bounds the walk, so a chain that loops back on itself still ends.
            for (int guard = 0; guard < kTechnologyCount; ++guard) {
                int32_t next = info[t].next;
                if (!Valid(next) || next == t) break;
                t = next;
                // Owning a later technology implies the earlier ones: with Catapult owned, Tower
                // and Javelin Thrower become owned too if they are allowed.
                if (IsOwned(p, t)) {
                    state[j].owned[p] = 1;
                    state[j].allowed[p] = 1;
                    break;
                }
            }
        }
        Tribe* tribe = TribeOf(p);
        // A slot without a tribe still gets its ownership completed but has no research to choose.
        if (!tribe) continue;
        int32_t research = FirstResearchable(tribe->GetResearchCategory(), p);
        if (research == TechnologyId::None) {
            // The tribe's own category is used up, so the search starts at category 1 and tries
            // category 0 last.
            research = FirstResearchable(NextCategory(1, p), p);
            // When nothing is left anywhere the category stays as it is, and SetResearch below
            // receives None.
            if (research != TechnologyId::None) tribe->SetResearchCategory(GetCategory(research));
        }
        tribe->SetResearch(research);
    }
}

// Describes the level the next research would give, for the local player; extra shifts it further.
// Technologies without levels show just their name.
std::string TechnologyTable::FormatLevelText(int32_t tech, int32_t extra) const
{
    if (!Valid(tech)) return "Invalid Technology";
    const Gamestate* gs = GetGamestate();
    int32_t level = GetLevel(tech, gs ? gs->localPlayer : -1);
    std::string name = NameText(info[tech].nameText);
    char buffer[256];
    switch (TechnologyId(tech)) {
    case TechnologyId::WheatFieldFood: case TechnologyId::WeaponDamage: case TechnologyId::HeavyWeaponImprovement:
    case TechnologyId::GeneticsBonus: case TechnologyId::MagicBonus:
        // At level 0 with extra 0 this reads "+1". A name too long for the buffer is cut, not
        // overrun.
        std::snprintf(buffer, sizeof buffer, "+%i %s", level + 1 + extra, name.c_str());
        return buffer;
    case TechnologyId::WoodCarving: case TechnologyId::StoneCarving: case TechnologyId::RefillRate:
        // Multipliers start one higher, because level 0 already stands for x1: the next level
        // reads "x2".
        std::snprintf(buffer, sizeof buffer, "x%i %s", level + 2 + extra, name.c_str());
        return buffer;
    default:
        return name;
    }
}

std::string TechnologyTable::FormatNextLevelText(int32_t tech) const { return FormatLevelText(tech, 0); }

std::string TechnologyTable::FormatResearchText(int32_t tech) const
{
    const Gamestate* gs = GetGamestate();
    const Tribe* local = gs ? gs->GetTribe(gs->localPlayer) : nullptr;
    // While the technology is being researched the text looks one level further: at level 0,
    // Weapon Damage shows "+2" and not "+1".
    return FormatLevelText(tech, (local && local->GetCurrentResearch() == tech) ? 1 : 0);
}

// Shows the level just reached, so it must run after the level was raised, as CompleteResearch
// does. A rise from 0 to 1 gives "+1" or "x2", the numbers FormatNextLevelText showed before it.
std::string TechnologyTable::FormatCompletedText(int32_t tech) const
{
    if (!Valid(tech)) return "Invalid Technology";
    const Gamestate* gs = GetGamestate();
    int32_t level = GetLevel(tech, gs ? gs->localPlayer : -1);
    std::string name = NameText(info[tech].nameText);
    char buffer[256];
    switch (TechnologyId(tech)) {
    case TechnologyId::WheatFieldFood: case TechnologyId::WeaponDamage: case TechnologyId::HeavyWeaponImprovement:
    case TechnologyId::GeneticsBonus: case TechnologyId::MagicBonus:
        std::snprintf(buffer, sizeof buffer, "+%i %s", level, name.c_str());
        return buffer;
    case TechnologyId::Raft:
        // Puts an "s" after the localised name to make a plural.
        std::snprintf(buffer, sizeof buffer, "%ss", name.c_str());
        return buffer;
    case TechnologyId::WoodCarving: case TechnologyId::StoneCarving: case TechnologyId::RefillRate:
        std::snprintf(buffer, sizeof buffer, "x%i %s", level + 1, name.c_str());
        return buffer;
    default:
        return name;
    }
}
