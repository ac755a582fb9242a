// The saved map chunk "SMAP": the tag, the 10,832-byte block of the map's
// scalar fields and tables, the cells (four little-endian words each), the
// item bitmap and the column-bit table. Written and read field by field; a
// chunk read back and written again is byte-identical.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "core/byte_io.h"
#include "core/log.h"
#include "core/game_random.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "map/map_hooks.h"
#include "platform/large_pages.h"
#include "world/display_link.h"
#include "world/interface_link.h"

namespace {

// Turns a map into bytes and rebuilds it from them. WriteMap and ReadMap follow the same sequence,
// and WriteBlock and ReadBlock must stay in step field by field, because nothing in the data names
// a field. On loading, the block is read into a staged copy, CheckBlock tests it, and its sizes
// then tell how many bytes of cells and tables must follow. ReadMap changes the map only after the
// checks and allocations have passed; every earlier exit goes through Refuse, which logs the
// reason.
constexpr char kTag[4] = {'S', 'M', 'A', 'P'};
// Must equal the bytes WriteBlock puts out and ReadBlock takes in, padding included. ReadMap uses
// it to turn away a short chunk before reading any field.
constexpr size_t kBlockSize = 10832;

void WriteHexPos(ByteWriter& out, const HexPos& p)
{
    out.I32(p.col);
    out.I32(p.row);
    out.I32(p.level);
}

HexPos ReadHexPos(ByteReader& in)
{
    HexPos p;
    p.col = in.I32();
    p.row = in.I32();
    p.level = in.I32();
    return p;
}

void WriteDirection(ByteWriter& out, const HexDirection& d)
{
    out.I8(d.dir);
    out.I8(d.levelStep);
    out.U8(d.valid);
}

HexDirection ReadDirection(ByteReader& in)
{
    HexDirection d;
    d.dir = in.I8();
    d.levelStep = in.I8();
    d.valid = in.U8();
    return d;
}

// The whole buffer is written whatever its fill, followed by the next index, so a ring has a fixed
// size in the chunk.
void WriteRing(ByteWriter& out, const HexPos (&ring)[kRingBufferSize], int32_t next)
{
    for (const HexPos& p : ring) WriteHexPos(out, p);
    out.I32(next);
}

void ReadRing(ByteReader& in, HexPos (&ring)[kRingBufferSize], int32_t& next)
{
    for (HexPos& p : ring) p = ReadHexPos(in);
    next = in.I32();
}

void WriteBlock(ByteWriter& out, const HexMapBlock& b)
{
    out.U8(out.PerMachine(b.redrawAll));  // this machine's display draws everything again
    out.I8(b.sizeCode);
    // Padding after the two single bytes, so that the 32-bit fields start at a multiple of four.
    // ReadBlock skips the same count, here and at the other gaps.
    out.Zeros(2);
    out.I32(b.columnShift);
    out.I32(b.rowShift);
    out.I32(b.width);
    out.I32(b.height);
    out.I32(b.hexCount);
    out.I32(b.reserved28);
    out.U8(b.noEdgeLiquid);
    out.Zeros(3);
    out.I32(b.reserved36);
    for (int32_t v : b.reserved40) out.I32(v);
    out.I32(b.reserved72);
    WriteRing(out, b.woodHexes, b.woodNext);
    WriteRing(out, b.eggHexes, b.eggNext);
    WriteRing(out, b.boneHexes, b.boneNext);
    WriteRing(out, b.quarryHexes, b.quarryNext);
    WriteDirection(out, b.wind);
    WriteDirection(out, b.previousWind);
    // Two directions of three bytes each make 6, and these two bring the total to 8.
    out.Zeros(2);
    out.I32(b.windChangeTick);
    for (int32_t v : b.reserved9704) out.I32(v);
    out.I32(b.updateBlockColumn);
    out.I32(b.updateBlockRow);
    out.I32(b.updateOffsetColumn);
    out.I32(b.updateOffsetRow);
    out.I32(b.updatePhase);
    out.Bytes(b.updateOrder, sizeof b.updateOrder);
    out.I32(b.updateBudget);
    out.Bytes(b.columnTop, sizeof b.columnTop);
    out.U8(b.climate);
    out.Zeros(3);
    out.I32(b.itemBitmapWordsPerRow);
    out.I32(b.itemBitmapRowShift);
}

void ReadBlock(ByteReader& in, HexMapBlock& b)
{
    b.redrawAll = in.U8();
    b.sizeCode = in.I8();
    in.Skip(2);
    b.columnShift = in.I32();
    b.rowShift = in.I32();
    b.width = in.I32();
    b.height = in.I32();
    b.hexCount = in.I32();
    b.reserved28 = in.I32();
    b.noEdgeLiquid = in.U8();
    in.Skip(3);
    b.reserved36 = in.I32();
    for (int32_t& v : b.reserved40) v = in.I32();
    b.reserved72 = in.I32();
    ReadRing(in, b.woodHexes, b.woodNext);
    ReadRing(in, b.eggHexes, b.eggNext);
    ReadRing(in, b.boneHexes, b.boneNext);
    ReadRing(in, b.quarryHexes, b.quarryNext);
    b.wind = ReadDirection(in);
    b.previousWind = ReadDirection(in);
    in.Skip(2);
    b.windChangeTick = in.I32();
    for (int32_t& v : b.reserved9704) v = in.I32();
    b.updateBlockColumn = in.I32();
    b.updateBlockRow = in.I32();
    b.updateOffsetColumn = in.I32();
    b.updateOffsetRow = in.I32();
    b.updatePhase = in.I32();
    in.Bytes(b.updateOrder, sizeof b.updateOrder);
    b.updateBudget = in.I32();
    in.Bytes(b.columnTop, sizeof b.columnTop);
    b.climate = in.U8();
    in.Skip(3);
    b.itemBitmapWordsPerRow = in.I32();
    b.itemBitmapRowShift = in.I32();
}

bool IsValidDirection(const HexDirection& d)
{
    // The direction byte is signed, so it is cast before it is compared with the unsigned marker
    // for no direction; a stored -1 compares as 255.
    const bool dirOk = (d.dir >= 0 && d.dir <= 5) || uint8_t(d.dir) == kNoDirection;
    return dirOk && d.levelStep >= -1 && d.levelStep <= 1 && d.valid <= 1;
}

bool InRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// Checks every field the map allocates, indexes or enumerates by against
// what the map itself computes from the size code. Returns the name of the
// first bad field, or null when the block is sound.
const char* CheckBlock(const HexMapBlock& b)
{
    // This test comes first because the shift and all sizes below are derived from the code. Codes
    // 2 to 5 give shifts 7 to 10, so sides of 128 to 1024 hexes, and the hex count stays well
    // inside 32 bits.
    if (b.sizeCode < 2 || b.sizeCode > 5) return "size code";
    const int32_t shift = b.sizeCode + 5;
    if (b.columnShift != shift) return "column shift";
    if (b.rowShift != shift) return "row shift";
    if (b.width != (1 << shift)) return "width";
    if (b.height != (1 << shift)) return "height";
    if (b.hexCount != (1 << shift) * (1 << shift)) return "hex count";
    // The bitmap has one bit per hex. Size code 3 gives a side of 256, so 256 / 32 = 8 words per
    // row, and the row shift is 8 - 5 = 3 because 1 << 3 is 8.
    if (b.itemBitmapWordsPerRow != (1 << shift) / 32) return "item bitmap words per row";
    if (b.itemBitmapRowShift != shift - 5) return "item bitmap row shift";
    if (!InRange(b.woodNext, 0, kRingBufferSize - 1) || !InRange(b.eggNext, 0, kRingBufferSize - 1) ||
        !InRange(b.boneNext, 0, kRingBufferSize - 1) || !InRange(b.quarryNext, 0, kRingBufferSize - 1))
        return "ring buffer index";
    if (!IsValidDirection(b.wind) || !IsValidDirection(b.previousWind)) return "wind";
    // Offsets of 0 to 7 on two axes make 64 combinations, the same span as the phase and the
    // entries of the update order, 0 to 63.
    if (!InRange(b.updateBlockColumn, 0, b.width - 1) || !InRange(b.updateBlockRow, 0, b.height - 1) ||
        !InRange(b.updateOffsetColumn, 0, 7) || !InRange(b.updateOffsetRow, 0, 7) || !InRange(b.updatePhase, 0, 63))
        return "update cursor";
    for (uint8_t v : b.updateOrder)
        if (v > 63) return "update order";
    // The hex update visits this many hexes every tick. Create gives
    // hexCount / 256 + 1 and the console at most kMaxUpdateBudget; anything
    // more is a damaged file.
    const int32_t maxBudget = std::max(kMaxUpdateBudget, b.hexCount / 256 + 1);
    if (!InRange(b.updateBudget, 0, maxBudget)) return "update budget";
    if (b.climate > 3) return "climate";
    return nullptr;
}

uint32_t LoadU32(const uint8_t* p)
{
    // Each byte is widened to unsigned before its shift, since a top byte of 128 or more would not
    // fit a signed int. Bytes 78 56 34 12 give 0x12345678 on a machine of any byte order, and the
    // pointer needs no alignment.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void StoreU32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

HexCell LoadCell(const uint8_t* p)
{
    return HexCell{LoadU32(p), LoadU32(p + 4), LoadU32(p + 8), LoadU32(p + 12)};
}

// Returns false in every case so that a caller can log and leave in one statement. The text is
// completed as "bad ...", so pass a noun.
bool Refuse(const char* what)
{
    DebugPrintf("Saved map chunk refused: bad %s.\n", what);
    return false;
}

} // namespace

bool HexMap::WriteMap(ByteWriter& out) const
{
    // Tested before the first byte goes out, so a map without its tables adds nothing to the
    // writer.
    if (!cells || !itemBitmap || !columnBit) return false;
    out.Bytes(kTag, sizeof kTag);
    WriteBlock(out, *this);

    // Cells go out through a staging buffer so the writer grows in large
    // steps; each word is still written little-endian on its own.
    constexpr size_t kBatch = 4096;
    std::vector<uint8_t> staging(kBatch * sizeof(HexCell));
    const HexCell own = HexCell::PerMachineBits();
    // A batch is 4096 cells of 16 bytes, or 64 KiB, and the smallest map takes four. The word
    // offsets below assume that a cell is exactly four 32-bit words.
    for (size_t first = 0; first < size_t(hexCount); first += kBatch) {
        const size_t n = std::min(kBatch, size_t(hexCount) - first);
        for (size_t i = 0; i < n; ++i) {
            // Route-search marks belong to a search in progress, never to a
            // saved world: a parked search must not leave hexes visited for
            // good in the game that is loaded later.
            HexCell c = cells[first + i];
            // Cleared on the copy, so a search running in this map keeps its own marks.
            c.SetSearchMarkGame(false);
            c.SetSearchMarkWorker(false);
            uint8_t* p = &staging[i * sizeof(HexCell)];
            StoreU32(p, out.PerMachine(c.w0, own.w0));
            StoreU32(p + 4, out.PerMachine(c.w1, own.w1));
            StoreU32(p + 8, out.PerMachine(c.w2, own.w2));
            StoreU32(p + 12, out.PerMachine(c.w3, own.w3));
        }
        out.Bytes(staging.data(), n * sizeof(HexCell));
    }
    const size_t bitmapWords = size_t(height) * size_t(itemBitmapWordsPerRow);
    for (size_t i = 0; i < bitmapWords; ++i) out.U32(itemBitmap[i]);
    // The table is counted by height though it is indexed by column, which works because
    // CheckBlock accepts square maps only.
    for (int32_t c = 0; c < height; ++c) out.U32(columnBit[c]);
    return true;
}

// Needs a map that has never been given cells. On refusal the map is unchanged, but the reader may
// already have moved past the tag and the block.
bool HexMap::ReadMap(ByteReader& in)
{
    if (cells || sectors || sizeCode != kNoMapSizeCode) return Refuse("target map (it already has cells)");

    char tag[4] = {};
    in.Bytes(tag, sizeof tag);
    // The read is tested before the tag is compared, so a short chunk is reported as short and not
    // as a wrong tag.
    if (!in.Ok()) return Refuse("tag (chunk too short)");
    if (std::memcmp(tag, kTag, sizeof tag) != 0) return Refuse("tag");

    // Everything is checked in the staged copy and in the input bytes before
    // any of it is allocated or stored, so a refused chunk leaves this map
    // exactly as it was.
    if (in.Remaining() < kBlockSize) return Refuse("block (chunk too short)");
    auto staged = std::unique_ptr<HexMapBlock>(new (std::nothrow) HexMapBlock);
    // Allocation here and below uses the form that returns null, so running out of memory becomes
    // an ordinary refusal.
    if (!staged) return Refuse("block (out of memory)");
    ReadBlock(in, *staged);
    if (!in.Ok()) return Refuse("block (chunk too short)");
    if (const char* bad = CheckBlock(*staged)) return Refuse(bad);

    const HexMapBlock& b = *staged;
    const size_t cellBytes = size_t(b.hexCount) * sizeof(HexCell);
    const size_t bitmapWords = size_t(b.height) * size_t(b.itemBitmapWordsPerRow);
    // CheckBlock has bounded every factor by now. The largest map needs 16 MiB of cells, 128 KiB
    // of bitmap and 4 KiB of column words.
    const size_t tailBytes = cellBytes + bitmapWords * 4 + size_t(b.height) * 4;
    if (in.Remaining() < tailBytes) return Refuse("cells (chunk too short)");

    // The reader stays at this spot while the cells are first checked and later copied straight
    // from its bytes. The single skip after the copy moves it past all three tables.
    const uint8_t* cellData = in.Current();
    for (size_t i = 0; i < size_t(b.hexCount); ++i) {
        const HexCell c = LoadCell(cellData + i * sizeof(HexCell));
        if (c.Liquid() > LiquidType::WhiteFog) return Refuse("cell liquid type");
        if (c.Item() > kLastHexItem) return Refuse("cell item");
    }
    const uint8_t* bitmapData = cellData + cellBytes;
    const uint8_t* columnData = bitmapData + bitmapWords * 4;
    // Entry c must have just bit c % 32 set: entry 0 is 1, entry 33 is 2. The pattern repeats
    // every 32 columns, as the bitmap's words do.
    for (int32_t c = 0; c < b.height; ++c)
        if (LoadU32(columnData + size_t(c) * 4) != 1u << (c % 32)) return Refuse("column-bit table");

    auto newCells = std::unique_ptr<HexCell[]>(new (std::nothrow) HexCell[size_t(b.hexCount)]);
    // One sector list serves 16 hexes, so the smallest map gets 1024. The chunk holds no sector
    // contents, so the lists are built new.
    auto newSectors = std::unique_ptr<SectorList[]>(new (std::nothrow) SectorList[size_t(b.hexCount / 16)]);
    auto newBitmap = std::unique_ptr<uint32_t[]>(new (std::nothrow) uint32_t[bitmapWords]);
    auto newColumnBit = std::unique_ptr<uint32_t[]>(new (std::nothrow) uint32_t[size_t(b.height)]);
    // All four are tested together, and whichever did succeed are freed by their owners on return.
    if (!newCells || !newSectors || !newBitmap || !newColumnBit) return Refuse("size (out of memory)");
    // As a new map's cells (HexMap::Create).
    platform::AdviseLargePages(newCells.get(), size_t(b.hexCount) * sizeof(HexCell));

    for (size_t i = 0; i < size_t(b.hexCount); ++i) {
        newCells[i] = LoadCell(cellData + i * sizeof(HexCell));
        // Cleared again on loading, so marks present in the chunk's cells do not reach the new map
        // either.
        newCells[i].SetSearchMarkGame(false);
        newCells[i].SetSearchMarkWorker(false);
    }
    for (size_t i = 0; i < bitmapWords; ++i) newBitmap[i] = LoadU32(bitmapData + i * 4);
    for (int32_t c = 0; c < b.height; ++c) newColumnBit[c] = LoadU32(columnData + size_t(c) * 4);
    in.Skip(tailBytes);

    // Assigns only the base part with the scalars and small tables; the owning pointers are set
    // one by one below. No step from here on can refuse.
    static_cast<HexMapBlock&>(*this) = b;
    cells = std::move(newCells);
    // Must follow both the block and the cells, since it uses the new hex count to index the new
    // array.
    lastCell = &cells[size_t(hexCount) - 1];
    RecountExploredBlocks();
    DebugPrint("Creating Sectors...\n");
    sectors = std::move(newSectors);
    itemBitmap = std::move(newBitmap);
    columnBit = std::move(newColumnBit);

    DebugPrint("Creating Gamestate...\n");
    const HexMapHooks& hooks = GetHexMapHooks();
    // The hook is optional. It is called once cells, sectors and both tables belong to the map.
    if (hooks.newGamestate) hooks.newGamestate();
    DrawJitterTables();
    GetDisplayLink().ResetDisplay(false);
    // Overrides the flag that came in with the block, so a loaded map is drawn in full whatever
    // was saved.
    redrawAll = 1;
    return true;
}
