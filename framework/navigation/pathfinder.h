#ifndef TOLL_NAVIGATION_PATHFINDER_H
#define TOLL_NAVIGATION_PATHFINDER_H
//------------------------------------------------------------------------------
/**
    @class Navigation::PathFinder
    Finds a walking path over a navigation map. The end nodes are the map's
    nodes with the least detour over the way from the start to the target,
    one near each end. The search runs Dijkstra's algorithm from the node
    near the target back to the node near the start, so that the links it
    leaves point toward the target; popped nodes stay open and are queued
    again when a cheaper way turns up. The nodes between the two end nodes
    are then smoothed: each is pulled toward the straight line between the
    path's previous point and the next node, along the link that points
    closest to that line.

    The path never holds the start point and always ends with the target.
    Without a map (or with one without nodes), when the end nodes are one
    node, or when no way joins them, it holds the target alone.
*/
#include "foundation/ptr.h"
#include "foundation/refcounted.h"
#include "navigation/map.h"
#include "navigation/nodequeue.h"
#include "navigation/path3d.h"
#include "util/karray.h"

namespace Navigation
{

class PathFinder : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    PathFinder();
    virtual ~PathFinder();

    /// The map to search (asserted); sizes the search records to it.
    void SetMap(Map* map);
    /// A new path from one point to another; the caller takes the reference.
    Path3D* FindPath(const vector3& from, const vector3& to);

private:
    /// The node with the least detour plus distance to the near end, by
    /// node order on ties; -1 when no node beats the largest float.
    void FindEndNodes(const vector3& from, const vector3& to, int& outStart, int& outTarget) const;
    /// True when the search from start reached target.
    bool Search(int startNode, int targetNode);
    /// Cuts the found chain out of the links; the node before the target's
    /// end, or -1 for an empty chain. outLast is the chain's last node.
    int CutChain(int startNode, int targetNode, int& outLast);
    /// Appends one smoothed point per chain node.
    void Smooth(int first, int last, const vector3& from, const vector3& to, Path3D* path) const;
    /// Where a node's point moves to, given the path's previous point and
    /// the next one.
    vector3 SmoothPoint(int node, const vector3& prev, const vector3& next) const;

    Ptr<Map> map;
    kArray<SearchNode> nodes;
    NodeQueue queue;
};

} // namespace Navigation

#endif
