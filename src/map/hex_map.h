// The world map: a square grid of 128, 256, 512 or 1024 hex cells a side,
// with the sector lists of the objects standing on it, the wind, the climate,
// the cursor and budget of the per-tick hex update and the resource ring
// buffers the hex update fills. One map exists while a game or the editor
// has one; it is reached through GetHexMap(). Game thread only, except that
// the window thread reads cells while the game thread waits for a frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "map/hex_cell.h"
#include "map/hex_types.h"
#include "map/placement_refusal_id.h"
#include "map/sector_list.h"

class BaseObject;
class Gamestate;
struct HexItemRecord;
class ByteReader;
class ByteWriter;

inline constexpr int8_t kNoMapSizeCode = int8_t(254);
inline constexpr int kRingBufferSize = 200;
inline constexpr int kSpiralTableSize = 4000;
inline constexpr int kRadiusCountSize = 512;
inline constexpr int kMaxMapSide = 1024;
inline constexpr int32_t kMaxUpdateBudget = 1024;

// The map's scalar fields and tables that the saved map chunk carries as one
// block, in chunk order.
struct HexMapBlock {
    uint8_t redrawAll = 0;
    int8_t sizeCode = kNoMapSizeCode; // 2..5, 254 while the map has no cells
    int32_t columnShift = 0;          // cell index = col + (row << columnShift)
    int32_t rowShift = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t hexCount = 0;
    int32_t reserved28 = 0;
    uint8_t noEdgeLiquid = 0; // 1 while no hex carries edgeLiquid
    int32_t reserved36 = 0;
    int32_t reserved40[8] = {};
    int32_t reserved72 = 0;
    HexPos woodHexes[kRingBufferSize];
    int32_t woodNext = 0;
    HexPos eggHexes[kRingBufferSize];
    int32_t eggNext = 0;
    HexPos boneHexes[kRingBufferSize];
    int32_t boneNext = 0;
    HexPos quarryHexes[kRingBufferSize];
    int32_t quarryNext = 0;
    HexDirection wind;
    HexDirection previousWind;
    int32_t windChangeTick = 0;
    int32_t reserved9704[2] = {-1, -1};
    int32_t updateBlockColumn = 0;
    int32_t updateBlockRow = 0;
    int32_t updateOffsetColumn = 0;
    int32_t updateOffsetRow = 0;
    int32_t updatePhase = 0;
    uint8_t updateOrder[64] = {};
    int32_t updateBudget = 0;
    uint8_t columnTop[kMaxMapSide] = {}; // per column: highest height / 12 + 2
    uint8_t climate = 3;                  // 0..3, 3 = winter
    int32_t itemBitmapWordsPerRow = 0;
    int32_t itemBitmapRowShift = 0;
};

class HexMap : public HexMapBlock {
public:
    // An empty map (no cells) that becomes the global map.
    HexMap();
    // Destroys the Gamestate with the map, then the sectors and the cells.
    virtual ~HexMap();
    HexMap(const HexMap&) = delete;
    HexMap& operator=(const HexMap&) = delete;

    // Builds a new map of grass, 2^(code+5) hexes a side (code 2..5), and a
    // new Gamestate. False when a map already exists, the code is out of
    // range or memory runs out.
    bool Create(int sizeCode);

    // Appends the saved map chunk ("SMAP", the block, cells, item bitmap,
    // column-bit table). A map without cells writes nothing and fails.
    bool WriteMap(ByteWriter& out) const;
    // Reads a saved map chunk into this map, which must have no cells yet.
    // Every field is checked before anything is allocated; a refused chunk
    // logs one line and leaves the map without cells, exactly as before.
    bool ReadMap(ByteReader& in);

    // ---- cell addressing and small queries ----
    bool ContainsCoord(int32_t col, int32_t row) const
    {
        return col >= 0 && col < width && row >= 0 && row < height;
    }
    // The cell, or null outside the map.
    HexCell* GetCell(int32_t col, int32_t row)
    {
        return ContainsCoord(col, row) ? &cells[size_t(col) + (size_t(row) << columnShift)] : nullptr;
    }
    const HexCell* GetCell(int32_t col, int32_t row) const
    {
        return ContainsCoord(col, row) ? &cells[size_t(col) + (size_t(row) << columnShift)] : nullptr;
    }
    bool IsInside(int32_t col, int32_t row, int32_t level) const
    {
        return ContainsCoord(col, row) && level >= 0 && level <= kMaxLevel;
    }
    // Whether the storey holding `level` is filled; true outside the map or
    // for a level outside 0..1022. Storeys above 15 are never filled.
    bool IsStoreyOccupied(int32_t col, int32_t row, int32_t level) const;
    // The hex item 0..76; 0 outside the map or for a level outside 0..1022.
    int32_t GetItemAt(int32_t col, int32_t row, int32_t level) const;
    // The index-th hex of the spiral order around (col, row); tables for the
    // first 4000 indexes, stepped beyond.
    // Inline: the redraw of every flooded or changed hex walks the first
    // rings of the spiral.
    HexPos GetSpiralHex(int32_t col, int32_t row, int32_t level, int32_t index) const
    {
        if (index < 0 || index >= kSpiralTableSize) return ComputeSpiralHex(col, row, level, index);
        const int32_t dcol = spiralColumn[index];
        int32_t r = row + spiralRow[index];
        if (col & 1) r += dcol & 1;
        return {col + dcol, r, level};
    }
    static HexPos ComputeSpiralHex(int32_t col, int32_t row, int32_t level, int32_t index);

    // Flammability 0..4 of a hex: 0 for null or a burning hex, else the
    // item's class, one more when tarred and the class is at least 1.
    int32_t GetFlammability(const HexCell* cell) const;
    // Sets or clears the hex's bit in the item bitmap; nothing outside.
    // Inline: footprints write it for every cell they cover.
    void SetColumnMark(int32_t col, int32_t row, bool on)
    {
        if (!ContainsCoord(col, row) || !itemBitmap) return;
        uint32_t& word = itemBitmap[(size_t(row) << itemBitmapRowShift) + size_t(col / 32)];
        const uint32_t bit = 1u << (col % 32);
        word = (word & ~bit) | (on ? bit : 0u);
    }
    // Owner of a wall (58) or item 23; 0 for any other item or an owner
    // outside 0..15. Nothing outside the map or for a level outside 0..1022.
    void SetItemOwner(int32_t col, int32_t row, int32_t level, int32_t owner);
    // Storey test of item footprints: true outside the map or for a level
    // outside 0..1022, false unless footprintStoreys is set.
    bool IsFootprintStoreyOccupied(int32_t col, int32_t row, int32_t level) const;
    // Byte size of the cell array.
    int32_t GetCellsSize() const { return hexCount * int32_t(sizeof(HexCell)); }

    // ORs storeys level/36 .. level/36 + count - 1 into the hex's storeys;
    // storeys above 15 are dropped. Nothing outside the map.
    void SetLevelBits(int32_t col, int32_t row, int32_t level, int32_t count, int32_t unused = 0);
    // Keeps columnTop after a height change in column col (old 1024, new -24
    // force a rescan of the column).
    void UpdateColumnTop(int32_t col, int32_t row, int32_t oldHeight, int32_t newHeight);
    // Blocks the storeys along the map border and clears the border items.
    void FixUpAfterLoad();

    // ---- climate and wind ----
    // Stores the climate (0..3; larger values are ignored) and rebuilds the
    // terrain-type table, winter for climate 3.
    void LoadTerrainTypes(int newClimate);
    // Sets the wind from a direction number (normalised); at most one change
    // per 32 ticks, and none when the wind already blows that way.
    void SetWindFromInt(int direction);
    void SetWindDirection(HexDirection direction);

    // Hexes the hex update visits per tick: negative values are ignored,
    // values above kMaxUpdateBudget are cut to it.
    int32_t GetUpdateBudget() const { return updateBudget; }
    void SetUpdateBudget(int32_t budget);

    // ---- console accessors ----
    void SetRedrawAll(uint8_t value) { redrawAll = value; }
    uint8_t GetClimate() const { return climate; }
    bool IsClimate(int32_t value) const { return climate == value; }
    // (width, height) in hexes.
    std::pair<int32_t, int32_t> GetSize() const { return {width, height}; }
    HexCell* GetCells() { return cells.get(); }
    HexDirection GetWind() const { return wind; }
    int32_t GetHexCount() const { return hexCount; }
    // Debug value F1..F12; an index outside 1..12 is ignored (reads 0).
    void SetConsoleValue(int32_t index, int32_t value);
    int32_t GetConsoleValue(int32_t index) const;
    // A random hex: the column is drawn from GameRandom first, then the row.
    HexCoord RandomHex() const;

    // ---- ground heights and what derives from them ----
    // Sets the ground height of a hex (0..1000), keeping its item, the edge
    // flags and lists, slope classes, occlusion, columnTop and liquids
    // consistent and bringing down structures that can no longer stand.
    // deferRedraw: grow dirtyRect instead of redrawing (batches); cascade:
    // move steep neighbours along and pull them within 5 afterwards; rawSet:
    // height and item only (the whole-map pass brings the rest); protect:
    // refuse next to items 62..74. False when nothing changed. Game thread.
    bool SetGroundHeight(int32_t col, int32_t row, int32_t height, bool deferRedraw, bool cascade, bool rawSet,
                         bool protect);
    // Edge flags, slope classes, drop edges, leftover liquids and columnTop
    // of every hex, then the occlusion counts and the edge lists.
    void PrecomputeShading();
    // Raises every hex's occlusion count to what the hexes in front of it
    // cover; never lowers one.
    void ComputeOcclusion();
    // Rebuilds the display's terrain edge lists from the edge flags. The game
    // thread inside the turn, or the window thread while the game thread
    // waits for its frame.
    void RebuildTerrainEdges();
    // The largest columnTop over columns first..last + 1 (clamped); 86 once
    // the range reaches column 1023.
    uint8_t GetColumnTopRange(int32_t first, int32_t last) const;
    // Screen row position of a hex in map pixels: 12 x row, + 6 on odd columns.
    static int32_t ScreenY(int32_t col, int32_t row);
    // One hex's node of the terrain edge lists; false when it owns none.
    struct EdgeNode {
        int32_t key = 0;
        int32_t a = 0;
        int32_t b = 0;
        uint8_t kind = 0;
        uint8_t marked = 0;
    };
    bool EdgeNodeOf(int32_t col, int32_t row, EdgeNode& node) const;

    // ---- placement and terrain shaping ----
    // 0 refused, 1 rough site (or an item, post or geyser), 2 uneven, 3 level
    // or not rated, 4 over a burnable item. player: 1..8, or minus a
    // computer player's slot. newSite: a new building site is chosen;
    // creating: the object is put on the map directly.
    uint8_t CanPlaceObject(int32_t col, int32_t row, int32_t level, int32_t type, int32_t player, bool newSite,
                           bool creating) const;
    // The same test; when it refuses, `why` (when given) names the first
    // test that failed, else it is set to PlacementRefusalId::None.
    uint8_t CanPlaceObject(int32_t col, int32_t row, int32_t level, int32_t type, int32_t player, bool newSite,
                           bool creating, PlacementRefusalId* why) const;
    // Footprint writers: the raft flag, and storeys with the footprint mark
    // and (item 0 or more) the item. Nothing outside the map or 0..1022.
    void SetCellFlag31(int32_t col, int32_t row, int32_t level, int32_t value);
    void SetLevelBitsAndItem(int32_t col, int32_t row, int32_t level, int32_t count, int32_t item);
    // Levels the footprint of a new structure to its surrounding ring; false
    // only when the placement test refuses.
    bool LevelFootprint(HexPos pos, int32_t type);
    // The neighbours just outside the tested hexes (the outer ring, or the
    // whole disc) exist and lie within 47 of level.
    bool CheckFootprintRim(int32_t col, int32_t row, int32_t level, int32_t radius, bool wholeDisc) const;
    // Brings every hex down to at most 50 above each neighbour (beyond the
    // map counts 0); derived data is left to the whole-map pass.
    void SmoothHeights();
    // Draws a new ground variant for every hex of the ground type (-1: all).
    void ShuffleGroundVariants(int32_t groundType);
    // Lowers liquid levels to their neighbours' surfaces until nothing
    // changes; fog keeps 10 above them.
    bool SettleLiquids(bool throughSetter);
    // Rebuilds every storey mark from the border, the items and the objects;
    // returns the last object visited.
    BaseObject* RebuildOccupancy();

    // ---- hex items ----
    // Whether the item (0 always fits) may lie on the hex, by the storeys
    // its footprint would fill. False outside the map.
    bool CanPlaceItem(int32_t item, int32_t col, int32_t row) const;
    // Replaces the hex's item without a test: footprint storeys, item
    // bitmap, wall joins, amount and a drawn variant. pos.level (0..1022)
    // places the old item's picture for its redraw; owner 0..15, else 0.
    void SetItem(HexPos pos, int32_t item, int32_t owner);
    // The item brush: the hex and, from size 2, its six neighbours; each
    // tested first unless forced.
    void PaintItemAt(int32_t item, int32_t col, int32_t row, int32_t brushSize, bool force, int32_t owner);
    // Applies the footprint and wall joins of the item already on the hex.
    void RestampItem(HexPos pos);
    // Clears the items within the object type's footprint radius + 1 of a
    // newly placed object the way the owner's tribe's religion does it (Earth
    // sinks them, Death burns them, Sky strikes them with lightning); owner
    // -1 (or a slot without tribe) simply removes them. Game thread.
    void ClearItemsUnderObject(int32_t col, int32_t row, int32_t objectType, int32_t owner);
    // The first sprite frame (sprite kItemSpriteBase + item) of the look the cell's item
    // shows now: growth stage, variant, fire, poison and, for two plants, the
    // wind. 0 for a null cell. The window thread may call it while drawing.
    int32_t GetItemFrame(const HexCell* cell) const;
    // The frame of the item's second image drawn with it, or -1 when the
    // item has none (also for a null cell).
    int32_t GetItemSecondFrame(const HexCell* cell) const;
    // The record of an item; an empty one for 0, numbers outside the table
    // or when no table exists.
    static const HexItemRecord& ItemRecord(int32_t item);

    // ---- the ground surface ----
    // The point of the ground under world (x, y): z is the height of the
    // ground triangle there in world units; the input z when (x, y) lies in
    // no hex of the map.
    WorldPos GetGroundPointAt(int32_t x, int32_t y, int32_t z) const;
    // The upward normal (nx, ny, 504) of the ground triangle under (x, y),
    // unnormalised; (0, 0, 504) where flat or outside the map. z is unused.
    WorldPos GetGroundNormalAt(int32_t x, int32_t y, int32_t z) const;

    // ---- redraw marks ----
    // Marks one hex for the terrain redraw and tells the display.
    void InvalidateHex(HexCell* cell, int32_t col, int32_t row, int32_t level);
    // Marks every hex within radius + 1 and, with notifyDisplay, the screen
    // rectangle of the hexes within radius + 1 (with their heights).
    void RedrawArea(int32_t col, int32_t row, int32_t radius, bool notifyDisplay);
    // Widens top..bottom to the screen rows (12 x row + 6 on odd columns,
    // minus the ground height and originY) of the hexes within n of
    // (col, row); a hex off the map counts at height 0. Nothing for n < 0.
    void HexAreaScreenRows(int32_t col, int32_t row, int32_t n, int32_t originY, int32_t& top,
                           int32_t& bottom) const;
    // Marks the hex, the hexes within 2 and the three-column strip above it
    // up to the top of the view, where its raised edge may have hidden them.
    void RedrawColumnStrip(int32_t col, int32_t row);
    // A batch of deferred changes: empty the rectangle, grow it, then flush
    // it to the display's dirty grid (true when the grid took it).
    void ResetDirtyRect();
    void GrowDirtyRect(int32_t x, int32_t y);
    bool FlushDirtyRect();
    // Sets a hex's liquid level (0..1000) and redraws; false outside the map,
    // out of range or unchanged.
    bool SetLiquidLevel(int32_t col, int32_t row, int32_t level);
    // Editor brushes over the hexes within brushRadius: liquid added (or,
    // with the editor's flood level, flooded to amount x that level), wall
    // and magic-stone owners with the objects' owners (above 8 clears), and
    // liquid sunk 4 below the ground. Each marks the scenario changed.
    void BrushAddLiquid(int32_t col, int32_t row, int32_t level, int32_t amount);
    void BrushSetItemOwner(int32_t col, int32_t row, int32_t level, int32_t owner);
    void BrushSinkLiquid(int32_t col, int32_t row, int32_t level);
    // Whether a sound at the hex is heard: the local player sees the hex and
    // it lies on the view within margin hexes. level is unused.
    bool IsHexAudible(int32_t col, int32_t row, int32_t level, int32_t margin) const;

    // ---- liquids ----
    // The walks: each spreads along whole columns from one hex and recurses
    // into the columns beside each run, bounded by floodDepth.
    bool Flood(int32_t col, int32_t row, LiquidType type, int32_t level, bool edgeMode, bool first, bool restricted);
    bool RemoveLiquid(int32_t col, int32_t row, LiquidType keepType, int32_t keepLevel, bool force);
    // Hexes of the body marked; -1 when it reaches edge water or lies outside.
    int32_t MarkLiquidBody(int32_t col, int32_t row);
    void UnmarkLiquidBody(int32_t col, int32_t row, bool drain);
    // Hexes a flood would cover (marked); -1 when refused.
    int32_t MeasureFlood(int32_t col, int32_t row, LiquidType type, int32_t level, int32_t limit);
    bool MarkEdgeBody(int32_t col, int32_t row);
    // Entry operations; each starts its walks with floodDepth 0.
    bool FloodFromConsole(int32_t col, int32_t row, LiquidType type, int32_t level);
    bool FloodOnLoad(int32_t col, int32_t row);
    void MarkEdgeLiquid();
    bool FloodFrom(int32_t col, int32_t row, LiquidType type, int32_t level);
    bool ResettleLiquid(int32_t col, int32_t row);
    void DrainHex(int32_t col, int32_t row);
    void ConvertLiquidBody(int32_t col, int32_t row, LiquidType type);
    bool PlacePool(int32_t col, int32_t row, LiquidType type);
    bool CanEventSink(int32_t col, int32_t row, LiquidType type) const;
    bool CanHoldLiquid(int32_t col, int32_t row, LiquidType type) const;
    // The visible surface: a standing liquid's level (not fog), else the ground.
    int32_t GetSurfaceLevel(int32_t col, int32_t row) const;
    int32_t floodDepth = 0; // recursion depth of the running walk

    // ---- exploration ----
    // Marks the hex explored for player 1..8 together with the whole
    // footprint of every object covering it; without force nothing happens
    // when the player has explored it already.
    void ExploreHex(int32_t col, int32_t row, int32_t player, bool force);
    // Clears the player's mark of the hex and of the footprints covering it.
    void UnexploreHex(int32_t col, int32_t row, int32_t player);
    // Non-zero when the player explored the hex; 1 for a player outside
    // 1..8, 0 outside the map.
    uint8_t IsExploredBy(int32_t col, int32_t row, int32_t player) const;
    // Rebuilds the local fog from the local player's marks and asks for a
    // full redraw.
    void RefreshLocalFog();
    // True only when player 1..8 has explored every hex of every 8 x 8 block
    // that the box [col0, col1] x [row0, row1] meets (hexes off the map count
    // as explored), so a true answer means the whole box is explored; false
    // while no counts are kept.
    bool IsBoxExploredBy(int32_t col0, int32_t row0, int32_t col1, int32_t row1, int32_t player) const;
    // Counts every block's explored hexes anew from the cells. ExploreHex and
    // UnexploreHex keep the counts; anything else that writes explored marks
    // calls this afterwards (a mark cleared behind its back would let a block
    // pass for explored).
    void RecountExploredBlocks();

    // ---- sector membership of objects ----
    // Adds the object to its hex's sector list, in id order (highest first),
    // when it has an owner, is not an effect (category 24) and stands inside the map.
    void LinkObject(BaseObject* object);
    // Removes it from its hex's list whatever its owner and type are now (a
    // type may have changed since, even to an effect's); a list that does
    // not hold it is left as it is.
    void UnlinkObject(BaseObject* object);
    // The object after `previous` in sector (col >> 2) + dx, (row >> 2) + dy;
    // the first object when previous is null or stands in another sector;
    // null outside the map or at the end of the list.
    BaseObject* NextObjectInSector(BaseObject* previous, int32_t col, int32_t row, int32_t dx, int32_t dy) const;
    SectorList* GetSector(int32_t sx, int32_t sy)
    {
        if (!sectors || sx < 0 || sy < 0 || sx * 4 >= width || sy * 4 >= height) return nullptr;
        return &sectors[size_t(sy) * size_t(width >> 2) + size_t(sx)];
    }

    // ---- the per-tick hex update (hex_map_update.cpp) ----
    // One tick of the hex update: updateBudget hexes (read before every
    // visit) in scatter order: fog regrowth, cooling lava, fire, spills,
    // drowning and growing plants, resource reports, magic stones. Game
    // thread, from the world tick only.
    void UpdateHexes();
    // Whether one of the player's objects watches the hex; true for a player
    // outside 1..8.
    bool IsHexSeenByPlayer(int32_t col, int32_t row, int32_t player);

    // ---- fire, spills and item destruction (hex_map_fire.cpp) ----
    // Sets the hex's item alight; true when it caught fire, was removed
    // under liquid, or fire is already on its way.
    bool IgniteHex(int32_t col, int32_t row, bool forced);
    // A bucket's contents poured at the hex: the objects near it and the hex
    // with its six neighbours.
    void SpillWater(int32_t col, int32_t row, int32_t level);
    void SpillMedicine(int32_t col, int32_t row, int32_t level);
    void SpillPoison(int32_t col, int32_t row, int32_t level);
    void SpillTar(int32_t col, int32_t row, int32_t level);
    void ClearTar(int32_t col, int32_t row, int32_t level);
    // A lava burst: damage and fire around, the item gone, the burst object
    // and (unless noScorch) a shallow crater.
    void BurstAt(int32_t col, int32_t row, int32_t level, bool noScorch);
    // Fells a tree: wood falls around; true when the item could be felled.
    bool ChopItem(int32_t col, int32_t row, int32_t level);
    // Smashes the hex's item (debris unless quiet); true when there was one.
    bool DestroyItem(int32_t col, int32_t row, bool quiet);

    // ---- ground transformations (hex_map_ground.cpp) ----
    void WearGrass(int32_t col, int32_t row);
    void RegrowGround(int32_t col, int32_t row);
    void ScorchGround(int32_t col, int32_t row, int32_t amount, int32_t radius, bool igniteTar);
    void VolcanoCrater(int32_t col, int32_t row);
    void VolcanoStep1(int32_t col, int32_t row);
    void VolcanoStep2(int32_t col, int32_t row);
    void VolcanoBurn(int32_t col, int32_t row);
    // Advances the lava at the hex; where it flows next (the hex itself while
    // the front stays, no coordinate when it cannot flow).
    HexCoord VolcanoErupt(int32_t col, int32_t row);
    // Ground painting: one hex (a new random variant), every hex, or the
    // brush (variant 0, scenario marked modified).
    void SetTerrain(int32_t col, int32_t row, int32_t type);
    void SetTerrainEverywhere(int32_t type);
    void BrushSetTerrain(int32_t col, int32_t row, int32_t level, int32_t type);

    // ---- blasts and impacts (hex_map_blasts.cpp) ----
    // An explosion: objects within 2 hurt (sparing sparedPlayer's effects),
    // the explosion effect, a crater. Returns the crater's result.
    uint8_t ExplodeAt(int32_t col, int32_t row, int32_t level, int32_t sparedPlayer);
    // A splash on a liquid (onLiquid) or dust on dry ground where an object
    // lands at world (x, y).
    void SpawnImpactEffect(int32_t x, int32_t y, int32_t z, uint8_t onLiquid);
    // Blackens and dents the ground around a blast and sets tar alight.
    uint8_t ScorchCrater(int32_t col, int32_t row, int32_t level, int32_t depth, int32_t groundType);

    // ---- earthworks and the editor's brushes (hex_map_earthworks.cpp) ----
    // Heights from the green channel of a 24-bit bitmap "<name>.BMP" in the
    // scenario folder; name must be a bare file name. The whole file is
    // checked before any height changes; a refusal logs one line.
    bool ImportHeightmap(const char* name, int32_t low, int32_t high);
    // The same from a given file (tests, benchmarks).
    bool ImportHeightmapFile(const std::string& path, int32_t low, int32_t high);
    bool FillLowHexesNear(int32_t centreCol, int32_t centreRow, int32_t originCol, int32_t originRow, int32_t amount,
                          int32_t limit, int32_t radius);
    bool LevelGroundNear(int32_t col, int32_t row, int32_t count, int32_t target, int32_t radius);
    int32_t GetMaxHeight() const;
    int32_t GetMinHeight() const;
    int32_t GetMaxHeightIndex() const;
    int32_t GetMinHeightIndex() const;
    void BrushFlattenToLowest(int32_t col, int32_t row, int32_t level);
    void BrushSetHeight(int32_t col, int32_t row, int32_t level, int32_t height);
    void BrushAddHeight(int32_t col, int32_t row, int32_t level, int32_t amount);
    void BrushSetLiquidLevel(int32_t col, int32_t row, int32_t level, int32_t liquidLevel);
    // Raises or lowers the brush hexes in steps of 2 until no walker can
    // enter them, a pass changes nothing, or kMaxBrushStepPasses passes ran.
    bool BrushStepUntilImpassable(int32_t col, int32_t row, int32_t level, bool raise);
    static constexpr int32_t kMaxBrushStepPasses = 600;

    // ---- fields outside the saved block ----
    std::unique_ptr<HexCell[]> cells;
    HexCell* lastCell = nullptr;
    std::unique_ptr<uint32_t[]> itemBitmap; // bit per hex while it holds an item
    std::unique_ptr<uint32_t[]> columnBit;  // entry c = 1 << (c % 32)
    int32_t brushRadius = 0;
    int32_t reserved10856[12] = {};        // the console's debug values F1..F12; never saved
    std::unique_ptr<SectorList[]> sectors; // (width/4) x (height/4), index sx + sy x (width/4)
    int32_t radiusCounts[kRadiusCountSize] = {};
    int8_t spiralRow[kSpiralTableSize] = {};
    int8_t spiralColumn[kSpiralTableSize] = {};
    uint8_t jitterA[64][32] = {};
    uint8_t jitterB[64][32] = {};
    int32_t dirtyRect[4] = {100000000, 100000000, 0, 0}; // min x, min y, max x, max y in map pixels
    // Per block of 8 x 8 hexes, row-major: exploredCounts[block * 8 + p - 1]
    // is how many of its hexes player p explored, and bit p - 1 of
    // exploredFull[block] is set while that is all of them. Never saved.
    std::unique_ptr<uint8_t[]> exploredCounts;
    std::unique_ptr<uint8_t[]> exploredFull;
    int32_t exploredBlockCount = 0; // blocks the arrays hold; 0 while none are kept

private:
    // The steps of the hex update for one visited hex (hex_map_update.cpp).
    void UpdateHex(Gamestate* state, int32_t col, int32_t row, HexCell& cell);
    void DrownItem(Gamestate* state, int32_t col, int32_t row, HexCell& cell);
    void TipBucket(Gamestate* state, int32_t col, int32_t row, HexCell& cell, int32_t item);
    // False when the plant is gone and the visit ends.
    bool GrowPlant(Gamestate* state, int32_t col, int32_t row, HexCell& cell);
    void SpringTrap(int32_t col, int32_t row, HexCell& cell);

    struct SlopeResult {
        bool covered = false;        // the hex or a neighbour is covered (whole-map sense)
        bool structureCheck = false; // a new steepest step involves an item 62 or above
    };
    // The slope-class rule: moveLimit and dropEdge of one hex. wholeMap
    // counts the hex covered when its liquid reaches its ground, otherwise
    // only when the liquid stands above it.
    SlopeResult ApplySlopeRule(int32_t col, int32_t row, bool wholeMap);
    // Moves the hex to newHeight with its item: every item with anyItem,
    // otherwise those that lie on the ground.
    void CarryItem(int32_t col, int32_t row, int32_t newHeight, bool anyItem);
    void UpdateEdgesAfterHeightChange(int32_t col, int32_t row);
    void UpdateOcclusionAfterHeightChange(int32_t col, int32_t row, int32_t oldHeight, int32_t newHeight);
    // Sets every hex's occlusion count from the heights alone: the farthest
    // hex below in its column whose ground stands 12 per row of distance
    // above it (0 for none). What the change-by-change update keeps, made in
    // one pass when every height of the map changes at once.
    void SetOcclusionFromHeights();
    void BringDownStructures(int32_t col, int32_t row);
    // Whether a ring 0..lastRing hex under the object is too steep for its
    // class (with checkLevel also: it no longer stands on its hex's ground).
    bool ObjectTooSteep(BaseObject& object, int32_t lastRing, bool checkLevel) const;
    // Marks the object fallen (temples, altars and totem poles only with
    // markAll) and destroys it.
    static void BringDown(BaseObject& object, bool markAll);
    void StampItemFootprint(int32_t col, int32_t row, int32_t item, bool on);
    void JoinWallsBelow(int32_t col, int32_t row, int32_t item, int32_t owner);
    // Marks the picture of an item drawn at map pixel (x, y) in the display's
    // dirty grid; true when the grid took it.
    bool MarkItemBox(int32_t item, int32_t x, int32_t y);
    // Calls visit(col, row) on every hex of the footprints of the objects
    // covering (col, row), ring by ring.
    template <typename Visit> void ForEachCoveringFootprint(int32_t col, int32_t row, Visit visit);
    // The liquid walks' shared parts: the columns beside a run top+1 ..
    // bottom-1, and a whole column walk; false when the walk must stop.
    template <typename Recurse> bool WalkSideColumns(int32_t col, int32_t top, int32_t bottom, Recurse recurse);
    template <typename Pass, typename Act, typename Recurse>
    bool ColumnWalk(int32_t col, int32_t row, Pass pass, Act act, Recurse recurse);
    bool AnyNeighbour(int32_t col, int32_t row, bool (*test)(const HexCell&, const HexCell&)) const;
    // Pours (type, level) into the body of the hex: FloodFrom and
    // ResettleLiquid, the body allowed to grow by `growth` hexes.
    bool SpreadBody(int32_t col, int32_t row, LiquidType type, int32_t level, int32_t growth);
    void DrawJitterTables();
    void BuildSpiralTables();

    // While set, height changes leave the occlusion counts to a pass over
    // the whole map afterwards.
    bool occlusionDeferred_ = false;
};

// The current map, or null.
HexMap* GetHexMap();
