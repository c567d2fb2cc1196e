#include "navigation/pathfinder.h"
#include "mathlib/line3.h"

TOLL_IMPLEMENT_RTTI(Navigation::PathFinder, Foundation::RefCounted)

namespace Navigation
{

namespace
{

const float MaxCost = 3.4028235e38f;
/// Links at this angle or wider to the smoothing line never pull a point.
const float RightAngle = 1.5707964f;

/// The point of the line through a and b nearest to p; a when a equals b.
vector3
ProjectOnLine(const vector3& p, const vector3& a, const vector3& b)
{
    const line3 line(a, b);
    return line.PointAt(line.ClosestPoint(p));
}

} // namespace

//------------------------------------------------------------------------------
PathFinder::PathFinder() :
    queue(nodes)
{
}

//------------------------------------------------------------------------------
PathFinder::~PathFinder()
{
}

//------------------------------------------------------------------------------
void
PathFinder::SetMap(Map* map)
{
    k_assert(0 != map);
    this->map = map;
    this->nodes.SetFixedSize(map->GetNumNodes());
}

//------------------------------------------------------------------------------
Path3D*
PathFinder::FindPath(const vector3& from, const vector3& to)
{
    Path3D* path = kNew(Path3D);
    k_assert(0 != path);
    // A map without nodes (never loaded) has no way to offer.
    if (this->map.isvalid() && this->map->GetNumNodes() > 0) {
        int startNode = -1;
        int targetNode = -1;
        this->FindEndNodes(from, to, startNode, targetNode);
        if (-1 != startNode && -1 != targetNode && this->Search(startNode, targetNode)) {
            int last = -1;
            const int first = this->CutChain(startNode, targetNode, last);
            if (-1 != first) {
                this->Smooth(first, last, from, to, path);
            }
        }
    }
    path->AddPoint(to);
    return path;
}

//------------------------------------------------------------------------------
/**
    The target node is the one near from and the start node the one near
    to: the search runs backwards, so that its links walk toward to.
*/
void
PathFinder::FindEndNodes(const vector3& from, const vector3& to, int& outStart, int& outTarget) const
{
    const float direct = Distance(to, from);
    float startBound = MaxCost;
    float targetBound = MaxCost;
    outStart = -1;
    outTarget = -1;
    const int numNodes = this->map->GetNumNodes();
    for (int i = 0; i < numNodes; i++) {
        const vector3& p = this->map->GetNodePosition(i);
        const float dF = Distance(p, from);
        const float dT = Distance(p, to);
        const float detour = dF + dT - direct;
        if (detour + dF < targetBound) {
            targetBound = detour + dF;
            outTarget = i;
        }
        if (detour + dT < startBound) {
            startBound = detour + dT;
            outStart = i;
        }
    }
}

//------------------------------------------------------------------------------
bool
PathFinder::Search(int startNode, int targetNode)
{
    const int numNodes = this->map->GetNumNodes();
    k_assert(startNode >= 0 && startNode < numNodes);
    k_assert(targetNode >= 0 && targetNode < numNodes);
    k_assert(this->nodes.Size() == numNodes);
    // The records stay where they are for the whole search; indices into
    // them come from the map's checked links.
    SearchNode* records = this->nodes.Begin();
    for (int i = 0; i < numNodes; i++) {
        records[i] = SearchNode();
    }
    this->queue.Clear();

    this->queue.Push(startNode, 0.0f);
    int current = this->queue.Pop();
    while (current != targetNode) {
        int numNeighbors = 0;
        const int* neighbors = this->map->GetNeighbors(current, numNeighbors);
        const float* lengths = this->map->GetLinkLengths(current);
        const float base = records[current].cost;
        const int cameFrom = records[current].from;
        for (int i = 0; i < numNeighbors; i++) {
            const int k = neighbors[i];
            const float c = lengths[i] + base;
            if (records[k].cost > c) {
                k_assert(k != cameFrom);
                records[k].from = current;
                this->queue.Push(k, c);
            }
        }
        current = this->queue.Pop();
        if (-1 == current) {
            return false;
        }
    }
    return true;
}

//------------------------------------------------------------------------------
/**
    The chain runs from the target's successor toward the start node and
    holds neither end node, except that a target next to the start node
    leaves the start node alone in it.
*/
int
PathFinder::CutChain(int startNode, int targetNode, int& outLast)
{
    const int first = this->nodes[targetNode].from;
    this->nodes[targetNode].from = -1;
    outLast = startNode;
    if (-1 == first || first == startNode) {
        return first;
    }
    int steps = 0;
    for (int n = first;; n = this->nodes[n].from) {
        k_assert(n >= 0 && ++steps <= this->nodes.Size());
        if (this->nodes[n].from == startNode) {
            this->nodes[n].from = -1;
            outLast = n;
            return first;
        }
    }
}

//------------------------------------------------------------------------------
void
PathFinder::Smooth(int first, int last, const vector3& from, const vector3& to, Path3D* path) const
{
    vector3 prev = from;
    for (int n = first;; n = this->nodes[n].from) {
        const vector3& next = (n == last) ? to : this->map->GetNodePosition(this->nodes[n].from);
        prev = this->SmoothPoint(n, prev, next);
        path->AddPoint(prev);
        if (n == last) {
            return;
        }
    }
}

//------------------------------------------------------------------------------
/**
    A node already on the line keeps its place: the zero vector toward the
    line is at a right angle to every link.
*/
vector3
PathFinder::SmoothPoint(int node, const vector3& prev, const vector3& next) const
{
    const vector3& p = this->map->GetNodePosition(node);
    const vector3 q = ProjectOnLine(p, prev, next);
    int numNeighbors = 0;
    const int* neighbors = this->map->GetNeighbors(node, numNeighbors);
    float bestAngle = RightAngle;
    int best = -1;
    for (int i = 0; i < numNeighbors; i++) {
        const float angle = AngleBetween(q - p, this->map->GetNodePosition(neighbors[i]) - p);
        if (angle < bestAngle) {
            bestAngle = angle;
            best = neighbors[i];
        }
    }
    if (-1 == best) {
        return p;
    }
    return ProjectOnLine(q, p, this->map->GetNodePosition(best));
}

} // namespace Navigation
