// The ground as a continuous surface: the triangle mesh whose corners are the
// hex centres at their ground heights. Liquids play no part.
#include "map/hex_geometry.h"
#include "map/hex_map.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr int32_t kFlatNormalZ = 504;
constexpr double kSqrt3 = 1.732050808;

// The triangle of the ground mesh under a world point, with its corners named
// by their place on the screen: T the highest, L straight below T, S beside.
struct GroundTriangle {
    bool flat = true;
    int32_t flatHeight = 0; // the hex's height when flat
    WorldPos t, s;          // world positions of T and S (z = height x 1024)
    int32_t p = 0, q = 0;
};

// The two fan neighbours of a hex whose triangle holds the offset (dx, dy)
// from its centre, in the order the sectors are listed.
void PickNeighbours(int32_t dx, int32_t dy, int& first, int& second)
{
    const double ady = std::fabs(double(dy)) * kSqrt3;
    if (dx >= 0) {
        if (ady <= double(dx)) first = 1, second = 2;
        else if (dy < 0) first = 0, second = 1;
        else first = 2, second = 3;
    } else {
        if (ady <= -double(dx)) first = 5, second = 4;
        else if (dy < 0) first = 0, second = 5;
        else first = 4, second = 3;
    }
}

// False when the point lies in no hex of the map.
bool FindTriangle(const HexMap& map, int32_t x, int32_t y, GroundTriangle& tri)
{
    const HexPos hex = WorldPos{x, y, 0}.ToHexPos();
    const HexCell* centre = map.GetCell(hex.col, hex.row);
    if (!centre) return false;
    const WorldPos c = HexToWorld(HexPos(hex.col, hex.row, 0));
    int first = 0, second = 0;
    PickNeighbours(x - c.x, y - c.y, first, second);
    const HexCoord n1 = NeighbourOf(hex.col, hex.row, first);
    const HexCoord n2 = NeighbourOf(hex.col, hex.row, second);
    const HexCell* c1 = map.GetCell(n1.col, n1.row);
    const HexCell* c2 = map.GetCell(n2.col, n2.row);
    tri.flatHeight = centre->Height();
    if (!c1 || !c2 || (c1->Height() == tri.flatHeight && c2->Height() == tri.flatHeight)) return true;

    WorldPos corners[3] = {HexToWorld(HexPos(hex.col, hex.row, centre->Height())),
                           HexToWorld(HexPos(n1.col, n1.row, c1->Height())),
                           HexToWorld(HexPos(n2.col, n2.row, c2->Height()))};
    // T: the smallest y; L: same x as T; S: the other one.
    int ti = 0;
    for (int i = 1; i < 3; ++i)
        if (corners[i].y < corners[ti].y) ti = i;
    int li = -1, si = -1;
    for (int i = 0; i < 3; ++i) {
        if (i == ti) continue;
        if (corners[i].x == corners[ti].x) li = i;
        else si = i;
    }
    if (li < 0 || si < 0) return true; // cannot happen on a hex grid
    tri.flat = false;
    tri.t = corners[ti];
    tri.s = corners[si];
    const int32_t a = (corners[si].z - corners[ti].z) / kWorldLevel;
    const int32_t b = (corners[li].z - corners[ti].z) / kWorldLevel;
    tri.p = 12 * b - 24 * a;
    tri.q = 21 * b;
    return true;
}

} // namespace

WorldPos HexMap::GetGroundPointAt(int32_t x, int32_t y, int32_t z) const
{
    GroundTriangle tri;
    if (!FindTriangle(*this, x, y, tri)) return {x, y, z};
    if (tri.flat) return {x, y, tri.flatHeight * kWorldLevel};
    const double dx = double(x) - double(tri.t.x);
    const double dy = double(y) - double(tri.t.y);
    constexpr double k = 1.0 / 504.0;
    double rise;
    if (tri.s.x <= tri.t.x) rise = (double(tri.p) * dx + double(tri.q) * dy) * k;
    else rise = (double(tri.p) * dx - double(tri.q) * dy) * -k;
    return {x, y, tri.t.z + int32_t(std::trunc(rise))};
}

WorldPos HexMap::GetGroundNormalAt(int32_t x, int32_t y, int32_t) const
{
    GroundTriangle tri;
    if (!FindTriangle(*this, x, y, tri) || tri.flat) return {0, 0, kFlatNormalZ};
    const int32_t nx = tri.s.x < tri.t.x ? -tri.p : tri.p;
    return {nx, -tri.q, kFlatNormalZ};
}
