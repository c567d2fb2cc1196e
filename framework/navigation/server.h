#ifndef TOLL_NAVIGATION_SERVER_H
#define TOLL_NAVIGATION_SERVER_H
//------------------------------------------------------------------------------
/**
    @class Navigation::Server
    The navigation server singleton: it holds what levels bring for finding
    ways: named way point lists, cover points and the current navigation
    map, and finds paths over that map.

    What the server holds belongs to one level: Clear forgets the way point
    lists, the cover points and the map when the next level is loaded, so
    nothing of a level outlives it. Every FindPath runs on a path finder of
    its own, so no search state lives between calls.
*/
#include "foundation/ptr.h"
#include "foundation/refcounted.h"
#include "navigation/map.h"
#include "navigation/path3d.h"
#include "navigation/waypointlist.h"
#include "util/karray.h"
#include "util/kstring.h"

namespace Navigation
{

class Server : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    /// Registers the singleton.
    Server();
    /// Asserts that the server is closed; releases the map, the cover
    /// points and the way point lists.
    virtual ~Server();
    /// The singleton; asserts that it exists.
    static Server* Instance();

    /// Asserts that it is closed; true.
    bool Open();
    /// Releases the way point lists; the map and the cover points stay.
    void Close();
    bool IsOpen() const;
    /// Forgets the way point lists, the cover points and the map.
    void Clear();

    //--- way points and cover points -------------------------------------------
    /// Holds the list (asserted).
    void AddWayPointList(WayPointList* list);
    /// The first list added under that name (exact, case-sensitive), or null.
    WayPointList* FindWayPointList(const kString& name) const;
    int GetNumWayPointLists() const;
    /// Keeps a copy.
    void AddCoverPoint(const CoverPoint& point);
    int GetNumCoverPoints() const;
    const CoverPoint& GetCoverPointAt(int index) const;

    //--- the map -----------------------------------------------------------------
    /// Makes a loaded map (asserted) the current one.
    void SetMap(Map* map);
    /// The current map, or null.
    Map* GetMap() const;

    /// A new path from one point to another over the current map (see
    /// PathFinder); without a map it is the target alone. The caller takes
    /// the reference.
    Path3D* FindPath(const vector3& from, const vector3& to) const;
    /// Draws a small sphere above every node of the current map.
    void RenderDebug() const;

private:
    static Server* Singleton;

    bool isOpen;
    kArray<Ptr<WayPointList>> wayPointLists;
    kArray<CoverPoint> coverPoints;
    Ptr<Map> map;
};

//------------------------------------------------------------------------------
inline Server*
Server::Instance()
{
    k_assert(0 != Singleton);
    return Singleton;
}

inline bool
Server::IsOpen() const
{
    return this->isOpen;
}

inline int
Server::GetNumWayPointLists() const
{
    return this->wayPointLists.Size();
}

inline int
Server::GetNumCoverPoints() const
{
    return this->coverPoints.Size();
}

inline const CoverPoint&
Server::GetCoverPointAt(int index) const
{
    return this->coverPoints[index];
}

inline Map*
Server::GetMap() const
{
    return this->map.isvalid() ? this->map.get() : nullptr;
}

} // namespace Navigation

#endif
