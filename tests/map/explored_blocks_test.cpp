// The map counts each player's explored hexes per block of 8 x 8, so that a
// unit's rim in known country can be passed over without reading its hexes.
// Random exploration and unexploration, marks written straight into the
// cells and recounted, and a save and load of the map: after every step the
// blocks must say a box is explored exactly when every hex of the blocks it
// meets is, as reading the hexes one by one says, and so never call a box
// explored that holds an unexplored hex; and a block unexplored exactly when
// none of its hexes is, so that a walk passing over such blocks misses no
// explored hex.
#include "map/explored_blocks.h"
#include "map/hex_map.h"
#include "map/map_hooks.h"
#include "map/terrain_type_table.h"

#include "core/byte_io.h"

#include "support/fake_links.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

// The answer the blocks replace: every hex of the box on the map, one by one.
bool WalkBox(const HexMap& map, int32_t col0, int32_t row0, int32_t col1, int32_t row1, int32_t player)
{
    for (int32_t c = std::max(col0, 0); c <= std::min(col1, map.width - 1); ++c)
        for (int32_t r = std::max(row0, 0); r <= std::min(row1, map.height - 1); ++r)
            if (!map.IsExploredBy(c, r, player)) return false;
    return true;
}

class ExploredBlocks : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetHexMapHooks(HexMapHooks{});
        map = std::make_unique<HexMap>();
        ASSERT_TRUE(map->Create(2));
    }
    void TearDown() override
    {
        map.reset();
        delete GetTerrainTypeTable();
    }

    // A hex of the busy corner, where blocks fill up and empty again, or now
    // and then anywhere on the map.
    HexCoord Somewhere()
    {
        if (rng() % 8 == 0) return {int32_t(rng() % 128), int32_t(rng() % 128)};
        return {4 + int32_t(rng() % 20), 4 + int32_t(rng() % 20)};
    }

    // Boxes of every size around the busy corner and across the map's
    // edges, for every player, against the hex-by-hex walk of the box and of
    // the blocks it meets.
    void ExpectBlocksAgree(const char* step)
    {
        int agreedExplored = 0;
        for (int i = 0; i < 300; ++i) {
            const int32_t col0 = int32_t(rng() % 40) - 8, row0 = int32_t(rng() % 40) - 8;
            const int32_t w = int32_t(rng() % 20), h = int32_t(rng() % 20);
            const int32_t player = 1 + int32_t(rng() % 8);
            const bool blocks = map->IsBoxExploredBy(col0, row0, col0 + w, row0 + h, player);
            const auto low = [](int32_t v) { return v < 0 ? v : v & ~7; };
            ASSERT_EQ(blocks, WalkBox(*map, low(col0), low(row0), (col0 + w) | 7, (row0 + h) | 7, player))
                << step << ": box " << col0 << "," << row0 << " +" << w << "x" << h << " player " << player;
            if (blocks) {
                ASSERT_TRUE(WalkBox(*map, col0, row0, col0 + w, row0 + h, player)) << step;
                ++agreedExplored;
            }
        }
        // Both answers are met, or the check would prove little.
        EXPECT_GT(agreedExplored, 0) << step;
        EXPECT_LT(agreedExplored, 300) << step;
        // The far edge of the map, partly off it.
        for (int32_t player = 1; player <= 8; ++player)
            ASSERT_EQ(map->IsBoxExploredBy(120, 120, 140, 140, player), WalkBox(*map, 120, 120, 140, 140, player))
                << step;
        ExpectBlockMarksAgree(step);
    }

    // Whether the player explored some hex of block (bc, br), hex by hex.
    bool AnyExploredInBlock(int32_t bc, int32_t br, int32_t player) const
    {
        for (int32_t c = bc * 8; c < bc * 8 + 8; ++c)
            for (int32_t r = br * 8; r < br * 8 + 8; ++r)
                if (map->GetCell(c, r) && map->IsExploredBy(c, r, player)) return true;
        return false;
    }

    // Every block of the map and a rim of blocks off it, for every player and
    // for slots outside 1..8, which see every hex.
    void ExpectBlockMarksAgree(const char* step)
    {
        int blank = 0, marked = 0;
        for (int32_t bc = -2; bc * 8 < map->width + 16; ++bc)
            for (int32_t br = -2; br * 8 < map->height + 16; ++br) {
                for (int32_t player = 1; player <= 8; ++player) {
                    const bool any = AnyExploredInBlock(bc, br, player);
                    ASSERT_EQ(PlayerExploredBlocks(*map, player).MayHaveExplored(bc, br), any)
                        << step << ": block " << bc << "," << br << " player " << player;
                    ++(any ? marked : blank);
                }
                ASSERT_TRUE(PlayerExploredBlocks(*map, 0).MayHaveExplored(bc, br)) << step;
                ASSERT_TRUE(PlayerExploredBlocks(*map, 9).MayHaveExplored(bc, br)) << step;
            }
        EXPECT_GT(blank, 0) << step;
        EXPECT_GT(marked, 0) << step;
    }

    std::mt19937 rng{1234};
    FakeLinks links;
    std::unique_ptr<HexMap> map;
};

TEST_F(ExploredBlocks, AgreeWithTheHexesThroughExplorationWritesAndALoad)
{
    // Whole blocks explored and then partly taken back, so that both answers
    // occur many times.
    for (int32_t c = 0; c < 32; ++c)
        for (int32_t r = 0; r < 32; ++r) map->ExploreHex(c, r, 2, false);
    for (int32_t c = 120; c < 128; ++c)
        for (int32_t r = 120; r < 128; ++r) map->ExploreHex(c, r, 5, false);
    ExpectBlocksAgree("explored corners");
    for (int round = 0; round < 40; ++round) {
        for (int i = 0; i < 200; ++i) {
            const HexCoord at = Somewhere();
            const int32_t player = 1 + int32_t(rng() % 8);
            if (rng() % 4 == 0) map->UnexploreHex(at.col, at.row, player);
            else map->ExploreHex(at.col, at.row, player, rng() % 2 == 0);
        }
        ExpectBlocksAgree("explore and unexplore");
        if (round % 10 == 9) {
            // Marks written into the cells and counted again, as a reveal or
            // a console command does.
            for (int i = 0; i < 100; ++i) {
                const HexCoord at = Somewhere();
                map->GetCell(at.col, at.row)->SetExploredMask(rng() % 3 == 0 ? 0u : 0xffu);
            }
            map->RecountExploredBlocks();
            ExpectBlocksAgree("written and recounted");
        }
    }

    // A saved map reads back with its blocks counted from its cells.
    ByteWriter out;
    ASSERT_TRUE(map->WriteMap(out));
    const std::vector<uint8_t> saved = out.Take();
    map.reset();
    map = std::make_unique<HexMap>();
    ByteReader in(saved);
    ASSERT_TRUE(map->ReadMap(in));
    ExpectBlocksAgree("loaded");
    for (int i = 0; i < 400; ++i) {
        const HexCoord at = Somewhere();
        const int32_t player = 1 + int32_t(rng() % 8);
        if (rng() % 4 == 0) map->UnexploreHex(at.col, at.row, player);
        else map->ExploreHex(at.col, at.row, player, false);
    }
    ExpectBlocksAgree("after the load");
}

TEST_F(ExploredBlocks, AnUnexploredHexKeepsItsBlockFromPassing)
{
    for (int32_t c = 0; c < 16; ++c)
        for (int32_t r = 0; r < 16; ++r) map->ExploreHex(c, r, 3, false);
    ASSERT_TRUE(map->IsBoxExploredBy(0, 0, 15, 15, 3));
    ASSERT_TRUE(map->IsBoxExploredBy(-5, -5, 15, 15, 3));  // off the map counts as explored
    EXPECT_FALSE(map->IsBoxExploredBy(0, 0, 15, 15, 4));
    EXPECT_FALSE(map->IsBoxExploredBy(0, 0, 16, 15, 3));

    struct Case {
        const char* name;
        HexCoord hex;
        bool unexploreByHex;  // else the mark is cleared in the cell and recounted
    };
    const Case cases[] = {
        {"corner hex", {0, 0}, true},
        {"middle of the box", {9, 6}, true},
        {"last hex", {15, 15}, false},
        {"block edge", {7, 8}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HexCell* cell = map->GetCell(c.hex.col, c.hex.row);
        if (c.unexploreByHex) map->UnexploreHex(c.hex.col, c.hex.row, 3);
        else {
            cell->SetExploredMask(cell->ExploredMask() & ~(1u << 2));
            map->RecountExploredBlocks();
        }
        EXPECT_FALSE(map->IsBoxExploredBy(0, 0, 15, 15, 3));
        EXPECT_FALSE(map->IsBoxExploredBy(c.hex.col, c.hex.row, c.hex.col, c.hex.row, 3));
        map->ExploreHex(c.hex.col, c.hex.row, 3, false);
        EXPECT_TRUE(map->IsBoxExploredBy(0, 0, 15, 15, 3));
    }
}

TEST_F(ExploredBlocks, AMapWithoutCellsKeepsNoCounts)
{
    HexMap empty;
    EXPECT_FALSE(empty.IsBoxExploredBy(0, 0, 3, 3, 1));
    empty.RecountExploredBlocks();
    EXPECT_FALSE(empty.IsBoxExploredBy(0, 0, 3, 3, 1));
    EXPECT_FALSE(map->IsBoxExploredBy(0, 0, 3, 3, 0));
    EXPECT_FALSE(map->IsBoxExploredBy(0, 0, 3, 3, 9));
    // Without counts no block can be known to be unexplored.
    EXPECT_TRUE(PlayerExploredBlocks(empty, 1).MayHaveExplored(0, 0));
    EXPECT_TRUE(PlayerExploredBlocks(empty, 8).MayHaveExplored(-1, 5));
}

}  // namespace
