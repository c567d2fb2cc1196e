// Paths across a navigation map of 100 x 100 squares (about 40,000 way
// nodes): the navigation server's FindPath against a plain A* over the same
// graph with std::priority_queue, and, for scale, a plain Dijkstra with
// std::priority_queue, the search FindPath runs. Each iteration finds the
// same four paths, corner to corner and side to side.
#include "foundation/ptr.h"
#include "kernel/kloghandler.h"
#include "navigation/map.h"
#include "navigation/path3d.h"
#include "navigation/server.h"

#include "kbenchreporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

namespace
{

const int GridSize = 100;

const vector3 Ends[][2] = {
    { vector3(0.2f, 0.0f, 0.3f), vector3(99.7f, 0.0f, 99.6f) },
    { vector3(99.8f, 0.0f, 0.1f), vector3(0.3f, 0.0f, 99.9f) },
    { vector3(0.4f, 0.0f, 50.2f), vector3(99.6f, 0.0f, 49.7f) },
    { vector3(50.5f, 0.0f, 0.2f), vector3(49.5f, 0.0f, 99.8f) },
};

/// Counts the queue's lines on equal costs instead of printing them.
class QuietLog : public kLogHandler
{
public:
    void Print(const char* format, va_list /*args*/) override
    {
        if (0 == strncmp(format, "looking for", 11)) {
            this->equalCostLookups++;
        }
    }

    long equalCostLookups = 0;
};

/// Unit squares cut along their diagonals from (x, z) to (x + 1, z + 1).
Ptr<Navigation::Map> GridMap()
{
    kArray<vector3> vertices;
    kArray<int> indices;
    for (int z = 0; z <= GridSize; z++) {
        for (int x = 0; x <= GridSize; x++) {
            vertices.Append(vector3(float(x), 0.0f, float(z)));
        }
    }
    const int row = GridSize + 1;
    for (int z = 0; z < GridSize; z++) {
        for (int x = 0; x < GridSize; x++) {
            const int v = z * row + x;
            const int tris[] = { v, v + 1, v + row + 1, v, v + row + 1, v + row };
            for (int i : tris) {
                indices.Append(i);
            }
        }
    }
    Ptr<Navigation::Map> map = kNew(Navigation::Map);
    if (!map->Build("grid", vertices, indices)) {
        fprintf(stderr, "navigation_bench: the grid makes no map\n");
    }
    return map;
}

Ptr<Navigation::Map>& TheMap()
{
    static Ptr<Navigation::Map> map = GridMap();
    return map;
}

//------------------------------------------------------------------------------
void ServerFindPath(benchmark::State& state)
{
    Ptr<Navigation::Server> server = kNew(Navigation::Server);
    server->Open();
    server->SetMap(TheMap());
    for (auto _ : state) {
        int points = 0;
        for (const auto& e : Ends) {
            Ptr<Navigation::Path3D> path = server->FindPath(e[0], e[1]);
            points += path->GetNumPoints();
        }
        benchmark::DoNotOptimize(points);
    }
    server->Close();
}

//------------------------------------------------------------------------------
// The plain searches: the nearest node at each end, a binary heap with
// stale entries skipped, a closed flag per node, the path as node
// positions from the start's end to the target.
typedef std::pair<float, int> Entry;
typedef std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> Heap;

int NearestNode(const Navigation::Map& map, const vector3& p)
{
    int best = -1;
    float bestDist = 3.4028235e38f;
    for (int i = 0; i < map.GetNumNodes(); i++) {
        const float d = Distance(map.GetNodePosition(i), p);
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return best;
}

std::vector<vector3> PlainSearch(const Navigation::Map& map, const vector3& from, const vector3& to,
                                 bool heuristic)
{
    const int numNodes = map.GetNumNodes();
    const int source = NearestNode(map, from);
    const int target = NearestNode(map, to);
    const vector3& goal = map.GetNodePosition(target);
    std::vector<float> cost(size_t(numNodes), 3.4028235e38f);
    std::vector<int> cameFrom(size_t(numNodes), -1);
    std::vector<char> closed(size_t(numNodes), 0);
    Heap open;
    cost[size_t(source)] = 0.0f;
    open.push(Entry(heuristic ? Distance(map.GetNodePosition(source), goal) : 0.0f, source));
    while (!open.empty()) {
        const int current = open.top().second;
        open.pop();
        if (closed[size_t(current)]) {
            continue;
        }
        if (current == target) {
            break;
        }
        closed[size_t(current)] = 1;
        int numNeighbors = 0;
        const int* neighbors = map.GetNeighbors(current, numNeighbors);
        const float* lengths = map.GetLinkLengths(current);
        for (int i = 0; i < numNeighbors; i++) {
            const int k = neighbors[i];
            const float c = cost[size_t(current)] + lengths[i];
            if (!closed[size_t(k)] && c < cost[size_t(k)]) {
                cost[size_t(k)] = c;
                cameFrom[size_t(k)] = current;
                open.push(Entry(heuristic ? c + Distance(map.GetNodePosition(k), goal) : c, k));
            }
        }
    }
    std::vector<vector3> path;
    for (int n = target; n != -1; n = cameFrom[size_t(n)]) {
        path.push_back(map.GetNodePosition(n));
    }
    path.push_back(to);
    return path;
}

void PlainPaths(benchmark::State& state, bool heuristic)
{
    const Navigation::Map& map = *TheMap();
    for (auto _ : state) {
        size_t points = 0;
        for (const auto& e : Ends) {
            points += PlainSearch(map, e[0], e[1], heuristic).size();
        }
        benchmark::DoNotOptimize(points);
    }
}

void PlainAStar(benchmark::State& state)
{
    PlainPaths(state, true);
}

void PlainDijkstra(benchmark::State& state)
{
    PlainPaths(state, false);
}

} // namespace

BENCHMARK(ServerFindPath)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainAStar)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainDijkstra)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    QuietLog log;
    kLogHandler::SetTarget(&log);
    printf("navigation map: %d way nodes\n", TheMap()->GetNumNodes());
    // CPU time is steadier than wall time on a busy machine.
    kBenchReporter reporter(kBenchReporter::Cpu, kBenchReporter::Fastest);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("FindPath / std::priority_queue A*", "ServerFindPath", "PlainAStar", 1.5);
    reporter.PrintRatio("FindPath / std::priority_queue Dijkstra", "ServerFindPath", "PlainDijkstra");
    // The queue's lines on equal costs, for one round of the four paths.
    log.equalCostLookups = 0;
    {
        Ptr<Navigation::Server> server = kNew(Navigation::Server);
        server->SetMap(TheMap());
        for (const auto& e : Ends) {
            Ptr<Navigation::Path3D> path = server->FindPath(e[0], e[1]);
        }
    }
    printf("equal-cost lookups the queue prints, four paths: %ld\n", log.equalCostLookups);
    TheMap() = 0;
    kLogHandler::SetTarget(nullptr);
    benchmark::Shutdown();
    return 0;
}
