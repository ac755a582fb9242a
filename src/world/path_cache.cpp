/*
 * Remembers the outcomes of recent worker searches in a fixed array and answers later requests
 * from it. FindPath asks Lookup before it searches and hands a new route or failure to Store
 * afterwards. Entries fill from index 0 and count bounds the valid ones. When no goal matches
 * exactly, Lookup picks the nearest cached goal for the same start and class, and
 * CanReachFromCachedGoal replays the remaining walk on the current map.
 */
#include "world/path_cache.h"

#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/movement_cost.h"
#include "world/gamestate.h"

namespace {

// A straight walk of fewer than 20 hexes with at most 30 sidesteps in a row
// never needs this many steps; the bound only stops bad data.
constexpr int32_t kMaxWalkSteps = 1000;

// PathFinder::CostOf passes the search's start where this passes HexPos::None(), so these prices
// are asked without a start hex.
int32_t WalkCost(const HexMap& map, int32_t col, int32_t row, int32_t objectType, int32_t moveClass, bool routeFlag,
                 int32_t owner)
{
    return GetMoveCost(map, HexPos(col, row), moveClass, objectType, HexPos::None(), true, routeFlag, owner, false,
                       false, false);
}

}  // namespace

PathCache::PathCache() { Clear(); }

uint32_t PathCache::CurrentTick()
{
    const Gamestate* gs = GetGamestate();
    return gs ? gs->tick : 0;
}

void PathCache::Clear()
{
    for (PathCacheEntry& e : entries) e = PathCacheEntry{};
    count = 0;
    lastFlush = CurrentTick();
}

void PathCache::ExpireIfOld()
{
    // Unsigned subtraction stays right when the tick wraps, and a tick lower than lastFlush gives
    // a huge difference, which also clears.
    if (CurrentTick() - lastFlush >= kPathCacheLifetime) Clear();
}

void PathCache::Store(int32_t startCol, int32_t startRow, int32_t goalCol, int32_t goalRow, int32_t moveClass,
                      int32_t result, const PackedPath* path)
{
    int32_t index = 0;
    if (count < kPathCacheEntries) {
        index = count++;
    } else {
        for (int32_t i = 1; i < kPathCacheEntries; ++i) {
            if (entries[i].lastUsed < entries[index].lastUsed) index = i;
        }
    }
    PathCacheEntry& e = entries[index];
    e.startCol = startCol;
    e.startRow = startRow;
    e.goalCol = goalCol;
    e.goalRow = goalRow;
    e.result = result;
    e.moveClass = moveClass;
    e.lastUsed = CurrentTick();
    // With no path every run has count 0, so a reader meets the end of the route at run 0.
    e.path = path ? *path : PackedPath{};
}

bool PathCache::Lookup(int32_t startCol, int32_t startRow, int32_t goalCol, int32_t goalRow, int32_t objectType,
                       int32_t moveClass, bool routeFlag, int32_t owner, int32_t& result, PackedPath& path)
{
    // Expiry comes before the scan so that no outdated entry can answer; after a flush count is 0
    // and the lookup misses.
    ExpireIfOld();
    int32_t nearest = -1;
    int32_t nearestDistance = 100000;
    for (int32_t i = 0; i < count; ++i) {
        PathCacheEntry& e = entries[i];
        if (e.moveClass != moveClass || e.startCol != startCol || e.startRow != startRow) continue;
        if (e.goalCol == goalCol && e.goalRow == goalRow) {
            result = e.result;
            path = e.path;
            e.lastUsed = CurrentTick();
            return true;
        }
        const int32_t d = HexDistance(e.goalCol, e.goalRow, goalCol, goalRow);
        if (d < nearestDistance) {
            nearestDistance = d;
            nearest = i;
        }
    }
    // Only the single nearest goal is tried: if it holds a failure, a farther route is not
    // considered. The test for nearest < 0 must precede the indexing.
    if (count < kNearGoalMinEntries || nearestDistance > kNearGoalMaxDistance || nearest < 0 ||
        entries[nearest].result != kPathFound)
        return false;
    PathCacheEntry& e = entries[nearest];
    if (!CanReachFromCachedGoal(e.goalCol, e.goalRow, goalCol, goalRow, objectType, moveClass, routeFlag, owner))
        return false;
    // The route handed out ends at the cached goal; the unit walks the rest.
    result = e.result;
    path = e.path;
    // A reuse protects the entry from replacement but leaves lastFlush alone, so the whole cache
    // still expires on time.
    e.lastUsed = CurrentTick();
    return true;
}

bool PathCache::CanReachFromCachedGoal(int32_t cachedCol, int32_t cachedRow, int32_t goalCol, int32_t goalRow,
                                       int32_t objectType, int32_t moveClass, bool routeFlag, int32_t owner) const
{
    const HexMap* map = GetHexMap();
    if (!map) return false;
    HexCoord current{cachedCol, cachedRow};
    // The walk's first hex has no hex it came from; the cached goal itself
    // takes that part, so the first sidestep scan looks around the cached goal.
    HexCoord previous = current;
    int32_t sidesteps = 0;
    for (int32_t step = 0; step < kMaxWalkSteps; ++step) {
        // Arrival is tested before pricing, so the requested goal's own cost never refuses the
        // walk.
        if (current.col == goalCol && current.row == goalRow) return true;
        const int32_t cost = WalkCost(*map, current.col, current.row, objectType, moveClass, routeFlag, owner);
        if (cost <= 1) {
            sidesteps = 0;
        } else {
            const int32_t previousDistance = HexDistance(previous.col, previous.row, goalCol, goalRow);
            // The scan does not stop at the first match: each accepted neighbour counts as a
            // sidestep and the last one becomes current. Three matches add 3, and the 31st without
            // a cheap hex between refuses.
            for (int dir = 0; dir < 6; ++dir) {
                const HexCoord n = NeighbourOf(previous.col, previous.row, dir);
                if (n == current) continue;
                if (HexDistance(n.col, n.row, goalCol, goalRow) > previousDistance) continue;
                if (WalkCost(*map, n.col, n.row, objectType, moveClass, routeFlag, owner) != 1) continue;
                current = n;
                if (++sidesteps > kNearGoalMaxSidesteps) return false;
            }
            // The cost is still that of the hex first stepped on, so an impassable one refuses
            // even if a sidestep was found.
            if (cost == IMPASSABLE) return false;
        }
        previous = current;
        const WorldPoint target = HexCoord{goalCol, goalRow}.ToWorld();
        const HexDirection d = current.ToWorld().DirectionTo(target.x, target.y);
        if (d.Dir() > 5) return false;
        current = NeighbourOf(current.col, current.row, d.Dir());
        if (!map->ContainsCoord(current.col, current.row)) return false;
    }
    return false;
}
