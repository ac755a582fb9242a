/*
 * Draws terrain half-tiles into a pixel buffer and loads the tables this needs. Init sets the
 * pixel format, derives the flat liquid colours, creates the cache buckets and reads the files, in
 * that order, because later steps depend on the format. For each half-tile, ClipTileColumns
 * converts a clip rectangle into tile terms and returns edge flags; DrawHexTile then packs the
 * corners into a texture key, chooses textured, blended or flat drawing and calls a rasteriser.
 * The loaders check outlines before textures, since the outlines decide how large tiles and masks
 * must be.
 */
#include "render/terrain_renderer.h"

#include "core/log.h"
#include "map/ground_type.h"
#include "map/hex_map.h"
#include "map/terrain_type_table.h"
#include "platform/data_path.h"
#include "render/colour_tables.h"
#include "render/terrain_palette.h"
#include "render/terrain_raster.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace {

// Default flat colours (red, green, blue) of the liquid kinds.
constexpr uint8_t kFlatColours[kLiquidTypeCount][3] = {{0, 0, 0},     {20, 10, 20}, {255, 40, 0},
                                                   {0, 26, 10},   {0, 8, 32},   {128, 128, 128}};

// Render style of a liquid kind; 3 is an opaque liquid (tar).
int32_t RenderStyle(LiquidType kind)
{
    // The type table's draw mode takes precedence; without a table only tar counts as opaque.
    if (const TerrainTypeTable* table = GetTerrainTypeTable()) return table->Liquid(kind).drawMode;
    return kind == LiquidType::Tar ? 3 : 0;
}

int32_t Clamp(int32_t value, int32_t low, int32_t high)
{
    return value < low ? low : (value > high ? high : value);
}

}  // namespace

TerrainRenderer::TerrainRenderer()
{
    BuildStepTables();
    // Stored in the order blue, green, red, the reverse of the constant table; DeriveFlatColours
    // reads it back in that order.
    for (int k = 0; k < kLiquidTypeCount; ++k)
        flatRgb_[size_t(k)] = {kFlatColours[k][2], kFlatColours[k][1], kFlatColours[k][0], 0};
}

TerrainRenderer::~TerrainRenderer()
{
    ReleaseTables();
}

// Fills the tables the rasterisers use to stretch n texels over d rows, at index n x 64 + d. Each
// step is a whole part plus a 0.32 fraction: 45 texels over 20 rows is 2.25, stored as 2 and
// 0x40000000.
void TerrainRenderer::BuildStepTables()
{
    stepInteger_.assign(64 * 64, 0);
    stepFraction_.assign(64 * 64, 0);
    for (int n = 0; n < 64; ++n)
        for (int d = 0; d < 64; ++d) {
            const size_t index = size_t(n * 64 + d);
            // Zero rows cannot be divided by; the step becomes all n texels, with the fraction
            // left at 0.
            if (d == 0) {
                stepInteger_[index] = n;
                continue;
            }
            // Single precision on purpose: the pictures depend on these bits.
            const float q = float(n) / float(d);
            const int32_t whole = int32_t(q);
            const float fraction = q - float(whole);
            stepInteger_[index] = whole;
            stepFraction_[index] = uint32_t(double(fraction) * 4294967296.0);
        }
    // Reciprocals in 16.16, with entry 0 set to 1.0 to avoid a division by zero. Truncation gives
    // 21845 for n = 3.
    reciprocal_[0] = 65536;
    for (int n = 1; n < 64; ++n) reciprocal_[size_t(n)] = int32_t(double(1.0f / float(n)) * 65536.0);
    // Truncates to 3120, the value of kReciprocal21.
    reciprocal21_ = int32_t(double(1.0f / 21.0f) * 65536.0);
}

void TerrainRenderer::DeriveFlatColours(uint32_t redMask)
{
    for (int k = 0; k < kLiquidTypeCount; ++k) {
        const int blue = flatRgb_[size_t(k)][0], green = flatRgb_[size_t(k)][1], red = flatRgb_[size_t(k)][2];
        // In 16-bit colour the palette has no part in drawing. In 8-bit colour
        // it is the palette file the colour tables read; without 8-bit colour
        // tables (the sample data builder's tools), the builder's palette.
        flatIndex_[size_t(k)] = 0;
        if (bitsPerPixel_ == 8) {
            const ColourTables* colours = ColourTables::Get();
            // The game's palette is searched only when its tables are initialised and in mode 0;
            // in every other case the built-in palette answers, so an index is always found.
            flatIndex_[size_t(k)] = colours && colours->Initialised() && colours->Mode() == 0
                                        ? colours->NearestPaletteIndex(red, green, blue)
                                        : NearestPaletteIndex(TerrainPalette(), red, green, blue);
        }
        // Each channel is cut to five bits. Lava (255, 40, 0) becomes 31, 5, 0, which packs to
        // 63808 in 5-6-5 and 31904 in the other layout.
        const int r5 = red / 8, g5 = green / 8, b5 = blue / 8;
        // 5-6-5 puts green's five bits in bits 6..10 and leaves bit 5 clear.
        flatPixel_[size_t(k)] =
            uint16_t(redMask == kRedMask565 ? b5 + g5 * 64 + r5 * 2048 : b5 + g5 * 32 + r5 * 1024);
    }
}

bool TerrainRenderer::Init(int32_t, uint8_t flag555, int32_t bitsPerPixel, uint32_t redMask)
{
    // A second Init without a release in between must not leak the tables
    // or the cache of the first.
    ReleaseTables();
    // Must be set before the calls below: the flat colours and the conversion file names both
    // depend on it. The flat pixel layout follows redMask, whereas the file prefix follows
    // flag555.
    bitsPerPixel_ = bitsPerPixel;
    DeriveFlatColours(redMask);
    flag555_ = flag555;
    bucketCount_ = kTileCacheBuckets;
    // The new array starts with every bucket null, so the cache begins empty.
    cacheBuckets_ = std::make_unique<std::unique_ptr<CacheEntry>[]>(size_t(kTileCacheBuckets));
    // The result is not consulted: an absent or refused file does not make Init fail, it only
    // leaves the data concerned unavailable.
    LoadTerrainFiles();
    return true;
}

// Serves both the destructor and a repeated Init, so it has to work on a renderer that was never
// initialised or is already released.
void TerrainRenderer::ReleaseTables()
{
    for (auto& table : conversion_) table.reset();
    // The cache is emptied while its bucket array still exists; without an array there is nothing
    // to clear.
    if (cacheBuckets_) {
        ClearTextureCache();
        cacheBuckets_.reset();
        bucketCount_ = 0;
    }
    for (TerrainTextureSlot& slot : slots_) slot.Free();
    // Swapping with an empty vector gives the memory back, which clear() would not guarantee.
    for (std::vector<uint8_t>& mask : masks_) std::vector<uint8_t>().swap(mask);
    std::vector<uint8_t>().swap(lightTable_);
}

// Turns six neighbouring heights into two slope components centred on 127, the value of level
// ground. The first compares left with right, the second up with down.
void TerrainRenderer::ComputeSlopeLight(int32_t up, int32_t upRight, int32_t downRight, int32_t down,
                                        int32_t downLeft, int32_t upLeft, uint8_t* out)
{
    // If both left neighbours are 10 higher than the right ones, the result is 147. Steep slopes
    // are clamped, as the cast to a byte would otherwise wrap.
    out[0] = uint8_t(Clamp(downLeft + upLeft - upRight - downRight + 127, 0, 255));
    // The weights total 4 on each side instead of 2, so the sum is halved; 254 is therefore twice
    // the neutral 127, and 10 units of height again give 147.
    out[1] = uint8_t(Clamp((2 * up + upRight + upLeft - downRight - 2 * down - downLeft + 254) >> 1, 0, 255));
}

// Rewrites `clip` from buffer coordinates into columns and rows of this half-tile. The result has
// bits 0 to 3 for a left, right, top and bottom bound that falls within the tile, or 0xFFFF when
// nothing is visible. The bounds are adjusted even when the tile is rejected, so each half-tile
// needs a fresh copy of the rectangle.
int32_t TerrainRenderer::ClipTileColumns(const HalfTileRecord& record, int32_t* clip, const int32_t* buffer)
{
    constexpr int32_t kOutside = 0xFFFF;
    const int32_t dx = record.corner[1].xOffset;
    const int32_t a = record.corner[1].yOffset;
    const int32_t e = record.corner[2].yOffset;
    const int32_t leftmost = dx < 0 ? record.edgeColumn + dx : record.edgeColumn;
    // Compensates for the rasterisers drawing from clipTop - 1: a clip top of 100 with topRow 90
    // becomes 11, and the first row drawn is 10, which is buffer row 100.
    clip[1] += 1;
    // At the buffer's right end this cancels the 2 added below for dx >= 0, so the widened bound
    // cannot pass the buffer's width.
    if (clip[2] == buffer[2]) clip[2] -= 2;
    int32_t flags = 0;
    // With dx = -21, texture column c lies at buffer column leftmost + 1 + c, so the left bound
    // moves by one and the right bound stays inclusive. Otherwise c lies at leftmost + c and the
    // right bound is exclusive. Both cases admit the same buffer columns.
    if (dx < 0)
        clip[0] -= 1;
    else
        clip[2] += 2;

    int32_t left = clip[0] - leftmost;
    if (left < 0)
        left = 0;
    else if (left > 20)
        return kOutside;
    else
        flags |= 1;
    // A bound beyond column 20 cuts nothing and becomes 640, which no column reaches.
    int32_t right = clip[2] - leftmost;
    if (right < 0) return kOutside;
    if (right > 20)
        right = 640;
    else
        flags |= 2;

    // By the half-tile's shape: the apex is the lowest corner (a > e), the
    // edge's lower end is (0 < a <= e), or the apex is the highest (a <= 0).
    const int shape = a > e ? 0 : (a > 0 ? 1 : 2);
    // The tile's vertical range relative to topRow. An apex at 10 with an edge of 30 spans 0 to
    // 30; an apex at -10 moves the upper end to -10.
    const int32_t lowest = shape == 0 ? a : e;
    const int32_t highest = shape == 2 ? a : 0;
    // A bound above the tile is replaced by one that hides no row: 0 suffices when the edge's
    // upper end is highest, but a higher apex has negative rows and needs -65536.
    int32_t top = clip[1] - record.topRow;
    if (top < highest)
        top = shape == 2 ? -65536 : 0;
    else if (top > lowest)
        return kOutside;
    else
        flags |= 4;
    int32_t bottom = clip[3] - record.topRow;
    if (bottom < highest) return kOutside;
    // 200 lies below every row of a tile that DrawHexTile accepts, as its extent is under 64.
    if (bottom > lowest)
        bottom = 200;
    else
        flags |= 8;

    clip[0] = left;
    clip[1] = top;
    clip[2] = right;
    clip[3] = bottom;
    return flags;
}

// Expects `clip` and `edgeFlags` as ClipTileColumns left them. The corners decide the mode and are
// packed into the key before a texture is requested, and the same outline rows serve both the
// texture request and the rasteriser.
void TerrainRenderer::DrawHexTile(HalfTileRecord& record, void* pixels, int32_t stride, int32_t hexColumn,
                                  int32_t hexRow, const uint8_t* lights, const int32_t* clip, int32_t edgeFlags)
{
    HalfTileCorner* const c = record.corner;
    const int32_t dx = c[1].xOffset, a = c[1].yOffset, e = c[2].yOffset;
    if (edgeFlags == 0xFFFF || e <= 0) return;
    const uint32_t orientation = dx <= 0 ? 1 : 0;
    // The full height of the half-tile: apex -10 with edge 20 gives 30, apex 30 with edge 20 gives
    // 30, apex 10 with edge 20 gives 20.
    const int32_t extent = a <= 0 ? e - a : (a > e ? a : e);
    if (extent >= 64) return;
    // An edge of 63 would give a first column of 64 rows, one more than the step tables hold. Such
    // a tile is turned into hidden tar lying over its ground, which the steps below draw flat in
    // colour 0. The caller's record keeps these changes.
    if (extent == 63)
        for (int k = 0; k < 3; ++k) {
            c[k].hidden = 1;
            c[k].groundHeight = 0;
            c[k].liquidKind = LiquidType::Tar;
            c[k].liquidLevel = 100;
        }

    TileTextureKey key;
    auto& w = key.word;
    uint32_t mode = LIQUID_MODE_TEXTURED;
    LiquidType liquidKind = LiquidType::None;
    if (c[0].liquidKind != LiquidType::None || c[1].liquidKind != LiquidType::None || c[2].liquidKind != LiquidType::None) {
        mode = LIQUID_MODE_BLEND;
        // One liquid corner is enough for blending, unless all three corners stand more than 4
        // above their levels: with level 100, ground 105 is dry and 104 is not.
        if (c[0].groundHeight > c[0].liquidLevel + 4 && c[1].groundHeight > c[1].liquidLevel + 4 &&
            c[2].groundHeight > c[2].liquidLevel + 4)
            mode = LIQUID_MODE_TEXTURED;
    }
    if (mode == LIQUID_MODE_BLEND) {
        uint32_t depth[3];
        // Clamping first lets the signed difference fit nine bits: -10 is stored as 0x1F6. Without
        // it a large depth would turn into one of the opposite sign.
        for (int k = 0; k < 3; ++k)
            depth[k] = uint32_t(Clamp(c[k].groundHeight - c[k].liquidLevel, -255, 255)) & 0x1FF;
        w[1] |= (uint32_t(c[0].groundHeight) & 0x3FF) << 2 | (uint32_t(c[1].groundHeight) & 0x3FF) << 12;
        w[2] |= uint32_t(c[2].groundHeight) & 0x3FF;
        w[2] |= depth[0] << 19;
        w[3] |= depth[1] | depth[2] << 15;
        // Corners with different liquids are drawn as the one with the highest enum value.
        liquidKind = std::max({c[0].liquidKind, c[1].liquidKind, c[2].liquidKind});
        // Guards the flat colour arrays, which are indexed by this kind further down.
        if (IdIndex(liquidKind) >= kLiquidTypeCount) return;
        w[2] |= uint32_t(liquidKind) << 14;
        // A liquid that is not opaque turns flat only when all corners lie at least 35 below its
        // level, for example ground 65 under level 100. An opaque one does so as soon as the
        // ground is level with it.
        const int32_t margin = RenderStyle(liquidKind) == 3 ? 0 : 35;
        if (c[0].groundHeight <= c[0].liquidLevel - margin && c[1].groundHeight <= c[1].liquidLevel - margin &&
            c[2].groundHeight <= c[2].liquidLevel - margin)
            mode = LIQUID_MODE_FLAT;
    }

    // Each value is masked to its field's width before shifting, so an oversized one cannot spill
    // into its neighbour. The three terrain types take bits 0 to 14, the grid position 15 to 22
    // and two texture picks 23 to 28.
    w[0] |= (uint32_t(c[0].terrainType) & 31) | (uint32_t(c[1].terrainType) & 31) << 5 |
            (uint32_t(c[2].terrainType) & 31) << 10 | (uint32_t(c[0].gridColumn) & 15) << 15 |
            (uint32_t(c[0].gridRow) & 15) << 19 | (uint32_t(c[0].texturePick) & 7) << 23 |
            (uint32_t(c[1].texturePick) & 7) << 26;
    w[1] |= (uint32_t(c[2].texturePick) & 7) << 22;
    w[2] |= orientation << 10 | uint32_t(c[0].hidden != 0) << 11 | uint32_t(c[1].hidden != 0) << 12 |
            uint32_t(c[2].hidden != 0) << 13;
    // The three variants form a base-4 number: 2, 1 and 3 give 39. It never exceeds 63, so it fits
    // the six bits between the two depths in word 3.
    const uint32_t maskNumber = (uint32_t(c[0].textureVariant) & 3) * 16 + (uint32_t(c[1].textureVariant) & 3) * 4 +
                                (uint32_t(c[2].textureVariant) & 3);
    w[3] |= maskNumber << 9 | (uint32_t(extent) & 63) << 24;
    w[4] = uint32_t(hexColumn);
    w[5] = uint32_t(hexRow);
    w[6] = uint32_t(lights[0]) | uint32_t(lights[1]) << 8 | uint32_t(lights[2]) << 16 | uint32_t(lights[3]) << 24;
    w[7] = uint32_t(lights[4]) | uint32_t(lights[5]) << 8;

    const bool anyHidden = c[0].hidden || c[1].hidden || c[2].hidden;
    // One hidden corner hides a whole liquid half-tile. A dry one stays textured and carries its
    // hidden corners in the key instead.
    if (mode != LIQUID_MODE_TEXTURED && anyHidden) {
        w[2] |= 7u << 11;
        mode = LIQUID_MODE_FLAT;
    }
    // Added last, because the hidden-corner test may still have changed the mode; combining two
    // modes with OR would corrupt the field.
    w[1] |= mode;

    const int32_t level = LevelOfDetail(extent);
    // Outlines exist for three levels of detail only, so higher levels use the row of level 2,
    // while the texture request still receives the real level.
    const int32_t tableLevel = std::min(level, 2);
    const uint16_t* offsetRow = offsets_[size_t(tableLevel)][orientation].data();
    const uint8_t* heightRow = heights_[size_t(tableLevel)][orientation].data();
    const void* texture = nullptr;
    if (mode != LIQUID_MODE_FLAT) texture = GetTileTexture(key, level, offsetRow, heightRow);

    // Boundary movement per column in 16.16. An apex at 10 with an edge of 30 gives 31200 down for
    // the top and 62400 up for the bottom, so the two meet near the apex.
    const int32_t topStep = a * reciprocal21_;
    const int32_t bottomStep = (a - e) * reciprocal21_;
    // Counted in pixels, not bytes; the buffer must be cast to its pixel type before this is
    // added.
    const ptrdiff_t at = ptrdiff_t(record.topRow) * stride + record.edgeColumn;
    const bool eightBit = bitsPerPixel_ == 8;
    if (mode == LIQUID_MODE_FLAT) {
        // A liquid with any hidden corner has all three marked hidden by now.
        const bool allHidden = ((w[2] >> 11) & 7) == 7;
        const uint32_t colour =
            allHidden ? 0 : (eightBit ? flatIndex_[IdIndex(liquidKind)] : flatPixel_[IdIndex(liquidKind)]);
        if (eightBit) {
            uint8_t* dest = static_cast<uint8_t*>(pixels) + at;
            // Flags of 0 mean no bound cuts the tile, so the variant without clip tests draws the
            // same pixels.
            if (edgeFlags == 0)
                RasterFlatTile8(int32_t(orientation), dest, colour, stride, topStep, bottomStep, e);
            else
                RasterFlatTile8Clipped(int32_t(orientation), dest, colour, stride, topStep, bottomStep, e, clip[0],
                                       clip[1], clip[2], clip[3]);
        } else {
            uint16_t* dest = static_cast<uint16_t*>(pixels) + at;
            if (edgeFlags == 0)
                RasterFlatTile16(int32_t(orientation), dest, colour, stride, topStep, bottomStep, e);
            else
                RasterFlatTile16Clipped(int32_t(orientation), dest, colour, stride, topStep, bottomStep, e, clip[0],
                                        clip[1], clip[2], clip[3]);
        }
        ++drawnTriangles;
        return;
    }
    // Without a texture nothing is drawn, and the tile is not counted either.
    if (!texture) return;
    if (eightBit) {
        uint8_t* dest = static_cast<uint8_t*>(pixels) + at;
        const auto* tex = static_cast<const uint8_t*>(texture);
        if (edgeFlags == 0)
            RasterTexturedTile8(int32_t(orientation), dest, stride, tex, stepInteger_.data(), stepFraction_.data(),
                                heightRow, offsetRow, topStep, bottomStep, e);
        else
            RasterTexturedTile8Clipped(int32_t(orientation), dest, stride, tex, stepInteger_.data(),
                                       stepFraction_.data(), heightRow, offsetRow, topStep, bottomStep, e, clip[0],
                                       clip[1], clip[2], clip[3], edgeFlags);
    } else {
        uint16_t* dest = static_cast<uint16_t*>(pixels) + at;
        const auto* tex = static_cast<const uint16_t*>(texture);
        if (edgeFlags == 0)
            RasterTexturedTile16(int32_t(orientation), dest, stride, tex, stepInteger_.data(), stepFraction_.data(),
                                 heightRow, offsetRow, topStep, bottomStep, e);
        else
            RasterTexturedTile16Clipped(int32_t(orientation), dest, stride, tex, stepInteger_.data(),
                                        stepFraction_.data(), heightRow, offsetRow, topStep, bottomStep, e, clip[0],
                                        clip[1], clip[2], clip[3], edgeFlags);
    }
    ++drawnTriangles;
}

// ---- the loader ----

namespace {

// The whole file, or nothing when it cannot be opened (silently) or is too
// large to be a terrain file (logged by the caller through `why`).
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& path, TerrainFileCheck* why)
{
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    // `why` stays empty here, which is how the caller tells an absent file from a refused one.
    if (error) return std::nullopt;
    if (size > kMaxTerrainFileSize) {
        *why = "file size";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    // Cuts the buffer to what was really read, so a short read does not leave zero bytes posing as
    // file content.
    bytes.resize(size_t(in.gcount()));
    return bytes;
}

void LogRefused(const std::string& name, const TerrainFileCheck& why)
{
    DebugPrintf("Terrain file %s refused: %s.\n", name.c_str(), why.c_str());
}

}  // namespace

// Returns an empty path when the name cannot be resolved, which ReadTerrainFile treats as an
// absent file.
std::filesystem::path TerrainRenderer::TexturePath(const std::string& fileName) const
{
    std::error_code error;
    const std::filesystem::path root = dataFolder_.empty() ? std::filesystem::current_path(error) : dataFolder_;
    const auto resolved = platform::ResolvePath(root, "art\\textures\\" + fileName);
    return resolved ? *resolved : std::filesystem::path();
}

// Has three outcomes: the bytes, nothing with `refused` false for a file that is absent or cannot
// be opened, or nothing with `refused` true for one that is too large and already logged.
std::optional<std::vector<uint8_t>> TerrainRenderer::ReadTerrainFile(const std::string& name, bool* refused) const
{
    *refused = false;
    const std::filesystem::path path = TexturePath(name);
    if (path.empty()) return std::nullopt;
    TerrainFileCheck why;
    auto bytes = ReadWholeFile(path, &why);
    if (!bytes && !why.empty()) {
        LogRefused(name, why);
        *refused = true;
    }
    return bytes;
}

bool TerrainRenderer::LoadMasks()
{
    bool refused = false;
    const auto bytes = ReadTerrainFile("masks.table", &refused);
    // An absent file counts as success and leaves the current masks alone; only a refused one
    // reports failure.
    if (!bytes) return !refused;
    TerrainFileCheck why;
    auto set = ReadMasksFile(*bytes, &why);
    if (!set) {
        LogRefused("masks.table", why);
        return false;
    }
    // Moves the masks over by index, so the set must hold an entry for each element of masks_.
    for (size_t i = 0; i < masks_.size(); ++i) masks_[i] = std::move(set->masks[i]);
    return true;
}

bool TerrainRenderer::LoadOffsets()
{
    // The outline is trusted again only once CheckTerrainSet has seen it.
    outlineValid_ = {};
    bool refused = false;
    const auto bytes = ReadTerrainFile("offsets.table", &refused);
    if (!bytes) return !refused;
    TerrainFileCheck why;
    auto block = ReadOutlineFile(*bytes, true, &why);
    if (!block) {
        LogRefused("offsets.table", why);
        // A refused file withdraws the outline, and CheckTerrainSet will then mark every row
        // invalid. An absent file leaves this flag and the rows as they were.
        offsetsPresent_ = false;
        return false;
    }
    offsetsPresent_ = true;
    // The block index is level x 2 + orientation, so pair 5 is level 2, orientation 1.
    for (int pair = 0; pair < 6; ++pair) {
        auto& row = offsets_[size_t(pair / 2)][size_t(pair % 2)];
        const std::vector<uint8_t>& raw = block->rows[size_t(pair)];
        // Little-endian entries; a block narrower than its row leaves the
        // rest of the row as it was.
        for (size_t i = 0; i < raw.size(); ++i) {
            // Replaces one half of the entry at a time: bytes 0x34 and 0x12 end up as 0x1234.
            uint16_t& entry = row[i / 2];
            entry = i % 2 == 0 ? uint16_t((entry & 0xFF00) | raw[i]) : uint16_t((entry & 0x00FF) | raw[i] << 8);
        }
    }
    return true;
}

bool TerrainRenderer::LoadHeights()
{
    // The outline is trusted again only once CheckTerrainSet has seen it.
    outlineValid_ = {};
    bool refused = false;
    const auto bytes = ReadTerrainFile("heights.table", &refused);
    if (!bytes) return !refused;
    TerrainFileCheck why;
    auto block = ReadOutlineFile(*bytes, false, &why);
    if (!block) {
        LogRefused("heights.table", why);
        heightsPresent_ = false;
        return false;
    }
    heightsPresent_ = true;
    for (int pair = 0; pair < 6; ++pair) {
        auto& row = heights_[size_t(pair / 2)][size_t(pair % 2)];
        const std::vector<uint8_t>& raw = block->rows[size_t(pair)];
        std::copy(raw.begin(), raw.end(), row.begin());
    }
    return true;
}

// Reports where a ground type's variants begin among the slots. The output arguments are written
// only when it returns true, which needs a loaded type table and a type allowed in the current
// climate.
bool TerrainRenderer::GetTextureTypeInfo(int32_t type, int32_t* firstSlot, int32_t* variantCount,
                                         std::string* name) const
{
    if (type < 0 || type >= kGroundTypeCount) return false;
    const TerrainTypeTable* table = GetTerrainTypeTable();
    if (!table) return false;
    const GroundTypeRecord& record = table->groundTypes[type];
    if (const HexMap* map = GetHexMap()) {
        // On the winter climate the types of warmer climates have no texture,
        // and on the others the winter-only ones.
        if (map->GetClimate() == 3 ? record.warmOnly != 0 : record.coldOnly != 0) return false;
    }
    // Types barred by the climate are counted too, so slot numbers do not shift between maps. If
    // types 0 and 1 have 8 and 4 variants, type 2 begins at slot 12.
    int32_t first = 0;
    for (int t = 0; t < type; ++t) first += table->groundTypes[t].textureCount;
    *firstSlot = first;
    *variantCount = record.textureCount;
    *name = std::string(record.name, ::strnlen(record.name, sizeof record.name));
    return true;
}

// Relies on CheckTerrainSet having run, because only valid outlines contribute to the tile size
// required below.
bool TerrainRenderer::LoadTextures()
{
    for (int32_t type = 0; type < kGroundTypeCount; ++type) {
        if (type == GroundType::Untextured) continue;
        int32_t first = 0, variants = 0;
        std::string name;
        if (!GetTextureTypeInfo(type, &first, &variants, &name)) continue;
        const std::string fileName = name + ".texture";
        bool refused = false;
        const auto bytes = ReadTerrainFile(fileName, &refused);
        if (!bytes) {
            // An absent texture file just leaves its type without new tiles, but a refused one
            // ends the loop, so later types are not loaded.
            if (!refused) continue;
            return false;
        }
        TerrainFileCheck why;
        auto read = ReadTextureFile(*bytes, variants, &why);
        // Checked before the variants are moved into place, as the slot index would otherwise run
        // past the array.
        if (read && first + variants > kTerrainSlotCount) {
            why = "slot count";
            read.reset();
        }
        // Every tile must hold the texels the outline of its level reaches.
        for (int level = 0; read && level < kTerrainLevels; ++level) {
            // The furthest texel that any valid column reaches: an offset of 300 with 16 texels
            // needs a tile of 316. With no valid outline it stays 0 and every size passes.
            uint32_t need = 0;
            for (int o = 0; o < 2; ++o)
                if (OutlineValid(level, o))
                    for (int c = 0; c < 21; ++c)
                        need = std::max(need, uint32_t(offsets_[size_t(level)][size_t(o)][size_t(c)]) +
                                                  heights_[size_t(level)][size_t(o)][size_t(c)]);
            if (!read->empty() && uint32_t((*read)[0].tileSize[size_t(level)]) < need) {
                why = "tile size";
                read.reset();
            }
        }
        if (!read) {
            LogRefused(fileName, why);
            return false;
        }
        // Reached only after all checks have passed, so a refused file changes no slot.
        for (int32_t v = 0; v < variants; ++v) slots_[size_t(first + v)] = std::move((*read)[size_t(v)]);
    }
    return true;
}

bool TerrainRenderer::LoadLightTable()
{
    bool refused = false;
    const auto bytes = ReadTerrainFile("light.table", &refused);
    if (!bytes) return !refused;
    // The old table is dropped once the new bytes have been read: a file that then fails its check
    // leaves no table, while an absent file keeps the old one.
    std::vector<uint8_t>().swap(lightTable_);
    TerrainFileCheck why;
    auto table = ReadLightFile(*bytes, &why);
    if (!table) {
        LogRefused("light.table", why);
        return false;
    }
    lightTable_ = std::move(*table);
    return true;
}

// Builds the name from format prefix and liquid name, for example "565LAVAconvert.table". Absent
// and refused files both give null.
std::unique_ptr<TerrainConversionTable> TerrainRenderer::LoadNamedConversionTable(const char* name, int32_t kind)
{
    const std::string fileName = std::string(ConversionTablePrefix(bitsPerPixel_, flag555_ != 0)) + name +
                                 "convert.table";
    bool refused = false;
    const auto bytes = ReadTerrainFile(fileName, &refused);
    if (!bytes) return nullptr;
    TerrainFileCheck why;
    auto table = ReadConversionFile(*bytes, ConversionTableEntries(kind), bitsPerPixel_ != 8, &why);
    if (!table) {
        LogRefused(fileName, why);
        return nullptr;
    }
    return std::make_unique<TerrainConversionTable>(std::move(*table));
}

// Unlike the named variant, this stores the table itself and keeps the existing one when the file
// is absent.
bool TerrainRenderer::LoadConversionTable(int32_t kind)
{
    const std::string fileName = std::string(ConversionTablePrefix(bitsPerPixel_, flag555_ != 0)) +
                                 ConversionTableInfix(kind) + "convert.table";
    bool refused = false;
    const auto bytes = ReadTerrainFile(fileName, &refused);
    if (!bytes) return !refused;
    conversion_[size_t(kind)].reset();
    TerrainFileCheck why;
    auto table = ReadConversionFile(*bytes, ConversionTableEntries(kind), bitsPerPixel_ != 8, &why);
    if (!table) {
        LogRefused(fileName, why);
        return false;
    }
    conversion_[size_t(kind)] = std::make_unique<TerrainConversionTable>(std::move(*table));
    return true;
}

// Decides which outline rows may be used and drops masks too small for them. It needs offsets and
// heights together, so it has to follow both loaders.
void TerrainRenderer::CheckTerrainSet()
{
    std::array<uint32_t, kTerrainLevels> need{};
    for (int level = 0; level < kTerrainLevels; ++level)
        for (int o = 0; o < 2; ++o) {
            const auto& offsets = offsets_[size_t(level)][size_t(o)];
            const auto& heights = heights_[size_t(level)][size_t(o)];
            const char* failed = nullptr;
            uint32_t reach = 0;
            for (int c = 0; c < 21; ++c) {
                // The same limits the rasteriser asserts: a count of 64 would index beyond the
                // step tables.
                if (heights[size_t(c)] < 1 || heights[size_t(c)] > 63) failed = "texel count";
                reach = std::max(reach, uint32_t(offsets[size_t(c)]) + heights[size_t(c)]);
            }
            // A column may not reach past the composed texture, which holds 336, 672 or 1344
            // texels at levels 0 to 2.
            if (!failed && reach > ComposedTexels(level)) failed = "buffer size";
            const bool loaded = offsetsPresent_ && heightsPresent_;
            // Logged only when both files are loaded, so rows that were never filled are marked
            // invalid silently.
            if (failed && loaded)
                DebugPrintf("Terrain file heights.table refused: %s at level %d orientation %d.\n", failed, level, o);
            outlineValid_[size_t(level)][size_t(o)] = loaded && !failed;
            if (!failed) need[size_t(level)] = std::max(need[size_t(level)], reach);
        }
    for (int level = 0; level < kTerrainLevels; ++level) {
        const std::vector<uint8_t>& first = Mask(level, 0, 0);
        // One mask byte covers four texels, so a level 0 outline reaching all 336 texels needs 84
        // bytes. The first mask speaks for its whole level.
        if (first.empty() || first.size() * 4 >= need[size_t(level)]) continue;
        DebugPrintf("Terrain file masks.table refused: mask coverage at level %d.\n", level);
        // Recovers the level from the flat index: mask 600 belongs to pair 4, which is level 2.
        // Both orientations of the level are emptied.
        for (size_t i = 0; i < masks_.size(); ++i)
            if (int(i / kTerrainMaskCount) / 2 == level) std::vector<uint8_t>().swap(masks_[i]);
    }
}

// The individual results are ignored, so one bad file does not keep the others from loading. The
// outline check must stay between the outline loaders and the textures.
bool TerrainRenderer::LoadTerrainFiles()
{
    LoadMasks();
    LoadOffsets();
    LoadHeights();
    CheckTerrainSet();
    LoadTextures();
    LoadLightTable();
    LoadConversionTable(IdIndex(LiquidType::None));
    LoadConversionTable(IdIndex(LiquidType::Sea));
    LoadConversionTable(IdIndex(LiquidType::Swamp));
    static const struct {
        const char* name;
        int32_t kind;
    } kNamed[] = {{"WHITEFOG", IdIndex(LiquidType::WhiteFog)}, {"LAVA", IdIndex(LiquidType::Lava)}, {"TAR", IdIndex(LiquidType::Tar)}};
    for (const auto& named : kNamed) {
        // Clears the old table before loading, so after a change of format no table with entries
        // of the wrong width can remain.
        conversion_[size_t(named.kind)].reset();
        conversion_[size_t(named.kind)] = LoadNamedConversionTable(named.name, named.kind);
    }
    return true;
}
