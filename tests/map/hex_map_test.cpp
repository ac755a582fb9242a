/*
 * Checks the hex map's storage and rules: the bit layout of the four-word cell, creation and
 * teardown for size codes 2 to 5, border blocking, storey and item queries, wind timing and random
 * draws. The fixture routes calls to outside subsystems into one shared list and supplies a clock
 * that tests set by hand. A map has no cells until Create succeeds, and a map local to a test body
 * is destroyed before TearDown frees the terrain table. Tests on random draws rebuild the shared
 * table first, because its position carries over from earlier draws.
 */
#include "map/hex_map.h"
#include "map/map_hooks.h"
#include "map/terrain_type_table.h"

#include "core/log.h"
#include "core/game_random.h"
#include "objects/object_type.h"
#include "objects/object_type_table.h"

#include "support/fake_links.h"

#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <string>
#include <vector>

namespace {

// Names of outside calls in the order they happened. Hooks and fake links append to the same list,
// so a test can compare the order across both; SetUp empties it so that nothing leaks from one
// test into the next.
std::vector<std::string> g_calls;
// The clock that the map sees through the gameTick hook. It stands still until a test assigns it,
// which lets the wind test step to exact tick distances.
uint32_t g_tick = 0;

// The lambdas capture nothing and reach the namespace globals directly, so the returned hooks stay
// valid after this function ends.
HexMapHooks RecordingHooks()
{
    HexMapHooks h;
    h.newGamestate = [] { g_calls.push_back("new"); };
    h.createGamestate = [] { g_calls.push_back("create"); };
    h.destroyGamestate = [] { g_calls.push_back("destroy"); };
    h.gameTick = [] { return g_tick; };
    return h;
}

// Test bodies create their own HexMap after SetUp has installed the hooks, so the calls made by
// Create and by the destructor are both recorded.
class HexMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_calls.clear();
        g_tick = 0;
        SetHexMapHooks(RecordingHooks());
        links.ui.openGamePanels = [] { g_calls.push_back("panels"); };
        // The flag is turned into two different strings, so a test can tell a new map from a
        // loaded one by the recorded text alone.
        links.display.resetDisplay = [](bool newMap) { g_calls.push_back(newMap ? "display new" : "display load"); };
    }
    void TearDown() override
    {
        // Default hooks replace the recording ones, so a map made outside this fixture no longer
        // writes to the list.
        SetHexMapHooks(HexMapHooks{});
        // The maps of the test body are gone by now, so the table has no map left that could read
        // it. Deleting a null pointer is harmless if no table was made.
        delete GetTerrainTypeTable();
    }
    FakeLinks links;
};

// Runs each packed field through its own setter and getter twice, once in an empty cell and once
// in a full one. The first pass finds values that land in foreign bits, the second finds clears
// that wipe foreign bits.
TEST(HexCellLayout, FieldsStayInTheirBits)
{
    struct Field {
        const char* name;
        void (*set)(HexCell&, int32_t);
        int32_t (*get)(const HexCell&);
        // Largest value the setter is expected to store, which can be less than the mask allows:
        // height has ten bits, enough for 1023, but ends at 1022.
        int32_t max;
        int word;
        uint32_t mask;
    };
    const Field fields[] = {
        {"height", [](HexCell& c, int32_t v) { c.SetHeight(v); }, [](const HexCell& c) { return c.Height(); }, 1022, 0, 0x3ffu},
        {"ground", [](HexCell& c, int32_t v) { c.SetGround(v); }, [](const HexCell& c) { return c.Ground(); }, 63, 0, 0xfc00u},
        {"groundVariant", [](HexCell& c, int32_t v) { c.SetGroundVariant(v); }, [](const HexCell& c) { return c.GroundVariant(); }, 3, 0, 0x30000u},
        {"exploredMask", [](HexCell& c, int32_t v) { c.SetExploredMask(uint32_t(v)); }, [](const HexCell& c) { return int32_t(c.ExploredMask()); }, 255, 0, 0x7f80000u},
        {"itemOwner", [](HexCell& c, int32_t v) { c.SetItemOwnerBits(v); }, [](const HexCell& c) { return c.ItemOwner(); }, 15, 0, 0x78000000u},
        {"raftHere", [](HexCell& c, int32_t v) { c.SetRaftHere(v); }, [](const HexCell& c) { return int32_t(c.RaftHere()); }, 1, 0, 0x80000000u},
        {"liquid", [](HexCell& c, int32_t v) { c.SetLiquid(LiquidType(v)); }, [](const HexCell& c) { return IdIndex(c.Liquid()); }, 15, 1, 0xfu},
        {"liquidLevel", [](HexCell& c, int32_t v) { c.SetLiquidLevel(v); }, [](const HexCell& c) { return c.LiquidLevel(); }, 1022, 1, 0x3ff0u},
        {"item", [](HexCell& c, int32_t v) { c.SetItemBits(v); }, [](const HexCell& c) { return c.Item(); }, 127, 1, 0x1fc000u},
        {"itemAmount", [](HexCell& c, int32_t v) { c.SetItemAmount(v); }, [](const HexCell& c) { return c.ItemAmount(); }, 127, 1, 0xfe00000u},
        {"itemVariant", [](HexCell& c, int32_t v) { c.SetItemVariant(v); }, [](const HexCell& c) { return c.ItemVariant(); }, 7, 1, 0x70000000u},
        {"needsRedraw", [](HexCell& c, int32_t v) { c.SetNeedsRedraw(v); }, [](const HexCell& c) { return int32_t(c.NeedsRedraw()); }, 1, 1, 0x80000000u},
        {"storeys", [](HexCell& c, int32_t v) { c.SetStoreys(uint32_t(v)); }, [](const HexCell& c) { return int32_t(c.Storeys()); }, 0xffff, 2, 0x3fffc0u},
        {"moveLimit", [](HexCell& c, int32_t v) { c.SetMoveLimit(v); }, [](const HexCell& c) { return c.MoveLimit(); }, 7, 2, 0x1c00000u},
        {"localFog", [](HexCell& c, int32_t v) { c.SetLocalFog(v); }, [](const HexCell& c) { return c.LocalFog(); }, 31, 2, 0xf8000000u},
        {"occlusion", [](HexCell& c, int32_t v) { c.SetOcclusion(v); }, [](const HexCell& c) { return c.Occlusion(); }, 127, 3, 0x7fu},
        {"footprintStoreys", [](HexCell& c, int32_t v) { c.SetFootprintStoreys(v); }, [](const HexCell& c) { return int32_t(c.FootprintStoreys()); }, 1, 3, 1u << 14},
        {"dropEdge", [](HexCell& c, int32_t v) { c.SetDropEdge(v); }, [](const HexCell& c) { return int32_t(c.DropEdge()); }, 1, 3, 1u << 19},
        {"itemObject", [](HexCell& c, int32_t v) { c.SetItemObject(v); }, [](const HexCell& c) { return int32_t(c.ItemObject()); }, 1, 3, 1u << 24},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name);
        HexCell c{0, 0, 0, 0};
        f.set(c, f.max);
        EXPECT_EQ(f.get(c), f.max);
        const uint32_t words[4] = {c.w0, c.w1, c.w2, c.w3};
        for (int w = 0; w < 4; ++w) {
            // The value lands inside the field's bits and nowhere else.
            EXPECT_EQ(words[w] & ~(w == f.word ? f.mask : 0u), 0u) << "word " << w;
            if (w == f.word) {
                // Shifting by the mask's lowest set bit brings the field down to bit 0. For
                // ground, 0xfc00 has ten trailing zeros, so the word 0xfc00 gives 63.
                EXPECT_EQ(words[w] >> std::countr_zero(f.mask), uint32_t(f.max));
            }
        }

        // Clearing the field inside a full cell touches nothing else.
        HexCell full{~0u, ~0u, ~0u, ~0u};
        // Starting from all ones, only the field's own bits may turn to zero. For item, with mask
        // 0x1fc000, word 1 must end as 0xffe03fff and the other words must stay 0xffffffff.
        f.set(full, 0);
        const uint32_t after[4] = {full.w0, full.w1, full.w2, full.w3};
        for (int w = 0; w < 4; ++w) EXPECT_EQ(after[w], w == f.word ? ~f.mask : ~0u) << "word " << w;
    }
}

// Fields answer bad input in different ways: heights and amounts stop at a limit, grounds become
// GROUND_INVALID, and an owner that does not fit reads 0. Plain masking would give a believable
// wrong value instead, such as height 1100 turning into 76.
TEST(HexCellLayout, OutOfRangeValuesNeverWrap)
{
    HexCell c = HexCell::NewGrass();
    c.SetHeight(1100);
    EXPECT_EQ(c.Height(), 1022);
    c.SetHeight(-36);
    EXPECT_EQ(c.Height(), 0);
    c.SetLiquidLevel(4000);
    EXPECT_EQ(c.LiquidLevel(), 1022);
    c.SetGround(70);
    EXPECT_EQ(c.Ground(), GROUND_INVALID);
    c.SetGround(-1);
    EXPECT_EQ(c.Ground(), GROUND_INVALID);
    // Seventeen bits are offered to a sixteen-bit field. The extra one would land in bit 22 of
    // word 2, the lowest bit of the move limit.
    c.SetStoreys(0x1ffffu);
    EXPECT_EQ(c.Storeys(), 0xffffu);
    EXPECT_FALSE(c.MoveLimit()); // the storeys did not spill into the slope class
    // 200 needs eight bits and the field has seven. The top bit would land in bit 28 of word 1 and
    // make the item variant read 1.
    c.SetItemAmount(200);
    EXPECT_EQ(c.ItemAmount(), 127);
    EXPECT_EQ(c.ItemVariant(), 0);
    // 16 needs a fifth bit, which would land in bit 31 of word 0, where the raft flag lives.
    c.SetItemOwnerBits(16);
    EXPECT_EQ(c.ItemOwner(), 0);
}

// One row per size code. The side is 32 shifted left by the code, the budget is a 256th of the
// hexes plus one, and a bitmap row needs one word per 32 columns. Code 2 gives 128, 16384 / 256 +
// 1 = 65, and 4 words, whose shift is 2.
struct SizeCase {
    int code, side, budget, wordsPerRow, rowShift;
};

TEST_F(HexMapTest, CreateBuildsEveryMapSize)
{
    const SizeCase cases[] = {{2, 128, 65, 4, 2}, {3, 256, 257, 8, 3}, {4, 512, 1025, 16, 4}, {5, 1024, 4097, 32, 5}};
    for (const SizeCase& s : cases) {
        SCOPED_TRACE(s.code);
        HexMap map;
        // The constructor alone makes the map the current one, before Create is called. Each pass
        // of the loop destroys its map before the next is made, and after the last pass no current
        // map remains.
        EXPECT_EQ(GetHexMap(), &map);
        EXPECT_EQ(map.sizeCode, kNoMapSizeCode);
        ASSERT_TRUE(map.Create(s.code));
        EXPECT_EQ(map.sizeCode, s.code);
        EXPECT_EQ(map.width, s.side);
        EXPECT_EQ(map.height, s.side);
        EXPECT_EQ(map.columnShift, s.code + 5);
        EXPECT_EQ(map.rowShift, s.code + 5);
        EXPECT_EQ(map.hexCount, s.side * s.side);
        // Sixteen bytes a cell: four 32-bit words with no padding.
        EXPECT_EQ(map.GetCellsSize(), s.side * s.side * 16);
        EXPECT_EQ(map.updateBudget, s.budget);
        EXPECT_EQ(map.GetUpdateBudget(), s.budget);
        EXPECT_EQ(map.itemBitmapWordsPerRow, s.wordsPerRow);
        EXPECT_EQ(map.itemBitmapRowShift, s.rowShift);
        EXPECT_EQ(map.lastCell, map.GetCell(s.side - 1, s.side - 1));
        // Sectors are four hexes wide and high, so a side of 128 has sectors 0 to 31, and index 32
        // must give null.
        EXPECT_NE(map.GetSector(s.side / 4 - 1, s.side / 4 - 1), nullptr);
        EXPECT_EQ(map.GetSector(s.side / 4, 0), nullptr);
        EXPECT_EQ(map.redrawAll, 1);
        EXPECT_EQ(map.noEdgeLiquid, 1);
        EXPECT_EQ(map.climate, 2);
        // A column top is the highest ground divided by 12, plus 2. New ground is 30 high, so used
        // columns hold 30 / 12 + 2 = 4, and columns beyond the map's side stay 0.
        for (int c = 0; c < kMaxMapSide; ++c) ASSERT_EQ(map.columnTop[c], c < s.side ? 4 : 0) << c;
        // The bit position restarts every 32 columns, because it counts within one bitmap word:
        // column 37 uses bit 5.
        for (int c = 0; c < s.side; ++c) ASSERT_EQ(map.columnBit[c], 1u << (c % 32));
        EXPECT_EQ(map.updateOrder[0], 37);
        EXPECT_EQ(map.updateOrder[63], 5);
    }
    EXPECT_EQ(GetHexMap(), nullptr);
}

TEST_F(HexMapTest, NewMapCellsAreFlatGrass)
{
    HexMap map;
    ASSERT_TRUE(map.Create(2));
    for (int r = 0; r < map.height; ++r) {
        for (int c = 0; c < map.width; ++c) {
            const HexCell* cell = map.GetCell(c, r);
            ASSERT_EQ(cell->Height(), 30);
            ASSERT_EQ(cell->Ground(), GROUND_GRASS);
            ASSERT_EQ(cell->GroundVariant(), 3);
            // The two masks take out height, ground and ground variant. What remains is
            // exploration, item owner and raft, so a new map starts unexplored and without owners
            // or rafts.
            ASSERT_EQ(cell->w0 & ~0xffffu & ~0x30000u, 0u);
            ASSERT_EQ(cell->w1, 0u);
            // Only the border pass may have set storeys and footprint bits.
            ASSERT_EQ(cell->w2 & ~(0xffffu << 6), 0u);
            ASSERT_EQ(cell->w3 & ~(1u << 14), 0u);
        }
    }
    for (int i = 0; i < kRingBufferSize; ++i) {
        EXPECT_EQ(map.woodHexes[i], HexPos::None());
        EXPECT_EQ(map.eggHexes[i], HexPos::None());
        EXPECT_EQ(map.boneHexes[i], HexPos::None());
        EXPECT_EQ(map.quarryHexes[i], HexPos::None());
    }
    EXPECT_EQ(map.woodNext + map.eggNext + map.boneNext + map.quarryNext, 0);
}

// A refused Create must leave the map as it was. On a fresh map that means no cells and no size;
// on a map already created it means the same size and the same cell array, so pointers into it
// stay valid.
TEST_F(HexMapTest, CreateRefusesBadSizeCodesAndSecondCreate)
{
    for (int code : {1, 6, -1, 254}) {
        HexMap map;
        EXPECT_FALSE(map.Create(code)) << code;
        EXPECT_EQ(map.sizeCode, kNoMapSizeCode);
        EXPECT_EQ(map.cells, nullptr);
        EXPECT_EQ(map.width, 0);
    }
    HexMap map;
    ASSERT_TRUE(map.Create(2));
    HexCell* first = map.GetCell(0, 0);
    EXPECT_FALSE(map.Create(3));
    EXPECT_EQ(map.sizeCode, 2);
    EXPECT_EQ(map.width, 128);
    EXPECT_EQ(map.GetCell(0, 0), first);
}

TEST_F(HexMapTest, LifeCycleCallsTheNeighbouringSubsystemsInOrder)
{
    {
        // The inner block ends the map's life at a known point. Clearing the list before that
        // separates the destructor's calls from those of Create.
        HexMap map;
        ASSERT_TRUE(map.Create(2));
        EXPECT_EQ(g_calls, (std::vector<std::string>{"new", "create", "panels", "display new"}));
        g_calls.clear();
    }
    EXPECT_EQ(g_calls, (std::vector<std::string>{"destroy"}));

    // Without hooks or links the map works on its own.
    SetHexMapHooks(HexMapHooks{});
    SetInterfaceLink(nullptr);
    SetDisplayLink(nullptr);
    HexMap alone;
    EXPECT_TRUE(alone.Create(2));
}

TEST_F(HexMapTest, ProgressAndRemovalLogLines)
{
    // The log exists before the map and outlives it, so it can hold both the creation and the
    // removal lines when they are read after the block.
    Log log;
    {
        HexMap map;
        ASSERT_TRUE(map.Create(2));
    }
    const std::vector<std::string> expect = {
        "Creating Hexes...", "Initializing Terrain...", "Creating Sectors...", "Creating Gamestate...",
        "Removing Gamestate...", "Removing Sectors...", "Removing Hexes...",
    };
    std::vector<std::string> lines = log.Lines();
    // Fewer lines than expected would make the iterator subtraction below start before the
    // beginning of the vector, so the test stops here in that case.
    ASSERT_GE(lines.size(), expect.size());
    // Keeps just the last seven lines, so earlier log output does not matter. The order still
    // does: the gamestate goes first, then the sectors, then the hexes, the reverse of creation.
    lines.erase(lines.begin(), lines.end() - std::ptrdiff_t(expect.size()));
    EXPECT_EQ(lines, expect);
}

// Two tables of 64 by 32 take 4096 draws. The test makes that many by hand, notes the next value,
// restarts the sequence and expects Create to leave it at the same place. Changing the number of
// draws in Create would shift later random results.
TEST_F(HexMapTest, JitterTablesTakeTheNext4096Draws)
{
    FreeGameRandomTable();
    BuildGameRandomTable();
    for (int i = 0; i < 4096; ++i) GameRandom(0, 255);
    const int32_t after = GameRandom(0, 255);
    FreeGameRandomTable();
    BuildGameRandomTable();

    HexMap map;
    ASSERT_TRUE(map.Create(2));
    EXPECT_EQ(GameRandom(0, 255), after);
    // The table starts 0, 132, 25, 106: draws of 0..7 give 0, 4, 0, 3.
    EXPECT_EQ(map.jitterA[0][0], 0);
    EXPECT_EQ(map.jitterB[0][0], 4);
    EXPECT_EQ(map.jitterA[0][1], 0);
    EXPECT_EQ(map.jitterB[0][1], 3);
    // Joining both values with a bitwise or checks them in one go, since the result passes 7 as
    // soon as either has a bit above the lowest three.
    for (int i = 0; i < 64; ++i)
        for (int j = 0; j < 32; ++j) ASSERT_LE(map.jitterA[i][j] | map.jitterB[i][j], 7);
}

// Covers the full border, the rows near the top where blocking thins out, and free inner hexes.
// Row 6 leaves storey 0 open, row 50 blocks storey 15 alone, and row 51 blocks nothing. The
// footprint flag is expected on the border itself, not on the inner rows.
TEST_F(HexMapTest, BorderStoreysAreBlocked)
{
    HexMap map;
    ASSERT_TRUE(map.Create(2));
    const int w = map.width, h = map.height;
    struct Case {
        int col, row;
        uint32_t storeys;
        bool footprint;
    };
    const Case cases[] = {
        {5, 0, 0xffff, true},     {0, 70, 0xffff, true},  {w - 1, 90, 0xffff, true}, {0, h - 1, 0xffff, true},
        {5, h - 1, 0x0001, true}, {5, 1, 0xffff, false},  {5, 2, 0xffff, false},     {5, 3, 0xffff, false},
        {5, 6, 0xfffe, false},    {5, 50, 0x8000, false}, {5, 51, 0x0000, false},    {60, 60, 0x0000, false},
        {w - 2, 5, 0xffff, false},
    };
    for (const Case& c : cases) {
        const HexCell* cell = map.GetCell(c.col, c.row);
        EXPECT_EQ(cell->Storeys(), c.storeys) << c.col << "," << c.row;
        EXPECT_EQ(cell->FootprintStoreys(), c.footprint) << c.col << "," << c.row;
    }

    // The border pass also clears items and their bitmap bits on the border,
    // and leaves the items of inner rows alone.
    for (const HexCoord at : {HexCoord{7, 0}, HexCoord{0, 40}, HexCoord{9, h - 1}, HexCoord{9, 6}}) {
        map.GetCell(at.col, at.row)->SetItemBits(12);
        map.SetColumnMark(at.col, at.row, true);
    }
    // The border pass runs again on a map that now carries items, which Create could not show
    // because a new map has none.
    map.FixUpAfterLoad();
    EXPECT_EQ(map.GetCell(7, 0)->Item(), 0);
    EXPECT_EQ(map.GetCell(0, 40)->Item(), 0);
    EXPECT_EQ(map.GetCell(9, h - 1)->Item(), 0);
    EXPECT_EQ(map.GetCell(9, 6)->Item(), 12);
    EXPECT_EQ(map.itemBitmap[0], 0u);
    // The last row is 127 and a row has four words, so this is word 508. It covers columns 0 to
    // 31, among them the marked column 9.
    EXPECT_EQ(map.itemBitmap[size_t(h - 1) << map.itemBitmapRowShift], 0u);
    EXPECT_EQ(map.itemBitmap[size_t(6) << map.itemBitmapRowShift], 1u << 9);
}

TEST_F(HexMapTest, AddressingAndStoreyQueries)
{
    HexMap map;
    EXPECT_EQ(map.GetCell(0, 0), nullptr); // no cells yet
    ASSERT_TRUE(map.Create(2));
    EXPECT_EQ(map.GetCell(-1, 0), nullptr);
    EXPECT_EQ(map.GetCell(map.width, 0), nullptr);
    EXPECT_EQ(map.GetCell(0, map.height), nullptr);
    // A cell's index is the column plus the row shifted by the column shift, here 3 + 2 * 128 =
    // 259.
    EXPECT_EQ(map.GetCell(3, 2), &map.cells[3 + (2 << 7)]);
    EXPECT_TRUE(map.IsInside(0, 0, 1022));
    EXPECT_FALSE(map.IsInside(0, 0, 1023));
    EXPECT_FALSE(map.IsInside(0, 0, -1));
    EXPECT_FALSE(map.ContainsCoord(128, 5));

    HexCell* cell = map.GetCell(60, 60);
    // A storey is 36 levels high, so bit 8 covers levels 288 to 323. The cases test both edges
    // from inside and outside.
    cell->SetStoreys(1u << 8);
    struct Case {
        int32_t col, row, level;
        bool occupied;
    };
    // Levels and coordinates outside the map count as occupied, so a caller sees the outside as
    // blocked. A level that is valid but above the 16 stored storeys counts as free: 700 / 36 is
    // storey 19.
    const Case cases[] = {
        {60, 60, 300, true},   {60, 60, 288, true}, {60, 60, 287, false}, {60, 60, 324, false},
        {60, 60, 1023, true},  {60, 60, -1, true},  {-1, 60, 300, true},  {60, 128, 0, true},
        {60, 60, 700, false}, // storey 19 lies above the 16-storey mask
    };
    for (const Case& c : cases)
        EXPECT_EQ(map.IsStoreyOccupied(c.col, c.row, c.level), c.occupied) << c.col << "," << c.row << "," << c.level;

    cell->SetItemBits(33);
    // Item queries answer 0, meaning no item, for a level or column outside, unlike the storey
    // query, which answers true there.
    EXPECT_EQ(map.GetItemAt(60, 60, 0), 33);
    EXPECT_EQ(map.GetItemAt(60, 60, 1023), 0);
    EXPECT_EQ(map.GetItemAt(60, 60, -1), 0);
    EXPECT_EQ(map.GetItemAt(200, 60, 0), 0);
}

TEST_F(HexMapTest, SmallCellSetters)
{
    HexMap map;
    ASSERT_TRUE(map.Create(3));
    map.SetColumnMark(37, 5, true);
    // Size code 3 has eight words per row. Column 37 in row 5 lies in word 5 * 8 + 1 = 41, at bit
    // 37 - 32 = 5.
    EXPECT_EQ(map.itemBitmap[41], 1u << 5);
    map.SetColumnMark(37, 5, false);
    EXPECT_EQ(map.itemBitmap[41], 0u);
    map.SetColumnMark(-1, 5, true);
    map.SetColumnMark(256, 5, true);
    for (int i = 0; i < map.height * map.itemBitmapWordsPerRow; ++i) ASSERT_EQ(map.itemBitmap[i], 0u);

    struct OwnerCase {
        int item, owner, stored;
    };
    const OwnerCase owners[] = {{58, 20, 0}, {58, 3, 3}, {23, 15, 15}, {17, 3, 0}, {58, -2, 0}};
    HexCell* cell = map.GetCell(70, 70);
    for (const OwnerCase& o : owners) {
        cell->SetItemBits(o.item);
        // A known owner of 9 is written first, so an expected 0 proves that the call cleared the
        // field and did not just leave it alone.
        cell->SetItemOwnerBits(9);
        map.SetItemOwner(70, 70, 0, o.owner);
        EXPECT_EQ(cell->ItemOwner(), o.stored) << o.item << "/" << o.owner;
    }
    cell->SetItemBits(58);
    map.SetItemOwner(70, 70, 1023, 4); // level outside: nothing
    EXPECT_EQ(cell->ItemOwner(), 0);

    struct LevelBitsCase {
        int level, count;
        uint32_t storeys;
    };
    // The level picks the first storey and the count sets that many bits upward. Level 40 is
    // storey 1, so two bits give 0x6. Level 560 is storey 15, so the second bit falls off the end
    // and must not reach the move limit.
    const LevelBitsCase bits[] = {{40, 2, 0x6}, {560, 2, 0x8000}, {0, 0, 0}, {0, -3, 0}, {700, 3, 0}, {35, 16, 0xffff}};
    for (const LevelBitsCase& b : bits) {
        HexCell* c = map.GetCell(80, 80);
        c->SetStoreys(0);
        map.SetLevelBits(80, 80, b.level, b.count);
        EXPECT_EQ(c->Storeys(), b.storeys) << b.level << "/" << b.count;
        EXPECT_EQ(c->MoveLimit(), 0);
    }

    HexCell* f = map.GetCell(90, 90);
    f->SetStoreys(0xffff);
    // Full storeys alone are not enough: the footprint flag must be set too. Later, 0x7fff leaves
    // storey 15 open, and level 540 is exactly where that storey starts.
    EXPECT_FALSE(map.IsFootprintStoreyOccupied(90, 90, 500));
    f->SetFootprintStoreys(true);
    EXPECT_TRUE(map.IsFootprintStoreyOccupied(90, 90, 500));
    f->SetStoreys(0x7fff);
    EXPECT_FALSE(map.IsFootprintStoreyOccupied(90, 90, 540));
    EXPECT_TRUE(map.IsFootprintStoreyOccupied(90, 90, 1023));
    EXPECT_TRUE(map.IsFootprintStoreyOccupied(-1, 90, 0));
}

TEST_F(HexMapTest, Flammability)
{
    auto types = std::make_unique<ObjectTypeTable>();
    SetObjectTypeTable(types.get());
    // The class is cleared before 2 is put in, so the item's other flags survive and no old class
    // bits mix with the new ones.
    types->HexItems[30].ItemFlags = (types->HexItems[30].ItemFlags & ~kHexItemFlammabilityMask) | 2;
    types->HexItems[31].ItemFlags &= ~kHexItemFlammabilityMask;

    HexMap map;
    ASSERT_TRUE(map.Create(2));
    HexCell* cell = map.GetCell(50, 50);
    EXPECT_EQ(map.GetFlammability(nullptr), 0);
    EXPECT_EQ(map.GetFlammability(cell), 0); // no item
    cell->SetItemBits(30);
    EXPECT_EQ(map.GetFlammability(cell), 2);
    // Tar raises a class that is not 0 by one, here from 2 to 3. Burning then overrides both and
    // gives 0.
    cell->SetTarred(true);
    EXPECT_EQ(map.GetFlammability(cell), 3);
    cell->SetBurning(true);
    EXPECT_EQ(map.GetFlammability(cell), 0);
    cell->SetBurning(false);
    cell->SetItemBits(31);
    EXPECT_EQ(map.GetFlammability(cell), 0); // class 0 stays 0 when tarred
    // The global pointer does not own the table, so it is reset before the unique_ptr frees the
    // object at the end of the test.
    SetObjectTypeTable(nullptr);
}

// The caller changes the cell first and then reports the old and new heights, because a rescan
// reads the cells. A rise is stored directly; a fall may need the whole column read again to find
// the new top.
TEST_F(HexMapTest, ColumnTopFollowsHeightChanges)
{
    HexMap map;
    ASSERT_TRUE(map.Create(2));
    map.GetCell(10, 40)->SetHeight(600);
    map.UpdateColumnTop(10, 40, 30, 600); // rises above its neighbours: stored at once
    EXPECT_EQ(map.columnTop[10], 600 / 12 + 2);
    map.GetCell(10, 40)->SetHeight(100);
    map.UpdateColumnTop(10, 40, 600, 100); // the top fell: rescan
    EXPECT_EQ(map.columnTop[10], 100 / 12 + 2);
    // Column 11 now has a top of 500 / 12 + 2 = 43, above column 10's 10. That is why the next
    // fall in column 10 leaves its old, higher value in place.
    map.GetCell(11, 3)->SetHeight(500);
    map.UpdateColumnTop(11, 3, 30, 500);
    map.GetCell(10, 40)->SetHeight(30);
    map.UpdateColumnTop(10, 40, 100, 30); // the neighbour column stands higher: no rescan
    EXPECT_EQ(map.columnTop[10], 100 / 12 + 2);
    map.UpdateColumnTop(10, 0, 1024, -24); // forced rescan
    EXPECT_EQ(map.columnTop[10], 4);
}

TEST_F(HexMapTest, WindChangesAtMostEvery32Ticks)
{
    HexMap map;
    ASSERT_TRUE(map.Create(2));
    EXPECT_EQ(map.wind, HexDirection::None());
    g_tick = 10;
    map.SetWindFromInt(2); // within 32 ticks of tick 0
    EXPECT_EQ(map.wind, HexDirection::None());

    g_tick = 40;
    // Directions wrap around six, so 7 becomes 1 and, further down, -1 becomes 5. Tick 40 is far
    // enough from the starting tick 0 to be accepted.
    map.SetWindFromInt(7);
    EXPECT_EQ(map.wind, HexDirection::Of(1));
    EXPECT_EQ(map.previousWind, HexDirection::None());
    EXPECT_EQ(map.windChangeTick, 40);

    g_tick = 71;
    map.SetWindFromInt(3); // 31 ticks later: ignored
    EXPECT_EQ(map.wind, HexDirection::Of(1));

    g_tick = 72;
    map.SetWindFromInt(1); // same direction: ignored, and the wait does not restart
    EXPECT_EQ(map.windChangeTick, 40);
    // This is 33 ticks after the last accepted change. Had the repeated direction at tick 72
    // restarted the wait, the call would be ignored.
    g_tick = 73;
    map.SetWindFromInt(-1);
    EXPECT_EQ(map.wind, HexDirection::Of(5));
    EXPECT_EQ(map.previousWind, HexDirection::Of(1));
    EXPECT_EQ(map.windChangeTick, 73);

    g_tick = 200;
    map.SetWindDirection(HexDirection::Of(5, 1)); // a different level step is a change
    EXPECT_EQ(map.wind, HexDirection::Of(5, 1));
}

} // namespace

TEST_F(HexMapTest, ConsoleSettersKeepTheirRanges)
{
    HexMap map;
    ASSERT_TRUE(map.Create(2));

    // Update budget: negative values ignored, larger values cut to 1024.
    const struct { int32_t set; int32_t stored; } budgets[] = {
        {300, 300}, {-1, 300}, {5000, 1024}, {0, 0}, {1024, 1024}, {1025, 1024}, {INT32_MIN, 1024},
    };
    // The rows build on each other: an ignored value is checked against what the row before left.
    // So -1 still reads 300, and INT32_MIN reads the 1024 stored just before it.
    for (auto b : budgets) {
        map.SetUpdateBudget(b.set);
        EXPECT_EQ(map.GetUpdateBudget(), b.stored) << "set " << b.set;
    }

    // Debug values F1..F12: indexes outside are ignored and read 0.
    const struct { int32_t index; int32_t value; bool kept; } values[] = {
        {1, 11, true}, {12, -7, true}, {0, 5, false}, {13, 5, false}, {-1, 5, false},
    };
    for (auto v : values) {
        map.SetConsoleValue(v.index, v.value);
        EXPECT_EQ(map.GetConsoleValue(v.index), v.kept ? v.value : 0) << "F" << v.index;
    }
    // The indexes start at 1 and the array at 0, so F1 is stored in slot 0 and F12 in slot 11. The
    // loop after this shows that refused indexes did not write into the slots between.
    EXPECT_EQ(map.reserved10856[0], 11);
    EXPECT_EQ(map.reserved10856[11], -7);
    for (int i = 1; i < 11; ++i) EXPECT_EQ(map.reserved10856[i], 0) << i;
}

TEST_F(HexMapTest, RandomHexDrawsTheColumnFirst)
{
    HexMap map;
    ASSERT_TRUE(map.Create(2));
    // Create has already taken draws, so the table is rebuilt here and again before RandomHex.
    // Both then start from the same place, and the two draws can be compared with the column and
    // the row.
    FreeGameRandomTable();
    BuildGameRandomTable();
    const int32_t first = GameRandom(0, 127);
    const int32_t second = GameRandom(0, 127);
    ASSERT_NE(first, second); // otherwise the order would not show
    FreeGameRandomTable();
    BuildGameRandomTable();
    const HexCoord hex = map.RandomHex();
    EXPECT_EQ(hex.col, first);
    EXPECT_EQ(hex.row, second);
}
