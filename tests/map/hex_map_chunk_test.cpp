/*
 * Checks the binary chunk that a HexMap is saved to and loaded from. A map is created, given
 * distinctive values and written to bytes. Those bytes are then compared at fixed offsets, read
 * back and written again, or damaged in one place and offered to ReadMap, which must refuse them
 * and leave the map empty. Hooks and display callbacks append to one shared call list, which has
 * to be cleared just before a read if only that read's calls are to be judged.
 */
#include "map/hex_map.h"
#include "map/map_hooks.h"
#include "map/terrain_type_table.h"

#include "core/byte_io.h"
#include "core/log.h"

#include "support/fake_links.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kBlockStart = 4;
// The cells follow the 4-byte tag and the 10,832-byte block, so cell n starts at 10836 + 16 n.
constexpr size_t kCellStart = 4 + 10832;

std::vector<std::string> g_calls;

class MapChunk : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_calls.clear();
        HexMapHooks h;
        h.newGamestate = [] { g_calls.push_back("new"); };
        h.createGamestate = [] { g_calls.push_back("create"); };
        SetHexMapHooks(h);
        links.ui.openGamePanels = [] { g_calls.push_back("panels"); };
        links.display.resetDisplay = [](bool newMap) { g_calls.push_back(newMap ? "display new" : "display load"); };
    }
    // The hooks and the terrain type table are reached through global functions and outlive the
    // fixture, so both are dropped here to keep one test from leaking into the next.
    void TearDown() override
    {
        SetHexMapHooks(HexMapHooks{});
        delete GetTerrainTypeTable();
    }
    FakeLinks links;

    // A 128-hex map with something in every part of the chunk.
    static void Furnish(HexMap& map)
    {
        HexCell* cell = map.GetCell(40, 41);
        cell->SetItemBits(58);
        cell->SetItemOwnerBits(7);
        cell->SetItemAmount(99);
        cell->SetLiquid(LiquidType::Sea);
        cell->SetLiquidLevel(77);
        cell->SetExploredMask(0xa5);
        cell->SetLocalFog(31);
        cell->SetOcclusion(5);
        cell->SetGround(45); // above the table: kept as stored
        map.SetColumnMark(40, 41, true);
        map.GetCell(127, 127)->SetHeight(1022);
        map.woodHexes[3] = HexPos(1, 2, 3);
        map.woodNext = 4;
        map.quarryHexes[199] = HexPos(9, 8, 7);
        map.quarryNext = 199;
        map.wind = HexDirection::Of(4);
        map.previousWind = HexDirection::Of(2, -1, 0);
        map.windChangeTick = 12345;
        map.updateBlockColumn = 120;
        map.updateBlockRow = 8;
        map.updateOffsetColumn = 7;
        map.updateOffsetRow = 3;
        map.updatePhase = 63;
        map.updateBudget = 99;
        map.columnTop[17] = 80;
        map.climate = 3;
        map.reserved40[2] = -5;
    }

    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot
    // be used in a function that returns one. A failed write therefore still hands back whatever
    // bytes were produced.
    static std::vector<uint8_t> Written(const HexMap& map)
    {
        ByteWriter out;
        EXPECT_TRUE(map.WriteMap(out));
        return out.Take();
    }

    static std::vector<uint8_t> GoodChunk()
    {
        HexMap map;
        EXPECT_TRUE(map.Create(2));
        Furnish(map);
        return Written(map);
    }
};

// Stores the low byte first: 0x01020304 becomes 04 03 02 01. The checked at() throws on an offset
// past the end instead of writing outside the chunk.
void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.at(at + i) = uint8_t(v >> (8 * i));
}

// Indexing is unchecked, so the caller must know that at + 3 lies inside the chunk. Each byte is
// widened to unsigned before its shift, since a byte of 0x80 or more shifted by 24 would not fit a
// signed int.
uint32_t GetU32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

TEST_F(MapChunk, LayoutOfTheBlock)
{
    const std::vector<uint8_t> chunk = GoodChunk();
    ASSERT_EQ(chunk.size(), 275540u); // 4 + 10,832 + 262,144 + 2,048 + 512
    EXPECT_EQ(std::memcmp(chunk.data(), "SMAP", 4), 0);
    const size_t b = kBlockStart;
    struct Field {
        size_t offset;
        uint32_t value;
    };
    // The wood ring starts at 72 and its entries take 12 bytes, so entry 3 is at 72 + 36 and the
    // index after 200 entries at 72 + 2400 = 2472. Quarry entry 199 likewise ends where its index
    // begins, at 9684. The last row shows that an unused entry is stored with column -1, not 0.
    const Field fields[] = {
        {b + 4, 7},       {b + 8, 7},          {b + 12, 128},       {b + 16, 128},       {b + 20, 16384},
        {b + 72 + 36, 1}, {b + 72 + 40, 2},    {b + 72 + 44, 3},    {b + 2472, 4},       {b + 9684, 199},
        {b + 9684 - 12, 9}, {b + 9696, 12345}, {b + 9700, 0xffffffffu}, {b + 9708, 120}, {b + 9712, 8},
        {b + 9716, 7},    {b + 9720, 3},       {b + 9724, 63},      {b + 9792, 99},      {b + 10824, 4},
        {b + 10828, 2},   {b + 36 + 8, uint32_t(-5)}, {b + 72, 0xffffffffu},
    };
    for (const Field& f : fields) EXPECT_EQ(GetU32(chunk, f.offset), f.value) << "offset " << f.offset - b;
    EXPECT_EQ(chunk[b + 0], 1);   // redrawAll
    EXPECT_EQ(chunk[b + 1], 2);   // sizeCode
    EXPECT_EQ(chunk[b + 28], 1);  // noEdgeLiquid
    // A direction takes three bytes: direction, level step and valid flag. The previous wind's
    // level step of -1 is therefore stored as 0xff.
    EXPECT_EQ(chunk[b + 9688], 4); // wind direction
    EXPECT_EQ(chunk[b + 9689], 0);
    EXPECT_EQ(chunk[b + 9690], 1);
    EXPECT_EQ(chunk[b + 9691], 2); // previous wind
    EXPECT_EQ(chunk[b + 9692], 0xff);
    EXPECT_EQ(chunk[b + 9693], 0);
    EXPECT_EQ(chunk[b + 9728], 37); // updateOrder
    EXPECT_EQ(chunk[b + 9796 + 17], 80);
    EXPECT_EQ(chunk[b + 9796 + 200], 0); // columns past the map
    EXPECT_EQ(chunk[b + 10820], 3);
    // Cell (40, 41) is cell 40 + 41 x 128; its words follow little-endian.
    const size_t at = kCellStart + (40 + 41 * 128) * 16;
    // A second map furnished the same way supplies the expected words, so this check covers where
    // the cell is stored without repeating how its fields are packed.
    HexMap probe;
    ASSERT_TRUE(probe.Create(2));
    Furnish(probe);
    const HexCell expect = *probe.GetCell(40, 41);
    EXPECT_EQ(GetU32(chunk, at), expect.w0);
    EXPECT_EQ(GetU32(chunk, at + 4), expect.w1);
    EXPECT_EQ(GetU32(chunk, at + 8), expect.w2);
    EXPECT_EQ(GetU32(chunk, at + 12), expect.w3);
    const size_t bitmap = kCellStart + 16384 * 16;
    // Each row has 4 words of 32 columns, so row 41 starts at word 41 << 2 = 164. Column 40 falls
    // in the next word, 165, at bit 40 - 32 = 8.
    EXPECT_EQ(GetU32(chunk, bitmap + ((41 << 2) + 1) * 4), 1u << 8);
    const size_t columns = bitmap + 128 * 4 * 4;
    // The table holds each column's bit within its bitmap word: column 33 is bit 1 of the second
    // word, hence 2.
    EXPECT_EQ(GetU32(chunk, columns + 33 * 4), 2u);
}

TEST_F(MapChunk, WriteReadWriteIsByteIdentical)
{
    for (int code : {2, 4}) {
        SCOPED_TRACE(code);
        HexMap original;
        ASSERT_TRUE(original.Create(code));
        Furnish(original);
        original.redrawAll = 0; // the display cleared it; reading sets it again
        const std::vector<uint8_t> first = Written(original);

        // Forgets the calls made while the original was created, so that the list compared below
        // belongs to the read alone.
        g_calls.clear();
        HexMap copy;
        ByteReader in(first);
        ASSERT_TRUE(copy.ReadMap(in));
        EXPECT_EQ(in.Remaining(), 0u);
        EXPECT_EQ(g_calls, (std::vector<std::string>{"new", "display load"}));
        EXPECT_EQ(copy.redrawAll, 1);
        EXPECT_EQ(copy.sizeCode, code);
        // The last cell is a pointer, so it must point into the copy's own cells and cannot come
        // from the saved bytes.
        EXPECT_EQ(copy.lastCell, copy.GetCell(copy.width - 1, copy.height - 1));
        EXPECT_EQ(std::memcmp(copy.cells.get(), original.cells.get(), size_t(original.GetCellsSize())), 0);
        EXPECT_EQ(copy.woodHexes[3], HexPos(1, 2, 3));
        EXPECT_EQ(copy.previousWind, HexDirection::Of(2, -1, 0));
        EXPECT_EQ(copy.GetCell(40, 41)->Ground(), 45);
        EXPECT_NE(copy.GetSector(copy.width / 4 - 1, copy.height / 4 - 1), nullptr);
        EXPECT_EQ(copy.GetSector(0, 0)->first, nullptr);

        // Reading set the flag to 1, but the first chunk was written with 0; without this the two
        // chunks would differ in that byte.
        copy.redrawAll = 0;
        EXPECT_EQ(Written(copy), first);
    }
}

TEST_F(MapChunk, RouteSearchMarksAreNeitherSavedNorLoaded)
{
    HexMap original;
    ASSERT_TRUE(original.Create(2));
    original.GetCell(10, 60)->SetSearchMarkGame(true);
    original.GetCell(11, 60)->SetSearchMarkWorker(true);
    const std::vector<uint8_t> bytes = Written(original);

    HexMap copy;
    ByteReader in(bytes);
    ASSERT_TRUE(copy.ReadMap(in));
    EXPECT_FALSE(copy.GetCell(10, 60)->SearchMarkGame());
    EXPECT_FALSE(copy.GetCell(11, 60)->SearchMarkWorker());

    // Marks that reach a file anyway (an older writer) are cleared on reading.
    std::vector<uint8_t> marked = bytes;
    // With a column shift of 7, cell (10, 60) is number 10 + 60 x 128 = 7690. The final 8 skips
    // its first two words.
    const size_t w2 = kCellStart + (size_t(10) + (size_t(60) << copy.columnShift)) * sizeof(HexCell) + 8;
    // The fourth byte of a little-endian word holds bits 24 to 31, so bits 25 and 26 are 0x02 and
    // 0x04 of it.
    marked[w2 + 3] |= 0x06;  // bits 25 and 26 of the third word
    HexMap again;
    ByteReader in2(marked);
    ASSERT_TRUE(again.ReadMap(in2));
    EXPECT_FALSE(again.GetCell(10, 60)->SearchMarkGame());
    EXPECT_FALSE(again.GetCell(10, 60)->SearchMarkWorker());
}

// Loading never replaces a live map: the read fails and the old cell array stays in place. Writing
// a map without cells fails too, and leaves not even a tag in the output.
TEST_F(MapChunk, ReadRefusesAMapThatHasCells)
{
    const std::vector<uint8_t> chunk = GoodChunk();
    HexMap map;
    ASSERT_TRUE(map.Create(2));
    HexCell* before = map.cells.get();
    ByteReader in(chunk);
    EXPECT_FALSE(map.ReadMap(in));
    EXPECT_EQ(map.cells.get(), before);
    HexMap empty;
    ByteWriter out;
    EXPECT_FALSE(empty.WriteMap(out));
    EXPECT_EQ(out.Size(), 0u);
}

struct Corruption {
    const char* reason; // the field the refusal names in its log line
    size_t offset;      // from the start of the chunk; kCut: cut the chunk to `value` bytes
    uint32_t value;
    int bytes; // 1 or 4; 4-byte values inside the cells are ORed into the word
};

// No real offset can equal this value, so it can mark the rows that shorten the chunk.
constexpr size_t kCut = SIZE_MAX;
constexpr size_t B = kBlockStart;

// Each row breaks one value of an otherwise sound 128 map, so the refusal must name that field.
// Some values would suit another map size, such as width 256, but contradict size code 2. Losing
// just the final byte, which belongs to the column-bit table, is still reported as cells: the
// length check there covers the cells and both tables after them.
const Corruption kCorruptions[] = {
    {"tag", 0, 'G', 1},
    {"size code", B + 1, 1, 1},
    {"size code", B + 1, 6, 1},
    {"size code", B + 1, 254, 1},
    {"column shift", B + 4, 8, 4},
    {"row shift", B + 8, 6, 4},
    {"width", B + 12, 256, 4},
    {"height", B + 16, 0x7fffffff, 4},
    {"hex count", B + 20, 16385, 4},
    {"hex count", B + 20, 0x80000000u, 4},
    {"item bitmap words per row", B + 10824, 8, 4},
    {"item bitmap row shift", B + 10828, 3, 4},
    {"ring buffer index", B + 2472, 200, 4},
    {"ring buffer index", B + 4876, uint32_t(-1), 4},
    {"ring buffer index", B + 7280, 1000, 4},
    {"ring buffer index", B + 9684, 200, 4},
    {"wind", B + 9688, 6, 1},
    {"wind", B + 9689, 2, 1},
    {"wind", B + 9693, 2, 1},
    {"update cursor", B + 9708, 128, 4},
    {"update cursor", B + 9712, uint32_t(-8), 4},
    {"update cursor", B + 9720, 8, 4},
    {"update cursor", B + 9724, 64, 4},
    {"update order", B + 9728 + 3, 64, 1},
    {"update budget", B + 9792, 1025, 4},
    {"update budget", B + 9792, uint32_t(-1), 4},
    {"climate", B + 10820, 4, 1},
    {"cell liquid type", kCellStart + 5 * 16 + 4, 0x6, 1},
    {"cell item", kCellStart + 77 * 16 + 4, 77u << 14, 4},
    {"column-bit table", kCellStart + 16384 * 16 + 512 * 4 + 9 * 4, 1u << 10, 4},
    {"tag (chunk too short)", kCut, 3, 0},
    {"block (chunk too short)", kCut, 5000, 0},
    {"cells (chunk too short)", kCut, kCellStart + 1000, 0},
    {"cells (chunk too short)", kCut, 275540 - 1, 0},
};

TEST_F(MapChunk, CorruptChunksAreRefusedWithoutAHalfBuiltMap)
{
    const std::vector<uint8_t> good = GoodChunk();
    Log log;
    int index = 0;
    for (const Corruption& c : kCorruptions) {
        SCOPED_TRACE(testing::Message() << "case " << index++ << ": " << c.reason);
        std::vector<uint8_t> bad = good;
        if (c.offset == kCut) bad.resize(c.value);
        else if (c.bytes == 1) bad.at(c.offset) = uint8_t(c.value);
        else PutU32(bad, c.offset, c.bytes == 4 && c.offset >= kCellStart && c.offset < kCellStart + 16384 * 16
                                       ? GetU32(bad, c.offset) | c.value
                                       : c.value);
        g_calls.clear();
        HexMap map;
        ByteReader in(bad);
        EXPECT_FALSE(map.ReadMap(in));
        // Must be an ASSERT, because back() on an empty list is undefined. The log gathers lines
        // over all cases, so the latest one belongs to this read.
        ASSERT_FALSE(log.Lines().empty());
        EXPECT_EQ(log.Lines().back(), std::string("Saved map chunk refused: bad ") + c.reason + ".");
        EXPECT_EQ(map.sizeCode, kNoMapSizeCode);
        EXPECT_EQ(map.cells, nullptr);
        EXPECT_EQ(map.sectors, nullptr);
        EXPECT_EQ(map.itemBitmap, nullptr);
        EXPECT_EQ(map.columnBit, nullptr);
        EXPECT_EQ(map.width, 0);
        EXPECT_EQ(map.hexCount, 0);
        // A refusal has to come before the new-game hook and the display reset, or a bad file
        // would already have disturbed the running game.
        EXPECT_TRUE(g_calls.empty());
        EXPECT_EQ(map.GetCell(0, 0), nullptr);

        // The same map then reads a sound chunk.
        ByteReader again(good);
        // ReadMap refuses a map that has cells, so this also fails if the refused read left any
        // behind.
        EXPECT_TRUE(map.ReadMap(again));
        EXPECT_EQ(map.width, 128);
    }
}

// The limit depends on the map's size: 1025 passes here for a 512 map, while the corruption table
// expects the same value to be refused for a 128 map.
TEST_F(MapChunk, ASavedBudgetMayReachWhatCreateGivesTheMap)
{
    // A 512 map is created with a budget of 1025, above the console's 1024.
    const struct { int32_t budget; bool accepted; } rows[] = {{1025, true}, {1026, false}};
    for (auto r : rows) {
        SCOPED_TRACE(r.budget);
        std::vector<uint8_t> chunk;
        {
            HexMap original;
            ASSERT_TRUE(original.Create(4));
            EXPECT_EQ(original.updateBudget, 1025);
            original.updateBudget = r.budget;
            chunk = Written(original);
        }
        HexMap copy;
        ByteReader in(chunk);
        EXPECT_EQ(copy.ReadMap(in), r.accepted);
        if (r.accepted) {
            EXPECT_EQ(copy.GetUpdateBudget(), r.budget);
        }
    }
}

TEST_F(MapChunk, AConsistentHugeMapWithoutItsDataIsRefusedBeforeAllocating)
{
    // A block claiming a 1024 map, every derived field consistent, followed by
    // the data of a 128 map: refused by the length check, nothing allocated.
    std::vector<uint8_t> bad = GoodChunk();
    // Size code 5 needs shifts of 10, as 1 << 10 = 1024, and 1024 / 32 = 32 bitmap words per row,
    // a shift of 5. Its cells alone would take 16 MiB, against the 275,540 bytes present.
    bad[B + 1] = 5;
    PutU32(bad, B + 4, 10);
    PutU32(bad, B + 8, 10);
    PutU32(bad, B + 12, 1024);
    PutU32(bad, B + 16, 1024);
    PutU32(bad, B + 20, 1024 * 1024);
    PutU32(bad, B + 10824, 32);
    PutU32(bad, B + 10828, 5);
    HexMap map;
    ByteReader in(bad);
    EXPECT_FALSE(map.ReadMap(in));
    EXPECT_EQ(map.cells, nullptr);
    EXPECT_EQ(map.sizeCode, kNoMapSizeCode);
}

} // namespace
