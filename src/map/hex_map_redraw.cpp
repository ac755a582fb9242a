// Redraw marks: what a change to the map tells the display so that it draws
// the changed hexes again.
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "world/display_link.h"
#include "world/interface_link.h"

#include <algorithm>

namespace {

constexpr int32_t kEmptyRectMin = 100000000;

} // namespace

void HexMap::InvalidateHex(HexCell* cell, int32_t col, int32_t row, int32_t level)
{
    if (cell) cell->SetTerrainDirty(true);
    GetDisplayLink().NoteDirtyHex(col, row, level);
    GetInterfaceLink().MarkMinimapHexArea(col, row);
}

void HexMap::InvalidateHexArea(int32_t col, int32_t row, int32_t radius)
{
    const DisplayView view = GetDisplayLink().GetView();
    const int32_t n = radius + 1;
    const int32_t left = (col - n) * 21 - view.originX;
    const int32_t right = (col + n) * 21 - view.originX;
    int32_t top = row * 12 - view.originY;
    int32_t bottom = top;
    const int32_t level = (col < 0 || row < 0) ? -1 : 0;
    for (int32_t i = 0; i < HexesWithinRadius(n); ++i) {
        const HexPos hex = GetSpiralHex(col, row, level, i);
        const HexCell* cell = GetCell(hex.col, hex.row);
        int32_t y = hex.row * 12 - view.originY - (cell ? cell->Height() : 0);
        if (hex.col & 1) y += 6;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    if (GetDisplayLink().MarkDirtyRect(left, top, right, bottom)) redrawAll = 1;
}

void HexMap::RedrawArea(int32_t col, int32_t row, int32_t radius, bool notifyDisplay)
{
    HexCell* centre = GetCell(col, row);
    if (!centre) return;
    InvalidateHex(centre, col, row, 0);
    const int32_t count = HexesWithinRadius(radius + 1);
    for (int32_t i = 0; i < count; ++i) {
        const HexPos hex = GetSpiralHex(col, row, 0, i);
        if (HexCell* cell = GetCell(hex.col, hex.row)) InvalidateHex(cell, hex.col, hex.row, 0);
    }
    if (notifyDisplay) InvalidateHexArea(col, row, radius);
}

void HexMap::RedrawColumnStrip(int32_t col, int32_t row)
{
    HexCell* centre = GetCell(col, row);
    if (!centre) return;
    InvalidateHex(centre, col, row, 0);
    for (int32_t i = 0; i < HexesWithinRadius(2); ++i) {
        const HexPos hex = GetSpiralHex(col, row, 0, i);
        if (HexCell* cell = GetCell(hex.col, hex.row)) InvalidateHex(cell, hex.col, hex.row, 0);
    }
    const DisplayView view = GetDisplayLink().GetView();
    for (int32_t r = row; r >= view.firstRow; --r) {
        for (int32_t c = col - 1; c <= col + 1; ++c) {
            HexCell* cell = GetCell(c, r);
            if (!cell) break;
            InvalidateHex(cell, c, r, 0);
        }
    }
    if (GetDisplayLink().MarkDirtyRect(21 * (col - 2) - view.originX, 12 * view.firstRow - view.originY,
                                       21 * (col + 2) - view.originX, 12 * (row + 1) - view.originY))
        redrawAll = 1;
}

void HexMap::ResetDirtyRect()
{
    dirtyRect[0] = dirtyRect[1] = kEmptyRectMin;
    dirtyRect[2] = dirtyRect[3] = 0;
}

void HexMap::GrowDirtyRect(int32_t x, int32_t y)
{
    dirtyRect[0] = std::min(dirtyRect[0], x);
    dirtyRect[1] = std::min(dirtyRect[1], y);
    dirtyRect[2] = std::max(dirtyRect[2], x);
    dirtyRect[3] = std::max(dirtyRect[3], y);
}

bool HexMap::FlushDirtyRect()
{
    const DisplayView view = GetDisplayLink().GetView();
    dirtyRect[0] -= view.originX;
    dirtyRect[2] -= view.originX;
    dirtyRect[1] -= view.originY;
    dirtyRect[3] -= view.originY;
    dirtyRect[0] -= 1;
    dirtyRect[2] += 22;
    dirtyRect[1] -= 64;
    dirtyRect[3] += 64;
    const bool accepted = GetDisplayLink().MarkDirtyRect(dirtyRect[0], dirtyRect[1], dirtyRect[2], dirtyRect[3]);
    if (accepted) redrawAll = 1;
    return accepted;
}

bool HexMap::SetLiquidLevel(int32_t col, int32_t row, int32_t level)
{
    HexCell* cell = GetCell(col, row);
    if (!cell || level < 0 || level > 1000) return false;
    if (cell->Item() != 0) cell->SetNeedsRedraw(true);
    if (cell->LiquidLevel() == level) return false;
    cell->SetLiquidLevel(level);
    RedrawArea(col, row, 1, true);
    return true;
}

bool HexMap::IsHexAudible(int32_t col, int32_t row, int32_t, int32_t margin) const
{
    const HexCell* cell = GetCell(col, row);
    if (!cell || cell->LocalFog() == 0) return false;
    if (margin == 0) margin = 1;
    const DisplayView view = GetDisplayLink().GetView();
    const int32_t x = 21 * col - view.originX;
    const int32_t surface = cell->Liquid() != 0 ? cell->LiquidLevel() : cell->Height();
    const int32_t y = 12 * row + ((col & 1) ? 6 : 0) - view.originY - surface;
    return x - 28 * margin < view.width && x + 28 * margin > 0 && y - 12 * margin < view.height &&
           y + 12 * margin > 0;
}
