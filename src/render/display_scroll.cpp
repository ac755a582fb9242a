// The view origin and scrolling: where the world view lies on the map, how
// far it may go, and what a move does to the pixels already drawn (the back
// buffer and the terrain buffer shift in place; only the exposed strips are
// marked for redrawing).
#include "render/display_manager.h"
#include "ui/in_game/minimap_panel.h"
#include "render/terrain_update.h"

#include "map/hex_map.h"
#include "ui/toolkit/panel_manager.h"
#include "world/gamestate.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

constexpr int32_t kColumnWidth = 21;
constexpr int32_t kRowHeight = 12;

}  // namespace

void DisplayManager::SetViewOrigin(int32_t x, int32_t y)
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    DisplayHost& host = GetDisplayHost();
    const int32_t w = viewRect.right - viewRect.left, h = viewRect.bottom - viewRect.top;
    // While the left button is held the drag anchor stays on screen.
    const DisplayPoint press = host.PressPoint();
    if (press.x > kNoDisplayPoint && press.y > kNoDisplayPoint) {
        const DisplayPoint anchor = host.DragAnchor(), pointer = host.PointerPos(), world = host.PressWorldPoint();
        x = anchor.x <= pointer.x ? std::min(x, world.x - (kScreenWidth - w)) : std::max(x, world.x - kScreenWidth);
        y = anchor.y <= pointer.y ? std::min(y, world.y) : std::max(y, world.y - h);
    }
    if (x < scrollLimits.left) x = scrollLimits.left;
    else if (x > scrollLimits.right - w) x = scrollLimits.right - w;
    if (y < scrollLimits.top) y = scrollLimits.top;
    else if (y > scrollLimits.bottom - h) y = scrollLimits.bottom - h;
    if (x == viewWorldRect.left && y == viewWorldRect.top) {
        host.RefreshCursorShape();
        return;
    }
    MarkMinimapViewMoved();
    const int32_t dx = x - viewWorldRect.left, dy = y - viewWorldRect.top;
    viewWorldRect = {x, y, x + w, y + h};
    wholeMapSourceOffset[0] = x;
    wholeMapSourceOffset[1] = y;
    host.AddDragOffset(dx, dy);
    ScrollScreen(dx, dy);
    host.SetFullRedraw();
}

void DisplayManager::ScrollBy(int32_t dx, int32_t dy)
{
    if (dx == 0 && dy == 0) return;
    std::lock_guard<std::recursive_mutex> lock(lock_);
    SetViewOrigin(viewWorldRect.left + dx, viewWorldRect.top + dy);
}

void DisplayManager::ScrollToHex(int32_t column, int32_t row)
{
    SetViewOrigin(column * kColumnWidth, row * kRowHeight - 6);
}

void DisplayManager::ScrollToHexAtHeight(int32_t column, int32_t row, int32_t height)
{
    SetViewOrigin(column * kColumnWidth, row * kRowHeight - height - 6);
}

void DisplayManager::ScrollByHexes(int32_t columns, int32_t rows)
{
    if (columns == 0 && rows == 0) return;
    std::lock_guard<std::recursive_mutex> lock(lock_);
    const PixelRect visible = GetVisibleHexRect();
    ScrollToHex(visible.left + columns, visible.top + rows);
}

PixelRect DisplayManager::GetVisibleHexRect() const
{
    return {viewWorldRect.left / kColumnWidth, viewWorldRect.top / kRowHeight,
            viewWorldRect.right / kColumnWidth + 1, viewWorldRect.bottom / kRowHeight + 1};
}

void DisplayManager::ResetScrollLimits()
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    const HexMap* map = GetHexMap();
    if (!map) return;
    scrollLimits = {0, 0, (map->width - 1) * kColumnWidth, map->height * kRowHeight - 78};
}

bool DisplayManager::CanScroll(int32_t direction) const
{
    const PanelManager* panels = PanelManager::Get();
    if (panels && panels->ModalCount() != 0) return false;
    const bool up = viewWorldRect.top > 0, right = viewWorldRect.right < scrollLimits.right;
    const bool down = viewWorldRect.bottom < scrollLimits.bottom, left = viewWorldRect.left > 0;
    switch (direction) {
    case 0: return up;
    case 1: return up || right;
    case 2: return right;
    case 3: return right || down;
    case 4: return down;
    case 5: return down || left;
    case 6: return left;
    case 7: return left || up;
    default: return false;
    }
}

void DisplayManager::ScrollScreen(int32_t dx, int32_t dy)
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    scrollDelta[0] = dx;
    scrollDelta[1] = dy;
    if (dx == 0 && dy == 0) return;
    const int32_t W = viewRect.right - viewRect.left, H = viewRect.bottom - viewRect.top;
    DirtyRectGrid& grid = viewClip.grid;
    if (std::abs(dx) >= W || std::abs(dy) >= H) {
        if (!wholeMapBuffer) redrawAllTerrain = 1;
        grid.MarkLayerAll(DirtyRectGrid::kCurrentLayerAlias);
        presentRectCount = -1;
        return;
    }
    presentRectCount = -1;
    PixelRect D = viewRect, S = viewRect, D2 = terrainBufferRect, S2 = terrainBufferRect;
    for (PixelRect* pair : {&D, &D2}) {
        PixelRect& d = *pair;
        PixelRect& s = pair == &D ? S : S2;
        if (dx < 0) d.left -= dx, s.right += dx;
        if (dx > 0) d.right -= dx, s.left += dx;
        if (dy < 0) d.top -= dy, s.bottom += dy;
        if (dy > 0) d.bottom -= dy, s.top += dy;
    }
    // The overlays come off the back buffer before it moves and go back on
    // after, in the frame's own order: the console's box among them, or the
    // view frame would keep the box's pixels as the ground under its strips.
    // The status line moves with the view: its cells, marked for the next
    // frame, are widened with the others below.
    DrawCursor(-1);
    DrawConsoleLine(-1);
    DrawViewFrame(-1);
    if (GetGamestate()) {
        Copy(*Back(), D, *Back(), S);
        DrawViewFrame(1);
        DrawConsoleLine(1);
        DrawCursor(1);
        if (!wholeMapBuffer) Copy(surfaces[SURFACE_TERRAIN], D2, surfaces[SURFACE_TERRAIN], S2);
    }
    grid.Smear(dx, dy);

    const int32_t TW = terrainBufferRect.right - terrainBufferRect.left;
    const int32_t TH = terrainBufferRect.bottom - terrainBufferRect.top;
    // A diagonal scroll puts its two terrain strips on different bits.
    const bool verticalFlag = dx < 0;
    if (dx < 0) {
        grid.MarkDirty(0, 0, -dx, H, false);
        if (!wholeMapBuffer) MarkTerrainStrip(0, 0, -dx, TH, false);
    } else if (dx > 0) {
        grid.MarkDirty(W - dx, 0, W, H, false);
        if (!wholeMapBuffer) MarkTerrainStrip(TW - dx, 0, TW, TH, true);
    }
    if (dy < 0) {
        grid.MarkDirty(0, 0, W, -dy, false);
        if (!wholeMapBuffer) MarkTerrainStrip(0, 0, TW, -dy, verticalFlag);
    } else if (dy > 0) {
        grid.MarkDirty(0, H - dy, W, H, false);
        if (!wholeMapBuffer) MarkTerrainStrip(0, TH - dy, TW, TH, verticalFlag);
    }
}

void DisplayManager::ForEachStripHex(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                     const std::function<void(HexMap&, HexCell&, int32_t, int32_t)>& visit)
{
    HexMap* map = GetHexMap();
    if (!map) return;
    const int32_t ox = viewWorldRect.left, oy = viewWorldRect.top;
    const int32_t c0 = std::max((left + ox) / kColumnWidth, 0);
    const int32_t c1 = std::min((right + ox) / kColumnWidth + 1, map->width - 1);
    const int32_t r0 = std::max((top + oy) / kRowHeight, 0);
    const int32_t r1 = std::min((bottom + oy) / kRowHeight, map->height - 1);
    for (int32_t c = c0; c <= c1; ++c) {
        // The strip's last row reaches down by the taller rise of the column
        // and its right neighbour: their tall hexes reach up into the strip.
        const int32_t rise = std::min(TerrainColumnRise(*map, c), map->height - 1 - r1);
        for (int32_t r = r0; r <= r1 + rise; ++r)
            if (HexCell* cell = map->GetCell(c, r)) visit(*map, *cell, c, r);
    }
}

void DisplayManager::MarkTerrainStrip(int32_t left, int32_t top, int32_t right, int32_t bottom, bool secondStrip)
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    const int32_t bit = secondStrip ? 2 : 1;
    ForEachStripHex(left, top, right, bottom,
                    [bit](HexMap&, HexCell& cell, int32_t, int32_t) { cell.SetDisplayEdge(cell.DisplayEdge() | bit); });
    GetDisplayHost().SetFullRedraw();
}

void DisplayManager::InvalidateScreenStrip(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    ForEachStripHex(left, top, right, bottom, [](HexMap& map, HexCell& cell, int32_t c, int32_t r) {
        map.InvalidateHex(&cell, c, r, (c < 0 || r < 0) ? -1 : 0);
    });
    GetDisplayHost().SetFullRedraw();
}

void DisplayManager::StepInertialScroll(uint32_t now)
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    DisplayHost& host = GetDisplayHost();
    ViewScrollState* s = host.ScrollState();
    int32_t speed = 0, pixelsPerScroll = 0;
    if (!s || !host.ScrollSettings(speed, pixelsPerScroll) || s->scrollStepTime == 0) return;
    const uint32_t steps = (now - s->scrollStartTime) / 32;
    int32_t v;
    uint32_t elapsed;
    if (s->scrollRate >= 0) {
        // Accelerating: from 0.9^16 of the setting up to all of it in 16
        // steps of 32 ms.
        double x = speed;
        for (uint32_t k = 16; k >= steps + 1 && k > 0; --k) x *= 0.9;
        v = std::max(std::min(int32_t(x), speed), 1);
        if (v > s->scrollRate)
            s->scrolledDistance = s->scrollRate ? int32_t(int64_t(s->scrolledDistance) * v / s->scrollRate) : 0;
        s->scrollRate = v;
        s->scrollPeakRate = v;
        s->speedUpTime = now;
        elapsed = now - s->scrollStepTime;
    } else {
        // Coasting: the peak falls by 0.6 every 32 ms.
        double x = s->scrollPeakRate;
        for (uint32_t k = 0; k < steps && x >= 1.0; ++k) x *= 0.6;
        v = std::max(int32_t(x), 0);
        const int32_t rate = -s->scrollRate;
        if (v < rate) s->scrolledDistance = int32_t(int64_t(s->scrolledDistance) * v / rate);
        s->scrollRate = -v;
        if (v == 0) host.UpdateEdgeScroll();
        elapsed = now - s->speedUpTime;
    }
    // In 64 bits: a long scroll at full speed never wraps into a jump.
    int64_t delta = ((int64_t(elapsed) * v) >> 10) - s->scrolledDistance;
    if (delta == 0) return;
    delta = std::max<int64_t>(std::min<int64_t>(delta, pixelsPerScroll), std::numeric_limits<int32_t>::min());
    ScrollBy(s->appliedDirX * int32_t(delta), s->appliedDirY * int32_t(delta));
    host.UpdateEdgeScroll();
    s->scrolledDistance += int32_t(delta);
    ComputeVisibleHexes();
}
