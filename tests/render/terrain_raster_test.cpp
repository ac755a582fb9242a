/*
 * Checks, pixel by pixel, the routines that fill a half-tile, a triangle 21 columns wide that
 * narrows from an edge column to an apex. Each test draws into a blank Canvas and reads back which
 * rows were written and which texels they show. The textures hold their own indices, so a pixel
 * value tells which texel it came from. Plain drawing is compared with worked-out rows and texels,
 * and then serves as the reference for other strides, for 8-bit pixels and for the clipped
 * routines.
 */
#include "render/terrain_raster.h"
#include "render/terrain_renderer.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

namespace {

// No texel can be mistaken for it: the 16-bit textures hold values up to 21 * 64 - 1 = 1343, and
// the flat colours drawn here are small as well.
constexpr uint16_t kBlank = 0xBEEF;

// A 16-bit buffer with room above and beside the half-tile, the destination
// in its middle, every pixel blank at first.
struct Canvas {
    // Counted in pixels, not bytes.
    int32_t stride;
    int32_t height;
    int32_t originX, originY;
    std::vector<uint16_t> pixels;
    Canvas(int32_t strideIn, int32_t heightIn, int32_t x, int32_t y)
        : stride(strideIn), height(heightIn), originX(x), originY(y), pixels(size_t(strideIn * heightIn), kBlank)
    {
    }
    // The drawing routines write above this pixel and, in orientation 1, to its left, so the
    // origin must leave room on both sides.
    uint16_t* Dest() { return pixels.data() + originY * stride + originX; }
    // Pixel at column dx and row dy from the destination.
    uint16_t At(int32_t dx, int32_t dy) const { return pixels[size_t((originY + dy) * stride + originX + dx)]; }
    // First and last written row of column dx; (1, 0) when none.
    std::pair<int32_t, int32_t> Rows(int32_t dx) const
    {
        // Starting with first > last marks "nothing found". The first written pixel sets both
        // values, and later ones move just `last`. A gap inside the column does not show in the
        // result.
        int32_t first = 1, last = 0;
        for (int32_t dy = -originY; dy < height - originY; ++dy)
            if (At(dx, dy) != kBlank) {
                if (first > last) first = dy;
                last = dy;
            }
        return {first, last};
    }
};

// An outline whose every column starts at texel c x 64 with `count` texels,
// and a texture whose texels hold their own index.
struct Outline {
    // Texels per column, and the index of each column's first texel.
    std::array<uint8_t, 21> counts{};
    std::array<uint16_t, 21> firsts{};
    std::vector<uint16_t> texture16 = std::vector<uint16_t>(21 * 64);
    std::vector<uint8_t> texture8 = std::vector<uint8_t>(21 * 64);
    explicit Outline(uint8_t count)
    {
        for (int c = 0; c < 21; ++c) {
            counts[size_t(c)] = count;
            firsts[size_t(c)] = uint16_t(c * 64);
        }
        for (size_t t = 0; t < texture16.size(); ++t) {
            // The value gives column and texel: 1285 is 20 * 64 + 5, texel 5 of column 20.
            texture16[t] = uint16_t(t);
            // Reduced to a byte: texel 37 gives 37 * 7 + 3 = 262, stored as 6. The same formula
            // turns a 16-bit pixel into the expected 8-bit one later.
            texture8[t] = uint8_t(t * 7 + 3);
        }
    }
};

// A default-constructed renderer is enough, because the constructor already builds the step
// tables; no Init and no data files are needed.
const TerrainRenderer& Tables()
{
    static const TerrainRenderer renderer;
    return renderer;
}

// `edge` is the length of the edge column and `apex` the apex's row, both counted from the
// destination. The two slopes are 16.16 fixed-point rows per column. For edge 12 and apex 6 the
// top falls by 6/21 of a row per column and the bottom rises by the same amount, so they meet at
// the apex.
void DrawTextured(Canvas& canvas, int32_t orientation, const Outline& o, int32_t edge, int32_t apex)
{
    RasterTexturedTile16(orientation, canvas.Dest(), canvas.stride, o.texture16.data(), Tables().StepInteger(),
                         Tables().StepFraction(), o.counts.data(), o.firsts.data(), apex * kReciprocal21,
                         (apex - edge) * kReciprocal21, edge);
}

TEST(TerrainRaster, LevelHalfTileCoversTheRowsOfTheColumnWalk)
{
    // First and last row for column k, with edge 12 and apex 6. At k = 2 the top stands at 2 * 6 /
    // 21 = 0.57, which rounds to 1, and one less gives row 0. The edge column has 13 pixels, one
    // more than its length, and column 20 still has one.
    const std::pair<int32_t, int32_t> expected[21] = {{-1, 11}, {-1, 10}, {0, 10}, {0, 10}, {0, 9}, {0, 9}, {1, 9},
                                                      {1, 9},   {1, 8},   {2, 8}, {2, 8},  {2, 7}, {2, 7}, {3, 7},
                                                      {3, 7},   {3, 6},   {4, 6}, {4, 6},  {4, 5}, {4, 5}, {5, 5}};
    // Orientation 1 mirrors the shape: column k lies k pixels left of the destination.
    for (int32_t orientation : {0, 1}) {
        Canvas canvas(480, 40, 240, 10);
        RasterFlatTile16(orientation, canvas.Dest(), 7, canvas.stride, 6 * kReciprocal21, -6 * kReciprocal21, 12);
        for (int k = 0; k < 21; ++k)
            EXPECT_EQ(canvas.Rows(orientation == 0 ? k : -k), expected[k]) << "orientation " << orientation << " k " << k;
        EXPECT_EQ(canvas.Rows(orientation == 0 ? 21 : -21), std::make_pair(1, 0)) << "the apex column stays untouched";
    }
}

TEST(TerrainRaster, TopRowsOfSteepAndRisingHalfTiles)
{
    // Apex far below a short edge: the last column has count 0 and still one
    // pixel, showing the column's first texel.
    Outline outline(10);
    Canvas low(480, 60, 100, 5);
    DrawTextured(low, 0, outline, 5, 30);
    // The top at column 20 is 20 * 30 / 21 = 28.57, rounded to 29, less one: row 28.
    EXPECT_EQ(low.Rows(20), std::make_pair(28, 28));
    EXPECT_EQ(low.At(20, 28), 20 * 64);

    // Apex above: negative accumulators follow the same rounding rule.
    Canvas high(480, 60, 100, 20);
    RasterFlatTile16(0, high.Dest(), 1, high.stride, -10 * kReciprocal21, -30 * kReciprocal21, 20);
    // At k = 20 the top is -200 / 21 = -9.52, which rounds to -10 and gives row -11. At k = 1 it
    // is -0.48, which rounds to 0 and gives row -1.
    const int32_t tops[21] = {-1, -1, -2, -2, -3, -3, -4, -4, -5, -5, -6, -6, -7, -7, -8, -8, -9, -9, -10, -10, -11};
    for (int k = 0; k < 21; ++k) EXPECT_EQ(high.Rows(k).first, tops[k]) << k;

    // The rounding boundary: a fraction of 0x7FFF already rounds up to 6 and gives row 5, while
    // 0x7FFE rounds down to 5 and gives row 4.
    EXPECT_EQ(HalfTileTopRow(5 << 16 | 0x7FFF), 5);
    EXPECT_EQ(HalfTileTopRow(5 << 16 | 0x7FFE), 4);
    EXPECT_EQ(HalfTileTopRow(-(3 << 14)), -2);  // -0.75
}

TEST(TerrainRaster, TexelSequencesFollowTheStepTables)
{
    struct Case {
        uint8_t texels;
        int32_t edge, apex, column;
        std::vector<uint16_t> shown;
    };
    // The step is texels divided by pixels. In the first case 16 texels over 13 pixels give 1.23,
    // so pixel 5 shows texel 6 (6.15) and texel 5 is skipped. In the second, 8 / 13 = 0.62 repeats
    // texels. Column 9 of the third has 7 pixels, hence a step of 3. An edge of 15 makes 16 pixels
    // and a step of 1.
    const Case cases[] = {
        {16, 12, 6, 0, {0, 1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 13, 14}},
        {8, 12, 6, 0, {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 6, 6, 7}},
        {21, 12, 6, 9, {0, 3, 6, 9, 12, 15, 18}},
        {16, 15, 7, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    };
    for (const Case& c : cases) {
        Outline outline(c.texels);
        for (int32_t orientation : {0, 1}) {
            Canvas canvas(480, 40, 240, 10);
            DrawTextured(canvas, orientation, outline, c.edge, c.apex);
            const int32_t dx = orientation == 0 ? c.column : -c.column;
            // Outline columns run from left to right in both orientations. In orientation 1 the
            // edge column is therefore outline column 20, and a `column` of 9 reads from 11 * 64 =
            // 704.
            const uint16_t base = uint16_t((orientation == 0 ? c.column : 20 - c.column) * 64);
            const auto rows = canvas.Rows(dx);
            // Stops here on a wrong pixel count, before the loop below compares pixels that do not
            // belong together.
            ASSERT_EQ(size_t(rows.second - rows.first + 1), c.shown.size());
            for (size_t p = 0; p < c.shown.size(); ++p)
                EXPECT_EQ(canvas.At(dx, rows.first + int32_t(p)), base + c.shown[p]) << int(c.texels) << " p " << p;
        }
    }
}

TEST(TerrainRaster, EveryStrideAndPixelSizeDrawsTheSamePixels)
{
    Outline outline(13);
    Canvas reference(480, 50, 240, 12);
    DrawTextured(reference, 1, outline, 17, 9);
    for (int32_t stride : {2688, 5376, 333}) {
        Canvas other(stride, 50, 240, 12);
        DrawTextured(other, 1, outline, 17, 9);
        std::vector<uint8_t> narrow(size_t(stride * 50), 0xEE);
        uint8_t* dest8 = narrow.data() + 12 * stride + 240;
        RasterTexturedTile8(1, dest8, stride, outline.texture8.data(), Tables().StepInteger(), Tables().StepFraction(),
                            outline.counts.data(), outline.firsts.data(), 9 * kReciprocal21, (9 - 17) * kReciprocal21,
                            17);
        // Covers the canvas from top to bottom and several columns beyond both sides of the
        // half-tile, so stray writes are found too.
        for (int32_t dy = -12; dy < 38; ++dy)
            for (int32_t dx = -30; dx < 30; ++dx) {
                const uint16_t want = reference.At(dx, dy);
                ASSERT_EQ(other.At(dx, dy), want) << stride << " " << dx << "," << dy;
                // A blank reference pixel must be blank in the byte buffer as well; others go
                // through the formula of texture8.
                const uint8_t want8 = want == kBlank ? 0xEE : uint8_t(want * 7 + 3);
                ASSERT_EQ(narrow[size_t((12 + dy) * stride + 240 + dx)], want8) << dx << "," << dy;
            }
    }
}

TEST(TerrainRaster, FlatColourKeepsOnlyTheLowBitsOfItsArgument)
{
    Canvas wide(480, 40, 100, 10);
    RasterFlatTile16(0, wide.Dest(), 0x1012C, wide.stride, 6 * kReciprocal21, -6 * kReciprocal21, 12);
    EXPECT_EQ(wide.At(0, 0), 0x012C);
    std::vector<uint8_t> narrow(480 * 40, 0);
    RasterFlatTile8(0, narrow.data() + 10 * 480 + 100, 300, 480, 6 * kReciprocal21, -6 * kReciprocal21, 12);
    // 300 is 0x12C, and its low byte 0x2C is 44.
    EXPECT_EQ(narrow[10 * 480 + 100], 44);
}

TEST(TerrainRaster, LevelGroundLeavesNoGapBetweenHalfTiles)
{
    // Hexes at x = col x 21, y = row x 12 (+6 on odd columns); the half-tiles
    // of each at (x, y - 12) in orientation 0 and (x + 21, y - 6) in 1.
    Canvas canvas(480, 200, 0, 0);
    for (int32_t col = 0; col < 8; ++col)
        for (int32_t row = 0; row < 14; ++row) {
            const int32_t x = col * 21, y = row * 12 + (col % 2 ? 6 : 0);
            // The 14 extra rows keep the top hexes inside the buffer: y - 12 is -12 for the first
            // row, and a half-tile starts one row higher still.
            RasterFlatTile16(0, canvas.pixels.data() + (y - 12 + 14) * 480 + x, 1, 480, 6 * kReciprocal21,
                             -6 * kReciprocal21, 12);
            RasterFlatTile16(1, canvas.pixels.data() + (y - 6 + 14) * 480 + x + 21, 2, 480, 6 * kReciprocal21,
                             -6 * kReciprocal21, 12);
        }
    // Leaves out the outer columns and rows, where neighbouring hexes are missing and blank pixels
    // are expected.
    for (int32_t y = 30; y < 140; ++y)
        for (int32_t x = 21; x < 21 * 7; ++x) ASSERT_NE(canvas.pixels[size_t(y * 480 + x)], kBlank) << x << "," << y;
}

// The clipped members write exactly the unclipped pixels inside the
// rectangle: columns clipLeft <= c < clipRight (orientation 0) or
// clipLeft <= c <= clipRight (orientation 1), rows clipTop - 1 <= r <
// clipBottom. Sides that do not cut carry their neutral values, and the
// flags say which sides cut, as ClipTileColumns leaves them.
TEST(TerrainRaster, ClippedEqualsUnclippedMaskedByTheRectangle)
{
    // The fixed seed repeats the same trials in each run, so a reported trial number can be found
    // again.
    std::mt19937 random(1234);
    auto pick = [&](int32_t low, int32_t high) { return std::uniform_int_distribution<int32_t>(low, high)(random); };
    for (int trial = 0; trial < 500; ++trial) {
        const int32_t orientation = trial % 2;
        const int32_t edge = pick(1, 40);
        const int32_t apex = pick(-20, 40);
        Outline outline(uint8_t(pick(1, 63)));
        const bool cutLeft = pick(0, 1), cutRight = pick(0, 1), cutTop = pick(0, 1), cutBottom = pick(0, 1);
        // A side that does not cut gets a value beyond the reach of the shape. The flat routine
        // takes no flags, so for it these neutral values alone keep such a side open.
        int32_t clipLeft = cutLeft ? pick(0, 20) : 0;
        int32_t clipRight = cutRight ? pick(0, 20) : 640;
        int32_t clipTop = cutTop ? pick(-20, 45) : -65536;
        int32_t clipBottom = cutBottom ? pick(-20, 45) : 200;
        int32_t flags = (cutLeft ? 1 : 0) | (cutRight ? 2 : 0) | (cutTop ? 4 : 0) | (cutBottom ? 8 : 0);
        if (flags == 0) flags = 4;  // a clipped member never sees 0

        Canvas full(480, 110, 240, 40), clipped(480, 110, 240, 40);
        DrawTextured(full, orientation, outline, edge, apex);
        const int32_t top = apex * kReciprocal21, bottom = (apex - edge) * kReciprocal21;
        RasterTexturedTile16Clipped(orientation, clipped.Dest(), 480, outline.texture16.data(), Tables().StepInteger(),
                                    Tables().StepFraction(), outline.counts.data(), outline.firsts.data(), top, bottom,
                                    edge, clipLeft, clipTop, clipRight, clipBottom, flags);
        Canvas flat(480, 110, 240, 40), flatClipped(480, 110, 240, 40);
        RasterFlatTile16(orientation, flat.Dest(), 5, 480, top, bottom, edge);
        RasterFlatTile16Clipped(orientation, flatClipped.Dest(), 5, 480, top, bottom, edge, clipLeft, clipTop,
                                clipRight, clipBottom);

        for (int32_t dx = -21; dx <= 21; ++dx)
            for (int32_t dy = -40; dy < 70; ++dy) {
                // Clip columns count from the leftmost column of the shape. In orientation 1 that
                // is dx = -20, so the edge column at dx = 0 becomes column 20.
                const int32_t c = orientation == 0 ? dx : dx + 20;
                const bool inColumns = orientation == 0 ? (c >= clipLeft && c < clipRight)
                                                        : (c >= clipLeft && c <= clipRight);
                // A clipTop of 5 still lets row 4 through, while a clipBottom of 8 ends with row
                // 7.
                const bool inside = inColumns && dy >= clipTop - 1 && dy < clipBottom;
                ASSERT_EQ(clipped.At(dx, dy), inside ? full.At(dx, dy) : kBlank)
                    << "trial " << trial << " at " << dx << "," << dy;
                ASSERT_EQ(flatClipped.At(dx, dy), inside ? flat.At(dx, dy) : kBlank)
                    << "flat trial " << trial << " at " << dx << "," << dy;
            }
    }
}

TEST(TerrainRaster, ClippedBodiesFollowTheEdgeFlags)
{
    Outline outline(12);
    // Column-clip body: rows are not tested whatever the numbers hold.
    Canvas twin(480, 40, 240, 10), columns(480, 40, 240, 10);
    DrawTextured(twin, 0, outline, 12, 6);
    // Flag 1 selects column clipping. Top 7 and bottom 8 would leave two rows if they were tested,
    // yet columns from 5 on must appear in full.
    RasterTexturedTile16Clipped(0, columns.Dest(), 480, outline.texture16.data(), Tables().StepInteger(),
                                Tables().StepFraction(), outline.counts.data(), outline.firsts.data(),
                                6 * kReciprocal21, -6 * kReciprocal21, 12, 5, 7, 640, 8, 1);
    for (int32_t dx = 0; dx < 21; ++dx)
        for (int32_t dy = -1; dy < 12; ++dy)
            ASSERT_EQ(columns.At(dx, dy), dx < 5 ? kBlank : twin.At(dx, dy)) << dx << "," << dy;

    // Row-clip body: columns are not tested. The hidden top rows still step
    // through the texture: row t + 1 shows step 1 of its column.
    Canvas rows(480, 40, 240, 10);
    // Flag 4 selects row clipping. Left 19 and right 2 would leave no column at all if they were
    // tested. Top 1 hides row -1 and keeps row 0.
    RasterTexturedTile16Clipped(0, rows.Dest(), 480, outline.texture16.data(), Tables().StepInteger(),
                                Tables().StepFraction(), outline.counts.data(), outline.firsts.data(),
                                6 * kReciprocal21, -6 * kReciprocal21, 12, 19, 1, 2, 200, 4);
    EXPECT_EQ(rows.At(0, -1), kBlank);
    EXPECT_EQ(rows.At(0, 0), twin.At(0, 0));
    EXPECT_EQ(rows.At(20, 5), twin.At(20, 5));

    // Orientation 1 with clip left 20: only the edge column, then return.
    Canvas edgeOnly(480, 40, 240, 10);
    // The edge column counts as column 20 here and is just kept; the next one to the left is
    // column 19 and falls outside.
    RasterFlatTile16Clipped(1, edgeOnly.Dest(), 3, 480, 6 * kReciprocal21, -6 * kReciprocal21, 12, 20, -65536, 640,
                            200);
    EXPECT_EQ(edgeOnly.Rows(0), std::make_pair(-1, 11));
    EXPECT_EQ(edgeOnly.Rows(-1), std::make_pair(1, 0));
}

}  // namespace
