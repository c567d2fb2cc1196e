/*
 * Decides whether a collision query skips a shape by testing its material type, then its entity's
 * unique id, then its rigid body's unique id against the set's arrays; the first match wins.
 */
#include "physics/filterset.h"
#include "physics/entity.h"
#include "physics/rigidbody.h"
#include "physics/shape.h"

namespace Physics
{

//------------------------------------------------------------------------------
FilterSet::~FilterSet()
{
}

//------------------------------------------------------------------------------
bool
FilterSet::CheckShape(const Shape* shape) const
{
    k_assert(shape);
    if (this->materialTypes.Find(shape->GetMaterialType())) {
        return true;
    }
    // A shape with no entity or no body can still be skipped by its material.
    const Entity* entity = shape->GetEntity();
    if (entity && this->entityIds.Find(entity->GetUniqueId())) {
        return true;
    }
    const RigidBody* body = shape->GetRigidBody();
    return body && this->rigidBodyIds.Find(body->GetUniqueId());
}

} // namespace Physics
