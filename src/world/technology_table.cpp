#include "world/technology_table.h"

#include <cstdio>
#include <cstring>

#include "core/byte_io.h"
#include "core/log.h"
#include "world/gamestate.h"
#include "world/tribe.h"
#include "world/shell_link.h"

namespace {

struct TechDefault {
    int tech;
    const char* key;
    int32_t nameText;
    int32_t baseCost;
    int32_t previous;
    int32_t next;
    uint8_t category;
    bool levelled;
};

constexpr TechDefault kDefaults[] = {
    {1, "Beehive", 82, 2000, 0, 2, 0, false},
    {2, "Wheat Field", 76, 4000, 1, 3, 0, false},
    {3, "Wheat Field Food", 77, 8000, 2, 3, 0, true},
    {4, "Raft", 78, 2000, 0, 5, 1, false},
    {5, "Wood Carving", 87, 4000, 4, 5, 1, true},
    {6, "Roads", 102, 2000, 0, 7, 2, false},
    {7, "Stone Carving", 88, 2000, 6, 7, 2, true},
    {8, "Wall", 95, 2000, 0, 9, 3, false},
    {9, "Armory", 98, 4000, 8, 10, 3, false},
    {10, "Weapon Damage", 99, 8000, 9, 10, 3, true},
    {11, "Water Cistern", 89, 2000, 0, 12, 4, false},
    {12, "Poison Cistern", 91, 4000, 11, 13, 4, false},
    {13, "Medicine Cistern", 90, 8000, 12, 14, 4, false},
    {14, "Tar Cistern", 97, 16000, 13, 15, 4, false},
    {15, "Refill Rate", 100, 32000, 14, 15, 4, true},
    {16, "Tower", 96, 2000, 0, 17, 5, false},
    {17, "Javelin Thrower", 79, 4000, 16, 18, 5, false},
    {18, "Catapult", 80, 8000, 17, 19, 5, false},
    {19, "Heavy Weapon Improvement", 83, 16000, 18, 19, 5, true},
    {20, "Raptor Breeding", 81, 2000, 0, 21, 6, false},
    {21, "Pterodactyl Breeding", 85, 4000, 20, 22, 6, false},
    {22, "T-Rex Breeding", 86, 16000, 21, 23, 6, false},
    {23, "Genetics Bonus", 169, 32000, 22, 23, 6, true},
    {25, "Rock Shrine", 330, 2000, 0, 26, 7, false},
    {26, "Rock Idol", 94, 4000, 25, 27, 7, false},
    {27, "Rock Golem", 221, 8000, 26, 28, 7, false},
    {28, "Magic Bonus", 101, 16000, 27, 28, 7, true},
};

// First and last technology of each research category.
constexpr int kCategoryFirst[kResearchCategoryCount] = {1, 4, 6, 8, 11, 16, 20, 25};
constexpr int kCategoryLast[kResearchCategoryCount] = {3, 5, 7, 10, 15, 19, 23, 28};

Tribe* TribeOf(int32_t player)
{
    Gamestate* gs = GetGamestate();
    return gs ? gs->GetTribe(player) : nullptr;
}

// Categories 5, 6 and 7 belong to one race each.
bool CategoryOpenToRace(int32_t category, int32_t race)
{
    if (category == 5) return race == 2;
    if (category == 6) return race == 3;
    if (category == 7) return race == 1;
    return true;
}

std::string NameText(int32_t id)
{
    return GetShellLink().GetText(id);
}

}  // namespace

void TechnologyTable::SetDefaults()
{
    for (int t = 0; t < kTechnologyCount; ++t) {
        TechnologyState& st = state[t];
        std::memset(st.owned, 0, sizeof st.owned);
        std::memset(st.allowed, 1, sizeof st.allowed);
        for (int32_t& l : st.level) l = -1;
        info[t] = TechnologyInfo{};
    }
    std::memset(state[0].owned, 1, sizeof state[0].owned);
    for (const TechDefault& d : kDefaults) {
        TechnologyInfo& in = info[d.tech];
        in.key = d.key;
        in.nameText = d.nameText;
        in.baseCost = d.baseCost;
        in.previous = d.previous;
        in.next = d.next;
        in.category = d.category;
        if (d.levelled)
            for (int32_t& l : state[d.tech].level) l = 0;
    }
}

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

bool TechnologyTable::Read(ByteReader& in)
{
    char tag[4] = {};
    in.Bytes(tag, 4);
    if (!in.Ok() || std::memcmp(tag, "TECH", 4) != 0) {
        DebugPrint("Saved game refused: no \"TECH\" chunk.\n");
        return false;
    }
    TechnologyState read[kTechnologyCount];
    for (TechnologyState& st : read) {
        in.Bytes(st.owned, sizeof st.owned);
        in.Bytes(st.allowed, sizeof st.allowed);
        in.Skip(2);
        for (int32_t& l : st.level) l = in.I32();
    }
    if (!in.Ok()) {
        DebugPrint("Saved game refused: \"TECH\" chunk cut short.\n");
        return false;
    }
    for (int t = 0; t < kTechnologyCount; ++t) state[t] = read[t];
    return true;
}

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
    for (int32_t i = 1; i < level && cost < INT32_MAX; ++i) cost *= 2;
    return cost > INT32_MAX ? INT32_MAX : int32_t(cost);
}

int32_t TechnologyTable::GetLevel(int32_t tech, int32_t player) const
{
    if (!Valid(tech) || !ValidPlayer(player)) return -1;
    return state[tech].level[player];
}

bool TechnologyTable::IsOwned(int32_t player, int32_t tech) const
{
    if (tech < 0 || !ValidPlayer(player) || !Valid(tech)) return false;
    if (tech == 0) return true;
    return state[tech].owned[player] != 0;
}

bool TechnologyTable::HasTechLevel(int32_t player, int32_t tech, int32_t minLevel) const
{
    if (!Valid(tech) || !ValidPlayer(player)) return false;
    if (tech == 0) return true;
    if (!IsLevelled(tech, player)) return state[tech].owned[player] != 0;
    return state[tech].level[player] >= minLevel;
}

bool TechnologyTable::IsAllowed(int32_t player, int32_t tech) const
{
    if (tech < 0 || !ValidPlayer(player) || !Valid(tech)) return false;
    if (tech == 0) return true;
    if (tech == 28) {
        const Tribe* t = TribeOf(player);
        if (!t || !t->IsActive()) return false;
    }
    return state[tech].allowed[player] != 0;
}

bool TechnologyTable::SetOwned(int32_t tech, int32_t player, bool owned)
{
    if (!Valid(tech) || !ValidPlayer(player)) return false;
    bool previous = state[tech].owned[player] != 0;
    state[tech].owned[player] = (owned && !IsLevelled(tech, player)) ? 1 : 0;
    return previous;
}

void TechnologyTable::SetAllowed(int32_t tech, int32_t player, bool allowed)
{
    if (tech == 0 || !Valid(tech) || !ValidPlayer(player)) return;
    state[tech].allowed[player] = allowed ? 1 : 0;
    if (allowed) return;
    Tribe* tribe = TribeOf(player);
    if (!tribe || tribe->GetCurrentResearch() != tech) return;
    int32_t category = GetCategory(tech);
    if (category < 0 || FirstResearchable(category, player) != 0) return;
    int32_t next = NextCategory(category, player);
    if (next != category) tribe->SetResearchCategory(next);
}

void TechnologyTable::GrantSwitchTechs(int32_t player)
{
    for (int p = 0; p < kTechPlayerSlots; ++p) {
        if (player != -1 && p != player) continue;
        for (int t = 0; t < kTechnologyCount; ++t)
            if (!IsLevelled(t, p)) state[t].owned[p] = 1;
    }
}

int32_t TechnologyTable::GetCategory(int32_t tech)
{
    for (int c = 0; c < kResearchCategoryCount; ++c)
        if (tech >= kCategoryFirst[c] && tech <= kCategoryLast[c]) return c;
    return -1;
}

int32_t TechnologyTable::GetTechCategory(int32_t tech) const
{
    if (tech < 0) return kNoResearchCategory;
    if (tech >= kTechnologyCount) return 8;
    return info[tech].category;
}

int32_t TechnologyTable::GetNextInChain(int32_t tech) const
{
    return Valid(tech) ? info[tech].next : -1;
}

int32_t TechnologyTable::RequiredTechForType(int32_t type)
{
    switch (type) {
    case 30: return 4;
    case 31: return 17;
    case 32: return 18;
    case 33: return 16;
    case 34: return 8;
    case 46: case 47: case 48: return 9;
    case 52: return 1;
    case 53: return 2;
    case 54: return 11;
    case 55: return 12;
    case 56: return 13;
    case 57: return 14;
    case 80: return 25;
    case 81: return 26;
    case 82: return 27;
    case 100: return 6;
    default: return 0;
    }
}

bool TechnologyTable::IsResearchable(int32_t tech, int32_t player) const
{
    if (!IsAllowed(player, tech)) return false;
    return IsLevelled(tech, player) || state[tech].owned[player] == 0;
}

int32_t TechnologyTable::FirstResearchable(int32_t category, int32_t player) const
{
    if (category < 0 || category >= kResearchCategoryCount || !ValidPlayer(player)) return 0;
    for (int t = kCategoryFirst[category]; t <= kCategoryLast[category]; ++t)
        if (IsResearchable(t, player)) return t;
    return 0;
}

int32_t TechnologyTable::SecondResearchable(int32_t category, int32_t player) const
{
    if (category < 0 || category >= kResearchCategoryCount || !ValidPlayer(player)) return 0;
    int32_t first = 0;
    for (int t = kCategoryFirst[category]; t <= kCategoryLast[category]; ++t) {
        if (!IsResearchable(t, player)) continue;
        if (first) return t;
        first = t;
    }
    return first;
}

int32_t TechnologyTable::NextCategory(int32_t category, int32_t player) const
{
    if (category < 0 || category >= kResearchCategoryCount) return category;
    const Tribe* tribe = TribeOf(player);
    int32_t race = tribe ? tribe->GetRace() : 0;
    int32_t c = category;
    for (int step = 0; step < kResearchCategoryCount; ++step) {
        if (CategoryOpenToRace(c, race) && FirstResearchable(c, player) != 0) return c;
        c = (c + 1) % kResearchCategoryCount;
    }
    return category;
}

bool TechnologyTable::HasNothingLeftToResearch(int32_t player) const
{
    if (!ValidPlayer(player)) return false;
    for (int t = 1; t < kTechnologyCount; ++t) {
        if (info[t].category == kNoResearchCategory || !IsAllowed(player, t)) continue;
        if (IsLevelled(t, player) ? state[t].level[player] < 1 : state[t].owned[player] == 0) return false;
    }
    return true;
}

void TechnologyTable::SetupScenario()
{
    for (int p = 0; p < kTechPlayerSlots; ++p) {
        for (int j = 1; j < kTechnologyCount; ++j) {
            if (!IsAllowed(p, j) || IsOwned(p, j)) continue;
            // Follow the chain to its end (a technology that is its own next).
            int32_t t = j;
            for (int guard = 0; guard < kTechnologyCount; ++guard) {
                int32_t next = info[t].next;
                if (!Valid(next) || next == t) break;
                t = next;
                if (IsOwned(p, t)) {
                    state[j].owned[p] = 1;
                    state[j].allowed[p] = 1;
                    break;
                }
            }
        }
        Tribe* tribe = TribeOf(p);
        if (!tribe) continue;
        int32_t research = FirstResearchable(tribe->GetResearchCategory(), p);
        if (research == 0) {
            research = FirstResearchable(NextCategory(1, p), p);
            if (research != 0) tribe->SetResearchCategory(GetCategory(research));
        }
        tribe->SetResearch(research);
    }
}

std::string TechnologyTable::FormatLevelText(int32_t tech, int32_t extra) const
{
    if (!Valid(tech)) return "Invalid Technology";
    const Gamestate* gs = GetGamestate();
    int32_t level = GetLevel(tech, gs ? gs->localPlayer : -1);
    std::string name = NameText(info[tech].nameText);
    char buffer[256];
    switch (tech) {
    case 3: case 10: case 19: case 23: case 28:
        std::snprintf(buffer, sizeof buffer, "+%i %s", level + 1 + extra, name.c_str());
        return buffer;
    case 5: case 7: case 15:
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
    return FormatLevelText(tech, (local && local->GetCurrentResearch() == tech) ? 1 : 0);
}

std::string TechnologyTable::FormatCompletedText(int32_t tech) const
{
    if (!Valid(tech)) return "Invalid Technology";
    const Gamestate* gs = GetGamestate();
    int32_t level = GetLevel(tech, gs ? gs->localPlayer : -1);
    std::string name = NameText(info[tech].nameText);
    char buffer[256];
    switch (tech) {
    case 3: case 10: case 19: case 23: case 28:
        std::snprintf(buffer, sizeof buffer, "+%i %s", level, name.c_str());
        return buffer;
    case 4:
        std::snprintf(buffer, sizeof buffer, "%ss", name.c_str());
        return buffer;
    case 5: case 7: case 15:
        std::snprintf(buffer, sizeof buffer, "x%i %s", level + 1, name.c_str());
        return buffer;
    default:
        return name;
    }
}
