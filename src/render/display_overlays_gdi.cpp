// The overlays the world frame draws with lines and text straight into the
// back buffer, after the panels and the cursor: the terrain editor's numbers
// under its brush, the debug drawings of the terrain mesh and row segments,
// and the outlines of the hexes a pending placement, spell or route covers.
#include "render/display_manager.h"

#include "console/console_switches.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/movement_cost.h"
#include "map/placement_result_id.h"
#include "objects/object_type_table.h"
#include "objects/ritual_id.h"
#include "platform/drawing_context.h"
#include "ui/mouse_cursor.h"
#include "world/gamestate.h"

#include <cstdio>

namespace {

struct Rgb {
    int32_t r, g, b;
};

// Colours a movement cost for the numbers in the terrain editor. Costs 0 to 3 have their own
// colour, and whatever else GetMoveCost returns shares the orange default.
Rgb CostColour(int32_t cost)
{
    switch (cost) {
    case 0: return {0, 255, 0};
    case 1: return {0, 128, 255};
    case 2: return {255, 0, 128};
    case 3: return {255, 0, 255};
    default: return {255, 128, 0};
    }
}

// Red is the default, so Refused and any verdict not listed here look the same.
Rgb VerdictColour(int32_t verdict)
{
    switch (verdict) {
    case ToUnderlying(PlacementResultId::LevelSite): return {0, 255, 0};
    case ToUnderlying(PlacementResultId::UnevenSite): return {255, 255, 0};
    case ToUnderlying(PlacementResultId::RoughSite): return {255, 128, 0};
    default: return {255, 0, 0};
    }
}

// The back buffer's device context for one overlay, given back at the end.
class BackBufferDC {
public:
    // GetDC may fail, so the result is kept: Get() then returns null and the destructor releases
    // nothing. Declare this object before the DrawingContext built on it, because locals are
    // destroyed in reverse order and the drawing context must go before its device context is
    // given back.
    explicit BackBufferDC(DisplaySurface& back) : back_(back), held_(back.GetDC()) {}
    ~BackBufferDC()
    {
        if (held_) back_.ReleaseDC();
    }
    platform::DeviceContext* Get() const { return held_ ? back_.dc : nullptr; }

private:
    DisplaySurface& back_;
    bool held_;
};

}  // namespace

// Columns are 21 pixels apart and rows 12, odd columns sit 6 lower, and height lifts the point.
// With both rectangles at the origin, column 3, row 2, height 10 gives x = 63 and y = 24 - 10 - 6
// + 6 = 14.
DisplayPoint DisplayManager::HexScreenPoint(int32_t column, int32_t row, int32_t height) const
{
    // The hex's top point at its ground height, in screen pixels.
    return {column * 21 + viewRect.left - viewWorldRect.left,
            row * 12 + viewRect.top - viewWorldRect.top - height - 6 + ((column & 1) ? 6 : 0)};
}

HexCoord DisplayManager::PointerHex() const
{
    const DisplayPoint p = GetDisplayHost().PointerPos();
    HexCoord hex;
    if (GetDisplayHost().ScreenToHex(p, hex)) return hex;
    // No main window to ask: the nearest hex at height 0.
    const int32_t wx = p.x - viewRect.left + viewWorldRect.left;
    const int32_t wy = p.y - viewRect.top + viewWorldRect.top;
    // Adding 10 centres each 21-pixel column on its x, so wx 10 is still column 0 and 11 is column
    // 1. Integer division rounds towards zero, so without the test small negative values would
    // land in column 0 instead of off the map.
    const int32_t col = wx + 10 >= 0 ? (wx + 10) / 21 : -1;
    // Undoes the vertical part of HexScreenPoint at height 0, which is why the column must be
    // known first. For wx = 70, wy = 50 the column is 3, y is 50 - 6 + 6 = 50 and the row is 4.
    const int32_t y = wy - ((col & 1) ? 6 : 0) + 6;
    return {col, y >= 0 ? y / 12 : -1};
}

void DisplayManager::DrawFrameOverlays()
{
    // Read once, so the range test and DrawDebugLines work from the same level even if another
    // thread changes it meanwhile.
    const uint32_t level = DebugDisplayLevel.load();
    if (GetDisplayHost().Editor().terrainEditMode) DrawTerrainEditNumbers();
    if (level >= 5 && level <= 7) DrawDebugLines(level);
    DrawHexOutlines();
}

// Marks each hex under the brush with a red block and prints one number beside it: its height, its
// liquid level or the cost of moving there. The hexes come from the spiral around the pointer, as
// many as the brush radius covers.
void DisplayManager::DrawTerrainEditNumbers()
{
    HexMap* map = GetHexMap();
    if (!map) return;
    BackBufferDC context(*Back());
    if (!context.Get()) return;
    platform::DrawingContext dc(*context.Get());
    dc.SetPen(NearestColour(255, 0, 0));
    dc.SetTextRightAligned(true);
    dc.SetTextColour(NearestColour(255, 0, 255));
    const EditorStatus editor = GetDisplayHost().Editor();
    const OverlayInputs inputs = GetDisplayHost().Overlays();
    const int32_t r = map->brushRadius;
    const int32_t count = HexesWithinRadius(r);
    const HexCoord centre = PointerHex();
    // Paint mode 2 forces type 3 whatever the preview says. A type of -1 means no movement
    // preview, and the height or liquid level is printed instead of a cost.
    const int32_t type = editor.paintMode == 2 ? 3 : inputs.movementPreviewType;
    int32_t moveClass = 0;
    if (type != -1) {
        const ObjectTypeTable* types = GetObjectTypeTable();
        moveClass = types && ObjectTypeTable::IsValidType(type) ? types->Type(type).MovementClass : 0;
    }
    // Stays empty when no type is set and the paint or side mode is on without the liquid mode;
    // those hexes get the red block alone.
    std::string text;
    for (int32_t i = 0; i < count; ++i) {
        const HexPos hex = map->GetSpiralHex(centre.col, centre.row, 0, i);
        const HexCell* cell = map->GetCell(hex.col, hex.row);
        if (!cell) continue;
        const DisplayPoint p = HexScreenPoint(hex.col, hex.row, cell->Height());
        if (!(viewRect.left < p.x && p.x <= viewRect.right && viewRect.top < p.y && p.y <= viewRect.bottom)) continue;
        for (int32_t yy = p.y - 1; yy <= p.y + 1; ++yy) {
            dc.MoveTo(p.x - 1, yy);
            dc.LineTo(p.x + 1, yy);
        }
        char buffer[16];
        if (type == -1) {
            if (!editor.paintMode && !editor.liquidMode && !editor.sideMode) {
                std::snprintf(buffer, sizeof buffer, "%i", cell->Height());
                text = buffer;
            } else if (editor.liquidMode) {
                std::snprintf(buffer, sizeof buffer, "%i", cell->LiquidLevel());
                text = buffer;
            }
        } else {
            const int32_t cost = GetMoveCost(*map, HexPos(hex.col, hex.row), moveClass, type, HexPos::None(), true,
                                             false, 0, true, false, false);
            if (cost == IMPASSABLE) {
                text = "-";
            } else {
                std::snprintf(buffer, sizeof buffer, "%i", cost);
                text = buffer;
            }
            // The colour is set again for each hex, since the context keeps the last one and
            // neighbouring hexes can differ in cost.
            const Rgb c = CostColour(cost);
            dc.SetTextColour(NearestColour(c.r, c.g, c.b));
        }
        dc.TextOut(p.x, p.y, text);
        InvalidateHexArea(hex.col, hex.row, 0);
    }
    viewClip.grid.MarkLayerAll(DirtyRectGrid::kCurrentLayerAlias);
}

// Left and top edges count as inside, right and bottom do not: a view from 0 to 800 accepts x from
// 0 to 799.
bool DisplayManager::InView(const DisplayPoint& p) const
{
    return viewRect.left <= p.x && p.x < viewRect.right && viewRect.top <= p.y && p.y < viewRect.bottom;
}

// Finds the six corners by averaging the hex's point with two consecutive neighbours, so the
// outline bends with the terrain. It is all or nothing: if the hex, a neighbour on the map or a
// corner is out of view the result is false, and corners may then be partly filled and must not be
// used.
bool DisplayManager::HexOutline(const HexMap& map, int32_t col, int32_t row, std::array<DisplayPoint, 6>& corners) const
{
    const HexCell* cell = map.GetCell(col, row);
    if (!cell) return false;
    const DisplayPoint centre = HexScreenPoint(col, row, cell->Height());
    if (!InView(centre)) return false;
    std::array<DisplayPoint, 6> q;
    for (int d = 0; d < 6; ++d) {
        const HexCoord n = NeighbourOf(col, row, d);
        const HexCell* neighbour = map.GetCell(n.col, n.row);
        // A neighbour off the map stands at height 0, so a hex on the map's
        // edge is outlined like any other.
        q[size_t(d)] = HexScreenPoint(n.col, n.row, neighbour ? neighbour->Height() : 0);
        // Only neighbours on the map must be in view; an off-map one merely helps to place a
        // corner.
        if (neighbour && !InView(q[size_t(d)])) return false;
    }
    for (int k = 0; k < 6; ++k) {
        const DisplayPoint a = q[size_t(k)], b = q[size_t((k + 1) % 6)];
        int32_t x;
        // These offsets are the average of three x values. A neighbour in the same column and one
        // 21 pixels aside give 21 / 3 = 7; two neighbours aside give 42 / 3 = 14.
        if (a.x == centre.x) x = b.x > centre.x ? centre.x + 7 : centre.x - 7;
        else if (b.x == centre.x) x = a.x > centre.x ? centre.x + 7 : centre.x - 7;
        else x = a.x > centre.x ? centre.x + 14 : centre.x - 14;
        corners[size_t(k)] = {x, (centre.y + a.y + b.y) / 3};
        if (!InView(corners[size_t(k)])) return false;
    }
    return true;
}

// Decides which hexes to outline and in which verdict's colour, without drawing. There are three
// shapes: a filled area around the pointer, a walk from the spell target to the pointer, or a walk
// along the plotted route that ends at the pointer.
DisplayManager::OutlinePlan DisplayManager::PlanHexOutlines() const
{
    OutlinePlan plan;
    const Gamestate* state = GetGamestate();
    const MouseCursor* cursor = MouseCursor::Get();
    const HexMap* map = GetHexMap();
    if (!state || !map) return plan;
    const OverlayInputs inputs = GetDisplayHost().Overlays();
    const HexCoord target{state->spellTargetCol, state->spellTargetRow};
    // Both coordinates at -1 stand for no target.
    const bool hasTarget = !(target.col == -1 && target.row == -1);
    const bool placing = inputs.placementPreview && cursor && cursor->shape() != 7;
    const int32_t spell = state->pendingSpell;
    if (!(placing || spell == RitualId::RaiseTemple || spell == RitualId::RaiseTotemPole || spell == RitualId::RaiseAltar || hasTarget) || state->mode == 5) return plan;
    plan.runs = true;

    const HexCoord P = PointerHex();
    plan.verdict = cursor ? cursor->previewVerdict : ToUnderlying(PlacementResultId::Refused);
    int32_t n = cursor ? cursor->previewSize : 0;
    if (hasTarget) {
        // A target overrides the cursor's verdict: up to 25 hexes away is green, further is red.
        // The size becomes 1 so that the zero-size exit below cannot drop the outline.
        plan.verdict = HexDistance(P.col, P.row, target.col, target.row) <= 25 ? ToUnderlying(PlacementResultId::LevelSite) : ToUnderlying(PlacementResultId::Refused);
        n = 1;
    }
    // Together with the n - 1 used for the area, sizes 1 and 2 both give radius 0, and size 3
    // gives radius 1.
    if (n > 1) n -= 1;
    if (n == 0) {
        plan.runs = false;
        return plan;
    }
    // Over a hex the local player has not explored the outline shows red:
    // nothing can be placed or aimed there, and the player sees where the
    // pointer stands.
    const int32_t player = state->localPlayer;
    // Must follow the verdicts set above, since it overrides them. A pointer off the map counts as
    // unexplored, while a player number outside 1 to 8 skips the test.
    if (player >= 1 && player <= 8 && !(map->GetCell(P.col, P.row) && map->IsExploredBy(P.col, P.row, player)))
        plan.verdict = ToUnderlying(PlacementResultId::Refused);

    // Indexes outside the 40 entries read as a free slot, so the walk can look one past the end.
    auto route = [&](int32_t i) {
        return i >= 0 && i < 40 ? inputs.routeHexes[size_t(i)] : HexCoord{-1, -1};
    };
    auto isFree = [](const HexCoord& h) { return h.col == -1 && h.row == -1; };
    int32_t count;
    HexPos H;
    HexCoord goal = P;
    int32_t goalIndex = 1;
    const bool walk = inputs.routePlotting || hasTarget;
    if (inputs.routePlotting) {
        // Counts the starting hex, each leg between route hexes, then the leg to the pointer. Two
        // route hexes 3 apart with the pointer 4 beyond the second give 1 + 3 + 4 = 8.
        count = 1;
        const int32_t entries = std::max(inputs.routeHexCount, 1);
        for (int32_t i = 0; i + 1 < entries; ++i)
            count += HexDistance(route(i).col, route(i).row, route(i + 1).col, route(i + 1).row);
        const HexCoord lastHex = route(entries - 1);
        count += HexDistance(lastHex.col, lastHex.row, P.col, P.row);
        H = HexPos(route(0).col, route(0).row);
        goal = isFree(route(1)) ? P : route(1);
    } else if (hasTarget) {
        // The extra one includes both ends: a distance of 5 outlines 6 hexes.
        count = HexDistance(P.col, P.row, target.col, target.row) + 1;
        H = HexPos(target.col, target.row);
    } else {
        count = HexesWithinRadius(n - 1);
    }
    // Matching coordinates are not enough: the second route hex may lie right under the pointer,
    // and the walk must then still go on to the hexes after it.
    bool goalIsPointer = goal == P && (!inputs.routePlotting || isFree(route(1)));
    for (int32_t i = 0; i < count; ++i) {
        if (!walk) {
            H = map->GetSpiralHex(P.col, P.row, 0, i);
        } else if (i > 0) {
            const HexPos to(goal.col, goal.row);
            HexDirection d = H.DirectionTo(to.col, to.row, to.level);
            // The level changes only if the difference is at least 36 for each hex left to go. At
            // distance 2, a difference of 70 keeps the step flat and 72 does not.
            if (std::abs(H.level - to.level) < 36 * HexDistance(H.col, H.row, to.col, to.row)) d.SetLevelStep(0);
            H.Step(d);
            // A route goes on to its next hex once it reaches one.
            if (inputs.routePlotting && !goalIsPointer && H.col == goal.col && H.row == goal.row) {
                ++goalIndex;
                const HexCoord next = route(goalIndex);
                // Once the route runs out the pointer becomes the goal, and this block is not
                // entered again; count then ends the walk.
                goalIsPointer = goalIndex >= 40 || isFree(next);
                goal = goalIsPointer ? P : next;
            }
        }
        plan.hexes.push_back(H);
    }
    return plan;
}

void DisplayManager::DrawHexOutlines()
{
    const OutlinePlan plan = PlanHexOutlines();
    if (!plan.runs) return;
    // Needs no null test, because a plan runs only when there is a map.
    HexMap* map = GetHexMap();
    BackBufferDC context(*Back());
    if (!context.Get()) return;
    platform::DrawingContext dc(*context.Get());
    const Rgb colour = VerdictColour(plan.verdict);
    dc.SetPen(NearestColour(colour.r, colour.g, colour.b));
    for (const HexPos& H : plan.hexes) {
        std::array<DisplayPoint, 6> corners;
        if (!HexOutline(*map, H.col, H.row, corners)) continue;
        for (int k = 0; k < 6; ++k) {
            dc.MoveTo(corners[size_t(k)].x, corners[size_t(k)].y);
            dc.LineTo(corners[size_t((k + 1) % 6)].x, corners[size_t((k + 1) % 6)].y);
        }
        InvalidateHexArea(H.col, H.row, 0);
    }
    viewClip.grid.MarkLayerAll(DirtyRectGrid::kCurrentLayerAlias);
}

// Level 5 draws the red row segments, 7 the blue terrain mesh, and 6 both, with the segments on
// top.
void DisplayManager::DrawDebugLines(uint32_t level)
{
    const HexMap* map = GetHexMap();
    if (!map) return;
    BackBufferDC context(*Back());
    if (!context.Get()) return;
    platform::DrawingContext dc(*context.Get());
    const int32_t Vl = viewRect.left, Vt = viewRect.top, Vr = viewRect.right, Vb = viewRect.bottom;
    const int32_t Wl = viewWorldRect.left, Wt = viewWorldRect.top;
    auto heightAt = [&](int32_t c, int32_t r) {
        const HexCell* cell = map->GetCell(c, r);
        return cell ? cell->Height() : 0;
    };
    auto inRows = [&](int32_t y) { return Vt <= y && y < Vb; };
    if (level == 6 || level == 7) {
        dc.SetPen(NearestColour(0, 0, 255));
        // Starts at least two columns left of the view, on an even column: a first visible column
        // of 8 gives 6, and 7 gives 4.
        int32_t c0 = visibleHexes[0] - 2;
        if (visibleHexes[0] & 1) c0 -= 1;
        if (c0 < 0) c0 = 1;
        // The last map column is left out as a start, since each start column also draws to the
        // column on its right.
        const int32_t c1 = std::min(visibleHexes[2] + 2, map->width - 1);
        for (int32_t c = c0; c < c1; ++c) {
            const int32_t x0 = c * 21 + Vl - Wl;
            if (x0 < Vl) continue;
            if (x0 >= Vr) break;
            // Every row is tried, because height decides where a hex lands on screen and a row
            // number alone cannot rule it out.
            for (int32_t r = 0; r < map->height; ++r) {
                int32_t y0 = r * 12 + Vt - Wt - heightAt(c, r);
                if (!inRows(y0)) continue;
                // Draws three of the six edges at each point, two to the right and one down; the
                // other three belong to the neighbours, which avoids drawing an edge twice.
                const HexCoord U = NeighbourOf(c, r, 1), D = NeighbourOf(c, r, 2), L = NeighbourOf(c, r, 3);
                int32_t y1 = U.row * 12 + Vt - Wt - heightAt(U.col, U.row);
                int32_t y2 = D.row * 12 + Vt - Wt - heightAt(D.col, D.row);
                int32_t y3 = r * 12 + Vt - Wt - heightAt(L.col, L.row) + 12;
                // Odd columns sit 6 pixels lower. If c is odd, its own two points move; if it is
                // even, the two right-hand points do, as they lie in an odd column.
                if (c & 1) y0 += 6, y3 += 6;
                else y1 += 6, y2 += 6;
                if (x0 + 21 < Vr) {
                    if (inRows(y1)) dc.MoveTo(x0, y0), dc.LineTo(x0 + 21, y1);
                    if (inRows(y2)) dc.MoveTo(x0, y0), dc.LineTo(x0 + 21, y2);
                }
                if (inRows(y3)) dc.MoveTo(x0, y0), dc.LineTo(x0, y3);
            }
        }
    }
    if (level == 5 || level == 6) {
        dc.SetPen(NearestColour(255, 0, 0));
        auto inColumns = [&](int32_t x) { return Vl <= x && x < Vr; };
        for (int32_t i = 0; i < rowSegments.BucketCount(); ++i) {
            const int32_t x0 = i * 21 + Vl - Wl, x1 = x0 + 21;
            for (const RowSegment& segment : rowSegments.Column(i)) {
                const int32_t ya = segment.leftY + Vt - Wt, yb = segment.rightY + Vt - Wt;
                // Segment heights are world pixels, so only the view offset was added. A segment
                // with either end outside the view is dropped whole, not clipped.
                if (inColumns(x0) && inColumns(x1) && inRows(ya) && inRows(yb)) dc.MoveTo(x0, ya), dc.LineTo(x1, yb);
            }
        }
    }
}
