// The terrain renderer: draws the half-tiles of the ground into the display's
// terrain buffer, from composed, cached tile textures (lit per corner from the
// slope, tinted by liquid depth, faded towards hidden corners) or from the
// flat colour of a liquid, at one of four levels of detail. It owns every
// table terrain drawing reads: those loaded from "art\textures" and those it
// builds itself. Window thread only, under the display lock; it takes no lock
// of its own.
#pragma once

#include "map/liquid_type.h"
#include "render/terrain_files.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

inline constexpr int kTerrainLevels = 3;        // levels of detail with tables and textures
inline constexpr int kTileCacheBuckets = 10;    // bucket = orientation + 4 x level of detail
inline constexpr uint32_t kRedMask565 = 0xF800; // the display's red mask in 5-6-5

// One corner of a half-tile, as the display describes it.
struct HalfTileCorner {
    int32_t xOffset = 0;        // 0 for the edge's corners, -21 or +21 for the apex
    int32_t yOffset = 0;        // rows below corner 0: apex offset (apex), edge length (corner 2)
    int32_t terrainType = 0;
    int32_t textureVariant = 0; // 0..3; the three corners' variants choose the blend mask
    int32_t groundHeight = 0;   // 0..1023
    LiquidType liquidKind = LiquidType::None; // 0..15; 0..5 exist
    int32_t liquidLevel = 0;    // 0..1023
    int32_t gridColumn = 0;     // corner 0 only: the tile's column in the texture grid, 0..3
    int32_t gridRow = 0;        // corner 0 only: its row, 0..3
    int32_t texturePick = 0;    // 0..7: which of the type's variants
    uint8_t hidden = 0;         // 1 when the corner is hidden
};

// One half-tile: corner 0 the upper end of the edge, corner 1 the apex, corner
// 2 the lower end of the edge; then the buffer position of corner 0.
struct HalfTileRecord {
    HalfTileCorner corner[3];
    int32_t edgeColumn = 0;
    int32_t topRow = 0;
};

// Everything the texture builder needs about one half-tile, packed into
// eight words (layout below) plus the buffer the cache hands out.
//  0: types of corners 0,1,2 (bits 0-4, 5-9, 10-14), grid column (15-18),
//     grid row (19-22), picks of corners 0,1 (23-25, 26-28)
//  1: liquid mode (0-1), heights of corners 0,1 (2-11, 12-21), pick 2 (22-24)
//  2: height of corner 2 (0-9), orientation (10), hidden flags (11-13),
//     liquid kind (14-18), depth of corner 0 (19-27, nine-bit two's complement)
//  3: depths of corners 1 and 2 (0-8, 15-23), mask number (9-14), extent (24-29)
//  4, 5: hex column and row; 6: lights of corners 0 and 1; 7: lights of corner 2
struct TileTextureKey {
    std::array<uint32_t, 8> word{};
    void* buffer = nullptr;
};

// Liquid modes of a half-tile.
enum TerrainLiquidMode : uint32_t { LIQUID_MODE_TEXTURED = 0, LIQUID_MODE_BLEND = 1, LIQUID_MODE_FLAT = 2 };

// One quantity carried over a half-tile in 16.16: its value at corner 0, the
// per-column steps of the upper and lower boundary, their difference and
// the span of the edge column.
struct TerrainInterpolator {
    int32_t value = 0;
    int32_t upperStep = 0;
    int32_t lowerStep = 0;
    int32_t difference = 0;
    int32_t firstSpan = 0;
};

class TerrainRenderer {
public:
    // Builds the step and reciprocal tables and the default flat colours;
    // every loaded table and the cache stay empty.
    TerrainRenderer();
    ~TerrainRenderer();
    TerrainRenderer(const TerrainRenderer&) = delete;
    TerrainRenderer& operator=(const TerrainRenderer&) = delete;

    // Loads every table for the display's format: `flag555` set when the
    // 16-bit format has five bits of green, `bitsPerPixel` 8 or 16, `redMask`
    // the display's red mask (0xF800 means 5-6-5), which decides the flat
    // colours' pixels. Frees what an earlier load left first. Always true.
    bool Init(int32_t unused, uint8_t flag555, int32_t bitsPerPixel, uint32_t redMask);
    // Frees every loaded table and the cache; the step, reciprocal, offset
    // and height tables and the flat colours stay.
    void ReleaseTables();
    // Frees every composed texture; the buckets stay.
    void ClearTextureCache();

    // The corner's east-west and north-south light (127 on level ground)
    // from the heights of its six neighbours (0 for a neighbour off the map).
    static void ComputeSlopeLight(int32_t up, int32_t upRight, int32_t downRight, int32_t down, int32_t downLeft,
                                  int32_t upLeft, uint8_t* out);
    // Whether and where the clip rectangle (left, top, right, bottom in buffer
    // pixels; rewritten into half-tile columns and rows) cuts the half-tile:
    // 0 not at all, 0xFFFF wholly outside, else bits 0 left, 1 right, 2 top,
    // 3 bottom. `buffer` is the terrain buffer's rectangle.
    static int32_t ClipTileColumns(const HalfTileRecord& record, int32_t* clip, const int32_t* buffer);
    // Level of detail 0..3 of a half-tile `extent` rows tall on screen.
    static int32_t LevelOfDetail(int32_t extent) { return extent > 62 ? 3 : extent > 32 ? 2 : extent > 16 ? 1 : 0; }
    // Draws the half-tile into `pixels` (stride in pixels) or nothing; may
    // change `record`. `lights` holds six bytes, corner 0 first; `clip` and
    // `edgeFlags` are what ClipTileColumns gave.
    void DrawHexTile(HalfTileRecord& record, void* pixels, int32_t stride, int32_t hexColumn, int32_t hexRow,
                     const uint8_t* lights, const int32_t* clip, int32_t edgeFlags);

    // The composed texture of a half-tile in its bucket's buffer, or null.
    const void* GetTileTexture(const TileTextureKey& key, int32_t level, const uint16_t* offsetRow,
                               const uint8_t* heightRow);
    // Fills key.buffer with the composed texture; false when a source or
    // table is missing.
    bool ComposeTileTexture(const TileTextureKey& key, int32_t level, const uint16_t* offsetRow,
                            const uint8_t* heightRow);

    // Folder holding "art\textures"; empty means the current directory.
    void SetDataFolder(std::filesystem::path folder) { dataFolder_ = std::move(folder); }

    // ---- the loader ("art\textures") ----
    bool LoadTerrainFiles();
    bool LoadMasks();
    bool LoadOffsets();
    bool LoadHeights();
    bool LoadTextures();
    bool LoadLightTable();
    // Loads the plain, sea or swamp table into its place.
    bool LoadConversionTable(int32_t kind);
    // A named table ("TAR", "LAVA", "WHITEFOG") as a new table, or null.
    std::unique_ptr<TerrainConversionTable> LoadNamedConversionTable(const char* name, int32_t kind);
    // First slot, variant count and texture name of a ground type; false
    // outside 0..20 or when the map's climate excludes it.
    bool GetTextureTypeInfo(int32_t type, int32_t* firstSlot, int32_t* variantCount, std::string* name) const;

    // ---- read by tests, tools and the status line ----
    int32_t BitsPerPixel() const { return bitsPerPixel_; }
    uint8_t Is555() const { return flag555_; }
    bool HasCache() const { return cacheBuckets_ != nullptr; }
    int32_t BucketCount() const { return bucketCount_; }
    // Cache entries (composed-texture buffers) held now.
    int32_t CachedEntries() const;
    const TerrainConversionTable* ConversionTable(int kind) const { return conversion_[size_t(kind)].get(); }
    const std::vector<uint8_t>& LightTable() const { return lightTable_; }
    const std::vector<uint8_t>& Mask(int level, int orientation, int number) const
    {
        return masks_[size_t((level * 2 + orientation) * kTerrainMaskCount + number)];
    }
    const TerrainTextureSlot& Slot(int index) const { return slots_[size_t(index)]; }
    const uint16_t* OffsetRow(int level, int orientation) const { return offsets_[size_t(level)][size_t(orientation)].data(); }
    const uint8_t* HeightRow(int level, int orientation) const { return heights_[size_t(level)][size_t(orientation)].data(); }
    // Whether the outline of (level, orientation) passed the load checks.
    bool OutlineValid(int level, int orientation) const { return outlineValid_[size_t(level)][size_t(orientation)]; }
    uint8_t FlatColourIndex(int kind) const { return flatIndex_[size_t(kind)]; }
    uint16_t FlatColourPixel(int kind) const { return flatPixel_[size_t(kind)]; }
    const int32_t* StepInteger() const { return stepInteger_.data(); }
    const uint32_t* StepFraction() const { return stepFraction_.data(); }
    const int32_t* Reciprocals() const { return reciprocal_.data(); }

    // Half-tiles drawn since the status line last zeroed the count.
    int32_t drawnTriangles = 0;
    // Always 0; the developer console's cache report reads it.
    uint32_t cacheCount = 0;

private:
    struct CacheEntry {
        uint8_t orientation = 0;
        uint8_t level = 255;
        std::unique_ptr<uint8_t[]> allocation;
        void* buffer = nullptr;
    };
    struct Sources;

    void BuildStepTables();
    void DeriveFlatColours(uint32_t redMask);
    // Drops whatever disagrees with the outline (masks, tiles, the outline
    // itself), so drawing never reads or writes outside a block.
    void CheckTerrainSet();
    std::filesystem::path TexturePath(const std::string& fileName) const;
    // The file's bytes; nothing when it is missing (silently) or refused
    // for its size (logged, `refused` set).
    std::optional<std::vector<uint8_t>> ReadTerrainFile(const std::string& name, bool* refused) const;
    bool ComposeLiquid(const TileTextureKey& key, const Sources& s, const TerrainInterpolator& eastWest,
                       const TerrainInterpolator& northSouth);

    std::unique_ptr<std::unique_ptr<CacheEntry>[]> cacheBuckets_;
    int32_t bucketCount_ = 0;
    std::array<std::unique_ptr<TerrainConversionTable>, kLiquidTypeCount> conversion_;
    std::array<uint8_t, kLiquidTypeCount> flatIndex_{};
    std::array<uint16_t, kLiquidTypeCount> flatPixel_{};
    std::array<std::array<uint8_t, 4>, kLiquidTypeCount> flatRgb_{};  // blue, green, red, spare
    std::vector<int32_t> stepInteger_;
    std::vector<uint32_t> stepFraction_;
    int32_t bitsPerPixel_ = 16;
    uint8_t flag555_ = 0;
    std::array<TerrainTextureSlot, kTerrainSlotCount> slots_;
    std::array<std::vector<uint8_t>, 6 * kTerrainMaskCount> masks_;
    std::array<std::array<std::array<uint16_t, 21>, 2>, kTerrainLevels> offsets_{};
    std::array<std::array<std::array<uint8_t, 21>, 2>, kTerrainLevels> heights_{};
    std::array<std::array<bool, 2>, kTerrainLevels> outlineValid_{};
    // Whether the offset and height tables hold a file's values; they keep
    // them across releases, as a missing file leaves them unchanged.
    bool offsetsPresent_ = false;
    bool heightsPresent_ = false;
    std::array<int32_t, 64> reciprocal_{};
    int32_t reciprocal21_ = 0;
    std::vector<uint8_t> lightTable_;
    std::filesystem::path dataFolder_;
};
