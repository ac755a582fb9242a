// "drovis": the test-map commands on a real 128 x 128 map.
#include "console_world.h"
#include "core/game_random.h"
#include "map/ground_type.h"
#include "map/hex_map.h"
#include "world/object_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Compares whole maps by taking the height of every cell before and after a command. Equal lists
// mean that no height changed, or that two runs built the same terrain.
class ConsoleTestMaps : public ConsoleWorldTest {
protected:
    // Reads the current global map instead of a stored pointer, so it still works after a test has
    // replaced the map. A map must exist when it is called.
    std::vector<int32_t> Heights() const
    {
        std::vector<int32_t> h;
        const HexMap* map = GetHexMap();
        for (int32_t i = 0; i < map->GetHexCount(); ++i) h.push_back(map->cells[i].Height());
        return h;
    }
};

}  // namespace

TEST_F(ConsoleTestMaps, NeedsAMapAndIgnoresOtherWords)
{
    EXPECT_FALSE(Run("drovis rough"));
    EXPECT_EQ(Output(), "No map exists, use \"init\" command to create map.\n\n");
    HexMap& map = MakeMap();
    const std::vector<int32_t> flat = Heights();
    // No word, an unknown word and a line that starts with "*5" all succeed, yet none may move a
    // single height.
    for (const char* line : {"drovis", "drovis nothing", "*5 drovis rough"}) {
        EXPECT_TRUE(Run(line)) << line;
        EXPECT_EQ(Heights(), flat) << line;
    }
    (void)map;
}

TEST_F(ConsoleTestMaps, RoughDrawsFromTheGameGenerator)
{
    MakeMap();
    const std::vector<int32_t> flat = Heights();
    // Rebuilding the table puts the game generator back to its start, which makes the second run
    // below a replay of this one.
    FreeGameRandomTable();
    BuildGameRandomTable();
    EXPECT_TRUE(Run("drovis Rough"));
    const std::vector<int32_t> first = Heights();
    EXPECT_NE(first, flat);
    for (int32_t h : first) {
        EXPECT_GE(h, 0);
        EXPECT_LE(h, 1000);
    }
    // Another machine running the line from the same game state gets the same map.
    delete GetHexMap();
    MakeMap();
    FreeGameRandomTable();
    BuildGameRandomTable();
    SeedLocalRandom(12345);  // the local generator plays no part
    EXPECT_TRUE(Run("drovis rough"));
    EXPECT_EQ(Heights(), first);
}

TEST_F(ConsoleTestMaps, GalleriesAndTheArcticClimate)
{
    HexMap& map = MakeMap();
    EXPECT_TRUE(Run("drovis zap"));
    int32_t placed = 0;
    // The gallery puts item n in column n of row 15. An item may not fit its hex, so an empty hex
    // is accepted too, and the later check only asks that some were placed.
    for (int32_t item = 13; item <= 30; ++item) {
        const int32_t there = map.GetCell(item, 15)->Item();
        EXPECT_TRUE(there == 0 || there == item) << item;
        placed += there == item ? 1 : 0;
    }
    EXPECT_GT(placed, 0);
    EXPECT_TRUE(Run("drovis landmine"));
    EXPECT_EQ(map.GetCell(40, 40)->Item(), 23);
    EXPECT_EQ(map.GetCell(41, 40)->Item(), 0);

    EXPECT_TRUE(Run("drovis plant"));
    // The columns are written as the gallery spaces them, three apart from 3: 3 + 3 * 2 = 9 holds
    // item 37, and 3 + 3 * 5 = 18 holds item 40.
    EXPECT_EQ(map.GetCell(3 + 3 * 2, 16)->Item(), 37);
    EXPECT_EQ(map.GetCell(3 + 3 * 5, 23)->Item(), 40);

    map.SetItem(HexPos(60, 61, 0), 43, -1);
    // An amount is given so that the conversion from 43 to 48 can be seen to keep it.
    map.GetCell(60, 61)->SetItemAmount(9);
    EXPECT_TRUE(Run("drovis ARTIC"));
    EXPECT_EQ(map.GetClimate(), 3);
    EXPECT_EQ(map.GetCell(70, 70)->Ground(), 0);
    // The plants set by the gallery above serve as input here: one kind is removed and another
    // replaced.
    EXPECT_EQ(map.GetCell(3 + 3 * 2, 16)->Item(), 0);   // 37 goes
    EXPECT_EQ(map.GetCell(3 + 3 * 5, 23)->Item(), 52);  // 40 becomes 52
    EXPECT_EQ(map.GetCell(60, 61)->Item(), 48);
    EXPECT_EQ(map.GetCell(60, 61)->ItemAmount(), 9);
    // Again on an arctic map: still converts.
    map.GetCell(70, 70)->SetGround(ToUnderlying(GroundType::Grass));
    EXPECT_TRUE(Run("drovis artic"));
    EXPECT_EQ(map.GetCell(70, 70)->Ground(), 0);
}

TEST_F(ConsoleTestMaps, AllGivesUpOnTypesThatFitNowhere)
{
    MakeMap();
    // Without object types the factory refuses every creation.
    SetObjectTypeTable(nullptr);
    EXPECT_TRUE(Run("drovis all"));
    // Only the global pointer had been cleared. The table itself still belongs to the fixture, so
    // it can be put back.
    SetObjectTypeTable(types.get());
    int skipped = 0;
    // The command reports success even though nothing could be created; the "skipped" replies are
    // the only sign of it.
    for (const std::string& line : host.Replies()) skipped += line.find("skipped") != std::string::npos ? 1 : 0;
    EXPECT_GT(skipped, 0);
}
