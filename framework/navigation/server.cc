/*
 * Keeps one level's navigation data behind a single registered instance: way point lists held by
 * reference, copied cover points and the current map. The constructor registers the instance, and
 * the destructor unregisters it after asserting that Close ran. Open and Close only flip the open
 * flag, and Close also drops the way point lists. FindPath builds a fresh PathFinder over the
 * current map on each call, and RenderDebug draws the map's nodes.
 */
#include "navigation/server.h"
#include "navigation/pathfinder.h"
#include "gfx2/kgfxserver2.h"
#include "mathlib/matrix44.h"
#include "mathlib/vector4.h"

TOLL_IMPLEMENT_RTTI(Navigation::Server, Foundation::RefCounted)

namespace Navigation
{

Server* Server::Singleton = 0;

//------------------------------------------------------------------------------
Server::Server() :
    isOpen(false),
    wayPointLists(0, 16),
    coverPoints(0, 16)
{
    // A second server would overwrite the registered instance, so construction asserts that none
    // exists yet.
    k_assert(Singleton == 0);
    Singleton = this;
}

//------------------------------------------------------------------------------
Server::~Server()
{
    k_assert(!this->isOpen);
    k_assert(Singleton != 0);
    this->map = 0;
    this->coverPoints.Clear();
    this->wayPointLists.Clear();
    Singleton = 0;
}

//------------------------------------------------------------------------------
bool
Server::Open()
{
    k_assert(!IsOpen());
    this->isOpen = true;
    return true;
}

//------------------------------------------------------------------------------
void
Server::Close()
{
    k_assert(IsOpen());
    // Because cover points and the map survive Close, a reopened server can still find paths
    // without a new SetMap.
    this->wayPointLists.Clear();
    this->isOpen = false;
}

//------------------------------------------------------------------------------
void
Server::Clear()
{
    this->wayPointLists.Clear();
    this->coverPoints.Clear();
    this->map = 0;
}

//------------------------------------------------------------------------------
void
Server::AddWayPointList(WayPointList* list)
{
    k_assert(0 != list);
    // Names are not checked here, so two lists may share one name, and FindWayPointList then
    // returns the one added earlier.
    this->wayPointLists.Append(Ptr<WayPointList>(list));
}

//------------------------------------------------------------------------------
WayPointList*
Server::FindWayPointList(const kString& name) const
{
    // The lists are scanned in the order they were added, so each lookup costs time proportional
    // to the number of lists.
    for (int i = 0; i < this->wayPointLists.Size(); i++) {
        k_assert(this->wayPointLists[i].isvalid());
        if (this->wayPointLists[i]->GetName() == name) {
            return this->wayPointLists[i].get();
        }
    }
    return nullptr;
}

//------------------------------------------------------------------------------
void
Server::AddCoverPoint(const CoverPoint& point)
{
    this->coverPoints.Append(point);
}

//------------------------------------------------------------------------------
void
Server::SetMap(Map* map)
{
    k_assert(0 != map);
    this->map = map;
}

//------------------------------------------------------------------------------
Path3D*
Server::FindPath(const vector3& from, const vector3& to) const
{
    // Without a map the finder's own answer holds: the target alone, so
    // that no path ever leads back to where it starts.
    Ptr<PathFinder> finder = kNew(PathFinder);
    // PathFinder::SetMap asserts a non-null map, so it is called only when the server has one.
    if (this->map.isvalid()) {
        finder->SetMap(this->map);
    }
    // The local finder is released when this returns; the returned path holds only points, not the
    // finder.
    return finder->FindPath(from, to);
}

//------------------------------------------------------------------------------
void
Server::RenderDebug() const
{
    if (!this->map.isvalid()) {
        return;
    }
    kGfxServer2* gfx = kGfxServer2::Instance();
    const vector4 color(0.3f, 0.7f, 0.3f, 0.3f);
    gfx->BeginShapes();
    for (int i = 0; i < this->map->GetNumNodes(); i++) {
        matrix44 m;
        m.Scale(vector3(0.1f, 0.1f, 0.1f));
        // Each sphere is scaled to a tenth and lifted 0.2 along y, so it is drawn above the node's
        // position instead of on it.
        m.Translate(this->map->GetNodePosition(i) + vector3(0.0f, 0.2f, 0.0f));
        gfx->DrawShape(kGfxServer2::Sphere, m, color);
    }
    gfx->EndShapes();
}

} // namespace Navigation
