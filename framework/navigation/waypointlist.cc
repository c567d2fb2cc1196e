/*
 * Builds and destroys a named way point list, whose points are read back by index in the order
 * AddWayPoint received them.
 */
#include "navigation/waypointlist.h"

TOLL_IMPLEMENT_RTTI(Navigation::WayPointList, Foundation::RefCounted)

namespace Navigation
{

//------------------------------------------------------------------------------
WayPointList::WayPointList() :
    wayPoints(0, 16)
{
}

//------------------------------------------------------------------------------
WayPointList::~WayPointList()
{
}

} // namespace Navigation
