#ifndef TOLL_PHYSICS_RAY_H
#define TOLL_PHYSICS_RAY_H
//------------------------------------------------------------------------------
/**
    @class Physics::Ray
    A line segment tested against the collision shapes of the current
    physics level: from the origin along the direction, whose length is the
    segment's length. Every contact found is appended to the caller's array;
    the nearest one is the caller's to choose. The ODE ray lives as long as
    the Ray and is never in a space.
*/
#include "foundation/refcounted.h"
#include "mathlib/matrix44.h"
#include "physics/contactpoint.h"
#include "physics/filterset.h"
#include "util/karray.h"

#include <ode/ode.h>

namespace Physics
{

class Ray : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    /// Origin (0, 0, 0), direction (0, 1, 0).
    Ray();
    virtual ~Ray();

    /// Appends a contact per hit of the segment placed by the transform
    /// and returns how many it appended. Positions are origin + distance x
    /// the normalised direction, without the transform. A segment shorter
    /// than 1e-7 hits nothing.
    virtual int DoRayCheck(const matrix44& transform, kArray<ContactPoint>& contacts);

    void SetOrigin(const vector3& v);
    const vector3& GetOrigin() const;
    /// Also keeps the normalised direction.
    void SetDirection(const vector3& v);
    const vector3& GetDirection() const;
    const vector3& GetNormDirection() const;
    void SetFilterSet(const FilterSet& f);
    const FilterSet& GetFilterSet() const;

private:
    static void RayCallback(void* data, dGeomID o1, dGeomID o2);
    /// Appends the contacts of the ray with one shape's geometry.
    void CollideWith(dGeomID shapeGeom, kArray<ContactPoint>& contacts) const;

    vector3 origin;
    vector3 direction;
    vector3 normDirection;
    FilterSet filterSet;
    dGeomID odeRayId;
};

//------------------------------------------------------------------------------
inline void
Ray::SetOrigin(const vector3& v)
{
    this->origin = v;
}

inline const vector3&
Ray::GetOrigin() const
{
    return this->origin;
}

inline const vector3&
Ray::GetDirection() const
{
    return this->direction;
}

inline const vector3&
Ray::GetNormDirection() const
{
    return this->normDirection;
}

inline void
Ray::SetFilterSet(const FilterSet& f)
{
    this->filterSet = f;
}

inline const FilterSet&
Ray::GetFilterSet() const
{
    return this->filterSet;
}

} // namespace Physics

#endif
