// The half-tile rasterisers: fill one half-tile of the terrain height field
// (21 pixel columns between two hex column centre lines) into the terrain
// buffer, either by stretching the columns of a composed tile texture over
// the pixel columns or with one colour. They neither light nor convert: the
// texture already holds final pixels.
//
// Geometry, common to every member:
// - orientation 0: the edge is the left side and the apex lies 21 columns to
//   the right; orientation 1: the edge is the right side, the apex left;
// - dest: the buffer pixel at the upper end of the edge; rows are counted
//   from it, and column 0 covers the rows -1 .. edgeLength - 1;
// - topStep / bottomStep: how far the upper and lower boundary move down per
//   pixel column, in 16.16 (apex offset x 3120 and (apex offset - edge
//   length) x 3120 from the renderer);
// - stride: the terrain buffer's width in pixels (480, 2688 or 5376 in the
//   game; any other stride is drawn by a general body).
//
// The caller guarantees that every pixel the walk reaches lies inside the
// buffer (or uses a clipped member), that the half-tile is at most 62 rows
// tall for the textured members and that each texel count is 1..63 with its
// column inside the texture.
//
// Clipped members write exactly the pixels of their twin that lie inside the
// clip rectangle, given in half-tile terms as TerrainRenderer::ClipTileColumns
// leaves it: columns clipLeft <= c < clipRight (orientation 0) or
// clipLeft <= c <= clipRight (orientation 1), c being the texture column
// 0..20 from the left; rows clipTop - 1 <= r < clipBottom. The textured pair
// reads the edge flags: without bit 0 or 1 only the rows are tested, with one
// of them and bit 2 or 3 both, else only the columns.
#pragma once

#include <cstdint>

inline constexpr int kHalfTileColumns = 21;
// 65536 / 21 truncated: one twenty-first in 16.16.
inline constexpr int32_t kReciprocal21 = 3120;

void RasterTexturedTile16(int32_t orientation, uint16_t* dest, int32_t stride, const uint16_t* texture,
                          const int32_t* stepInteger, const uint32_t* stepFraction, const uint8_t* texelCounts,
                          const uint16_t* firstTexels, int32_t topStep, int32_t bottomStep, int32_t edgeLength);
void RasterTexturedTile8(int32_t orientation, uint8_t* dest, int32_t stride, const uint8_t* texture,
                         const int32_t* stepInteger, const uint32_t* stepFraction, const uint8_t* texelCounts,
                         const uint16_t* firstTexels, int32_t topStep, int32_t bottomStep, int32_t edgeLength);
void RasterFlatTile16(int32_t orientation, uint16_t* dest, uint32_t colour, int32_t stride, int32_t topStep,
                      int32_t bottomStep, int32_t edgeLength);
void RasterFlatTile8(int32_t orientation, uint8_t* dest, uint32_t colour, int32_t stride, int32_t topStep,
                     int32_t bottomStep, int32_t edgeLength);

void RasterTexturedTile16Clipped(int32_t orientation, uint16_t* dest, int32_t stride, const uint16_t* texture,
                                 const int32_t* stepInteger, const uint32_t* stepFraction,
                                 const uint8_t* texelCounts, const uint16_t* firstTexels, int32_t topStep,
                                 int32_t bottomStep, int32_t edgeLength, int32_t clipLeft, int32_t clipTop,
                                 int32_t clipRight, int32_t clipBottom, int32_t edgeFlags);
void RasterTexturedTile8Clipped(int32_t orientation, uint8_t* dest, int32_t stride, const uint8_t* texture,
                                const int32_t* stepInteger, const uint32_t* stepFraction,
                                const uint8_t* texelCounts, const uint16_t* firstTexels, int32_t topStep,
                                int32_t bottomStep, int32_t edgeLength, int32_t clipLeft, int32_t clipTop,
                                int32_t clipRight, int32_t clipBottom, int32_t edgeFlags);
void RasterFlatTile16Clipped(int32_t orientation, uint16_t* dest, uint32_t colour, int32_t stride,
                             int32_t topStep, int32_t bottomStep, int32_t edgeLength, int32_t clipLeft,
                             int32_t clipTop, int32_t clipRight, int32_t clipBottom);
void RasterFlatTile8Clipped(int32_t orientation, uint8_t* dest, uint32_t colour, int32_t stride, int32_t topStep,
                            int32_t bottomStep, int32_t edgeLength, int32_t clipLeft, int32_t clipTop,
                            int32_t clipRight, int32_t clipBottom);

// The top row of a pixel column from its 16.16 upper boundary: one above the
// boundary taken to the nearest row, a fraction of 0x7FFF or more rounding up.
inline int32_t HalfTileTopRow(int32_t top)
{
    return (top >> 16) - ((top & 0xFFFF) < 0x7FFF ? 1 : 0);
}
