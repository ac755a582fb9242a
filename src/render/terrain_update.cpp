/*
 * Walks terrain columns from the top row down and hands each hex to redraw, with a clip, to the
 * caller's draw function. A scroll is first split into an inner clip and two strip clips, which
 * the view walk applies to dirty hexes and to hexes on an exposed strip. The whole-map walk uses
 * one clip and per-column tables of dirty rows instead. Both carry a countdown of rows down the
 * column, so a redrawn hex also brings back the rows below that overlap it. Dirty flags live in
 * the map's cells and are cleared as the walks pass.
 */
#include "render/terrain_update.h"

#include "map/hex_cell.h"
#include "map/hex_map.h"

#include <algorithm>

namespace {

// A column reset to this starts its next incremental walk past the bottom of any map with fewer
// rows, so nothing is drawn.
constexpr int32_t kNoFirstRow = 55555;

int32_t OwnRise(const HexMap& map, int32_t column)
{
    if (column < 0 || column > 1022) return 86;
    return map.columnTop[column];
}

// Raises `last` to reach past the overlap of the hex, the one above the walk
// start, and the two right neighbours: their raised images cover rows
// further down this column.
void ExtendOverlap(const HexMap& map, int32_t column, int32_t row, bool firstRow, int32_t& last)
{
    // `last` counts the rows still to visit below this one. It drops by one per row and rises
    // again to k + 1: an occlusion of 4 gives 5, so the next five rows are redrawn before it runs
    // out.
    if (last > 0) --last;
    const int32_t odd = column & 1;
    const HexCell* hexes[4] = {map.GetCell(column, row), map.GetCell(column + 1, row - 1 + odd),
                               firstRow ? map.GetCell(column, row - 1) : map.GetCell(column, row),
                               map.GetCell(column + 1, row + odd)};
    for (const HexCell* h : hexes) {
        if (!h) continue;
        const int32_t k = h->Occlusion();
        if (k != 0 && k + 1 > last) last = k + 1;
    }
}

void Draw(const TerrainHexDraw& draw, int32_t column, int32_t row, const PixelRect& clip)
{
    // kNoClip has equal edges, so an unused strip ends here without a call.
    if (clip.right > clip.left && clip.bottom > clip.top) draw(column, row, clip);
}

}  // namespace

int32_t TerrainColumnRise(const HexMap& map, int32_t column)
{
    return std::max(OwnRise(map, column), OwnRise(map, column + 1));
}

TerrainClips TerrainUpdateClips(const PixelRect& buffer, int32_t dx, int32_t dy, bool redrawAll)
{
    TerrainClips c{buffer, buffer, buffer};
    if (redrawAll) return c;
    const int32_t width = buffer.right, height = buffer.bottom;
    if (dx < 0) c.inner.left = -dx, c.stripA.right = -dx;
    if (dx > 0) c.inner.right = width - dx, c.stripB.left = width - dx;
    if (dy < 0) {
        c.inner.top = -dy;
        // With a sideways scroll the vertical strip takes A (left) or B (right), and the
        // horizontal one takes the other. For dx = -10, dy = -5, A is the 10 left columns and B
        // the top 5 rows.
        if (dx < 0) {
            c.stripB.bottom = -dy;
        } else {
            c.stripA.bottom = -dy;
            if (dx == 0) c.stripB = kNoClip;
        }
    } else if (dy > 0) {
        c.inner.bottom = height - dy;
        if (dx < 0) {
            c.stripB.top = height - dy;
        } else {
            c.stripA.top = height - dy;
            if (dx == 0) c.stripB = kNoClip;
        }
    } else {
        if (dx >= 0) c.stripA = kNoClip;
        if (dx <= 0) c.stripB = kNoClip;
    }
    return c;
}

void WalkViewTerrain(HexMap& map, int32_t firstColumn, int32_t firstRow, int32_t endColumn, int32_t endRow,
                     bool redrawAll, const TerrainClips& clips, const TerrainHexDraw& draw)
{
    firstColumn = std::max(firstColumn, 0);
    endColumn = std::min(endColumn, map.width);
    firstRow = std::max(firstRow, 0);
    for (int32_t c = firstColumn; c < endColumn; ++c) {
        const int32_t lastRow = std::min(endRow + TerrainColumnRise(map, c), map.height - 1);
        int32_t last = 0, keepInner = 0, keepA = 0, keepB = 0;
        for (int32_t r = firstRow; r <= lastRow; ++r) {
            HexCell* hex = map.GetCell(c, r);
            if (!hex) continue;
            const int32_t strips = hex->DisplayEdge();
            if (!redrawAll && !hex->TerrainDirty() && strips == 0 && last <= 0) continue;
            if (redrawAll || hex->TerrainDirty() || keepInner > 0) {
                Draw(draw, c, r, clips.inner);
                hex->SetTerrainDirty(false);
                // A 1 only marks the run as started, so that the copy of `last` below takes
                // effect; a run still at 0 stays off.
                if (keepInner == 0) keepInner = 1;
            }
            if (!redrawAll) {
                if ((strips & 1) || keepA > 0) {
                    Draw(draw, c, r, clips.stripA);
                    hex->SetDisplayEdge(hex->DisplayEdge() & ~1);
                    if (keepA == 0) keepA = 1;
                }
                if ((strips & 2) || keepB > 0) {
                    Draw(draw, c, r, clips.stripB);
                    hex->SetDisplayEdge(hex->DisplayEdge() & ~2);
                    if (keepB == 0) keepB = 1;
                }
            }
            ExtendOverlap(map, c, r, r == firstRow, last);
            if (keepInner) keepInner = last;
            if (keepA) keepA = last;
            if (keepB) keepB = last;
        }
    }
}

void WalkWholeMapTerrain(HexMap& map, bool redrawAll, const PixelRect& buffer, uint8_t* columnDirty,
                         int32_t* columnFirstRow, int32_t* columnLastRow, int32_t columnCount,
                         const TerrainHexDraw& draw)
{
    const int32_t columns = std::min(map.width, columnCount);
    for (int32_t c = 0; c < columns; ++c) {
        if (!redrawAll && !columnDirty[c]) continue;
        columnDirty[c] = 0;
        if (redrawAll) {
            for (int32_t r = 0; r < map.height; ++r) {
                Draw(draw, c, r, buffer);
                if (HexCell* hex = map.GetCell(c, r)) hex->SetTerrainDirty(false);
            }
        } else {
            const int32_t first = std::max(columnFirstRow[c], 0);
            const int32_t stopAfter = columnLastRow[c] + TerrainColumnRise(map, c);
            int32_t last = 0, keep = 0;
            for (int32_t r = first; r < map.height; ++r) {
                // The walk may end only when no run is open: with a last dirty row of 40 and a
                // rise of 3 it goes past row 43 while overlap remains.
                if (keep == 0 && r > stopAfter) break;
                HexCell* hex = map.GetCell(c, r);
                if (!hex || (!hex->TerrainDirty() && last <= 0)) continue;
                if (hex->TerrainDirty() || keep > 0) {
                    Draw(draw, c, r, buffer);
                    hex->SetTerrainDirty(false);
                    if (keep == 0) keep = 1;
                }
                ExtendOverlap(map, c, r, r == first, last);
                if (keep) keep = last;
            }
        }
        columnFirstRow[c] = kNoFirstRow;
        columnLastRow[c] = 0;
    }
}
