#include "physics/ragdoll.h"
#include "mathlib/kmath.h"

TOLL_IMPLEMENT_RTTI(Physics::Ragdoll, Physics::Composite)

namespace Physics
{

//------------------------------------------------------------------------------
Ragdoll::Ragdoll()
{
}

//------------------------------------------------------------------------------
void
Ragdoll::Attach(dWorldID world, dSpaceID dynamicSpace, dSpaceID staticSpace)
{
    Composite::Attach(world, dynamicSpace, staticSpace);
    for (int i = 0; i < this->GetNumBodies(); i++) {
        const dBodyID body = this->GetBodyAt(i)->GetOdeBodyId();
        dBodySetAutoDisableFlag(body, 1);
        dBodySetAutoDisableSteps(body, 2);
        dBodySetAutoDisableLinearThreshold(body, 0.2);
        dBodySetAutoDisableAngularThreshold(body, 1.0);
    }
}

//------------------------------------------------------------------------------
matrix44
Ragdoll::GetJointMatrix(int bodyIndex, const matrix44& jointPose) const
{
    const RigidBody* body = this->GetBodyAt(bodyIndex);
    matrix44 inverseComposite = this->GetTransform();
    inverseComposite.InvertSimple();
    matrix44 halfTurn;
    halfTurn.RotateY(K_PI);
    return jointPose * body->GetInverseInitialTransform() * body->GetTransform() * inverseComposite * halfTurn;
}

} // namespace Physics
