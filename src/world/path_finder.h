// Route search: a bounded best-first search over the six hex neighbours with a
// fixed pool of nodes, marking its visited hexes in the map cells. It runs in
// two modes that share the whole search:
//   game-thread mode  synchronous, small node limits; the route is written
//                     straight into the unit and nothing is sent, so every
//                     machine computes the same result from the same world;
//   worker mode       on the path worker thread; the result is sent as player
//                     command 1008 so every machine applies it at the same
//                     turn, and the path cache is consulted and filled.
// Each mode has its own visited mark, so a worker search paused between time
// slices never sees the game thread's marks.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "map/hex_cell.h"
#include "map/hex_types.h"

class BaseObject;
class HexMap;
class PathCache;

// Search results.
inline constexpr int32_t kPathFound = 0;
inline constexpr int32_t kPathNotFound = -100;
inline constexpr int32_t kPathWithdrawn = -1000;       // remembered failure, or the unit stopped waiting
inline constexpr int32_t kPathNothingToSearch = 0x7fffffff;

inline constexpr int32_t kGamePathNodes = 1000;
inline constexpr int32_t kWorkerPathNodes = 5000;
inline constexpr uint32_t kNoTimeBudget = 0xFFFFFFFFu;

// A route as runs of up to 7 steps in one direction: ten little-endian words,
// five 6-bit runs each (low 3 bits direction, high 3 bits count). A run of
// count 0 ends the route; a route has at most 50 runs.
inline constexpr int kPackedPathRecords = 10;
inline constexpr int kRunsPerRecord = 5;
inline constexpr int kMaxPathRuns = kPackedPathRecords * kRunsPerRecord;
inline constexpr int kMaxRunSteps = 7;

struct PackedPath {
    std::array<uint32_t, kPackedPathRecords> records{};

    // Run `run` (0..49): direction 0..5 and count 0..7.
    void SetRun(int run, int direction, int count);
    int RunDirection(int run) const;
    int RunCount(int run) const;
    bool operator==(const PackedPath&) const = default;
};

struct PathNode {
    int32_t col = 0;
    int32_t row = 0;
    int16_t cost = 0;        // accumulated step cost from the start node
    int16_t parent = -1;     // -1 for the start node
    uint8_t exhausted = 0;   // 1: offers no step into a hex that is not a node yet
    int16_t child = -1;      // next node of the built route
    int16_t candidate[6] = {};
    uint8_t bestDirection = 0;
};

class PathFinder {
public:
    // The game state's finder (1000 nodes), or one with `capacity` nodes.
    PathFinder();
    explicit PathFinder(int32_t capacity);
    ~PathFinder();
    PathFinder(const PathFinder&) = delete;
    PathFinder& operator=(const PathFinder&) = delete;

    // Searches a route from the unit's hex to its destination; answers one of
    // the results above. `nodeLimit` is clamped to the capacity. Game-thread
    // mode writes the route into the unit; worker mode sends command 1008 and
    // uses the game state's path cache.
    int32_t FindPath(BaseObject* unit, int32_t moveClass, int32_t heuristicWeight, int32_t nodeLimit,
                     bool workerMode, uint8_t aiIndex, uint32_t timeBudgetMs);

    // Worker mode: called between node expansions and before a result is
    // sent; it may block (the time slice is over) and answers false when the
    // search must be abandoned (the worker is stopping). Unset: never blocks.
    void SetYield(std::function<bool()> yield) { yield_ = std::move(yield); }
    // The cache worker mode uses; unset: the game state's.
    void SetCache(PathCache* cache) { cache_ = cache; }

    // The route of the last search that found one, as it was stored or sent.
    const PackedPath& LastPath() const { return lastPath_; }
    HexCoord Goal() const { return goal; }
    int32_t NodeCount() const { return nodeCount; }
    int32_t Capacity() const { return capacity_; }
    // Spiral hexes the last goal relocation looked at: a few rings round
    // the first one that touches the map, however far off it the goal lies.
    int32_t RelocationWork() const { return relocationWork_; }

    // Selects each pass's step by scanning every node in creation order
    // instead of through the offer heap. Both select the same step; the scan
    // is the reference the heap is checked against, and the fallback once a
    // candidate value has wrapped below -1.
    void SetLinearScan(bool on) { linearScan_ = on; }

    // A search prices each hex near its start once and remembers the price
    // for the rest of the search, the world being still while it runs. A
    // worker whose search waited outside its time slice, while the world
    // could change, calls ForgetCosts before it goes on. Off: every price
    // is asked afresh (the reference the memo is checked against).
    void SetCostMemo(bool on) { costMemoOn_ = on; }
    void ForgetCosts();

    // Fields of the search, in the record's order.
    BaseObject* unit = nullptr;
    HexPos start;
    HexCoord goal;
    std::unique_ptr<PathNode[]> nodes;
    int32_t nodeCount = 0;
    int32_t moveClass = 0;
    int32_t unitType = 0;
    int32_t owner = -1;
    int32_t bestCost = 0;
    int32_t bestNode = 0;
    HexDirection bestDirection;
    uint8_t allExhausted = 0;
    int32_t heuristicWeight = 0;
    int32_t nodeLimit = 0;
    uint8_t onWorker = 0;
    uint8_t routeFlag = 0;

private:
    bool AddNode(int32_t col, int32_t row, int32_t parentIndex, int32_t direction);
    bool EvaluateNode(int32_t index);
    int32_t ExpandBest(int32_t goalReach);
    bool RelocateGoal(int32_t goalReach);
    // Inline: the scans call it for every node of every pass.
    bool IsHexTaken(int32_t col, int32_t row) const
    {
        if (col < 0 || col >= mapWidth_ || row < 0 || row >= mapHeight_) return true;
        const HexCell& cell = cells_[size_t(col) + (size_t(row) << mapShift_)];
        return onWorker ? cell.SearchMarkWorker() : cell.SearchMarkGame();
    }
    int32_t FindNodeAt(int32_t col, int32_t row) const;
    // The lowest candidate a node still offers (a step not taken, into a hex
    // that is not a node yet), or -1 when it offers none.
    int32_t CurrentOffer(int32_t index) const;
    void PushOffer(int32_t value, int32_t index);
    // One pass's selection through the offer heap: the node a full scan in
    // creation order would select, and its step. False when no node offers.
    bool SelectFromOffers();
    void StorePathInUnit(BaseObject* target);
    void SendPathResult(int32_t unitId, uint8_t aiIndex, uint16_t requestNumber);
    void ClearSearchMarks();
    void Reset()
    {
        nodeCount = 0;
        offerCount_ = 0;
        heapUsable_ = true;
    }

    // The cost of a hex for player p, as every query of the search asks it.
    int32_t CostOf(int32_t col, int32_t row, int32_t player) const;
    // CostOf for player 0, the price of a step, through the memo.
    int32_t StepCost(int32_t col, int32_t row);
    // Builds the runs of the found route (child links from the goal's node).
    PackedPath BuildRoute();
    bool Yield() const { return !yield_ || yield_(); }
    PathCache* Cache() const;

    const HexMap* map_ = nullptr;
    // The map's cells and shape, read once per search for IsHexTaken.
    const HexCell* cells_ = nullptr;
    int32_t mapWidth_ = 0;
    int32_t mapHeight_ = 0;
    int32_t mapShift_ = 0;
    int32_t capacity_ = 0;
    std::function<bool()> yield_;
    PathCache* cache_ = nullptr;
    PackedPath lastPath_;
    int32_t relocationWork_ = 0;

    // Every node that may still offer a step has one entry, keyed on the
    // offer it had when the entry was pushed; an offer only rises (steps are
    // taken, hexes become nodes), so an entry's key is never above the
    // node's current offer.
    struct Offer {
        int32_t value;
        int32_t node;
    };
    std::unique_ptr<Offer[]> offers_;
    int32_t offerCount_ = 0;
    // Off for the rest of a search once a candidate value has wrapped below
    // -1: the scan's signed and unsigned comparisons then differ from a
    // plain lowest-first order.
    bool heapUsable_ = true;
    bool linearScan_ = false;

    // The step prices of the hexes of a square window centred on the start:
    // (stamp << 8) | price, price 255 for IMPASSABLE. An entry counts only
    // while its stamp is the search's; made on the first search.
    static constexpr int32_t kCostWindowShift = 8;
    static constexpr int32_t kCostWindow = 1 << kCostWindowShift;
    std::unique_ptr<uint32_t[]> costMemo_;
    uint32_t costStamp_ = 0;
    int32_t windowCol_ = 0;
    int32_t windowRow_ = 0;
    bool costMemoOn_ = true;
};
