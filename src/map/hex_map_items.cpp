// Hex items: placing, testing and removing the one item a hex may hold, with
// the storeys its footprint fills, the item bitmap, the wall joins and the
// redraw of its picture.
#include "core/game_random.h"
#include "core/log.h"
#include "map/hex_geometry.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "map/terrain_type_table.h"
#include "objects/base_object.h"
#include "objects/object_type_id.h"
#include "objects/object_type_table.h"
#include "world/display_link.h"
#include "world/gamestate.h"
#include "world/religion_id.h"
#include "world/tribe.h"

#include <algorithm>

namespace {

// Keeps a hex's item in step with what is derived from it: the storey bits of its footprint, the
// column marks and the wall joins. PaintItemAt asks CanPlaceItem and then calls SetItem, which
// lifts the old footprint before stamping the new one and resetting the item's state. Footprint
// storeys are worked out from the hex's present height, so a stamp and its removal must see the
// same height.
constexpr int32_t kStoreyLimitLevel = 16 * kStoreyHeight;

// Storey bits s .. s + count - 1 within the 16 storeys a cell keeps; storeys
// above 15 fall away rather than reaching other fields.
uint32_t StoreyBits(int32_t first, int32_t count)
{
    uint32_t mask = 0;
    // With first 14 and count 4 only bits 14 and 15 are set, giving 0xC000; a count of zero or
    // less gives an empty mask.
    for (int32_t s = std::max(first, 0); s < first + count && s < 16; ++s) mask |= 1u << s;
    return mask;
}

// Needs both the storey bit and the hex's footprint flag, where Occupied looks at the bit alone. A
// missing hex counts as occupied in both.
bool FootprintOccupied(const HexCell* c, int32_t level)
{
    if (!c) return true;
    const int32_t s = level / kStoreyHeight;
    return c->FootprintStoreys() && s < 16 && ((c->Storeys() >> s) & 1u);
}

bool Occupied(const HexCell* c, int32_t level)
{
    if (!c) return true;
    const int32_t s = level / kStoreyHeight;
    return s < 16 && ((c->Storeys() >> s) & 1u);
}

// Calls visit(col, row) on each hex of ring r around the centre: r steps in
// direction 4, then r steps in each direction 0..5, visiting after each step.
template <typename Visit> void WalkRing(int32_t col, int32_t row, int32_t r, Visit visit)
{
    // For r = 2 this goes two steps out to a corner, then visits 12 hexes once each, that corner
    // last. Hexes off the map are visited too, so the visitor must cope with them.
    HexCoord at{col, row};
    for (int32_t i = 0; i < r; ++i) at = NeighbourOf(at.col, at.row, 4);
    for (int dir = 0; dir < 6; ++dir) {
        for (int32_t i = 0; i < r; ++i) {
            at = NeighbourOf(at.col, at.row, dir);
            visit(at.col, at.row);
        }
    }
}

} // namespace

// Item 0, a number out of range or a missing table yields one shared blank record, so callers can
// read the figures without a check of their own.
const HexItemRecord& HexMap::ItemRecord(int32_t item)
{
    static const HexItemRecord none{};
    const ObjectTypeTable* table = GetObjectTypeTable();
    if (!table || item <= 0 || item >= kHexItemCount) return none;
    return table->HexItem(item);
}

bool HexMap::MarkItemBox(int32_t item, int32_t x, int32_t y)
{
    DisplayLink& display = GetDisplayLink();
    int32_t box[4];
    if (item <= 0 || !display.GetSpriteBox(kItemSpriteBase + item, box)) return false;
    const DisplayView view = display.GetView();
    x -= view.originX;
    y -= view.originY;
    return display.MarkDirtyRect(x + box[0], y + box[1], x + box[2], y + box[3]);
}

bool HexMap::CanPlaceItem(int32_t item, int32_t col, int32_t row) const
{
    const HexCell* cell = GetCell(col, row);
    if (!cell) return false;
    if (item == HexItemId::None) return true;
    if (cell->Ground() == GroundType::LavaHot) return false;
    const int32_t h = cell->Height();
    const HexItemRecord& rec = ItemRecord(item);
    const int32_t storeys = rec.ItemStoreys;
    // An item without a footprint is tested at ground level only: no footprint may cover that
    // storey, and if the item has storeys it must be wholly free.
    if (rec.ItemRadius == 0 || storeys == 0) {
        if (storeys != 0 && Occupied(cell, h)) return false;
        return !FootprintOccupied(cell, h);
    }
    const bool needsFree = item >= kFirstPlantItem; // plants and taller items need free storeys
    int32_t i = 0;
    for (int32_t level = h; level < kStoreyLimitLevel; level += kStoreyHeight, ++i) {
        if (i < storeys) {
            if (needsFree && (FootprintOccupied(cell, level) || Occupied(cell, level))) return false;
        } else if (FootprintOccupied(cell, level)) {
            return false;
        }
    }
    const int32_t offset = rec.ItemSpread;
    bool fits = true;
    for (int32_t r = 1; r < rec.ItemRadius && fits; ++r) {
        WalkRing(col, row, r, [&](int32_t c, int32_t rr) {
            const HexCell* ring = GetCell(c, rr);
            int32_t j = 0;
            for (int32_t level = h; fits && level < kStoreyLimitLevel; level += kStoreyHeight, ++j) {
                // Ring storeys are counted from the centre's height. With ItemSpread 2 and 5
                // storeys, storeys 2 to 4 must be wholly free for items from kFirstPlantItem on,
                // while 0, 1 and 5 upward need only be clear of footprints. WalkRing cannot stop
                // early, so later visits skip their loop once fits is false.
                if (j < offset || j >= storeys) {
                    if (FootprintOccupied(ring, level)) fits = false;
                } else if (needsFree && (FootprintOccupied(ring, level) || Occupied(ring, level))) {
                    fits = false;
                }
            }
        });
    }
    return fits;
}

// The centre must be on the map, as it is used unchecked; ring hexes off the map are skipped.
// ItemRadius counts the centre, so radius 1 fills one hex and radius 3 adds two rings.
void HexMap::StampItemFootprint(int32_t col, int32_t row, int32_t item, bool on)
{
    HexCell* cell = GetCell(col, row);
    const HexItemRecord& rec = ItemRecord(item);
    const int32_t h = cell->Height();
    const uint32_t own = StoreyBits(h / kStoreyHeight, rec.ItemStoreys);
    cell->SetStoreys(on ? (cell->Storeys() | own) : (cell->Storeys() & ~own));
    cell->SetFootprintStoreys(on);
    const int32_t ringLevel = h + rec.ItemSpread * kStoreyHeight;
    // A centre at storey 3 with 5 storeys and spread 2 fills storeys 3 to 7 on its own hex and 5
    // to 7 on the rings.
    const uint32_t ringBits = StoreyBits(ringLevel / kStoreyHeight, rec.ItemStoreys - rec.ItemSpread);
    for (int32_t r = 1; r < rec.ItemRadius; ++r) {
        WalkRing(col, row, r, [&](int32_t c, int32_t rr) {
            HexCell* ring = GetCell(c, rr);
            if (!ring) return;
            ring->SetStoreys(on ? (ring->Storeys() | ringBits) : (ring->Storeys() & ~ringBits));
            ring->SetFootprintStoreys(on);
            if (on) {
                ring->SetItemBits(0);
                SetColumnMark(c, rr, false);
            }
        });
    }
}

// A hex stores joins only to the three hexes above it, so a change here must be written into the
// three below. The neighbour in direction 2 sees this hex at its upper left. An item other than a
// wall clears these joins.
void HexMap::JoinWallsBelow(int32_t col, int32_t row, int32_t item, int32_t owner)
{
    for (int dir = 2; dir <= 4; ++dir) {
        const HexCoord n = NeighbourOf(col, row, dir);
        HexCell* nc = GetCell(n.col, n.row);
        if (!nc) continue;
        const bool join = item == HexItemId::Wall && nc->Item() == HexItemId::Wall && nc->ItemOwner() == owner;
        if (dir == 2) nc->SetWallJoinUpLeft(join);
        if (dir == 3) nc->SetWallJoinUp(join);
        if (dir == 4) nc->SetWallJoinUpRight(join);
    }
}

// Replaces the hex's item without asking whether the new one fits; callers test that through
// CanPlaceItem. An owner outside 0 to 15 becomes 0 and a negative item becomes None.
void HexMap::SetItem(HexPos pos, int32_t item, int32_t owner)
{
    HexCell* cell = GetCell(pos.col, pos.row);
    if (!cell || pos.level < 0 || pos.level > kMaxLevel) return;
    if (owner < 0 || owner > 15) owner = 0;
    if (item < 0) item = 0;
    const int32_t old = cell->Item();
    const HexItemRecord& oldRec = ItemRecord(old);
    if (old != 0 && oldRec.ItemRadius != 0 && oldRec.ItemStoreys != 0) {
        // The old footprint goes first: the two may share storeys, and lifting it later would
        // clear bits of the new item.
        StampItemFootprint(pos.col, pos.row, old, false);
        cell->SetItemBits(0);
        SetColumnMark(pos.col, pos.row, false);
        cell->SetItemAmount(0);
        cell->SetItemVariant(0);
        MarkItemBox(old, pos.col * 21, pos.row * 12 - pos.level);
    }
    cell->SetWallJoinUpLeft(false);
    cell->SetWallJoinUp(false);
    cell->SetWallJoinUpRight(false);

    const HexItemRecord& rec = ItemRecord(item);
    if (item == HexItemId::None || rec.ItemRadius == 0 || rec.ItemStoreys == 0) {
        cell->SetItemBits(item);
        SetColumnMark(pos.col, pos.row, item != HexItemId::None);
    } else {
        StampItemFootprint(pos.col, pos.row, item, true);
        cell->SetItemBits(item);
        SetColumnMark(pos.col, pos.row, true);
    }

    if (old == HexItemId::Wall || item == HexItemId::Wall) {
        static constexpr int kAbove[3] = {5, 0, 1};
        for (int i = 0; i < 3; ++i) {
            const HexCoord n = NeighbourOf(pos.col, pos.row, kAbove[i]);
            const HexCell* nc = GetCell(n.col, n.row);
            // The comparison uses the owner argument because this hex's own owner bits are not
            // written until the end.
            if (item != HexItemId::Wall || !nc || nc->Item() != HexItemId::Wall || nc->ItemOwner() != owner) continue;
            if (i == 0) cell->SetWallJoinUpLeft(true);
            if (i == 1) cell->SetWallJoinUp(true);
            if (i == 2) cell->SetWallJoinUpRight(true);
        }
        JoinWallsBelow(pos.col, pos.row, item, owner);
    }

    cell->SetItemAmount(0);
    int32_t variants = rec.ItemFigures[1];
    if (rec.FullAmount != 0) {
        variants = rec.ItemFigures[0];
        cell->SetItemAmount(rec.FullAmount & 0x7f);
    }
    // One variant gives m = 0 and no random draw; four give m = 3 and GameRandom(0, 3). A count of
    // 0 wraps to 255, and the mask then keeps the variant within 0 to 7.
    const uint8_t m = uint8_t(variants - 1);
    cell->SetItemVariant(m == 0 ? 0 : (GameRandom(0, m) & 7));

    cell->SetItemObject(false);
    cell->SetBurning(false);
    cell->SetBurnt(false);
    cell->SetPoisoned(false);
    cell->SetTarred(false);
    cell->SetItemEnding(false);
    cell->SetNeedsRedraw(true);
    cell->SetItemOwnerBits(IsOwnedItem(item) ? owner : 0);
}

// Each hex is tested after the earlier ones were painted, so a wide item set in the centre can
// make its neighbours refuse; force skips the test. Every size from 2 up paints the same seven
// hexes.
void HexMap::PaintItemAt(int32_t item, int32_t col, int32_t row, int32_t brushSize, bool force, int32_t owner)
{
    // The brush takes its item from typed lines: only the 77 kinds exist.
    if (item < 0 || item >= kHexItemCount) {
        DebugPrintf("Item brush: no hex item %d (0..%d).\n", int(item), kHexItemCount - 1);
        return;
    }
    auto paint = [&](int32_t c, int32_t r) {
        if (force || CanPlaceItem(item, c, r)) SetItem(HexPos{c, r, 0}, item, owner);
    };
    paint(col, row);
    if (brushSize < 2) return;
    for (int dir = 0; dir < 6; ++dir) {
        const HexCoord n = NeighbourOf(col, row, dir);
        paint(n.col, n.row);
    }
}

// Writes the present item's footprint and marks again but keeps its amount, variant and burnt or
// poisoned state, which SetItem would reset. A wall's upward joins are renewed when the walls
// above are restamped.
void HexMap::RestampItem(HexPos pos)
{
    HexCell* cell = GetCell(pos.col, pos.row);
    if (!cell || cell->Item() == HexItemId::None) return;
    const int32_t item = cell->Item();
    const HexItemRecord& rec = ItemRecord(item);
    if (rec.ItemRadius != 0 && rec.ItemStoreys != 0) StampItemFootprint(pos.col, pos.row, item, true);
    cell->SetItemBits(item);
    SetColumnMark(pos.col, pos.row, true);
    if (item == HexItemId::Wall) JoinWallsBelow(pos.col, pos.row, item, cell->ItemOwner());
}

// Only hexes that hold an item themselves are handled, so a wide item is found through its centre.
// Without an owner, game state or tribe the religion stays -1 and the item is simply removed.
void HexMap::ClearItemsUnderObject(int32_t col, int32_t row, int32_t objectType, int32_t owner)
{
    const ObjectTypeTable* table = GetObjectTypeTable();
    Gamestate* state = GetGamestate();
    const int32_t radius = table ? table->Type(objectType).FootprintRadius : 0;
    const Tribe* tribe = (owner >= 0 && state) ? state->GetTribe(owner) : nullptr;
    const int32_t religion = tribe ? tribe->GetReligion() : -1;

    const int32_t hexes = HexesWithinRadius(radius + 1);
    for (int32_t i = 0; i < hexes; ++i) {
        const HexPos p = GetSpiralHex(col, row, 0, i);
        HexCell* cell = GetCell(p.col, p.row);
        if (!cell || cell->Item() == HexItemId::None) continue;
        const WorldPos centre = HexToWorld(HexPos{p.col, p.row, cell->Height()});
        switch (religion) {
        case ToUnderlying(ReligionId::Earth):   // the item sinks into the ground
        case ToUnderlying(ReligionId::Death): { // the item burns away
            // Set before the object is created and taken back if none could be made, which leaves
            // the item standing.
            cell->SetItemEnding(true);
            BaseObject* shown = state ? state->CreateObject(ToUnderlying(ObjectTypeId::LyingItem), 0, centre, false) : nullptr;
            if (!shown) {
                cell->SetItemEnding(false);
            } else if (religion == ReligionId::Earth) {
                shown->SetCondition1(true);
            } else {
                shown->SetBurning(true);
                cell->SetItemObject(true);
            }
            break;
        }
        case 2: // Sky: lightning smashes it
            if (state && state->CreateObject(ToUnderlying(ObjectTypeId::Lightning), -1, centre, false)) DestroyItem(p.col, p.row, true);
            break;
        default:
            if (CanPlaceItem(0, p.col, p.row)) SetItem(HexPos{p.col, p.row, 0}, 0, -1);
            break;
        }
    }
}
