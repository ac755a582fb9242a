// The data derived from the heights that movement and drawing read instead of
// the seven heights around a hex: slope classes, drop edges, occlusion
// counts, terrain edge flags and the display's terrain edge lists.
#include "core/shared_predicates.h"
#include "map/hex_geometry.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "map/terrain_type_table.h"
#include "world/display_link.h"

#include <algorithm>

namespace {

// The liquid stands above the ground, whatever it is.
bool Submerged(const HexCell* c) { return c && c->Height() < c->LiquidLevel(); }

// The edge flags and edge nodes take a hex off the map as ground at height 0. The slope rule skips
// such a hex instead.
int32_t HeightOf(const HexCell* c) { return c ? c->Height() : 0; }

} // namespace

// Odd columns stand half a row lower: column 3, row 2 gives 24 + 6 = 30.
int32_t HexMap::ScreenY(int32_t col, int32_t row) { return 12 * row + ((col & 1) ? 6 : 0); }

// Takes the move limit from the largest height difference to a neighbour on the map, and the drop
// edge from the direction of that difference. Both are stored in the hex, while the caller gets
// back whether liquid covers it or a neighbour. With wholeMap set, a liquid standing exactly level
// with the ground already halves the hex's own differences; otherwise it must stand above it.
HexMap::SlopeResult HexMap::ApplySlopeRule(int32_t col, int32_t row, bool wholeMap)
{
    SlopeResult result;
    HexCell* self = GetCell(col, row);
    if (!self) return result;
    const int32_t h = self->Height();
    const bool halve = wholeMap ? self->Liquid() != LiquidType::None && self->Liquid() != LiquidType::WhiteFog &&
                                      self->LiquidLevel() >= h
                                : self->Liquid() != LiquidType::WhiteFog && h < self->LiquidLevel();
    auto coveredForPass = [](const HexCell& c) { return c.Liquid() != LiquidType::None && c.LiquidLevel() >= c.Height(); };
    result.covered = coveredForPass(*self);
    const int32_t walkLimit = GetMovementLimit(7);
    int32_t largest = 0;
    // Starting from the stored flag means that a hex level with all its neighbours keeps the flag
    // it had.
    bool dropEdge = self->DropEdge();
    bool steepRise = false;
    for (int dir = 0; dir < 6; ++dir) {
        const HexCoord n = NeighbourOf(col, row, dir);
        const HexCell* nc = GetCell(n.col, n.row);
        if (!nc) continue;
        if (coveredForPass(*nc)) result.covered = true;
        int32_t d = h - nc->Height();
        // Halved once even if both hexes lie under liquid. The division rounds toward zero, so a
        // difference of 1 vanishes.
        if (halve || (Submerged(nc) && nc->Liquid() != LiquidType::WhiteFog)) d /= 2;
        const int32_t m = d < 0 ? -d : d;
        // Of equal differences the first direction decides: 16 down in direction 0 and 16 up in
        // direction 3 leave dropEdge true here.
        if (m > largest) {
            largest = m;
            dropEdge = d >= 0;
            if (self->Item() >= HexItemId::CampfireFootprint || nc->Item() >= HexItemId::CampfireFootprint) result.structureCheck = true;
        }
        if (((m + 5) >> 3) >= walkLimit && d < 0) steepRise = true;
    }
    // One climb at or past the walk limit clears the flag, even where a deeper drop was the
    // largest difference.
    if (steepRise) dropEdge = false;
    self->SetDropEdge(dropEdge);
    // A difference of 2 gives 0, 3 gives 1, and everything from 51 up gives 7.
    self->SetMoveLimit(std::min((largest + 5) >> 3, 7));
    return result;
}

// A hex yields at most one node, and node is written only when the result is true.
bool HexMap::EdgeNodeOf(int32_t col, int32_t row, EdgeNode& node) const
{
    const HexCell* self = GetCell(col, row);
    if (!self) return false;
    const int32_t y = ScreenY(col, row);
    // base is the neighbour's own ScreenY. For column 2, row 3, y is 36, and direction 1 leads to
    // column 3, row 2 at 30, which is y - 6.
    auto rightHand = [&](int dir, int32_t base) {
        const HexCoord n = NeighbourOf(col, row, dir);
        const HexCell* nc = GetCell(n.col, n.row);
        node.b = base - HeightOf(nc);
        node.marked = Submerged(self) && Submerged(nc);
    };
    if (self->EdgeTop() && !self->EdgeRight()) {
        node.key = y;
        node.a = y - self->Height();
        node.kind = 1;
        rightHand(1, y - 6);
        return true;
    }
    if (self->EdgeRight()) {
        const HexCell* down = GetCell(col, row + 1);
        if (down && down->EdgeTop()) return false;
        node.key = y + 6;
        node.a = y - self->Height();
        node.kind = 0;
        rightHand(2, y + 6);
        return true;
    }
    return false;
}

void HexMap::PrecomputeShading()
{
    if (!cells) return;
    for (int32_t c = 0; c < width; ++c) {
        for (int32_t r = 0; r < height; ++r) {
            HexCell* self = GetCell(c, r);
            const HexCoord upLeftAt = NeighbourOf(c, r, 5);
            HexCell* upLeft = GetCell(upLeftAt.col, upLeftAt.row);
            const bool top = self->Height() - HeightOf(GetCell(c, r - 1)) > 12;
            self->SetEdgeTop(top);
            // The same step is kept in two hexes: a right edge means that the lower right
            // neighbour stands more than 12 above the hex over it. A step of 12 sets neither flag,
            // 13 sets both.
            if (upLeft) upLeft->SetEdgeRight(top);

            HexCell* down = GetCell(c, r + 1);
            const HexCoord downLeftAt = NeighbourOf(c, r, 4);
            HexCell* downLeft = GetCell(downLeftAt.col, downLeftAt.row);
            const bool below = HeightOf(down) - self->Height() > 12;
            if (down) down->SetEdgeTop(below);
            if (downLeft) downLeft->SetEdgeRight(below);

            const SlopeResult slope = ApplySlopeRule(c, r, true);
            // A liquid with no covered hex anywhere around it is a leftover.
            if (self->Liquid() != LiquidType::None && !slope.covered) {
                // The slopes need no second pass: a liquid that does not reach its own ground
                // halved no difference, here or for a neighbour.
                self->SetLiquid(LiquidType::None);
                self->SetLiquidLevel(0);
            }
        }
        UpdateColumnTop(c, 0, 1024, -24);
    }
    ComputeOcclusion();
    // Must follow the loop over all columns, since a hex's right edge is written while the column
    // to its right is visited.
    RebuildTerrainEdges();
}

void HexMap::ComputeOcclusion()
{
    if (!cells) return;
    // Column by column along the cell array: a column's hexes lie one row
    // stride apart.
    const size_t stride = size_t(1) << columnShift;
    for (int32_t c = 0; c < width; ++c) {
        HexCell* column = &cells[size_t(c)];
        for (int32_t a = height - 1; a >= 1; --a) {
            const int32_t front = column[size_t(a) * stride].Height();
            // Each row further back is 12 higher on the screen. A front hex of height 30 hides
            // heights up to 18 one row back and up to 6 two rows back, then the walk stops. Counts
            // are only ever raised here, so the farthest front hex that hides q decides.
            for (int32_t k = 1; a - k >= 0 && front - 12 * k > 0; ++k) {
                HexCell& q = column[size_t(a - k) * stride];
                if (q.Height() <= front - 12 * k && q.Occlusion() < k) q.SetOcclusion(k);
            }
        }
    }
}

void HexMap::RebuildTerrainEdges()
{
    DisplayLink& display = GetDisplayLink();
    // Comes before the test for cells, so that a map without cells still resets the display's
    // lists, with a width of 0.
    display.ResetTerrainEdges(cells ? width : 0);
    if (!cells) return;
    EdgeNode node;
    for (int32_t c = 0; c < width; ++c) {
        for (int32_t r = 0; r < height; ++r) {
            if (EdgeNodeOf(c, r, node)) display.InsertTerrainEdge(c, node.key, node.a, node.b, node.kind, node.marked);
        }
    }
}

// Reads one column past last: 3 to 5 covers columns 3 to 6, cut off at the map's last column. A
// range that reaches column kMaxMapSide - 1 is answered with 86 without reading columnTop.
uint8_t HexMap::GetColumnTopRange(int32_t first, int32_t last) const
{
    if (first < 0) first = 0;
    if (first >= width) first = width - 1;
    if (first >= kMaxMapSide - 1) return 86;
    int32_t bound = last + 1;
    if (bound < 0) bound = 0;
    if (bound >= width) bound = width - 1;
    if (bound >= kMaxMapSide - 1) return 86;
    uint8_t top = 0;
    for (int32_t c = std::max(first, 0); c <= bound; ++c) top = std::max(top, columnTop[c]);
    return top;
}
