/*
 * Decides where a mover can stand on a hex and what entering it costs, by combining ground height,
 * liquid, storey occupancy and the terrain table. A cost question for a footprint runs hex by hex:
 * the hex is snapped to its stand level when planning or when the mover is wider than one hex,
 * then the class rules, the occupancy test and the terrain exponent follow in that order. The
 * worst hex decides for the whole footprint. The public functions read the object type once and
 * hand it to the internal versions, which share it across the hexes. Straight-path tests use only
 * the stand level of the two ends, then compare surfaces along the line.
 */
#include "map/movement_cost.h"

#include <algorithm>

#include "core/shared_predicates.h"
#include "map/hex_geometry.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "map/placement_result_id.h"
#include "map/terrain_type_table.h"
#include "objects/object_type_id.h"
#include "objects/object_type_table.h"

namespace {

// Stands must stay below this level. The last storey that can be tested below it is 511 / 36 = 14,
// which still fits the 16 storey bits.
constexpr int32_t kFlyerCeiling = 512;
// A straight line crosses at most this many hexes; bad ends cannot make the
// march run on.
constexpr int32_t kMaxStraightSteps = 4096;

// What the cost rules read of an object type; the defaults of an unfilled
// type when there is no table or the number is not a type.
struct MoverType {
    // Class 7 is kWalkerClass, so an unknown type is judged as a plain walker.
    int32_t moveClass = 7;
    int32_t altitude = 2;  // storeys, signed
    // Counts the centre hex: 1 is a single hex, 2 adds the first ring, 3 the second.
    int32_t radius = 1;
    // Storeys filled from the stand level upward; the occupancy test in CellCost checks this many.
    int32_t heightStoreys = 1;
    // Level units, compared with the depth of liquid above the feet to decide whether wading is
    // possible.
    int32_t standingHeight = 24;
};

// Never fails: callers may pass -1 or another invalid number and get the defaults.
MoverType ReadMoverType(int32_t type)
{
    MoverType m;
    const ObjectTypeTable* table = GetObjectTypeTable();
    if (!table || !ObjectTypeTable::IsValidType(type)) return m;
    const ObjectType& t = table->Type(type);
    m.moveClass = t.MovementClass;
    // The cast restores the sign, so a stored 255 reads as -1 storey.
    m.altitude = int8_t(t.FlightStoreys);
    m.radius = t.FootprintRadius;
    m.heightStoreys = t.HeightStoreys;
    // A type whose set-up has not been finalised yet stands as tall as its
    // storeys say.
    m.standingHeight = t.BodyHeight >= 0 ? t.BodyHeight : t.HeightStoreys * 24;
    return m;
}

// Storeys outside 0..15 count as free; the range test also keeps the shift defined for negative
// storeys.
bool StoreyBit(const HexCell& cell, int32_t storey)
{
    return storey >= 0 && storey <= 15 && ((cell.Storeys() >> storey) & 1u) != 0;
}

bool IsStandingPlant(const HexCell& cell)
{
    return IsPlantItem(cell.Item()) && cell.ItemAmount() != 0;
}

// The exploration test of one hex for a player 1..8 (others pass).
bool Explored(const HexMap& map, HexPos at, int32_t player)
{
    // Player must be at least 1 here, because the mask is shifted by player - 1; callers filter
    // out 0 and negative numbers first.
    if (player > 8) return true;
    const HexCell* cell = map.GetCell(at.col, at.row);
    if (!cell) return false;
    return ((cell->ExploredMask() >> (player - 1)) & 1u) != 0;
}

// Walks ring `ring` around `centre` as the footprint tests do: start `ring`
// steps in direction 4, then `ring` steps in each direction 0..5, visiting
// every hex reached. Stops early when visit answers false.
template <typename Visit>
bool WalkRing(HexPos centre, int32_t ring, Visit visit)
{
    // For ring 2 this goes two steps down-left, then walks 6 * 2 = 12 hexes and ends on the
    // starting corner, so each is visited once. The hexes carry the centre's level, not their own;
    // a caller that needs the real level has to snap them.
    HexCoord at{centre.col, centre.row};
    for (int32_t i = 0; i < ring; ++i) at = NeighbourOf(at.col, at.row, 4);
    for (int dir = 0; dir < 6; ++dir) {
        for (int32_t i = 0; i < ring; ++i) {
            at = NeighbourOf(at.col, at.row, dir);
            if (!visit(HexPos(at.col, at.row, centre.level))) return false;
        }
    }
    return true;
}

// 1 << exponent << shift, or IMPASSABLE when that leaves the range of costs.
int32_t ShiftedCost(int32_t exponent, int32_t shift)
{
    // Exponent 1 with shift 1 gives 4. The cap of 30 keeps the shift inside a positive int32_t.
    const int32_t total = exponent + shift;
    if (exponent < 0 || total > 30) return IMPASSABLE;
    return int32_t(1) << total;
}

// Marches from one end to the other and tests every hex on the way together with its six
// neighbours. An end without a stand level turns into column -1, which the border test refuses, so
// it needs no check of its own.
uint8_t StraightPath(const HexMap& map, HexPos from, HexPos to, int32_t type, int32_t player, bool high)
{
    if (player < 0) player = 0;
    const int32_t moveClass = ReadMoverType(type).moveClass;
    from = GetStandLevel(map, from, moveClass, false, -1, HexPos::None(), 0);
    to = GetStandLevel(map, to, moveClass, false, -1, HexPos::None(), 0);
    const int32_t reference = from.level;
    // The unsigned compare refuses levels 0 to 9 only; a level of -1 wraps to a huge number and is
    // left to the border test below.
    if (high && uint32_t(reference) < 10u) return ToUnderlying(PlacementResultId::Refused);

    HexPos at = from;
    bool done = false;
    for (int32_t steps = 0; steps < kMaxStraightSteps; ++steps) {
        if (done) return ToUnderlying(PlacementResultId::LevelSite);
        // The target must pass the same tests as the others, so success is reported only at the
        // start of the next round.
        if (at.col == to.col && at.row == to.row) done = true;
        if (!map.IsInside(at.col, at.row, at.level)) return ToUnderlying(PlacementResultId::Refused);
        if (player >= 1 && player <= 8 && !Explored(map, at, player)) return ToUnderlying(PlacementResultId::Refused);
        // Leaves columns 2 to width - 2 and rows 2 to height - 2.
        if (at.col <= 1 || at.col >= map.width - 1 || at.row <= 1 || at.row >= map.height - 1) return ToUnderlying(PlacementResultId::Refused);
        // The higher the hex, the more rows must lie above it: at level 0 rows up to 36 / 12 + 2 =
        // 5 are refused, at level 36 rows up to 8.
        if (at.row <= (at.level + 36) / 12 + 2) return ToUnderlying(PlacementResultId::Refused);
        // Round -1 takes the hex itself, rounds 0 to 5 its neighbours.
        for (int n = -1; n < 6; ++n) {
            const HexCoord c = n < 0 ? HexCoord{at.col, at.row} : NeighbourOf(at.col, at.row, n);
            const HexCell* cell = map.GetCell(c.col, c.row);
            if (!cell) return ToUnderlying(PlacementResultId::Refused);
            const int32_t surface = high ? cell->Height() : std::max(cell->Height(), cell->LiquidLevel());
            const int32_t diff = surface > reference ? surface - reference : reference - surface;
            // The difference is taken from the level of the start, not from the previous hex, so
            // small slopes cannot add up along the line. With a start at 100, a surface of 170
            // passes the low form and 171 does not.
            if (diff > (high ? 75 : 70)) return ToUnderlying(PlacementResultId::Refused);
            if (cell->Ground() == GroundType::Quarry || cell->Ground() == GroundType::Gold) return ToUnderlying(PlacementResultId::Refused);
        }
        if (!done) at.Step(at.StepDirectionTo(to.col, to.row, to.level));
    }
    return ToUnderlying(PlacementResultId::Refused);
}

}  // namespace

namespace {

// GetStandLevel with the mover's type already read: the cost questions ask it
// for every hex of a route search and every step, and read the type once.
HexPos StandLevel(const HexMap& map, HexPos at, int32_t moveClass, bool onTower, int32_t type, const MoverType& mover,
                  HexPos from, int32_t raftSurface)
{
    if (!map.IsInside(at.col, at.row, at.level)) return HexPos::None();
    const HexCell& cell = *map.GetCell(at.col, at.row);
    const int32_t height = cell.Height();
    const LiquidType liquid = cell.Liquid();
    const int32_t liquidLevel = cell.LiquidLevel();

    // -1 means none. A raft surface passed in counts only on a sea hex, and the cell's own liquid
    // replaces it when that reaches the ground.
    int32_t wet = -1;
    int32_t lava = -1;
    if (raftSurface != 0 && liquid == LiquidType::Sea) wet = raftSurface;
    // Liquid exactly level with the ground counts as wet here, while CellCost wants it above the
    // ground. With no raft surface given, a raft therefore gets a stand on such a hex but is still
    // refused there.
    if (liquidLevel >= height) {
        if (liquid == LiquidType::Tar || liquid == LiquidType::Swamp || liquid == LiquidType::Sea) wet = liquidLevel;
        else if (liquid == LiquidType::Lava) lava = liquidLevel;
    }

    const bool hasOwnLevel = from.col == at.col && from.row == at.row;

    // Lifts the stand to the top of a tower, provided the tower's uppermost storey is filled. With
    // ground at 36 and a tower of three storeys, bit 1 + 3 - 1 = 3 is tested and the stand becomes
    // 36 + 108 = 144.
    auto towerRule = [&](int32_t& stand) {
        if (!onTower || cell.Item() != HexItemId::TowerFootprint) return;
        const int32_t towerStoreys = ReadMoverType(ToUnderlying(ObjectTypeId::Tower)).heightStoreys;
        if (StoreyBit(cell, height / kStoreyHeight + towerStoreys - 1)) stand = height + towerStoreys * kStoreyHeight;
    };
    // Raises a flyer storey by storey over whatever fills the hex: a stand of 72 with storey 2
    // filled and storey 3 free becomes 108. Answers false when the ceiling is reached.
    auto climb = [&](int32_t& stand) {
        // A stand a little below 0 lies in storey 0 (the division truncates)
        // and climbs like any other; lower stands have no storey to climb from.
        while (stand < kFlyerCeiling && StoreyBit(cell, stand / kStoreyHeight)) {
            const bool own = hasOwnLevel && type != -1 && mover.heightStoreys != 0 &&
                             from.level / kStoreyHeight == stand / kStoreyHeight;
            // The filled storey is the one the mover is in already, so its own body must not push
            // it higher each time the level is asked.
            if (own) break;
            stand += kStoreyHeight;
        }
        return stand < kFlyerCeiling;
    };
    const int32_t altitude = type == -1 ? 72 : mover.altitude * kStoreyHeight;

    int32_t stand = height;
    if ((moveClass >= 0 && moveClass <= 9) || moveClass == 12) {
        // These classes float only with a raft; otherwise they stay on the ground and wade, and
        // CellCost judges the depth.
        if (wet > 0 && (cell.RaftHere() || raftSurface != 0)) stand = wet;
        towerRule(stand);
        if (lava >= 0) return HexPos::None();
    } else if (moveClass == 11) {
        if (wet > 0) stand = wet;
        towerRule(stand);
        if (lava >= 0) return HexPos::None();
    } else if (moveClass == 10) {
        if (wet < 0) return HexPos::None();
        stand = wet;
    } else if (moveClass == 13) {
        if (wet <= 0) return HexPos::None();
        stand = wet;
    } else if (moveClass == 14) {
        if (wet <= 0) return HexPos::None();
        // Half a storey below the surface. In shallow liquid this falls under the ground, which
        // CellCost refuses: ground 40 and surface 50 give 32.
        stand = wet - 18;
    } else if (moveClass == 15) {
        if (wet >= 0 || lava >= 0) return HexPos::None();
        stand = height + altitude;
        if (!climb(stand)) return HexPos::None();
    } else if (moveClass == 16) {
        // Unlike class 15, this class also flies over liquid and lava and measures its altitude
        // from their surface.
        const int32_t base = wet >= 0 ? wet : (lava >= 0 ? lava : height);
        stand = base + altitude;
        if (!climb(stand)) return HexPos::None();
    }
    if (stand < 0) return HexPos::None();
    return HexPos(at.col, at.row, stand);
}

// GetCellMoveCost with the mover's type already read.
int32_t CellCost(const HexMap& map, HexPos at, int32_t moveClass, int32_t type, const MoverType& mover, HexPos from,
                 bool planning, bool avoidRafts, bool placing, bool onTower, bool ignoreOccupancy, int32_t raftSurface)
{
    // Without planning, a one-hex mover is judged at exactly the level passed in. Wider movers are
    // always snapped, since the ring hexes arrive with the level of the centre.
    if (planning || mover.radius > 1) at = StandLevel(map, at, moveClass, onTower, type, mover, from, raftSurface);
    // A hex on which StandLevel found no stand ends here; the cell lookup below relies on this
    // test.
    if (!map.IsInside(at.col, at.row, at.level)) return IMPASSABLE;

    const HexCell& cell = *map.GetCell(at.col, at.row);
    if (onTower && cell.Item() != HexItemId::TowerFootprint) return IMPASSABLE;

    const int32_t L = at.level;
    const int32_t height = cell.Height();
    const LiquidType liquid = cell.Liquid();
    const int32_t liquidLevel = cell.LiquidLevel();
    const bool above = liquidLevel > height;
    const int32_t tar = (above && liquid == LiquidType::Tar) ? liquidLevel : -1;
    // Set for tar as well, so both liquids share the fixed cost at the end and both close the hex
    // to class 14.
    const int32_t swamp = (above && (liquid == LiquidType::Tar || liquid == LiquidType::Swamp)) ? liquidLevel : -1;
    int32_t wet = (raftSurface != 0 && liquid == LiquidType::Sea) ? raftSurface : -1;
    if (above && (liquid == LiquidType::Tar || liquid == LiquidType::Swamp || liquid == LiquidType::Sea)) wet = liquidLevel;
    const int32_t lava = (above && liquid == LiquidType::Lava) ? liquidLevel : -1;
    if (above && type == ObjectTypeId::Tornado) return IMPASSABLE;

    const int32_t moveLimit = cell.MoveLimit();
    const bool plantAtGround = L == height && IsStandingPlant(cell);
    // The filled storey right under the feet shows that the mover stands on the tower and not
    // inside it.
    const bool towerTop = onTower && L != 0 && cell.Item() == HexItemId::TowerFootprint && StoreyBit(cell, L / kStoreyHeight - 1);
    int32_t shift = 0;

    // The class rules; `break` out of the switch with the hex allowed.
    switch (moveClass) {
    case 0:
        if (plantAtGround) return IMPASSABLE;
        if (lava >= 0 || wet >= 0) return IMPASSABLE;
        if (moveLimit > 5) return IMPASSABLE;
        break;
    case 2: case 3: case 4: case 5: case 6: case 15:
        if (moveClass != 15 && plantAtGround) return IMPASSABLE;
        if (cell.RaftHere()) return IMPASSABLE;
        if (L < height || lava >= 0 || wet >= 0) return IMPASSABLE;
        if (moveLimit > GetMovementLimit(uint32_t(moveClass))) return IMPASSABLE;
        break;
    case 1: case 8: case 9: {
        if (moveClass == 1 && plantAtGround) return IMPASSABLE;
        if (cell.RaftHere() && avoidRafts) return IMPASSABLE;
        // On a raft the ground below no longer matters, so the slope limit, the depth test and all
        // surcharges are skipped.
        if ((cell.RaftHere() || raftSurface != 0) && L == wet) break;
        if (L < height || lava >= 0) return IMPASSABLE;
        if (L > height) return IMPASSABLE;
        if (moveLimit > GetMovementLimit(uint32_t(moveClass))) return IMPASSABLE;
        // Each point of shift doubles the cost. On dry ground a move limit of 4 adds 1; an item on
        // the cell adds 2 more, and the total of 3 means at least 8, which is over the limit of 5
        // and closes the hex.
        if (L > wet) shift = moveLimit / 3;
        if (L < wet) shift += 2;
        if (cell.Item() != HexItemId::None) shift += 2;
        // These classes measure the wading depth with a tribe member's
        // standing height, not their own.
        const int32_t standing = ReadMoverType(0).standingHeight;
        // With a standing height of 24, class 9 stops at liquid 12 units deep, classes 1 and 8 at
        // 24.
        if (moveClass == 9 ? L + (standing >> 1) <= wet : L + standing <= wet) return IMPASSABLE;
        break;
    }
    case 7: case 12:
        if (cell.RaftHere() && avoidRafts) return IMPASSABLE;
        if (cell.RaftHere() && L == wet) break;
        // Has to come before the test of L against the ground, because a tower top lies above it
        // and would be refused.
        if (towerTop) break;
        if (L < height || lava >= 0) return IMPASSABLE;
        if (L > height) return IMPASSABLE;
        if (moveLimit > 5) return IMPASSABLE;
        if (L > wet) shift = moveLimit / 3;
        if (L < wet) shift += 2;
        if (moveClass == 12) {
            if (L < tar) return IMPASSABLE;
            if (L + (mover.standingHeight >> 1) <= wet) return IMPASSABLE;
        } else if (L + mover.standingHeight <= wet) {
            return IMPASSABLE;
        }
        break;
    case 11:
        if (cell.RaftHere() && avoidRafts) return IMPASSABLE;
        if (cell.RaftHere() && L == wet) break;
        if (towerTop) break;
        if (L < height || lava >= 0) return IMPASSABLE;
        if (L > height && L > wet) return IMPASSABLE;
        // Standing on the liquid surface makes the slope of the ground beneath irrelevant.
        if (moveLimit > 5 && L != wet) return IMPASSABLE;
        if (L > wet) shift = moveLimit / 3;
        break;
    case 10:
        if (tar < 0 || L != tar) return IMPASSABLE;
        break;
    case 13:
        if (L != wet) return IMPASSABLE;
        break;
    case 14:
        if (L < height) return IMPASSABLE;
        // Together with the line above, this demands at least 18 units of liquid over the ground.
        if (L > wet - 18) return IMPASSABLE;
        if (lava != -1 || swamp != -1) return IMPASSABLE;
        break;
    case 16:
        if (L < height || L < wet || L < lava) return IMPASSABLE;
        break;
    // Class 17 has no rule here; GetMoveCost turns it into 7 or 13 before asking.
    default:
        break;
    }

    if (map.IsInside(from.col, from.row, from.level) && !ignoreOccupancy) {
        // A raft needs more room than its body: two storeys below it and one above.
        const int32_t h = mover.heightStoreys + (moveClass == 13 ? 3 : 0);
        const int32_t F = from.level / kStoreyHeight;
        int32_t lo = L / kStoreyHeight - (moveClass == 13 ? 2 : 0);
        int32_t hi = lo + h - 1;
        const int32_t distance = HexDistance(at.col, at.row, from.col, from.row);
        // Cuts the mover's present storeys out of the tested range. A two-storey walker in storey
        // 3 that moves up to storey 4 would test 4 and 5; 4 is its own, so only 5 is left. If it
        // stays in storey 3, the range becomes empty.
        if (!placing && distance <= mover.radius - 1) {
            // The mover's own storeys under its own footprint do not block it.
            if (F <= lo && lo < F + h) lo = F + h;
            if (F <= hi && hi < F + h) hi = F - 1;
        } else if (moveClass == 13 && cell.RaftHere()) {
            return IMPASSABLE;
        }
        // At distance 10 every filled storey still blocks; from 11 on, only cells with
        // FootprintStoreys() set can block.
        const bool planningHere = planning && distance > 10;
        lo = std::max(lo, 0);
        hi = std::min(hi, 15);
        for (int32_t s = lo; s <= hi; ++s) {
            if (StoreyBit(cell, s) && (cell.FootprintStoreys() || !planningHere)) return IMPASSABLE;
        }
        // Keeps other movers from going underneath a raft. Being part of the occupancy test, it is
        // skipped when there is no valid `from`.
        if (cell.RaftHere() && moveClass != 13 && L < wet) return IMPASSABLE;
    }

    const TerrainTypeTable* terrain = GetTerrainTypeTable();
    int32_t exponent = 0;
    // Without a table, or for a class outside its slots, the exponent stays 0 and the cost depends
    // on the shift alone.
    if (terrain && moveClass >= 0 && moveClass < kMoveClassSlots)
        exponent = terrain->Ground(cell.Ground()).moveCostExponent[moveClass];
    // Provisional: on tar and swamp the value is replaced by 5, even when the terrain exponent
    // made it IMPASSABLE.
    int32_t cost = ShiftedCost(exponent, shift);
    // Tar and swamp cost the same whatever the slope.
    if (moveClass != 16 && swamp > 0) cost = 5;
    if (cost > 5) return IMPASSABLE;
    return cost;
}

// Asks without a `from` position, so occupants do not influence the grade. An impassable hex gets
// 3, the same as cost 5.
int32_t CostGrade(const HexMap& map, HexPos at, int32_t moveClass, int32_t type, const MoverType& mover,
                  int32_t raftSurface)
{
    const int32_t c = CellCost(map, at, moveClass, type, mover, HexPos::None(), false, false, false, false, false,
                               raftSurface);
    if (c < 2) return 0;
    if (c == 2) return 1;
    if (c <= 4) return 2;
    return 3;
}

}  // namespace

HexPos GetStandLevel(const HexMap& map, HexPos at, int32_t moveClass, bool onTower, int32_t type, HexPos from,
                     int32_t raftSurface)
{
    return StandLevel(map, at, moveClass, onTower, type, ReadMoverType(type), from, raftSurface);
}

int32_t GetCellMoveCost(const HexMap& map, HexPos at, int32_t moveClass, int32_t type, HexPos from, bool planning,
                        bool avoidRafts, bool placing, bool onTower, bool ignoreOccupancy, int32_t raftSurface)
{
    return CellCost(map, at, moveClass, type, ReadMoverType(type), from, planning, avoidRafts, placing, onTower,
                    ignoreOccupancy, raftSurface);
}

int32_t GetMoveCost(const HexMap& map, HexPos to, int32_t moveClass, int32_t type, HexPos from, bool planning,
                    bool avoidRafts, int32_t player, bool placing, bool onTower, bool ignoreOccupancy)
{
    // Tries the hex as a walker of type 0 first and falls back to a raft only where walking is
    // impossible. Neither attempt has a position, so occupancy is not tested.
    if (moveClass == 17) {
        const int32_t walking =
            GetCellMoveCost(map, to, 7, 0, HexPos::None(), true, avoidRafts, false, false, false, 0);
        if (walking != IMPASSABLE) return walking;
        moveClass = 13;
        type = ToUnderlying(ObjectTypeId::Raft);
        from = HexPos::None();
        planning = true;
        player = 0;
    }

    const MoverType mover = ReadMoverType(type);
    const int32_t radius = mover.radius;
    if (player < 0) player = 0;
    // From here on 0 means no exploration test.
    if (!placing && !IsSpecialStructureType(type)) player = 0;

    if (player != 0 && !Explored(map, to, player)) return IMPASSABLE;
    int32_t cost =
        CellCost(map, to, moveClass, type, mover, from, planning, avoidRafts, placing, onTower, ignoreOccupancy, 0);
    if (radius <= 1 || cost == IMPASSABLE) return cost;

    // Radius 3 covers rings 1 and 2; footprints wider than radius 4 are still tested only up to
    // ring 3.
    for (int32_t ring = 1; ring <= 3 && ring < radius; ++ring) {
        WalkRing(to, ring, [&](HexPos hex) {
            if (player != 0 && !Explored(map, hex, player)) {
                cost = IMPASSABLE;
                return false;
            }
            // Only first-ring hexes touch the centre, which the flank lookup needs.
            const int32_t raft = ring == 1 ? GetRaftSurfaceBeside(map, to, hex) : 0;
            const int32_t c = CellCost(map, hex, moveClass, type, mover, from, planning, avoidRafts, placing,
                                       onTower, ignoreOccupancy, raft);
            if (c == IMPASSABLE) {
                cost = IMPASSABLE;
                return false;
            }
            // The worst hex sets the cost, with no summing: 1, 4 and 2 give 4.
            cost = std::max(cost, c);
            return true;
        });
        // The visitor's false ends only the current ring; this ends the search over the rings.
        if (cost == IMPASSABLE) return IMPASSABLE;
    }
    return cost;
}

// The two hexes beside a step are the centre's neighbours one direction to either side: for
// direction 0 they are 5 and 1, tried in that order. The first raft found gives the level, and a
// flank outside the map ends the search with 0.
int32_t GetRaftSurfaceBeside(const HexMap& map, HexPos centre, HexPos ringHex)
{
    const WorldPoint target = HexCoord{ringHex.col, ringHex.row}.ToWorld();
    const HexDirection d = HexCoord{centre.col, centre.row}.ToWorld().DirectionTo(target.x, target.y);
    if (d.Dir() > 5) return 0;
    for (int side : {-1, 1}) {
        const HexCoord n = NeighbourOf(centre.col, centre.row, NormalizeDirection(d.Dir() + side));
        const HexCell* cell = map.GetCell(n.col, n.row);
        if (!cell) return 0;
        if (cell->RaftHere()) return cell->LiquidLevel();
    }
    return 0;
}

int32_t GetCostGrade(const HexMap& map, HexPos at, int32_t moveClass, int32_t type, int32_t raftSurface)
{
    return CostGrade(map, at, moveClass, type, ReadMoverType(type), raftSurface);
}

int32_t GetStepCostDetail(const HexMap& map, HexPos at, int32_t moveClass, int32_t type, bool ignore)
{
    if (ignore) return 0;
    const MoverType mover = ReadMoverType(type);
    int32_t grade = CostGrade(map, at, moveClass, type, mover, 0);
    // Looks at the first ring only, even for wider footprints. Ring hexes are snapped to their own
    // stand level by CellCost because the radius is above 1.
    if (mover.radius > 1) {
        WalkRing(at, 1, [&](HexPos hex) {
            grade = std::max(grade, CostGrade(map, hex, moveClass, type, mover, GetRaftSurfaceBeside(map, at, hex)));
            return true;
        });
    }
    return grade;
}

uint8_t TestStraightPath(const HexMap& map, HexPos from, HexPos to, int32_t type, int32_t player)
{
    return StraightPath(map, from, to, type, player, false);
}

uint8_t TestStraightPathHigh(const HexMap& map, HexPos from, HexPos to, int32_t type, int32_t player)
{
    return StraightPath(map, from, to, type, player, true);
}

// Any kind of liquid counts. With ground at 40, a liquid level of 47 is not enough and 48 is.
bool IsSubmerged(const HexMap& map, int32_t col, int32_t row)
{
    const HexCell* cell = map.GetCell(col, row);
    return cell && cell->LiquidLevel() - cell->Height() > 7;
}
