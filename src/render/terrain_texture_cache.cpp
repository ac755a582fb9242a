// Composed tile textures: the cache of one buffer per (level of detail,
// orientation), the builder that picks sources, mask and shading, and the
// composition kernels that fill a buffer with final pixels.
#include "render/terrain_renderer.h"

#include "core/terrain_detail.h"
#include "map/liquid_type.h"
#include "map/terrain_type_table.h"
#include "render/terrain_raster.h"

#include <algorithm>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The product of two 16.16 numbers: the 64-bit product shifted right by 16,
// low 32 bits kept.
inline int32_t Fixed16Multiply(int32_t a, int32_t b)
{
    // Spans times reciprocals overflow 32 bits, hence the wide product: 32.0 x 1/16 is 2097152 x
    // 4096, which shifted right by 16 gives 131072, or 2.0.
    return int32_t(uint32_t(uint64_t(int64_t(a) * int64_t(b)) >> 16));
}

inline int32_t SignExtend9(uint32_t v)
{
    // Moves bit 8 to the sign position and back, which also discards higher bits, so callers may
    // pass a shifted word without masking it. 0x0FF gives 255, 0x100 gives -256 and 0x1FF gives
    // -1.
    return int32_t(v << 23) >> 23;
}

// The light-table entry of a texel from its two 16.16 light values. Lights
// stay within 0..255; the index is kept inside the table should rounding
// ever carry one a unit outside.
inline uint32_t LightIndex(int32_t northSouth, int32_t eastWest)
{
    // North-south 2.5 and east-west 3.0 give 2 x 256 + 3 = 515. The mask wraps instead of
    // clamping: -1 becomes 255.
    return (uint32_t(northSouth >> 16) & 0xFF) << 8 | (uint32_t(eastWest >> 16) & 0xFF);
}

// Picks the half of a conversion table that matches the pixel type. The result is null when the
// table holds no entries of that width, which callers check before they start a kernel.
template <typename Pixel>
const Pixel* Entries(const TerrainConversionTable& table);
template <>
const uint8_t* Entries<uint8_t>(const TerrainConversionTable& table)
{
    return table.narrow.empty() ? nullptr : table.narrow.data();
}
template <>
const uint16_t* Entries<uint16_t>(const TerrainConversionTable& table)
{
    return table.wide.empty() ? nullptr : table.wide.data();
}

// What every kernel reads: the outline, the three tiles, the mask and the
// tables, and where it writes.
struct KernelInputs {
    // First texel index of each column, in the numbering shared by tiles, mask and output buffer.
    const uint16_t* firstTexels;
    const uint8_t* texelCounts;
    // Tiles 0 and 2 belong to the top and bottom of the edge column, tile 1 to the apex.
    const uint8_t* tile[3];
    const uint8_t* mask;
    // When set, the kernels read tile 0 alone and skip the mask.
    bool sameTexture;
    uint32_t orientation;
    void* buffer;
    // Indexed by a column's raw texel count, so entry 0 is read too if a column has count 0.
    const int32_t* reciprocal;
    // Indexed by north-south x 256 + east-west, as LightIndex builds it.
    const uint8_t* light;
};

// The source texel t: the mask code picks corner 0's tile (1), corner 2's (3)
// or the apex's (0 and 2).
inline uint8_t SourceTexel(const KernelInputs& in, uint32_t t)
{
    if (in.sameTexture) return in.tile[0][t];
    // Texel 5 is found in byte 1 at bits 2 and 3.
    const uint32_t code = (in.mask[t >> 2] >> ((t & 3) * 2)) & 3;
    return in.tile[code == 1 ? 0 : (code == 3 ? 2 : 1)][t];
}

// The running state of an interpolator over the columns.
struct Running {
    // The 16.16 value at the top texel of the current column.
    int32_t top;
    // The difference between the column's bottom and top, which the kernels spread over its
    // texels.
    int32_t span;
    int32_t upper;
    int32_t difference;
    // Starts at the edge column, so the kernels must visit columns in ColumnAt order or the values
    // would belong to other columns.
    explicit Running(const TerrainInterpolator& i)
        : top(i.value), span(i.firstSpan), upper(i.upperStep), difference(i.difference)
    {
    }
    // After a column whose span shrinks towards the apex.
    void NextColumn()
    {
        // Going through unsigned makes any overflow wrap instead of being undefined.
        top = int32_t(uint32_t(top) + uint32_t(upper));
        span = int32_t(uint32_t(span) - uint32_t(difference));
    }
};

// Columns are visited from the edge towards the apex.
inline uint32_t ColumnAt(uint32_t orientation, int visited)
{
    // The edge is column 0 in orientation 0 and column 20 in orientation 1.
    return orientation == 0 ? uint32_t(visited) : uint32_t(kHalfTileColumns - 1 - visited);
}

// Lights the whole tile from one row of the table. `lightRow` is already multiplied by 256, so
// adding the texel value gives the entry.
template <typename Pixel>
bool ComposeFlatLit(const KernelInputs& in, const Pixel* plain, uint32_t lightRow)
{
    Pixel* out = static_cast<Pixel*>(in.buffer);
    for (int k = 0; k < kHalfTileColumns; ++k) {
        const uint32_t c = ColumnAt(in.orientation, k);
        const uint32_t first = in.firstTexels[c];
        // A count of 0 still writes one texel, as in the other kernels.
        const uint32_t count = std::max<uint32_t>(in.texelCounts[c], 1);
        for (uint32_t t = first; t < first + count; ++t) out[t] = plain[lightRow + SourceTexel(in, t)];
    }
    return true;
}

// Per-texel lighting; with `Fade`, darkened towards hidden corners.
template <typename Pixel, bool Fade>
bool ComposePhong(const KernelInputs& in, const Pixel* plain, const TerrainInterpolator& eastWest,
                  const TerrainInterpolator& northSouth, const TerrainInterpolator& fade)
{
    Pixel* out = static_cast<Pixel*>(in.buffer);
    Running ew(eastWest), ns(northSouth), fd(fade);
    for (int k = 0; k < kHalfTileColumns; ++k, ew.NextColumn(), ns.NextColumn(), fd.NextColumn()) {
        const uint32_t c = ColumnAt(in.orientation, k);
        const uint32_t count = in.texelCounts[c];
        // Looked up with the raw count, not the one raised to 1 for the loop below.
        const int32_t r = in.reciprocal[count];
        // The column's span times the reciprocal of its count is the change per texel.
        const int32_t ewStep = Fixed16Multiply(ew.span, r), nsStep = Fixed16Multiply(ns.span, r);
        const int32_t fadeStep = Fade ? Fixed16Multiply(fd.span, r) : 0;
        uint32_t ewValue = uint32_t(ew.top), nsValue = uint32_t(ns.top), fadeValue = uint32_t(fd.top);
        const uint32_t first = in.firstTexels[c];
        const uint32_t end = first + std::max<uint32_t>(count, 1);
        for (uint32_t t = first; t < end; ++t) {
            const uint8_t v = SourceTexel(in, t);
            // The top five bits of the light byte give a level 0..31, which selects the table row.
            int32_t level = in.light[LightIndex(int32_t(nsValue), int32_t(ewValue))] >> 3;
            if constexpr (Fade) {
                const int32_t f = int32_t(fadeValue) >> 16;
                // `f` runs from 31 at a visible corner to 0 at a hidden one. Level 10 stays 10
                // while f is 20 or more, drops to 2 at f = 12 and is 0 from f = 10 down. Level 20
                // under f = 31 becomes 11, so this is more than a plain minimum with f.
                level = std::min(level, std::max(f - level, 0));
                fadeValue += uint32_t(fadeStep);
            }
            out[t] = plain[uint32_t(level) * 256 + v];
            ewValue += uint32_t(ewStep);
            nsValue += uint32_t(nsStep);
        }
    }
    return true;
}

#if defined(__SSE2__)
// The 16-bit per-texel kernels with the running light values of four texels
// in SSE2 registers; the texels equal those of ComposePhong.
template <bool Fade>
bool ComposePhong16Sse2(const KernelInputs& in, const uint16_t* plain, const TerrainInterpolator& eastWest,
                        const TerrainInterpolator& northSouth, const TerrainInterpolator& fade)
{
    uint16_t* out = static_cast<uint16_t*>(in.buffer);
    Running ew(eastWest), ns(northSouth), fd(fade);
    const __m128i lowByte = _mm_set1_epi32(0xFF);
    for (int k = 0; k < kHalfTileColumns; ++k, ew.NextColumn(), ns.NextColumn(), fd.NextColumn()) {
        const uint32_t c = ColumnAt(in.orientation, k);
        const uint32_t count = in.texelCounts[c];
        const int32_t r = in.reciprocal[count];
        const uint32_t ewStep = uint32_t(Fixed16Multiply(ew.span, r)), nsStep = uint32_t(Fixed16Multiply(ns.span, r));
        const uint32_t fadeStep = Fade ? uint32_t(Fixed16Multiply(fd.span, r)) : 0;
        const uint32_t e0 = uint32_t(ew.top), n0 = uint32_t(ns.top), f0 = uint32_t(fd.top);
        // Lane n holds the value of texel n, so each round below advances all lanes by four steps.
        // The arithmetic is unsigned so that it wraps exactly as the running sums in ComposePhong
        // do.
        __m128i ewValues = _mm_setr_epi32(int32_t(e0), int32_t(e0 + ewStep), int32_t(e0 + 2 * ewStep),
                                          int32_t(e0 + 3 * ewStep));
        __m128i nsValues = _mm_setr_epi32(int32_t(n0), int32_t(n0 + nsStep), int32_t(n0 + 2 * nsStep),
                                          int32_t(n0 + 3 * nsStep));
        __m128i fadeValues = _mm_setr_epi32(int32_t(f0), int32_t(f0 + fadeStep), int32_t(f0 + 2 * fadeStep),
                                            int32_t(f0 + 3 * fadeStep));
        const __m128i ewStep4 = _mm_set1_epi32(int32_t(4 * ewStep)), nsStep4 = _mm_set1_epi32(int32_t(4 * nsStep));
        const __m128i fadeStep4 = _mm_set1_epi32(int32_t(4 * fadeStep));
        const uint32_t first = in.firstTexels[c];
        const uint32_t end = first + std::max<uint32_t>(count, 1);
        // The light-table indices of the whole column, four at a time, then
        // the lookups one by one.
        alignas(16) uint32_t index[64];
        // Room for 64 texels, the tallest column this kernel can take. The loop stores whole
        // groups of four, so 13 texels fill 16 slots. Filled and read only with `Fade`.
        alignas(16) int32_t fades[64];
        const uint32_t texels = end - first;
        for (uint32_t i = 0; i < texels; i += 4) {
            // The arithmetic shift and the byte mask repeat LightIndex on four texels at once.
            const __m128i row = _mm_slli_epi32(_mm_and_si128(_mm_srai_epi32(nsValues, 16), lowByte), 8);
            // The aligned store needs a 16-byte boundary, which holds because the arrays are
            // aligned and i moves in fours.
            _mm_store_si128(reinterpret_cast<__m128i*>(index + i),
                            _mm_or_si128(row, _mm_and_si128(_mm_srai_epi32(ewValues, 16), lowByte)));
            ewValues = _mm_add_epi32(ewValues, ewStep4);
            nsValues = _mm_add_epi32(nsValues, nsStep4);
            if constexpr (Fade) {
                _mm_store_si128(reinterpret_cast<__m128i*>(fades + i), _mm_srai_epi32(fadeValues, 16));
                fadeValues = _mm_add_epi32(fadeValues, fadeStep4);
            }
        }
        // SSE2 has no gathering load, so table reads stay scalar. This loop stops at the true
        // count, so the rounded-up slots never reach the output.
        for (uint32_t i = 0; i < texels; ++i) {
            int32_t level = in.light[index[i]] >> 3;
            if constexpr (Fade) level = std::min(level, std::max(fades[i] - level, 0));
            out[first + i] = plain[uint32_t(level) * 256 + SourceTexel(in, first + i)];
        }
    }
    return true;
}
#endif

// Liquid over the ground: per texel the depth of the liquid (level minus
// ground height, both interpolated) picks dry ground, a tinted row of the
// liquid's table or its flat colour. `Opaque` is the tar rule.
template <typename Pixel, bool Opaque>
bool ComposeLiquidTexels(const KernelInputs& in, const Pixel* plain, const Pixel* liquid, Pixel flat,
                         const TerrainInterpolator& eastWest, const TerrainInterpolator& northSouth,
                         const TerrainInterpolator& height, const TerrainInterpolator& level)
{
    Pixel* out = static_cast<Pixel*>(in.buffer);
    Running ew(eastWest), ns(northSouth), hv(height), lv(level);
    for (int k = 0; k < kHalfTileColumns; ++k) {
        const uint32_t c = ColumnAt(in.orientation, k);
        const uint32_t count = in.texelCounts[c];
        const int32_t r = in.reciprocal[count];
        const uint32_t ewStep = uint32_t(Fixed16Multiply(ew.span, r)), nsStep = uint32_t(Fixed16Multiply(ns.span, r));
        const uint32_t hStep = uint32_t(Fixed16Multiply(hv.span, r)), lStep = uint32_t(Fixed16Multiply(lv.span, r));
        uint32_t ewValue = uint32_t(ew.top), nsValue = uint32_t(ns.top), hValue = uint32_t(hv.top),
                 lValue = uint32_t(lv.top);
        const uint32_t first = in.firstTexels[c];
        const uint32_t end = first + std::max<uint32_t>(count, 1);
        for (uint32_t t = first; t < end; ++t) {
            const uint8_t v = SourceTexel(in, t);
            const int32_t light = in.light[LightIndex(int32_t(nsValue), int32_t(ewValue))];
            const int32_t lightLevel = light >> 3;
            // Depth in whole height units plus 1..8; the low three light bits, unused by the light
            // level, vary the shoreline from texel to texel. With level 100, ground 90 and light
            // 163 this is 10 + 8 - 3 = 15.
            const int32_t x = (int32_t(lValue) >> 16) - (int32_t(hValue) >> 16) + 8 - (light & 7);
            Pixel texel;
            if constexpr (Opaque) {
                // Tar has just four blended steps, x = -3..0, using rows 0..63. With light 163, x
                // = -2 gives row 1 x 16 + 10 = 26. Below that the ground is dry and above it the
                // flat colour hides the ground.
                if (x <= -4)
                    texel = plain[uint32_t(lightLevel) * 256 + v];
                else if (x > 0)
                    texel = flat;
                else
                    texel = liquid[uint32_t((x + 3) * 16 + light / 16) * 256 + v];
            } else {
                if (x <= 0) {
                    texel = plain[uint32_t(lightLevel) * 256 + v];
                } else {
                    // Two units of x share one depth row: 1 and 2 give y = 1, while 29 and 30 give
                    // 15. From x = 31 on the flat colour is used. With x = 15 and light 163 the
                    // row is 8 x 16 + 10 = 138.
                    const int32_t y = (x + 1) >> 1;
                    texel = y > 15 ? flat : liquid[uint32_t(y * 16 + light / 16) * 256 + v];
                }
            }
            out[t] = texel;
            ewValue += ewStep;
            nsValue += nsStep;
            // Subtracted, unlike the light values, because these spans are top minus bottom.
            hValue -= hStep;
            lValue -= lStep;
        }
        ew.NextColumn();
        ns.NextColumn();
        // The height and level spans run top minus bottom, so they grow.
        hv.top = int32_t(uint32_t(hv.top) + uint32_t(hv.upper));
        // The span starts at a - c and the difference is about (c - a) / 21, so adding it brings
        // the span to nearly zero after 21 columns.
        hv.span = int32_t(uint32_t(hv.span) + uint32_t(hv.difference));
        lv.top = int32_t(uint32_t(lv.top) + uint32_t(lv.upper));
        lv.span = int32_t(uint32_t(lv.span) + uint32_t(lv.difference));
    }
    return true;
}

}  // namespace

namespace {

// Sets up linear interpolation over a half tile from a at the top of the edge, b at the apex and c
// at the bottom. For a = 100, b = 142, c = 121 the top gains about 2 per column, and the span of
// 21 loses about 1 per column. `topMinusBottom` flips only the span's sign, so the kernel has to
// subtract its steps and add the difference.
TerrainInterpolator MakeInterpolator(int32_t a, int32_t b, int32_t c, int32_t reciprocal21, bool topMinusBottom)
{
    TerrainInterpolator i;
    // Multiplied, not shifted, since a liquid level may be negative.
    i.value = a * 65536;
    i.upperStep = (b - a) * reciprocal21;
    i.lowerStep = (b - c) * reciprocal21;
    i.difference = i.upperStep - i.lowerStep;
    i.firstSpan = topMinusBottom ? (a - c) * 65536 : (c - a) * 65536;
    return i;
}

}  // namespace

// The kernel inputs with the dry-ground table, handed on to ComposeLiquid. The pointers borrow the
// renderer's data and are used only during one composition.
struct TerrainRenderer::Sources {
    KernelInputs in;
    const TerrainConversionTable* plain;
};

int32_t TerrainRenderer::CachedEntries() const
{
    int32_t entries = 0;
    // Testing the pointer in the loop condition makes the count 0 when there is no bucket array.
    for (int b = 0; cacheBuckets_ && b < bucketCount_; ++b) entries += cacheBuckets_[size_t(b)] ? 1 : 0;
    return entries;
}

// Frees the entries with their buffers but keeps the bucket array, so GetTileTexture can fill it
// again. Pointers it returned earlier are invalid afterwards.
void TerrainRenderer::ClearTextureCache()
{
    if (!cacheBuckets_) return;
    for (int b = 0; b < bucketCount_; ++b) cacheBuckets_[size_t(b)].reset();
}

// Composes the tile anew on every call into the one buffer kept for its level and orientation. The
// returned pointer belongs to the cache, and its texels last until the next call with the same
// pair, so they must be used before that. Returns null for a level outside 0..2, on a failed
// allocation or when composing fails.
const void* TerrainRenderer::GetTileTexture(const TileTextureKey& key, int32_t level, const uint16_t* offsetRow,
                                            const uint8_t* heightRow)
{
    if (!cacheBuckets_ || level < 0 || level > 2) return nullptr;
    TileTextureKey copy = key;
    const uint32_t orientation = (key.word[2] >> 10) & 1;
    // Each level takes four buckets and uses the first two, so the highest index is 1 + 4 x 2 = 9
    // and the array needs at least ten.
    std::unique_ptr<CacheEntry>& entry = cacheBuckets_[size_t(orientation + 4 * uint32_t(level))];
    if (!entry) {
        entry.reset(new (std::nothrow) CacheEntry);
        if (!entry) return nullptr;
        entry->orientation = uint8_t(orientation);
    }
    // A new entry must start with a level outside 0..2, or this step would be skipped and leave it
    // without a buffer. The size depends on bitsPerPixel_, which is not compared here, so a change
    // of pixel size calls for ClearTextureCache first.
    if (entry->level != level) {
        entry->level = uint8_t(level);
        const size_t texels = size_t(ComposedTexels(level));
        const bool wide = bitsPerPixel_ != 8;
        // The two extra bytes leave room to move the start by one byte below. `allocation` keeps
        // the original address for freeing.
        entry->allocation.reset(new (std::nothrow) uint8_t[wide ? texels * 2 + 2 : texels]);
        entry->buffer = entry->allocation.get();
        // 16-bit texels start on an even address.
        if (wide && entry->buffer && (reinterpret_cast<uintptr_t>(entry->buffer) & 1))
            entry->buffer = entry->allocation.get() + 1;
    }
    if (!entry->buffer) return nullptr;
    // The caller's key is const, so the buffer is set in a copy.
    copy.buffer = entry->buffer;
    return ComposeTileTexture(copy, level, offsetRow, heightRow) ? entry->buffer : nullptr;
}

// Unpacks the key, resolves tiles, mask and tables, then chooses one of three kinds of kernel: one
// light for the tile, light per texel, or liquid. A missing source makes it return false before
// anything is written to the buffer.
bool TerrainRenderer::ComposeTileTexture(const TileTextureKey& key, int32_t level, const uint16_t* offsetRow,
                                         const uint8_t* heightRow)
{
    const TerrainTypeTable* types = GetTerrainTypeTable();
    if (!types || !key.buffer) return false;
    const auto& w = key.word;
    // Word 0 packs three 5-bit ground types, then the 4-bit grid column and row, then two 3-bit
    // variant picks; the third pick sits in word 1.
    const int32_t type[3] = {int32_t(w[0] & 31), int32_t((w[0] >> 5) & 31), int32_t((w[0] >> 10) & 31)};
    const uint32_t pick[3] = {(w[0] >> 23) & 7, (w[0] >> 26) & 7, (w[1] >> 22) & 7};
    int32_t slot[3];
    for (int k = 0; k < 3; ++k) slot[k] = types->TextureSlotFor(type[k], pick[k]);
    // Corners of one ground type show the variant the first of them picked.
    if (type[0] == type[1]) slot[1] = slot[0];
    if (type[0] == type[2]) slot[2] = slot[0];
    if (type[1] == type[2]) slot[2] = slot[1];
    // Compares slots, not types, so different types that resolve to one slot also skip the mask.
    const bool sameTexture = slot[0] == slot[1] && slot[0] == slot[2];
    level = std::clamp(level, 0, 2);
    const uint32_t orientation = (w[2] >> 10) & 1;

    // Without the light table, or with an outline the load refused, there
    // is nothing sound to compose from.
    const TerrainConversionTable* plain = conversion_[0].get();
    if (!OutlineValid(level, int(orientation)) || lightTable_.empty() || !plain) return false;

    Sources s{};
    KernelInputs& in = s.in;
    in.firstTexels = offsetRow;
    in.texelCounts = heightRow;
    const std::vector<uint8_t>& mask = Mask(level, int(orientation), int((w[3] >> 9) & 63));
    in.mask = mask.empty() ? nullptr : mask.data();
    const int32_t gridColumn = int32_t((w[0] >> 15) & 15), gridRow = int32_t((w[0] >> 19) & 15);
    for (int k = 0; k < 3; ++k) {
        // A slot must be checked before it indexes slots_; it may be negative or too large.
        if (slot[k] < 0 || slot[k] >= kTerrainSlotCount) return false;
        in.tile[k] = slots_[size_t(slot[k])].GetTile(level, int(orientation), gridColumn, gridRow);
        if (!in.tile[k]) return false;
    }
    // Required even when all corners share a texture, because ComposeLiquid turns the mask back
    // on.
    if (!in.mask) return false;
    in.sameTexture = sameTexture;
    in.orientation = orientation;
    in.buffer = key.buffer;
    in.reciprocal = reciprocal_.data();
    in.light = lightTable_.data();
    s.plain = plain;

    // Pairs of east-west and north-south light for corner 0, the apex and corner 2, in that order.
    const int32_t l0 = int32_t(w[6] & 0xFF), l1 = int32_t((w[6] >> 8) & 0xFF), l2 = int32_t((w[6] >> 16) & 0xFF),
                  l3 = int32_t(w[6] >> 24), l4 = int32_t(w[7] & 0xFF), l5 = int32_t((w[7] >> 8) & 0xFF);
    const uint32_t hidden = (w[2] >> 11) & 7;
    const uint32_t mode = w[1] & 3;
    bool phong = false;
    // Fading and liquid change from texel to texel, so they rule out the single-light kernel
    // whatever the detail setting.
    if (hidden != 0 || mode != LIQUID_MODE_TEXTURED) {
        phong = true;
    } else if (TerrainDetailMode == 2) {
        // Mode 2 uses the cheaper kernel only where all three corners have equal light, since
        // interpolation would change nothing there.
        phong = !(l0 == l2 && l0 == l4 && l1 == l3 && l1 == l5);
    } else if (TerrainDetailMode == 1) {
        const uint32_t threshold = uint32_t(TerrainDetailThreshold);
        auto distance = [](int32_t a, int32_t b, int32_t c, int32_t d) {
            // A squared distance, so the threshold is in squared units: (120, 130) and (123, 134)
            // are 9 + 16 = 25 apart.
            return uint32_t((a - c) * (a - c) + (b - d) * (b - d));
        };
        phong = distance(l0, l1, l2, l3) > threshold || distance(l0, l1, l4, l5) > threshold ||
                distance(l2, l3, l4, l5) > threshold;
    }

    const bool eightBit = bitsPerPixel_ == 8;
    if (!phong) {
        // Corner 2 weighs as much as the other two together: 100, 120 and 140 give (110 + 140) / 2
        // = 125, not 120.
        const int32_t eastWest = ((l0 + l2) / 2 + l4) / 2;
        const int32_t northSouth = ((l1 + l3) / 2 + l5) / 2;
        // Reduces the light byte to a level and multiplies by the 256 entries of a row: light 163
        // gives row 20, starting at entry 5120.
        const uint32_t lightRow = uint32_t(lightTable_[size_t(northSouth * 256 + eastWest)] / 8) * 256;
        if (eightBit) {
            const uint8_t* entries = Entries<uint8_t>(*plain);
            return entries && ComposeFlatLit<uint8_t>(in, entries, lightRow);
        }
        const uint16_t* entries = Entries<uint16_t>(*plain);
        return entries && ComposeFlatLit<uint16_t>(in, entries, lightRow);
    }

    const TerrainInterpolator eastWest = MakeInterpolator(l0, l2, l4, reciprocal21_, false);
    const TerrainInterpolator northSouth = MakeInterpolator(l1, l3, l5, reciprocal21_, false);
    // Succeeds without writing, so the buffer keeps its former contents and the caller must not
    // take them for this tile.
    if (mode == LIQUID_MODE_FLAT) return true;
    // Liquid tiles leave here, so the fade towards hidden corners does not apply to them.
    if (mode == LIQUID_MODE_BLEND) return ComposeLiquid(key, s, eastWest, northSouth);

    TerrainInterpolator fade;
    // Bits 0, 1 and 2 stand for corner 0, the apex and corner 2. With only the apex hidden the
    // values are 31, 0, 31.
    if (hidden != 0)
        fade = MakeInterpolator(hidden & 1 ? 0 : 31, hidden & 2 ? 0 : 31, hidden & 4 ? 0 : 31, reciprocal21_, false);
    if (eightBit) {
        const uint8_t* entries = Entries<uint8_t>(*plain);
        if (!entries) return false;
        return hidden ? ComposePhong<uint8_t, true>(in, entries, eastWest, northSouth, fade)
                      : ComposePhong<uint8_t, false>(in, entries, eastWest, northSouth, fade);
    }
    const uint16_t* entries = Entries<uint16_t>(*plain);
    if (!entries) return false;
#if defined(__SSE2__)
    // Chosen at run time in builds with SSE2; otherwise the portable kernel below produces the
    // same texels.
    if (HasMmx)
        return hidden ? ComposePhong16Sse2<true>(in, entries, eastWest, northSouth, fade)
                      : ComposePhong16Sse2<false>(in, entries, eastWest, northSouth, fade);
#endif
    return hidden ? ComposePhong<uint16_t, true>(in, entries, eastWest, northSouth, fade)
                  : ComposePhong<uint16_t, false>(in, entries, eastWest, northSouth, fade);
}

// Reads the ground heights and liquid depths from the key and runs the liquid kernel for the pixel
// size and draw mode. Returns false if the kind, its table or the entries of the needed width are
// missing.
bool TerrainRenderer::ComposeLiquid(const TileTextureKey& key, const Sources& s, const TerrainInterpolator& eastWest,
                                    const TerrainInterpolator& northSouth)
{
    const auto& w = key.word;
    const int32_t h0 = int32_t((w[1] >> 2) & 0x3FF), h1 = int32_t((w[1] >> 12) & 0x3FF), h2 = int32_t(w[2] & 0x3FF);
    // Nine-bit signed offsets of the ground from the liquid level; negative means the ground lies
    // under the liquid.
    const int32_t d0 = SignExtend9(w[2] >> 19), d1 = SignExtend9(w[3]), d2 = SignExtend9(w[3] >> 15);
    const int32_t kind = int32_t((w[2] >> 14) & 31);
    // The field can hold up to 31, so it is checked before it indexes conversion_.
    if (kind >= kLiquidTypeCount) return false;
    const TerrainConversionTable* liquid = conversion_[size_t(kind)].get();
    if (!liquid) return false;
    const TerrainInterpolator height = MakeInterpolator(h0, h1, h2, reciprocal21_, true);
    // The level is height minus offset: ground 200 with offset -12 puts the surface at 212, which
    // is 12 units of depth.
    const TerrainInterpolator level = MakeInterpolator(h0 - d0, h1 - d1, h2 - d2, reciprocal21_, true);
    // Stays 0 when there is no type table, which selects the clear rule.
    int32_t style = 0;
    if (const TerrainTypeTable* types = GetTerrainTypeTable()) style = types->Liquid(LiquidType(kind)).drawMode;
    const bool opaque = style == 3;
    // The clear rule reads rows up to 255, the opaque one up to 63.
    if (liquid->Entries() < (opaque ? 64u : 256u) * 256u) return false;
    // Liquid texels always go through the mask.
    KernelInputs in = s.in;
    in.sameTexture = false;
    if (bitsPerPixel_ == 8) {
        const uint8_t* plain = Entries<uint8_t>(*s.plain);
        const uint8_t* entries = Entries<uint8_t>(*liquid);
        if (!plain || !entries) return false;
        const uint8_t flat = flatIndex_[size_t(kind)];
        return opaque ? ComposeLiquidTexels<uint8_t, true>(in, plain, entries, flat, eastWest, northSouth, height, level)
                      : ComposeLiquidTexels<uint8_t, false>(in, plain, entries, flat, eastWest, northSouth, height, level);
    }
    const uint16_t* plain = Entries<uint16_t>(*s.plain);
    const uint16_t* entries = Entries<uint16_t>(*liquid);
    if (!plain || !entries) return false;
    // The ready-made pixel for texels too deep to show any ground.
    const uint16_t flat = flatPixel_[size_t(kind)];
    return opaque ? ComposeLiquidTexels<uint16_t, true>(in, plain, entries, flat, eastWest, northSouth, height, level)
                  : ComposeLiquidTexels<uint16_t, false>(in, plain, entries, flat, eastWest, northSouth, height, level);
}
