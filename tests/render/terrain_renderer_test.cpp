/*
 * Checks TerrainRenderer from its arithmetic to whole half-tiles. The first tests cover the step
 * tables, slope light, flat colours, clip conversion and level of detail without drawing. The
 * later ones build a HalfTileRecord, draw it into a filled buffer and look at the pixels, since
 * unchanged fill shows that nothing was drawn. For clipped drawing, ClipTileColumns first rewrites
 * the rectangle in place, and its flags go to DrawHexTile along with it. The last tests follow
 * which results survive without loaded tables.
 */
#include "render/terrain_renderer.h"

#include "core/log.h"
#include "map/terrain_type_table.h"
#include "render/terrain_palette.h"
#include "support/display_palette.h"
#include "terrain_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A half-tile with its edge at (edgeColumn, topRow): apex `apex` rows below
// corner 0 on the right (orientation 0) or left, edge `edge` rows long.
HalfTileRecord Record(int32_t edge, int32_t apex, int32_t orientation, int32_t edgeColumn = 200,
                      int32_t topRow = 40)
{
    // Corner 0 is the upper end of the edge, corner 1 the apex and corner 2 the lower end of the
    // edge. Offsets that are not set here keep their defaults.
    HalfTileRecord r;
    r.corner[1].xOffset = orientation == 0 ? 21 : -21;
    r.corner[1].yOffset = apex;
    r.corner[2].yOffset = edge;
    for (HalfTileCorner& c : r.corner) c.terrainType = ToUnderlying(GroundType::Grass);
    r.edgeColumn = edgeColumn;
    r.topRow = topRow;
    return r;
}

// Takes ground height and liquid level in pairs, corner by corner. Level minus ground is the depth
// at a corner; a negative result means that the ground stands above the liquid.
void SetLiquid(HalfTileRecord& r, LiquidType kind, int32_t g0, int32_t l0, int32_t g1, int32_t l1, int32_t g2, int32_t l2)
{
    const int32_t ground[3] = {g0, g1, g2}, level[3] = {l0, l1, l2};
    for (int k = 0; k < 3; ++k) {
        r.corner[k].liquidKind = kind;
        r.corner[k].groundHeight = ground[k];
        r.corner[k].liquidLevel = level[k];
    }
}

// 127 is the light that ComputeSlopeLight gives for six equal heights.
const uint8_t kLevelLights[6] = {127, 127, 127, 127, 127, 127};

// Draws `record` unclipped into a fresh 480-wide 16-bit buffer.
std::vector<uint16_t> Draw16(TerrainRenderer& renderer, HalfTileRecord record, uint16_t fill = 0x5555)
{
    std::vector<uint16_t> pixels(480 * 160, fill);
    // With flags 0 no side cuts, so the empty rectangle has no effect.
    const int32_t clip[4] = {0, 0, 0, 0};
    renderer.DrawHexTile(record, pixels.data(), 480, 3, 4, kLevelLights, clip, 0);
    return pixels;
}

TEST(TerrainRenderer, StepAndReciprocalTablesAreBuiltInSinglePrecision)
{
    TerrainRenderer r;
    // Entry 0 holds the value for 1, so a lookup with zero yields a usable number. Entry 3 is
    // 65536 / 3, cut to 21845.
    EXPECT_EQ(r.Reciprocals()[0], 65536);
    EXPECT_EQ(r.Reciprocals()[1], 65536);
    EXPECT_EQ(r.Reciprocals()[3], 21845);
    // Indexed by numerator * 64 + denominator, with the quotient split into a whole part and a
    // 32-bit fraction.
    EXPECT_EQ(r.StepInteger()[5 * 64 + 0], 5);  // denominator 0: the numerator
    EXPECT_EQ(r.StepFraction()[5 * 64 + 0], 0u);
    EXPECT_EQ(r.StepInteger()[16 * 64 + 13], 1);
    // Division and subtraction are done in float and widened afterwards. Working in double from
    // the start could change the low bits of the fraction.
    EXPECT_EQ(r.StepFraction()[16 * 64 + 13], uint32_t(double(16.0f / 13.0f - 1.0f) * 4294967296.0));
    EXPECT_EQ(r.StepInteger()[21 * 64 + 7], 3);
    EXPECT_EQ(r.StepFraction()[21 * 64 + 7], 0u);
    EXPECT_EQ(r.BitsPerPixel(), 16);
}

TEST(TerrainRenderer, SlopeLightFromTheSixNeighbours)
{
    uint8_t light[2];
    TerrainRenderer::ComputeSlopeLight(50, 50, 50, 50, 50, 50, light);
    EXPECT_EQ(light[0], 127);
    EXPECT_EQ(light[1], 127);
    TerrainRenderer::ComputeSlopeLight(0, 0, 0, 0, 100, 100, light);
    EXPECT_EQ(light[0], 255);  // rises to the left: clamped
    EXPECT_EQ(light[1], 127);  // (100 - 100 + 254) >> 1
    // A height of 3 lowers the first light by its full amount, 127 - 3 = 124, and raises the
    // second by half: (254 + 3) >> 1, where the shift drops the odd half.
    TerrainRenderer::ComputeSlopeLight(0, 3, 0, 0, 0, 0, light);
    EXPECT_EQ(light[0], 124);
    EXPECT_EQ(light[1], 128);  // 257 >> 1
    // A steep slope the other way ends at 0, the lower limit of the byte.
    TerrainRenderer::ComputeSlopeLight(0, 0, 0, 200, 0, 0, light);
    EXPECT_EQ(light[1], 0);
}

TEST(TerrainRenderer, FlatColoursFollowTheRedMaskAndThePalette)
{
    TerrainFolder empty;
    TerrainRenderer r;
    // The folder holds no files, so the flat colours must come from Init itself.
    empty.Load(r, 16, kRedMask565);
    // Red 255 becomes 31 and green 40 becomes 5 when cut to five bits. In 5-6-5 green has six
    // bits, so the 5 sits one bit higher: 5 << 6 equals the six-bit value 10 shifted by 5. In
    // 5-5-5 below it is shifted by 5.
    EXPECT_EQ(r.FlatColourPixel(IdIndex(LiquidType::Lava)), 31 << 11 | 5 << 6);
    // Palette indices are chosen in 8-bit colour; here the index stays 0.
    EXPECT_EQ(r.FlatColourIndex(IdIndex(LiquidType::Lava)), 0);
    r.ReleaseTables();
    empty.Load(r, 16, 0x7C00);
    EXPECT_EQ(r.FlatColourPixel(IdIndex(LiquidType::Lava)), 31 << 10 | 5 << 5);
    EXPECT_EQ(r.Is555(), 1);
    r.ReleaseTables();
    empty.Load(r, 8);
    for (int kind = 0; kind < kLiquidTypeCount; ++kind) {
        const uint8_t index = r.FlatColourIndex(kind);
        const PaletteColour& chosen = TerrainPalette()[index];
        // No entry is nearer, and no earlier entry is as near.
        static const int kRgb[6][3] = {{0, 0, 0}, {20, 10, 20}, {255, 40, 0}, {0, 26, 10}, {0, 8, 32}, {128, 128, 128}};
        // Squared distance over the three channels. It is enough for comparing and needs no root.
        auto distance = [&](const PaletteColour& c) {
            const int dr = kRgb[kind][0] - c.red, dg = kRgb[kind][1] - c.green, db = kRgb[kind][2] - c.blue;
            return dr * dr + dg * dg + db * db;
        };
        for (int e = 0; e < 256; ++e) {
            EXPECT_GE(distance(TerrainPalette()[size_t(e)]), distance(chosen)) << kind;
            // Earlier entries must be strictly farther away, so of two equally near entries the
            // lower index wins.
            if (e < index) {
                EXPECT_GT(distance(TerrainPalette()[size_t(e)]), distance(chosen)) << kind;
            }
        }
    }
}

TEST(TerrainRenderer, ClipTileColumnsRewritesTheRectangleIntoHalfTileTerms)
{
    // Left, top, right, bottom, as in the clip rectangles below.
    const int32_t buffer[4] = {0, 0, 480, 480};
    struct Case {
        int32_t edge, apex, orientation;
        int32_t clip[4];
        int32_t flags;
        int32_t result[4];
    };
    // Edge at column 200, top row 40; orientation 1 has its leftmost column at 179.
    const Case cases[] = {
        {12, 6, 0, {0, 0, 480, 480}, 0, {0, 0, 640, 200}},
        {12, 6, 0, {205, 0, 480, 480}, 1, {5, 0, 640, 200}},
        {12, 6, 0, {100, 0, 210, 480}, 2, {0, 0, 12, 200}},       // right moved two columns out
        {12, 6, 1, {190, 0, 300, 480}, 1, {10, 0, 640, 200}},     // left moved one column in
        {12, 6, 0, {100, 44, 300, 48}, 12, {0, 5, 640, 8}},       // top + 1
        {12, -5, 0, {100, 0, 300, 480}, 0, {0, -65536, 640, 200}}, // apex above: top far above
        {12, 6, 0, {221, 0, 480, 480}, 0xFFFF, {}},                // 21 columns right of the leftmost
        {12, 6, 0, {0, 0, 197, 480}, 0xFFFF, {}},
        {12, 6, 0, {0, 53, 480, 480}, 0xFFFF, {}},                 // below the lowest corner
        {12, 6, 0, {0, 0, 480, 39}, 0xFFFF, {}},                   // above the top
        {12, 6, 0, {0, 0, 220, 480}, 2, {0, 0, 20, 200}},          // right = buffer right: two columns off
    };
    for (const Case& c : cases) {
        HalfTileRecord r = Record(c.edge, c.apex, c.orientation);
        // A copy, because the function overwrites the rectangle it is given.
        int32_t clip[4] = {c.clip[0], c.clip[1], c.clip[2], c.clip[3]};
        const int32_t* bufferRect = buffer;
        int32_t custom[4] = {0, 0, 220, 480};
        // Picks out the last case, whose right side coincides with the buffer's: 220 - 200 = 20,
        // without the two extra columns.
        if (c.clip[2] == 220 && c.flags == 2) bufferRect = custom;
        const int32_t flags = TerrainRenderer::ClipTileColumns(r, clip, bufferRect);
        EXPECT_EQ(flags, c.flags) << c.clip[0] << "," << c.clip[1] << "," << c.clip[2] << "," << c.clip[3];
        // A rejected half-tile has no rectangle worth comparing.
        if (flags == 0xFFFF) continue;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(clip[i], c.result[i]) << "side " << i;
    }
}

TEST(TerrainRenderer, LevelOfDetailGrowsWithTheExtent)
{
    // Both sides of each threshold. The sample set has tiles for levels 0 to 2; the tall half-tile
    // drawn further down, with 63 rows, reaches level 3 and is filled with colour 0.
    const std::pair<int32_t, int32_t> cases[] = {{16, 0}, {17, 1}, {32, 1}, {33, 2}, {62, 2}, {63, 3}};
    for (auto [extent, level] : cases) EXPECT_EQ(TerrainRenderer::LevelOfDetail(extent), level) << extent;
}

class TerrainDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only GRASS gets a texture, which is enough because Record gives all three corners that
        // type.
        folder.Write(BuildSampleTerrainSet({{"GRASS", types.Ground(ToUnderlying(GroundType::Grass)).textureCount}}, SAMPLE_565));
        folder.Load(renderer, 16);
    }
    TerrainTypeTable types{false};
    TerrainFolder folder;
    TerrainRenderer renderer;
};

TEST_F(TerrainDraw, HalfTilesThatCannotBeDrawnLeaveTheBufferAlone)
{
    const std::vector<uint16_t> untouched(480 * 160, 0x5555);
    EXPECT_EQ(Draw16(renderer, Record(0, 6, 0)), untouched);
    EXPECT_EQ(Draw16(renderer, Record(12, 64, 0)), untouched);  // extent 64
    HalfTileRecord kind6 = Record(12, 6, 0);
    // Kind 6 is not drawn even as a flat fill, although the liquid stands 100 above the ground at
    // each corner.
    SetLiquid(kind6, LiquidType(6), 0, 100, 0, 100, 0, 100);
    EXPECT_EQ(Draw16(renderer, kind6), untouched);
    std::vector<uint16_t> pixels = untouched;
    const int32_t clip[4] = {};
    HalfTileRecord r = Record(12, 6, 0);
    // 0xFFFF is what ClipTileColumns returns for a half-tile outside the rectangle, so its result
    // can be passed on without a test by the caller.
    renderer.DrawHexTile(r, pixels.data(), 480, 0, 0, kLevelLights, clip, 0xFFFF);
    EXPECT_EQ(pixels, untouched);
    // Half-tiles that are turned away do not count; the successful one below brings the count to
    // 1.
    EXPECT_EQ(renderer.drawnTriangles, 0);
    EXPECT_NE(Draw16(renderer, Record(12, 6, 0)), untouched);
    EXPECT_EQ(renderer.drawnTriangles, 1);
}

TEST_F(TerrainDraw, LiquidModesChooseFlatBlendOrDryGround)
{
    // Row 46 is 6 rows below the top of the edge, and column 205 is 5 columns to the right of it.
    const int32_t at = 46 * 480 + 205;  // inside the half-tile
    // Without the sea's table a blend draws nothing, while a flat fill needs
    // no table: that tells the two apart.
    folder.Remove("565Waterconvert.table");
    // Loading again drops the table from SetUp's load, now that its file is gone.
    folder.Load(renderer, 16);
    // Deep sea: every corner at least 35 below the level.
    HalfTileRecord deep = Record(12, 6, 0);
    // The depths are 40, 35 and 36, so the middle corner just reaches the limit. Lowering its
    // level to 134 makes it 34 deep, and that one corner is enough to turn the flat fill into a
    // blend.
    SetLiquid(deep, LiquidType::Sea, 100, 140, 100, 135, 100, 136);
    EXPECT_EQ(Draw16(renderer, deep)[at], renderer.FlatColourPixel(IdIndex(LiquidType::Sea)));
    HalfTileRecord shallow = deep;
    shallow.corner[1].liquidLevel = 134;
    EXPECT_EQ(Draw16(renderer, shallow)[at], 0x5555);
    // A liquid with a hidden corner is filled with colour 0.
    HalfTileRecord hiddenLiquid = shallow;
    hiddenLiquid.corner[0].hidden = 1;
    EXPECT_EQ(Draw16(renderer, hiddenLiquid)[at], 0);
    // Puts the removed sea table back; the blend at the end of this test needs it.
    folder.Write(BuildSampleTerrainSet({}, SAMPLE_565));
    folder.Load(renderer, 16);

    // Tar is opaque: ground at its level is already flat.
    HalfTileRecord tar = Record(12, 6, 0);
    SetLiquid(tar, LiquidType::Tar, 100, 100, 100, 100, 100, 100);
    EXPECT_EQ(Draw16(renderer, tar)[at], renderer.FlatColourPixel(IdIndex(LiquidType::Tar)));

    // Ground more than 4 above the liquid everywhere: dry ground.
    HalfTileRecord dry = Record(12, 6, 0);
    SetLiquid(dry, LiquidType::None, 200, 0, 200, 0, 200, 0);
    HalfTileRecord above = Record(12, 6, 0);
    // The ground stands 5 above the level at each corner, just past the limit of 4, so the result
    // must equal dry ground pixel for pixel.
    SetLiquid(above, LiquidType::Sea, 200, 195, 200, 195, 200, 195);
    EXPECT_EQ(Draw16(renderer, above), Draw16(renderer, dry));
    // One corner not more than 4 above: a blend. (At 4 above no texel would
    // be covered, as the corner's own value is never reached; 1 above shows.)
    above.corner[2].liquidLevel = 199;
    EXPECT_NE(Draw16(renderer, above), Draw16(renderer, dry));

    // Dry ground with a hidden corner stays textured, darkened towards it.
    HalfTileRecord hiddenDry = dry;
    hiddenDry.corner[0].hidden = 1;
    const std::vector<uint16_t> faded = Draw16(renderer, hiddenDry);
    EXPECT_NE(faded[at], 0x5555);
    EXPECT_NE(faded, Draw16(renderer, dry));
}

TEST_F(TerrainDraw, AHalfTileSixtyThreeRowsTallIsFilledWithColourZero)
{
    // Apex one row above the upper end of a 62-row edge.
    HalfTileRecord tall = Record(62, -1, 1, 200, 20);
    std::vector<uint16_t> pixels(480 * 160, 0x5555);
    const int32_t clip[4] = {};
    // Called directly rather than through Draw16, which works on a copy: the hidden flags set
    // during drawing are checked below.
    renderer.DrawHexTile(tall, pixels.data(), 480, 0, 0, kLevelLights, clip, 0);
    EXPECT_EQ(pixels[50 * 480 + 195], 0);
    EXPECT_TRUE(tall.corner[0].hidden && tall.corner[1].hidden && tall.corner[2].hidden);
}

TEST_F(TerrainDraw, ClippedDrawingKeepsInsideTheRectangle)
{
    const int32_t buffer[4] = {0, 0, 480, 160};
    HalfTileRecord r = Record(12, 6, 0);
    const std::vector<uint16_t> whole = Draw16(renderer, r);
    int32_t clip[4] = {205, 44, 215, 49};
    const int32_t flags = TerrainRenderer::ClipTileColumns(r, clip, buffer);
    // Drawing with flags 0 would ignore the rectangle and prove nothing.
    ASSERT_NE(flags, 0);
    std::vector<uint16_t> pixels(480 * 160, 0x5555);
    // The other arguments match those in Draw16, so each pixel inside can be compared with the
    // unclipped drawing.
    renderer.DrawHexTile(r, pixels.data(), 480, 3, 4, kLevelLights, clip, flags);
    for (int32_t y = 0; y < 160; ++y)
        for (int32_t x = 0; x < 480; ++x) {
            // An apex-right half-tile takes its clip's right side two columns further.
            const bool inside = x >= 205 && x < 217 && y >= 44 && y < 49;
            ASSERT_EQ(pixels[size_t(y * 480 + x)], inside ? whole[size_t(y * 480 + x)] : 0x5555) << x << "," << y;
        }
}

TEST(TerrainRendererLifecycle, BeforeInitAndAfterReleaseOnlyFlatHalfTilesDraw)
{
    TerrainTypeTable types(false);
    TerrainRenderer renderer;
    HalfTileRecord textured = Record(12, 6, 0);
    HalfTileRecord lava = Record(12, 6, 0);
    SetLiquid(lava, LiquidType::Lava, 0, 100, 0, 100, 0, 100);
    const int32_t at = 46 * 480 + 205;
    EXPECT_EQ(Draw16(renderer, textured)[at], 0x5555);
    // The flat fill needs no table and does write, but before Init the colour is still 0.
    EXPECT_EQ(Draw16(renderer, lava)[at], 0);

    TerrainFolder folder;
    folder.Write(BuildSampleTerrainSet({{"GRASS", types.Ground(ToUnderlying(GroundType::Grass)).textureCount}}, SAMPLE_565));
    folder.Load(renderer, 16);
    EXPECT_NE(Draw16(renderer, textured)[at], 0x5555);
    renderer.ReleaseTables();
    EXPECT_EQ(Draw16(renderer, textured)[at], 0x5555);
    // Releasing the tables takes away the textures but keeps the flat colours that Init worked
    // out.
    EXPECT_EQ(Draw16(renderer, lava)[at], renderer.FlatColourPixel(IdIndex(LiquidType::Lava)));
    EXPECT_NE(renderer.FlatColourPixel(IdIndex(LiquidType::Lava)), 0);
}

TEST(TerrainRendererLifecycle, WithoutALightTableNoTextureIsComposed)
{
    TerrainTypeTable types(false);
    TerrainFolder folder;
    folder.Write(BuildSampleTerrainSet({{"GRASS", types.Ground(ToUnderlying(GroundType::Grass)).textureCount}}, SAMPLE_565));
    folder.Remove("light.table");
    TerrainRenderer renderer;
    folder.Load(renderer, 16);
    // Makes sure that the conversion table did load, so the missing light table is what stops the
    // drawing.
    ASSERT_NE(renderer.ConversionTable(0), nullptr);
    EXPECT_EQ(Draw16(renderer, Record(12, 6, 0))[46 * 480 + 205], 0x5555);
}

}  // namespace

TEST(TerrainRenderer, In8BitColourTheFlatColoursComeFromThePaletteFile)
{
    // A palette whose entry 77 is exactly the flat colour of lava.
    TempDir dir;
    std::array<uint32_t, 256> colours = TestPaletteColours();
    // 0xFF2800 is red 255, green 40, blue 0.
    colours[77] = 0xFF2800;
    WriteTestPalette(dir, colours);
    ColourTables tables;
    tables.SetDataFolder(dir.Path());
    // The palette has to be loaded before the renderer's Init, which chooses the flat colour
    // indices.
    ASSERT_TRUE(tables.Init(0));
    TerrainFolder empty;
    TerrainRenderer r;
    empty.Load(r, 8);
    EXPECT_EQ(r.FlatColourIndex(IdIndex(LiquidType::Lava)), 77);
    // The general palette search must arrive at the same entry as the renderer.
    EXPECT_EQ(r.FlatColourIndex(IdIndex(LiquidType::Lava)), tables.NearestPaletteIndex(255, 40, 0));
}
