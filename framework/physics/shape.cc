/*
 * Holds the state shared by all collision shapes and the ODE steps common to them. A subclass's
 * Attach checks its sizes, creates an ODE geometry with no space, and calls AttachGeom. AttachGeom
 * places the geometry in the body frame or the world, copies the bits, stores the shape as the
 * geometry's data pointer and adds it to the space. Body and material must be set while the shape
 * is detached, and a body must be attached before its shapes. Collide runs a query through
 * CollideCallback, which turns one contact per touched shape into a ContactPoint via
 * MakeContactPoint.
 */
#include "physics/shape.h"
#include "physics/entity.h"
#include "physics/filterset.h"
#include "physics/materialtable.h"
#include "physics/odeutil.h"
#include "physics/rigidbody.h"
#include "physics/server.h"

#include <cmath>

TOLL_IMPLEMENT_RTTI(Physics::Shape, Foundation::RefCounted)

namespace Physics
{

namespace
{

/// What the contact query's callback needs; one per query.
struct CollideQuery
{
    // The querying geometry, compared against each pair so the shape never reports itself.
    dGeomID self;
    const FilterSet* filter;
    kArray<ContactPoint>* contacts;
};

void
CollideCallback(void* data, dGeomID o1, dGeomID o2)
{
    // When either side is a space, the same callback recurses into it, so geometries in nested
    // spaces are still tested one by one.
    if (dGeomIsSpace(o1) || dGeomIsSpace(o2)) {
        dSpaceCollide2(o1, o2, data, &CollideCallback);
        return;
    }
    const CollideQuery* query = static_cast<const CollideQuery*>(data);
    const dGeomID otherGeom = (o1 == query->self) ? o2 : o1;
    // The shape's own geometry, met in its own space.
    if (otherGeom == query->self) {
        return;
    }
    // Relies on AttachGeom having stored the owning shape as each geometry's data pointer.
    const Shape* otherShape = static_cast<const Shape*>(dGeomGetData(otherGeom));
    k_assert(0 != otherShape);
    // A true result from CheckShape means the filter excludes this shape.
    if (query->filter->CheckShape(otherShape)) {
        return;
    }
    dContactGeom contact;
    // At most one contact is asked for, so each touched shape yields at most one ContactPoint.
    if (dCollide(query->self, otherGeom, 1, &contact, sizeof(dContactGeom)) > 0) {
        query->contacts->Append(
            otherShape->MakeContactPoint(OdeToVector(contact.pos), OdeToVector(contact.normal), float(contact.depth)));
    }
}

} // namespace

//------------------------------------------------------------------------------
Shape::Shape(Type t) :
    type(t),
    materialType(MaterialTable::StringToMaterial("Metal")),
    rigidBody(0),
    entity(0),
    numCollisions(0),
    categoryBits(2),
    collideBits(0xffffffff),
    userData(0),
    odeGeomId(0),
    odeSpaceId(0)
{
    // The mass stays zero until a subclass's Attach fills it.
    dMassSetZero(&this->mass);
}

//------------------------------------------------------------------------------
Shape::~Shape()
{
    // Destroying the geometry here keeps no ODE geometry pointing at a freed shape through its
    // data pointer.
    if (this->IsAttached()) {
        this->Detach();
    }
}

//------------------------------------------------------------------------------
void
Shape::RenderDebug(const matrix44& /*t*/)
{
}

//------------------------------------------------------------------------------
bool
Shape::OnCollide(Shape* otherShape)
{
    k_assert(otherShape);
    // Contacts between shapes of the same entity are allowed without asking the entity.
    if (this->entity && this->entity != otherShape->GetEntity()) {
        return this->entity->OnCollide(otherShape);
    }
    return true;
}

//------------------------------------------------------------------------------
bool
Shape::Attach(dSpaceID /*space*/)
{
    k_assert(!this->IsAttached());
    return true;
}

//------------------------------------------------------------------------------
void
Shape::Detach()
{
    k_assert(this->IsAttached());
    // Destroying the geometry also takes it out of its space.
    dGeomDestroy(this->odeGeomId);
    // Zeroing the id marks the shape detached, and zeroing the space lets AddToSpace's assert pass
    // on the next attach.
    this->odeGeomId = 0;
    this->odeSpaceId = 0;
}

//------------------------------------------------------------------------------
void
Shape::AttachGeom(dGeomID geom, dSpaceID space)
{
    k_assert(0 != geom);
    k_assert(!this->IsAttached());
    dMatrix3 rotation;
    OdeRotation(this->transform, rotation);
    const vector3 pos = this->transform.GetTranslation();
    if (this->rigidBody) {
        // The offset keeps the shape where it sits in the body's frame.
        k_assert(this->rigidBody->IsAttached());
        // The body needs an ODE id, so it must be attached before its shapes.
        dGeomSetBody(geom, this->rigidBody->GetOdeBodyId());
        dGeomSetOffsetPosition(geom, pos.x, pos.y, pos.z);
        dGeomSetOffsetRotation(geom, rotation);
    } else {
        dGeomSetPosition(geom, pos.x, pos.y, pos.z);
        dGeomSetRotation(geom, rotation);
    }
    // Set before AddToSpace, which asserts that a geometry exists.
    this->odeGeomId = geom;
    dGeomSetCategoryBits(geom, this->categoryBits);
    dGeomSetCollideBits(geom, this->collideBits);
    dGeomSetData(geom, this);
    this->AddToSpace(space);
}

//------------------------------------------------------------------------------
void
Shape::PlaceMass()
{
    dMatrix3 rotation;
    OdeRotation(this->transform, rotation);
    // The mass is rotated at the origin before it is translated. Translating first would make the
    // rotation swing its centre of mass as well.
    dMassRotate(&this->mass, rotation);
    const vector3 pos = this->transform.GetTranslation();
    dMassTranslate(&this->mass, pos.x, pos.y, pos.z);
}

//------------------------------------------------------------------------------
void
Shape::AddToSpace(dSpaceID space)
{
    k_assert(0 == this->odeSpaceId);
    k_assert(0 != this->odeGeomId);
    this->odeSpaceId = space;
    dSpaceAdd(space, this->odeGeomId);
}

//------------------------------------------------------------------------------
void
Shape::RemoveFromSpace()
{
    k_assert(0 != this->odeSpaceId);
    k_assert(0 != this->odeGeomId);
    // The geometry survives, so the shape stays attached but sits in no space until AddToSpace is
    // called.
    dSpaceRemove(this->odeSpaceId, this->odeGeomId);
    this->odeSpaceId = 0;
}

//------------------------------------------------------------------------------
void
Shape::SetTransform(const matrix44& m)
{
    this->transform = m;
    // A body's shape only records the new offset here. Its ODE offset is set just once, in
    // AttachGeom.
    if (!this->rigidBody && this->IsAttached()) {
        dMatrix3 rotation;
        OdeRotation(m, rotation);
        const vector3 pos = m.GetTranslation();
        dGeomSetPosition(this->odeGeomId, pos.x, pos.y, pos.z);
        dGeomSetRotation(this->odeGeomId, rotation);
    }
}

//------------------------------------------------------------------------------
void
Shape::SetMaterialType(int t)
{
    k_assert(!this->IsAttached());
    this->materialType = t;
}

//------------------------------------------------------------------------------
void
Shape::SetRigidBody(RigidBody* body)
{
    k_assert(!this->IsAttached());
    this->rigidBody = body;
}

//------------------------------------------------------------------------------
void
Shape::SetCategoryBits(uint bits)
{
    // The stored bits also reach geometry created by a later Attach.
    this->categoryBits = bits;
    if (this->IsAttached()) {
        dGeomSetCategoryBits(this->odeGeomId, bits);
    }
}

//------------------------------------------------------------------------------
void
Shape::SetCollideBits(uint bits)
{
    this->collideBits = bits;
    if (this->IsAttached()) {
        dGeomSetCollideBits(this->odeGeomId, bits);
    }
}

//------------------------------------------------------------------------------
void
Shape::Collide(const FilterSet& filter, kArray<ContactPoint>& contacts)
{
    k_assert(this->IsAttached());
    contacts.Clear();
    CollideQuery query = {this->odeGeomId, &filter, &contacts};
    // ODE treats a space as a geometry, so this tests every geometry in the level's common space
    // against this shape.
    dSpaceCollide2(reinterpret_cast<dGeomID>(Server::Instance()->GetOdeCommonSpaceId()), this->odeGeomId, &query,
                   &CollideCallback);
}

//------------------------------------------------------------------------------
ContactPoint
Shape::MakeContactPoint(const vector3& position, const vector3& normal, float depth) const
{
    ContactPoint point;
    point.position = position;
    point.upVector = normal;
    point.depth = depth;
    // An id of 0 means the shape has no entity or no body.
    point.entityId = this->entity ? this->entity->GetUniqueId() : 0;
    point.rigidBodyId = this->rigidBody ? this->rigidBody->GetUniqueId() : 0;
    // Copied so that GetEntitiesInSphere can map the contact back to a game entity.
    point.userData = this->userData;
    point.material = this->materialType;
    return point;
}

//------------------------------------------------------------------------------
vector4
Shape::GetDebugColor() const
{
    // Translucent yellow means no body, green means an enabled body, and blue means a disabled
    // one.
    if (!this->rigidBody) {
        return vector4(1.0f, 1.0f, 0.0f, 0.3f);
    }
    if (this->rigidBody->IsEnabled()) {
        return vector4(0.0f, 1.0f, 0.0f, 0.75f);
    }
    return vector4(0.0f, 0.0f, 1.0f, 0.75f);
}

//------------------------------------------------------------------------------
bool
Shape::Refuse(const char* what) const
{
    kString owner;
    if (this->rigidBody) {
        owner.Format(" of body '%s'", this->rigidBody->GetName().Get());
    }
    // Returns false so that a subclass's Attach can return this call directly.
    kPrintf("%s%s (entity %u): %s; the shape is refused\n", this->GetRtti()->GetName().Get(), owner.Get(),
            this->userData, what);
    return false;
}

//------------------------------------------------------------------------------
bool
Shape::IsGoodSize(float v, bool zeroAllowed)
{
    // NaN and infinities fail. With zero allowed, 0 passes and -1 fails. Without it, 0 fails as
    // well.
    return std::isfinite(v) && (v > 0.0f || (zeroAllowed && v == 0.0f));
}

} // namespace Physics
