/*
 * Fills one half-tile column by column, following two 16.16 boundaries from the edge towards the
 * apex. Each public function packs its arguments into one bundle, and small dispatchers turn the
 * runtime stride, orientation and edge flags into template arguments of a single drawing body.
 * Textured columns are stretched with step tables indexed by texel count and row count, flat ones
 * repeat one colour. No state is kept between calls, and the clipped and unclipped functions share
 * the same walk, so a change to the body affects them all.
 */
#include "render/terrain_raster.h"

#include <cassert>
#include <cstddef>

namespace {

// Which tests a body makes per column and per row.
enum class ClipBody { None, Rows, Columns, Full };

// The factories below fill this by position, so the field order must match theirs. Flat drawing
// leaves the texture and table pointers null, and the clip fields stay 0 for bodies that never
// read them.
struct TileArgs {
    void* dest;
    int32_t stride;
    const void* texture;
    const int32_t* stepInteger;
    const uint32_t* stepFraction;
    const uint8_t* texelCounts;
    const uint16_t* firstTexels;
    int32_t topStep, bottomStep, edgeLength;
    uint32_t colour;
    int32_t clipLeft, clipTop, clipRight, clipBottom;
};

// One body: the pixel size, the fill, the tests, the stride (0: taken from
// the arguments) and the direction are all fixed, so the compiler turns the
// 21 columns into straight code with constant offsets.
template <typename Pixel, bool Textured, ClipBody Clip, int FixedStride, int Orientation>
void DrawTile(const TileArgs& a)
{
    const ptrdiff_t stride = FixedStride ? FixedStride : a.stride;
    Pixel* const dest = static_cast<Pixel*>(a.dest);
    // Unsigned so that the running sums wrap rather than overflow.
    uint32_t top = 0;
    // The lower boundary starts edgeLength rows down. In column 0 the top row is -1, so an edge of
    // 30 gives a count of 31 and covers rows -1 to 29.
    uint32_t bottom = uint32_t(a.edgeLength) << 16;
    // Both boundaries advance in the loop header, so a column left by continue still moves them on
    // and later columns keep their position.
    for (int k = 0; k < kHalfTileColumns; ++k, top += uint32_t(a.topStep), bottom += uint32_t(a.bottomStep)) {
        const int32_t t = HalfTileTopRow(int32_t(top));
        const int32_t count = (int32_t(bottom) >> 16) - t;
        // Near the apex the boundaries may meet, yet a column still gets one row. The unclamped
        // count is kept as well, because it selects the texture step.
        int32_t rows = count >= 1 ? count : 1;
        // Drawing starts at the edge, but texture columns are numbered from the left: in
        // orientation 1 the first column drawn is c = 20 and c falls from there.
        const int c = Orientation == 0 ? k : kHalfTileColumns - 1 - k;
        if constexpr (Clip == ClipBody::Columns || Clip == ClipBody::Full) {
            if constexpr (Orientation == 0) {
                // Here c rises, so columns before the clip are passed over and the first one at
                // the right bound ends the tile. In the other orientation c falls, which swaps the
                // roles of the two bounds, and the right bound is inclusive.
                if (c < a.clipLeft) continue;
                if (c >= a.clipRight) return;
            } else {
                if (c < a.clipLeft) return;
                if (c > a.clipRight) continue;
            }
        }
        int32_t skip = 0;
        if constexpr (Clip == ClipBody::Rows || Clip == ClipBody::Full) {
            // Rows left between the column's top and the clip's lower bound; none left means only
            // this column is hidden, since a later one may start higher.
            const int32_t room = a.clipBottom - t;
            if (room <= 0) continue;
            const int32_t hidden = a.clipTop - t;
            // Row clipTop - 1 is still drawn, hence the 1 taken off: clipTop 5 and t 2 give hidden
            // 3, skip 2 and a first row of 4.
            skip = hidden > 1 ? hidden - 1 : 0;
            if (rows > room) rows = room;
            // Tested after the lower cut, so a column whose remaining rows all lie above the clip
            // is dropped before any pixel is addressed.
            if (skip >= rows) continue;
        }
        Pixel* out = dest + (t + skip) * stride + (Orientation == 0 ? k : -k);
        if constexpr (Textured) {
            const int32_t texels = a.texelCounts[c];
            // Both values must stay below 64, or the index would leave the 64 x 64 step tables.
            assert(texels >= 0 && texels < 64 && count >= 0 && count < 64);
            // The tables are laid out as texels x 64 + rows; TerrainRenderer::BuildStepTables must
            // use the same order.
            const int index = texels * 64 + count;
            const int32_t whole = a.stepInteger[index];
            const uint32_t fraction = a.stepFraction[index];
            const Pixel* src = static_cast<const Pixel*>(a.texture) + a.firstTexels[c];
            uint32_t accumulated = 0;
            if (skip > 0) {
                // Hidden rows still step through the texture: jump the
                // same distance the row-by-row walk would have moved.
                const uint64_t total = uint64_t(uint32_t(skip)) * fraction;
                // The high half of the product counts the carries the skipped rows would have
                // produced, the low half is the remainder. A fraction of 0x80000000 and 3 skipped
                // rows give one extra texel and 0x80000000 left over.
                src += ptrdiff_t(skip) * whole + ptrdiff_t(total >> 32);
                accumulated = uint32_t(total);
            }
            for (int32_t i = skip; i < rows; ++i) {
                const Pixel texel = *src;
                const uint32_t next = accumulated + fraction;
                // An unsigned sum smaller than before has wrapped, which is the carry into the
                // next whole texel. With 20 texels over 40 rows the step is 0 and 0x80000000, so
                // each texel is drawn twice.
                if (next < accumulated) ++src;
                accumulated = next;
                *out = texel;
                src += whole;
                out += stride;
            }
        } else {
            // Keeps only the low 8 or 16 bits of the colour, according to the pixel type.
            const Pixel colour = Pixel(a.colour);
            for (int32_t i = skip; i < rows; ++i, out += stride) *out = colour;
        }
    }
}

// Turns the runtime orientation into a template argument; anything other than 0 is drawn as
// orientation 1.
template <typename Pixel, bool Textured, ClipBody Clip, int FixedStride>
void ByOrientation(int32_t orientation, const TileArgs& a)
{
    if (orientation == 0)
        DrawTile<Pixel, Textured, Clip, FixedStride, 0>(a);
    else
        DrawTile<Pixel, Textured, Clip, FixedStride, 1>(a);
}

// The game's three strides get bodies of their own; any other stride (tools,
// tests) takes the general body, which draws the same pixels.
template <typename Pixel, bool Textured, ClipBody Clip>
void ByStride(int32_t orientation, const TileArgs& a)
{
    switch (a.stride) {
    case 480: ByOrientation<Pixel, Textured, Clip, 480>(orientation, a); break;
    case 2688: ByOrientation<Pixel, Textured, Clip, 2688>(orientation, a); break;
    case 5376: ByOrientation<Pixel, Textured, Clip, 5376>(orientation, a); break;
    default: ByOrientation<Pixel, Textured, Clip, 0>(orientation, a); break;
    }
}

// The textured pair reads its edge flags in pairs: the column bits decide
// whether columns are tested, and only then the row bits whether rows are.
template <typename Pixel>
void TexturedClipped(int32_t orientation, const TileArgs& a, int32_t edgeFlags)
{
    // A clear column bit means ClipTileColumns widened that bound past the tile (0 on the left,
    // 640 on the right), so leaving out the column tests changes no pixel. The same holds for the
    // row bits in the last case.
    if ((edgeFlags & 3) == 0)
        ByStride<Pixel, true, ClipBody::Rows>(orientation, a);
    else if ((edgeFlags & 12) != 0)
        ByStride<Pixel, true, ClipBody::Full>(orientation, a);
    else
        ByStride<Pixel, true, ClipBody::Columns>(orientation, a);
}

// The five trailing zeros are the colour and the clip rectangle, which an unclipped textured body
// never reads.
TileArgs Textured(void* dest, int32_t stride, const void* texture, const int32_t* stepInteger,
                  const uint32_t* stepFraction, const uint8_t* texelCounts, const uint16_t* firstTexels,
                  int32_t topStep, int32_t bottomStep, int32_t edgeLength)
{
    return TileArgs{dest,        stride,  texture,    stepInteger, stepFraction, texelCounts, firstTexels,
                    topStep,     bottomStep, edgeLength, 0,        0,            0,           0,
                    0};
}

TileArgs Flat(void* dest, uint32_t colour, int32_t stride, int32_t topStep, int32_t bottomStep, int32_t edgeLength)
{
    return TileArgs{dest, stride, nullptr, nullptr, nullptr, nullptr, nullptr, topStep, bottomStep, edgeLength,
                    colour, 0, 0, 0, 0};
}

// Takes the bundle by value and returns the changed copy, so it can wrap a factory call directly.
TileArgs WithClip(TileArgs a, int32_t clipLeft, int32_t clipTop, int32_t clipRight, int32_t clipBottom)
{
    a.clipLeft = clipLeft;
    a.clipTop = clipTop;
    a.clipRight = clipRight;
    a.clipBottom = clipBottom;
    return a;
}

}  // namespace

void RasterTexturedTile16(int32_t orientation, uint16_t* dest, int32_t stride, const uint16_t* texture,
                          const int32_t* stepInteger, const uint32_t* stepFraction, const uint8_t* texelCounts,
                          const uint16_t* firstTexels, int32_t topStep, int32_t bottomStep, int32_t edgeLength)
{
    ByStride<uint16_t, true, ClipBody::None>(orientation, Textured(dest, stride, texture, stepInteger, stepFraction,
                                                                   texelCounts, firstTexels, topStep, bottomStep,
                                                                   edgeLength));
}

void RasterTexturedTile8(int32_t orientation, uint8_t* dest, int32_t stride, const uint8_t* texture,
                         const int32_t* stepInteger, const uint32_t* stepFraction, const uint8_t* texelCounts,
                         const uint16_t* firstTexels, int32_t topStep, int32_t bottomStep, int32_t edgeLength)
{
    ByStride<uint8_t, true, ClipBody::None>(orientation, Textured(dest, stride, texture, stepInteger, stepFraction,
                                                                  texelCounts, firstTexels, topStep, bottomStep,
                                                                  edgeLength));
}

void RasterFlatTile16(int32_t orientation, uint16_t* dest, uint32_t colour, int32_t stride, int32_t topStep,
                      int32_t bottomStep, int32_t edgeLength)
{
    ByStride<uint16_t, false, ClipBody::None>(orientation, Flat(dest, colour, stride, topStep, bottomStep, edgeLength));
}

void RasterFlatTile8(int32_t orientation, uint8_t* dest, uint32_t colour, int32_t stride, int32_t topStep,
                     int32_t bottomStep, int32_t edgeLength)
{
    ByStride<uint8_t, false, ClipBody::None>(orientation, Flat(dest, colour, stride, topStep, bottomStep, edgeLength));
}

void RasterTexturedTile16Clipped(int32_t orientation, uint16_t* dest, int32_t stride, const uint16_t* texture,
                                 const int32_t* stepInteger, const uint32_t* stepFraction,
                                 const uint8_t* texelCounts, const uint16_t* firstTexels, int32_t topStep,
                                 int32_t bottomStep, int32_t edgeLength, int32_t clipLeft, int32_t clipTop,
                                 int32_t clipRight, int32_t clipBottom, int32_t edgeFlags)
{
    // The clip bounds only take effect together with the edge flags: they choose the body, and a
    // body without row or column tests ignores the matching bounds.
    TexturedClipped<uint16_t>(orientation,
                              WithClip(Textured(dest, stride, texture, stepInteger, stepFraction, texelCounts,
                                                firstTexels, topStep, bottomStep, edgeLength),
                                       clipLeft, clipTop, clipRight, clipBottom),
                              edgeFlags);
}

void RasterTexturedTile8Clipped(int32_t orientation, uint8_t* dest, int32_t stride, const uint8_t* texture,
                                const int32_t* stepInteger, const uint32_t* stepFraction,
                                const uint8_t* texelCounts, const uint16_t* firstTexels, int32_t topStep,
                                int32_t bottomStep, int32_t edgeLength, int32_t clipLeft, int32_t clipTop,
                                int32_t clipRight, int32_t clipBottom, int32_t edgeFlags)
{
    TexturedClipped<uint8_t>(orientation,
                             WithClip(Textured(dest, stride, texture, stepInteger, stepFraction, texelCounts,
                                               firstTexels, topStep, bottomStep, edgeLength),
                                      clipLeft, clipTop, clipRight, clipBottom),
                             edgeFlags);
}

void RasterFlatTile16Clipped(int32_t orientation, uint16_t* dest, uint32_t colour, int32_t stride,
                             int32_t topStep, int32_t bottomStep, int32_t edgeLength, int32_t clipLeft,
                             int32_t clipTop, int32_t clipRight, int32_t clipBottom)
{
    // The flat pair receives no edge flags and tests both directions every time; bounds widened by
    // ClipTileColumns simply pass.
    ByStride<uint16_t, false, ClipBody::Full>(
        orientation, WithClip(Flat(dest, colour, stride, topStep, bottomStep, edgeLength), clipLeft, clipTop,
                              clipRight, clipBottom));
}

void RasterFlatTile8Clipped(int32_t orientation, uint8_t* dest, uint32_t colour, int32_t stride, int32_t topStep,
                            int32_t bottomStep, int32_t edgeLength, int32_t clipLeft, int32_t clipTop,
                            int32_t clipRight, int32_t clipBottom)
{
    ByStride<uint8_t, false, ClipBody::Full>(
        orientation, WithClip(Flat(dest, colour, stride, topStep, bottomStep, edgeLength), clipLeft, clipTop,
                              clipRight, clipBottom));
}
