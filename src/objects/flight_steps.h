// The rules the launch, flight, impact and homing code of mobile objects
// share: the integer square root, hex centres, the splash of a landing, the
// destroy of a spent projectile and the hex walks of the trail spells. Only
// the flight files of the mobile objects include this header. Game thread
// only; every draw is GameRandom.
#pragma once

#include <cstdint>

#include "map/hex_cell.h"
#include "map/hex_map.h"
#include "objects/animate_object.h"
#include "objects/object_type_id.h"

namespace flight {

// Time to impact meaning "not within the next tick".
inline constexpr int32_t kNoImpact = 1000;

// The square root truncated toward zero (0 for a negative value).
int32_t Isqrt(int64_t n);
// Length of a vector, truncated.
int32_t Length3(int64_t x, int64_t y, int64_t z);
int32_t Length2(int64_t x, int64_t y);
// World position of the centre of a hex at a level.
WorldPos CellCentre(int32_t col, int32_t row, int32_t level);
// Whether b lies in another hex than a, or in another whole level.
bool IsOtherPlace(const WorldPos& a, const WorldPos& b);
// The cell has a liquid standing above `level`.
bool LiquidAbove(const HexCell* cell, int32_t level);
// Full damage to the object (the attacker named), then it is concealed.
void Destroy(BaseObject& o, BaseObject* attacker);
// The splash of an object entering a liquid or landing: a lava rock on a
// liquid deep enough puffs smoke (with a fire on tar, a hiss elsewhere) and
// is destroyed; it and the rocks and creatures splash. `splashFlag` goes to
// the map's splash. True when the lava rock was destroyed.
bool Splash(AnimateObject& o, const HexCell* cell, bool splashFlag);
// The ground height (+18 levels) that a low flight keeps above, in world
// units, under the point; 0 off the map.
int32_t CruiseFloor(const HexMap& map, int32_t x, int32_t y);

// Walks from one hex to another: `visit(col, row, first)` on the start hex,
// then on every hex reached one step at a time until the walk stands on the
// end hex (the start hex again when both are the same). Bounded.
template <class Visit>
void WalkHexes(HexCoord from, HexCoord to, Visit visit)
{
    HexCoord at = from;
    visit(at.col, at.row, true);
    for (int guard = 0; guard < 4096; ++guard) {
        const WorldPoint a = at.ToWorld();
        const WorldPoint b = to.ToWorld();
        const HexDirection d = a.DirectionTo(b.x, b.y);
        if (d.Dir() < 6) at.StepBy(d);
        visit(at.col, at.row, false);
        if (at.col == to.col && at.row == to.row) return;
    }
}

// The fire trail on one hex: it catches fire when it burns, and the ground
// scorches (the tar under it set alight on the first hex).
void FireTrailHex(HexMap& map, int32_t col, int32_t row, bool first);

}  // namespace flight
