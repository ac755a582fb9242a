// The last 50 routes and route failures found by the path worker, so that a
// repeated request is answered at once and a route whose goal lies near the
// requested one can be reused. Only worker-mode searches read or write it; a
// route taken from it travels to every machine inside command 1008 like a
// newly found one, so nothing it holds can make machines disagree.
// Worker thread during its slice; created and destroyed by the game state
// while the worker is stopped or parked.
#pragma once

#include <cstdint>

#include "world/path_finder.h"

inline constexpr int kPathCacheEntries = 50;
inline constexpr uint32_t kPathCacheLifetime = 1000;  // ticks between flushes
inline constexpr int32_t kNearGoalMinEntries = 26;    // reuse needs more than 25 entries
inline constexpr int32_t kNearGoalMaxDistance = 19;
inline constexpr int32_t kNearGoalMaxSidesteps = 30;

struct PathCacheEntry {
    int32_t startCol = 0;
    int32_t startRow = 0;
    int32_t goalCol = 0;
    int32_t goalRow = 0;
    int32_t result = 0;      // 0 a route, -1000 a failure
    int32_t moveClass = 0;
    PackedPath path;
    uint32_t lastUsed = 0;   // game tick of the store or the last hit
};

class PathCache {
public:
    PathCache();
    ~PathCache() = default;

    // Empties the cache; the flush clock restarts at the current tick.
    void Clear();
    // Clears when 1000 or more ticks have passed since the last flush.
    void ExpireIfOld();
    // Records a route (or, with no path, a failure). A full cache replaces
    // the entry least recently stored or hit, the lowest index among equals.
    void Store(int32_t startCol, int32_t startRow, int32_t goalCol, int32_t goalRow, int32_t moveClass,
               int32_t result, const PackedPath* path);
    // An exact hit (class, start, goal) or a near-goal reuse; true with the
    // entry's result and path.
    bool Lookup(int32_t startCol, int32_t startRow, int32_t goalCol, int32_t goalRow, int32_t objectType,
                int32_t moveClass, bool routeFlag, int32_t owner, int32_t& result, PackedPath& path);
    // Whether the straight line from the cached goal to the requested goal
    // can be walked (impassable hexes refuse; up to 30 sidesteps in a row
    // around costly hexes).
    bool CanReachFromCachedGoal(int32_t cachedCol, int32_t cachedRow, int32_t goalCol, int32_t goalRow,
                                int32_t objectType, int32_t moveClass, bool routeFlag, int32_t owner) const;

    // The game state's tick, 0 without one.
    static uint32_t CurrentTick();

    PathCacheEntry entries[kPathCacheEntries];
    int32_t count = 0;
    uint32_t lastFlush = 0;
};
