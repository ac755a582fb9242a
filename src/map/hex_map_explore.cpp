// Exploration: which players have seen each hex, and the local player's fog.
// A hex is never explored or fogged alone: every object whose footprint
// covers it has its whole footprint changed with it, so that a building is
// never half revealed.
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
    if (!force && (cell->ExploredMask() & bit)) return;
    cell->SetExploredMask(cell->ExploredMask() | bit);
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
