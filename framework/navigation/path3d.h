#ifndef TOLL_NAVIGATION_PATH3D_H
#define TOLL_NAVIGATION_PATH3D_H
//------------------------------------------------------------------------------
/**
    @class Navigation::Path3D
    A walking path: points in walking order, as the path finder and the
    navigation server hand them to whoever follows them.
*/
#include "foundation/refcounted.h"
#include "mathlib/vector3.h"
#include "util/karray.h"

namespace Navigation
{

class Path3D : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    Path3D();
    virtual ~Path3D();

    void AddPoint(const vector3& point);
    int GetNumPoints() const;
    const vector3& GetPointAt(int index) const;

private:
    kArray<vector3> points;
};

//------------------------------------------------------------------------------
inline void
Path3D::AddPoint(const vector3& point)
{
    this->points.Append(point);
}

inline int
Path3D::GetNumPoints() const
{
    return this->points.Size();
}

inline const vector3&
Path3D::GetPointAt(int index) const
{
    return this->points[index];
}

} // namespace Navigation

#endif
