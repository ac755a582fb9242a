// The terrain-type table: names and properties of the 21 ground types and
// the 6 liquids a cell can name. Rebuilt whenever the map's climate is set,
// because the winter climate swaps grass with tundra and dirt with frozen dirt.
#pragma once

#include <cstdint>

#include "core/id_enum.h"
#include "map/liquid_type.h"

// Ground type numbers of a cell's 6-bit ground field.
enum GroundType : int {
    GROUND_SNOW = 0,
    GROUND_STONE = 1,
    GROUND_QUARRY = 2,
    GROUND_GRASS = 3,
    GROUND_SAND = 4,
    GROUND_DIRT = 5,
    GROUND_BURNT = 6,
    GROUND_LAVAHOT = 7,
    GROUND_LAVAWARM = 8,
    GROUND_LAVACOLD = 9,
    GROUND_ROAD = 10,
    GROUND_GOLD = 11,
    GROUND_BURNTSAND = 13,
    GROUND_TUNDRA = 15,
    GROUND_FROZENDIRT = 16,
    GROUND_INVALID = 20,
};

inline constexpr int kGroundTypeCount = 21;   // 0..20 are defined
inline constexpr int kGroundRecordRoom = 168; // records the table has room for
inline constexpr int kMoveClassSlots = 19;

struct GroundTypeRecord {
    char name[30];
    int8_t moveCostExponent[kMoveClassSlots]; // crossing costs 2^exponent per movement class
    int32_t digValue;                         // non-zero: units can dig here
    int32_t firstTexture;
    uint8_t textureCount;
    int32_t bounce; // 1024 = 1.0
    uint8_t glows;
    uint8_t slopeLit;
    uint8_t buildable;
    uint8_t coldOnly;
    uint8_t warmOnly;
};

struct LiquidTypeRecord {
    char name[30];
    int8_t drawMode;
    uint8_t submerges;
    int32_t textureSlots[5]; // 255 = none
};

// Whether the renderer uses the larger terrain texture set; kept by the
// display and read only when a table is built.
extern bool RichTerrainTextures;

class TerrainTypeTable {
public:
    // Builds the table (winter swaps 3<->15 and 5<->16) and makes it the
    // global table.
    explicit TerrainTypeTable(bool winter);
    virtual ~TerrainTypeTable();
    TerrainTypeTable(const TerrainTypeTable&) = delete;
    TerrainTypeTable& operator=(const TerrainTypeTable&) = delete;

    // The record of a ground type; any number outside 0..20 (a cell's 6-bit
    // field can hold up to 63) reads as INVALID, whose values make the hex
    // impassable, unbuildable and undiggable.
    const GroundTypeRecord& Ground(int type) const
    {
        return groundTypes[(type >= 0 && type < kGroundTypeCount) ? type : GROUND_INVALID];
    }
    // The record of a liquid; a number outside 0..5 reads as NONE.
    const LiquidTypeRecord& Liquid(LiquidType type) const
    {
        const int index = IdIndex(type);
        return liquidTypes[(index >= 0 && index < kLiquidTypeCount) ? index : IdIndex(LiquidType::None)];
    }

    // Texture slot for a corner of a tile: INVALID's slots for undefined
    // types, else firstTexture + variant mod textureCount.
    int32_t TextureSlotFor(int type, uint32_t variant) const;

    GroundTypeRecord groundTypes[kGroundRecordRoom];
    LiquidTypeRecord liquidTypes[kLiquidTypeCount];

private:
    void Clear();
    void SetGroundTypes(bool winter);
    void SetLiquidTypes();
    void BuildTextureRanges();
};

// The current table, or null before the first one is built. The table is
// created with new and owned through this reference: HexMap::LoadTerrainTypes
// deletes the current one and builds its successor.
TerrainTypeTable* GetTerrainTypeTable();
