/*
 * Carries out the small world-editing console words, and gives other callers the same operations
 * as plain functions. Keyword helpers turn a word into a terrain, job or item number; the command
 * bodies check their words, then act on the map or walk the world's object list through one shared
 * visitor and change the objects that match. Map and game state are looked up again on each call,
 * so nothing is remembered between commands. A binding table ties console words to these
 * functions, and the last function hands that table out.
 */
#include "console/console_small_ops.h"

#include "console/console_command.h"
#include "console/console_interpreter.h"
#include "console/console_reports.h"
#include "core/game_random.h"
#include "files/scenario_conversions.h"
#include "map/hex_map.h"
#include "objects/base_object.h"
#include "objects/item_kind.h"
#include "objects/job_id.h"
#include "objects/object_category.h"
#include "objects/object_type.h"
#include "objects/object_type_id.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/tribe.h"

#include <algorithm>
#include <strings.h>
#include <vector>

namespace {

// Case is ignored, so "snow" and "SNOW" pick the same entry; the whole word must match, not just
// its start.
bool Same(const std::string& word, const char* keyword)
{
    return strcasecmp(word.c_str(), keyword) == 0;
}

// The ground type of a keyword, or -1.
int32_t GroundOf(const std::string& keyword)
{
    // LAVA is a second spelling of LAVAHOT: both give 7. Since whole words are compared, the order
    // of the entries does not matter.
    static const struct {
        const char* word;
        int32_t type;
    } kGrounds[] = {{"SNOW", 0},     {"STONE", 1},    {"QUARRY", 2}, {"GRASS", 3},    {"SAND", 4},
                    {"DIRT", 5},     {"BURNT", 6},    {"LAVAWARM", 8}, {"LAVAHOT", 7}, {"LAVA", 7},
                    {"LAVACOLD", 9}, {"ROAD", 10},    {"INVALID", 20}};
    for (const auto& g : kGrounds)
        if (Same(keyword, g.word)) return g.type;
    return -1;
}

// An unknown word is not refused but gives 0, and SetSelectedJobs hands that 0 to the selected
// objects as their job.
int32_t JobOf(const std::string& word)
{
    static const struct {
        const char* word;
        int32_t job;
    } kJobs[] = {{"build", ToUnderlying(JobId::Build)},   {"research", ToUnderlying(JobId::Research)},
                 {"gather", ToUnderlying(JobId::Gather)}, {"breed", ToUnderlying(JobId::Breed)},
                 {"pray", ToUnderlying(JobId::Pray)},     {"sentry", ToUnderlying(JobId::Sentry)},
                 {"hunt", ToUnderlying(JobId::Hunt)},     {"guard", ToUnderlying(JobId::Guard)}};
    for (const auto& j : kJobs)
        if (Same(word, j.word)) return j.job;
    return 0;
}

// The weapon of the five armed types; any other type gets a pickaxe.
int32_t WeaponOf(int32_t type)
{
    const bool armed = type == ObjectTypeId::NeanderthalMale || type == ObjectTypeId::NeanderthalFemale ||
                       type == ObjectTypeId::CromagnonMale || type == ObjectTypeId::CromagnonFemale ||
                       type == ObjectTypeId::Saurian;
    // Any ranged weapon asks for the type's own weapon.
    return armed ? WeaponForType(type, ToUnderlying(ItemKind::Boomerang)) : ToUnderlying(ItemKind::Pickaxe);
}

// Only "weapon" depends on the object's type. A word missing from the table gives 1, the same as
// "axe"; "sword" and "fetish" take this path, and GiveSelectedItem then adds the hero or shaman
// step for them.
int32_t ItemOf(const std::string& word, int32_t type)
{
    static const struct {
        const char* word;
        int32_t item;
    } kItems[] = {{"axe", 1},       {"torch", 3},   {"water", 13}, {"medicine", 14},
                  {"poison", 15},   {"tar", 16},    {"landmine", 23}};
    if (Same(word, "weapon")) return WeaponOf(type);
    for (const auto& i : kItems)
        if (Same(word, i.word)) return i.item;
    return 1;
}

// The religion a race turns to with a sword or a fetish.
int32_t ReligionOfRace(uint8_t category)
{
    // GiveSelectedItem asks only for objects that passed IsTribeMemberCategory; a category other
    // than these three would give -1.
    switch (category) {
    case ToUnderlying(ObjectCategory::Neanderthal): return 0;
    case ToUnderlying(ObjectCategory::Cromagnon): return 2;
    case ToUnderlying(ObjectCategory::Saurian): return 1;
    default: return -1;
    }
}

// Runs the visitor on each object of the world's list, or on none when there is no game or list.
// The next object is asked for after the visit, starting from the current one, so a visitor must
// not take its object out of the list.
template <class Visit>
void ForEachUpdated(Visit visit)
{
    Gamestate* gs = GetGamestate();
    if (!gs || !gs->objectList) return;
    for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o)) visit(*o);
}

bool Raise(ConsoleCall& call)
{
    call.host.MarkScenarioModified();
    const auto column = call.Number(1), row = call.Number(2), level = call.Number(3);
    // These test whether a number was given, not its value, so 0 is accepted as a column, a row or
    // a height.
    if (!column || !row || !level) {
        call.Print("Function \"raise\" requires three parameters.\n\n");
        return false;
    }
    return RaisePoint(call.host, *column, *row, *level);
}

bool When(ConsoleCall& call)
{
    return ListLostTimers(call.host);
}

// The array has static storage, so the span SmallOperationBindings returns stays valid for the
// whole run.
const ConsoleBinding kBindings[] = {
    {"raise", Raise}, {"cool", ToggleFire}, {"when", When},
    {"grnd", ChangeGround}, {"item", GiveSelectedItem}, {"state", SetSelectedJobs},
};

}  // namespace

// The lines run in this order and stop at the first failure; what the earlier lines did is not
// undone. The size is widened to int before it becomes text, so 3 gives "init 3" and not a
// character code.
bool RunQuickStart(ConsoleHost& host, int8_t size, bool fromNetwork)
{
    for (const std::string& line : {"init " + std::to_string(size), std::string("stat"), std::string("add edge"),
                                    std::string("add show"), std::string("run")})
        if (!ExecuteConsoleCommand(host, line, fromNetwork, true)) return false;
    return true;
}

// Fails without a message for an unknown keyword or a missing map; ChangeGround prints the failure
// and the keyword list.
bool SetGroundEverywhere(const std::string& keyword)
{
    const int32_t type = GroundOf(keyword);
    HexMap* map = GetHexMap();
    if (type < 0 || !map) return false;
    map->SetTerrainEverywhere(type);
    return true;
}

// The position is tested before the keyword, so a bad keyword off the map gets the range message.
// A missing map gives that message too, while an unknown keyword on the map fails silently and
// leaves the reporting to the caller.
bool SetGroundAt(ConsoleHost& host, const std::string& keyword, int32_t column, int32_t row)
{
    HexMap* map = GetHexMap();
    if (!map || !map->ContainsCoord(column, row)) {
        ConsolePrintf(host, "Hex is outside of range - %i %i\n\n", column, row);
        return false;
    }
    const int32_t type = GroundOf(keyword);
    if (type < 0) return false;
    map->SetTerrain(column, row, type);
    return true;
}

void PrintGroundHelp(ConsoleHost& host)
{
    for (const char* line : {"GRND type [x y]", "SNOW", "STONE", "QUARRY", "GRASS", "SAND", "DIRT", "BURNT",
                             "LAVAWARM", "LAVAHOT", "LAVA", "LAVACOLD", "ROAD", "VOID", "INVALID", ""})
        host.Print(std::string(line) + "\n");
}

bool ChangeGround(ConsoleCall& call)
{
    call.host.MarkScenarioModified();
    // The fields read as "%s %s %i %i" would: the numbers count only while
    // each one before them was read.
    const std::string keyword = call.Word(1);
    // The count chooses the form of the command: "grnd SNOW" gives 2 and paints every hex, "grnd
    // SNOW 30" gives 3 and paints a random share, "grnd SNOW 4 7" gives 4 and paints the hex at
    // column 4, row 7.
    int32_t fields = call.Word(0).empty() ? 0 : 1;
    std::optional<int32_t> first, second;
    if (!keyword.empty()) {
        fields = 2;
        first = call.Number(2);
        if (first) {
            fields = 3;
            second = call.Number(3);
            if (second) fields = 4;
        }
    }
    bool ok = false;
    if (fields == 4) {
        ok = SetGroundAt(call.host, keyword, *first, *second);
    } else if (fields == 3) {
        HexMap* map = GetHexMap();
        // Without a map the size is 0 by 0, so the loops below do nothing.
        const auto [columns, rows] = map ? map->GetSize() : std::pair<int32_t, int32_t>{0, 0};
        const int32_t type = GroundOf(keyword);
        for (int32_t column = 0; column < columns; ++column)
            for (int32_t row = 0; row < rows; ++row)
                if (*first >= GameRandom(1, 100) && type >= 0) map->SetTerrain(column, row, type);
        return true;
    } else if (fields == 2 && keyword[0] != '?') {
        ok = SetGroundEverywhere(keyword);
    } else {
        call.Print("Function \"ground\" requires ONE or THREE parameters:\n");
        PrintGroundHelp(call.host);
        return false;
    }
    if (!ok) {
        call.Printf("Could not change terrain to: %s.\n\n", keyword.c_str());
        PrintGroundHelp(call.host);
        return false;
    }
    call.Printf("Changed to: %s.\n\n", keyword.c_str());
    return true;
}

bool RaisePoint(ConsoleHost& host, int32_t column, int32_t row, int32_t altitude)
{
    HexMap* map = GetHexMap();
    if (!map || !map->ContainsCoord(column, row)) {
        ConsolePrintf(host, "Hex is outside of range - %i %i.\n\n", column, row);
        return false;
    }
    // The altitude is the new height itself, not a step added to the present one. When the map
    // refuses it, the hex report is skipped and the command fails.
    if (!map->SetGroundHeight(column, row, altitude, false, true, false, false)) {
        ConsolePrintf(host, "Cannot Raise Point %i %i to altitude %i.\n\n", column, row, altitude);
        return false;
    }
    ConsolePrintf(host, "Point Raised: %i %i - New altitude %i.\n\n", column, row, altitude);
    PrintHexInfo(host, column, row);
    return true;
}

// Replaces the task of each selected object with the named job. A missing word is refused before
// the scenario is marked as modified, so that line leaves no trace.
bool SetSelectedJobs(ConsoleCall& call)
{
    const std::string word = call.Word(1);
    if (word.empty()) {
        call.Print("Function \"state\" requires one parameter.\n\n");
        return false;
    }
    call.host.MarkScenarioModified();
    const int32_t job = JobOf(word);
    ForEachUpdated([&](BaseObject& o) {
        if (!o.IsSelected()) return;
        o.ClearTask(false, 0, true, true);
        o.SetJob(job);
    });
    return true;
}

bool GiveSelectedItem(ConsoleCall& call)
{
    const std::string word = call.Word(1);
    if (word.empty()) {
        call.Print("Function \"item\" requires one parameter.\n\n");
        return false;
    }
    call.host.MarkScenarioModified();
    const bool sword = Same(word, "sword"), fetish = Same(word, "fetish");
    Gamestate* gs = GetGamestate();
    ForEachUpdated([&](BaseObject& o) {
        const uint8_t category = o.GetCategory();
        // Selected animals, buildings and other objects outside the tribe member categories are
        // passed over.
        if (!o.IsSelected() || !IsTribeMemberCategory(category)) return;
        o.SetItem(uint8_t(ItemOf(word, o.GetTypeIndex())));
        if (!sword && !fetish) return;
        if (sword) o.BecomeHero(0);
        else o.BecomeShaman(0);
        // The tribe comes from the last owner. If there is none, the object keeps its item and new
        // role, and only the religion step is left out.
        Tribe* tribe = gs ? gs->GetTribe(o.GetLastOwner()) : nullptr;
        if (!tribe) return;
        tribe->SetReligion(ReligionOfRace(category));
        tribe->SetActive(true);
        // Gives a first ritual only to a tribe that knows none; a higher count is kept.
        if (tribe->knownRituals == 0) tribe->SetRitualsKnown(1);
    });
    return true;
}

bool ListLostTimers(ConsoleHost& host)
{
    // As many distinct timers as there are lost objects: the list grows.
    std::vector<int32_t> timers;
    ForEachUpdated([&](BaseObject& o) {
        if (!o.IsLost(true)) return;
        const int32_t timer = o.GetScenarioTag();
        if (std::find(timers.begin(), timers.end(), timer) == timers.end()) timers.push_back(timer);
    });
    // The number before the colon is the position in the list, from 0: timers met as 5, 9, 5 print
    // "0:5" and "1:9".
    for (size_t i = 0; i < timers.size(); ++i) ConsolePrintf(host, "%i:%i\n", int32_t(i), timers[i]);
    return true;
}

// Flips the burning state of the flammable objects, so those already alight go out. With an owner
// number it stops there; without one it also goes over every hex of the map.
bool ToggleFire(ConsoleCall& call)
{
    // "cool WORD OWNER": only the objects of that owner (the third word).
    const std::optional<int32_t> owner = call.Word(1).empty() ? std::nullopt : call.Number(2);
    ForEachUpdated([&](BaseObject& o) {
        const ObjectType* type = o.TypeRecord();
        // Either of the two low flammability bits is enough; objects with neither, or without a
        // type record, are left alone.
        if (!type || (type->TypeFlags.Flammability & 3) == 0) return;
        if (owner && o.GetOwner() != *owner) return;
        o.SetBurning(!o.IsBurning());
    });
    if (owner) return true;
    if (HexMap* map = GetHexMap()) {
        const auto [columns, rows] = map->GetSize();
        for (int32_t column = 0; column < columns; ++column)
            for (int32_t row = 0; row < rows; ++row) map->IgniteHex(column, row, false);
    }
    return true;
}

std::span<const ConsoleBinding> SmallOperationBindings()
{
    return kBindings;
}
