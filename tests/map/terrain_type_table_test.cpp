/*
 * Checks the table of ground and liquid types: the values of its records, the texture range given
 * to each ground, the winter variant, and the fallbacks for unknown numbers. A table registers
 * itself as the global one when built and clears that pointer when destroyed. Its constructor
 * reads RichTerrainTextures, so the flag must be set beforehand. The last test goes through
 * HexMap, which builds a table from a climate.
 */
#include "map/hex_map.h"
#include "map/terrain_type_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Builds tables with a chosen texture flag and puts the flag back after.
class TerrainTable : public ::testing::Test {
protected:
    // The flag is global, so a test that leaves it on would change the texture ranges in the tests
    // after it.
    void TearDown() override { RichTerrainTextures = false; }
};

// The expected record of one ground. plain and rich are the texture counts with the flag off and
// on; the yes/no columns hold 0 or 1.
struct GroundRow {
    int index;
    const char* name;
    int digValue, plain, rich, bounce, glows, slopeLit, buildable, coldOnly, warmOnly;
};

// Rows must stay in index order without gaps, because the expected first texture is a running sum
// over them. Rows with an empty name have no textures and so take no slots.
constexpr GroundRow kRows[] = {
    {0, "SNOW", 0, 3, 8, 256, 0, 1, 1, 1, 0},      {1, "STONE", 0, 3, 8, 1024, 0, 1, 1, 0, 0},
    {2, "QUARRY", 20, 2, 2, 512, 0, 1, 0, 0, 0},   {3, "GRASS", 0, 3, 8, 512, 0, 1, 1, 0, 1},
    {4, "SAND", 0, 3, 8, 256, 0, 1, 1, 0, 0},      {5, "DIRT", 0, 3, 8, 512, 0, 1, 1, 0, 1},
    {6, "BURNT", 0, 2, 2, 512, 0, 1, 1, 0, 0},     {7, "LAVAHOT", 0, 3, 8, 0, 1, 1, 0, 0, 0},
    {8, "LAVAWARM", 0, 3, 8, 0, 1, 1, 0, 0, 0},    {9, "LAVACOLD", 0, 3, 8, 256, 0, 1, 1, 0, 0},
    {10, "ROAD", 0, 2, 4, 1024, 0, 0, 1, 0, 0},    {11, "GOLD", 1, 2, 2, 1024, 0, 1, 0, 0, 0},
    {12, "", 0, 0, 0, 1024, 0, 0, 0, 0, 0},        {13, "BURNTSAND", 0, 2, 2, 512, 0, 1, 1, 0, 0},
    {14, "", 0, 0, 0, 1024, 0, 0, 0, 0, 0},        {15, "TUNDRA", 0, 3, 8, 512, 0, 1, 1, 1, 0},
    {16, "FROZENDIRT", 0, 3, 8, 512, 0, 1, 1, 1, 0}, {17, "", 0, 0, 0, 1024, 0, 0, 0, 0, 0},
    {18, "", 0, 0, 0, 1024, 0, 0, 0, 0, 0},        {19, "", 0, 0, 0, 1024, 0, 0, 0, 0, 0},
    {20, "INVALID", 0, 4, 4, 16, 0, 0, 0, 0, 0},
};

void ExpectRow(const GroundTypeRecord& r, const GroundRow& e, bool rich)
{
    // Adds the ground's index to any failure below, since the checks themselves do not show it.
    SCOPED_TRACE(e.index);
    // Converted to a string so that the text is compared; two character pointers would be compared
    // by address.
    EXPECT_EQ(std::string(r.name), e.name);
    EXPECT_EQ(r.digValue, e.digValue);
    EXPECT_EQ(r.textureCount, rich ? e.rich : e.plain);
    EXPECT_EQ(r.bounce, e.bounce);
    EXPECT_EQ(r.glows, e.glows);
    EXPECT_EQ(r.slopeLit, e.slopeLit);
    EXPECT_EQ(r.buildable, e.buildable);
    EXPECT_EQ(r.coldOnly, e.coldOnly);
    EXPECT_EQ(r.warmOnly, e.warmOnly);
}

TEST_F(TerrainTable, GroundRecordsAndTextureRanges)
{
    for (bool rich : {false, true}) {
        // Set before the table is built, because the ranges are laid out in the constructor.
        RichTerrainTextures = rich;
        TerrainTypeTable table(false);
        EXPECT_EQ(GetTerrainTypeTable(), &table);
        // The slot where the next range must start. Comparing it with every firstTexture shows
        // that the ranges neither overlap nor leave gaps.
        int32_t next = 0;
        for (const GroundRow& row : kRows) {
            ExpectRow(table.groundTypes[row.index], row, rich);
            EXPECT_EQ(table.groundTypes[row.index].firstTexture, next) << row.index;
            next += table.groundTypes[row.index].textureCount;
        }
        EXPECT_EQ(next, rich ? 96 : 44); // slots 0..43, with the flag 0..95
        const GroundTypeRecord& road = table.groundTypes[GROUND_ROAD];
        const GroundTypeRecord& invalid = table.groundTypes[GROUND_INVALID];
        // The ten grounds before the road take 28 slots without the flag (seven threes, two twos
        // and one more three) and 68 with it.
        EXPECT_EQ(road.firstTexture, rich ? 68 : 28);
        EXPECT_EQ(invalid.firstTexture, rich ? 92 : 40);
    }
    // The tables of the loop are gone here, and the last one took its registration with it.
    EXPECT_EQ(GetTerrainTypeTable(), nullptr);
}

// Lava is free of extra cost for class 16 alone, while the INVALID ground keeps exponent 3 for
// that class too.
TEST_F(TerrainTable, MoveCostExponents)
{
    TerrainTypeTable table(false);
    for (int c = 0; c < kMoveClassSlots; ++c) {
        EXPECT_EQ(table.groundTypes[GROUND_LAVAHOT].moveCostExponent[c], c == 16 ? 0 : 3) << c;
        EXPECT_EQ(table.groundTypes[GROUND_LAVAWARM].moveCostExponent[c], c == 16 ? 0 : 2) << c;
        EXPECT_EQ(table.groundTypes[GROUND_INVALID].moveCostExponent[c], 3) << c;
        for (int t : {0, 1, 2, 3, 9, 10, 12, 15})
            EXPECT_EQ(table.groundTypes[t].moveCostExponent[c], 0) << t << " class " << c;
    }
}

// The used slots run on from one liquid to the next, 0 to 11, and 255 marks an unused place in a
// record's five.
TEST_F(TerrainTable, LiquidRecords)
{
    TerrainTypeTable table(false);
    struct Row {
        const char* name;
        int drawMode, submerges;
        int32_t slots[5];
    };
    // Read by the liquid's index, so the order must match the table's.
    const Row rows[] = {
        {"NONE", 0, 0, {0, 255, 255, 255, 255}},    {"TAR", 3, 1, {1, 255, 255, 255, 255}},
        {"LAVA", 2, 0, {2, 255, 255, 255, 255}},    {"SWAMP", 1, 1, {3, 4, 5, 255, 255}},
        {"SEA", 0, 1, {6, 7, 8, 255, 255}},         {"WHITE_FOG", 2, 0, {9, 10, 11, 255, 255}},
    };
    for (int i = 0; i < kLiquidTypeCount; ++i) {
        const LiquidTypeRecord& r = table.liquidTypes[i];
        EXPECT_EQ(std::string(r.name), rows[i].name);
        EXPECT_EQ(r.drawMode, rows[i].drawMode);
        EXPECT_EQ(r.submerges, rows[i].submerges);
        for (int s = 0; s < 5; ++s) EXPECT_EQ(r.textureSlots[s], rows[i].slots[s]) << i << " slot " << s;
    }
    // A number outside the known liquids gives the record for no liquid, compared by address to
    // show that it is the same one.
    EXPECT_EQ(&table.Liquid(LiquidType(9)), &table.liquidTypes[IdIndex(LiquidType::None)]);
}

// Winter exchanges indexes 3 and 15, and 5 and 16, so a map that stores grass shows tundra without
// a change to its cells.
TEST_F(TerrainTable, WinterSwapsWholeRecords)
{
    TerrainTypeTable warm(false);
    const GroundTypeRecord warmGrass = warm.groundTypes[GROUND_GRASS];
    const GroundTypeRecord warmTundra = warm.groundTypes[GROUND_TUNDRA];
    TerrainTypeTable winter(true);
    EXPECT_EQ(std::string(winter.groundTypes[3].name), "TUNDRA");
    EXPECT_EQ(winter.groundTypes[3].coldOnly, 1);
    EXPECT_EQ(winter.groundTypes[3].warmOnly, 0);
    EXPECT_EQ(std::string(winter.groundTypes[15].name), "GRASS");
    EXPECT_EQ(winter.groundTypes[15].warmOnly, 1);
    EXPECT_EQ(std::string(winter.groundTypes[5].name), "FROZENDIRT");
    EXPECT_EQ(std::string(winter.groundTypes[16].name), "DIRT");
    // Texture ranges follow the index, so the swapped records keep their slots.
    EXPECT_EQ(winter.groundTypes[3].firstTexture, warmGrass.firstTexture);
    // Both records have 3 textures, so the exchange shifts no range: index 3 still starts at 8 and
    // index 15 at 34.
    EXPECT_EQ(winter.groundTypes[15].firstTexture, warmTundra.firstTexture);
    EXPECT_EQ(winter.groundTypes[3].bounce, warmTundra.bounce);
}

// The variant wraps round by the ground's texture count. A ground without textures or outside the
// table gives the first INVALID slot, whatever the variant.
TEST_F(TerrainTable, TextureSlotsAndUndefinedTypes)
{
    TerrainTypeTable table(false);
    const int32_t invalid = table.groundTypes[GROUND_INVALID].firstTexture;
    struct Case {
        int type;
        uint32_t variant;
        int32_t slot;
    };
    // ROAD has 2 textures from slot 28, so variant 3 gives 28 + 3 % 2 = 29. INVALID has 4, so
    // variant 5 gives its second slot, while type -1 with variant 3 stays on the first.
    const Case cases[] = {
        {12, 0, invalid}, {40, 1, invalid}, {-1, 3, invalid}, {20, 5, invalid + 1},
        {GROUND_ROAD, 0, 28}, {GROUND_ROAD, 3, 29}, {GROUND_SNOW, 7, 1}, {GROUND_GRASS, 0xffffffffu, 8 + 0xffffffffu % 3},
    };
    for (const Case& c : cases) EXPECT_EQ(table.TextureSlotFor(c.type, c.variant), c.slot) << c.type << "/" << c.variant;

    // Any ground number above the table's range reads as INVALID everywhere.
    for (int t : {21, 40, 63, 200, -3}) EXPECT_EQ(&table.Ground(t), &table.groundTypes[GROUND_INVALID]) << t;
    EXPECT_EQ(&table.Ground(GROUND_GOLD), &table.groundTypes[GROUND_GOLD]);
}

// Climate 3 builds the winter table and 0 the ordinary one; 4 is refused and leaves both climate
// and table alone.
TEST_F(TerrainTable, MapClimateRebuildsTheTable)
{
    HexMap map;
    map.LoadTerrainTypes(3);
    EXPECT_EQ(map.climate, 3);
    ASSERT_NE(GetTerrainTypeTable(), nullptr);
    EXPECT_EQ(std::string(GetTerrainTypeTable()->groundTypes[3].name), "TUNDRA");
    const TerrainTypeTable* before = GetTerrainTypeTable();
    map.LoadTerrainTypes(4); // ignored: not even the climate changes
    EXPECT_EQ(map.climate, 3);
    EXPECT_EQ(GetTerrainTypeTable(), before);
    map.LoadTerrainTypes(0);
    EXPECT_EQ(map.climate, 0);
    EXPECT_EQ(std::string(GetTerrainTypeTable()->groundTypes[3].name), "GRASS");
    // Deleted by hand so that no table stays registered for the next test.
    delete GetTerrainTypeTable();
}

} // namespace
