// "drovis": developer commands that turn the current map into a test bed:
// rough heights, a gallery of hex items, a gallery of plants with their
// variants, one of every tribe member, animal and building, ownerless
// fliers and swimmers without eggs, a grid of magic stones, and the arctic
// climate. They change the world directly and draw only from GameRandom,
// so a line from the network leaves every machine's map alike.
#include "console/console_command.h"
#include "console/console_interpreter.h"
#include "core/game_random.h"
#include "map/ground_type.h"
#include "map/hex_geometry.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "objects/base_object.h"
#include "objects/item_kind.h"
#include "objects/object_type.h"
#include "objects/object_type_id.h"
#include "objects/object_type_table.h"
#include "world/gamestate.h"
#include "world/object_list.h"

#include <strings.h>

namespace {

// Draws for a place before "all" gives up on one object.
constexpr int32_t kMaxPlacementDraws = 1000;

// Asks for the world view and for everything else on screen; "zap", "plant" and "all" ask for the
// world view alone.
void RedrawMap(ConsoleHost& host)
{
    host.RedrawWorldView();
    host.RequestRedrawAll();
}

void Rough(ConsoleHost& host, HexMap& map)
{
    const auto [columns, rows] = map.GetSize();
    for (int32_t column = 0; column < columns; ++column)
        for (int32_t row = 0; row < rows; ++row) {
            const int32_t height = map.GetCell(column, row)->Height();
            // The draw is centred by taking off 10: a height of 30 with a draw of 4 becomes 24,
            // and a draw of 10 leaves it unchanged. Each hex takes one draw in a fixed order,
            // which keeps networked machines in step.
            map.SetGroundHeight(column, row, height + GameRandom(0, 20) - 10, true, false, false, false);
        }
    RedrawMap(host);
}

// The item number doubles as the column, so item 12 lies at column 12 of row 15. Where the map
// refuses an item, its column is skipped.
void Zap(ConsoleHost& host, HexMap& map)
{
    for (int32_t item = ToUnderlying(HexItemId::WaterBucket); item <= HexItemId::TRexEgg; ++item)
        if (map.CanPlaceItem(item, item, 15)) map.SetItem(HexPos(item, 15, 0), item, -1);
    host.RedrawWorldView();
}

// The variants an item's record offers (as the map draws them).
int32_t VariantCount(int32_t item)
{
    const HexItemRecord& record = HexMap::ItemRecord(item);
    return record.FullAmount != 0 ? record.ItemFigures[0] : record.ItemFigures[1];
}

// Lays out one column per plant kind and repeats the kind down the rows. Columns are 3 apart from
// column 3, so the first kind stands at 3 and the second at 6; rows start at 16 and go on at 23,
// 30 and so on to the map's edge.
void Plants(ConsoleHost& host, HexMap& map)
{
    const int32_t rows = map.GetSize().second;
    for (int32_t item = ToUnderlying(kFirstPlantItem); item <= kLastPlantItem; ++item) {
        const int32_t column = 3 + 3 * (item - ToUnderlying(kFirstPlantItem));
        const int32_t variants = VariantCount(item);
        int32_t k = 0;
        for (int32_t row = 16; row < rows; row += 7, ++k) {
            HexCell* cell = map.GetCell(column, row);
            // The column follows from the item number, not from the map's width, so on a narrow
            // map it can have no cell; the rest of that kind is then dropped.
            if (!cell) break;
            if (map.CanPlaceItem(item, column, row)) map.SetItem(HexPos(column, row, 0), item, -1);
            // The variant follows the row count, not the number of plants placed: with 3 variants
            // the rows show 0, 1, 2, 0. The test also keeps a count of 0 out of the division.
            if (variants > 1) cell->SetItemVariant(k % variants);
        }
    }
    host.RedrawWorldView();
}

enum class Then : uint8_t { None, Shaman, Hero, Shrine };

// One object for "all" to make. The flag picks the call that makes it, NewObject or CreateObject,
// and the last field names the step applied once it exists.
struct Creation {
    int32_t type;
    bool finished;  // made complete through NewObject
    Then then;
};

// Entries are worked through from first to last, each using up random draws for its place, so
// moving, adding or removing one shifts where the later ones land.
const Creation kCreations[] = {
    {4, false, Then::None},    {3, false, Then::None},    {4, false, Then::Shaman},  {3, false, Then::Hero},
    {0, false, Then::None},    {1, false, Then::None},    {1, false, Then::Shaman},  {0, false, Then::Hero},
    {82, true, Then::None},    {10, false, Then::None},   {10, false, Then::Shaman}, {10, false, Then::Hero},
    {15, false, Then::None},   {17, false, Then::None},   {16, false, Then::None},   {18, false, Then::None},
    {50, true, Then::None},    {47, true, Then::None},    {46, true, Then::None},    {48, true, Then::None},
    {54, true, Then::None},    {55, true, Then::None},    {56, true, Then::None},    {57, true, Then::None},
    {41, true, Then::None},    {40, true, Then::None},    {44, true, Then::None},    {43, true, Then::None},
    {45, true, Then::None},    {51, true, Then::None},    {53, true, Then::None},    {80, true, Then::Shrine},
    {81, true, Then::Shrine},  {71, true, Then::Shrine},  {67, true, Then::Shrine},  {63, true, Then::Shrine},
    {70, true, Then::Shrine},  {66, true, Then::Shrine},  {62, true, Then::Shrine},  {69, true, Then::Shrine},
    {65, true, Then::Shrine},  {61, true, Then::Shrine},  {32, true, Then::None},    {31, true, Then::None},
    {33, true, Then::None},    {42, true, Then::None},    {52, true, Then::None},
};

// Makes every entry of the table at a random hex. An entry that finds no place is reported and
// skipped, and the following ones are still tried.
void All(ConsoleCall& call, HexMap& map)
{
    Gamestate* gs = GetGamestate();
    if (!gs) return;
    for (const Creation& c : kCreations) {
        BaseObject* made = nullptr;
        // A null result means this hex did not work and another is drawn; the first success ends
        // the loop. The limit keeps a crowded map from holding the game here forever.
        for (int32_t draw = 0; draw < kMaxPlacementDraws && !made; ++draw) {
            const HexCoord hex = map.RandomHex();
            const WorldPos p = HexToWorld(HexPos(hex.col, hex.row, 0));
            made = c.finished ? gs->NewObject(c.type, 1, p.x, p.y, p.z, false, true)
                              : gs->CreateObject(c.type, 1, p, false);
        }
        if (!made) {
            call.Printf("drovis all: no place for type %i after %i tries; skipped.\n", c.type, kMaxPlacementDraws);
            continue;
        }
        if (c.then == Then::Shaman) made->BecomeShaman(0);
        if (c.then == Then::Hero) made->BecomeHero(0);
        if (c.then == Then::Shrine) made->ResetShrineFields();
    }
    call.host.RedrawWorldView();
}

// Works in two passes: first the sharks and pterodactyls in the object list get last owner 0, then
// eggs are cleared from the map. Without a game the first pass is skipped and the second still
// runs.
void Fix(ConsoleHost& host, HexMap& map)
{
    if (Gamestate* gs = GetGamestate(); gs && gs->objectList)
        for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o))
            if (o->GetTypeIndex() == ObjectTypeId::Shark || o->GetTypeIndex() == ObjectTypeId::Pterodactyl) o->SetLastOwner(0);
    const auto [columns, rows] = map.GetSize();
    for (int32_t column = 0; column < columns; ++column)
        for (int32_t row = 0; row < rows; ++row)
            if (IsEggItem(map.GetItemAt(column, row, 0)) && map.CanPlaceItem(0, column, row))
                map.PaintItemAt(0, column, row, 1, false, -1);
    RedrawMap(host);
}

// Steps by two both ways, so only hexes with an even column and an even row are tried: a 10 by 10
// map offers 25 places.
void Landmines(ConsoleHost& host, HexMap& map)
{
    const auto [columns, rows] = map.GetSize();
    for (int32_t column = 0; column < columns; column += 2)
        for (int32_t row = 0; row < rows; row += 2)
            if (map.CanPlaceItem(ToUnderlying(HexItemId::MagicStone), column, row))
                map.PaintItemAt(ToUnderlying(HexItemId::MagicStone), column, row, 1, false, -1);
    RedrawMap(host);
}

// The plant an arctic map keeps in place of a temperate one (0 removes it).
int32_t ArcticItem(int32_t item)
{
    using enum HexItemId;
    switch (item) {
    case 36: case ToUnderlying(Lilies): case 38: case ToUnderlying(ElephantEar): case ToUnderlying(Bromeliad):
    case ToUnderlying(GiantLilyPads): case ToUnderlying(Cattails): return 0;
    case ToUnderlying(Bamboo): case ToUnderlying(PalmTree): return ToUnderlying(Stunted);
    case ToUnderlying(CenturyPlant): return ToUnderlying(PepperPlant);
    case ToUnderlying(TallerSpikyBush): case ToUnderlying(ReddishSpikyBush): case ToUnderlying(GreenSpikyBush):
    case ToUnderlying(OrangeSpikyBush): return ToUnderlying(SpikyBush);
    default: return item;
    }
}

// Loads the new terrain types first, then changes ground and plants cell by cell in one pass over
// the flat cell array. Ground other than grass keeps its type.
void Arctic(ConsoleHost& host, HexMap& map)
{
    map.LoadTerrainTypes(3);
    HexCell* cells = map.GetCells();
    for (int32_t i = 0; i < map.GetHexCount(); ++i) {
        HexCell& cell = cells[i];
        if (cell.Ground() == GroundType::Grass) cell.SetGround(ToUnderlying(GroundType::Snow));
        const int32_t item = cell.Item();
        // Items outside this range keep their number and never reach ArcticItem.
        if (item > kFirstPlantItem && item <= kLastPlantItem) cell.SetItemBits(ArcticItem(item));
    }
    if (ObjectTypeTable* types = GetObjectTypeTable()) types->ResetAndReadDefinitions();
    RedrawMap(host);
}

bool Drovis(ConsoleCall& call)
{
    // The words come from the line as it arrived: behind a repeat prefix
    // the second word is "drovis" itself, which names no sub-command.
    const ConsoleCall raw{call.host, call.line, call.fromNetwork};
    const std::string word = raw.Word(1);
    HexMap* map = GetHexMap();
    // Tested before the sub-command is chosen, because the functions below take the map by
    // reference and rely on it being there.
    if (!map) {
        call.Print("No map exists, use \"init\" command to create map.\n\n");
        call.host.ErrorAlert();
        return false;
    }
    // Case is ignored, so "artic" matches as well as "ARTIC". A word that matches nothing changes
    // nothing, and the command still returns true.
    auto is = [&](const char* name) { return strcasecmp(word.c_str(), name) == 0; };
    if (is("rough")) Rough(call.host, *map);
    else if (is("zap")) Zap(call.host, *map);
    else if (is("plant")) Plants(call.host, *map);
    else if (is("all")) All(call, *map);
    else if (is("fix")) Fix(call.host, *map);
    else if (is("landmine")) Landmines(call.host, *map);
    else if (is("ARTIC")) Arctic(call.host, *map);
    return true;
}

const ConsoleBinding kBindings[] = {
    {"drovis", Drovis},
};

}  // namespace

// The span views an array with static storage, so it stays valid after the call.
std::span<const ConsoleBinding> TestMapBindings()
{
    return kBindings;
}
