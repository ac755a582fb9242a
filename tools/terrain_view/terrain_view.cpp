// emberfall_terrain_view <data folder> <output prefix>: renders a generated
// height map (hills of several ground types, a sea, a tar pit, a lava pool
// and hidden corners) with the terrain files of <data folder>/art/textures
// into a 480 x 480 terrain buffer, in 8-bit, 5-6-5 and 5-5-5 colour, and
// writes each as a PPM image: <prefix>-8.ppm, <prefix>-565.ppm,
// <prefix>-555.ppm. It fills the half-tile records the way the display does.
#include "map/terrain_type_table.h"
#include "render/terrain_palette.h"
#include "render/terrain_renderer.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Columns are 21 pixels apart and rows 12, so the map reaches past the 480-pixel view on the right
// and at the bottom. The spare rows fill the bottom edge, where height lifts the ground up the
// screen.
constexpr int kColumns = 25, kRows = 48, kView = 480;

// `level` is in the same units as `height` and counts only when `liquid` is not None.
struct Cell {
    int height = 0;
    int ground = GROUND_GRASS;
    LiquidType liquid = LiquidType::None;
    int level = 0;
    bool hidden = false;
    int variant = 0;
};

// The result depends on the argument order, so Hash(col, row) and Hash(row, col) give separate
// patterns. There is no seed, so every run draws the same map.
uint32_t Hash(int a, int b)
{
    uint32_t h = uint32_t(a) * 0x9E3779B1u ^ uint32_t(b) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    return h ^ (h >> 13);
}

std::vector<Cell> MakeMap()
{
    std::vector<Cell> map(size_t(kColumns * kRows));
    for (int col = 0; col < kColumns; ++col)
        for (int row = 0; row < kRows; ++row) {
            // Cells lie column by column: column 2, row 5 is index 2 * 48 + 5 = 101. At() must use
            // the same order.
            Cell& c = map[size_t(col * kRows + row)];
            const double x = col / double(kColumns), y = row / double(kRows);
            const double hill = 34 * std::exp(-((x - 0.65) * (x - 0.65) + (y - 0.35) * (y - 0.35)) * 14);
            const double waves = 5 * std::sin(col * 0.7) * std::cos(row * 0.33) + 3 * std::sin(row * 0.9 + col * 0.2);
            // The last term sinks the left side, most of all below y 0.55: at x 0 it takes off
            // 19.8 there but only 1.98 above. Heights stop at 0.
            c.height = std::max(0, int(18 + hill + waves - 22 * std::max(0.0, 0.45 - x) * (y > 0.55 ? 2.0 : 0.2)));
            c.variant = int(Hash(col, row) & 3);
            if (c.height > 44)
                c.ground = GROUND_STONE;
            else if (c.height > 36)
                c.ground = (Hash(row, col) % 3) ? GROUND_DIRT : GROUND_QUARRY;
            else if (c.height < 16)
                c.ground = GROUND_SAND;
            // This comes after the choice by height, so the road replaces whatever ground was
            // picked.
            if (col == 12 || (col == 13 && row % 2)) c.ground = GROUND_ROAD;
            // A sea in the lower left, a tar pit and a lava pool.
            if (x < 0.42 && y > 0.55) c.liquid = LiquidType::Sea, c.level = 16;
            // The tar follows the ground 2 above each cell, while the sea has one fixed level, 16.
            if (col >= 18 && col <= 20 && row >= 36 && row <= 40) c.liquid = LiquidType::Tar, c.level = c.height + 2;
            // Only the middle column's three inner cells hold liquid lava; the hot ground around
            // them forms the rim.
            if (col >= 3 && col <= 5 && row >= 6 && row <= 10) {
                c.ground = GROUND_LAVAHOT;
                if (col == 4 && row >= 7 && row <= 9) c.liquid = LiquidType::Lava, c.level = c.height + 20;
            }
            // Unexplored ground in the top right corner.
            c.hidden = col * 2 - row > 30;
        }
    return map;
}

// The pointer points into `map`, so it holds only while the vector is neither resized nor
// destroyed. Null means off the map.
const Cell* At(const std::vector<Cell>& map, int col, int row)
{
    if (col < 0 || row < 0 || col >= kColumns || row >= kRows) return nullptr;
    return &map[size_t(col * kRows + row)];
}

int HeightAt(const std::vector<Cell>& map, int col, int row)
{
    const Cell* c = At(map, col, row);
    return c ? c->height : 0;
}

// Neighbours in the column layout where odd columns stand half a hex lower.
int UpRow(int col, int row) { return col % 2 ? row : row - 1; }
// From (4, 10) the right-hand neighbours are (5, 9) and (5, 10); from (5, 10) they are (6, 10) and
// (6, 11).
int DownRow(int col, int row) { return col % 2 ? row + 1 : row; }

// C++ remainders keep the sign, so -10 % 4 is -2; adding 4 brings it to 2, within 0..3.
int Mod4(int v) { return ((v % 4) + 4) % 4; }

// Writes two light bytes for one corner: full for glowing ground, a middle 127 off the map,
// otherwise from the slope. The six neighbour heights go clockwise from the one above, and those
// off the map count as 0.
void Light(const std::vector<Cell>& map, const TerrainTypeTable& types, int col, int row, uint8_t* out)
{
    const Cell* c = At(map, col, row);
    if (c && types.Ground(c->ground).glows) {
        out[0] = out[1] = 255;
        return;
    }
    if (!c) {
        out[0] = out[1] = 127;
        return;
    }
    TerrainRenderer::ComputeSlopeLight(HeightAt(map, col, row - 1), HeightAt(map, col + 1, UpRow(col, row)),
                                       HeightAt(map, col + 1, DownRow(col, row)), HeightAt(map, col, row + 1),
                                       HeightAt(map, col - 1, DownRow(col, row)), HeightAt(map, col - 1, UpRow(col, row)),
                                       out);
}

// Draws one half-tile: half 1 (apex on the right) or half 0 (apex on the left).
void DrawHalf(TerrainRenderer& renderer, const TerrainTypeTable& types, const std::vector<Cell>& map, void* pixels,
              int col, int row, int half)
{
    // Corners 0 and 2 are the top and bottom of the upright edge and corner 1 is the apex. The two
    // halves of a cell share the side from (col, row) to (col + 1, UpRow).
    int corner[3][2];
    if (half == 1) {
        corner[0][0] = col, corner[0][1] = row - 1;
        corner[1][0] = col + 1, corner[1][1] = UpRow(col, row);
        corner[2][0] = col, corner[2][1] = row;
    } else {
        corner[0][0] = col + 1, corner[0][1] = UpRow(col, row);
        corner[1][0] = col, corner[1][1] = row;
        corner[2][0] = col + 1, corner[2][1] = DownRow(col, row);
    }
    // For example, column 3, row 10 at height 20 gives 120 + 6 - 20 + 24 = 130.
    auto screenY = [&](int c, int r) { return r * 12 + (c % 2 ? 6 : 0) - HeightAt(map, c, r) + 24; };
    HalfTileRecord record;
    const Cell* cells[3];
    for (int k = 0; k < 3; ++k) cells[k] = At(map, corner[k][0], corner[k][1]);
    // A corner off the map takes its ground and liquid from a cell of the same half-tile, the apex
    // first, but is still marked hidden.
    const Cell* borrow = cells[1] ? cells[1] : cells[2] ? cells[2] : cells[0];
    uint8_t lights[6];
    bool allHidden = true;
    for (int k = 0; k < 3; ++k) {
        HalfTileCorner& out = record.corner[k];
        const Cell* c = cells[k] ? cells[k] : borrow;
        out.hidden = !cells[k] || cells[k]->hidden;
        allHidden = allHidden && out.hidden;
        if (c) {
            out.terrainType = c->ground;
            out.textureVariant = c->variant;
            out.groundHeight = c->height;
            out.liquidKind = c->liquid;
            out.liquidLevel = c->level;
        }
        out.texturePick = int(Hash(corner[k][0] & 63, corner[k][1] & 31) % 8);
        Light(map, types, corner[k][0], corner[k][1], lights + 2 * k);
    }
    // This replaces whole corners, so it must come before the offsets and grid positions are
    // filled in below.
    if (allHidden)
        for (HalfTileCorner& out : record.corner) out = HalfTileCorner{0, 0, 0, 0, 0, LiquidType::Tar, 100, 0, 0, 0, 1};
    const int y0 = screenY(corner[0][0], corner[0][1]);
    record.corner[1].xOffset = half == 1 ? 21 : -21;
    record.corner[1].yOffset = screenY(corner[1][0], corner[1][1]) - y0;
    record.corner[2].yOffset = screenY(corner[2][0], corner[2][1]) - y0;
    // On level ground the upright edge is 12 pixels long. A lower corner 12 or more higher than
    // the upper one turns the edge over or flattens it to 0, and one 51 or more lower makes it too
    // long; both are skipped.
    if (record.corner[2].yOffset < 1 || record.corner[2].yOffset > 62) return;
    record.corner[0].gridColumn = Mod4(corner[0][1] + (corner[0][0] + 1) / 2 + 2);
    record.corner[0].gridRow = Mod4(corner[0][1] + 2 - corner[0][0] / 2);
    // The upright edge is at the left for half 1 and at the right for half 0, matching the sign of
    // the apex's xOffset.
    record.edgeColumn = col * 21 + (half == 1 ? 0 : 21);
    record.topRow = y0;
    // `clip` starts as the whole view for each half-tile, so nothing carries over from the one
    // before.
    int32_t clip[4] = {0, 0, kView, kView};
    const int32_t buffer[4] = {0, 0, kView, kView};
    const int32_t flags = TerrainRenderer::ClipTileColumns(record, clip, buffer);
    if (flags == 0xFFFF) return;
    renderer.DrawHexTile(record, pixels, kView, col, row, lights, clip, flags);
}

bool WritePpm(const std::string& path, const std::vector<uint8_t>& rgb)
{
    // Binary mode keeps pixel bytes equal to a newline from being translated on Windows. If the
    // file cannot be opened, the writes do nothing and the result is false.
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << kView << " " << kView << "\n255\n";
    out.write(reinterpret_cast<const char*>(rgb.data()), std::streamsize(rgb.size()));
    return bool(out);
}

}  // namespace

// Returns 2 for wrong arguments, 1 if an image could not be written and 0 otherwise.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: emberfall_terrain_view <data folder> <output prefix>\n");
        return 2;
    }
    TerrainTypeTable types(false);
    const std::vector<Cell> map = MakeMap();
    TerrainRenderer renderer;
    renderer.SetDataFolder(argv[1]);
    struct Format {
        const char* name;
        int depth;
        uint32_t redMask;
    };
    bool ok = true;
    for (const Format& f : {Format{"8", 8, 0}, Format{"565", 16, 0xF800}, Format{"555", 16, 0x7C00}}) {
        // One renderer serves all three formats, so its tables are released and set up again for
        // each depth. The 8-bit pass has no red mask of its own and hands in the 5-6-5 one.
        renderer.ReleaseTables();
        renderer.Init(0, f.redMask == 0x7C00, f.depth, f.depth == 16 ? f.redMask : kRedMask565);
        std::vector<uint8_t> pixels(size_t(kView * kView * (f.depth / 8)), 0);
        // The last column is left out because DrawHalf reaches to col + 1. Rows run downwards, so
        // within a column lower half-tiles are drawn over those behind them.
        for (int col = 0; col < kColumns - 1; ++col)
            for (int row = 0; row < kRows; ++row)
                for (int half : {1, 0}) DrawHalf(renderer, types, map, pixels.data(), col, row, half);
        std::vector<uint8_t> rgb;
        for (int i = 0; i < kView * kView; ++i) {
            if (f.depth == 8) {
                const PaletteColour& c = TerrainPalette()[pixels[size_t(i)]];
                rgb.insert(rgb.end(), {c.red, c.green, c.blue});
                continue;
            }
            // The low byte comes first: bytes 0x00, 0xF8 make 0xF800, full red in 5-6-5.
            const uint16_t p = uint16_t(pixels[size_t(2 * i)] | pixels[size_t(2 * i + 1)] << 8);
            const bool is565 = f.redMask == 0xF800;
            // Green has 6 bits in 5-6-5 and 5 in 5-5-5, hence the divisor of 63 or 31 below;
            // either way the largest value becomes 255.
            const int r = is565 ? p >> 11 : (p >> 10) & 31, g = is565 ? (p >> 5) & 63 : (p >> 5) & 31, b = p & 31;
            rgb.insert(rgb.end(), {uint8_t(r * 255 / 31), uint8_t(g * 255 / (is565 ? 63 : 31)), uint8_t(b * 255 / 31)});
        }
        const std::string path = std::string(argv[2]) + "-" + f.name + ".ppm";
        // A failed write is remembered for the exit code, and the remaining formats are still
        // drawn.
        if (!WritePpm(path, rgb)) {
            std::fprintf(stderr, "emberfall_terrain_view: cannot write %s\n", path.c_str());
            ok = false;
        }
        std::printf("%s: %d half-tiles drawn\n", path.c_str(), renderer.drawnTriangles);
        renderer.drawnTriangles = 0;
    }
    return ok ? 0 : 1;
}
