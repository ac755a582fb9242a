// The terrain texture and table files of "art\textures": their layouts, the
// readers that check a file completely before anything is kept, the writers
// (the sample data builder and the tests make their files with them), and
// the containers the renderer keeps them in.
//
// Every file begins with a 20-byte header: 0xA9 "KVX", "BRSK", a group tag
// ("TEXT", "TLIT" or "TCON"), u16 version 1 and six unused bytes. A "TEXT"
// file continues with a 36-byte chunk header: tag ("TMSK", "TOFF", "THGT",
// "TDAT"), unused u32, u32 block size, unused u32, u32 grid columns, u32 grid
// rows and u32 item sizes for levels of detail 0, 1 and 2. Data follows
// without gaps; bytes after it are ignored. All numbers are little-endian.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

inline constexpr int kTerrainSlotCount = 168;  // 21 ground types of up to 8 variants
inline constexpr int kTerrainMaskCount = 128;  // masks per (level of detail, orientation)
inline constexpr size_t kTerrainHeaderSize = 20;
inline constexpr size_t kTerrainChunkHeaderSize = 36;
inline constexpr size_t kLightTableSize = 65536;
// Bounds a file's sizes must keep, so no count from a file can ask for an
// absurd allocation: a texture grid is read with 4-bit columns and rows.
inline constexpr uint32_t kMaxTerrainGridSide = 16;
inline constexpr uint32_t kMaxTerrainItemSize = 65536;
inline constexpr uintmax_t kMaxTerrainFileSize = 64u << 20;

// Texels of a composed half-tile at level of detail n: 21 columns of up to
// 16 << n texels.
constexpr uint32_t ComposedTexels(int level) { return (16u << level) * 21u; }

// The file names of the conversion tables: plain ("8convert.table"), and the
// liquid kinds' (kind 1 "TAR", 2 "LAVA", 3 "swamp", 4 "Water", 5 "WHITEFOG").
const char* ConversionTableInfix(int kind);
// Entries of the conversion table of a liquid kind: 8,192 plain, 16,384 tar,
// 65,536 for the others.
uint32_t ConversionTableEntries(int kind);
// "8", "555" or "565": the prefix of the conversion files of a format.
const char* ConversionTablePrefix(int bitsPerPixel, bool flag555);

// A colour-conversion table: palette indices in 8-bit colour, 16-bit pixels
// otherwise; exactly one of the two holds the entries.
struct TerrainConversionTable {
    std::vector<uint8_t> narrow;
    std::vector<uint16_t> wide;
    size_t Entries() const { return narrow.empty() ? wide.size() : narrow.size(); }
};

// One loaded variant of one ground type: for each (level of detail,
// orientation) a grid of columns x rows tiles, tile (column, row) at index
// column + row x columns, each tile of its level's byte size.
class TerrainTextureSlot {
public:
    // Sets the grid's shape and the level's tile size and makes the grid of
    // (level, orientation) with every tile zero-filled.
    void AllocGrid(int level, int orientation, uint32_t tileSize, int32_t columns, int32_t rows);
    // The tile, or null when that grid does not exist; a column or row
    // beyond the grid is taken as 0.
    const uint8_t* GetTile(int level, int orientation, int32_t column, int32_t row) const;
    uint8_t* MutableTile(int level, int orientation, int32_t column, int32_t row);
    // Frees every grid; all sizes become 0.
    void Free();

    int32_t columns = 0;
    int32_t rows = 0;
    std::array<int32_t, 3> tileSize{};

private:
    std::array<std::vector<uint8_t>, 6> grids_;  // index level x 2 + orientation
};

// Header fields of a "TEXT" file.
struct TerrainChunkHeader {
    uint32_t blockSize = 0;
    uint32_t columns = 0;
    uint32_t rows = 0;
    std::array<uint32_t, 3> itemSize{};
};

// What a reader refused: the check that failed ("version", "short file", ...).
using TerrainFileCheck = std::string;

// The 128 masks of each (level, orientation), index (level x 2 +
// orientation) x 128 + number.
struct TerrainMaskSet {
    std::array<uint32_t, 3> bytes{};
    std::vector<std::vector<uint8_t>> masks;
};
// An outline file: for level 0..2 and orientation 0..1 the block read into
// the row (offsets: 21 u16; heights: 21 bytes); `blockSize` bytes each.
struct TerrainOutlineBlock {
    uint32_t blockSize = 0;
    std::array<std::vector<uint8_t>, 6> rows;
};

// Readers: the whole file in memory. Each returns nothing and names the
// failed check in `why` when the file is refused.
std::optional<TerrainMaskSet> ReadMasksFile(const std::vector<uint8_t>& file, TerrainFileCheck* why);
// `offsets` chooses "TOFF" (row of 42 bytes) or "THGT" (21 bytes).
std::optional<TerrainOutlineBlock> ReadOutlineFile(const std::vector<uint8_t>& file, bool offsets,
                                                   TerrainFileCheck* why);
// A ".texture" file holding `variants` variants.
std::optional<std::vector<TerrainTextureSlot>> ReadTextureFile(const std::vector<uint8_t>& file, int variants,
                                                               TerrainFileCheck* why);
std::optional<std::vector<uint8_t>> ReadLightFile(const std::vector<uint8_t>& file, TerrainFileCheck* why);
// A conversion table of `entries` entries, one byte each (8-bit) or two.
std::optional<TerrainConversionTable> ReadConversionFile(const std::vector<uint8_t>& file, uint32_t entries,
                                                         bool wide, TerrainFileCheck* why);

// Writers, in the exact layouts the readers take.
std::vector<uint8_t> WriteMasksFile(const TerrainMaskSet& masks);
std::vector<uint8_t> WriteOutlineFile(bool offsets, const std::array<std::array<uint16_t, 21>, 6>& offsetRows,
                                      const std::array<std::array<uint8_t, 21>, 6>& heightRows);
// Every variant must have the same grid and tile sizes.
std::vector<uint8_t> WriteTextureFile(const std::vector<TerrainTextureSlot>& variants);
std::vector<uint8_t> WriteLightFile(const std::vector<uint8_t>& table);
std::vector<uint8_t> WriteConversionFile(const TerrainConversionTable& table);
