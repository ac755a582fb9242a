#include "objects/object_type_id.h"
#include "world/path_finder.h"

#include <algorithm>

#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/movement_cost.h"
#include "objects/base_object.h"
#include "objects/object_category.h"
#include "platform/clock.h"
#include "world/gamestate.h"
#include "world/path_cache.h"
#include "world/path_finder_result.h"
#include "world/path_finder_unit.h"

namespace {

constexpr int32_t kRelocateImpassableLimit = 200;
// The spiral walk of a goal relocation ends long before this ring when the
// goal lies on the map; the bound only stops a goal far outside it (where
// the walk begins at the first ring that touches the map).
constexpr int32_t kRelocateMaxRing = 256;

HexPos QueryPos(int32_t col, int32_t row) { return HexPos(col, row); }

}  // namespace

// ---- PackedPath ----

void PackedPath::SetRun(int run, int direction, int count)
{
    if (run < 0 || run >= kMaxPathRuns) return;
    const int shift = 6 * (run % kRunsPerRecord);
    const uint32_t value = (uint32_t(direction) & 7u) | ((uint32_t(count) & 7u) << 3);
    uint32_t& word = records[size_t(run / kRunsPerRecord)];
    word = (word & ~(0x3fu << shift)) | (value << shift);
}

int PackedPath::RunDirection(int run) const
{
    if (run < 0 || run >= kMaxPathRuns) return 0;
    return int((records[size_t(run / kRunsPerRecord)] >> (6 * (run % kRunsPerRecord))) & 7u);
}

int PackedPath::RunCount(int run) const
{
    if (run < 0 || run >= kMaxPathRuns) return 0;
    return int((records[size_t(run / kRunsPerRecord)] >> (6 * (run % kRunsPerRecord) + 3)) & 7u);
}

// ---- PathFinder ----

PathFinder::PathFinder() : PathFinder(kGamePathNodes) {}

PathFinder::PathFinder(int32_t capacity) : capacity_(std::max<int32_t>(capacity, 1))
{
    // Node indexes are stored in 16 bits.
    capacity_ = std::min<int32_t>(capacity_, 32767);
    nodes = std::make_unique<PathNode[]>(size_t(capacity_));
    offers_ = std::make_unique<Offer[]>(size_t(capacity_));
    nodeLimit = capacity_;
}

PathFinder::~PathFinder() = default;

PathCache* PathFinder::Cache() const
{
    if (cache_) return cache_;
    const Gamestate* gs = GetGamestate();
    return gs ? gs->pathCache.get() : nullptr;
}

int32_t PathFinder::CostOf(int32_t col, int32_t row, int32_t player) const
{
    return GetMoveCost(*map_, QueryPos(col, row), moveClass, unitType, start, true, routeFlag != 0, player, false,
                       false, false);
}

void PathFinder::ForgetCosts()
{
    // 24 bits of stamp; when they run out, the old entries are cleared so no
    // stamp can come round to match them.
    if (++costStamp_ >= (1u << 24)) {
        costStamp_ = 1;
        if (costMemo_) std::fill_n(costMemo_.get(), size_t(kCostWindow) * kCostWindow, 0u);
    }
}

int32_t PathFinder::StepCost(int32_t col, int32_t row)
{
    const uint32_t dc = uint32_t(col - windowCol_);
    const uint32_t dr = uint32_t(row - windowRow_);
    if (!costMemoOn_ || dc >= uint32_t(kCostWindow) || dr >= uint32_t(kCostWindow)) return CostOf(col, row, 0);
    uint32_t& entry = costMemo_[(size_t(dr) << kCostWindowShift) + dc];
    if ((entry >> 8) == costStamp_) {
        const uint32_t price = entry & 0xffu;
        return price == 0xffu ? IMPASSABLE : int32_t(price);
    }
    const int32_t cost = CostOf(col, row, 0);
    if (cost == IMPASSABLE) entry = (costStamp_ << 8) | 0xffu;
    else if (cost >= 0 && cost < 0xff) entry = (costStamp_ << 8) | uint32_t(cost);
    return cost;
}

int32_t PathFinder::FindNodeAt(int32_t col, int32_t row) const
{
    for (int32_t i = nodeCount - 1; i >= 0; --i) {
        if (nodes[i].col == col && nodes[i].row == row) return i;
    }
    return -1;
}

bool PathFinder::AddNode(int32_t col, int32_t row, int32_t parentIndex, int32_t direction)
{
    if (nodeCount >= nodeLimit) return false;
    PathNode& n = nodes[nodeCount];
    n.col = col;
    n.row = row;
    if (parentIndex >= 0) {
        // The start node costs nothing, so only a step is priced.
        const int32_t stepCost = StepCost(col, row);
        PathNode& parent = nodes[parentIndex];
        n.cost = stepCost == IMPASSABLE ? int16_t(-1) : int16_t(parent.cost + stepCost);
        if (direction >= 0 && direction < 6) parent.candidate[direction] = -1;
    } else {
        n.cost = 0;
    }
    n.parent = int16_t(parentIndex);
    n.exhausted = 1;
    n.child = -1;
    n.bestDirection = 0;

    int32_t lowest = 1000000;
    int32_t lowestOffer = -1;
    for (int d = 0; d < 6; ++d) {
        const HexCoord nb = NeighbourOf(col, row, d);
        int16_t candidate = -1;
        if (!IsHexTaken(nb.col, nb.row)) {
            const int32_t c = StepCost(nb.col, nb.row);
            if (c != IMPASSABLE) {
                // Tar and swamp are ranked as if they were far dearer than
                // they are, so routes go round them where they can.
                const int32_t ranked = c == 5 ? 55 : c;
                const int32_t heuristic = HexDistance(nb.col, nb.row, goal.col, goal.row) * heuristicWeight;
                candidate = int16_t(int16_t(n.cost) + int16_t(ranked) + int16_t(heuristic));
                n.exhausted = 0;
            }
        }
        n.candidate[d] = candidate;
        if (candidate < -1) heapUsable_ = false;
        if (candidate >= 0 && (lowestOffer < 0 || candidate < lowestOffer)) lowestOffer = candidate;
        if (candidate < lowest) {
            lowest = candidate;
            n.bestDirection = uint8_t(d);
        }
    }
    if (lowestOffer >= 0 && heapUsable_) PushOffer(lowestOffer, nodeCount);
    ++nodeCount;
    if (HexCell* cell = const_cast<HexMap*>(map_)->GetCell(col, row)) {
        if (onWorker) cell->SetSearchMarkWorker(true);
        else cell->SetSearchMarkGame(true);
    }
    return true;
}

bool PathFinder::EvaluateNode(int32_t index)
{
    PathNode& n = nodes[index];
    const int32_t candidate = n.candidate[n.bestDirection];
    if (candidate > bestCost) return false;
    const HexCoord nb = NeighbourOf(n.col, n.row, n.bestDirection);
    if (candidate != -1 && !IsHexTaken(nb.col, nb.row)) {
        bestCost = candidate;
        bestNode = index;
        bestDirection = HexDirection::Of(n.bestDirection, 0, 1);
        allExhausted = 0;
        return true;
    }
    bool selected = false;
    bool anyFree = false;
    for (int d = 0; d < 6; ++d) {
        if (n.candidate[d] == -1) continue;
        const HexCoord other = NeighbourOf(n.col, n.row, d);
        if (IsHexTaken(other.col, other.row)) continue;
        anyFree = true;
        allExhausted = 0;
        // Unsigned, so equal values select the later direction.
        if (uint32_t(int32_t(n.candidate[d])) <= uint32_t(bestCost)) {
            bestCost = n.candidate[d];
            bestNode = index;
            bestDirection = HexDirection::Of(d, 0, 1);
            selected = true;
        }
    }
    if (!anyFree) n.exhausted = 1;
    return selected;
}

int32_t PathFinder::CurrentOffer(int32_t index) const
{
    const PathNode& n = nodes[index];
    int32_t lowest = -1;
    for (int d = 0; d < 6; ++d) {
        const int32_t candidate = n.candidate[d];
        if (candidate == -1 || (lowest >= 0 && candidate >= lowest)) continue;
        const HexCoord nb = NeighbourOf(n.col, n.row, d);
        if (!IsHexTaken(nb.col, nb.row)) lowest = candidate;
    }
    return lowest;
}

namespace {

// Heap order: lowest value on top, and of equal values the newest node,
// which is the node a scan in creation order settles on.
struct OfferBelow {
    template <class Entry>
    bool operator()(const Entry& a, const Entry& b) const
    {
        return a.value > b.value || (a.value == b.value && a.node < b.node);
    }
};

// Restores the heap after the entry on top was keyed higher. Each node has
// at most one entry, so the order is strict and the entry that comes to the
// top is the same whichever way the heap is arranged.
template <class Entry>
void SiftTopDown(Entry* heap, int32_t count)
{
    const Entry moving = heap[0];
    const OfferBelow below;
    int32_t at = 0;
    for (;;) {
        int32_t child = 2 * at + 1;
        if (child >= count) break;
        if (child + 1 < count && below(heap[child], heap[child + 1])) ++child;
        if (!below(moving, heap[child])) break;
        heap[at] = heap[child];
        at = child;
    }
    heap[at] = moving;
}

}  // namespace

void PathFinder::PushOffer(int32_t value, int32_t index)
{
    offers_[size_t(offerCount_++)] = Offer{value, index};
    std::push_heap(offers_.get(), offers_.get() + offerCount_, OfferBelow{});
}

bool PathFinder::SelectFromOffers()
{
    while (offerCount_ > 0) {
        Offer& top = offers_[0];
        const int32_t now = CurrentOffer(top.node);
        if (now < 0) {
            nodes[top.node].exhausted = 1;
            std::pop_heap(offers_.get(), offers_.get() + offerCount_, OfferBelow{});
            --offerCount_;
            continue;
        }
        // The node keeps its entry, at its current offer: it may still hold
        // next pass. An offer only rises, so the entry can only sink.
        if (now != top.value) {
            top.value = now;
            SiftTopDown(offers_.get(), offerCount_);
            continue;
        }
        // Every other node's offer is higher, or equal on an older node, so
        // this is the node the scan would select; EvaluateNode picks its
        // step exactly as the scan does.
        return EvaluateNode(top.node);
    }
    return false;
}

int32_t PathFinder::ExpandBest(int32_t goalReach)
{
    const PathNode& from = nodes[bestNode];
    const HexCoord nb = NeighbourOf(from.col, from.row, bestDirection.Dir());
    if (!AddNode(nb.col, nb.row, bestNode, bestDirection.Dir())) return -1;
    if (nb.col == goal.col && nb.row == goal.row) return 1;
    if (goalReach != 0 && HexDistance(nb.col, nb.row, goal.col, goal.row) <= goalReach) {
        goal = nb;
        return 1;
    }
    return 0;
}

bool PathFinder::RelocateGoal(int32_t goalReach)
{
    const HexCoord requested = goal;
    HexCoord nearest{-1, -1};
    int32_t nearestDistance = 0x7fffffff;
    int32_t ring = -1;
    relocationWork_ = 0;
    // A step changes a column and a row by one at most, so no ring nearer
    // than the goal's distance from the map's columns or rows touches the
    // map, and none beyond its farthest corner does. The walk visits only
    // the rings between: it meets the same map hexes at the same spiral
    // indexes as a walk from the first ring, and a goal far off the map
    // costs nothing.
    auto gap = [](int64_t v, int64_t size) -> int64_t { return v < 0 ? -v : v >= size ? v - (size - 1) : 0; };
    auto farthest = [](int64_t v, int64_t size) -> int64_t {
        const int64_t last = size - 1;
        return std::max(v < 0 ? -v : v, v > last ? v - last : last - v);
    };
    const int64_t firstRing = std::max<int64_t>({1, gap(requested.col, mapWidth_), gap(requested.row, mapHeight_)});
    const int64_t lastRing = std::min<int64_t>(
        kRelocateMaxRing, farthest(requested.col, mapWidth_) + farthest(requested.row, mapHeight_));
    for (int32_t r = int32_t(std::min<int64_t>(firstRing, kRelocateMaxRing + 1)); r <= lastRing; ++r) {
        // The spiral's ring r: from its corner r steps in direction 4, r
        // steps in each direction 0..5 (ComputeSpiralHex's order).
        HexCoord h = requested;
        for (int32_t s = 0; s < r; ++s) h = NeighbourOf(h.col, h.row, 4);
        int32_t index = HexesWithinRadius(r - 1);
        for (int dir = 0; dir < 6; ++dir) {
            for (int32_t s = 0; s < r; ++s, ++index, h = NeighbourOf(h.col, h.row, dir)) {
                ++relocationWork_;
                if (!map_->ContainsCoord(h.col, h.row)) continue;
                if (CostOf(h.col, h.row, -owner) == IMPASSABLE) {
                    if (index > kRelocateImpassableLimit) return false;
                    continue;
                }
                const int32_t fromGoal = HexDistance(h.col, h.row, requested.col, requested.row);
                if (ring < 0) {
                    ring = fromGoal;
                } else if (fromGoal > ring) {
                    if (HexDistance(nearest.col, nearest.row, requested.col, requested.row) != goalReach) goal = nearest;
                    return true;
                }
                const int32_t fromStart = HexDistance(h.col, h.row, start.col, start.row);
                if (fromStart < nearestDistance) {
                    nearestDistance = fromStart;
                    nearest = h;
                }
            }
        }
    }
    return false;
}

PackedPath PathFinder::BuildRoute()
{
    PackedPath path;
    const int32_t goalIndex = FindNodeAt(goal.col, goal.row);
    if (goalIndex < 0) {
        path.SetRun(0, 0, 0);
        return path;
    }
    // Parents always precede their children in the pool, so the walk back
    // ends at the start node.
    for (int32_t i = goalIndex; i > 0;) {
        const int32_t parent = nodes[i].parent;
        if (parent < 0 || parent >= i) break;
        nodes[parent].child = int16_t(i);
        i = parent;
    }
    int run = 0;
    int runDirection = -1;
    int runCount = 0;
    for (int32_t i = 0, guard = 0; nodes[i].child >= 0 && guard < nodeCount && i != goalIndex; ++guard) {
        const PathNode& n = nodes[i];
        const PathNode& c = nodes[n.child];
        const WorldPoint target = HexCoord{c.col, c.row}.ToWorld();
        const int dir = HexCoord{n.col, n.row}.ToWorld().DirectionTo(target.x, target.y).Dir();
        if (dir == runDirection && runCount < kMaxRunSteps) {
            ++runCount;
        } else {
            if (runCount > 0) {
                if (run >= kMaxPathRuns) break;
                path.SetRun(run++, runDirection, runCount);
            }
            runDirection = dir;
            runCount = 1;
        }
        i = n.child;
    }
    if (runCount > 0 && run < kMaxPathRuns) path.SetRun(run++, runDirection, runCount);
    if (run < kMaxPathRuns) path.SetRun(run, 0, 0);
    return path;
}

void PathFinder::StorePathInUnit(BaseObject* target)
{
    PackedPath path;
    if (goal.col == start.col && goal.row == start.row) path.SetRun(0, 0, 0);
    else path = BuildRoute();
    lastPath_ = path;
    // Runs after the terminator are left as they were: the reader never
    // passes it.
    for (int run = 0; run < kMaxPathRuns; ++run) {
        const int count = path.RunCount(run);
        target->SetRouteEntryDirection(run / kRunsPerRecord, run % kRunsPerRecord + 1, path.RunDirection(run));
        target->SetRouteEntryCount(run / kRunsPerRecord, run % kRunsPerRecord + 1, count);
        if (count == 0) break;
    }
}

void PathFinder::SendPathResult(int32_t unitId, uint8_t aiIndex, uint16_t requestNumber)
{
    lastPath_ = BuildRoute();
    SendPathResultCommand(unitId, lastPath_, kPathFound, aiIndex, requestNumber);
    if (PathCache* cache = Cache())
        cache->Store(start.col, start.row, goal.col, goal.row, moveClass, kPathFound, &lastPath_);
}

void PathFinder::ClearSearchMarks()
{
    HexMap* map = const_cast<HexMap*>(map_);
    for (int32_t i = 0; i < nodeCount; ++i) {
        if (HexCell* cell = map->GetCell(nodes[i].col, nodes[i].row)) {
            if (onWorker) cell->SetSearchMarkWorker(false);
            else cell->SetSearchMarkGame(false);
        }
    }
}

int32_t PathFinder::FindPath(BaseObject* searchUnit, int32_t searchClass, int32_t weight, int32_t limit,
                             bool workerMode, uint8_t aiIndex, uint32_t timeBudgetMs)
{
    map_ = GetHexMap();
    if (!map_ || !searchUnit) return kPathNothingToSearch;
    onWorker = workerMode ? 1 : 0;
    cells_ = map_->cells.get();
    mapWidth_ = map_->width;
    mapHeight_ = map_->height;
    mapShift_ = map_->columnShift;
    // Pinned while its fields are read; a unit that refuses (flagged deleted)
    // is read all the same.
    const bool pinned = searchUnit->TryAcquire();
    if (workerMode && !PathIsPending(searchUnit) && !PathIsWanted(searchUnit)) {
        if (pinned) searchUnit->Release();
        return kPathWithdrawn;
    }
    if (searchUnit->GetCategory() == ObjectCategory::Carver) searchClass = 17;
    const int32_t goalReach = PathGoalReach(searchUnit);

    unit = searchUnit;
    start = searchUnit->HexPosition;
    const HexPos destination = searchUnit->GetDestination();
    goal = HexCoord{destination.col, destination.row};
    moveClass = searchClass;
    unitType = searchUnit->Type;
    owner = searchUnit->GetOwner();
    routeFlag = PathRouteFlag(searchUnit) ? 1 : 0;
    const int32_t unitId = searchUnit->Id;
    const uint16_t requestNumber = PathRequestNumber(searchUnit);
    if (pinned) searchUnit->Release();
    unit = nullptr;  // only the values read above are used from here on
    nodeLimit = std::clamp(limit, 0, capacity_);
    heuristicWeight = weight;

    if (CostOf(goal.col, goal.row, owner) == IMPASSABLE) {
        if (!RelocateGoal(goalReach) && unitType != ObjectTypeId::Raft) return kPathNothingToSearch;
    }
    if (start.col == goal.col && start.row == goal.row) return kPathNothingToSearch;

    if (workerMode) {
        if (PathCache* cache = Cache()) {
            int32_t cached = 0;
            PackedPath path;
            if (cache->Lookup(start.col, start.row, goal.col, goal.row, unitType, moveClass, routeFlag != 0, owner,
                              cached, path)) {
                if (!Yield()) return kPathWithdrawn;
                lastPath_ = path;
                SendPathResultCommand(unitId, path, cached, aiIndex, requestNumber);
                return cached;
            }
        }
    }

    Reset();
    if (costMemoOn_) {
        if (!costMemo_) costMemo_ = std::make_unique<uint32_t[]>(size_t(kCostWindow) * kCostWindow);
        ForgetCosts();
        windowCol_ = start.col - kCostWindow / 2;
        windowRow_ = start.row - kCostWindow / 2;
    }
    AddNode(start.col, start.row, -1, -1);
    // No budget: no pass could overrun it, so the clock is not read.
    const bool timed = timeBudgetMs != kNoTimeBudget;
    const uint32_t began = timed ? platform::TimeMs() : 0;

    int32_t outcome = 0;
    while (outcome == 0) {
        if (workerMode && !Yield()) {
            ClearSearchMarks();
            return kPathWithdrawn;
        }
        bestCost = IMPASSABLE;
        bestNode = -1;
        allExhausted = 1;
        if (heapUsable_ && !linearScan_) {
            SelectFromOffers();
        } else {
            for (int32_t i = 0; i < nodeCount; ++i) {
                if (!nodes[i].exhausted) EvaluateNode(i);
            }
        }
        // A pass that offered a step but selected none (16-bit candidate
        // values gone negative) has nothing sound to expand either.
        if (allExhausted || bestNode < 0 || (timed && uint32_t(platform::TimeMs() - began) > timeBudgetMs)) {
            outcome = -1;
            break;
        }
        // Greedy continuation: while the newest node stays the best, expand
        // again without a full rescan.
        for (;;) {
            outcome = ExpandBest(goalReach);
            if (outcome != 0) break;
            if (workerMode && !Yield()) {
                ClearSearchMarks();
                return kPathWithdrawn;
            }
            if (!EvaluateNode(nodeCount - 1)) break;
        }
    }

    // The result leaves the worker only inside its time slice.
    if (workerMode && !Yield()) {
        ClearSearchMarks();
        return kPathWithdrawn;
    }
    if (outcome > 0) {
        if (workerMode) SendPathResult(unitId, aiIndex, requestNumber);
        else StorePathInUnit(searchUnit);
        ClearSearchMarks();
        return kPathFound;
    }
    if (workerMode) {
        lastPath_ = PackedPath{};
        SendPathResultCommand(unitId, lastPath_, kPathNotFound, aiIndex, requestNumber);
        if (GetGamestate()) {
            if (PathCache* cache = Cache())
                cache->Store(start.col, start.row, goal.col, goal.row, moveClass, kPathWithdrawn, nullptr);
        }
    }
    ClearSearchMarks();
    return kPathNotFound;
}
