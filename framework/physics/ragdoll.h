#ifndef TOLL_PHYSICS_RAGDOLL_H
#define TOLL_PHYSICS_RAGDOLL_H
//------------------------------------------------------------------------------
/**
    @class Physics::Ragdoll
    A composite whose bodies stand for the joints of a character skeleton:
    each body's joint link names its skeleton joint. Attached to a world its
    bodies come to rest quickly. GetJointMatrix gives the matrix a skeleton
    joint takes from its body: the joint's rest pose moved by the body's
    motion since its initial pose, relative to the composite and turned by
    half a turn about the vertical, the way the character model faces
    relative to its physics description.
*/
#include "physics/composite.h"

namespace Physics
{

class Ragdoll : public Composite
{
public:
    TOLL_DECLARE_RTTI

    Ragdoll();

    /// The composite's Attach, then every body auto-disables after 2 steps
    /// below 0.2 (linear) and 1.0 (angular).
    void Attach(dWorldID world, dSpaceID dynamicSpace, dSpaceID staticSpace) override;

    /// The matrix of the skeleton joint bound to a body whose rest pose
    /// (model space) is jointPose.
    matrix44 GetJointMatrix(int bodyIndex, const matrix44& jointPose) const;
};

} // namespace Physics

#endif
