/*
 * Casts a segment through ODE against the server's common space. DoRayCheck places the ray by the
 * caller's transform, then dSpaceCollide2 reports candidate pairs to RayCallback, which descends
 * into nested spaces. A RayQuery on the stack carries the ray and the caller's array through ODE's
 * C callback. CollideWith skips shapes the filter set matches and turns each ODE hit into a
 * contact point.
 */
#include "physics/ray.h"
#include "physics/odeutil.h"
#include "physics/server.h"
#include "physics/shape.h"

TOLL_IMPLEMENT_RTTI(Physics::Ray, Foundation::RefCounted)

namespace Physics
{

namespace
{

// dCollide fills at most this many hits per shape, and further hits on that shape are not
// reported.
const int MaxContactsPerShape = 16;
/// ODE cannot normalise a shorter direction.
const float MinLength = 1e-7f;

/// One check in progress: the ray and the caller's array.
struct RayQuery
{
    const Ray* ray;
    dGeomID rayGeom;
    kArray<ContactPoint>* contacts;
};

} // namespace

//------------------------------------------------------------------------------
Ray::Ray() :
    direction(0.0f, 1.0f, 0.0f)
{
    OdeInit();
    // The ray is created in no space; its start, direction and length of 1 are replaced on every
    // check.
    this->odeRayId = dCreateRay(0, 1.0);
}

//------------------------------------------------------------------------------
Ray::~Ray()
{
    dGeomDestroy(this->odeRayId);
}

//------------------------------------------------------------------------------
void
Ray::SetDirection(const vector3& v)
{
    this->direction = v;
    this->normDirection = v;
    this->normDirection.Normalize();
}

//------------------------------------------------------------------------------
int
Ray::DoRayCheck(const matrix44& transform, kArray<ContactPoint>& contacts)
{
    const vector3 start = transform.TransformCoord(this->origin);
    // The end point is transformed as a point, so translation cancels and scale changes the
    // length. Direction (0, 2, 0) under a uniform scale of 3 gives a length of 6.
    vector3 d = transform.TransformCoord(this->origin + this->direction) - start;
    const float length = d.Len();
    if (length < MinLength) {
        return 0;
    }
    // ODE gets a unit direction, and the segment's length is passed separately.
    d *= 1.0f / length;
    dGeomRaySet(this->odeRayId, start.x, start.y, start.z, d.x, d.y, d.z);
    dGeomRaySetLength(this->odeRayId, length);

    const int before = contacts.Size();
    RayQuery query = {this, this->odeRayId, &contacts};
    // In ODE a space is also a geom, so the ray is tested against every member of the common
    // space.
    dSpaceCollide2(reinterpret_cast<dGeomID>(Server::Instance()->GetOdeCommonSpaceId()), this->odeRayId, &query,
                   &RayCallback);
    return contacts.Size() - before;
}

//------------------------------------------------------------------------------
void
Ray::RayCallback(void* data, dGeomID o1, dGeomID o2)
{
    k_assert(data != 0);
    k_assert(o1 != o2);
    // A nested space is collided again with the ray, so the callback ends up with geom pairs only.
    if (dGeomIsSpace(o1) || dGeomIsSpace(o2)) {
        dSpaceCollide2(o1, o2, data, &RayCallback);
        return;
    }
    const RayQuery* query = static_cast<const RayQuery*>(data);
    // ODE may pass the ray as either argument, so the other geom is the shape.
    query->ray->CollideWith((o1 == query->rayGeom) ? o2 : o1, *query->contacts);
}

//------------------------------------------------------------------------------
void
Ray::CollideWith(dGeomID shapeGeom, kArray<ContactPoint>& contacts) const
{
    const Shape* shape = static_cast<const Shape*>(dGeomGetData(shapeGeom));
    k_assert(shape);
    // A shape matched by the filter set contributes no contacts.
    if (this->filterSet.CheckShape(shape)) {
        return;
    }
    dContactGeom hits[MaxContactsPerShape];
    const int n = dCollide(shapeGeom, this->odeRayId, MaxContactsPerShape, hits, sizeof(dContactGeom));
    for (int i = 0; i < n; i++) {
        const float distance = float(hits[i].depth);
        contacts.Append(
            shape->MakeContactPoint(this->origin + this->normDirection * distance, OdeToVector(hits[i].normal), distance));
    }
}

} // namespace Physics
