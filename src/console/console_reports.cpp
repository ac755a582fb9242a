/*
 * Gathers figures about the running game and either prints them on the console or stores them as
 * INI keys in the program folder. The map report and the scenario summary share one pass over the
 * hexes, and the tribe report and the summary share one walk over the updated objects, so their
 * numbers agree for the same moment. Nothing is kept between calls: each report fetches the map
 * and game state afresh and checks for null before use. The file writers load the old file first,
 * change keys in memory and save once at the end, so a return on the way leaves the file on disk
 * as it was.
 */
#include "console/console_reports.h"

#include "ai/ai_player.h"
#include "console/console_command.h"
#include "console/console_interpreter.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "map/terrain_type_table.h"
#include "objects/base_object.h"
#include "objects/item_kind.h"
#include "platform/ini_file.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/race_id.h"
#include "world/tribe.h"
#include "world/victory.h"

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Declared apart from its definition so that the format attribute can be attached and the compiler
// checks literal formats against their arguments.
std::string Text(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Text(const char* format, ...)
{
    // Longer results are cut to 639 characters plus the terminator, because vsnprintf never writes
    // past the size it is given.
    char buffer[640];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // The array is copied into the returned string here, so nothing points at the stack
    // afterwards.
    return buffer;
}

// The free resources and cell marks of a whole map, counted in one pass.
struct CellCounts {
    // These resource counts hold hexes with such an item, not the amount lying on them.
    int32_t wood = 0, bone = 0, stone = 0, eggs = 0, buckets = 0;
    int32_t marked = 0, fixed = 0, raft = 0;
    int32_t lowest = 0, highest = 0;
    int32_t ground[kGroundTypeCount] = {};
    int32_t liquid[kLiquidTypeCount] = {};
};

// Walks the cell array by plain index, so the position of a hex plays no part. A map without cells
// gives all zeros.
CellCounts CountCells(HexMap& map)
{
    CellCounts c;
    const HexCell* cells = map.GetCells();
    const int32_t count = map.GetHexCount();
    if (!cells || count <= 0) return c;
    // Both limits start from a real height, not from 0. With heights 3, 5 and 4 the result is 3
    // and 5; starting from 0 would report a minimum of 0 that no hex has.
    c.lowest = c.highest = cells[0].Height();
    for (int32_t i = 0; i < count; ++i) {
        const HexCell& cell = cells[i];
        const int32_t h = cell.Height();
        if (h < c.lowest) c.lowest = h;
        if (h > c.highest) c.highest = h;
        const int32_t item = cell.Item();
        if (item != 0) {
            // The tests form one chain, so an item adds to at most one count, the first kind that
            // accepts it. Items of other kinds are left out.
            if (IsWoodItem(item)) ++c.wood;
            else if (IsGoldOrBoneItem(item)) ++c.bone;
            else if (IsStoneItem(item)) ++c.stone;
            else if (IsEggItem(item)) ++c.eggs;
            else if (IsBucketItem(item)) ++c.buckets;
        }
        // The three marks are tested independently of each other and of the item, so one hex can
        // add to several counts.
        if (cell.Storeys() != 0) ++c.marked;
        if (cell.FootprintStoreys()) ++c.fixed;
        if (cell.RaftHere()) ++c.raft;
        // A ground or liquid value outside its table is not counted.
        const int32_t ground = cell.Ground();
        if (ground < kGroundTypeCount) ++c.ground[ground];
        const LiquidType liquid = cell.Liquid();
        if (IdIndex(liquid) < kLiquidTypeCount) ++c.liquid[IdIndex(liquid)];
    }
    return c;
}

// The position in the table is the condition number: 0 gives "All Dead", 7 gives "Everyone Dead",
// while 8 or -1 gives "UNKNOWN". A new text needs the bound 8 raised with it.
const char* ConditionText(int32_t condition)
{
    static const char* const kTexts[] = {"All Dead",        "Total Units",      "Specific Units", "Birth Units",
                                         "Resources",       "Shaman To Temple", "Assassinate",    "Everyone Dead"};
    return condition >= 0 && condition < 8 ? kTexts[condition] : "UNKNOWN";
}

// Any number other than the three named races, including one that is out of range, is reported as
// "ANIMAL".
const char* RaceText(int32_t race)
{
    switch (race) {
    case ToUnderlying(RaceId::Neanderthal): return "NEANDERTHAL";
    case ToUnderlying(RaceId::Cromagnon): return "CROMAGNON";
    case ToUnderlying(RaceId::Saurian): return "SAURIAN";
    default: return "ANIMAL";
    }
}

// The lost objects of a player among the updated objects.
struct LostCounts {
    // The sum of timed and stalled equals lost, since each lost object goes to exactly one of
    // them.
    int32_t owned = 0, lastOwned = 0, lost = 0, timed = 0, stalled = 0;
};

// Counts by present and by previous owner in one walk. Example for player 2: A (owner 2, last 2,
// lost, tag 5), B (owner 3, last 2, lost, tag 0) and C (owner 2, last 3, not lost) give owned 2,
// lastOwned 2, lost 2, timed 1 and stalled 1.
LostCounts CountUpdated(const Gamestate& gs, int32_t player)
{
    LostCounts c;
    if (!gs.objectList) return c;
    // Next(nullptr) yields the first object and a null result ends the walk. Each step continues
    // from the current object, so the loop body must not take it off the list.
    for (BaseObject* o = gs.objectList->Next(nullptr); o; o = gs.objectList->Next(o)) {
        const bool owned = o->GetOwner() == player;
        const bool lastOwned = o->GetLastOwner() == player;
        if (owned) ++c.owned;
        if (lastOwned) ++c.lastOwned;
        // An object that matches both as owner and as last owner is still counted once here. One
        // that changed hands is counted as lost for both players.
        if ((owned || lastOwned) && o->IsLost(true)) {
            ++c.lost;
            // A nonzero scenario tag is what separates timed from stalled.
            if (o->GetScenarioTag() != 0) ++c.timed;
            else ++c.stalled;
        }
    }
    return c;
}

const char* Bool(bool value) { return value ? "TRUE" : "FALSE"; }

// The report file in the program folder; empty when there is no folder, so
// that nothing is written where the program was merely started from.
std::filesystem::path ReportFile(ConsoleHost& host, const char* name)
{
    const std::string folder = host.ProgramFolder();
    // The empty path is the signal for "do not write", and both file writers test for it before
    // they load anything.
    if (folder.empty()) return {};
    return std::filesystem::path(folder) / name;
}

}  // namespace

void PrintMapInfo(ConsoleHost& host)
{
    HexMap* map = GetHexMap();
    if (!map) return;
    const VictoryRule& rules = GetVictoryRule();
    ConsolePrintf(host, "MAP INFO: %s\n", host.ScenarioTitle().c_str());
    ConsolePrintf(host, "File name: %s\n", host.ScenarioFileName().c_str());
    ConsolePrintf(host, "-Size rating:\t\t%i\n", int32_t(map->sizeCode));
    // Bit 0 of the flags is the quest rule and bit 1 the magic-only rule. They are independent, so
    // flags of 3 print both positive lines.
    host.Print((rules.flags & 1u) ? "THIS IS A QUEST SCENARIO!.\n" : "This is NOT a Quest Scenario!\n");
    host.Print((rules.flags & 2u) ? "THIS IS A MAGIC ONLY SCENARIO!.\n" : "This is NOT a MAGIC ONLY Scenario!\n");
    const auto [columns, rows] = map->GetSize();
    ConsolePrintf(host, "-Number of hexes:\t%i (%i x %i)\n", map->GetHexCount(), columns, rows);
    host.Print("MEMORY USED\n");
    // Whole kilobytes, rounded down: 2047 bytes print as 1K.
    ConsolePrintf(host, "-Hexes:\t\t%iK\n", map->GetCellsSize() / 1024);
    const auto [left, top] = host.ViewOrigin();
    ConsolePrintf(host, "Viewpoint:%i x %i\n", left, top);
    const CellCounts cells = CountCells(*map);
    host.Print("ELEVATION\n");
    ConsolePrintf(host, "-Minimum:\t%i  ", cells.lowest);
    ConsolePrintf(host, "-Maximum:\t%i  \n", cells.highest);
    const Gamestate* gs = GetGamestate();
    host.Print("OBJECTS\n");
    // A missing game state or list is printed as 0, so the report keeps its shape before a game is
    // fully set up.
    ConsolePrintf(host, "-Drawable Objects: %i  ", gs && gs->drawList ? gs->drawList->Count() : 0);
    ConsolePrintf(host, "Updatable Objects: %i\n", gs && gs->objectList ? gs->objectList->Count() : 0);
    host.Print("TRIBES\n");
    // The test of gs in the loop condition skips the whole tribe part when there is no game state.
    // Slots without a tribe or without objects print no line.
    for (int32_t p = 0; gs && p < kPlayerSlots; ++p) {
        const Tribe* tribe = gs->GetTribe(p);
        const int32_t count = tribe ? tribe->CountObjects() : 0;
        if (count != 0) ConsolePrintf(host, "-Tribe %i: %i\n", p, count);
    }
    host.Print("FREE RESOURCES\n");
    // The order of this table is the order of the printed lines. The formats reach Text through a
    // variable, so each must take exactly one 32-bit integer.
    const struct {
        const char* format;
        int32_t value;
    } lines[] = {{"-Wood: %i\n", cells.wood},       {"-Bone: %i\n", cells.bone},   {"-Stone:%i\n", cells.stone},
                 {"-Eggs:%i\n", cells.eggs},         {"-Buckets:%i\n", cells.buckets}, {"-Marked:%i\n", cells.marked},
                 {"-Static:%i\n", cells.fixed},      {"-Raft:%i\n", cells.raft}};
    for (const auto& line : lines)
        if (line.value != 0) host.Print(Text(line.format, line.value));
    host.Print("\n");
}

// Compares three views of the same player: the player's own list, the updated objects and the
// drawn objects. The "lastside" lines appear only where the count by previous owner differs from
// the count by present owner, which points at objects that changed hands.
void PrintTribeInfo(ConsoleHost& host, int32_t player)
{
    const Gamestate* gs = GetGamestate();
    if (!gs) return;
    if (player == -2) player = gs->localPlayer;
    if (player > 8 || player < -1) return;
    ConsolePrintf(host, "TRIBE %i INFO \n", player);
    // Player -1 has no list of its own, so the lookup is made from 0 upwards. The counts below
    // still work for -1, because they merely compare owner numbers.
    if (player >= 0) {
        const PlayerObjectList* side = gs->GetPlayerList(player);
        const int32_t count = side ? side->Count() : 0;
        if (count != 0) ConsolePrintf(host, "-SideList: %i\n", count);
    }
    const LostCounts updated = CountUpdated(*gs, player);
    ConsolePrintf(host, "-UpdateList: %i\n", updated.owned);
    if (updated.lastOwned != updated.owned) ConsolePrintf(host, "-UpdateList(lastside): %i\n", updated.lastOwned);
    if (updated.lost != 0) {
        ConsolePrintf(host, "-Lost: %i\n", updated.lost);
        if (updated.timed != 0) ConsolePrintf(host, "--Timed: %i\n", updated.timed);
        if (updated.stalled != 0) ConsolePrintf(host, "--Stalled: %i\n", updated.stalled);
    }
    int32_t drawn = 0, drawnLast = 0;
    // The drawn objects are chained through DrawNext, so this walk follows the links instead of
    // asking the list for each next object.
    for (BaseObject* o = gs->drawList ? gs->drawList->First() : nullptr; o; o = o->DrawNext) {
        if (o->GetOwner() == player) ++drawn;
        if (o->GetLastOwner() == player) ++drawnLast;
    }
    ConsolePrintf(host, "-DrawList: %i\n", drawn);
    if (drawnLast != drawn) ConsolePrintf(host, "-DrawList(lastside): %i\n", drawnLast);
    // There are no stocks to show for -1, so its report ends here, without the closing blank line.
    if (player == -1) return;
    const Tribe* tribe = gs->GetTribe(player);
    if (!tribe) return;
    ConsolePrintf(host, "-Stone: %i(of %i)\n", tribe->GetStone(), tribe->GetStoneCapacity());
    ConsolePrintf(host, "-Wood: %i(of %i)\n", tribe->GetWood(), tribe->GetWoodCapacity());
    ConsolePrintf(host, "-Food: %i(needed: %i)\n", tribe->GetFood(), tribe->GetFoodNeeded());
    // Mana is printed in its raw unit here, whereas the scenario summary divides it by 100.
    ConsolePrintf(host, "-Mana: %i(of %i)\n", int32_t(tribe->GetMana()), int32_t(tribe->GetManaLimit()));
    host.Print("\n");
}

void PrintHexInfo(ConsoleHost& host, int32_t column, int32_t row)
{
    ConsolePrintf(host, "Hex %i %i\n", column, row);
    HexMap* map = GetHexMap();
    // A missing map and a position without a cell both end up as null and share the out-of-range
    // line.
    const HexCell* cell = map ? map->GetCell(column, row) : nullptr;
    if (!cell) {
        ConsolePrintf(host, "Hex is outside of range - %i %i\n\n", column, row);
        return;
    }
    ConsolePrintf(host, "Hex is owned by:%i\n", cell->ItemOwner());
    ConsolePrintf(host, "ELEVATION:%i\n", cell->Height());
    ConsolePrintf(host, "Ground Type:%i\n", cell->Ground());
    // The name is printed as it stands in the table, with no line break added, and is left out
    // when no table is loaded.
    if (const TerrainTypeTable* table = GetTerrainTypeTable()) host.Print(table->Ground(cell->Ground()).name);
    // Storeys is a bit mask with one bit per level, of which 0 to 15 are shown. A mask of 5
    // (binary 101) prints altitudes 0 and 2.
    for (int32_t storey = 0; storey < 16; ++storey)
        if (cell->Storeys() & (1u << storey)) ConsolePrintf(host, "Altitude:%i marked\n", storey);
    if (cell->FootprintStoreys()) host.Print("Hex marking is all static!\n");
    if (cell->Item() != HexItemId::None) {
        ConsolePrintf(host, "Hex is contains:%i\n", cell->Item());
        ConsolePrintf(host, "of Age:%i\n", cell->ItemAmount());
        ConsolePrintf(host, "of Variation:%i\n", cell->ItemVariant());
        // These states are tested separately and carry no line breaks, so several can follow each
        // other on one line.
        if (cell->Tarred()) host.Print(" Item is tar covered");
        if (cell->Burning()) host.Print(" Item is on fire");
        if (cell->Burnt()) host.Print(" Item is burned out");
        if (cell->Poisoned()) host.Print(" Item is poisoned");
        if (cell->ItemObject()) host.Print(" Item is not drawn (invisible/FAKE_HEXITEM");
    }
    if (cell->Occlusion() != 0) ConsolePrintf(host, "Hex is obscured by :%i\n", cell->Occlusion());
    if (cell->EdgeRight()) host.Print("Hex is Left facing back face\n");
    if (cell->EdgeTop()) host.Print("Hex is Right facing back face\n");
    host.Print("\n");
}

void PrintAiMode(ConsoleHost& host, uint32_t player)
{
    const Gamestate* gs = GetGamestate();
    // The number is unsigned, so one test also catches negatives: -1 arrives as 4294967295, fails
    // here and is printed as -1 again through the cast. It also guards the array index below.
    if (player > 8) {
        ConsolePrintf(host, "Bad Tribe number: %i\n", int32_t(player));
        return;
    }
    // The zeros are what gets printed for a slot without a computer player; GetPersonality fills
    // the four traits and returns the mode.
    int32_t intelligence = 0, militarism = 0, aggressiveness = 0, creativity = 0, mode = 0;
    if (gs && gs->aiPlayers[player])
        mode = gs->aiPlayers[player]->GetPersonality(intelligence, militarism, aggressiveness, creativity);
    ConsolePrintf(host, "Tribe: %i  ", int32_t(player));
    // The mode's text is itself the format string and the mode number its argument, so a text from
    // ModeText may use at most one integer placeholder.
    ConsolePrintf(host, AiPlayer::ModeText(mode), mode);
    ConsolePrintf(host, "INT: %i  ", intelligence);
    ConsolePrintf(host, "MIL: %i  ", militarism);
    ConsolePrintf(host, "AGG: %i  ", aggressiveness);
    ConsolePrintf(host, "CRE: %i\n", creativity);
}

void WriteScenarioInfo(ConsoleHost& host)
{
    HexMap* map = GetHexMap();
    const Gamestate* gs = GetGamestate();
    if (!map || !gs) return;
    const std::filesystem::path path = ReportFile(host, "ScenarioInfo.txt");
    if (path.empty()) return;
    // The file name between colons is the section name, so each scenario file has a section of its
    // own in the shared report.
    const std::string section = ":" + host.ScenarioFileName() + ":";
    platform::IniFile file;
    file.Load(path);
    // The section starts over; other scenarios' sections stay as they are.
    for (const std::string& key : file.KeyNames(section)) file.Remove(section, key);
    // Every key below goes through this helper, which fixes the section. The results of Set are
    // not looked at.
    auto put = [&](const std::string& key, const std::string& value) { file.Set(section, key, value); };
    const VictoryRule& rules = GetVictoryRule();
    put("TITLE", host.ScenarioTitle());
    put("SIZE", Text("%i", int32_t(map->sizeCode)));
    put("CONDITION", ConditionText(rules.condition));
    put("QUEST", Bool(rules.flags & 1u));
    put("MAGIC-ONLY", Bool(rules.flags & 2u));
    for (int32_t p = 0; p < kPlayerSlots; ++p) {
        const Tribe* tribe = gs->GetTribe(p);
        const int32_t members = tribe ? tribe->CountObjects() : 0;
        // A null tribe has 0 members as well, so past this line tribe can be used without another
        // check.
        if (members == 0) continue;
        put(Text("TRIBE TYPE(%i)", p), RaceText(tribe->GetRace()));
        put(Text("TRIBE MEMBERS(%i)", p), Text("%i", members));
        // Player 1 gets no personality keys. For the others a slot without a computer player is
        // written as four zeros.
        if (p != 1) {
            int32_t values[4] = {};
            if (gs->aiPlayers[p]) gs->aiPlayers[p]->GetPersonality(values[0], values[1], values[2], values[3]);
            // The order of the keys must match the order of the GetPersonality arguments above, as
            // both are joined by index.
            const char* keys[] = {"AIInt(%i)", "AIMil(%i)", "AIAgg(%i)", "AICre(%i)"};
            for (int v = 0; v < 4; ++v) put(Text(keys[v], p), Text("%i", values[v]));
        }
        const LostCounts lost = CountUpdated(*gs, p);
        if (lost.lost != 0) put(Text("LOST(%i)", p), Text("%i", lost.lost));
        if (lost.timed != 0) put(Text("LOST-TIMED(%i)", p), Text("%i", lost.timed));
        if (lost.stalled != 0) put(Text("LOST-STALLED(%i)", p), Text("%i", lost.stalled));
        const int32_t race = tribe->GetRace();
        // Stocks, magic, mana and food are written for the three playable races; a tribe of
        // animals ends with the lines above.
        if (race >= RaceId::Neanderthal && race <= RaceId::Saurian) {
            put(Text("STONE(%i)", p), Text("%i", tribe->GetStone()));
            put(Text("WOOD(%i)", p), Text("%i", tribe->GetWood()));
            put(Text("MAXMAGIC(%i)", p), Text("%i", tribe->knownRituals));
            // The division drops the remainder: mana of 1250 with a limit of 5000 is written as
            // "12 of 50".
            put(Text("MANA(%i)", p), Text("%i of %i", int32_t(tribe->GetMana() / 100), int32_t(tribe->GetManaLimit() / 100)));
            put(Text("FOOD(%i)", p), Text("%i of %i", tribe->GetFood(), tribe->GetFoodNeeded()));
        }
    }
    const CellCounts cells = CountCells(*map);
    const TerrainTypeTable* table = GetTerrainTypeTable();
    // Without a terrain table there are no names to build keys from, so the loop ends at once.
    // Types that occur on no hex get no key.
    for (int32_t t = 0; table && t < kGroundTypeCount; ++t)
        if (cells.ground[t] != 0) put(std::string("GRND_") + table->Ground(t).name, Text("%i", cells.ground[t]));
    for (int32_t t = 0; table && t < kLiquidTypeCount; ++t)
        if (cells.liquid[t] != 0) put(std::string("LQD_") + table->Liquid(LiquidType(t)).name, Text("%i", cells.liquid[t]));
    const struct {
        const char* key;
        int32_t value;
    } free[] = {{"FREEWOOD", cells.wood}, {"FREESTONE", cells.stone}, {"FREEBONE", cells.bone},
                {"FREEEGGS", cells.eggs}, {"FREEBUCKETS", cells.buckets}};
    for (const auto& f : free)
        if (f.value != 0) put(f.key, Text("%i", f.value));
    file.Save(path);
}

bool WriteGlobals(ConsoleHost& host)
{
    // The numbers must differ from each other, because each also serves as a key; two equal ones
    // would leave just the later name in the section by number.
    static const struct {
        const char* name;
        int32_t number;
    } kPairs[] = {{"OBJECT_SPRITE_OFFSET", 0},     {"HEX_SPRITE_OFFSET", 180},      {"RESOURCE_SPRITE_OFFSET", 240},
                  {"EFFECT_SPRITE_OFFSET", 272},   {"INTERFACE_SPRITE_OFFSET", 285}, {"FONT_SPRITE_OFFSET", 328},
                  {"NUMBER_OF_SOUNDS", 162}};
    const std::filesystem::path path = ReportFile(host, "Globals.txt");
    if (path.empty()) return false;
    platform::IniFile file;
    file.Load(path);
    // Each pair is stored in both directions: 180 leads to HEX_SPRITE_OFFSET in one section and
    // HEX_SPRITE_OFFSET to 180 in the other. A failed Set returns before Save, so nothing of this
    // run reaches the disk.
    for (const auto& pair : kPairs) {
        const std::string number = Text("%i", pair.number);
        if (!file.Set("GLOBAL Offsets by number", number, pair.name)) return false;
        if (!file.Set("GLOBAL Files Offsets by name", pair.name, number)) return false;
    }
    return file.Save(path);
}
