#ifndef TOLL_NAVIGATION_WAYPOINTLIST_H
#define TOLL_NAVIGATION_WAYPOINTLIST_H
//------------------------------------------------------------------------------
/**
    @class Navigation::WayPointList
    A named list of way points of a level, in file order, and the cover
    point record; the level loader makes them and hands them to the
    navigation server.
*/
#include "foundation/refcounted.h"
#include "mathlib/vector3.h"
#include "util/karray.h"
#include "util/kstring.h"

namespace Navigation
{

struct WayPoint
{
    vector3 position;
    float heading = 0.0f;
    double waitTime = 0.0;
    float guardRadius = 0.0f;
    /// True when the stance is "standing".
    bool standing = true;
    kString activity;
};

struct CoverPoint
{
    vector3 position;
    float heading = 0.0f;
    /// True unless the cover point is for crouching.
    bool standing = false;
};

class WayPointList : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    WayPointList();
    virtual ~WayPointList();

    void SetName(const kString& n);
    const kString& GetName() const;

    void AddWayPoint(const WayPoint& point);
    int GetNumWayPoints() const;
    const WayPoint& GetWayPointAt(int index) const;

private:
    kString name;
    kArray<WayPoint> wayPoints;
};

//------------------------------------------------------------------------------
inline void
WayPointList::SetName(const kString& n)
{
    this->name = n;
}

inline const kString&
WayPointList::GetName() const
{
    return this->name;
}

inline void
WayPointList::AddWayPoint(const WayPoint& point)
{
    this->wayPoints.Append(point);
}

inline int
WayPointList::GetNumWayPoints() const
{
    return this->wayPoints.Size();
}

inline const WayPoint&
WayPointList::GetWayPointAt(int index) const
{
    return this->wayPoints[index];
}

} // namespace Navigation

#endif
