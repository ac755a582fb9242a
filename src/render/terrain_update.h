// Which hexes of the terrain buffer a frame draws again, and with which clip:
// the walk over the view's columns (or every column of a whole-map buffer)
// that redraws flagged hexes, the strips a scroll exposed, and the rows below
// a redrawn hex whose raised images reach up into it. The walks only decide;
// the caller draws each hex (its two triangles) through `draw`.
#pragma once

#include "render/pixel_rect.h"

#include <cstdint>
#include <functional>

class HexMap;

// Clip rectangles in terrain-buffer pixels: the inner part that kept its
// pixels, and the two strips a scroll exposed (strip A pairs with the first
// strip bit of a hex, strip B with the second). A strip not used is
// kNoClip.
struct TerrainClips {
    PixelRect inner;
    PixelRect stripA;
    PixelRect stripB;
};
inline constexpr PixelRect kNoClip{-1, -1, -1, -1};

// The clips for a frame that scrolled the buffer by (dx, dy); with
// redrawAll the inner clip is the whole buffer.
TerrainClips TerrainUpdateClips(const PixelRect& buffer, int32_t dx, int32_t dy, bool redrawAll);

// Called once per hex to draw again, with the clip for its two triangles.
using TerrainHexDraw = std::function<void(int32_t column, int32_t row, const PixelRect& clip)>;

// How many rows the tallest hexes of a column and its right neighbour rise
// above it; 86 outside columns 0..1022.
int32_t TerrainColumnRise(const HexMap& map, int32_t column);

// The view-sized buffer: walks columns firstColumn .. endColumn - 1, each
// from firstRow through endRow plus the column's rise (cut at the map),
// drawing and clearing what is flagged.
void WalkViewTerrain(HexMap& map, int32_t firstColumn, int32_t firstRow, int32_t endColumn, int32_t endRow,
                     bool redrawAll, const TerrainClips& clips, const TerrainHexDraw& draw);

// The whole-map buffer: per dirty column (every column with redrawAll) the
// rows from its first dirty row on, clipped to `buffer`; the tables are
// cleared as the walk passes.
void WalkWholeMapTerrain(HexMap& map, bool redrawAll, const PixelRect& buffer, uint8_t* columnDirty,
                         int32_t* columnFirstRow, int32_t* columnLastRow, int32_t columnCount,
                         const TerrainHexDraw& draw);
