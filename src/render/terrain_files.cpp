/*
 * Converts terrain data between whole files held in memory and their loaded forms: masks, outline
 * tables, tile grids, a light table and conversion tables. Each reader checks the headers first,
 * then the sizes against the bytes left, and only then allocates and copies; a refusal yields an
 * empty optional and names the failed check. The writers emit the same fields in the same loop
 * order, so a layout change on one side must be mirrored on the other. Variant counts, conversion
 * entry counts and entry widths are not stored in the file and come from the caller.
 */
#include "render/terrain_files.h"

#include "core/byte_io.h"
#include "map/liquid_type.h"

#include <cstring>

namespace {

constexpr uint8_t kMagic[4] = {0xA9, 'K', 'V', 'X'};

// Always returns false, so a bool function can record the reason and leave in one statement; the
// optional-returning readers need a separate return. `why` may be null when the caller does not
// want the reason.
bool Refuse(TerrainFileCheck* why, const char* check)
{
    if (why) *why = check;
    return false;
}

// Consumes the tag as it compares, so successive calls walk through the header. Four bytes are
// compared, without the literal's terminator.
bool TagIs(ByteReader& in, const char* tag)
{
    uint8_t bytes[4] = {};
    return in.Bytes(bytes, 4) && std::memcmp(bytes, tag, 4) == 0;
}

// The file header and, for "TEXT" files, the chunk header.
bool ReadHeaders(ByteReader& in, const char* group, const char* chunk, TerrainChunkHeader* header,
                 TerrainFileCheck* why)
{
    // The size test comes before the field reads, because the results of Bytes, U16 and Skip below
    // are not checked.
    if (in.Remaining() < kTerrainHeaderSize) return Refuse(why, "short header");
    uint8_t magic[4];
    in.Bytes(magic, 4);
    if (std::memcmp(magic, kMagic, 4) != 0) return Refuse(why, "file magic");
    if (!TagIs(in, "BRSK")) return Refuse(why, "file tag");
    if (!TagIs(in, group)) return Refuse(why, "group tag");
    if (in.U16() != 1) return Refuse(why, "version");
    in.Skip(6);
    // A null `chunk` means the data follows the file header directly. `header` is not touched on
    // this path and may be null; with a chunk it must point to a header.
    if (!chunk) return true;
    if (in.Remaining() < kTerrainChunkHeaderSize) return Refuse(why, "short chunk header");
    if (!TagIs(in, chunk)) return Refuse(why, "chunk tag");
    // This word and the one after the block size are read only to step over them; WriteHeaders
    // puts zeros there.
    in.U32();
    header->blockSize = in.U32();
    in.U32();
    header->columns = in.U32();
    header->rows = in.U32();
    for (uint32_t& size : header->itemSize) size = in.U32();
    return true;
}

// Must stay field for field in step with ReadHeaders. With a null `chunk` the `header` argument is
// ignored, which is why the light and conversion writers pass an empty one.
void WriteHeaders(ByteWriter& out, const char* group, const char* chunk, const TerrainChunkHeader& header)
{
    out.Bytes(kMagic, 4);
    out.Bytes("BRSK", 4);
    out.Bytes(group, 4);
    out.U16(1);
    out.Zeros(6);
    if (!chunk) return;
    out.Bytes(chunk, 4);
    out.U32(0);
    out.U32(header.blockSize);
    out.U32(0);
    out.U32(header.columns);
    out.U32(header.rows);
    for (uint32_t size : header.itemSize) out.U32(size);
}

}  // namespace

// Gives the empty string both for kind 0 and for a kind out of range. The range test uses
// kLiquidTypeCount, so the array needs an entry for every kind below that count.
const char* ConversionTableInfix(int kind)
{
    static const char* const kInfix[] = {"", "TAR", "LAVA", "swamp", "Water", "WHITEFOG"};
    return kind >= 0 && kind < kLiquidTypeCount ? kInfix[kind] : "";
}

// A kind other than None or Tar gets 65536, even one out of range, since there is no range test
// here.
uint32_t ConversionTableEntries(int kind)
{
    if (kind == IdIndex(LiquidType::None)) return 8192;
    if (kind == IdIndex(LiquidType::Tar)) return 16384;
    return 65536;
}

// `flag555` matters only when the depth is not 8; every other depth gets one of the two 16-bit
// prefixes.
const char* ConversionTablePrefix(int bitsPerPixel, bool flag555)
{
    if (bitsPerPixel == 8) return "8";
    return flag555 ? "555" : "565";
}

// ---- TerrainTextureSlot ----

void TerrainTextureSlot::AllocGrid(int level, int orientation, uint32_t size, int32_t gridColumns, int32_t gridRows)
{
    columns = gridColumns;
    rows = gridRows;
    tileSize[size_t(level)] = int32_t(size);
    grids_[size_t(level * 2 + orientation)].assign(size_t(gridColumns) * size_t(gridRows) * size, 0);
}

// Casting const away is sound because MutableTile changes no member; it only computes an address,
// handed back here as const.
const uint8_t* TerrainTextureSlot::GetTile(int level, int orientation, int32_t column, int32_t row) const
{
    return const_cast<TerrainTextureSlot*>(this)->MutableTile(level, orientation, column, row);
}

// Null means a bad level or orientation, or a grid not allocated. A column or row out of range
// falls back to 0 instead of failing: with 4 columns, column 4 gives column 0. Tiles lie row by
// row, so with 4 columns and 100-byte tiles, column 2 of row 1 starts at (2 + 1 * 4) * 100 = 600.
uint8_t* TerrainTextureSlot::MutableTile(int level, int orientation, int32_t column, int32_t row)
{
    if (level < 0 || level > 2 || orientation < 0 || orientation > 1) return nullptr;
    std::vector<uint8_t>& grid = grids_[size_t(level * 2 + orientation)];
    if (grid.empty() || columns <= 0 || rows <= 0) return nullptr;
    if (column < 0 || column >= columns) column = 0;
    if (row < 0 || row >= rows) row = 0;
    return grid.data() + (size_t(column) + size_t(row) * size_t(columns)) * size_t(tileSize[size_t(level)]);
}

void TerrainTextureSlot::Free()
{
    // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
    for (std::vector<uint8_t>& grid : grids_) std::vector<uint8_t>().swap(grid);
    columns = 0;
    rows = 0;
    tileSize = {};
}

// ---- readers ----

std::optional<TerrainMaskSet> ReadMasksFile(const std::vector<uint8_t>& file, TerrainFileCheck* why)
{
    ByteReader in(file);
    TerrainChunkHeader header;
    if (!ReadHeaders(in, "TEXT", "TMSK", &header, why)) return std::nullopt;
    TerrainMaskSet set;
    uint64_t perRecord = 0;
    for (int level = 0; level < 3; ++level) {
        const uint32_t bytes = header.itemSize[size_t(level)];
        if (bytes == 0 || bytes > kMaxTerrainItemSize) {
            Refuse(why, "mask size");
            return std::nullopt;
        }
        set.bytes[size_t(level)] = bytes;
        // Each level has two masks per record, so sizes 100, 50 and 25 make 350 bytes. The sum is
        // 64-bit so that it cannot wrap before the comparison with the bytes left.
        perRecord += 2ull * bytes;
    }
    if (perRecord * kTerrainMaskCount > in.Remaining()) {
        Refuse(why, "short file");
        return std::nullopt;
    }
    set.masks.resize(6 * kTerrainMaskCount);
    for (int number = 0; number < kTerrainMaskCount; ++number)
        for (int pair = 0; pair < 6; ++pair) {
            // The file holds six masks for each number in turn, while memory groups the numbers by
            // pair. Pairs 0 and 1 belong to level 0, 2 and 3 to level 1, 4 and 5 to level 2, hence
            // pair / 2 for the size.
            std::vector<uint8_t>& mask = set.masks[size_t(pair * kTerrainMaskCount + number)];
            mask.resize(set.bytes[size_t(pair / 2)]);
            in.Bytes(mask.data(), mask.size());
        }
    return set;
}

std::optional<TerrainOutlineBlock> ReadOutlineFile(const std::vector<uint8_t>& file, bool offsets,
                                                   TerrainFileCheck* why)
{
    ByteReader in(file);
    TerrainChunkHeader header;
    if (!ReadHeaders(in, "TEXT", offsets ? "TOFF" : "THGT", &header, why)) return std::nullopt;
    // A row has 21 entries, two bytes each for offsets and one for heights. A smaller block is
    // accepted and gives shorter rows; a block size of 0 gives empty ones.
    const uint32_t rowBytes = offsets ? 42 : 21;
    // A block wider than its row would spill past the table.
    if (header.blockSize > rowBytes) {
        Refuse(why, "block size");
        return std::nullopt;
    }
    if (uint64_t(header.blockSize) * 6 > in.Remaining()) {
        Refuse(why, "short file");
        return std::nullopt;
    }
    TerrainOutlineBlock block;
    block.blockSize = header.blockSize;
    for (std::vector<uint8_t>& row : block.rows) {
        row.resize(header.blockSize);
        if (!row.empty()) in.Bytes(row.data(), row.size());
    }
    return block;
}

std::optional<std::vector<TerrainTextureSlot>> ReadTextureFile(const std::vector<uint8_t>& file, int variants,
                                                               TerrainFileCheck* why)
{
    ByteReader in(file);
    TerrainChunkHeader header;
    if (!ReadHeaders(in, "TEXT", "TDAT", &header, why)) return std::nullopt;
    if (header.columns == 0 || header.rows == 0 || header.columns > kMaxTerrainGridSide ||
        header.rows > kMaxTerrainGridSide) {
        Refuse(why, "grid size");
        return std::nullopt;
    }
    uint64_t perVariant = 0;
    for (uint32_t size : header.itemSize) {
        if (size == 0 || size > kMaxTerrainItemSize) {
            Refuse(why, "tile size");
            return std::nullopt;
        }
        // The leading 2ull counts the two orientations and also makes the whole product 64-bit.
        perVariant += 2ull * header.columns * header.rows * size;
    }
    // The negative test must come first, as the cast would turn -1 into a huge count. Zero
    // variants pass and give an empty vector.
    if (variants < 0 || perVariant * uint64_t(variants) > in.Remaining()) {
        Refuse(why, "short file");
        return std::nullopt;
    }
    std::vector<TerrainTextureSlot> slots(static_cast<size_t>(variants));
    for (TerrainTextureSlot& slot : slots)
        for (int level = 0; level < 3; ++level)
            for (int orientation = 0; orientation < 2; ++orientation) {
                const uint32_t size = header.itemSize[size_t(level)];
                slot.AllocGrid(level, orientation, size, int32_t(header.columns), int32_t(header.rows));
                // The file runs down each column while the grid is stored by rows, so tiles are
                // placed one at a time. With 2 columns and 3 rows, the second tile in the file is
                // column 0, row 1, which lands at index 2.
                for (uint32_t column = 0; column < header.columns; ++column)
                    for (uint32_t row = 0; row < header.rows; ++row)
                        in.Bytes(slot.MutableTile(level, orientation, int32_t(column), int32_t(row)), size);
            }
    return slots;
}

std::optional<std::vector<uint8_t>> ReadLightFile(const std::vector<uint8_t>& file, TerrainFileCheck* why)
{
    ByteReader in(file);
    if (!ReadHeaders(in, "TLIT", nullptr, nullptr, why)) return std::nullopt;
    if (in.Remaining() < kLightTableSize) {
        Refuse(why, "short file");
        return std::nullopt;
    }
    std::vector<uint8_t> table(kLightTableSize);
    in.Bytes(table.data(), table.size());
    return table;
}

std::optional<TerrainConversionTable> ReadConversionFile(const std::vector<uint8_t>& file, uint32_t entries,
                                                         bool wide, TerrainFileCheck* why)
{
    ByteReader in(file);
    if (!ReadHeaders(in, "TCON", nullptr, nullptr, why)) return std::nullopt;
    // 65536 entries need 131072 bytes when wide and 65536 when narrow. Bytes beyond the table are
    // ignored.
    if (in.Remaining() < uint64_t(entries) * (wide ? 2 : 1)) {
        Refuse(why, "short file");
        return std::nullopt;
    }
    // Only the vector matching `wide` is filled; the other stays empty.
    TerrainConversionTable table;
    if (wide) {
        table.wide.resize(entries);
        for (uint16_t& entry : table.wide) entry = in.U16();
    } else {
        table.narrow.resize(entries);
        in.Bytes(table.narrow.data(), entries);
    }
    return table;
}

// ---- writers ----

std::vector<uint8_t> WriteMasksFile(const TerrainMaskSet& set)
{
    ByteWriter out;
    TerrainChunkHeader header;
    header.itemSize = set.bytes;
    WriteHeaders(out, "TEXT", "TMSK", header);
    for (int number = 0; number < kTerrainMaskCount; ++number)
        for (int pair = 0; pair < 6; ++pair) {
            // at() throws when the set holds fewer than 6 * kTerrainMaskCount masks.
            const std::vector<uint8_t>& mask = set.masks.at(size_t(pair * kTerrainMaskCount + number));
            std::vector<uint8_t> padded(mask);
            // Pads a short mask with zeros and cuts a long one, since the reader finds each mask
            // purely by the sizes in the header.
            padded.resize(set.bytes[size_t(pair / 2)], 0);
            out.Bytes(padded.data(), padded.size());
        }
    return out.Take();
}

// Only the table chosen by `offsets` is written; the other is ignored. The body is 6 * 42 = 252
// bytes for offsets and 6 * 21 = 126 for heights.
std::vector<uint8_t> WriteOutlineFile(bool offsets, const std::array<std::array<uint16_t, 21>, 6>& offsetRows,
                                      const std::array<std::array<uint8_t, 21>, 6>& heightRows)
{
    ByteWriter out;
    TerrainChunkHeader header;
    header.blockSize = offsets ? 42 : 21;
    WriteHeaders(out, "TEXT", offsets ? "TOFF" : "THGT", header);
    for (int pair = 0; pair < 6; ++pair)
        for (int c = 0; c < 21; ++c) {
            if (offsets)
                out.U16(offsetRows[size_t(pair)][size_t(c)]);
            else
                out.U8(heightRows[size_t(pair)][size_t(c)]);
        }
    return out.Take();
}

std::vector<uint8_t> WriteTextureFile(const std::vector<TerrainTextureSlot>& variants)
{
    ByteWriter out;
    TerrainChunkHeader header;
    if (!variants.empty()) {
        // The header describes the first variant only, yet the loops below use each slot's own
        // dimensions. All variants must therefore share the grid and tile sizes, or the reader
        // would split the data at the wrong places.
        header.columns = uint32_t(variants[0].columns);
        header.rows = uint32_t(variants[0].rows);
        for (int level = 0; level < 3; ++level) header.itemSize[size_t(level)] = uint32_t(variants[0].tileSize[size_t(level)]);
    }
    WriteHeaders(out, "TEXT", "TDAT", header);
    for (const TerrainTextureSlot& slot : variants)
        for (int level = 0; level < 3; ++level)
            for (int orientation = 0; orientation < 2; ++orientation)
                for (int32_t column = 0; column < slot.columns; ++column)
                    for (int32_t row = 0; row < slot.rows; ++row) {
                        const uint8_t* tile = slot.GetTile(level, orientation, column, row);
                        const size_t size = size_t(slot.tileSize[size_t(level)]);
                        if (tile)
                            out.Bytes(tile, size);
                        else
                            out.Zeros(size);
                    }
    return out.Take();
}

std::vector<uint8_t> WriteLightFile(const std::vector<uint8_t>& table)
{
    ByteWriter out;
    WriteHeaders(out, "TLIT", nullptr, {});
    std::vector<uint8_t> full(table);
    // Brings the table to the exact size ReadLightFile demands, zero-filling a short one and
    // cutting a long one.
    full.resize(kLightTableSize, 0);
    out.Bytes(full.data(), full.size());
    return out.Take();
}

std::vector<uint8_t> WriteConversionFile(const TerrainConversionTable& table)
{
    ByteWriter out;
    WriteHeaders(out, "TCON", nullptr, {});
    // Expects one of the two vectors to be filled, as ReadConversionFile leaves it; with both
    // filled, the narrow bytes would come before the wide entries.
    if (!table.narrow.empty()) out.Bytes(table.narrow.data(), table.narrow.size());
    for (uint16_t entry : table.wide) out.U16(entry);
    return out.Take();
}
