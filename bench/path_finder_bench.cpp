// Route searches of about 10, 50 and 200 hex steps across a map with walls
// and scattered rocks: the game's bounded best-first search (with its offer
// heap, and with a scan over every node per step) against a plain
// A* (binary heap, admissible heuristic) written here as the reference, on
// the same queries and the same step costs. The counters give each search's
// route cost, so speed and route quality can be compared in one run. Run
// with stderr redirected: map creation logs its progress lines.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <queue>
#include <utility>
#include <vector>

#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/map_hooks.h"
#include "map/movement_cost.h"
#include "map/terrain_type_table.h"
#include "objects/animate_object.h"
#include "objects/object_type_table.h"
#include "world/path_finder.h"

namespace {

constexpr int kQueryRows[] = {80, 100, 120, 140, 160, 180, 200, 220};
constexpr int kStartCol = 20;

struct BenchWorld {
    BenchWorld()
    {
        SetHexMapHooks(HexMapHooks{});
        SetObjectTypeTable(&types);
        map = std::make_unique<HexMap>();
        map->Create(3);  // 256 x 256
        // Walls every 16 columns with three-hex gaps, and about one hex in
        // eight a rock; a fixed generator keeps every run on the same map.
        uint32_t seed = 12345;
        for (int32_t row = 60; row < 250; ++row) {
            for (int32_t col = 2; col < 250; ++col) {
                seed = seed * 1103515245u + 12345u;
                const bool wall = col % 16 == 8 && (row + col * 3) % 40 >= 3;
                const bool rock = (seed >> 16) % 8 == 0;
                if (wall || rock) map->GetCell(col, row)->SetMoveLimit(7);
            }
        }
        for (int row : kQueryRows) {
            for (int dx : {0, 10, 50, 200}) map->GetCell(kStartCol + dx, row)->SetMoveLimit(0);
        }
    }
    ~BenchWorld() { SetObjectTypeTable(nullptr); }

    ObjectTypeTable types;
    std::unique_ptr<HexMap> map;
};

BenchWorld& World()
{
    static BenchWorld world;
    return world;
}

int32_t StepCost(const HexMap& map, int32_t col, int32_t row, HexPos from)
{
    return GetMoveCost(map, HexPos(col, row), 7, 0, from, true, false, 0, false, false, false);
}

// Plain A*: costs from the same cost query, heuristic = hex distance (every
// step costs at least 1). Answers the route cost, or -1.
class PlainAStar {
public:
    explicit PlainAStar(const HexMap& map) : map_(map), g_(size_t(map.hexCount)), stamp_(size_t(map.hexCount)) {}

    int32_t Search(HexCoord start, HexCoord goal)
    {
        ++epoch_;
        const HexPos from(start.col, start.row, map_.GetCell(start.col, start.row)->Height());
        using Entry = std::pair<int32_t, int32_t>;  // f, cell index
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
        const auto index = [this](int32_t c, int32_t r) { return c + (r << map_.columnShift); };
        const int32_t s = index(start.col, start.row);
        stamp_[size_t(s)] = epoch_;
        g_[size_t(s)] = 0;
        open.push({HexDistance(start.col, start.row, goal.col, goal.row), s});
        while (!open.empty()) {
            const auto [f, at] = open.top();
            open.pop();
            const int32_t col = at & (map_.width - 1);
            const int32_t row = at >> map_.columnShift;
            const int32_t g = g_[size_t(at)];
            if (f - HexDistance(col, row, goal.col, goal.row) > g) continue;  // outdated entry
            if (col == goal.col && row == goal.row) return g;
            for (int d = 0; d < 6; ++d) {
                const HexCoord n = NeighbourOf(col, row, d);
                if (!map_.ContainsCoord(n.col, n.row)) continue;
                const int32_t c = StepCost(map_, n.col, n.row, from);
                if (c == IMPASSABLE) continue;
                const int32_t ni = index(n.col, n.row);
                if (stamp_[size_t(ni)] == epoch_ && g_[size_t(ni)] <= g + c) continue;
                stamp_[size_t(ni)] = epoch_;
                g_[size_t(ni)] = g + c;
                open.push({g + c + HexDistance(n.col, n.row, goal.col, goal.row), ni});
            }
        }
        return -1;
    }

private:
    const HexMap& map_;
    std::vector<int32_t> g_;
    std::vector<uint32_t> stamp_;
    uint32_t epoch_ = 0;
};

// The accumulated cost of the goal's node: the whole route's cost (a packed
// route may be cut after 50 runs).
int32_t GoalNodeCost(const PathFinder& finder)
{
    for (int32_t i = finder.nodeCount - 1; i >= 0; --i) {
        if (finder.nodes[size_t(i)].col == finder.goal.col && finder.nodes[size_t(i)].row == finder.goal.row)
            return finder.nodes[size_t(i)].cost;
    }
    return 0;
}

void RunPathFinder(benchmark::State& state, bool linearScan)
{
    BenchWorld& world = World();
    const int32_t length = int32_t(state.range(0));
    PathFinder finder(32767);
    finder.SetLinearScan(linearScan);
    AnimateObject unit;
    unit.Type = 0;
    unit.Owner = 1;
    int64_t found = 0;
    int64_t searches = 0;
    int64_t cost = 0;
    for (auto _ : state) {
        for (int row : kQueryRows) {
            unit.HexPosition = HexPos(kStartCol, row, world.map->GetCell(kStartCol, row)->Height());
            unit.Destination = HexPos(kStartCol + length, row, 30);
            const int32_t result = finder.FindPath(&unit, 7, 2, 32767, false, 0, kNoTimeBudget);
            benchmark::DoNotOptimize(result);
            ++searches;
            if (result == kPathFound) {
                ++found;
                cost += GoalNodeCost(finder);
            }
        }
    }
    state.counters["found"] = double(found) / double(searches);
    state.counters["route_cost"] = found ? double(cost) / double(found) : 0.0;
    state.SetItemsProcessed(searches);
}

void BM_PathFinder(benchmark::State& state) { RunPathFinder(state, false); }
BENCHMARK(BM_PathFinder)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

// The same searches selecting each step by a scan over every node: the
// same routes, for the heap's gain.
void BM_PathFinderLinearScan(benchmark::State& state) { RunPathFinder(state, true); }
BENCHMARK(BM_PathFinderLinearScan)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_PlainAStar(benchmark::State& state)
{
    BenchWorld& world = World();
    const int32_t length = int32_t(state.range(0));
    PlainAStar astar(*world.map);
    int64_t found = 0;
    int64_t searches = 0;
    int64_t cost = 0;
    for (auto _ : state) {
        for (int row : kQueryRows) {
            const int32_t c = astar.Search({kStartCol, row}, {kStartCol + length, row});
            benchmark::DoNotOptimize(c);
            ++searches;
            if (c >= 0) {
                ++found;
                cost += c;
            }
        }
    }
    state.counters["found"] = double(found) / double(searches);
    state.counters["route_cost"] = found ? double(cost) / double(found) : 0.0;
    state.SetItemsProcessed(searches);
}
BENCHMARK(BM_PlainAStar)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
