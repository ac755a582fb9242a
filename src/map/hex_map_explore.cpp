// Exploration: which players have seen each hex, and the local player's fog.
// A hex is never explored or fogged alone: every object whose footprint
// covers it has its whole footprint changed with it, so that a building is
// never half revealed.
#include <algorithm>
#include <new>

#include "map/explored_blocks.h"
#include "map/hex_geometry.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "objects/base_object.h"
#include "world/display_link.h"
#include "world/gamestate.h"
#include "world/interface_link.h"

namespace {

int32_t LocalPlayer()
{
    const Gamestate* state = GetGamestate();
    return state ? state->localPlayer : 0;
}

// Explored hexes are counted per block of 8 x 8, so that a unit walking
// through country its owner knows can be passed over without reading the
// rim hex by hex.
constexpr int32_t kBlockShift = 3;
constexpr int32_t kBlockSide = 1 << kBlockShift;

int32_t BlockColumns(const HexMap& map) { return (map.width + kBlockSide - 1) >> kBlockShift; }
int32_t BlockRows(const HexMap& map) { return (map.height + kBlockSide - 1) >> kBlockShift; }

bool KeepsBlockCounts(const HexMap& map)
{
    return map.exploredBlockCount > 0 && map.exploredBlockCount == BlockColumns(map) * BlockRows(map);
}

// Hexes of the map inside block (bx, by): 64 but at a ragged edge.
int32_t BlockHexes(const HexMap& map, int32_t bx, int32_t by)
{
    const int32_t w = std::min(kBlockSide, map.width - (bx << kBlockShift));
    const int32_t h = std::min(kBlockSide, map.height - (by << kBlockShift));
    return w * h;
}

// Adds delta (+1 or -1) to the player's count of the block holding the hex,
// whose mark for the player has just changed.
void CountExplored(HexMap& map, int32_t col, int32_t row, int32_t player, int32_t delta)
{
    if (!KeepsBlockCounts(map)) return;
    const int32_t bx = col >> kBlockShift, by = row >> kBlockShift;
    const int32_t block = bx + by * BlockColumns(map);
    uint8_t& count = map.exploredCounts[size_t(block) * 8 + size_t(player - 1)];
    count = uint8_t(count + delta);
    const uint8_t bit = uint8_t(1u << (player - 1));
    if (count == BlockHexes(map, bx, by)) map.exploredFull[size_t(block)] |= bit;
    else map.exploredFull[size_t(block)] &= uint8_t(~bit);
}

} // namespace

template <typename Visit> void HexMap::ForEachCoveringFootprint(int32_t col, int32_t row, Visit visit)
{
    for (int32_t dx = -1; dx <= 1; ++dx) {
        for (int32_t dy = -1; dy <= 1; ++dy) {
            for (BaseObject* o = NextObjectInSector(nullptr, col, row, dx, dy); o;
                 o = NextObjectInSector(o, col, row, dx, dy)) {
                const HexPos at = o->HexPosition;
                const int32_t radius = o->GetFootprintRadius();
                if (HexDistance(at.col, at.row, col, row) >= radius) continue;
                // Drops the cached frame so the object is shown anew.
                o->ResetSpriteFrame();
                for (int32_t j = 0; j < radius; ++j) {
                    if (j == 0) {
                        visit(at.col, at.row);
                        continue;
                    }
                    HexCoord h{at.col, at.row};
                    for (int32_t s = 0; s < j; ++s) h = NeighbourOf(h.col, h.row, 4);
                    for (int k = 0; k < 6; ++k) {
                        for (int32_t s = 0; s < j; ++s) {
                            h = NeighbourOf(h.col, h.row, k);
                            visit(h.col, h.row);
                        }
                    }
                }
            }
        }
    }
}

void HexMap::ExploreHex(int32_t col, int32_t row, int32_t player, bool force)
{
    if (player < 1 || player > 8) return;
    HexCell* cell = GetCell(col, row);
    if (!cell) return;
    const uint32_t bit = 1u << (player - 1);
    const bool known = (cell->ExploredMask() & bit) != 0;
    if (!force && known) return;
    cell->SetExploredMask(cell->ExploredMask() | bit);
    if (!known) CountExplored(*this, col, row, player, 1);
    ForEachCoveringFootprint(col, row, [&](int32_t c, int32_t r) { ExploreHex(c, r, player, false); });
    if (player == LocalPlayer()) {
        RedrawArea(col, row, cell->LocalFog() == 0 ? 1 : 0, true);
        cell->SetLocalFog(31);
        if (cell->Item() != HexItemId::None) cell->SetNeedsRedraw(true);
        GetInterfaceLink().MarkMinimapHexArea(col, row);
    }
}

void HexMap::UnexploreHex(int32_t col, int32_t row, int32_t player)
{
    if (player < 1 || player > 8) return;
    HexCell* cell = GetCell(col, row);
    if (!cell) return;
    const uint32_t bit = 1u << (player - 1);
    if (!(cell->ExploredMask() & bit)) return;
    cell->SetExploredMask(cell->ExploredMask() & ~bit);
    CountExplored(*this, col, row, player, -1);
    ForEachCoveringFootprint(col, row, [&](int32_t c, int32_t r) { UnexploreHex(c, r, player); });
    if (player == LocalPlayer()) {
        RedrawArea(col, row, 1, true);
        cell->SetLocalFog(0);
        if (cell->Item() != HexItemId::None) {
            // The item is drawn over its hex; the fog covers its whole picture.
            MarkItemBox(cell->Item(), col * 21, row * 12 - cell->Height());
            cell->SetNeedsRedraw(true);
        }
        GetInterfaceLink().MarkMinimapHexArea(col, row);
    }
}

uint8_t HexMap::IsExploredBy(int32_t col, int32_t row, int32_t player) const
{
    if (player < 1 || player > 8) return 1;
    const HexCell* cell = GetCell(col, row);
    if (!cell) return 0;
    return uint8_t((cell->ExploredMask() >> (player - 1)) & 1u);
}

void HexMap::RefreshLocalFog()
{
    const int32_t player = LocalPlayer();
    const uint32_t bit = (player >= 1 && player <= 8) ? 1u << (player - 1) : 0u;
    for (int32_t i = 0; i < hexCount; ++i) cells[size_t(i)].SetLocalFog((cells[size_t(i)].ExploredMask() & bit) ? 31 : 0);
    redrawAll = 1;
    GetDisplayLink().FullRedraw();
}

// Answered by whole blocks: true when every block the box meets is explored
// to the last hex, so a box explored only in part of a block is not known
// to be explored, and an unexplored hex is never passed over.
bool HexMap::IsBoxExploredBy(int32_t col0, int32_t row0, int32_t col1, int32_t row1, int32_t player) const
{
    if (player < 1 || player > 8 || !KeepsBlockCounts(*this)) return false;
    col0 = std::max(col0, 0);
    row0 = std::max(row0, 0);
    col1 = std::min(col1, width - 1);
    row1 = std::min(row1, height - 1);
    const uint8_t bit = uint8_t(1u << (player - 1));
    const int32_t columns = BlockColumns(*this);
    for (int32_t by = row0 >> kBlockShift; by <= row1 >> kBlockShift && row0 <= row1; ++by)
        for (int32_t bx = col0 >> kBlockShift; bx <= col1 >> kBlockShift; ++bx)
            if (!(exploredFull[size_t(bx + by * columns)] & bit)) return false;
    return true;
}

PlayerExploredBlocks::PlayerExploredBlocks(const HexMap& map, int32_t player)
{
    if (player < 1 || player > 8 || !KeepsBlockCounts(map)) return;
    counts_ = &map.exploredCounts[size_t(player - 1)];
    columns_ = BlockColumns(map);
    rows_ = BlockRows(map);
    everyBlock_ = false;
}

void HexMap::RecountExploredBlocks()
{
    const int32_t columns = BlockColumns(*this), rows = BlockRows(*this);
    const int32_t blocks = cells && hexCount > 0 ? columns * rows : 0;
    if (blocks != exploredBlockCount) {
        exploredCounts.reset();
        exploredFull.reset();
        exploredBlockCount = 0;
        if (blocks == 0) return;
        exploredCounts.reset(new (std::nothrow) uint8_t[size_t(blocks) * 8]);
        exploredFull.reset(new (std::nothrow) uint8_t[size_t(blocks)]);
        if (!exploredCounts || !exploredFull) {
            exploredCounts.reset();
            exploredFull.reset();
            return;
        }
        exploredBlockCount = blocks;
    }
    std::fill_n(exploredCounts.get(), size_t(blocks) * 8, uint8_t(0));
    for (int32_t row = 0; row < height; ++row) {
        const HexCell* line = &cells[size_t(row) << columnShift];
        uint8_t* counts = &exploredCounts[size_t((row >> kBlockShift) * columns) * 8];
        for (int32_t col = 0; col < width; ++col) {
            const uint32_t mask = line[col].ExploredMask();
            if (mask == 0) continue;
            uint8_t* count = counts + size_t(col >> kBlockShift) * 8;
            for (int32_t p = 0; p < 8; ++p) count[p] = uint8_t(count[p] + ((mask >> p) & 1u));
        }
    }
    for (int32_t by = 0; by < rows; ++by)
        for (int32_t bx = 0; bx < columns; ++bx) {
            const int32_t block = bx + by * columns;
            const int32_t all = BlockHexes(*this, bx, by);
            uint8_t full = 0;
            for (int32_t p = 0; p < 8; ++p)
                if (exploredCounts[size_t(block) * 8 + size_t(p)] == all) full = uint8_t(full | (1u << p));
            exploredFull[size_t(block)] = full;
        }
}
