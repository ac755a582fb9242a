/*
 * Turns a short keyword into a change of the world: a lookup table gives the type number and the
 * way to make it, and the map and the game state then do the work. The adding functions all end in
 * AddObjectByName, which settles the hex, finds the row, creates, applies the row's follow-up and
 * last lets the owner's tribe adapt to the new object. Building and dropping use two shorter
 * tables of their own and skip the follow-up and the tribe change. Random hexes come from
 * GameRandom, so the number and order of draws is part of the behaviour that has to match between
 * machines.
 */
#include "console/console_creation.h"

#include "console/console_command.h"
#include "console/console_interpreter.h"
#include "core/game_random.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "objects/base_object.h"
#include "objects/object_category.h"
#include "objects/object_type_id.h"
#include "world/gamestate.h"
#include "world/religion_id.h"
#include "world/technology_table.h"
#include "world/tribe.h"

#include <strings.h>

namespace {

// Picks the creation call in AddObjectByName's switch. Item, Volcano and VolcanoHole return from
// inside the switch, so an After value on such a row would have no effect.
enum class Make : uint8_t { Unit, Finished, Flame, Item, Volcano, VolcanoHole };
// The one extra call made on a new object before the tribe rule runs. It is skipped when the
// creation returned null.
enum class After : uint8_t { None, Shaman, Hero, Shrine };

// Up to three spellings share one row. Slots not filled in the table are null through aggregate
// initialisation, and FindRow skips them.
struct AddRow {
    const char* words[3];
    Make make;
    // The two volcano rows hold a timed event type here (14 or 99), so the number must be read
    // together with `make`.
    int32_t type;  // object type, or hex item for Make::Item
    After after;
};

// The "add" keywords in the order they are tried.
const AddRow kAddRows[] = {
    {{"cf"}, Make::Unit, 4, After::None},
    {{"cm"}, Make::Unit, 3, After::None},
    {{"shaman", "cshaman"}, Make::Unit, 4, After::Shaman},
    {{"hero", "chero"}, Make::Unit, 3, After::Hero},
    {{"nm"}, Make::Unit, 0, After::None},
    {{"nf"}, Make::Unit, 1, After::None},
    {{"nshaman"}, Make::Unit, 1, After::Shaman},
    {{"nhero"}, Make::Unit, 0, After::Hero},
    {{"golem"}, Make::Finished, 82, After::None},
    {{"lg", "sf", "s"}, Make::Unit, 10, After::None},
    {{"sar"}, Make::Unit, 10, After::None},
    {{"sshaman", "mshaman"}, Make::Unit, 10, After::Shaman},
    {{"shero"}, Make::Unit, 10, After::Hero},
    {{"raptor"}, Make::Unit, 15, After::None},
    {{"rex"}, Make::Unit, 17, After::None},
    {{"pte"}, Make::Unit, 16, After::None},
    {{"shark"}, Make::Unit, 20, After::None},
    {{"BEE", "BEES"}, Make::Unit, 18, After::None},
    {{"FIRE", "CAMPFIRE", "BONFIRE"}, Make::Finished, 50, After::None},
    {{"CARMORY", "ARMORY"}, Make::Finished, 47, After::None},
    {{"NARMORY"}, Make::Finished, 46, After::None},
    {{"SARMORY", "MARMORY"}, Make::Finished, 48, After::None},
    {{"WATER"}, Make::Finished, 54, After::None},
    {{"POISON"}, Make::Finished, 55, After::None},
    {{"MEDICINE"}, Make::Finished, 56, After::None},
    {{"TAR"}, Make::Finished, 57, After::None},
    {{"CHUT", "HUT"}, Make::Finished, 41, After::None},
    {{"NHUT"}, Make::Finished, 40, After::None},
    {{"CCARVER", "CARVER"}, Make::Finished, 44, After::None},
    {{"NCARVER"}, Make::Finished, 43, After::None},
    {{"SCARVER", "MCARVER"}, Make::Finished, 45, After::None},
    {{"CORRAL"}, Make::Finished, 51, After::None},
    {{"FIELD"}, Make::Finished, 53, After::None},
    {{"SHRINE", "ROCKSHRINE"}, Make::Finished, 80, After::Shrine},
    {{"IDOL"}, Make::Finished, 81, After::Shrine},
    {{"TEMPLE", "TEMPLES"}, Make::Finished, 71, After::Shrine},
    {{"ALTAR", "ALTARS"}, Make::Finished, 67, After::Shrine},
    {{"TOTEM", "TOTEMS"}, Make::Finished, 63, After::Shrine},
    {{"TEMPLED"}, Make::Finished, 70, After::Shrine},
    {{"ALTARD"}, Make::Finished, 66, After::Shrine},
    {{"TOTEMD"}, Make::Finished, 62, After::Shrine},
    {{"TEMPLEE"}, Make::Finished, 69, After::Shrine},
    {{"ALTARE"}, Make::Finished, 65, After::Shrine},
    {{"TOTEME"}, Make::Finished, 61, After::Shrine},
    {{"CATAPULT"}, Make::Finished, 32, After::None},
    {{"Jav", "Javelin", "JavelinThrower"}, Make::Finished, 31, After::None},
    {{"RAFT"}, Make::Finished, 30, After::None},
    {{"TOWER"}, Make::Finished, 33, After::None},
    {{"WALL"}, Make::Finished, 34, After::None},
    {{"NEST"}, Make::Finished, 42, After::None},
    {{"BEEHIVE", "HIVE"}, Make::Finished, 52, After::None},
    {{"FLAME"}, Make::Flame, 126, After::None},
    {{"EGG", "EGGP", "EGG-P"}, Make::Item, ToUnderlying(HexItemId::PteroEgg), After::None},
    {{"EGGR", "EGG-R"}, Make::Item, ToUnderlying(HexItemId::RaptorEgg), After::None},
    {{"EGGT", "EGG-T"}, Make::Item, ToUnderlying(HexItemId::TRexEgg), After::None},
    {{"EGGS", "EGG-S"}, Make::Item, ToUnderlying(HexItemId::SaurianEgg), After::None},
    {{"wood"}, Make::Item, ToUnderlying(HexItemId::Wood), After::None},
    {{"rock", "stone"}, Make::Item, ToUnderlying(HexItemId::Stone), After::None},
    {{"landmine"}, Make::Item, ToUnderlying(HexItemId::MagicStone), After::None},
    {{"bone"}, Make::Item, ToUnderlying(HexItemId::StoreBone), After::None},
    {{"volcano"}, Make::Volcano, 14, After::None},
    {{"volcanoHole"}, Make::VolcanoHole, 99, After::None},
};

// The shorter row for tables where every entry is made the same way. It names its spellings
// `words` like AddRow, which is what lets FindRow serve both.
struct NamedType {
    const char* words[3];
    int32_t type;
};

// The "build" keywords, tried in this order.
const NamedType kBuildRows[] = {
    {{"FIRE"}, 50}, {{"ARMORY"}, 47}, {{"HUT"}, 41},      {{"CARVER"}, 44},
    {{"CORRAL"}, 51}, {{"FIELD"}, 53}, {{"CATAPULT"}, 32}, {{"RAFT"}, 30},
};

// The "drop" keywords (hex items), tried in this order.
const NamedType kDropRows[] = {
    {{"STONE", "rock"}, 20},       {{"WOOD"}, 17},          {{"BONE"}, 26},
    {{"EGG", "EGGP", "EGG-P"}, 28}, {{"EGGR", "EGG-R"}, 29}, {{"EGGT", "EGG-T"}, 30},
};

// Works on any row type with a `words` array. The whole word must match, ignoring case, so "eggr"
// passes over the row of "EGG" and finds the one of "EGGR". If a word stood in two rows, the
// earlier row would win. The result points into the table itself, and null means that no row has
// the word.
template <class Row>
const Row* FindRow(const Row* begin, const Row* end, const std::string& keyword)
{
    for (const Row* row = begin; row != end; ++row)
        for (const char* word : row->words)
            if (word && strcasecmp(word, keyword.c_str()) == 0) return row;
    return nullptr;
}

// The world position of a hex's centre at height h (level units).
WorldPos CentreAt(int32_t column, int32_t row, int32_t h)
{
    // Odd columns sit kWorldOddShift further along y than even ones. Column 3, row 2, h 5 gives x
    // = 3 * kWorldColumn, y = 2 * kWorldRow + kWorldOddShift, z = 5 * kWorldLevel; column 4 would
    // have no shift.
    return {column * kWorldColumn, row * kWorldRow + ((column & 1) ? kWorldOddShift : 0), h * kWorldLevel};
}

HexCoord RandomHexOf(const HexMap& map)
{
    // Two draws, column first and then row. Swapping them or adding a third would give another hex
    // for the same random state and shift every later draw.
    const auto [columns, rows] = map.GetSize();
    const int32_t column = GameRandom(0, columns - 1);
    const int32_t row = GameRandom(0, rows - 1);
    return {column, row};
}

// Puts the item on the hex when the hex takes it; the neighbours are never tried.
void PlaceItem(HexMap& map, int32_t item, int32_t column, int32_t row, int32_t owner)
{
    if (map.CanPlaceItem(item, column, row)) map.SetItem(HexPos(column, row), item, owner);
}

// The owner's tribe follows what was made: a member sets its race, a
// temple, altar or totem pole its religion and rituals.
void ApplyTribeRule(ConsoleHost& host, Gamestate& gs, BaseObject& made, int32_t owner)
{
    // Without a tribe for this owner nothing is changed; the object that was made stays.
    Tribe* tribe = gs.GetTribe(owner);
    if (!tribe) return;
    const uint8_t category = made.GetCategory();
    if (IsTribeMemberCategory(category)) {
        // The category number itself is handed over as the race. Returning here means a tribe
        // member, shaman or not, leaves the religion alone.
        tribe->SetRace(category);
        return;
    }
    if (!IsShrineCategory(category)) return;
    int32_t religion = -1;
    switch (made.GetTypeIndex()) {
    case ToUnderlying(ObjectTypeId::EarthTotemPole):
    case ToUnderlying(ObjectTypeId::EarthAltar):
    case ToUnderlying(ObjectTypeId::EarthTemple): religion = ToUnderlying(ReligionId::Earth); break;
    case ToUnderlying(ObjectTypeId::DeathTotemPole):
    case ToUnderlying(ObjectTypeId::DeathAltar):
    case ToUnderlying(ObjectTypeId::DeathTemple): religion = ToUnderlying(ReligionId::Death); break;
    case ToUnderlying(ObjectTypeId::SkyTotemPole):
    case ToUnderlying(ObjectTypeId::SkyAltar):
    case ToUnderlying(ObjectTypeId::SkyTemple): religion = ToUnderlying(ReligionId::Sky); break;
    // A shrine-category type outside the nine above changes nothing. This return also keeps the
    // initial -1 from reaching SetReligion.
    default: return;
    }
    tribe->SetReligion(religion);
    tribe->SetActive(true);
    tribe->SetRitualsKnown(6);
    // The tribe's own settings are made above; this last call goes to the host and takes no tribe.
    host.AllowRituals();
}

}  // namespace

bool AddObjectByName(ConsoleHost& host, const std::string& keyword, HexPos where, uint8_t tribe)
{
    HexMap* map = GetHexMap();
    Gamestate* gs = GetGamestate();
    // The cells are needed as well as the map, because the hex's cell is dereferenced below
    // without a null check.
    if (!map || !gs || !map->GetCells()) return false;
    // The given level only takes part in this test and is not used as the height of what is made.
    // A level of -1 therefore moves the creation to a random hex even when column and row are
    // valid. The draws happen before the keyword is looked up, so an unknown keyword can use them
    // up too.
    if (!map->ContainsCoord(where.col, where.row) || where.level < 0 || where.level > kMaxLevel) {
        const HexCoord random = RandomHexOf(*map);
        where.col = random.col;
        where.row = random.row;
    }
    // Has to follow the replacement above, so that height and liquid level belong to the hex
    // finally used.
    const HexCell& cell = *map->GetCell(where.col, where.row);
    int32_t h = cell.Height();
    // Brings any byte into 0..8: 9 becomes 0, 10 becomes 1, and 255, which is what -1 turns into
    // as a byte, becomes 3.
    const int32_t owner = tribe % 9;

    const AddRow* row = FindRow(std::begin(kAddRows), std::end(kAddRows), keyword);
    if (!row) return false;
    BaseObject* made = nullptr;
    switch (row->make) {
    case Make::Unit: made = gs->CreateObject(row->type, owner, CentreAt(where.col, where.row, h), false); break;
    case Make::Finished: {
        const WorldPos p = CentreAt(where.col, where.row, h);
        made = gs->NewObject(row->type, owner, p.x, p.y, p.z, false, true);
        break;
    }
    // The flame is created for owner -1, not for the tribe given.
    case Make::Flame:
        // A flame stands on the liquid's surface value, whatever lies below it.
        made = gs->CreateObject(row->type, -1, CentreAt(where.col, where.row, cell.LiquidLevel()), false);
        break;
    case Make::Item:
        // Only the magic stone, keyword "landmine", is placed with the tribe as owner; the other
        // items get -1.
        PlaceItem(*map, row->type, where.col, where.row, row->type == HexItemId::MagicStone ? owner : -1);
        return true;
    case Make::Volcano:
    case Make::VolcanoHole: {
        // Raised before both uses, so the event and the geyser share one height: on a cell of
        // height 100 both stand at level 110. The plain volcano stays at the cell's height.
        if (row->make == Make::VolcanoHole) h += 10;
        // The volcano's timed event (type 14, or 99 for the hole) at
        // (column, row, h), due at once; a refused start keeps nothing.
        gs->NewTimedEvent(uint32_t(row->type), 0, HexPos(where.col, where.row, h), HexPos(-1, -1, -1), 0);
        if (row->make == Make::VolcanoHole) {
            const WorldPos p = CentreAt(where.col, where.row, h);
            gs->NewObject(IdIndex(ObjectTypeId::LavaGeyser), owner, p.x, p.y, p.z, false, true);
        }
        return true;
    }
    }
    // Only units, finished objects and flames get this far. The null check must come before the
    // follow-ups, which call straight into the object.
    if (!made) return false;
    if (row->after == After::Shaman) made->BecomeShaman(0);
    if (row->after == After::Hero) made->BecomeHero(0);
    if (row->after == After::Shrine) made->ResetShrineFields();
    ApplyTribeRule(host, *gs, *made, owner);
    return true;
}

bool AddObjectAtRandom(ConsoleHost& host, const std::string& keyword)
{
    return AddTribeObjectAtRandom(host, keyword, 1);
}

bool AddTribeObjectAtRandom(ConsoleHost& host, const std::string& keyword, uint8_t tribe)
{
    // The hex is drawn before the keyword is checked, so an unknown keyword still costs two draws.
    // Level 0 passes the range test in AddObjectByName, so a hex on the map is not drawn a second
    // time.
    HexMap* map = GetHexMap();
    if (!map || !map->GetCells()) return false;
    const HexCoord hex = RandomHexOf(*map);
    return AddObjectByName(host, keyword, HexPos(hex.col, hex.row, 0), tribe);
}

bool AddObjectAt(ConsoleHost& host, const std::string& keyword, HexPos where)
{
    return AddObjectByName(host, keyword, where, 1);
}

void PrintAddHelp(ConsoleHost& host)
{
    // Written by hand and not built from kAddRows, so a new keyword there needs its own line here.
    // The empty last entry prints a blank line.
    static const char* const kLines[] = {
        "ADD object x y tribe",           "cm - CROMAGNON Male",
        "cf - CROMAGNON Female",          "nm - NEANDERTHAL Male",
        "nf - NEANDERTHAL Female",        "lg - SAURIAN WORKER",
        "rex - TREX",                     "pte - PTERODACTYL",
        "SHA - SHARK",                    "raft - RAFT",
        "cat - Catapult",                 "FIRE - Campfire",
        "ARMORY - CROMAGNON Armory",      "NARMORY - NEANDERTHAL Armory",
        "HUT - CROMAGNON Breeding Hut",   "NHUT - NEANDERTHAL Breeding Hut",
        "CARVER - CROMAGNON Carving hut", "NCARVER - NEANDERTHAL Carving hut",
        "CORRAL - Yak corral",            "FIELD - wheat feild",
        "templeS - Sky Temple",           "AltarS - Sky Altar",
        "TotemS - Sky Totem pole",        "templeD - Death Temple",
        "AltarD - Death Altar",           "TotemD - Death Totem pole",
        "templeE - Earth Temple",         "AltarE - Earth Altar",
        "TotemE - Earth Totem pole",      "",
    };
    for (const char* line : kLines) host.Print(std::string(line) + "\n");
}

bool BuildByName(ConsoleHost& host, const std::string& keyword, int8_t tribe, int32_t column, int32_t row,
                 int32_t level)
{
    // Looked up before the map and game state are fetched, so the list is printed even when no
    // world is loaded.
    const NamedType* found = FindRow(std::begin(kBuildRows), std::end(kBuildRows), keyword);
    if (!found) {
        for (const char* line : {"BUILD type [tribe[x y]]", "FIRE", "SMITH", "HUT", "CARVER", "CORRAL", "FIELD",
                                 "TEMPLE", "Altar", ""})
            host.Print(std::string(line) + "\n");
        return false;
    }
    HexMap* map = GetHexMap();
    Gamestate* gs = GetGamestate();
    if (!map || !gs) return false;
    // A building off the map would stand outside every sector.
    if (!map->ContainsCoord(column, row)) {
        ConsolePrintf(host, "Hex is outside of range - %i %i\n\n", column, row);
        return false;
    }
    // The height is the caller's level, unlike AddObjectByName, which takes the cell's own height.
    // The tribe is also passed on as it is, without the modulo.
    const WorldPos p = CentreAt(column, row, level);
    return gs->NewObject(found->type, tribe, p.x, p.y, p.z, false, true) != nullptr;
}

bool DropResourceAtRandom(ConsoleHost& host, const std::string& keyword)
{
    // Fails without a map even for a known keyword, whereas DropResource itself would return true.
    // The two draws come before the keyword check here as well.
    HexMap* map = GetHexMap();
    if (!map || !map->GetCells()) return false;
    const HexCoord hex = RandomHexOf(*map);
    return DropResource(host, HexPos(hex.col, hex.row, 0), keyword);
}

bool DropResource(ConsoleHost& host, HexPos where, const std::string& keyword)
{
    const NamedType* found = FindRow(std::begin(kDropRows), std::end(kDropRows), keyword);
    if (!found) {
        for (const char* line : {"STONE", "WOOD", "BONE", "EGG-P", "EGG-R", "EGG-T", ""})
            host.Print(std::string(line) + "\n");
        return false;
    }
    // Only column and row are used; the level in `where` is ignored. There is no range test here,
    // so CanPlaceItem alone decides about the hex.
    if (HexMap* map = GetHexMap()) PlaceItem(*map, found->type, where.col, where.row, -1);
    return true;
}

void GrantAllResearch(ConsoleHost& host, const std::string& keyword, int8_t tribe)
{
    // "ALL" in any case is the one keyword accepted, and it is tested before the tribe, so a line
    // wrong in both gets only the first message.
    if (strcasecmp(keyword.c_str(), "ALL") != 0) {
        host.Print("You nimrod!\n");
        return;
    }
    if (tribe < -1 || tribe > 8) {
        host.Print("Tribe out of range\n");
        return;
    }
    Gamestate* gs = GetGamestate();
    // Without a game state or its technology table the grant is dropped with no message.
    if (gs && gs->technology) gs->technology->GrantSwitchTechs(tribe);
}
