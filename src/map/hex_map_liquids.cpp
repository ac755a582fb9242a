// Liquids: floods, removal, bodies and the entry operations that pour, drain
// and convert them. The walks run along whole hex columns and recurse into
// the neighbouring columns beside each run; one depth counter bounds them.
#include "core/game_random.h"
#include "core/log.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/terrain_type_table.h"

#include <algorithm>
#include <vector>

namespace {

// Spreads, measures and removes joined liquid by walking up and down a hex column and then
// recursing into the columns beside the run. SpreadBody ties the walks together: it counts the
// present body with MarkLiquidBody, tries the new extent with MeasureFlood, and then lets Flood
// pour freely or only inside the marked hexes. The flood marks and floodDepth are shared by these
// walks, so marks must be cleared with UnmarkLiquidBody before the next count. Edge liquid stands
// for a body without a countable size, which marking reports as -1.
constexpr int32_t kMaxFloodDepth = 1000;

bool Holds(const HexCell& c, LiquidType type, int32_t level) { return c.Liquid() == type && c.LiquidLevel() == level; }

void ClearLiquid(HexCell& c)
{
    c.SetLiquidLevel(0);
    c.SetLiquid(LiquidType::None);
    c.SetEdgeLiquid(false);
}

} // namespace

// Here top and bottom are the rows just outside the run. With top 4 and bottom 8 the run is rows 5
// to 7, and its three hexes touch four hexes in each side column. A false from recurse ends both
// sides and is passed on to the caller.
template <typename Recurse> bool HexMap::WalkSideColumns(int32_t col, int32_t top, int32_t bottom, Recurse recurse)
{
    // Every hex of the next column that touches the run, the lowest one
    // (beside the run's last hex, further down) included: a body joined to
    // the run only there is part of it all the same.
    static constexpr int kSides[2][2] = {{1, 2}, {5, 4}};
    for (const auto& side : kSides) {
        HexCoord cur = NeighbourOf(col, top + 1, side[0]);
        const HexCoord last = NeighbourOf(col, bottom - 1, side[1]);
        for (;;) {
            ++floodDepth;
            const bool goOn = recurse(cur.col, cur.row);
            const bool tooDeep = floodDepth > kMaxFloodDepth;
            // Lowered before either way out, so the counter is back at its earlier value whenever
            // this method returns.
            --floodDepth;
            if (!goOn || tooDeep) return false;
            if (cur.col == last.col && cur.row == last.row) break;
            cur = NeighbourOf(cur.col, cur.row, 3);
        }
    }
    return true;
}

// Visits each hex that passes, up from the start and then down. The act must make its hex fail the
// pass afterwards, by clearing the liquid or changing a mark for instance; otherwise neighbouring
// columns would call each other without end. If the start fails, nothing is visited.
template <typename Pass, typename Act, typename Recurse>
bool HexMap::ColumnWalk(int32_t col, int32_t row, Pass pass, Act act, Recurse recurse)
{
    int32_t top = row;
    while (HexCell* c = GetCell(col, top)) {
        if (!pass(*c, col, top)) break;
        act(*c, col, top);
        --top;
    }
    if (top == row) return true;
    int32_t bottom = row + 1;
    while (HexCell* c = GetCell(col, bottom)) {
        if (!pass(*c, col, bottom)) break;
        act(*c, col, bottom);
        ++bottom;
    }
    return WalkSideColumns(col, top, bottom, recurse);
}

// The hex itself must be on the map, since it is handed to the test by reference; missing
// neighbours are skipped.
bool HexMap::AnyNeighbour(int32_t col, int32_t row, bool (*test)(const HexCell&, const HexCell&)) const
{
    const HexCell* self = GetCell(col, row);
    for (int d = 0; d < 6; ++d) {
        const HexCoord n = NeighbourOf(col, row, d);
        const HexCell* c = GetCell(n.col, n.row);
        if (c && test(*self, *c)) return true;
    }
    return false;
}

// Returns false when the flood was given up because it restarted as edge water, and the outer
// calls then unwind without pouring more. Only the outermost call passes first, which adopts the
// start hex's edge flag and removes the old liquid. With restricted set, the flood stays inside
// hexes that carry the flood mark.
bool HexMap::Flood(int32_t col, int32_t row, LiquidType type, int32_t level, bool edgeMode, bool first, bool restricted)
{
    HexCell* start = GetCell(col, row);
    if (!start || Holds(*start, type, level)) return true;
    if (first && start->EdgeLiquid()) edgeMode = true;
    // Ground at or above the level takes liquid only as shore, which needs at least one neighbour
    // below the level. Marked hexes skip this test.
    if (!start->FloodMark() && start->Height() >= level) {
        bool lower = false;
        for (int d = 0; d < 6 && !lower; ++d) {
            const HexCoord n = NeighbourOf(col, row, d);
            const HexCell* c = GetCell(n.col, n.row);
            lower = c && c->Height() < level;
        }
        if (!lower) return true;
    }
    if (first) RemoveLiquid(col, row, type, level, true);

    // One hex of a scan: 0 go on, 1 stop at this row, 2 stop one row
    // further (the shore hex changed its neighbours), -1 the flood restarted
    // as edge water and this one must give up.
    auto step = [&](int32_t r) -> int {
        HexCell& c = *GetCell(col, r);
        if (restricted && !c.FloodMark()) return 1;
        // Must be read before the two writes below, after which every hex would seem to have held
        // this liquid already.
        const bool same = Holds(c, type, level);
        c.SetLiquidLevel(level);
        c.SetLiquid(type);
        if (edgeMode) {
            c.SetEdgeLiquid(true);
        } else {
            for (int d = 0; d < 6; ++d) {
                const HexCoord n = NeighbourOf(col, r, d);
                const HexCell* nc = GetCell(n.col, n.row);
                // Next to the map's border the flood cannot stay an inland body: what is joined to
                // this hex is removed and poured again from here in edge mode.
                if (!nc) {
                    RemoveLiquid(col, r, LiquidType::None, 0, false);
                    Flood(col, r, type, level, true, false, false);
                    return -1;
                }
                // Existing edge water prevails over the pour: its type and level, not the ones
                // passed in, are spread from this hex.
                if (nc->EdgeLiquid()) {
                    const LiquidType t = nc->Liquid();
                    const int32_t l = nc->LiquidLevel();
                    RemoveLiquid(col, r, t, l, false);
                    Flood(col, r, t, l, true, false, false);
                    return -1;
                }
            }
        }
        if (same) return 1;
        RedrawArea(col, r, 0, true);
        if (c.FloodMark() || c.Height() < level) return 0;
        // A shore hex ends the scan but may still have to pass the liquid on sideways. If row 5 is
        // such a hex on the way up, result 1 leaves top at 5 and the run starts at row 6; result 2
        // moves top to 4, so the side walk also covers the neighbours of row 5.
        bool changed = false;
        for (int d = 0; d < 6; ++d) {
            const HexCoord n = NeighbourOf(col, r, d);
            const HexCell* nc = GetCell(n.col, n.row);
            if (!nc || !(nc->Liquid() != LiquidType::None || nc->Height() < level) || Holds(*nc, type, level)) continue;
            if (nc->Height() < level) changed = true;
            if (RemoveLiquid(n.col, n.row, type, level, false)) changed = true;
        }
        return changed ? 2 : 1;
    };

    int32_t top = row;
    for (;; --top) {
        if (!GetCell(col, top)) break;
        const int s = step(top);
        if (s < 0) return false;
        if (s == 1) break;
        if (s == 2) {
            --top;
            break;
        }
    }
    if (top == row) return true;
    int32_t bottom = row + 1;
    for (;; ++bottom) {
        if (!GetCell(col, bottom)) break;
        const int s = step(bottom);
        if (s < 0) return false;
        if (s == 1) break;
        if (s == 2) {
            ++bottom;
            break;
        }
    }
    return WalkSideColumns(col, top, bottom, [&](int32_t c, int32_t r) {
        return Flood(c, r, type, level, edgeMode, false, restricted);
    });
}

// Clears all joined liquid of any type except hexes holding exactly the kept type and level; None
// with level 0 keeps nothing. The result tells whether the start held liquid, not whether any was
// removed. With force, a start that holds the kept liquid still fails the walk's own test and
// stays.
bool HexMap::RemoveLiquid(int32_t col, int32_t row, LiquidType keepType, int32_t keepLevel, bool force)
{
    HexCell* start = GetCell(col, row);
    if (!start || start->Liquid() == LiquidType::None) return false;
    if (!force && Holds(*start, keepType, keepLevel)) return true;
    ColumnWalk(
        col, row, [&](const HexCell& c, int32_t, int32_t) { return c.Liquid() != LiquidType::None && !Holds(c, keepType, keepLevel); },
        [&](HexCell& c, int32_t c0, int32_t r0) {
            ClearLiquid(c);
            RedrawArea(c0, r0, 0, true);
        },
        [&](int32_t c, int32_t r) {
            RemoveLiquid(c, r, keepType, keepLevel, false);
            return true;
        });
    return true;
}

// Counts the joined hexes it newly marks, whatever their liquid type or level. A dry start gives
// 0; edge liquid, or a side column off the map, gives -1. Marks already set stay in place even
// then, so the caller must follow up with UnmarkLiquidBody.
int32_t HexMap::MarkLiquidBody(int32_t col, int32_t row)
{
    const HexCell* start = GetCell(col, row);
    if (!start) return -1;
    if (start->Liquid() == LiquidType::None) return 0;
    int32_t count = 0;
    bool edge = false;
    ColumnWalk(
        col, row,
        [&](const HexCell& c, int32_t, int32_t) {
            if (edge || c.Liquid() == LiquidType::None || c.FloodMark()) return false;
            if (c.EdgeLiquid()) edge = true;
            return !edge;
        },
        [&](HexCell& c, int32_t, int32_t) {
            c.SetFloodMark(true);
            ++count;
        },
        [&](int32_t c, int32_t r) {
            if (edge) return false;
            const int32_t n = MarkLiquidBody(c, r);
            if (n < 0) edge = true;
            else count += n;
            return !edge;
        });
    return edge ? -1 : count;
}

void HexMap::UnmarkLiquidBody(int32_t col, int32_t row, bool drain)
{
    const HexCell* start = GetCell(col, row);
    if (!start || !start->FloodMark()) return;
    ColumnWalk(
        col, row, [](const HexCell& c, int32_t, int32_t) { return c.FloodMark(); },
        [&](HexCell& c, int32_t c0, int32_t r0) {
            c.SetFloodMark(false);
            // With drain, a shore hex dries when no neighbour has liquid standing above its
            // ground. Hexes that are themselves under liquid are never cleared here, so the order
            // of visits does not change the result.
            if (drain && c.Height() >= c.LiquidLevel() &&
                !AnyNeighbour(c0, r0, [](const HexCell&, const HexCell& n) {
                    return n.Liquid() != LiquidType::None && n.Height() < n.LiquidLevel();
                }))
                ClearLiquid(c);
        },
        [&](int32_t c, int32_t r) {
            UnmarkLiquidBody(c, r, drain);
            return true;
        });
}

// Rehearses a flood: it marks and counts the hexes but alters no liquid. It gives -1 when the
// flood would meet edge liquid, a higher level or the map's side, or would take more than limit
// hexes. The marks remain for the caller to clear, after a refusal too.
int32_t HexMap::MeasureFlood(int32_t col, int32_t row, LiquidType type, int32_t level, int32_t limit)
{
    const HexCell* start = GetCell(col, row);
    if (!start) return -1;
    if (Holds(*start, type, level)) return 0;
    int32_t count = 0;
    bool refused = false;
    // 0 go on, 1 stop here, 2 stop one row further, -1 refused.
    auto step = [&](int32_t r) -> int {
        HexCell& c = *GetCell(col, r);
        if (Holds(c, type, level) || c.FloodMark()) return 1;
        if (c.EdgeLiquid() || c.LiquidLevel() > level) return -1;
        c.SetFloodMark(true);
        if (++count > limit) return -1;
        if (c.Height() < level) return 0;
        for (int d = 0; d < 6; ++d) {
            const HexCoord n = NeighbourOf(col, r, d);
            const HexCell* nc = GetCell(n.col, n.row);
            if (nc && (nc->Liquid() != LiquidType::None || nc->Height() < level) && !Holds(*nc, type, level)) return 2;
        }
        return 1;
    };
    // The stopping row of a scan that ended on a shore hex: 2 moves it on.
    int32_t top = row;
    for (;; --top) {
        if (!GetCell(col, top)) break;
        const int s = step(top);
        if (s < 0) return -1;
        if (s == 1) break;
        if (s == 2) {
            --top;
            break;
        }
    }
    if (top == row) return count;
    int32_t bottom = row + 1;
    for (;; ++bottom) {
        if (!GetCell(col, bottom)) break;
        const int s = step(bottom);
        if (s < 0) return -1;
        if (s == 1) break;
        if (s == 2) {
            ++bottom;
            break;
        }
    }
    WalkSideColumns(col, top, bottom, [&](int32_t c, int32_t r) {
        const int32_t n = MeasureFlood(c, r, type, level, limit);
        if (n < 0 || (count += n) > limit) {
            refused = true;
            return false;
        }
        return true;
    });
    return refused ? -1 : count;
}

// The edge flag doubles as the visited mark, so a body already flagged returns at once.
bool HexMap::MarkEdgeBody(int32_t col, int32_t row)
{
    const HexCell* start = GetCell(col, row);
    if (!start || start->Liquid() == LiquidType::None || start->EdgeLiquid()) return false;
    ColumnWalk(
        col, row, [](const HexCell& c, int32_t, int32_t) { return c.Liquid() != LiquidType::None && !c.EdgeLiquid(); },
        [](HexCell& c, int32_t, int32_t) { c.SetEdgeLiquid(true); },
        [&](int32_t c, int32_t r) {
            MarkEdgeBody(c, r);
            return true;
        });
    return true;
}

void HexMap::MarkEdgeLiquid()
{
    auto mark = [&](int32_t c, int32_t r) {
        floodDepth = 0;
        MarkEdgeBody(c, r);
    };
    // Starts from every border hex; corners come up twice, which costs nothing because flagged
    // liquid is skipped.
    for (int32_t r = 0; r < height; ++r) mark(0, r);
    for (int32_t r = 0; r < height; ++r) mark(width - 1, r);
    for (int32_t c = 0; c < width; ++c) mark(c, 0);
    for (int32_t c = 0; c < width; ++c) mark(c, height - 1);
}

// A level below 1 or a type below Tar drains the joined liquid instead. Where the ground is not
// below the level nothing changes, yet the result is still true; false means a hex off the map or
// refused values.
bool HexMap::FloodFromConsole(int32_t col, int32_t row, LiquidType type, int32_t level)
{
    HexCell* cell = GetCell(col, row);
    if (!cell) return false;
    // Console lines also arrive from peers: a type or level beyond any
    // liquid the map can hold is refused rather than stored.
    if (type > LiquidType::WhiteFog || level > 1000) {
        DebugPrintf("Flood refused: liquid %d at level %d\n", int(type), int(level));
        return false;
    }
    floodDepth = 0;
    if (type < LiquidType::Tar || level < 1) {
        RemoveLiquid(col, row, LiquidType::None, 0, true);
    } else if (cell->Height() < level) {
        if (cell->Liquid() != LiquidType::None && cell->Liquid() != LiquidType::WhiteFog && type != LiquidType::WhiteFog)
            RemoveLiquid(col, row, LiquidType::None, 0, true);
        floodDepth = 0;
        Flood(col, row, type, level, false, true, false);
    }
    return true;
}

// Pours a body afresh when a neighbour has a differing liquid or a leftover level. The type and
// level are copied first because the removal wipes them from the hex.
bool HexMap::FloodOnLoad(int32_t col, int32_t row)
{
    HexCell* cell = GetCell(col, row);
    if (!cell) return false;
    const LiquidType type = cell->Liquid();
    const int32_t level = cell->LiquidLevel();
    if (type < LiquidType::Tar || type > LiquidType::Sea || level <= 0 || level <= cell->Height()) return true;
    bool inconsistent = false;
    for (int d = 0; d < 6 && !inconsistent; ++d) {
        const HexCoord n = NeighbourOf(col, row, d);
        const HexCell* c = GetCell(n.col, n.row);
        inconsistent = c && (c->Liquid() != LiquidType::None || c->LiquidLevel() != 0) && !Holds(*c, type, level);
    }
    if (inconsistent) {
        floodDepth = 0;
        RemoveLiquid(col, row, LiquidType::None, 0, true);
        floodDepth = 0;
        Flood(col, row, type, level, false, true, false);
    }
    return true;
}

// The hex must be on the map and already store the new type and level. The flood may cover at most
// the present body plus growth hexes; a body of edge water is poured without measuring.
bool HexMap::SpreadBody(int32_t col, int32_t row, LiquidType type, int32_t level, int32_t growth)
{
    HexCell& cell = *GetCell(col, row);
    floodDepth = 0;
    const int32_t m = MarkLiquidBody(col, row);
    floodDepth = 0;
    // MeasureFlood stops at marked hexes, so marks left from this count would cut its own count
    // short.
    UnmarkLiquidBody(col, row, false);
    if (m == 0) return false;
    // The poured hex already holds (type, level), and a flood never starts
    // from a hex that holds what it brings: it would end at once and the
    // liquid would stay on that one hex. It starts from the hex as though
    // it were still dry, so the body takes the new level and spreads.
    auto pour = [&] {
        cell.SetLiquidLevel(0);
        floodDepth = 0;
        Flood(col, row, type, level, false, true, false);
    };
    if (m < 0) {
        pour();
        return true;
    }
    // MeasureFlood returns 0 at once for a hex that holds what it measures, so the level is hidden
    // for the call and then put back.
    cell.SetLiquidLevel(0);
    floodDepth = 0;
    const int32_t n = MeasureFlood(col, row, type, level, m + growth);
    cell.SetLiquidLevel(level);
    floodDepth = 0;
    UnmarkLiquidBody(col, row, false);
    if (n >= 0) {
        pour();
        return true;
    }
    // The flood would grow too far, reach edge water or meet a higher
    // liquid: the liquid only rises inside its present body.
    floodDepth = 0;
    MarkLiquidBody(col, row);
    const int32_t ground = cell.Height();
    // Collected before any pouring, because each flood below removes and refills the liquid these
    // tests look at.
    std::vector<HexCoord> noted;
    for (int d = 0; d < 6; ++d) {
        const HexCoord nb = NeighbourOf(col, row, d);
        const HexCell* c = GetCell(nb.col, nb.row);
        if (c && c->Liquid() != LiquidType::None && c->FloodMark()) noted.push_back(nb);
    }
    for (const HexCoord& nb : noted) {
        floodDepth = 0;
        // The level is this hex's own ground height, and the marks keep the flood inside the body
        // as it was.
        Flood(nb.col, nb.row, type, ground, false, true, true);
    }
    for (const HexCoord& nb : noted) {
        floodDepth = 0;
        UnmarkLiquidBody(nb.col, nb.row, true);
    }
    floodDepth = 0;
    // Does nothing if the walks from the neighbours already cleared this hex's mark; it is needed
    // when no neighbour was noted.
    UnmarkLiquidBody(col, row, true);
    return true;
}

// Refuses ground at or above the level, and any different liquid on the hex or beside it. The
// liquid is stored before SpreadBody because that counts from it: a body of 12 hexes may then
// cover up to 62.
bool HexMap::FloodFrom(int32_t col, int32_t row, LiquidType type, int32_t level)
{
    HexCell* cell = GetCell(col, row);
    if (!cell) return false;
    auto other = [&](const HexCell& c) { return c.Liquid() != LiquidType::None && c.Liquid() != type; };
    if (other(*cell) || cell->Height() >= level) return false;
    for (int d = 0; d < 6; ++d) {
        const HexCoord n = NeighbourOf(col, row, d);
        const HexCell* c = GetCell(n.col, n.row);
        if (c && other(*c)) return false;
    }
    cell->SetLiquid(type);
    cell->SetLiquidLevel(level);
    return SpreadBody(col, row, type, level, 50);
}

// Growth 0 lets the liquid be poured again at its level only if it needs no more hexes than the
// body has now.
bool HexMap::ResettleLiquid(int32_t col, int32_t row)
{
    HexCell* cell = GetCell(col, row);
    if (!cell || cell->Liquid() == LiquidType::None || cell->Height() >= cell->LiquidLevel()) return false;
    return SpreadBody(col, row, cell->Liquid(), cell->LiquidLevel(), 0);
}

// Dries a hex whose liquid lies below its ground, unless a neighbour's liquid reaches at least
// that neighbour's ground, in which case the hex stays as shore.
void HexMap::DrainHex(int32_t col, int32_t row)
{
    HexCell* cell = GetCell(col, row);
    if (!cell || cell->Liquid() == LiquidType::None || cell->LiquidLevel() >= cell->Height()) return;
    if (AnyNeighbour(col, row, [](const HexCell&, const HexCell& n) {
            return n.Liquid() != LiquidType::None && n.LiquidLevel() >= n.Height();
        }))
        return;
    ClearLiquid(*cell);
}

void HexMap::ConvertLiquidBody(int32_t col, int32_t row, LiquidType type)
{
    // Depth first in direction order, on an explicit stack so that a body
    // of any size is converted; hexes are visited and random numbers drawn
    // in the same order as the plain recursion would.
    struct Frame {
        HexCoord hex;
        int next;
    };
    std::vector<Frame> stack;
    auto visit = [&](int32_t c, int32_t r) {
        HexCell* cell = GetCell(c, r);
        // Each hex is changed before it is pushed, so it fails this test when reached again and
        // the walk ends.
        if (!cell || cell->Liquid() == LiquidType::None || cell->Liquid() == type) return;
        // Lava at level 40 over ground 30 becomes dry ground near 40, shifted by GameRandom(-2,
        // 2); lava not above its ground just vanishes.
        if (cell->Liquid() == LiquidType::Lava) {
            // The lava sets into rock at its own surface.
            if (cell->LiquidLevel() > cell->Height())
                SetGroundHeight(c, r, cell->LiquidLevel() + GameRandom(-2, 2), false, false, false, false);
            cell->SetLiquidLevel(0);
            cell->SetLiquid(LiquidType::None);
        } else {
            cell->SetLiquid(type);
        }
        RedrawArea(c, r, 0, true);
        stack.push_back({{c, r}, 0});
    };
    visit(col, row);
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next == 6) {
            stack.pop_back();
            continue;
        }
        // The push inside visit can move the stack's storage and leave top dangling, so next is
        // advanced before the call and top is not used after it.
        const HexCoord n = NeighbourOf(top.hex.col, top.hex.row, top.next++);
        visit(n.col, n.row);
    }
}

// Sets liquid below the ground of the hex and all its neighbours. Adjoining liquid must be of the
// same type and share one level, which the new hex takes over.
bool HexMap::PlacePool(int32_t col, int32_t row, LiquidType type)
{
    HexCell* cell = GetCell(col, row);
    if (!cell) return false;
    if (cell->Liquid() == type) return true;
    if (cell->Liquid() != LiquidType::None) return false;
    int32_t p = -1;
    for (int d = 0; d < 6; ++d) {
        const HexCoord n = NeighbourOf(col, row, d);
        const HexCell* c = GetCell(n.col, n.row);
        if (!c || c->Liquid() == LiquidType::None) continue;
        if (c->Liquid() != type) return false;
        if (p != -1 && c->LiquidLevel() != p) return false;
        p = c->LiquidLevel();
    }
    int32_t e = cell->Height();
    if (p >= e) return false;
    for (int d = 0; d < 6; ++d) {
        const HexCoord n = NeighbourOf(col, row, d);
        const HexCell* c = GetCell(n.col, n.row);
        if (!c) continue;
        if (p >= c->Height()) return false;
        e = std::min(e, c->Height());
    }
    // Without adjoining liquid the pool lies 5 below the lowest ground around: lowest ground 10
    // gives level 5, while 9 gives 4 and is refused.
    if (p == -1) p = e - 5;
    if (p <= 4) return false;
    cell->SetLiquid(type);
    cell->SetLiquidLevel(p);
    return true;
}

// Compares types only, so differing levels are accepted, and neighbours off the map do not count
// against the hex.
bool HexMap::CanEventSink(int32_t col, int32_t row, LiquidType type) const
{
    const HexCell* cell = GetCell(col, row);
    if (!cell || cell->Liquid() != type) return false;
    for (int d = 0; d < 6; ++d) {
        const HexCoord n = NeighbourOf(col, row, d);
        const HexCell* c = GetCell(n.col, n.row);
        if (c && c->Liquid() != type) return false;
    }
    return true;
}

// Checks two full rings: for each direction the next hex, the one straight behind it and the one
// reached by turning to the next direction, 18 in all. Hexes off the map never clash.
bool HexMap::CanHoldLiquid(int32_t col, int32_t row, LiquidType type) const
{
    auto clash = [&](HexCoord h) {
        const HexCell* c = GetCell(h.col, h.row);
        return c && c->Liquid() != LiquidType::None && c->Liquid() != type;
    };
    if (clash({col, row})) return false;
    for (int i = 0; i < 6; ++i) {
        const HexCoord one = NeighbourOf(col, row, i);
        const HexCoord two = NeighbourOf(one.col, one.row, i);
        const HexCoord bend = NeighbourOf(one.col, one.row, (i + 1) % 6);
        if (clash(one) || clash(two) || clash(bend)) return false;
    }
    return true;
}

// Ground 30 under sea at level 42 gives 42, but under white fog at 42 it gives 30, as fog carries
// no surface.
int32_t HexMap::GetSurfaceLevel(int32_t col, int32_t row) const
{
    const HexCell* cell = GetCell(col, row);
    if (!cell) return 0;
    const LiquidType liquid = cell->Liquid();
    if (liquid != LiquidType::None && liquid != LiquidType::WhiteFog && cell->LiquidLevel() > cell->Height())
        return cell->LiquidLevel();
    return cell->Height();
}
