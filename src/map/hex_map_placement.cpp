// Whether an object of a type may be put on a hex and how good the site is,
// and the three cell writers that enter an object's footprint into the map.
#include "core/shared_predicates.h"
#include "map/hex_geometry.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "map/movement_cost.h"
#include "map/placement_result_id.h"
#include "map/terrain_type_table.h"
#include "objects/base_object.h"
#include "objects/object_category.h"
#include "objects/object_state.h"
#include "objects/object_type.h"
#include "objects/object_type_id.h"
#include "objects/object_type_table.h"
#include "world/gamestate.h"
#include "world/object_list.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Whether a type stands in a liquid: lava never, tar only trenches, swamp
// the ground-level works, sea and anything else those and the raft.
bool ToleratesLiquid(LiquidType liquid, int32_t type)
{
    switch (liquid) {
    case LiquidType::None:
    case LiquidType::WhiteFog: return true;
    case LiquidType::Lava: return false;
    case LiquidType::Tar: return type == ObjectTypeId::Trench;
    case LiquidType::Swamp: return type == ObjectTypeId::Trench || type == ObjectTypeId::Wall || type == ObjectTypeId::Road;
    default: return type == ObjectTypeId::Trench || type == ObjectTypeId::Wall || type == ObjectTypeId::Road || type == ObjectTypeId::Raft;
    }
}

// An object held by a spell belongs to nobody while it lasts, yet still
// stands in the way.
bool IsOwnerHeld(BaseObject& o) { return o.IsPetrified(); }

// Holds an object for its test and lets it go on every way out.
class Held {
public:
    // The result of TryAcquire is kept because the destructor may release only a hold that was
    // really taken.
    explicit Held(BaseObject* o) : object_(o), held_(o->TryAcquire()) {}
    ~Held()
    {
        if (held_) object_->Release();
    }
    // A copy would release the same hold a second time, so copying is ruled out.
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    BaseObject* object_;
    bool held_;
};

// The largest footprint radius of any type: a planned site measures with
// the footprint of the type it plans, which can change while it stands.
// Read at every test, since a table may be edited while a game runs.
int32_t LargestFootprint(const ObjectTypeTable& table)
{
    // Starting at 0 gives an empty table the answer 0; the caller raises that to at least 1 for
    // its search.
    int32_t largest = 0;
    for (const ObjectType& t : table.Types) largest = std::max<int32_t>(largest, t.FootprintRadius);
    return largest;
}

} // namespace

// Writes the raft mark of one cell from the lowest bit of value alone: 3 sets it, 2 clears it. The
// level serves only the bounds test, and a position outside the map is ignored.
void HexMap::SetCellFlag31(int32_t col, int32_t row, int32_t level, int32_t value)
{
    if (!IsInside(col, row, level)) return;
    GetCell(col, row)->SetRaftHere((value & 1) != 0);
}

// Enters one hex of a footprint: the level bits, the footprint mark and, if wanted, the item with
// its column mark. A position outside the map changes nothing.
void HexMap::SetLevelBitsAndItem(int32_t col, int32_t row, int32_t level, int32_t count, int32_t item)
{
    if (!IsInside(col, row, level)) return;
    SetLevelBits(col, row, level, count);
    HexCell* cell = GetCell(col, row);
    // CanPlaceObject reads this mark again: a raft is refused on such a cell, while a shrine skips
    // its storey test there.
    cell->SetFootprintStoreys(true);
    // A negative item means the cell keeps the item and column mark it has; the level bits and
    // footprint mark are already written by then.
    if (item < 0) return;
    // Only the low seven bits are stored, so 130 is written as item 2. The column mark is derived
    // from the same masked value, so 128 counts as no item and clears it.
    cell->SetItemBits(item & 0x7f);
    SetColumnMark(col, row, (item & 0x7f) != 0);
}

// Asks without wanting a reason, which also spares the second movement query that tells unexplored
// ground from blocked ground.
uint8_t HexMap::CanPlaceObject(int32_t col, int32_t row, int32_t level, int32_t type, int32_t player, bool newSite,
                               bool creating) const
{
    return CanPlaceObject(col, row, level, type, player, newSite, creating, nullptr);
}

// Tests run from cheap to costly: position, ground under special types, movement, the site itself,
// objects nearby, then the ring of a shrine. The first failing test returns Refused, so the reason
// given is the first one met and not the only one possible. A rating found on the way is held back
// until the later tests have passed, because a neighbour can still refuse a perfectly level site.
uint8_t HexMap::CanPlaceObject(int32_t col, int32_t row, int32_t level, int32_t type, int32_t player, bool newSite,
                               bool creating, PlacementRefusalId* why) const
{
    // Cleared first, so that an accepted site leaves None behind and not the reason of an earlier
    // call.
    if (why) *why = PlacementRefusalId::None;
    auto refuse = [why](PlacementRefusalId reason) {
        if (why) *why = reason;
        return ToUnderlying(PlacementResultId::Refused);
    };
    const ObjectTypeTable* table = GetObjectTypeTable();
    const TerrainTypeTable* terrain = GetTerrainTypeTable();
    if (!table || !terrain || !ObjectTypeTable::IsValidType(type) || !cells) return refuse(PlacementRefusalId::Other);
    const ObjectType& record = table->Type(type);
    // A negative player stands for the same slot but sees the whole map: -3 gives slot 3 for
    // ownership and explorer 0 for movement, so unexplored ground does not hinder it.
    const int32_t slot = std::abs(player);
    const int32_t explorer = player < 0 ? 0 : player;
    const int32_t moveClass = record.MovementClass;
    const int32_t category = record.Category;
    const int32_t r = record.FootprintRadius;
    const int32_t storeys = record.HeightStoreys;

    // Everything below works with the position returned here, whose level may differ from the
    // level asked for.
    const HexPos p = GetStandLevel(*this, HexPos(col, row, level), moveClass, false, -1, NoPosition(), 0);
    // No place to stand on a hex that is on the map means blocked; only a hex off the map is
    // reported as the edge.
    if (!IsInside(p.col, p.row, p.level))
        return refuse(ContainsCoord(col, row) ? PlacementRefusalId::Blocked : PlacementRefusalId::MapEdge);
    // These types skip the ground, movement and neighbour tests; a valid position is enough for
    // them.
    if (type == ObjectTypeId::LyingItem || type == ObjectTypeId::Signpost || type == ObjectTypeId::MarkerPost || type == ObjectTypeId::Geyser) return ToUnderlying(PlacementResultId::RoughSite);

    if (r > 0) {
        // Keeps the footprint and a margin off the border: with radius 2 the column must lie
        // between 4 and width - 4, both included.
        if (p.col < r + 2 || p.col > width - r - 2 || p.row < r + 2 || p.row > height - r - 2) return refuse(PlacementRefusalId::MapEdge);
        // Height moves an object up the screen, 12 units to a row, so a tall one on high ground
        // needs more rows above it. With 2 storeys, level 72 and radius 2 the sum is (72 + 72) /
        // 12 + 4 = 16, so row 17 is the first allowed, or 18 for a new site.
        if (p.row <= (storeys * 36 + p.level) / 12 + r + 2 + (newSite ? 1 : 0)) return refuse(PlacementRefusalId::MapEdge);
    }
    // disc gives the number of hexes within a radius and spiral the i-th of them, counted from the
    // centre outwards. Indices from disc(n - 1) up to disc(n) - 1 are therefore exactly ring n,
    // which the loops below rely on.
    auto disc = [&](int32_t radius) { return HexesWithinRadius(radius); };
    auto spiral = [&](int32_t i) { return GetSpiralHex(p.col, p.row, 0, i); };

    if (type == ObjectTypeId::WheatField) {
        bool bad = false;
        for (int32_t i = 0; i < disc(r); ++i) {
            const HexPos h = spiral(i);
            const HexCell* c = GetCell(h.col, h.row);
            if (!c) return refuse(PlacementRefusalId::MapEdge);
            const int32_t g = c->Ground();
            // Only hexes nearer than r need field ground; the outermost ring is not held to it.
            if (HexDistance(p.col, p.row, h.col, h.row) < r) {
                if (g != GroundType::Grass && g != GroundType::Dirt && g != GroundType::Burnt && g != GroundType::BurntSand) bad = true;
            } else if (c->Liquid() == LiquidType::Sea) {
                bad = false;
            }
        }
        if (bad) return refuse(PlacementRefusalId::FieldGround);
    } else if (type == ObjectTypeId::BeeHive) {
        // The outermost ring of the footprint is left out, so its ground does not matter to a
        // hive.
        for (int32_t i = 0; i < disc(r - 1); ++i) {
            const HexPos h = spiral(i);
            const HexCell* c = GetCell(h.col, h.row);
            if (!c) return refuse(PlacementRefusalId::MapEdge);
            const int32_t g = c->Ground();
            if (g != GroundType::Grass && g != GroundType::Dirt && g != GroundType::Sand && g != GroundType::Stone &&
                g != GroundType::Burnt && g != GroundType::Road && g != GroundType::BurntSand)
                return refuse(PlacementRefusalId::Ground);
        }
    }

    const bool structure = IsStructureCategory(category);
    // Binds the movement query to the placing player's view of the map, so each test below judges
    // by what that player has explored.
    auto cost = [&](HexPos at, int32_t cls, int32_t t, HexPos from, bool planning) {
        return GetMoveCost(*this, at, cls, t, from, planning, false, explorer, true, false, false);
    };
    // Impassable for the placing player: unexplored ground when the same
    // ground is passable to one who has seen everything, else blocked. Asked
    // only when a reason is wanted.
    auto impassableReason = [&](HexPos at, int32_t cls, int32_t t, HexPos from, bool planning) {
        // Without a numbered player from 1 to 8 there is no exploration to compare with, so the
        // second query is skipped.
        if (!why || explorer < 1 || explorer > 8) return PlacementRefusalId::Blocked;
        return GetMoveCost(*this, at, cls, t, from, planning, false, 0, true, false, false) != IMPASSABLE
                   ? PlacementRefusalId::Unexplored
                   : PlacementRefusalId::Blocked;
    };
    if (!creating && category == ObjectCategory::SiegeEngine && cost(p, moveClass, type, NoPosition(), false) == IMPASSABLE) return refuse(impassableReason(p, moveClass, type, NoPosition(), false));
    // A structure that is only being planned is let past here, as are shrines and the wall, road
    // and trench category; their sites are judged by the rules further down.
    if (cost(p, moveClass, type, p, false) == IMPASSABLE && (creating || !structure) && !IsShrineCategory(category) &&
        category != ObjectCategory::WallRoadTrench)
        return refuse(impassableReason(p, moveClass, type, p, false));
    // Whatever is not a structure needs no more than a hex it can enter. It gets no rating and no
    // test against neighbours.
    if (!structure) return ToUnderlying(PlacementResultId::LevelSite);
    if (creating && category == ObjectCategory::SiegeEngine) return ToUnderlying(PlacementResultId::LevelSite);

    uint8_t rating = ToUnderlying(PlacementResultId::LevelSite);
    int32_t deviation = 0;
    // Asked once for the centre hex, then used both for trenches in liquid and for buildings.
    const bool walkable = cost(p, 7, 0, NoPosition(), true) != IMPASSABLE;
    if (type == ObjectTypeId::Raft) {
        if (cost(p, moveClass, ToUnderlying(ObjectTypeId::Raft), NoPosition(), false) == IMPASSABLE) return refuse(impassableReason(p, moveClass, ToUnderlying(ObjectTypeId::Raft), NoPosition(), false));
        const HexCell* at = GetCell(p.col, p.row);
        // Liquid standing exactly as high as the ground already covers it, hence the >= and not >.
        if (at->LiquidLevel() >= at->Height() && !ToleratesLiquid(at->Liquid(), type)) return refuse(PlacementRefusalId::Liquid);
        const Gamestate* state = GetGamestate();
        const bool human = state && slot < kPlayerSlots && state->humanPlayer[slot];
        // Binds only computer players in slots other than 0, and only while planning. They need
        // edge liquid at the hex, unless the map's noEdgeLiquid lifts the rule. With no game state
        // or a slot beyond the table the player counts as not human.
        if (!creating && slot != 0 && !human && !at->EdgeLiquid() && !noEdgeLiquid) return refuse(PlacementRefusalId::OpenWater);
        if (!creating) {
            // The raft's own hex or one of its six neighbours must be enterable from land. The
            // loop ends at the first that is, and neighbours are asked at the raft's level.
            bool reachable = cost(p, 7, 3, NoPosition(), true) != IMPASSABLE;
            for (int dir = 0; dir < 6 && !reachable; ++dir) {
                const HexCoord n = NeighbourOf(p.col, p.row, dir);
                reachable = cost(HexPos(n.col, n.row, p.level), 7, 3, NoPosition(), true) != IMPASSABLE;
            }
            if (!reachable) return refuse(PlacementRefusalId::NoShore);
        }
        // Only the inner hexes must be free of footprints; the outermost ring may overlap one.
        for (int32_t i = 0; i < disc(r - 1); ++i) {
            const HexPos h = spiral(i);
            const HexCell* c = GetCell(h.col, h.row);
            if (!c || c->FootprintStoreys()) return refuse(PlacementRefusalId::InTheWay);
        }
    } else if (type == ObjectTypeId::Road || type == ObjectTypeId::Trench) {
        for (int32_t i = 0; i < disc(r); ++i) {
            const HexPos h = spiral(i);
            const HexCell* c = GetCell(h.col, h.row);
            if (!c) return refuse(PlacementRefusalId::MapEdge);
            // One burnable hex is enough to rate the whole site so; the loop goes on because a
            // later hex may still refuse it.
            if (GetFlammability(c) != 0) rating = ToUnderlying(PlacementResultId::OverBurnable);
            if (c->LiquidLevel() >= c->Height()) {
                if (!ToleratesLiquid(c->Liquid(), type)) return refuse(PlacementRefusalId::Liquid);
                // The walkable test concerns the centre hex, even when the liquid lies on another
                // hex of the footprint.
                if (type == ObjectTypeId::Trench && !walkable) return refuse(impassableReason(p, 7, 0, NoPosition(), true));
            }
        }
    } else {
        // The average and the lowest height must be complete before the second pass, which
        // measures each hex against them.
        int64_t sum = 0;
        int32_t lowest = INT32_MAX;
        for (int32_t i = 0; i < disc(r); ++i) {
            const HexPos h = spiral(i);
            const HexCell* c = GetCell(h.col, h.row);
            if (!c) return refuse(PlacementRefusalId::MapEdge);
            sum += c->Height();
            lowest = std::min(lowest, c->Height());
        }
        const int32_t average = int32_t(sum / disc(r));
        if (!IsShrineCategory(category) && !walkable) return refuse(impassableReason(p, 7, 0, NoPosition(), true));
        const int32_t limit = GetMovementLimit(7);
        // Walks from the outside in, one ring beyond the footprint. That extra ring is tested for
        // buildable ground only; with radius 1 it is indices 18 down to 7, and the footprint
        // itself is 6 down to 0.
        for (int32_t i = disc(r + 1) - 1; i >= 0; --i) {
            const HexPos h = spiral(i);
            const HexCell* c = GetCell(h.col, h.row);
            if (!c) return refuse(PlacementRefusalId::MapEdge);
            if (!terrain->Ground(c->Ground()).buildable) return refuse(PlacementRefusalId::Ground);
            if (i >= disc(r)) continue;
            // Only hexes of the outer ring have neighbours outside the footprint, and only those
            // outside neighbours are measured for the slope.
            if (i >= disc(r - 1)) {
                for (int dir = 0; dir < 6; ++dir) {
                    const HexCoord n = NeighbourOf(h.col, h.row, dir);
                    if (HexDistance(p.col, p.row, n.col, n.row) <= r) continue;
                    const HexCell* nc = GetCell(n.col, n.row);
                    if (!nc) return refuse(PlacementRefusalId::MapEdge);
                    // The shift drops the last three bits, so the step is counted in eighths: with
                    // a limit of 2 a difference of 23 passes (23 >> 3 is 2) and 24 refuses.
                    if ((std::abs(nc->Height() - average) >> 3) > limit) return refuse(PlacementRefusalId::Steep);
                }
            }
            if (type == ObjectTypeId::Wall && (ItemRecord(c->Item()).ItemFlags & kHexItemChoppable)) return refuse(PlacementRefusalId::Trees);
            // The liquid is compared with the lowest ground of the whole footprint, not with this
            // hex: if the lowest is 30, sea at 32 refuses even on a hex of height 40.
            if (lowest <= c->LiquidLevel() && !ToleratesLiquid(c->Liquid(), type)) return refuse(PlacementRefusalId::Liquid);
            if (GetFlammability(c) != 0) {
                // A standing wall refuses other buildings, while other burnable things only lower
                // the rating. A wall being placed is affected by neither.
                if (c->Item() == HexItemId::Wall && type != ObjectTypeId::Wall) return refuse(PlacementRefusalId::Wall);
                if (type != ObjectTypeId::Wall) rating = ToUnderlying(PlacementResultId::OverBurnable);
            }
            // This is a total and not a mean. Six hexes at 40 and one at 47 average 41, which
            // gives 6 * 1 + 6 = 12 and an uneven site; from 150 on the site is rough.
            deviation += std::abs(c->Height() - average);
        }
        if (rating != PlacementResultId::OverBurnable)
            rating = deviation == 0  ? ToUnderlying(PlacementResultId::LevelSite)
                     : deviation < 150 ? ToUnderlying(PlacementResultId::UnevenSite)
                                       : ToUnderlying(PlacementResultId::RoughSite);
    }

    // The distance kept from neighbours starts from the footprint. Movement classes above 6 may
    // stand one hex closer, and roads and trenches measure one hex wider whatever their class.
    int32_t radius = r;
    if (moveClass > 6) radius = r - 1;
    if (type == ObjectTypeId::Road || type == ObjectTypeId::Trench) radius = r + 1;
    // A wall is not marked down for uneven ground.
    if (type == ObjectTypeId::Wall && rating != PlacementResultId::OverBurnable) rating = ToUnderlying(PlacementResultId::LevelSite);

    const bool shrine = IsShrineCategory(category);
    if (const Gamestate* state = GetGamestate(); state && state->objectList) {
        // Every rule below needs the object near the site: at most radius + 1
        // from it, measured from the edge of the object's footprint, so its
        // hex is at most radius + max(1, footprint) steps away. Only those
        // hexes are searched. Each rule either lets the object pass or
        // refuses the site, and each hold is let go before the next object,
        // so the answer does not depend on the order; they come in list
        // order all the same.
        thread_local std::vector<BaseObject*> nearby;
        state->objectList->CollectNear(p.col, p.row, radius + std::max(1, LargestFootprint(*table)), nearby);
        for (BaseObject* o : nearby) {
            // The search's box holds some farther objects too; they end
            // here, before they are held.
            const int32_t distance = o->DistanceToCell(p.col, p.row);
            const bool near = distance <= radius + 1;
            if (!near) continue;
            // Past the line above, near holds for each object left; touches is the narrower test,
            // one hex less.
            const bool touches = distance <= radius;
            const Held hold(o);
            const int32_t otype = o->GetTypeIndex();
            if ((otype == ObjectTypeId::DecayingTRex || otype == ObjectTypeId::TRexSkeleton) && near) return refuse(PlacementRefusalId::InTheWay);
            BaseObject* vehicle = o->GetVehicle();
            // Has to come before the owner test, which passes over objects that belong to nobody.
            // Flying objects, those of movement class 16 and those carried by a pterodactyl do not
            // block.
            if (IsOwnerHeld(*o) && o->GetMovementClass() != 16 && !o->IsInFlight() &&
                !(vehicle && vehicle->GetTypeIndex() == ObjectTypeId::Pterodactyl) && near)
                return refuse(PlacementRefusalId::InTheWay);
            const int32_t owner = o->GetOwner();
            // Unowned objects are no obstacle, except wrecks, which go on to the rules below.
            if (owner < 0 && o->GetState(false) != ObjectState::Wrecked) continue;
            // The category the rules below judge by. For the player's own signpost it is replaced
            // by that of the building it plans, so a plan keeps its distance like the building
            // would.
            int32_t compared = o->GetCategory();
            bool plansPlaced = false;
            if (otype == ObjectTypeId::Signpost && owner == slot) {
                // A signpost on the very hex is a conflict only for a new site; otherwise it is
                // passed over, so a plan does not block its own building.
                if (o->HexPosition.col == p.col && o->HexPosition.row == p.row) {
                    if (newSite) return refuse(PlacementRefusalId::AlreadyPlanned);
                    continue;
                }
                const int32_t planned = o->GetBuildType();
                compared = ObjectTypeTable::IsValidType(planned) ? table->Type(planned).Category : 0;
                plansPlaced = planned == type;
            }
            if (!shrine && !IsStructureCategory(compared)) continue;
            // Walls, roads and trenches may join one another, whether standing or planned.
            if (category == ObjectCategory::WallRoadTrench && (compared == ObjectCategory::WallRoadTrench || plansPlaced)) continue;
            if (type == ObjectTypeId::Wall && otype == ObjectTypeId::Signpost && owner == slot && o->GetBuildType() == ObjectTypeId::Wall)
                continue;
            // A building, a site or a planned site is a building too near;
            // anything else on the ground (a shrine's site) stands in the way.
            const PlacementRefusalId inTheWay =
                IsStructureCategory(compared) ? PlacementRefusalId::NearBuilding : PlacementRefusalId::InTheWay;
            // Movement classes below 7 keep a free hex around them: with radius 2, one at distance
            // 3 refuses. From class 7 on, distance 3 passes, and distance 2 refuses only when
            // creating, for a shrine, or beside something under construction.
            if (o->GetMovementClass() < 7) {
                if (near) return refuse(inTheWay);
            } else if (touches && (creating || shrine || o->GetState(false) == ObjectState::UnderConstruction)) {
                return refuse(inTheWay);
            }
        }
    }

    if (shrine) {
        const int32_t ring = r + 1;
        int64_t sum = 0;
        for (int32_t i = disc(ring - 1); i < disc(ring); ++i) {
            const HexPos h = spiral(i);
            if (const HexCell* c = GetCell(h.col, h.row)) sum += c->Height();
        }
        // Ring n holds 6 * n hexes, hence the divisor.
        const int32_t ringHeight = int32_t(sum / (6 * ring));
        if (!CheckFootprintRim(p.col, p.row, ringHeight, ring, false)) return refuse(PlacementRefusalId::Steep);
        // A storey is 36 height units. With a ring height of 80 and 3 storeys, s0 is 80 / 36 = 2
        // and s1 is 4, so bits 2 to 4 must be clear in each tested cell; the loop stops at bit 15.
        const int32_t s0 = ringHeight / 36, s1 = s0 + storeys - 1;
        for (int32_t i = 0; i < disc(ring); ++i) {
            const HexPos h = spiral(i);
            const HexCell* c = GetCell(h.col, h.row);
            if (!c) return refuse(PlacementRefusalId::MapEdge);
            if (c->FootprintStoreys()) continue;
            for (int32_t s = s0; s <= s1 && s < 16; ++s)
                if ((c->Storeys() >> s) & 1u) return refuse(PlacementRefusalId::InTheWay);
        }
    }
    // Movement classes above 6 ignore the measured unevenness; only burnable ground still shows in
    // their rating.
    if (moveClass > 6 && rating != PlacementResultId::OverBurnable && type != ObjectTypeId::Road && type != ObjectTypeId::Trench)
        return ToUnderlying(PlacementResultId::LevelSite);
    return rating;
}
