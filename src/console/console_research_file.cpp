/*
 * Carries a scenario's victory rule, its settings and the start state of its tribes between the
 * running game and a named INI file. Writer and reader share the section names, the technology
 * keys and the race names, so a change to those tables affects both directions and files already
 * written. The writer merges its keys into an existing file. The reader applies values straight to
 * the live rule, tribes, technology table and computer players, with defaults for missing keys and
 * no way back once it has begun. Within a tribe the technology states are set before SetupScenario
 * runs on them.
 */
#include "console/console_research_file.h"

#include "ai/ai_player.h"
#include "console/console_interpreter.h"
#include "files/file_check.h"
#include "platform/ini_file.h"
#include "world/gamestate.h"
#include "world/race_id.h"
#include "world/technology_id.h"
#include "world/technology_table.h"
#include "world/tribe.h"
#include "world/victory.h"

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

constexpr const char* kVictorySection = "VICTORY CONDITIONS";
constexpr const char* kSettingsSection = "SCENARIO SETTINGS";
// These are the same two bits of the rule's flags that the console reports test as 1 and 2.
constexpr uint32_t kQuestFlag = 1u << 0;
constexpr uint32_t kMagicOnlyFlag = 1u << 1;
// Tribe loops run from 1 to 8 inclusive, so slot 0 is neither written nor read.
constexpr int32_t kFirstTribe = 1;
constexpr int32_t kLastTribe = 8;

// The keys of technologies 1..28; technology 24 has none.
const char* const kTechKeys[kTechnologyCount] = {
    nullptr,           "Beehive",        "Wheat Field",   "Wheat Field Food", "Raft",
    "Wood Carving",    "Roads",          "Stone Carving", "Wall",             "Armory",
    "Weapon Damage",   "Water Cistern",  "Poison Cistern", "Medicine Cistern", "Tar Cistern",
    "Refill Rate",     "Tower",          "Javelin Thrower", "Catapult",       "Heavy Weapon Improvement",
    "Raptor Breeding", "Pterodactyl Breeding", "T-Rex Breeding", "Genetics Bonus", nullptr,
    "Rock Shrine",     "Rock Idol",      "Rock Golem",    "Magic Bonus",
};

// The index is the race number handed to SetRace. Entry 0 is the word for a tribe of no playable
// race, which the reader does not match against.
const char* const kRaceNames[4] = {"NONE", "NEANDERTHAL", "CROMAGNON", "SAURIAN"};

// The name "foo" becomes Research-foo.ini in the program folder. A missing folder or a name
// refused by IsBareFileName gives an empty path, which both callers turn into false.
std::filesystem::path FileOf(ConsoleHost& host, const std::string& name)
{
    const std::string folder = host.ProgramFolder();
    if (folder.empty() || !IsBareFileName(name)) return {};
    return std::filesystem::path(folder) / ("Research-" + name + ".ini");
}

std::string TribeSection(int32_t player)
{
    return "Tribe:" + std::to_string(player);
}

// The whole value must match, with upper and lower case treated alike.
bool Same(const std::string& value, const char* word)
{
    return strcasecmp(value.c_str(), word) == 0;
}

// Compares as many characters as word has, so trailing text is accepted: "TRUE ; note" starts with
// "TRUE". A value shorter than word does not match.
bool StartsWith(const std::string& value, const char* word)
{
    return strncasecmp(value.c_str(), word, std::strlen(word)) == 0;
}

// The reader's view of the file: a missing key gives the default; numbers
// follow the private-profile integer rule (an empty value is missing).
struct Reader {
    platform::IniFile file;

    std::string Text(const std::string& section, const char* key, const char* fallback) const
    {
        // A key that is present but empty gives the empty text here, not the fallback; Int treats
        // the same case as missing.
        return file.Find(section, key).value_or(fallback);
    }
    int32_t Int(const std::string& section, const char* key, int32_t fallback) const
    {
        const std::optional<std::string> value = file.Find(section, key);
        return value && !value->empty() ? platform::IniParseInt(*value) : fallback;
    }
};

// A start stock as the scenario rules hold one: past the store's capacity it
// fills the store, and a negative one is refused (the store keeps what it
// has). Held there, its difference from the current stock fits 32 bits.
int32_t HeldStartStock(int32_t stock)
{
    // The lower bound is -1 because one value below zero is enough to stand for a refused stock:
    // -500 becomes -1, while 0 and amounts up to the capacity pass unchanged.
    return std::clamp(stock, -1, kStockCapacity);
}

}  // namespace

bool WriteResearchFile(ConsoleHost& host, const std::string& name)
{
    const std::filesystem::path path = FileOf(host, name);
    Gamestate* gs = GetGamestate();
    if (path.empty() || !gs) return false;
    platform::IniFile file;
    file.Load(path);  // the file is not emptied: other keys stay

    const VictoryRule& rule = GetVictoryRule();
    const char* condition = VictoryKindName(rule.condition);
    // A condition without a name is stored as ALL_DEAD, which is also what the reader assumes when
    // the key is missing.
    file.Set(kVictorySection, "Condition", condition ? condition : "ALL_DEAD");
    for (int i = 0; i < kVictoryRequirements; ++i) {
        file.Set(kVictorySection, "Type-" + std::to_string(i), std::to_string(rule.types[i]));
        file.Set(kVictorySection, "Count-" + std::to_string(i), std::to_string(rule.counts[i]));
    }
    // This section is a list of accepted words for someone editing the file by hand; the reader
    // does not look at it.
    file.Set("SAMPLES", "have", "HAVE");
    file.Set("SAMPLES", "forbidden", "FORBIDDEN");
    file.Set("SAMPLES", "researchable", "RESEARCHABLE");
    for (const char* word : {"ALL_DEAD", "TOTAL_UNITS", "NUMBER_UNITS", "BIRTH_UNITS", "SHAMAN_TAKES_TEMPLE",
                             "ASSASSINATE", "NEANDERTHAL", "CROMAGNON", "SAURIAN"})
        file.Set("SAMPLES", word, word);
    file.Set(kSettingsSection, "QUEST", rule.flags & kQuestFlag ? "TRUE" : "FALSE");
    file.Set(kSettingsSection, "MAGIC-ONLY", rule.flags & kMagicOnlyFlag ? "TRUE" : "FALSE");

    // Turns false at the first tribe key that cannot be set and stays false, which makes later
    // puts do nothing and ends the tribe loop.
    bool ok = true;
    for (int32_t p = kFirstTribe; p <= kLastTribe && ok; ++p) {
        Tribe* tribe = gs->GetTribe(p);
        // A tribe without objects is passed over, so a section it already has in the file keeps
        // its old contents.
        if (!tribe || tribe->CountObjects() == 0) continue;
        const std::string section = TribeSection(p);
        auto put = [&](const char* key, const std::string& value) { ok = ok && file.Set(section, key, value); };
        const int32_t race = tribe->GetRace();
        // The race is checked before it is used as an index; anything outside the three playable
        // races is written as "NONE".
        put("TRIBE", kRaceNames[race >= RaceId::Neanderthal && race <= RaceId::Saurian ? race : 0]);
        int32_t values[4] = {};
        if (gs->aiPlayers[p]) gs->aiPlayers[p]->GetPersonality(values[0], values[1], values[2], values[3]);
        put("AIIntelligence", std::to_string(values[0]));
        put("AIMilitarism", std::to_string(values[1]));
        put("AIAggressiveness", std::to_string(values[2]));
        put("AICreativity", std::to_string(values[3]));
        put("StartWood", std::to_string(tribe->GetWood()));
        put("StartStone", std::to_string(tribe->GetStone()));
        put("StartMana", std::to_string(tribe->GetMana()));
        put("MagicStopLevel", std::to_string(tribe->knownRituals));
        // The written states are those the scenario set-up settles.
        if (gs->technology) gs->technology->SetupScenario();
        for (int32_t tech = IdIndex(TechnologyId::None) + 1; tech < kTechnologyCount; ++tech) {
            // A null key marks a technology that has no line in the file; the reader skips the
            // same ones.
            if (!kTechKeys[tech]) continue;
            const TechnologyTable* table = gs->technology.get();
            // Ownership is tested first, so a technology that is both owned and allowed is written
            // as HAVE. Without a technology table each one is FORBIDDEN.
            const char* state = table && table->IsOwned(p, tech)     ? "HAVE"
                                : table && table->IsAllowed(p, tech) ? "RESEARCHABLE"
                                                                      : "FORBIDDEN";
            put(kTechKeys[tech], state);
        }
    }
    // Save stands first so that it runs even after a failed put; the keys set until then are still
    // written, and the result is false.
    return file.Save(path) && ok;
}

bool ReadResearchFile(ConsoleHost& host, const std::string& name)
{
    const std::filesystem::path path = FileOf(host, name);
    Gamestate* gs = GetGamestate();
    if (path.empty() || !gs) return false;
    // Must come before anything is changed: without a file each key would fall back to its default
    // and overwrite the present rules.
    if (!std::ifstream(path, std::ios::binary)) return false;
    Reader in;
    in.file.Load(path);

    VictoryRule& rule = GetVictoryRule();
    const std::string condition = in.Text(kVictorySection, "Condition", "ALL_DEAD");
    // Stays in force when no name in the table below matches, which covers "ALL_DEAD" itself and
    // unknown words.
    rule.condition = kVictoryAllDead;
    static const struct {
        const char* name;
        int32_t kind;
    } kConditions[] = {{"TOTAL_UNITS", 1}, {"NUMBER_UNITS", 2},  {"BIRTH_UNITS", 3},   {"SHAMAN_TAKES_TEMPLE", 5},
                       {"RESOURCES", 4},   {"ASSASSINATE", 6},   {"EVERYONE_DEAD", 7}};
    // Matches by prefix and stops at the first hit. None of the names begins with another, so
    // their order does not matter.
    for (const auto& c : kConditions)
        if (StartsWith(condition, c.name)) {
            rule.condition = c.kind;
            break;
        }
    for (int i = 0; i < kVictoryRequirements; ++i) {
        // Types and counts are cut to one byte: 300 becomes 44 and -1 becomes 255.
        rule.types[i] = in.Int(kVictorySection, ("Type-" + std::to_string(i)).c_str(), 0) & 0xff;
        rule.counts[i] = in.Int(kVictorySection, ("Count-" + std::to_string(i)).c_str(), 0) & 0xff;
    }
    // Changes just the given bit and leaves the other flags alone. A missing key or any word that
    // does not start with TRUE clears the bit.
    auto flag = [&](const char* key, uint32_t bit) {
        const bool on = StartsWith(in.Text(kSettingsSection, key, "FALSE"), "TRUE");
        rule.flags = on ? (rule.flags | bit) : (rule.flags & ~bit);
    };
    flag("QUEST", kQuestFlag);
    flag("MAGIC-ONLY", kMagicOnlyFlag);

    // All eight slots are handled, even those the file has no section for. Such a slot gets the
    // defaults: its technologies become not owned but allowed, and its computer player gets 50 for
    // each trait.
    for (int32_t p = kFirstTribe; p <= kLastTribe; ++p) {
        const std::string section = TribeSection(p);
        Tribe* tribe = gs->GetTribe(p);
        const std::string race = in.Text(section, "TRIBE", "NONE");
        // "NONE" or an unknown word matches nothing, so the tribe keeps its race.
        for (int32_t r = 1; r <= 3; ++r)
            if (tribe && Same(race, kRaceNames[r])) tribe->SetRace(r);
        if (TechnologyTable* table = gs->technology.get()) {
            for (int32_t tech = IdIndex(TechnologyId::None) + 1; tech < kTechnologyCount; ++tech) {
                if (!kTechKeys[tech]) continue;
                // The fallback "0" is neither HAVE nor FORBIDDEN, so a missing key means the same
                // as RESEARCHABLE.
                const std::string state = in.Text(section, kTechKeys[tech], "0");
                const bool have = Same(state, "HAVE"), forbidden = Same(state, "FORBIDDEN");
                // Both marks are written each time, so no earlier state survives: HAVE sets owned
                // and allowed, FORBIDDEN clears both, anything else sets allowed alone.
                table->SetOwned(tech, p, have);
                table->SetAllowed(tech, p, !forbidden);
            }
            table->SetupScenario();
        }
        // 255 means that no level is given and leaves the known rituals alone. The mask comes
        // first, so -1 also counts as 255.
        const int32_t stop = in.Int(section, "MagicStopLevel", 255) & 0xff;
        if (tribe && stop != 255) tribe->SetRitualsKnown(stop);
        if (AiPlayer* ai = gs->aiPlayers[p].get())
            ai->SetPersonality(in.Int(section, "AIintelligence", 50) & 0xff, in.Int(section, "AIMilitarism", 50) & 0xff,
                               in.Int(section, "AIAggressiveness", 50) & 0xff, in.Int(section, "AICreativity", 50) & 0xff);
        // The steps above check for a tribe themselves, because technology and computer player are
        // set even for a slot without one.
        if (!tribe) continue;
        // A stock of 0 (or no number) keeps what the tribe has.
        const int32_t wood = platform::IniParseInt(in.Text(section, "StartWood", "0"));
        // AddWood takes a change, not a total, so the present stock is subtracted: a tribe with 30
        // that should start with 100 gets 70 added.
        if (wood != 0) tribe->AddWood(HeldStartStock(wood) - tribe->GetWood());
        const int32_t stone = platform::IniParseInt(in.Text(section, "StartStone", "0"));
        if (stone != 0) tribe->AddStone(HeldStartStock(stone) - tribe->GetStone());
        const int32_t mana = platform::IniParseInt(in.Text(section, "StartMana", "0"));
        if (mana != 0) {
            // A negative amount empties the mana rather than filling it.
            tribe->TakeMana(tribe->GetMana());
            // The store was emptied just before, so adding amounts to setting. The lower bound of
            // 0 is needed because the cast to unsigned would turn -5 into 4294967291.
            tribe->AddMana(uint32_t(std::max(mana, 0)));
        }
    }
    return true;
}
