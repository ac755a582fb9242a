// The half-tile rasterisers against a plain per-pixel rasteriser that writes
// the same pixels (rows from the boundary lines, texel by division), over
// half-tiles of varied extents; and the per-texel texture kernel, plain and
// vector.
#include "core/terrain_detail.h"
#include "map/terrain_type_table.h"
#include "render/terrain_raster.h"
#include "render/terrain_renderer.h"
#include "render/terrain_sample_set.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// The vertical side of a half-tile runs from row 0 to row edge in its first column; over 21
// columns the shape narrows to a point at row apex. A negative apex lies above the start of that
// side.
struct Shape {
    int32_t edge, apex;
};

// Level, steep, rising and falling half-tiles, 1 to 62 rows.
std::vector<Shape> Shapes()
{
    std::vector<Shape> shapes;
    // The condition measures the rows a shape spans: edge - apex when the apex is at or above row
    // 0, so 48 and -10 give 58, otherwise the larger of the two, so 4 and 20 give 20.
    for (int32_t edge : {4, 8, 12, 16, 24, 36, 48})
        for (int32_t apex : {-10, -3, 0, 6, 12, 20})
            if ((apex <= 0 ? edge - apex : std::max(apex, edge)) <= 62) shapes.push_back({edge, apex});
    return shapes;
}

// Constructed on the first call and then kept, so every benchmark here reads the same step tables.
const TerrainRenderer& Tables()
{
    static const TerrainRenderer renderer;
    return renderer;
}

struct Source {
    std::array<uint8_t, 21> counts{};
    std::array<uint16_t, 21> firsts{};
    std::vector<uint16_t> texture16;
    std::vector<uint8_t> texture8;
    Source()
    {
        const auto heights = SampleHeightRows();
        const auto offsets = SampleOffsetRows();
        // One row of the sample tables gives each of the 21 columns its number of texels and the
        // index of its first one; the plain and the real rasterisers both address the texture
        // through this pair.
        for (int c = 0; c < 21; ++c) counts[size_t(c)] = heights[4][size_t(c)], firsts[size_t(c)] = offsets[4][size_t(c)];
        for (uint32_t t = 0; t < SampleTileSize(2); ++t) {
            // The product wraps at 32 bits and the shift keeps its upper half, so neighbouring
            // texels differ widely: 0, 40503, 15470.
            texture16.push_back(uint16_t(t * 2654435761u >> 16));
            texture8.push_back(uint8_t(t * 37));
        }
    }
};

// The plain rasteriser: for every pixel of the half-tile's bounding box, the
// column's rows come from the boundary lines and the texel from a division.
template <typename Pixel, bool Textured>
void PlainHalfTile(int32_t orientation, Pixel* dest, int32_t stride, const Pixel* texture, const uint8_t* counts,
                   const uint16_t* firsts, int32_t apex, int32_t edge, Pixel colour)
{
    // One spare row on each side leaves room for rounding and for the one-pixel minimum: with apex
    // 20 and edge 4, row 20 is still visited.
    const int32_t low = std::min(0, apex) - 1, high = std::max(apex, edge) + 1;
    for (int32_t k = 0; k < 21; ++k) {
        const int32_t top = HalfTileTopRow(apex * kReciprocal21 * k);
        // The lower boundary in 16.16 fixed point, exclusive: it starts at edge and moves towards
        // apex, so edge 48 and apex 6 lose about two rows per column.
        const int32_t bottom = (edge * 65536 + (apex - edge) * kReciprocal21 * k) >> 16;
        const int32_t count = bottom - top;
        // Near the point the two boundaries can meet; the column still gets one pixel there.
        const int32_t rows = count >= 1 ? count : 1;
        // k counts from the vertical side in both orientations. Orientation 0 draws to the right
        // of dest, the other to the left with the texture columns taken in reverse.
        const int32_t c = orientation == 0 ? k : 20 - k;
        Pixel* column = dest + (orientation == 0 ? k : -k);
        for (int32_t r = low; r < high; ++r) {
            if (r < top || r >= top + rows) continue;
            Pixel value = colour;
            if constexpr (Textured) {
                const int32_t p = r - top;
                // With p below count the offset stays below counts[c]: row 9 of 10 in a column of
                // 20 texels reads offset 18. A count of zero takes the first texel instead of
                // dividing by zero.
                value = texture[firsts[c] + (count > 0 ? p * counts[c] / count : 0)];
            }
            column[r * stride] = value;
        }
    }
}

template <typename Pixel, bool Textured, bool Plain>
void BM_HalfTiles(benchmark::State& state)
{
    const int32_t orientation = int32_t(state.range(0));
    const std::vector<Shape> shapes = Shapes();
    static const Source source;
    std::vector<Pixel> buffer(480 * 200);
    // Row 80, column 240: room for an apex 10 rows above, an edge 48 rows below and 20 columns to
    // either side.
    Pixel* dest = buffer.data() + 80 * 480 + 240;
    const Pixel* texture;
    // The two textures have different element types, so the branch must be resolved at compile
    // time; the other assignment would not compile.
    if constexpr (sizeof(Pixel) == 2)
        texture = source.texture16.data();
    else
        texture = source.texture8.data();
    for (auto _ : state) {
        for (const Shape& s : shapes) {
            // The same slopes per column that PlainHalfTile multiplies by k, passed here as
            // fixed-point steps.
            const int32_t top = s.apex * kReciprocal21, bottom = (s.apex - s.edge) * kReciprocal21;
            if constexpr (Plain) {
                PlainHalfTile<Pixel, Textured>(orientation, dest, 480, texture, source.counts.data(),
                                               source.firsts.data(), s.apex, s.edge, Pixel(5));
            } else if constexpr (Textured && sizeof(Pixel) == 2) {
                RasterTexturedTile16(orientation, dest, 480, texture, Tables().StepInteger(), Tables().StepFraction(),
                                     source.counts.data(), source.firsts.data(), top, bottom, s.edge);
            } else if constexpr (Textured) {
                RasterTexturedTile8(orientation, dest, 480, texture, Tables().StepInteger(), Tables().StepFraction(),
                                    source.counts.data(), source.firsts.data(), top, bottom, s.edge);
            } else if constexpr (sizeof(Pixel) == 2) {
                RasterFlatTile16(orientation, dest, 5, 480, top, bottom, s.edge);
            } else {
                RasterFlatTile8(orientation, dest, 5, 480, top, bottom, s.edge);
            }
        }
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(shapes.size()));
}

BENCHMARK(BM_HalfTiles<uint16_t, true, false>)->Name("TerrainRaster/Textured16")->Arg(0)->Arg(1);
BENCHMARK(BM_HalfTiles<uint16_t, true, true>)->Name("TerrainRaster/Textured16Plain")->Arg(0)->Arg(1);
BENCHMARK(BM_HalfTiles<uint8_t, true, false>)->Name("TerrainRaster/Textured8")->Arg(0)->Arg(1);
BENCHMARK(BM_HalfTiles<uint8_t, true, true>)->Name("TerrainRaster/Textured8Plain")->Arg(0)->Arg(1);
BENCHMARK(BM_HalfTiles<uint16_t, false, false>)->Name("TerrainRaster/Flat16")->Arg(0)->Arg(1);
BENCHMARK(BM_HalfTiles<uint16_t, false, true>)->Name("TerrainRaster/Flat16Plain")->Arg(0)->Arg(1);
BENCHMARK(BM_HalfTiles<uint8_t, false, false>)->Name("TerrainRaster/Flat8")->Arg(0)->Arg(1);
BENCHMARK(BM_HalfTiles<uint8_t, false, true>)->Name("TerrainRaster/Flat8Plain")->Arg(0)->Arg(1);

// The per-texel 16-bit kernel (a largest-level half-tile with differing
// corner lights), plain and with its vector member.
void BM_ComposePhong16(benchmark::State& state)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "emberfall_bench_terrain";
    std::filesystem::create_directories(folder / "art" / "textures");
    // The stream is a temporary, so each file is flushed and closed before the renderer is set up
    // on the folder.
    for (const SampleTerrainFile& file : BuildSampleTerrainSet({{"GRASS", 3}}, SAMPLE_565))
        std::ofstream(folder / "art" / "textures" / file.name, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.bytes.data()), std::streamsize(file.bytes.size()));
    TerrainTypeTable types(false);
    TerrainRenderer renderer;
    renderer.SetDataFolder(folder);
    renderer.Init(0, 0, 16, kRedMask565);
    // HasMmx is a global: the argument overrides it for this run, and the saved value goes back
    // afterwards so that later benchmarks see the machine's own setting.
    const uint8_t savedMmx = HasMmx;
    HasMmx = uint8_t(state.range(0));
    TileTextureKey key;
    // The same 3 in three fields five bits apart, 3 + 96 + 3072 = 3171.
    key.word[0] = 3 | 3 << 5 | 3 << 10;
    // Four lights packed one to a byte, with two more in the next word. The top one is below 128,
    // so the shift stays out of the sign bit.
    key.word[6] = 100 | 120 << 8 | 180 << 16 | 90 << 24;
    key.word[7] = 130 | 160 << 8;
    for (auto _ : state)
        benchmark::DoNotOptimize(renderer.GetTileTexture(key, 2, renderer.OffsetRow(2, 0), renderer.HeightRow(2, 0)));
    HasMmx = savedMmx;
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ComposePhong16)->Name("TerrainCompose/Phong16")->Arg(0)->Arg(1);

}  // namespace
