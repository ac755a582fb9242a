// Redraw marks: what a change to the map tells the display so that it draws
// the changed hexes again; and the editor's liquid and owner brushes.
#include "map/hex_geometry.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "map/terrain_type_table.h"
#include "objects/base_object.h"
#include "world/display_link.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/shell_link.h"
#include "world/interface_link.h"

#include <algorithm>

namespace {

// Start value for the left and top edges, large enough that the first point grown into the
// rectangle replaces it.
constexpr int32_t kEmptyRectMin = 100000000;

} // namespace

// Tells all three parties about one hex: the cell, the display and the minimap. The cell may be
// null, in which case the other two are still told.
void HexMap::InvalidateHex(HexCell* cell, int32_t col, int32_t row, int32_t level)
{
    if (cell) cell->SetTerrainDirty(true);
    GetDisplayLink().NoteDirtyHex(col, row, level);
    GetInterfaceLink().MarkMinimapHexArea(col, row);
}

// Marks the hexes and, if asked, also hands the display a screen rectangle around them. With a
// centre off the map nothing happens, even if part of the area lies on it.
void HexMap::RedrawArea(int32_t col, int32_t row, int32_t radius, bool notifyDisplay)
{
    HexCell* centre = GetCell(col, row);
    if (!centre) return;
    InvalidateHex(centre, col, row, 0);
    // The hexes within radius + 1 are marked (the centre again first).
    DisplayLink& display = GetDisplayLink();
    InterfaceLink& panels = GetInterfaceLink();
    const int32_t n = radius + 1;
    for (int32_t i = 0; i < HexesWithinRadius(n); ++i) {
        const HexPos hex = GetSpiralHex(col, row, 0, i);
        if (HexCell* cell = GetCell(hex.col, hex.row)) {
            cell->SetTerrainDirty(true);
            display.NoteDirtyHex(hex.col, hex.row, 0);
            panels.MarkMinimapHexArea(hex.col, hex.row);
        }
    }
    // Without this the hexes are marked but no rectangle is sent, which leaves that to the caller.
    if (!notifyDisplay) return;
    const DisplayView view = display.GetView();
    // Both edges start at the centre's row on flat ground and are then widened to take in the real
    // heights.
    int32_t top = row * 12 - view.originY;
    int32_t bottom = top;
    HexAreaScreenRows(col, row, n, view.originY, top, bottom);
    // Columns are 21 pixels apart: column 10 with n = 2 spans 168 to 252 before the view origin is
    // taken off. redrawAll is raised only if the display accepts the rectangle.
    if (display.MarkDirtyRect((col - n) * 21 - view.originX, top, (col + n) * 21 - view.originX, bottom))
        redrawAll = 1;
}

// Only ever widens top and bottom, so the caller must give them a start value. A negative n leaves
// them alone.
void HexMap::HexAreaScreenRows(int32_t col, int32_t row, int32_t n, int32_t originY, int32_t& top,
                               int32_t& bottom) const
{
    if (n < 0) return;
    for (int32_t i = 0; i < HexesWithinRadius(n); ++i) {
        const HexPos hex = GetSpiralHex(col, row, 0, i);
        const HexCell* cell = GetCell(hex.col, hex.row);
        // Height lifts a hex up the screen and odd columns sit half a row lower: row 10, height
        // 30, odd column, origin 0 gives 120 - 30 + 6 = 96. A hex off the map counts as height 0.
        int32_t y = hex.row * 12 - originY - (cell ? cell->Height() : 0);
        if (hex.col & 1) y += 6;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
}

// Marks the hexes within 2 of the centre, then a strip three columns wide from the row up to the
// first visible one, for changes that show above their own hex.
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

// Has to run before a new round of GrowDirtyRect, since the minimum edges start high and the
// maximum edges at 0.
void HexMap::ResetDirtyRect()
{
    dirtyRect[0] = dirtyRect[1] = kEmptyRectMin;
    dirtyRect[2] = dirtyRect[3] = 0;
}

// Takes map pixels, not screen pixels; the view origin is taken off later, in FlushDirtyRect.
void HexMap::GrowDirtyRect(int32_t x, int32_t y)
{
    dirtyRect[0] = std::min(dirtyRect[0], x);
    dirtyRect[1] = std::min(dirtyRect[1], y);
    dirtyRect[2] = std::max(dirtyRect[2], x);
    dirtyRect[3] = std::max(dirtyRect[3], y);
}

// Converts the rectangle to screen pixels in place, so it must be reset before it is grown or
// flushed again, or the origin and padding would be applied twice.
bool HexMap::FlushDirtyRect()
{
    const DisplayView view = GetDisplayLink().GetView();
    dirtyRect[0] -= view.originX;
    dirtyRect[2] -= view.originX;
    dirtyRect[1] -= view.originY;
    dirtyRect[3] -= view.originY;
    // The padding turns points into an area that covers whole hexes: a single point at 210, 120
    // with origin 0 becomes 209 to 232 across and 56 to 184 down.
    dirtyRect[0] -= 1;
    dirtyRect[2] += 22;
    dirtyRect[1] -= 64;
    dirtyRect[3] += 64;
    const bool accepted = GetDisplayLink().MarkDirtyRect(dirtyRect[0], dirtyRect[1], dirtyRect[2], dirtyRect[3]);
    if (accepted) redrawAll = 1;
    return accepted;
}

// Returns true only if the level really changed; a level outside 0 to 1000 or a hex off the map is
// turned down.
bool HexMap::SetLiquidLevel(int32_t col, int32_t row, int32_t level)
{
    HexCell* cell = GetCell(col, row);
    if (!cell || level < 0 || level > 1000) return false;
    // Comes before the equality test, so an item is drawn again even when the level stays the
    // same.
    if (cell->Item() != HexItemId::None) cell->SetNeedsRedraw(true);
    if (cell->LiquidLevel() == level) return false;
    cell->SetLiquidLevel(level);
    RedrawArea(col, row, 1, true);
    return true;
}

// A hex counts if its local fog value is not 0 and it lies on the screen or close to it. Each step
// of margin adds 28 pixels sideways and 12 up and down, and a margin of 0 is taken as 1.
bool HexMap::IsHexAudible(int32_t col, int32_t row, int32_t, int32_t margin) const
{
    const HexCell* cell = GetCell(col, row);
    if (!cell || cell->LocalFog() == 0) return false;
    if (margin == 0) margin = 1;
    const DisplayView view = GetDisplayLink().GetView();
    const int32_t x = 21 * col - view.originX;
    // Measured at the visible surface, which is the liquid where there is one.
    const int32_t surface = cell->Liquid() != LiquidType::None ? cell->LiquidLevel() : cell->Height();
    const int32_t y = 12 * row + ((col & 1) ? 6 : 0) - view.originY - surface;
    return x - 28 * margin < view.width && x + 28 * margin > 0 && y - 12 * margin < view.height &&
           y + 12 * margin > 0;
}

// Works in two ways: with no flood level set, each hex under the brush is raised or lowered by
// amount; otherwise amount times the flood level is a common depth to flood to.
void HexMap::BrushAddLiquid(int32_t col, int32_t row, int32_t, int32_t amount)
{
    ShellLink& shell = GetShellLink();
    const int32_t flood = shell.EditorFloodLevel();
    const LiquidType type = shell.EditorLiquidType();
    const int32_t count = HexesWithinRadius(brushRadius);
    if (flood == 0) {
        for (int32_t i = 0; i < count; ++i) {
            const HexPos h = GetSpiralHex(col, row, 0, i);
            HexCell* cell = GetCell(h.col, h.row);
            if (!cell) continue;
            cell->SetLiquid(type);
            SetLiquidLevel(h.col, h.row, std::clamp(amount + cell->LiquidLevel(), 0, 999));
        }
    } else if (GetCell(col, row)) {
        // Multiplied in 64 bits so a large product cannot overflow before the clamp. Amount 3 at
        // flood level 200 gives 600, amount 6 gives 999, and a negative amount gives 0, which
        // removes liquid.
        const int32_t depth = int32_t(std::clamp(int64_t(amount) * flood, int64_t(0), int64_t(999)));
        for (int32_t i = 0; i < count; ++i) {
            const HexPos h = GetSpiralHex(col, row, 0, i);
            const HexCell* cell = GetCell(h.col, h.row);
            if (!cell) continue;
            // Set back for each hex, so none starts with the value left by the one before.
            floodDepth = 0;
            if (depth == 0) RemoveLiquid(h.col, h.row, LiquidType::None, 0, true);
            else if (cell->Height() < depth) Flood(h.col, h.row, type, depth, false, true, false);
        }
    }
    shell.MarkScenarioModified();
}

// Sets the owner of items in the cells and of objects under the brush. Owners above 8 become 0; a
// negative owner writes 0 to the cells but is passed to the objects as it is.
void HexMap::BrushSetItemOwner(int32_t col, int32_t row, int32_t level, int32_t owner)
{
    if (owner > 8) owner = 0;
    const int32_t count = HexesWithinRadius(brushRadius);
    for (int32_t i = 0; i < count; ++i) {
        const HexPos h = GetSpiralHex(col, row, 0, i);
        if (!IsInside(h.col, h.row, level)) continue;
        HexCell* cell = GetCell(h.col, h.row);
        const bool owned = IsOwnedItem(cell->Item()) && owner >= 0 && owner <= 15;
        // Items that cannot be owned get 0, which also clears bits left from an earlier item.
        cell->SetItemOwnerBits(owned ? owner : 0);
    }
    GetShellLink().MarkScenarioModified();
    const Gamestate* state = GetGamestate();
    if (!state || !state->objectList) return;
    for (BaseObject* o = state->objectList->First(); o; o = state->objectList->Next(o)) {
        if (!o->TryAcquire()) continue;
        // Objects are picked by their own hex, so one whose footprint merely reaches under the
        // brush keeps its owner.
        if (HexDistance(o->HexPosition.col, o->HexPosition.row, col, row) <= brushRadius) o->SetOwner(owner);
        o->Release();
    }
}

// Puts liquid 4 units below the ground of each hex, so the bed stays dry on top.
void HexMap::BrushSinkLiquid(int32_t col, int32_t row, int32_t)
{
    const LiquidType type = GetShellLink().EditorLiquidType();
    const int32_t count = HexesWithinRadius(brushRadius);
    for (int32_t i = 0; i < count; ++i) {
        const HexPos h = GetSpiralHex(col, row, 0, i);
        HexCell* cell = GetCell(h.col, h.row);
        if (!cell) continue;
        cell->SetLiquid(type);
        // Raising the height to at least 4 first keeps the level from going negative: height 50
        // gives 46, height 3 gives 0.
        SetLiquidLevel(h.col, h.row, std::max(cell->Height(), 4) - 4);
    }
    GetShellLink().MarkScenarioModified();
}
