#include "map/hex_map.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

#include "core/log.h"
#include "core/game_random.h"
#include "map/hex_geometry.h"
#include "map/hex_item_id.h"
#include "map/map_hooks.h"
#include "world/display_link.h"
#include "world/interface_link.h"
#include "map/terrain_type_table.h"
#include "objects/object_type.h"
#include "objects/object_type_table.h"
#include "platform/large_pages.h"

namespace {

HexMap* g_hexMap = nullptr;
HexMapHooks g_hooks;

// Scatter order of the 64 hexes of an 8x8 block for the per-tick hex update
// (row offset x 8 + column offset): neighbouring blocks visit different
// offsets in the same pass.
constexpr uint8_t kUpdateOrder[64] = {
    37, 55, 20, 29, 10, 58, 43, 8, 16, 53, 24, 31, 44, 21, 7, 62,
    41, 1, 28, 36, 49, 56, 14, 38, 26, 30, 52, 40, 22, 47, 6, 13,
    33, 11, 42, 18, 9, 35, 3, 39, 32, 63, 50, 4, 17, 54, 25, 0,
    60, 46, 57, 51, 23, 15, 48, 34, 27, 19, 61, 2, 12, 45, 59, 5,
};

template <typename T>
std::unique_ptr<T[]> TryAllocate(size_t n)
{
    return std::unique_ptr<T[]>(new (std::nothrow) T[n]);
}

} // namespace

void SetHexMapHooks(const HexMapHooks& hooks) { g_hooks = hooks; }
const HexMapHooks& GetHexMapHooks() { return g_hooks; }

HexMap* GetHexMap() { return g_hexMap; }

HexMap::HexMap()
{
    sizeCode = kNoMapSizeCode;
    wind = HexDirection::None();
    previousWind = HexDirection::None();
    windChangeTick = 0;
    climate = 3;
    g_hexMap = this;
    reserved9704[0] = reserved9704[1] = -1;

    int32_t running = 1;
    for (int i = 0; i < kRadiusCountSize; ++i) {
        running += 6 * (i + 1);
        radiusCounts[i] = running;
    }
    BuildSpiralTables();
}

void HexMap::BuildSpiralTables()
{
    // The spiral order around (50, 50) walked once, ring after ring: the same
    // hexes as ComputeSpiralHex gives index by index, in one pass.
    constexpr int32_t kCentre = 50;
    spiralRow[0] = 0;
    spiralColumn[0] = 0;
    HexCoord ringStart{kCentre, kCentre};
    int index = 1;
    for (int32_t ring = 1; index < kSpiralTableSize; ++ring) {
        ringStart.Step(4);
        HexCoord at = ringStart;
        int dir = 0;
        for (int32_t s = 0; s < 6 * ring && index < kSpiralTableSize; ++s) {
            spiralRow[index] = int8_t(at.row - kCentre);
            spiralColumn[index] = int8_t(at.col - kCentre);
            ++index;
            at.Step(dir);
            if (s % ring == ring - 1) ++dir;
        }
    }
}

HexMap::~HexMap()
{
    DebugPrint("Removing Gamestate...\n");
    if (g_hooks.destroyGamestate) g_hooks.destroyGamestate();
    if (g_hexMap == this) g_hexMap = nullptr;
    DebugPrint("Removing Sectors...\n");
    // The lists only link objects, which the Gamestate has already freed:
    // drop them without walking.
    sectors.reset();
    itemBitmap.reset();
    columnBit.reset();
    DebugPrint("Removing Hexes...\n");
    cells.reset();
    lastCell = nullptr;
    sizeCode = kNoMapSizeCode;
}

HexPos HexMap::ComputeSpiralHex(int32_t col, int32_t row, int32_t level, int32_t index)
{
    return ::ComputeSpiralHex(col, row, level, index);
}

bool HexMap::Create(int code)
{
    if (sizeCode != kNoMapSizeCode || code < 2 || code > 5) return false;
    sizeCode = int8_t(code);
    columnShift = rowShift = code + 5;
    width = 1 << columnShift;
    height = 1 << rowShift;
    hexCount = width * height;
    if (cells) return false;

    DebugPrint("Creating Hexes...\n");
    // The cells are left uninitialised by the allocation and written once
    // below, so a new map costs one pass over its memory. Objects all over
    // the map read the cells around them every tick: in large pages that
    // costs few address translations.
    cells = TryAllocate<HexCell>(size_t(hexCount));
    if (!cells) return false;
    platform::AdviseLargePages(cells.get(), size_t(hexCount) * sizeof(HexCell));
    lastCell = &cells[size_t(hexCount) - 1];

    itemBitmapWordsPerRow = width / 32;
    itemBitmapRowShift = columnShift - 5;
    itemBitmap = TryAllocate<uint32_t>(size_t(height) * size_t(itemBitmapWordsPerRow));
    columnBit = TryAllocate<uint32_t>(size_t(width));
    if (!itemBitmap || !columnBit) return false;
    std::fill_n(itemBitmap.get(), size_t(height) * size_t(itemBitmapWordsPerRow), 0u);
    for (int32_t c = 0; c < width; ++c) columnBit[c] = 1u << (c % 32);

    DebugPrint("Initializing Terrain...\n");
    // Every cell of a new map is the same, so the fill runs in memory order;
    // the order of independent stores does not change the result.
    // One row is filled cell by cell and copied to the others: a block copy
    // writes memory at close to the speed of clearing it.
    const HexCell grass = HexCell::NewGrass();
    std::fill_n(cells.get(), size_t(width), grass);
    for (int32_t r = 1; r < height; ++r)
        std::memcpy(&cells[size_t(r) << columnShift], cells.get(), size_t(width) * sizeof(HexCell));
    // Each column holds only new cells, so its rescanned top is that of one.
    const uint8_t top = uint8_t(grass.Height() / 12 + 2);
    std::fill_n(columnTop, size_t(width), top);
    RecountExploredBlocks();

    DebugPrint("Creating Sectors...\n");
    if (sectors) return false;
    sectors = TryAllocate<SectorList>(size_t(hexCount / 16));
    if (!cells || !sectors) return false;

    for (int i = 0; i < kRingBufferSize; ++i) {
        woodHexes[i] = eggHexes[i] = boneHexes[i] = quarryHexes[i] = HexPos::None();
    }
    woodNext = eggNext = boneNext = quarryNext = 0;
    for (int32_t& r : reserved10856) r = 0;

    DebugPrint("Creating Gamestate...\n");
    if (g_hooks.newGamestate) g_hooks.newGamestate();

    updateBudget = width * height / 256 + 1;
    updateBlockColumn = updateBlockRow = updateOffsetColumn = updateOffsetRow = updatePhase = 0;
    std::copy(std::begin(kUpdateOrder), std::end(kUpdateOrder), updateOrder);
    for (int32_t& r : reserved40) r = 0;
    reserved72 = 0;
    reserved36 = 0;

    if (g_hooks.createGamestate) g_hooks.createGamestate();
    DrawJitterTables();
    GetInterfaceLink().OpenGamePanels();
    GetDisplayLink().ResetDisplay(true);
    redrawAll = 1;
    FixUpAfterLoad();
    LoadTerrainTypes(2);
    noEdgeLiquid = 1;
    return true;
}

void HexMap::DrawJitterTables()
{
    // 4096 draws in this order on every machine of a game.
    for (int i = 0; i < 64; ++i) {
        for (int j = 0; j < 32; ++j) {
            jitterA[i][j] = uint8_t(GameRandom(0, 7));
            jitterB[i][j] = uint8_t(GameRandom(0, 7));
        }
    }
}

bool HexMap::IsStoreyOccupied(int32_t col, int32_t row, int32_t level) const
{
    if (!IsInside(col, row, level)) return true;
    const int32_t storey = level / kStoreyHeight;
    return storey <= 15 && ((GetCell(col, row)->Storeys() >> storey) & 1u);
}

int32_t HexMap::GetItemAt(int32_t col, int32_t row, int32_t level) const
{
    if (!IsInside(col, row, level)) return 0;
    return GetCell(col, row)->Item();
}

int32_t HexMap::GetFlammability(const HexCell* cell) const
{
    if (!cell || cell->Burning()) return 0;
    const int32_t item = cell->Item();
    const ObjectTypeTable* types = GetObjectTypeTable();
    if (item == HexItemId::None || !types) return 0;
    const int32_t cls = types->GetItemFlammability(item);
    return (cls >= 1 && cell->Tarred()) ? cls + 1 : cls;
}

void HexMap::SetItemOwner(int32_t col, int32_t row, int32_t level, int32_t owner)
{
    if (!IsInside(col, row, level)) return;
    HexCell* cell = GetCell(col, row);
    if (owner < 0 || owner > 15) owner = 0;
    const int32_t item = cell->Item();
    cell->SetItemOwnerBits(IsOwnedItem(item) ? owner : 0);
}

bool HexMap::IsFootprintStoreyOccupied(int32_t col, int32_t row, int32_t level) const
{
    if (!IsInside(col, row, level)) return true;
    const HexCell* cell = GetCell(col, row);
    if (!cell->FootprintStoreys()) return false;
    const int32_t storey = level / kStoreyHeight;
    return storey <= 15 && ((cell->Storeys() >> storey) & 1u);
}

namespace {

// The storey bits from the storey holding `level` up, `count` of them, none
// above storey 15. Assumes a level inside the map and a positive count.
uint32_t StoreyRunMask(int32_t level, int32_t count)
{
    const int32_t first = level / kStoreyHeight;
    uint32_t mask = 0;
    for (int32_t s = first; s < first + count && s <= 15; ++s) mask |= 1u << s;
    return mask;
}

}  // namespace

void HexMap::SetLevelBits(int32_t col, int32_t row, int32_t level, int32_t count, int32_t)
{
    if (!IsInside(col, row, level) || count <= 0) return;
    HexCell* cell = GetCell(col, row);
    cell->SetStoreys(cell->Storeys() | StoreyRunMask(level, count));
}

void HexMap::UpdateColumnTop(int32_t col, int32_t, int32_t oldHeight, int32_t newHeight)
{
    if (col >= kMaxMapSide || col < 0 || col >= width) return;
    const int32_t cur = col >= kMaxMapSide - 1 ? 86 : std::max(columnTop[col], columnTop[col + 1]);
    const int32_t n = uint8_t(newHeight / 12 + 2);
    if (n > cur) {
        columnTop[col] = uint8_t(n);
        return;
    }
    const int32_t o = oldHeight / 12 + 2;
    if (n >= o || o < cur) return;
    // The column's hexes lie one row stride apart in the cell array.
    const HexCell* cell = &cells[size_t(col)];
    const size_t stride = size_t(1) << columnShift;
    int32_t highest = 0;
    for (int32_t r = 0; r < height; ++r) highest = std::max(highest, cell[size_t(r) * stride].Height());
    columnTop[col] = uint8_t(highest / 12 + 2);
}

void HexMap::FixUpAfterLoad()
{
    if (!cells) return;
    // Row by row, touching only the rows and columns that change: every step
    // below acts on one hex alone, so the visiting order does not matter.
    for (int32_t r = 0; r < height; ++r) {
        const bool wholeRow = r < 51 || r == height - 1;
        // Rows 3..50 fill the same storeys in every hex: the row's level and
        // count, so its mask is made once.
        const uint32_t rowMask = (r >= 3 && r < 51) ? StoreyRunMask((r - 3) * 12, 16 - (r - 3) / 3) : 0;
        for (int32_t c = 0; c < width; c = (wholeRow || c == width - 1) ? c + 1 : width - 1) {
            HexCell* cell = GetCell(c, r);
            if (r == 0 || c == 0 || c == width - 1) {
                cell->SetStoreys(0xffff);
                cell->SetFootprintStoreys(true);
                cell->SetItemBits(0);
                SetColumnMark(c, r, false);
            }
            if (r == height - 1) {
                cell->SetStoreys(cell->Storeys() | 1u);
                cell->SetFootprintStoreys(true);
                cell->SetItemBits(0);
                SetColumnMark(c, r, false);
            }
            if (r < 3) cell->SetStoreys(0xffff);
            else if (r < 51) cell->SetStoreys(cell->Storeys() | rowMask);
        }
    }
}

void HexMap::LoadTerrainTypes(int newClimate)
{
    if (newClimate > 3 || newClimate < 0) return;
    climate = uint8_t(newClimate);
    delete GetTerrainTypeTable();
    new TerrainTypeTable(newClimate == 3);
}

void HexMap::SetWindDirection(HexDirection direction)
{
    const uint32_t tick = g_hooks.gameTick ? g_hooks.gameTick() : 0;
    if (tick - uint32_t(windChangeTick) < 32) return;
    if (wind.valid && wind.dir == direction.dir && wind.levelStep == direction.levelStep) return;
    previousWind = wind;
    wind = direction;
    windChangeTick = int32_t(tick);
}

void HexMap::SetUpdateBudget(int32_t budget)
{
    if (budget < 0) return;
    updateBudget = budget > kMaxUpdateBudget ? kMaxUpdateBudget : budget;
}

void HexMap::SetConsoleValue(int32_t index, int32_t value)
{
    if (index >= 1 && index <= int32_t(std::size(reserved10856))) reserved10856[index - 1] = value;
}

int32_t HexMap::GetConsoleValue(int32_t index) const
{
    return index >= 1 && index <= int32_t(std::size(reserved10856)) ? reserved10856[index - 1] : 0;
}

HexCoord HexMap::RandomHex() const
{
    // Two statements: the column must take the first draw on every machine.
    const int32_t col = GameRandom(0, width - 1);
    const int32_t row = GameRandom(0, height - 1);
    return HexCoord::At(col, row);
}

void HexMap::SetWindFromInt(int direction)
{
    SetWindDirection(HexDirection::Of(NormalizeDirection(direction)));
}
