// Where a computer player builds: the crossing over the first obstacle on the
// way to its target, sites scattered around its carvers or searched in a
// spiral that resumes where the last search for the type stopped, and the
// signposts that order the building.
#include <algorithm>
#include <cstdlib>

#include "ai/ai_player.h"
#include "ai/ai_world.h"
#include "core/game_random.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "map/movement_cost.h"
#include "map/placement_result_id.h"
#include "net/command_sender.h"
#include "objects/object_category.h"
#include "objects/object_map_access.h"
#include "objects/object_type.h"
#include "objects/object_type_id.h"
#include "objects/object_type_table.h"
#include "world/tribe.h"

namespace {

// Picks where a computer player builds and sends the signposts for it. FindBuildingSite settles an
// origin, tries random walks around it, then scans the map's spiral from siteSearchIndex, which
// carries progress between calls and returns to 2 on success. Roads take a separate path:
// FindCrossingSegment walks towards the target and yields both ends of the first obstacle, and
// failures there shift basePriority from roads to rafts. OrderBuilding turns the resulting site,
// and for a road its end too, into commands.
constexpr int32_t kSpiralEnd = 1000000;

HexCoord NoCoord() { return HexCoord{-1, -1}; }

int32_t WadeDepthOfType0()
{
    const ObjectTypeTable* table = GetObjectTypeTable();
    return table ? table->Type(0).BodyHeight : 0;
}

// The next acceptable entry of a resource list at or below `from`, or -1.
template <class Accept>
int32_t NextAcceptable(const HexPos* list, int32_t from, Accept accept)
{
    for (int32_t i = from; i >= 0; --i)
        if (accept(list[i])) return i;
    return -1;
}

}  // namespace

BaseObject* AiPlayer::FindFirstOwnStructure() const
{
    for (BaseObject* o = ai::NextOwn(playerSlot, nullptr); o; o = ai::NextOwn(playerSlot, o))
        if (ai::IsStructure(o)) return o;
    return nullptr;
}

// Steps cell by cell towards the end point and fails on the first cell that is missing, too deep
// or lava. The end cell itself is not tested, as reaching it returns first. The 101 rounds allow
// 100 steps, so a point farther off fails.
bool AiPlayer::IsDryLineClear(int32_t fromCol, int32_t fromRow, int32_t toCol, int32_t toRow) const
{
    const HexMap* map = ai::Map();
    if (!map) return false;
    const int32_t wade = WadeDepthOfType0();
    const HexCoord to{toCol, toRow};
    HexCoord cur{fromCol, fromRow};
    for (int32_t n = 0; n < 101; ++n) {
        if (cur == to) return true;
        const HexCell* cell = map->GetCell(cur.col, cur.row);
        if (!cell) return false;
        // With a wade depth of 2, liquid at 5 over ground at 3 blocks the line and liquid at 4
        // does not. Lava blocks at any depth.
        if (cell->LiquidLevel() - cell->Height() >= wade || cell->Liquid() == LiquidType::Lava) return false;
        const int32_t dir = ai::DirectionBetween(cur, to);
        if (dir >= 0) cur.Step(dir);
    }
    return false;
}

// Walks from a base, or from a stranded unit, towards the goal. start becomes the last cell before
// the first obstacle, end a cell beyond it. If no obstacle is met both outputs stay as the caller
// set them; a failed road test resets them to -1, -1.
bool AiPlayer::FindCrossingSegment(HexCoord& start, HexCoord& end, bool road)
{
    const HexMap* map = ai::Map();
    if (!map) return false;
    BaseObject* target = Target();
    HexCoord goal = target ? ai::HexOf(target) : NoCoord();

    BaseObject* base = nullptr;
    // Without build centres a base can be found even if there is no target. With centres but no
    // target none is chosen, and the search ends before a stranded unit is considered.
    if (buildCentreCount == 0) {
        Tribe* tribe = OwnTribe();
        if (tribe) base = tribe->FindReadyBuilding(ToUnderlying(ObjectCategory::Campfire));
        if (!base && tribe) base = tribe->FindReadyBuilding(ToUnderlying(ObjectCategory::TotemPole));
        if (!base) base = ai::NextOwn(playerSlot, nullptr);
    } else if (ai::IsPosition(goal)) {
        int32_t nearest = 0;
        for (int32_t i = 0; i < buildCentreCount; ++i) {
            BaseObject* centre = Centre(i);
            if (!centre) continue;
            const int32_t d = ai::Distance(ai::HexOf(centre), goal);
            if (!base || d < nearest) {
                base = centre;
                nearest = d;
            }
        }
    }
    if (!base) return false;
    HexCoord from = ai::HexOf(base);

    if (!road || LocalRandom(0, 100) > 97) {
        if (BaseObject* unit = PickStrandedUnit()) {
            const HexPos dest = unit->GetDestination();
            const int32_t dir = ai::DirectionBetween(ai::HexOf(unit), HexCoord{dest.col, dest.row});
            from = ai::HexOf(unit);
            if (dir >= 0) {
                // Moves the start ahead of the unit, at most 12 cells, to the first cell whose
                // ground stands above its liquid. At the map's edge the last existing cell is
                // kept.
                for (int32_t n = 0; n < 12; ++n) {
                    HexCoord next = from;
                    next.Step(dir);
                    const HexCell* cell = map->GetCell(next.col, next.row);
                    if (!cell) break;
                    from = next;
                    if (cell->LiquidLevel() < cell->Height()) break;
                }
            }
            BaseObject* aim = unit->GetAttackTarget();
            goal = aim ? ai::HexOf(aim) : HexCoord{dest.col, dest.row};
        }
    }
    if (!ai::IsPosition(goal)) return false;

    const int32_t deviate = LocalRandom(0, 10);
    const int32_t dist = ai::Distance(from, goal);
    int32_t steps = 0;
    bool started = false;
    HexCoord segStart = NoCoord(), landEnd = NoCoord(), otherEnd = NoCoord();
    HexCoord cur = from;
    // Each step nears the goal or leaves the map; the bound only guards the
    // deviating steps of a road.
    const int32_t bound = 4 * (map->width + map->height);
    while (!(cur == goal) && steps < bound) {
        const HexCoord last = cur;
        int32_t dir = ai::DirectionBetween(cur, goal);
        // Turns one direction down, 3 to 2 and 0 round to 5. This stops once the obstacle is met
        // or dist steps are taken, so the rest of the walk heads straight for the goal.
        if (road && !started && steps < dist && LocalRandom(0, 10) > deviate) dir = dir <= 0 ? 5 : dir - 1;
        if (dir < 0) break;
        cur.Step(dir);
        steps += 1;
        const HexCell* cell = map->GetCell(cur.col, cur.row);
        if (!cell) break;
        int32_t c;
        // Sorts the cell: 1 is open ground, 2 a building's footprint, and otherwise the movement
        // cost decides, with 3 or more meaning an obstacle. The footprint comes first so that a
        // building on dry land does not count as landing ground.
        if (cell->FootprintStoreys()) c = 2;
        else if ((cell->Liquid() == LiquidType::None && cell->MoveLimit() < 3) || cell->LiquidLevel() < cell->Height()) c = 1;
        else
            c = GetMoveCost(*map, HexPos(cur.col, cur.row), 7, 0, HexPos(from.col, from.row), false, false, playerSlot,
                            false, false, false);
        if (c < 3) {
            // Each passable cell past the obstacle overwrites the last one. For a road with
            // obstacles at distances 1 and 2 and land from 3 on, cells 3 to 6 are recorded and 6
            // ends the walk.
            if (started) {
                if (c == 1) landEnd = cur;
                else otherEnd = cur;
                const int32_t away = ai::Distance(cur, segStart);
                if (road && away > 5) break;
                if (away > 20) break;
            }
        } else if (!started) {
            started = true;
            segStart = last;
        } else if (ai::Distance(cur, segStart) > 20) {
            break;
        }
    }
    if (!ai::IsPosition(segStart)) return false;
    start = segStart;
    // Open ground wins over a footprint even if the footprint was reached later; with neither, the
    // end is the cell where the walk stopped.
    end = ai::IsPosition(landEnd) ? landEnd : ai::IsPosition(otherEnd) ? otherEnd : cur;
    if (road && TestStraightPath(*map, HexPos(start.col, start.row), HexPos(end.col, end.row), ToUnderlying(ObjectTypeId::Road), playerSlot) == 0) {
        start = end = NoCoord();
        return false;
    }
    return true;
}

void AiPlayer::RaiseRaftPriority()
{
    // Road searches that keep failing raise it no further than a load takes
    // back.
    int32_t& raft = basePriority[IdIndex(ObjectTypeId::Raft)];
    raft = std::min(raft + 20, kMaxBasePriority);
}

HexPos AiPlayer::FindBuildingSite(int32_t type, int32_t centreIndexArg, HexPos& end)
{
    HexMap* map = ai::Map();
    if (!map) return NoPosition();
    BaseObject* target = Target();

    if (type == ObjectTypeId::Road) {
        HexCoord a = NoCoord(), b = NoCoord();
        if (!FindCrossingSegment(a, b, true)) {
            RaiseRaftPriority();
            basePriority[IdIndex(ObjectTypeId::Road)] = -100;
            return NoPosition();
        }
        if (!target) return NoPosition();
        const int32_t d1 = ai::Distance(ai::HexOf(target), b);
        const int32_t d2 = ai::Distance(a, b);
        // Accepts a crossing shorter than 19 cells, or a longer one whose far end is within 30 of
        // the target: 25 cells long passes at 30 from the target and fails at 31.
        if (d2 < 19 || d1 < 31) {
            if (!ai::IsPosition(a)) return NoPosition();
            end = HexPos(b.col, b.row, 0);
            return HexPos(a.col, a.row, 0);
        }
        if (LocalRandom(0, 20) > 18) {
            RaiseRaftPriority();
            basePriority[IdIndex(ObjectTypeId::Road)] = -100;
        }
        return NoPosition();
    }

    const int32_t ownCarver = RaceCarverType(race);
    const bool hasCarver = ownCarver >= 0 && ownCarver < kAiTypes && structureTypeCount[ownCarver] != 0;
    BaseObject* centre = nullptr;
    if (!hasCarver) {
        centre = FindFirstOwnStructure();
        if (!centre) return NoPosition();
    } else {
        if (!centresValid) FindBuildCentres();
        centre = Centre(centreIndexArg);
    }
    HexPos origin;
    int32_t spread = 0;
    if (!centre) {
        // Makes a later call run FindBuildCentres again. For this call the own object with the
        // highest score stands in: a structure with job 0 and weight 5 gets 33, a unit with job 3
        // and weight 0 gets 15.
        centresValid = 0;
        BaseObject* best = nullptr;
        int32_t bestScore = -1000;
        for (BaseObject* o = ai::NextOwn(playerSlot, nullptr); o; o = ai::NextOwn(playerSlot, o)) {
            const int32_t score = (ai::IsStructure(o) ? 38 : 18) - ai::Job(o) - GetBuildingWeight(o->Type);
            if (score > bestScore) {
                bestScore = score;
                best = o;
            }
        }
        if (!best) return NoPosition();
        origin = best->HexPosition;
        spread = LocalRandom(0, 2);
    } else {
        origin = centre->HexPosition;
        spread = type == ownCarver ? 7 : LocalRandom(0, 2);
    }

    // Altars go near bones, further carvers near stone.
    const bool altar = IsAltarType(type) && boneSites != 0;
    const bool carver = IsCarverType(type) && hasCarver;
    if (altar || carver) {
        const HexPos* list = altar ? map->boneHexes : map->quarryHexes;
        const int32_t next = altar ? map->boneNext : map->quarryNext;
        auto accept = [&](const HexPos& p) {
            const HexCell* cell = map->GetCell(p.col, p.row);
            if (!cell || !ai::Explored(p.col, p.row, playerSlot)) return false;
            if (!altar) return true;
            return (cell->Item() == HexItemId::Bone || cell->Item() == HexItemId::StoreBone) && cell->MoveLimit() <= GetMovementLimit(7);
        };
        // Begins at the entry before next; adding the size first keeps the remainder from going
        // negative, so next 0 leads to the last slot.
        int32_t i = NextAcceptable(list, (next - 1 + kRingBufferSize) % kRingBufferSize, accept);
        if (i >= 0) {
            origin = list[i];
            while (LocalRandom(0, 2) != 0) {
                i = NextAcceptable(list, i - 1, accept);
                if (i < 0) break;
                origin = list[i];
            }
        }
    }

    const bool coned = (type == ObjectTypeId::Raft && mode >= kAiAttackPrep) || type == ObjectTypeId::RockIdol;
    int32_t targetDir = -1;
    if (coned) {
        const HexCoord o{origin.col, origin.row};
        targetDir = ai::DirectionBetween(o, target ? ai::HexOf(target) : HexCoord{map->width / 2, map->height / 2});
    }
    auto inCone = [&](const HexPos& p) {
        const int32_t d = ai::DirectionBetween(HexCoord{origin.col, origin.row}, HexCoord{p.col, p.row});
        // Directions run in a ring of six, so 0 and 5 are neighbours with a gap of 5. A target
        // direction of 0 lets 5, 0 and 1 through.
        const int32_t gap = std::abs(targetDir - d);
        return gap <= 1 || gap >= 5;
    };
    // 0 passes; 1 the place is refused; 2 only the dry line failed.
    auto test = [&](const HexPos& p, bool anyCode) {
        const HexCell* cell = map->GetCell(p.col, p.row);
        if (!cell || cell->Occlusion() > 6) return 1;
        const int32_t code = objmap::CanPlaceObject(*map, p.col, p.row, p.level, type, -playerSlot, 1, 0);
        // Scattered tries accept codes up to LevelSite only; the spiral passes anyCode and takes
        // whatever is not refused.
        if (code == PlacementResultId::Refused || (!anyCode && code > PlacementResultId::LevelSite)) return 1;
        if (type != ObjectTypeId::Raft && type != ObjectTypeId::Road && !IsDryLineClear(origin.col, origin.row, p.col, p.row)) return 2;
        return 0;
    };

    // Runs only while the spiral has not advanced beyond 20. A failed spiral leaves the index
    // above that, so following calls skip the random walks until a success sets it back to 2.
    if (siteSearchIndex <= 20) {
        int32_t walk = 0;
        for (bool last = false; !last;) {
            walk += 1;
            // Ten tries share the first spread, then it widens. From 7 it passes through 8, 9 and
            // 10 and ends after a single try at 11.
            if (walk > 10) {
                walk = 0;
                spread += 1;
                if (spread > 10) last = true;
            }
            HexPos pos = origin;
            int32_t previous = 0;
            const int32_t legs = LocalRandom(spread + 2, spread + 5);
            for (int32_t leg = 0; leg < legs; ++leg) {
                int32_t dir = LocalRandom(0, 5);
                while (dir == previous) dir = LocalRandom(0, 5);
                const int32_t steps = LocalRandom(1, spread + 3);
                HexCoord c{pos.col, pos.row};
                for (int32_t s = 0; s < steps; ++s) c.Step(dir);
                pos.col = c.col;
                pos.row = c.row;
                previous = dir;
            }
            if (coned && !inCone(pos)) continue;
            const int32_t verdict = test(pos, false);
            if (verdict == 0) {
                siteSearchIndex = 2;
                return pos;
            }
            // A spot that failed only the dry line uses up two tries, so the spread widens sooner.
            if (verdict == 2) walk += 1;
        }
    }

    int32_t idx = siteSearchIndex;
    const int32_t limit = siteSearchIndex + 25;
    while (idx <= kSpiralEnd) {
        const HexPos p = map->GetSpiralHex(origin.col, origin.row, origin.level, idx);
        // Entries outside the cone skip the limit check below, so a coned search goes on past the
        // limit until it has tested an entry inside the cone.
        if (coned && !inCone(p)) {
            idx += 1;
            continue;
        }
        if (test(p, true) == 0) {
            siteSearchIndex = 2;
            return p;
        }
        // From index 2 the limit is 27: without a cone, entries 2 to 28 are tested and 29 is
        // stored, which is where the next call resumes.
        const bool ending = idx > limit;
        idx += 1;
        if (ending) break;
    }
    siteSearchIndex = idx;
    return NoPosition();
}

// Sends one signpost, or for a road one per cell from site to end. The last argument is 1 at the
// two ends of a road: three steps give 1, 0, 0, 1, and a site equal to the end gives a single 1.
void AiPlayer::OrderBuilding(int32_t type, HexPos site, HexPos end)
{
    CommandSender& sender = ai::Sender();
    if (type != ObjectTypeId::Road) {
        sender.SendPlaceSignpost(type, playerSlot, site.col, site.row, 0);
        return;
    }
    if (end.col < 0 || end.row < 0) return;
    HexCoord cur{site.col, site.row};
    const HexCoord goal{end.col, end.row};
    bool first = true;
    // A road runs at most across the map; the bound guards a direction that
    // cannot be taken.
    for (int32_t n = 0; !(cur == goal) && n < 4 * kMaxMapSide; ++n) {
        sender.SendPlaceSignpost(ToUnderlying(ObjectTypeId::Road), playerSlot, cur.col, cur.row, first ? 1 : 0);
        first = false;
        const int32_t dir = ai::DirectionBetween(cur, goal);
        if (dir < 0) break;
        cur.Step(dir);
    }
    sender.SendPlaceSignpost(ToUnderlying(ObjectTypeId::Road), playerSlot, cur.col, cur.row, 1);
}
