// Exploration by objects: a unit uncovers the disc of its sight range for
// its owner, the rim of it after each step, and a structure placed for a
// player is uncovered for every other player who has seen part of it.
#include "core/shared_predicates.h"
#include "objects/object_category.h"
#include "objects/object_context.h"
#include "objects/object_type_id.h"
#include "objects/static_object_steps.h"

namespace {

// Explores rings first..sight of the object for its owner; the sight range
// is read again before each ring.
void ExploreRings(StaticObject& o, bool includeSpecial, bool rimOnly)
{
    HexMap* map = GetHexMap();
    if (!map || o.IsLost(false) || (!includeSpecial && IsSpecialStructureType(o.Type))) return;
    // Exploring a hex changes nobody's owner, and only players 1..8 explore.
    const int32_t player = o.GetOwner();
    if (player < 1 || player > 8) return;
    const HexPos at = o.HexPosition;
    const int32_t sight = o.GetThrowRange();
    // Every ring lies within sight columns and rows of the centre: when the
    // owner has explored all of that box, no hex below would be explored.
    if (map->IsBoxExploredBy(at.col - sight, at.row - sight, at.col + sight, at.row + sight, player)) return;
    const int32_t first = rimOnly ? (sight > 0 ? sight - 1 : 0) : 0;
    // Most of a moving unit's rim is already explored: such a hex is passed
    // over here, as ExploreHex would pass it over. A hex of an 8 x 8 block
    // the owner has wholly explored is passed over without reading its cell;
    // the ring walks from hex to neighbouring hex, so the block is asked
    // about only when the walk enters another (a hex off the map, which has
    // no cell, is never asked for). Exploring only adds marks, so a block
    // found whole stays whole for the rest of the walk.
    const uint32_t bit = 1u << (player - 1);
    int32_t blockCol = 0, blockRow = 0;
    bool blockKnown = false, blockWhole = false;
    for (int32_t k = first; k <= int32_t(o.GetThrowRange()); ++k)
        ststep::ForEachRingCell(at.col, at.row, k, k, [&](int32_t col, int32_t row, int32_t) {
            if (!map->ContainsCoord(col, row)) return;
            if (!blockKnown || (col >> 3) != blockCol || (row >> 3) != blockRow) {
                blockCol = col >> 3;
                blockRow = row >> 3;
                blockKnown = true;
                blockWhole = map->IsBoxExploredBy(col, row, col, row, player);
            }
            if (blockWhole) return;
            const HexCell* cell = map->GetCell(col, row);
            if (cell && (cell->ExploredMask() & bit) == 0) map->ExploreHex(col, row, player, false);
        });
}

}  // namespace

void StaticObject::ExploreAround(bool includeSpecial) { ExploreRings(*this, includeSpecial, false); }

void StaticObject::ExploreRim(bool includeSpecial) { ExploreRings(*this, includeSpecial, true); }

void StaticObject::RevealToExplorers()
{
    if (!IsStructureCategory(GetCategory()) || GetOwner() < 1) return;
    for (int32_t p = 1; p <= 8; ++p) RevealFootprintIfSeen(p);
}
