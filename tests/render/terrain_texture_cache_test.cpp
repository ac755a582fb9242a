/*
 * Tests how a terrain half-tile texture is composed from ground textures, blend masks, corner
 * lights and liquid tables. The fixture writes small synthetic data files, loads a renderer from
 * them, packs three corners into a key and reads the composed texels back by column. The
 * conversion tables are built so that a texel's value gives away the light level and ground texel,
 * or the liquid row, that produced it. A test that changes a data file must load the renderer
 * again before it composes. The detail mode, threshold and MMX flag are globals that the fixture
 * saves and restores around each test.
 */
#include "core/terrain_detail.h"
#include "map/liquid_type.h"
#include "map/terrain_type_table.h"
#include "terrain_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

// Texel values of the test textures: variant v of grass shows 100 + v, of
// sand 120 + v, everywhere.
constexpr int kGrassValue = 100, kSandValue = 120;

// A terrain set whose tables reveal what the kernels did: the plain 16-bit
// table maps (light level, texel) to level x 256 + texel, a liquid table
// maps its row to 0x8000 + row.
class TextureCompose : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedMode = TerrainDetailMode;
        savedThreshold = TerrainDetailThreshold;
        savedMmx = HasMmx;
        const auto heights = SampleHeightRows();
        const auto offsets = SampleOffsetRows();
        // The same rows go into both files; the flag selects whether offsets or heights are
        // written.
        folder.Write("offsets.table", WriteOutlineFile(true, offsets, heights));
        folder.Write("heights.table", WriteOutlineFile(false, offsets, heights));
        WriteMasks(1);
        folder.Write("GRASS.texture", Texture(kGrassValue, types.Ground(ToUnderlying(GroundType::Grass)).textureCount));
        folder.Write("SAND.texture", Texture(kSandValue, types.Ground(ToUnderlying(GroundType::Sand)).textureCount));
        WriteLight([](int northSouth, int eastWest) { return uint8_t(eastWest); (void)northSouth; });
        for (int depth : {8, 16}) {
            TerrainConversionTable plain;
            // 32 light levels by 256 texels make 8192 entries. In the 16-bit table each entry
            // equals its own index, so level 20 with texel 100 reads back as 5220.
            for (uint32_t e = 0; e < 8192; ++e) {
                if (depth == 16) plain.wide.push_back(uint16_t(e));
                else plain.narrow.push_back(Narrow(uint16_t(e)));
            }
            folder.Write(depth == 16 ? "565convert.table" : "8convert.table", WriteConversionFile(plain));
            for (int kind = 1; kind < kLiquidTypeCount; ++kind) {
                TerrainConversionTable liquid;
                for (uint32_t e = 0; e < ConversionTableEntries(kind); ++e) {
                    // The shift drops the texel part of the index, so a liquid texel tells which
                    // row was used but not which ground lay beneath it.
                    if (depth == 16) liquid.wide.push_back(uint16_t(0x8000 + (e >> 8)));
                    else liquid.narrow.push_back(Narrow(uint16_t(0x8000 + (e >> 8))));
                }
                folder.Write(std::string(depth == 16 ? "565" : "8") + ConversionTableInfix(kind) + "convert.table",
                             WriteConversionFile(liquid));
            }
        }
        folder.Load(renderer, 16);
    }
    void TearDown() override
    {
        // These are globals, so a value left behind would change the shading or kernel used by
        // later tests. The restore also runs when an assertion ends a test early.
        TerrainDetailMode = savedMode;
        TerrainDetailThreshold = savedThreshold;
        HasMmx = savedMmx;
    }
    // Stands for a 16-bit table entry in the 8-bit tables and in the expected values, so both must
    // use this one function. The product modulo 256 depends on the low byte alone; adding the high
    // byte brings the light level in. For 5220 that is 116 + 20 = 136.
    static uint8_t Narrow(uint16_t wide) { return uint8_t(wide * 37u + (wide >> 8)); }
    // Every texel of every mask carries `code`.
    void WriteMasks(uint8_t code)
    {
        TerrainMaskSet masks;
        // Masks hold two bits per texel, four texels to a byte, rounded up so that a partial last
        // byte still has room.
        for (int level = 0; level < 3; ++level) masks.bytes[size_t(level)] = (SampleTileSize(level) + 3) / 4;
        masks.masks.resize(6 * kTerrainMaskCount);
        // There are two groups of masks per level, so dividing the index by the mask count and
        // then by two gives the level, 0 to 2. Multiplying by 0x55 repeats the two-bit code four
        // times: code 2 becomes 170. Codes above 3 would not fit this pattern.
        for (size_t i = 0; i < masks.masks.size(); ++i)
            masks.masks[i].assign(masks.bytes[i / kTerrainMaskCount / 2], uint8_t(code * 0x55));
        folder.Write("masks.table", WriteMasksFile(masks));
    }
    void WriteLight(const std::function<uint8_t(int, int)>& light)
    {
        std::vector<uint8_t> table(kLightTableSize);
        // North-south picks the row and east-west the column: light (21, 11) is stored at 21 * 256
        // + 11 = 5387.
        for (int ns = 0; ns < 256; ++ns)
            for (int ew = 0; ew < 256; ++ew) table[size_t(ns * 256 + ew)] = light(ns, ew);
        folder.Write("light.table", WriteLightFile(table));
    }
    static std::vector<uint8_t> Texture(int value, int variants)
    {
        std::vector<TerrainTextureSlot> slots(static_cast<size_t>(variants));
        for (int v = 0; v < variants; ++v)
            for (int level = 0; level < 3; ++level)
                for (int o = 0; o < 2; ++o) {
                    slots[size_t(v)].AllocGrid(level, o, SampleTileSize(level), 1, 1);
                    uint8_t* tile = slots[size_t(v)].MutableTile(level, o, 0, 0);
                    // One value fills the whole tile, so a single texel identifies type and
                    // variant. This holds while grass has at most 20 variants; variant 20 would
                    // show 120, the first sand value.
                    std::fill(tile, tile + SampleTileSize(level), uint8_t(value + v));
                }
        return WriteTextureFile(slots);
    }

    struct Corner {
        int type = ToUnderlying(GroundType::Grass), pick = 0, height = 0, depth = 0;
        uint8_t eastWest = 127, northSouth = 127;
        bool hidden = false;
    };
    // The key of a half-tile of orientation 0 at level 0.
    static TileTextureKey Key(const Corner (&c)[3], uint32_t mode = 0, uint32_t liquidKind = 0)
    {
        TileTextureKey key;
        auto& w = key.word;
        // The fields are joined without masking: a type must stay below 32 and a pick below 8, or
        // it spills into the next field. The third pick goes into the next word.
        w[0] = uint32_t(c[0].type) | uint32_t(c[1].type) << 5 | uint32_t(c[2].type) << 10 | uint32_t(c[0].pick) << 23 |
               uint32_t(c[1].pick) << 26;
        w[1] = mode | uint32_t(c[0].height) << 2 | uint32_t(c[1].height) << 12 | uint32_t(c[2].pick) << 22;
        // Depths can be negative and are stored as nine-bit two's complement, so -5 becomes 507.
        // Without the mask the sign bits would overwrite the fields above.
        w[2] = uint32_t(c[2].height) | uint32_t(c[0].hidden) << 11 | uint32_t(c[1].hidden) << 12 |
               uint32_t(c[2].hidden) << 13 | liquidKind << 14 | (uint32_t(c[0].depth) & 511) << 19;
        w[3] = (uint32_t(c[1].depth) & 511) | (uint32_t(c[2].depth) & 511) << 15 | 12u << 24;
        w[6] = uint32_t(c[0].eastWest) | uint32_t(c[0].northSouth) << 8 | uint32_t(c[1].eastWest) << 16 |
               uint32_t(c[1].northSouth) << 24;
        w[7] = uint32_t(c[2].eastWest) | uint32_t(c[2].northSouth) << 8;
        return key;
    }
    // The composed texels of each column (column c = 0..20), or empty when
    // nothing was composed.
    std::vector<std::vector<uint16_t>> Compose(const TileTextureKey& key, int level = 0)
    {
        const void* texture = renderer.GetTileTexture(key, level, renderer.OffsetRow(level, 0), renderer.HeightRow(level, 0));
        std::vector<std::vector<uint16_t>> columns;
        if (!texture) return columns;
        for (int c = 0; c < 21; ++c) {
            std::vector<uint16_t>& column = columns.emplace_back();
            for (int i = 0; i < renderer.HeightRow(level, 0)[c]; ++i) {
                const size_t t = size_t(renderer.OffsetRow(level, 0)[c] + i);
                // Offsets count pixels, not bytes, so the buffer has to be read with the element
                // size of the renderer's colour depth.
                column.push_back(renderer.BitsPerPixel() == 8 ? static_cast<const uint8_t*>(texture)[t]
                                                              : static_cast<const uint16_t*>(texture)[t]);
            }
        }
        return columns;
    }

    TerrainTypeTable types{false};
    TerrainFolder folder;
    TerrainRenderer renderer;
    uint8_t savedMode = 0, savedMmx = 0;
    int32_t savedThreshold = 0;
};

TEST_F(TextureCompose, ShadingLevelAndThresholdChooseFlatOrPerTexelLight)
{
    // The light table's value is the east-west light, so flat shading shows
    // one level everywhere: (((100 + a) / 2 + 100) / 2) / 8.
    struct Case {
        uint8_t mode;
        int32_t threshold;
        uint8_t apexEastWest;
        bool hidden;
        bool flat;
    };
    // Only the apex light departs from 100, so the distances between corners follow from one
    // number: 150 gives 50 * 50 = 2500 and 151 gives 2601. Mode 0 stays flat even with the apex at
    // 200.
    const Case cases[] = {
        {1, 2500, 150, false, true},   // squared distances 2500, 0, 2500: none exceeds
        {1, 2500, 151, false, false},  // 2601 exceeds
        {1, -1, 255, false, true},     // all bits set: never
        {2, 0, 150, false, false},
        {2, 0, 100, false, true},      // all lights equal
        {0, 0, 200, false, true},
        {0, 0, 200, true, false},      // a hidden corner is always per texel
    };
    for (const Case& c : cases) {
        TerrainDetailMode = c.mode;
        TerrainDetailThreshold = c.threshold;
        Corner corners[3];
        corners[0].eastWest = corners[2].eastWest = 100;
        corners[1].eastWest = c.apexEastWest;
        corners[0].northSouth = corners[1].northSouth = corners[2].northSouth = 100;
        corners[2].hidden = c.hidden;
        const auto columns = Compose(Key(corners));
        // Without this check a composition that failed would leave no texels to compare, and the
        // case would count as flat.
        ASSERT_EQ(columns.size(), 21u);
        // Corners 0 and 1 are averaged first, then the result with corner 2, rounding down each
        // time. For an apex of 150: 125, then 112, level 14, texel 14 * 256 + 100 = 3684.
        const uint16_t flatTexel = uint16_t((((100 + c.apexEastWest) / 2 + 100) / 2 / 8) * 256 + kGrassValue);
        bool allFlat = true;
        for (const auto& column : columns)
            for (uint16_t texel : column) allFlat = allFlat && texel == flatTexel;
        EXPECT_EQ(allFlat, c.flat) << int(c.mode) << " " << c.threshold << " " << int(c.apexEastWest);
    }
}

TEST_F(TextureCompose, FlatShadingAveragesTheCornerLights)
{
    // The unequal weights expose swapped axes: (21, 11) gives 180, level 22, while (11, 21) would
    // give 140, level 17.
    WriteLight([](int ns, int ew) { return uint8_t(ns * 7 + ew * 3); });
    folder.Load(renderer, 16);
    TerrainDetailMode = 0;
    Corner corners[3];
    const uint8_t lights[3][2] = {{10, 20}, {11, 21}, {13, 22}};
    for (int k = 0; k < 3; ++k) corners[k].eastWest = lights[k][0], corners[k].northSouth = lights[k][1];
    // Halving pairwise, east-west goes 10, 11 to 10 and then with 13 to 11; north-south goes 20,
    // 21 to 20 and then with 22 to 21. The light is 180, so the texel is 22 * 256 + 100 = 5732.
    const uint16_t expected = uint16_t(uint8_t(21 * 7 + 11 * 3) / 8 * 256 + kGrassValue);  // E 11, N 21
    for (const auto& column : Compose(Key(corners)))
        for (uint16_t texel : column) EXPECT_EQ(texel, expected);
}

TEST_F(TextureCompose, HiddenCornersFadeTheLight)
{
    WriteLight([](int, int) { return uint8_t(160); });  // light level 20 everywhere
    folder.Load(renderer, 16);
    Corner corners[3];
    // The detail mode needs no setting here, since a hidden corner forces per-texel light even in
    // mode 0.
    corners[1].hidden = true;  // the apex
    const auto columns = Compose(Key(corners));
    ASSERT_EQ(columns.size(), 21u);
    for (uint16_t texel : columns[0]) EXPECT_EQ(texel, 11 * 256 + kGrassValue);  // fade 31: min(20, 31 - 20)
    // The same rule as in column 0 would give -19 here; the clamp at zero turns it into black
    // instead of a wrapped level.
    for (uint16_t texel : columns[20]) EXPECT_EQ(texel, 0 * 256 + kGrassValue);  // fade 1: max(1 - 20, 0)
}

TEST_F(TextureCompose, LiquidDepthPicksDryGroundATintedRowOrTheFlatColour)
{
    WriteLight([](int, int) { return uint8_t(160); });  // level 20, dither 0, half level 10
    folder.Load(renderer, 16);
    // Equal corners: every texel has X = 8 - depth.
    struct Case {
        uint32_t kind;
        int x;
        uint16_t expected;  // 0: the flat colour
    };
    const uint16_t dry = 20 * 256 + kGrassValue;
    // The tinted rows listed fit 10 + 16 * step, where 10 is the half level. For sea the step is
    // (X + 1) / 2, so X 1 and 2 share row 26 and X 29 and 30 share row 250. For tar it is X + 3,
    // so X 0 gives row 58.
    const Case cases[] = {
        {IdIndex(LiquidType::Sea), 0, dry},          {IdIndex(LiquidType::Sea), 1, 0x8000 + 26},  {IdIndex(LiquidType::Sea), 2, 0x8000 + 26},
        {IdIndex(LiquidType::Sea), 29, 0x8000 + 250}, {IdIndex(LiquidType::Sea), 30, 0x8000 + 250}, {IdIndex(LiquidType::Sea), 31, 0},
        {IdIndex(LiquidType::Tar), -4, dry},         {IdIndex(LiquidType::Tar), -3, 0x8000 + 10}, {IdIndex(LiquidType::Tar), 0, 0x8000 + 58},
        {IdIndex(LiquidType::Tar), 1, 0},
    };
    for (const Case& c : cases) {
        Corner corners[3];
        // Turns the wanted X back into a depth: X 31 needs depth -23, which relies on the key's
        // signed nine-bit field.
        for (Corner& corner : corners) corner.height = 300, corner.depth = 8 - c.x;
        const auto columns = Compose(Key(corners, LIQUID_MODE_BLEND, c.kind));
        ASSERT_EQ(columns.size(), 21u);
        // Zero can serve as the marker because the dry texel and the tinted rows are all nonzero.
        const uint16_t expected = c.expected ? c.expected : renderer.FlatColourPixel(int(c.kind));
        for (const auto& column : columns)
            for (uint16_t texel : column) ASSERT_EQ(texel, expected) << "kind " << c.kind << " X " << c.x;
    }
}

TEST_F(TextureCompose, CornersOfOneTypeShowTheVariantOfTheFirst)
{
    TerrainDetailMode = 0;
    auto shown = [&](const Corner (&corners)[3]) {
        const auto columns = Compose(Key(corners));
        // The low byte of a plain texel is the ground texel, so the light does not matter here. -1
        // cannot match a real value, so a failed composition shows up as a mismatch.
        return columns.empty() ? -1 : int(columns[10][0] & 0xFF);
    };
    Corner same[3];
    same[0].pick = 1, same[1].pick = 2, same[2].pick = 0;
    EXPECT_EQ(shown(same), kGrassValue + 1);

    Corner mixed[3];
    // The two grass corners get different picks, so 102 points to corner 0 and 101 would point to
    // corner 2.
    mixed[0].pick = 2, mixed[2].pick = 1;
    mixed[1].type = ToUnderlying(GroundType::Sand);
    EXPECT_EQ(shown(mixed), kGrassValue + 2);  // mask code 1: corner 0
    // Code 3 must also show 102, not corner 2's own 101, because corner 2 shares its type with
    // corner 0 and takes over its variant.
    for (auto [code, value] : {std::pair{3, kGrassValue + 2}, {0, kSandValue}, {2, kSandValue}}) {
        WriteMasks(uint8_t(code));
        folder.Load(renderer, 16);
        EXPECT_EQ(shown(mixed), value) << "mask code " << code;
    }
}

TEST_F(TextureCompose, VectorAndEightBitKernelsMatchThePlainOnes)
{
    WriteLight([](int ns, int ew) { return uint8_t((ns * 131 + ew * 71) ^ (ns >> 3)); });
    // The fixed seed repeats the same sequence of trials on each run, so a reported trial number
    // can be reproduced.
    std::mt19937 random(7);
    auto byte = [&] { return uint8_t(random() & 255); };
    TerrainRenderer narrow;
    folder.Load(renderer, 16);
    folder.Load(narrow, 8);
    for (int trial = 0; trial < 60; ++trial) {
        Corner corners[3];
        for (Corner& c : corners) {
            c.eastWest = byte();
            c.northSouth = byte();
            c.hidden = (random() % 4) == 0;
            c.type = random() % 2 ? ToUnderlying(GroundType::Grass) : ToUnderlying(GroundType::Sand);
        }
        TerrainDetailMode = uint8_t(random() % 3);
        const int level = int(random() % 3);
        const TileTextureKey key = Key(corners);
        HasMmx = 0;
        const auto plain = Compose(key, level);
        HasMmx = 1;
        const auto vector = Compose(key, level);
        // Two empty results would compare equal, so the comparison below means something only once
        // texels exist.
        ASSERT_FALSE(plain.empty());
        EXPECT_EQ(plain, vector) << "trial " << trial;
        const void* eight = narrow.GetTileTexture(key, level, narrow.OffsetRow(level, 0), narrow.HeightRow(level, 0));
        ASSERT_NE(eight, nullptr);
        // A 16-bit texel from the plain table is also its index there, and the 8-bit table holds
        // Narrow of that index, so the two renderers can be compared exactly, texel by texel.
        for (int c = 0; c < 21; ++c)
            for (size_t i = 0; i < plain[size_t(c)].size(); ++i)
                ASSERT_EQ(static_cast<const uint8_t*>(eight)[narrow.OffsetRow(level, 0)[c] + i],
                          Narrow(plain[size_t(c)][i]));
    }
}

TEST_F(TextureCompose, MissingSourcesComposeNothing)
{
    Corner corners[3];
    corners[1].type = ToUnderlying(GroundType::Stone);  // no file
    EXPECT_TRUE(Compose(Key(corners)).empty());
    Corner liquid[3];
    // Depth -5 gives X = 13, inside the sea's tinted range, so the composition needs the liquid's
    // conversion table.
    for (Corner& c : liquid) c.height = 300, c.depth = -5;
    folder.Remove("565swampconvert.table");
    folder.Load(renderer, 16);
    EXPECT_TRUE(Compose(Key(liquid, LIQUID_MODE_BLEND, IdIndex(LiquidType::Swamp))).empty());
    // The absent swamp table must affect its own kind alone; sea still composes from the same
    // load.
    EXPECT_FALSE(Compose(Key(liquid, LIQUID_MODE_BLEND, IdIndex(LiquidType::Sea))).empty());
    // A cleared cache builds its entry again at the next texture.
    renderer.ClearTextureCache();
    EXPECT_EQ(renderer.CachedEntries(), 0);
    EXPECT_FALSE(Compose(Key(liquid, LIQUID_MODE_BLEND, IdIndex(LiquidType::Sea))).empty());
    EXPECT_EQ(renderer.CachedEntries(), 1);
}

}  // namespace
