// Terrain triangle set-up: one half-tile of a hex described for the terrain
// renderer from the three vertex hexes' cells.
#include "render/display_manager.h"

#include "map/hex_map.h"
#include "map/terrain_type_table.h"
#include "render/terrain_update.h"
#include "ui/in_game/minimap_panel.h"
#include "world/gamestate.h"

#include <algorithm>
#include <atomic>

namespace {

// One corner of a triangle: its hex and its position in buffer pixels, with y already raised by
// the hex's height. The cell stays null when the hex is off the map, and the height then counts as
// 0.
struct VertexHex {
    int32_t col = 0, row = 0;
    int32_t x = 0, y = 0;
    const HexCell* cell = nullptr;
};

// Neighbours on the odd-q layout: odd columns sit half a row lower.
void UpRight(int32_t c, int32_t r, int32_t& nc, int32_t& nr) { nc = c + 1, nr = (c & 1) ? r : r - 1; }
// From even column 4, row 5, this gives (5, 5); from odd column 3, row 5, it gives (4, 6).
void DownRight(int32_t c, int32_t r, int32_t& nc, int32_t& nr) { nc = c + 1, nr = (c & 1) ? r + 1 : r; }
void UpLeft(int32_t c, int32_t r, int32_t& nc, int32_t& nr) { nc = c - 1, nr = (c & 1) ? r : r - 1; }
void DownLeft(int32_t c, int32_t r, int32_t& nc, int32_t& nr) { nc = c - 1, nr = (c & 1) ? r + 1 : r; }

int32_t HeightAt(const HexMap& map, int32_t c, int32_t r)
{
    const HexCell* cell = map.GetCell(c, r);
    return cell ? cell->Height() : 0;
}

// The slope light of the vertex hex from its six neighbours' heights; a
// neighbour off the map counts 0, and so does the lower partner of a
// missing upper one on either side.
void VertexLight(const HexMap& map, int32_t c, int32_t r, uint8_t* out)
{
    int32_t nc, nr;
    const int32_t up = HeightAt(map, c, r - 1);
    const int32_t down = HeightAt(map, c, r + 1);
    UpRight(c, r, nc, nr);
    const bool upRightMissing = map.GetCell(nc, nr) == nullptr;
    const int32_t upRight = HeightAt(map, nc, nr);
    DownRight(c, r, nc, nr);
    // The lower partner is dropped even when it exists. For column 4, row 0, the upper right hex
    // (5, -1) is off the map, so the height of (5, 0) is replaced by 0 as well.
    const int32_t downRight = upRightMissing ? 0 : HeightAt(map, nc, nr);
    UpLeft(c, r, nc, nr);
    const bool upLeftMissing = map.GetCell(nc, nr) == nullptr;
    const int32_t upLeft = HeightAt(map, nc, nr);
    DownLeft(c, r, nc, nr);
    const int32_t downLeft = upLeftMissing ? 0 : HeightAt(map, nc, nr);
    TerrainRenderer::ComputeSlopeLight(up, upRight, downRight, down, downLeft, upLeft, out);
}

// Passes the drawer interface on to the terrain renderer, so DrawTerrainTriangle can call an
// installed drawer and the real one in the same way. It keeps only a reference, so the renderer
// must outlive it.
class RendererTileDrawer final : public TerrainTileDrawer {
public:
    explicit RendererTileDrawer(TerrainRenderer& r) : renderer(r) {}
    int32_t ClipTileColumns(const HalfTileRecord& record, int32_t* clip, const int32_t* buffer) override
    {
        return TerrainRenderer::ClipTileColumns(record, clip, buffer);
    }
    void DrawHexTile(HalfTileRecord& record, void* pixels, int32_t stride, int32_t col, int32_t row,
                     const uint8_t* lights, const int32_t* clip, int32_t edgeFlags) override
    {
        renderer.DrawHexTile(record, pixels, stride, col, row, lights, clip, edgeFlags);
    }
    TerrainRenderer& renderer;
};

}  // namespace

// Places the three vertices, rejects what cannot be seen, fills one record with ground, liquid and
// light per corner, then has the drawer clip and draw it. It does not lock: the terrain buffer
// must already be locked, or GetPixels gives null and nothing is drawn. False means no pixels, no
// map or a rejected triangle; true is also returned when the clip step leaves nothing to draw.
bool DisplayManager::DrawTerrainTriangle(int32_t column, int32_t row, int32_t triangle, int32_t, int32_t clipLeft,
                                         int32_t clipTop, int32_t clipRight, int32_t clipBottom)
{
    DisplaySurface& buffer = surfaces[SURFACE_TERRAIN];
    uint8_t* pixels = buffer.GetPixels();
    const HexMap* map = GetHexMap();
    if (!pixels || !map) return false;

    // A column is 21 pixels wide and a row 12 high, with odd columns 6 lower. In the whole-map
    // buffer, column 3, row 2 lands at X = 63, Y = 24 + 6 = 30; otherwise the view and buffer
    // origins are taken off so the result is relative to the buffer.
    int32_t X = column * 21, Y = row * 12;
    if (!wholeMapBuffer) {
        X -= terrainBufferRect.left + viewWorldRect.left;
        Y -= terrainBufferRect.top + viewWorldRect.top;
    }
    if (column & 1) Y += 6;

    // The three vertex hexes: triangle 1 (upper) from the hex one row up,
    // over the up-right neighbour, to the hex; triangle 0 (lower) from the
    // up-right over the hex to the down-right neighbour.
    VertexHex v[3];
    auto place = [&](VertexHex& h, int32_t c, int32_t r, int32_t x, int32_t y) {
        h.col = c, h.row = r, h.cell = map->GetCell(c, r);
        // Screen y grows downwards, so subtracting the height lifts the vertex.
        h.x = x, h.y = y - (h.cell ? h.cell->Height() : 0);
    };
    int32_t urc, urr;
    UpRight(column, row, urc, urr);
    if (triangle == 1) {
        place(v[0], column, row - 1, X, Y - 12);
        place(v[1], urc, urr, X + 21, Y - 6);
        place(v[2], column, row, X, Y);
    } else {
        int32_t drc, drr;
        DownRight(column, row, drc, drr);
        place(v[0], urc, urr, X + 21, Y - 6);
        place(v[1], column, row, X, Y);
        place(v[2], drc, drr, X + 21, Y + 6);
    }

    // Every test that can reject the triangle comes before per-vertex work.
    if (clipRight < X || X + 21 < clipLeft) return false;
    // On flat ground the first and last vertices are 12 pixels apart, and a height difference
    // changes that. If the first stands 51 higher than the last, the span is 12 + 51 = 63 and the
    // triangle is rejected; 50 higher gives 62 and still passes.
    if (v[2].y - v[0].y > 62) return false;
    // Vertex 0 needs no test against the top, nor vertex 2 against the bottom: a triangle that
    // passes all these checks has vertex 0 above vertex 2.
    if (v[2].y < clipTop && v[1].y < clipTop) return false;
    if (v[0].y > clipBottom && v[1].y > clipBottom) return false;
    // When the last vertex stands 12 or more higher than the first, the span shrinks to 0 or turns
    // negative, leaving no rows from top to bottom.
    if (v[2].y <= v[0].y) return false;

    HalfTileRecord record;
    // These middle values stay in use only when none of the three vertices is explored, since the
    // loop below then skips the light step.
    uint8_t lights[6] = {127, 127, 127, 127, 127, 127};
    const TerrainTypeTable* types = GetTerrainTypeTable();
    bool anyExplored = false;
    // An explored vertex must have a cell, so once this is true at least one of the three cells is
    // present. The borrowing below relies on that to end with a source that is not null.
    for (const VertexHex& h : v) anyExplored = anyExplored || (h.cell && h.cell->LocalFog() > 0);
    for (int i = 0; i < 3; ++i) {
        HalfTileCorner& corner = record.corner[i];
        corner.hidden = (v[i].cell && v[i].cell->LocalFog() > 0) ? 0 : 1;
        if (!anyExplored) {
            // Never seen: deep liquid of kind 1 over flat ground.
            corner.liquidKind = LiquidType::Tar;
            corner.liquidLevel = 100;
            continue;
        }
        // A vertex off the map borrows the fields of the first present hex
        // among vertex 2, vertex 3, vertex 1.
        const HexCell* source = v[i].cell;
        for (int k : {1, 2, 0})
            if (!source) source = v[k].cell;
        corner.terrainType = source->Ground();
        corner.textureVariant = source->GroundVariant();
        corner.groundHeight = source->Height();
        corner.liquidKind = source->Liquid();
        corner.liquidLevel = source->LiquidLevel();
        // Light goes by the vertex's own cell, never the borrowed one: glowing ground gets full
        // light, other hexes their slope light, and a vertex off the map the light of level
        // ground.
        if (v[i].cell && types && types->Ground(v[i].cell->Ground()).glows) {
            lights[i * 2] = lights[i * 2 + 1] = 255;
        } else if (v[i].cell) {
            VertexLight(*map, v[i].col, v[i].row, &lights[i * 2]);
        } else {
            TerrainRenderer::ComputeSlopeLight(0, 0, 0, 0, 0, 0, &lights[i * 2]);
        }
    }
    // Corners 1 and 2 are stored relative to vertex 0, whose own position goes into edgeColumn and
    // topRow. For the upper triangle the x offsets are 21 and 0, for the lower one -21 and 0.
    record.corner[1].xOffset = v[1].x - v[0].x;
    record.corner[1].yOffset = v[1].y - v[0].y;
    record.corner[2].xOffset = v[2].x - v[0].x;
    record.corner[2].yOffset = v[2].y - v[0].y;
    record.edgeColumn = v[0].x;
    record.topRow = v[0].y;

    RendererTileDrawer rendererDrawer(terrainRenderer);
    // The fallback drawer lives on the stack, so the reference is good only for this call.
    TerrainTileDrawer& drawer = tileDrawer_ ? *tileDrawer_ : rendererDrawer;
    int32_t clip[4] = {clipLeft, clipTop, clipRight, clipBottom};
    const int32_t bufferRect[4] = {terrainBufferRect.left, terrainBufferRect.top, terrainBufferRect.right,
                                   terrainBufferRect.bottom};
    // The clip array is passed as writable and then handed to DrawHexTile, so this call has to
    // come first. A result of 0xFFFF skips the drawing but still counts as success.
    const int32_t edgeFlags = drawer.ClipTileColumns(record, clip, bufferRect);
    if (edgeFlags == 0xFFFF) return true;

    // The masks keep the index within 0..31, even for the row -1 that the upper triangle of row 0
    // uses: -1 & 3 is 3. Column 10, row 5 gives 2 * 4 + 1 = 9.
    const int32_t pattern = (v[0].col & 7) * 4 + (v[0].row & 3);
    record.corner[0].gridColumn = tilePatternA[size_t(pattern)];
    record.corner[0].gridRow = tilePatternB[size_t(pattern)];
    for (int i = 0; i < 3; ++i) {
        const int32_t type = record.corner[i].terrainType;
        const bool block = types && types->Ground(type).slopeLit;
        // The index stays within 0..2047, so the picks repeat every 64 columns and 32 rows. Column
        // 70, row 40 gives 6 * 32 + 8 = 200.
        const size_t index = size_t((v[i].col & 63) * 32 + (v[i].row & 31));
        record.corner[i].texturePick = block ? vertexBlockPattern[index] : vertexNoise[index];
    }
    drawer.DrawHexTile(record, pixels, buffer.GetStride(), column, row, lights, clip, edgeFlags);
    return true;
}

// Redraws one hex, clipped to the view. The caller must hold the terrain buffer locked, because
// neither this method nor DrawTerrainTriangle locks it.
void DisplayManager::DrawHexTerrain(int32_t column, int32_t row, int32_t)
{
    const HexMap* map = GetHexMap();
    if (!map || !map->ContainsCoord(column, row)) return;
    DrawTerrainTriangle(column, row, 1, 0, viewRect.left, viewRect.top, viewRect.right, viewRect.bottom);
    DrawTerrainTriangle(column, row, 0, 0, viewRect.left, viewRect.top, viewRect.right, viewRect.bottom);
}

// ---- the frame's terrain update ----

bool DisplayManager::LockTerrainBuffer()
{
    DisplaySurface& buffer = surfaces[SURFACE_TERRAIN];
    // False here does not mean that drawing is impossible: a buffer already locked by someone else
    // still gives its pixels, and the caller only learns that the unlock is not its own.
    if (buffer.locked || buffer.GetDeviceContext()) return false;
    if (buffer.Lock()) return true;
    if (buffer.surface && buffer.surface->IsLost()) {
        buffer.Restore();
        redrawAllTerrain = 1;
        return buffer.Lock();
    }
    return false;
}

void DisplayManager::AddPhaseTime(int index, uint32_t t0)
{
    // The game thread reads and clears the phase times for the statistics.
    if (Gamestate* state = GetGamestate())
        std::atomic_ref<int32_t>(state->phaseTime[index]).fetch_add(int32_t(Now() - t0), std::memory_order_relaxed);
}

// Ends an update begun by BeginTerrainUpdate. The redraw flags are cleared only after the walk,
// which takes its full-redraw choice from them.
void DisplayManager::FinishTerrainUpdate(uint32_t t0, bool lockedHere)
{
    // Only a lock taken here is given back: whoever locked the buffer before
    // still draws into it.
    if (lockedHere) surfaces[SURFACE_TERRAIN].Unlock();
    redrawAllTerrain = 0;
    if (HexMap* map = GetHexMap()) map->redrawAll = 0;
    GetDisplayHost().ClearFullRedraw();
    AddPhaseTime(1, t0);
}

uint32_t DisplayManager::BeginTerrainUpdate()
{
    const uint32_t t0 = Now();
    // The scroll step runs before scrollDelta is read, and t0 is taken before both, so the phase
    // time includes the scrolling.
    StepInertialScroll(t0);
    // The frame step repeats frames while the view scrolls; a still view
    // stops that.
    if (scrollDelta[0] == 0 && scrollDelta[1] == 0)
        if (Gamestate* state = GetGamestate()) state->rerenderCount = 0;
    return t0;
}

std::function<void(int32_t, int32_t, const PixelRect&)> DisplayManager::DrawHexPair()
{
    // The upper triangle first, then the lower, with the same clip.
    return [this](int32_t c, int32_t r, const PixelRect& clip) {
        DrawTerrainTriangle(c, r, 1, 0, clip.left, clip.top, clip.right, clip.bottom);
        DrawTerrainTriangle(c, r, 0, 0, clip.left, clip.top, clip.right, clip.bottom);
    };
}

void DisplayManager::Update()
{
    if (wholeMapBuffer) {
        UpdateWholeMap();
        return;
    }
    DisplaySurface& buffer = surfaces[SURFACE_TERRAIN];
    DisplayHost& host = GetDisplayHost();
    if (!buffer.valid || !buffer.surface || host.WindowMinimised()) return;
    std::lock_guard<std::recursive_mutex> lock(lock_);
    HexMap* map = GetHexMap();
    if (!map || map->sizeCode < -1 || map->width <= 0 || suspended) return;

    const uint32_t t0 = BeginTerrainUpdate();
    if (!host.IsFullRedraw()) {
        AddPhaseTime(1, t0);
        return;
    }
    if (redrawAllTerrain) {
        RequestMinimapRedraw();
        presentRectCount = -1;
    }
    const bool lockedHere = LockTerrainBuffer();
    // Read after the lock on purpose: LockTerrainBuffer raises redrawAllTerrain when it restores a
    // lost buffer, and an earlier read would miss that request.
    const bool all = redrawAllTerrain != 0;
    const TerrainClips clips = TerrainUpdateClips(terrainBufferRect, scrollDelta[0], scrollDelta[1], all);
    WalkViewTerrain(*map, visibleHexes[0], visibleHexes[1], visibleHexes[2], visibleHexes[3], all, clips,
                    DrawHexPair());
    FinishTerrainUpdate(t0, lockedHere);
}

void DisplayManager::UpdateWholeMap()
{
    DisplaySurface& buffer = surfaces[SURFACE_TERRAIN];
    // The walk below gets raw pointers to these three column arrays, so all of them must be
    // allocated first.
    if (!buffer.valid || !buffer.surface || !columnDirty || !columnFirstRow || !columnLastRow) return;
    std::lock_guard<std::recursive_mutex> lock(lock_);
    HexMap* map = GetHexMap();
    if (!map || map->sizeCode < -1 || map->width <= 0 || suspended) return;

    const uint32_t t0 = BeginTerrainUpdate();
    if (!map->redrawAll) {
        AddPhaseTime(1, t0);
        return;
    }
    if (redrawAllTerrain) presentRectCount = -1;
    const bool lockedHere = LockTerrainBuffer();
    // The flag is evaluated after LockTerrainBuffer here too, so a restored buffer is redrawn in
    // full.
    WalkWholeMapTerrain(*map, redrawAllTerrain != 0, terrainBufferRect, columnDirty.get(), columnFirstRow.get(),
                        columnLastRow.get(), columnCount, DrawHexPair());
    FinishTerrainUpdate(t0, lockedHere);
}
