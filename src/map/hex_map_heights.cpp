// Ground height changes: the one way the ground of a hex moves, keeping the
// item on it, the slope classes, the terrain edges, the occlusion counts, the
// column tops, the liquids and the structures standing nearby consistent.
#include "core/shared_predicates.h"
#include "map/hex_geometry.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "map/terrain_type_table.h"
#include "objects/base_object.h"
#include "objects/object_category.h"
#include "objects/object_type.h"
#include "world/display_link.h"
#include "world/interface_link.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int32_t kMaxGroundHeight = 1000;
// Largest height difference to a neighbour that SetGroundHeight accepts without moving neighbours
// along.
constexpr int32_t kMaxNeighbourStep = 50;
// Serves twice in SetGroundHeight: as the MoveLimit above which neighbours are pulled, and as the
// height difference they are pulled to.
constexpr int32_t kPullLimit = 5;

// A neighbour off the map counts as height 0, so raised ground at the map border gets an edge like
// any other drop.
int32_t HeightOf(const HexCell* c) { return c ? c->Height() : 0; }
// Ground exactly at the liquid level does not count as submerged.
bool Submerged(const HexCell* c) { return c && c->Height() < c->LiquidLevel(); }
bool Protected(const HexCell* c) { return c && IsProtectingItem(c->Item()); }
bool VolcanoItem(const HexCell* c) { return c && IsVolcanoItem(c->Item()); }
// Items that lie on the ground and move with it.
bool Travels(int32_t item) { return item != HexItemId::None && (item < HexItemId::Skeleton || item == HexItemId::Wall); }

// Temples, altars and totem poles fall without the three marks.
constexpr uint32_t kBroughtDownMarks = kObjNoRemains | kObjVanishing | kObjShatters;

} // namespace

// Writes the height with the item lifted off, then places the item again and restores its state.
// The hex must be on the map, since the cell is used unchecked. With `anyItem` false, items that
// do not travel stay untouched and only the height changes.
void HexMap::CarryItem(int32_t col, int32_t row, int32_t newHeight, bool anyItem)
{
    HexCell* cell = GetCell(col, row);
    // A copy by value, because the cell is changed below while the item's former state is still
    // needed.
    const HexCell copy = *cell;
    const bool moves = anyItem || Travels(copy.Item());
    if (moves && copy.Item() != HexItemId::None && CanPlaceItem(0, col, row)) SetItem(HexPos{col, row, 0}, 0, -1);
    cell->SetHeight(newHeight);
    if (!moves || copy.Item() == HexItemId::None) return;
    // A wall keeps its owner's joins: it is placed again under that owner.
    if (copy.ItemOwner() != 0 || CanPlaceItem(copy.Item(), col, row))
        SetItem(HexPos{col, row, 0}, copy.Item(), copy.ItemOwner());
    // From here on the saved state is written back, so amount, variant, owner and marks such as
    // burning outlast the item being taken off and placed again.
    cell->SetItemAmount(copy.ItemAmount());
    cell->SetItemVariant(copy.ItemVariant());
    cell->SetTarred(copy.Tarred());
    cell->SetItemObject(copy.ItemObject());
    cell->SetBurning(copy.Burning());
    cell->SetBurnt(copy.Burnt());
    cell->SetPoisoned(copy.Poisoned());
    cell->SetItemOwnerBits(copy.ItemOwner());
    cell->SetItemEnding(copy.ItemEnding());
    cell->SetNeedsRedraw(true);
}

// Must run after the new height is stored but while the edge flags still describe the old one, as
// they tell which display edges exist. A hex has EdgeTop when it is more than 12 above the hex
// over it, and EdgeRight when its neighbour in direction 2 is more than 12 above the one in
// direction 1. A kind 1 edge lies at a hex's own y while it has EdgeTop without EdgeRight; a kind
// 0 edge lies 6 lower while it has EdgeRight and the hex below lacks EdgeTop.
void HexMap::UpdateEdgesAfterHeightChange(int32_t col, int32_t row)
{
    DisplayLink& display = GetDisplayLink();
    HexCell* self = GetCell(col, row);
    const int32_t y = ScreenY(col, row);
    const int32_t hNew = self->Height();
    // Screen offsets of the six neighbours by direction: 0 is straight up, 3 straight down, 1 and
    // 2 to the right, 4 and 5 to the left.
    static constexpr int32_t kTopOffset[6] = {-12, -6, 6, 12, 6, -6};
    HexCell* nb[6];
    for (int dir = 0; dir < 6; ++dir) {
        const HexCoord n = NeighbourOf(col, row, dir);
        nb[dir] = GetCell(n.col, n.row);
    }
    HexCell* const up = nb[0];
    HexCell* const down = nb[3];
    HexCell* const downLeft = nb[4];
    HexCell* const upLeft = nb[5];
    const HexCoord dlAt = NeighbourOf(col, row, 4);
    const HexCell* downLeftDown = GetCell(dlAt.col, dlAt.row + 1);
    // Screen y of a neighbour's ground: its row position moved up by its height.
    auto top = [&](int dir) { return y + kTopOffset[dir] - HeightOf(nb[dir]); };
    const int32_t topSelf = y - hNew;
    const bool subSelf = Submerged(self);
    auto sub = [&](int dir) { return Submerged(nb[dir]); };
    auto insert = [&](int32_t column, int32_t key, int32_t a, int32_t b, uint8_t kind, bool marked) {
        display.InsertTerrainEdge(column, key, a, b, kind, marked ? 1 : 0);
    };
    auto remove = [&](int32_t column, int32_t key) { display.RemoveTerrainEdge(column, key); };
    // A hex off the map counts as having no top edge.
    auto noTopEdge = [](const HexCell* c) { return !c || !c->EdgeTop(); };

    // Settles the drop from this hex to the one above, which decides both this hex's EdgeTop and
    // the upper left hex's EdgeRight. At height 30, an upper hex at 18 gives no edge and one at 17
    // does. Display edges are changed before the flag they depend on is overwritten.
    if (hNew - HeightOf(up) <= 12) {
        if (self->EdgeTop()) {
            if (!self->EdgeRight()) remove(col, y);
            if (up && up->EdgeRight()) insert(col, y - 6, top(0), top(1), 0, sub(0) && sub(1));
        }
        self->SetEdgeTop(false);
        if (upLeft && upLeft->EdgeRight()) {
            if (noTopEdge(downLeft)) remove(col - 1, y);
            if (upLeft->EdgeTop()) insert(col - 1, y - 6, top(5), top(0), 1, sub(5) && sub(0));
        }
        if (upLeft) upLeft->SetEdgeRight(false);
    } else {
        if (!self->EdgeRight()) insert(col, y, topSelf, top(1), 1, subSelf && sub(1));
        if (!self->EdgeTop() && up && up->EdgeRight()) remove(col, y - 6);
        self->SetEdgeTop(true);
        if (upLeft && noTopEdge(downLeft)) insert(col - 1, y, top(5), topSelf, 0, sub(5) && subSelf);
        if (upLeft && !upLeft->EdgeRight() && upLeft->EdgeTop()) remove(col - 1, y - 6);
        if (upLeft) upLeft->SetEdgeRight(true);
    }

    // The same test for the drop from the hex below to this one; it decides EdgeTop of the hex
    // below and EdgeRight of the lower left hex.
    if (HeightOf(down) - hNew <= 12) {
        if (self->EdgeRight()) insert(col, y + 6, topSelf, top(2), 0, subSelf && sub(2));
        if (down && down->EdgeTop() && !down->EdgeRight()) remove(col, y + 12);
        if (down) down->SetEdgeTop(false);
        if (downLeft && downLeft->EdgeTop()) insert(col - 1, y + 6, top(4), topSelf, 1, sub(4) && subSelf);
        if (downLeft && downLeft->EdgeRight() && noTopEdge(downLeftDown)) remove(col - 1, y + 12);
        if (downLeft) downLeft->SetEdgeRight(false);
    } else {
        if (noTopEdge(down)) {
            if (down && !down->EdgeRight()) insert(col, y + 12, top(3), top(2), 1, sub(3) && sub(2));
            if (self->EdgeRight()) remove(col, y + 6);
        }
        if (down) down->SetEdgeTop(true);
        if (downLeft && !downLeft->EdgeRight()) {
            if (noTopEdge(downLeftDown)) insert(col - 1, y + 12, top(4), top(3), 0, sub(4) && sub(3));
            if (downLeft->EdgeTop()) remove(col - 1, y + 6);
        }
        if (downLeft) downLeft->SetEdgeRight(true);
    }
}

// Occlusion counts how many rows down the farthest hex of the same column lies that covers this
// one; a hex k rows down covers when it is at least 12 * k higher. The first loop corrects the
// rows above, which this hex may cover, and the last one this hex's own count.
void HexMap::UpdateOcclusionAfterHeightChange(int32_t col, int32_t row, int32_t oldHeight, int32_t newHeight)
{
    // While deferred, the counts go stale; SetOcclusionFromHeights recomputes them for the whole
    // map.
    if (occlusionDeferred_) return;
    HexCell* self = GetCell(col, row);
    const bool raising = oldHeight < newHeight;
    int32_t hRef, first, last;
    if (raising) {
        // The larger of both heights sets the range, so that covers gained by raising and covers
        // lost by lowering are both reached. A height of 36 can cover at most 3 rows up, as ground
        // is not below 0.
        hRef = newHeight;
        first = row - newHeight / 12;
        last = row + self->Occlusion();
    } else {
        hRef = oldHeight;
        first = row - oldHeight / 12;
        // The guard keeps col + 1 inside the column tops; other columns use a fixed reach.
        const int32_t top = (col < 0 || col > kMaxMapSide - 2) ? 86 : std::max(columnTop[col], columnTop[col + 1]);
        last = row + top - newHeight / 12 + 1;
    }
    first = std::max(first, 0);
    last = std::min(last, height - 1);

    for (int32_t r = first; r < row; ++r) {
        HexCell* x = GetCell(col, r);
        const int32_t k = row - r;
        if (x->Occlusion() != 0) InvalidateHex(x, col, r, 0);
        // Skips hexes with a cover farther down than this row, and those this hex covers neither
        // before nor after the change.
        if (r + x->Occlusion() > row || hRef - x->Height() < 12 * k) continue;
        // For a hex at height 10 three rows up, a new height of 46 is just enough, 36 >= 36, and
        // its count becomes 3; 45 is not.
        if (newHeight - x->Height() >= 12 * k) {
            x->SetOcclusion(k);
        } else if (r + x->Occlusion() == row) {
            // This hex was its farthest cover: the next one nearer takes over.
            int32_t cover = 0;
            for (int32_t p = row - 1; p > r; --p) {
                if (GetCell(col, p)->Height() - x->Height() >= 12 * (p - r)) {
                    cover = p - r;
                    break;
                }
            }
            x->SetOcclusion(cover);
        }
    }

    // Searches from the far end, so the first hit is the farthest cover. Raising can only lose
    // covers, hence the start at the old count; at p == row the test is 0 >= 0, which leaves 0 if
    // nothing else covers. Lowering keeps the old cover valid, so nothing nearer than that needs a
    // look.
    const int32_t from = raising ? std::min(row + self->Occlusion(), height - 1) : last;
    const int32_t to = raising ? row : row + self->Occlusion();
    for (int32_t p = from; p >= to; --p) {
        const HexCell* cover = GetCell(col, p);
        if (cover && cover->Height() - newHeight >= 12 * (p - row)) {
            self->SetOcclusion(p - row);
            break;
        }
    }
}

void HexMap::SetOcclusionFromHeights()
{
    if (!cells) return;
    // A hex at row p covers the hex at row r < p when h(p) - 12 p >= h(r) -
    // 12 r. `reach` holds the largest such value from each row to the bottom
    // of the column (it never rises toward the bottom), so the farthest
    // cover of row r is the last row whose reach still meets r's value:
    // found by halving.
    const size_t stride = size_t(1) << columnShift;
    std::vector<int32_t> reach(static_cast<size_t>(height));
    for (int32_t c = 0; c < width; ++c) {
        HexCell* column = &cells[size_t(c)];
        auto slide = [&](int32_t r) { return column[size_t(r) * stride].Height() - 12 * r; };
        int32_t best = INT32_MIN;
        // Filled from the bottom up, since each entry is the maximum of its own row and all rows
        // below.
        for (int32_t r = height - 1; r >= 0; --r) reach[size_t(r)] = best = std::max(best, slide(r));
        // Heights 0, 0, 30 give values 0, -12, 6 and a reach of 6 in all three rows, so the counts
        // become 2, 1, 0. The row found is itself a cover: the reach after it is too small, so the
        // value that suffices must be its own.
        for (int32_t r = 0; r < height; ++r) {
            const int32_t own = slide(r);
            int32_t lo = r, hi = height - 1;  // reach[lo] >= own always holds
            while (lo < hi) {
                // Rounded up so that `lo = mid` always advances; with lo 4 and hi 5, rounding down
                // would give 4 forever.
                const int32_t mid = lo + (hi - lo + 1) / 2;
                if (reach[size_t(mid)] >= own) lo = mid;
                else hi = mid - 1;
            }
            HexCell& cell = column[size_t(r) * stride];
            if (cell.Occlusion() != lo - r) {
                cell.SetOcclusion(lo - r);
                InvalidateHex(&cell, c, r, 0);
            }
        }
    }
}

void HexMap::BringDownStructures(int32_t col, int32_t row)
{
    // Collected first: bringing an object down may take it out of its sector.
    std::vector<BaseObject*> nearby;
    for (int32_t dx = -2; dx <= 2; ++dx) {
        for (int32_t dy = -2; dy <= 2; ++dy) {
            for (BaseObject* o = NextObjectInSector(nullptr, col, row, dx, dy); o;
                 o = NextObjectInSector(o, col, row, dx, dy))
                nearby.push_back(o);
        }
    }
    for (BaseObject* o : nearby) {
        // Objects already marked kObjNoRemains are passed over, which keeps one that BringDown has
        // marked from being brought down again.
        if (o->GetMovementClass() > 6 || o->HasObjectFlag(kObjNoRemains)) continue;
        const int32_t radius = o->GetFootprintRadius();
        if (o->DistanceToCell(col, row) >= radius) continue;
        const HexPos at = o->HexPosition;
        // An object of radius 1 or less falls only when it stands on the changed hex itself.
        // Larger ones are tested over their footprint: radius 2 checks just the centre hex, radius
        // 3 also the first ring.
        const bool fall = radius <= 1 ? at.col == col && at.row == row : ObjectTooSteep(*o, radius - 2, true);
        if (fall) BringDown(*o, false);
    }
}

// True when a hex from the centre out to `lastRing` has a MoveLimit above what the object's
// movement class allows, or, with `checkLevel`, when the ground under the centre no longer matches
// the object's level. A negative `lastRing` is never too steep, and hexes off the map are ignored.
bool HexMap::ObjectTooSteep(BaseObject& object, int32_t lastRing, bool checkLevel) const
{
    if (lastRing < 0) return false;
    const HexPos at = object.HexPosition;
    const int32_t limit = GetMovementLimit(object.GetMovementClass());
    if (const HexCell* own = GetCell(at.col, at.row)) {
        if (own->MoveLimit() > limit || (checkLevel && at.level != own->Height())) return true;
    }
    for (int32_t i = 1; i <= lastRing; ++i) {
        HexCoord h{at.col, at.row};
        for (int32_t s = 0; s < i; ++s) h = NeighbourOf(h.col, h.row, 4);
        for (int dir = 0; dir < 6; ++dir) {
            for (int32_t s = 0; s < i; ++s) {
                h = NeighbourOf(h.col, h.row, dir);
                const HexCell* c = GetCell(h.col, h.row);
                if (c && c->MoveLimit() > limit) return true;
            }
        }
    }
    return false;
}

void HexMap::BringDown(BaseObject& object, bool markAll)
{
    const uint8_t category = object.GetCategory();
    // The marks are set before the damage is dealt, so they are already in place when TakeDamage
    // runs.
    if (markAll || !IsShrineCategory(category)) object.SetObjectFlag(kBroughtDownMarks, true);
    object.TakeDamage(2560, nullptr, 0, 0);
}

// Returns true only if the height was set; refusals and an unchanged height give false. With
// `rawSet`, just the item, occlusion and column top follow, and edges, slopes, liquid and redraw
// are skipped. Neighbours are moved through recursive calls with `cascade` false, so a change
// spreads no farther than one ring.
bool HexMap::SetGroundHeight(int32_t col, int32_t row, int32_t newHeight, bool deferRedraw, bool cascade,
                             bool rawSet, bool protect)
{
    if (newHeight > kMaxGroundHeight) return false;
    const int32_t y = ScreenY(col, row);
    HexCell* self = GetCell(col, row);
    if (!self) {
        if (deferRedraw) GrowDirtyRect(21 * col, y);
        return false;
    }
    // The import passes heights of its own range; a negative one would wrap
    // into the cell's height bits, so it is refused outright.
    if (rawSet && newHeight < 0) return false;
    const int32_t old = self->Height();

    if (!rawSet) {
        // Done before the height test, so even a call that changes nothing still marks the hex and
        // its item for redraw.
        InvalidateHex(self, col, row, 0);
        if (self->Item() != HexItemId::None) {
            self->SetNeedsRedraw(true);
            const HexItemRecord& rec = ItemRecord(self->Item());
            if (MarkItemBox(self->Item(), 21 * col + rec.ItemDrawX, y - old + rec.ItemDrawY)) redrawAll = 1;
        }
        if (newHeight == old || newHeight < 0) {
            if (deferRedraw) GrowDirtyRect(21 * col, y - old);
            return false;
        }
    }
    const bool raising = old < newHeight;

    if (rawSet) {
        CarryItem(col, row, newHeight, true);
    } else {
        HexCell* nb[6];
        HexCoord at[6];
        for (int dir = 0; dir < 6; ++dir) {
            at[dir] = NeighbourOf(col, row, dir);
            nb[dir] = GetCell(at[dir].col, at[dir].row);
        }
        // Protecting items block the change only on request, volcano items always, and both also
        // from a neighbouring hex.
        if (protect && (Protected(self) || std::any_of(nb, nb + 6, Protected))) return false;
        if (VolcanoItem(self) || std::any_of(nb, nb + 6, VolcanoItem)) return false;
        int32_t maxDiff = 0;
        for (const HexCell* n : nb) {
            if (n) maxDiff = std::max(maxDiff, std::abs(newHeight - n->Height()));
        }
        if (deferRedraw) GrowDirtyRect(21 * col, y - newHeight);
        if (maxDiff > kMaxNeighbourStep) {
            if (!cascade) return false;
            // Neighbours too far off move by the same amount as this hex. Raising 40 to 60 beside
            // a neighbour at 5 gives a difference of 55, so that neighbour goes up by 20 to 25
            // first. If a neighbour refuses, this hex is not changed.
            const int32_t delta = std::abs(old - newHeight);
            const bool lowering = old > newHeight;
            for (int dir = 0; dir < 6; ++dir) {
                if (!nb[dir]) continue;
                const int32_t nh = nb[dir]->Height();
                const int32_t e = nh - newHeight;
                if (lowering && e >= kMaxNeighbourStep) {
                    if (!SetGroundHeight(at[dir].col, at[dir].row, nh - delta, false, false, false, protect))
                        return false;
                } else if (!lowering && e <= -kMaxNeighbourStep) {
                    if (!SetGroundHeight(at[dir].col, at[dir].row, nh + delta, false, false, false, protect))
                        return false;
                }
            }
        }
        // The edge update reads the height from the cell, so the item and height have to be dealt
        // with first.
        CarryItem(col, row, newHeight, false);
        UpdateEdgesAfterHeightChange(col, row);
    }

    UpdateOcclusionAfterHeightChange(col, row, old, newHeight);

    if (!rawSet) {
        // Only ground crossing the liquid's surface counts: at level 20, going from 22 to 18
        // resettles the liquid, going from 18 to 15 does not.
        if (!raising && self->Liquid() != LiquidType::None && old >= self->LiquidLevel() &&
            newHeight < self->LiquidLevel())
            ResettleLiquid(col, row);
        bool structureCheck = ApplySlopeRule(col, row, false).structureCheck;
        // The loop does not stop at the first hit, because the slope rule has to be applied to
        // every neighbour. Structures are tested only afterwards, since that test reads MoveLimit.
        for (int dir = 0; dir < 6; ++dir) {
            const HexCoord n = NeighbourOf(col, row, dir);
            if (GetCell(n.col, n.row) && ApplySlopeRule(n.col, n.row, false).structureCheck) structureCheck = true;
        }
        if (structureCheck) BringDownStructures(col, row);
        if (!deferRedraw) {
            if (self->EdgeRight() || self->EdgeTop()) RedrawColumnStrip(col, row);
            else RedrawArea(col, row, 2, true);
        }
        if (deferRedraw) GetInterfaceLink().MarkMinimapHex(col, row);
        else GetInterfaceLink().MarkMinimapHexArea(col, row);
    }

    // Comes after the occlusion update, which when lowering reads the column tops as they stood
    // before this change.
    UpdateColumnTop(col, row, old, newHeight);

    // Steep ground pulls its neighbours to within 5: at new height 40, a neighbour at 52 drops to
    // 45, one at 30 rises to 35 and one at 43 stays. The results are ignored, so a neighbour that
    // refuses does not make this call fail.
    if (cascade && self->MoveLimit() > kPullLimit) {
        for (int dir = 0; dir < 6; ++dir) {
            const HexCoord n = NeighbourOf(col, row, dir);
            const HexCell* c = GetCell(n.col, n.row);
            if (!c) continue;
            const int32_t e = c->Height() - newHeight;
            if (e > kPullLimit) SetGroundHeight(n.col, n.row, newHeight + kPullLimit, false, false, false, protect);
            else if (-e > kPullLimit)
                SetGroundHeight(n.col, n.row, newHeight - kPullLimit, false, false, false, protect);
        }
    }
    return true;
}
